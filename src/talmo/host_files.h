#pragma once
// Pilot names on this machine: the names the viewer forms are upper-case
// DOS names, with "\" or "/" between directories, while the files here have
// names of any case.

#include <string>

namespace talmo {

// The host path of an existing file or directory that the DOS-style name
// means, matching each part whatever its case (an exact match first). When
// some part does not exist, the name with "/" separators.
std::string find_host_path(const std::string& dos_name);

// The directory part of a host path, with its trailing "/", or "".
std::string host_directory(const std::string& host_path);

}  // namespace talmo
