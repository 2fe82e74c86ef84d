#pragma once
// Pilot names on this machine: the names the viewer forms are upper-case
// DOS names, with "\" or "/" between directories, while the files here have
// names of any case. And the writes of a save, which never leave a
// half-written file behind.

#include <cstddef>
#include <cstdint>
#include <string>

namespace talmo {

// The host path of an existing file or directory that the DOS-style name
// means, matching each part whatever its case (an exact match first). When
// some part does not exist, the name with "/" separators.
std::string find_host_path(const std::string& dos_name);

// The directory part of a host path, with its trailing "/", or "".
std::string host_directory(const std::string& host_path);

// Opens a regular file and reads up to size bytes into start; got is the
// count read. Returns false when it cannot be opened or reading fails; a
// short file is not a failure.
bool read_up_to(const std::string& host_path, uint8_t* start, size_t size, size_t& got);

// Writes head, then the bytes of the file at rest_from from offset head_size
// on (none when it is no longer than that, or gone), to a new file beside
// host_path and renames it over it, keeping an existing file's permissions;
// in a directory that takes no new file, over the existing file itself.
// Returns false, with host_path untouched, when any step fails. rest_from
// may be host_path itself.
bool write_replacing(const std::string& host_path, const uint8_t* head, size_t head_size,
                     const std::string& rest_from);

}  // namespace talmo
