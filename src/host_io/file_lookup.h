#pragma once
// Names as the PC took them: DOS names are the same in any case and take "\"
// as well as "/" between directories, while the names of this machine are
// told apart by case.

#include <string>

namespace host_io {

// The path of the existing file or directory that `name` means here. The
// name itself when it leads to something as given; otherwise each part is
// matched whatever its case (an exact match first, then the smallest name
// that differs only in case), with "\" and "/" both separating directories.
// A link to nothing gives way to a name that leads somewhere: it is the
// answer only where nothing else has the name in any case. When some part
// does not exist in any case, the name with "/" separators.
std::string find_host_path(const std::string& name);

// The entry of `directory` (as host_directory gives it) whose name is `name`
// in some case: the smallest such name that leads to something when there
// are several, so that the choice does not depend on the directory's order,
// else the smallest link to nothing; empty when there is none.
std::string find_in_any_case(const std::string& directory, const std::string& name);

// The directory part of a host path, with its trailing "/", or "" for the
// current directory.
std::string host_directory(const std::string& host_path);

// The first free TMP<n>.$$$ in a directory (given with its trailing separator,
// or empty for the current directory): the name of a backup copy.
std::string draw_temp_name(const std::string& directory);

}  // namespace host_io
