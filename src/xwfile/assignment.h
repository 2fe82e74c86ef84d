#pragma once
// Changes of named fields, as set takes them: "rank=3", "tod_status[2]=3",
// "vehicles[0].count=4", "vehicles[1].name=Red 2".

#include <optional>
#include <string>

#include "xwfile/loaded_file.h"

namespace xwfile {

// Applies one NAME=VALUE to the file's records. False, with the reason in
// `why` (naming the field), when the name, an index or the value is wrong;
// the records are then as they were.
bool apply_assignment(loaded_file& f, const std::string& text, std::string& why);

}  // namespace xwfile
