#pragma once
// xwfile check: the values the rules look at, read from a loaded file
// through the field tables, and the findings for a whole file.

#include <vector>

#include "xwfile/check_rules.h"
#include "xwfile/loaded_file.h"

namespace xwfile {

// The values of a mission's records; only the records the file holds whole.
mission_values mission_values_of(const loaded_file& f);
pilot_values pilot_values_of(const loaded_file& f);

// Every finding of the file, in file order.
std::vector<finding> check_file(const loaded_file& f);

}  // namespace xwfile
