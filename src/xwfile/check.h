#pragma once
// xwfile check: the values the rules look at, read from a loaded file
// through the field tables, and the findings for a whole file.

#include <string>
#include <vector>

#include "xwfile/check_rules.h"
#include "xwfile/loaded_file.h"

namespace xwfile {

// The values of a mission's records; only the records the file holds whole.
mission_values mission_values_of(const loaded_file& f);
pilot_values pilot_values_of(const loaded_file& f);

// Every finding of the file, in file order.
std::vector<finding> check_file(const loaded_file& f);

// A briefing's findings: what the game's loader has no room for or cannot read.
std::vector<finding> check_briefing(const loaded_file& f);
// A mission and its briefing together: the warnings where they disagree,
// each with the briefing's name as its file.
void check_pair(const loaded_file& mission, const loaded_file& briefing,
                const std::string& briefing_name, std::vector<finding>& out);

}  // namespace xwfile
