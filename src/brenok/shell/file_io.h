#pragma once
// File access of the editors: reading the file, the backup copy, and the
// in-place save that can never leave a half-written file behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brenok {

enum class io_result { ok, open_failed, short_io };

// Reads the file from its start, at most `limit` bytes: a loader asks for no
// more than its image can hold, so a device that never ends cannot hold it
// up. open_failed when it cannot be opened for reading (a directory cannot).
io_result read_file_start(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

// Reads the whole file.
io_result read_whole_file(const std::string& path, std::vector<uint8_t>& bytes);

// Copies the file byte for byte to a new file at backup_path. The backup
// name was drawn free, so an existing file there is never overwritten.
bool make_backup_copy(const std::string& path, const std::string& backup_path);

// Writes `image` over the start of the existing file, which keeps its length
// beyond the image, its other bytes and its permissions. open_failed when the
// file cannot be opened for writing; short_io when any write fails. The new
// contents go to a file beside it that is then renamed over it, so a failure
// leaves the file as it was.
io_result save_in_place(const std::string& path, const uint8_t* image, size_t size);

}  // namespace brenok
