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

// Every finding of the file, in file order. An LFD file's tours are looked
// up through `missions` when there is a folder to look in.
std::vector<finding> check_file(const loaded_file& f, const mission_lookup* missions = nullptr);

// The missions folder an LFD file's tours are looked up in: `given`, or
// else the MISSION folder (in any case) beside the file's own folder, as
// the game has RESOURCE and MISSION; empty when there is none.
std::string missions_folder(const std::string& lfd_path, const std::string& given);
// What that folder holds of a mission (NAME.XWI, NAME.BRF, in any case).
mission_files mission_files_in(const std::string& folder, const std::string& name);

// A briefing's findings: what the game's loader has no room for or cannot read.
std::vector<finding> check_briefing(const loaded_file& f);
// A mission and its briefing together: the warnings where they disagree,
// each with the briefing's name as its file.
void check_pair(const loaded_file& mission, const loaded_file& briefing,
                const std::string& briefing_name, std::vector<finding>& out);

}  // namespace xwfile
