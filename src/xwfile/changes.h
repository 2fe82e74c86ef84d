#pragma once
// What differs between two files of one kind, field by field, as diff
// prints it and as set and revive report their changes:
// "rank: 2 (Lieutenant) -> 3 (Captain)", one line each.

#include <string>

#include "xwfile/loaded_file.h"

namespace xwfile {

// The lines, in the order of a's text form, then the lines only b has. A
// line that only one file has names the other file (a_name, b_name).
std::string field_changes(const loaded_file& a, const loaded_file& b, const std::string& a_name,
                          const std::string& b_name);

}  // namespace xwfile
