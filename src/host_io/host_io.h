#pragma once
// The one place where both programs touch the files of this machine:
// reading a file's start, copying a file to a new name, and replacing a file
// so that it is never left half-written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host_io {

enum class status {
    ok,
    open_failed,  // missing, not a regular file, or not to be written
    read_failed,
    write_failed,
    no_space,  // the disk or the user's quota is full
};

// What a failed step says: its status and the system's error number.
struct outcome {
    status st = status::ok;
    int error = 0;
    bool ok() const { return st == status::ok; }
};

// A short text of why a step failed ("No space left on device").
std::string describe(const outcome& o);

// What a load saw of the file, to tell later whether it was written since.
struct file_stamp {
    uint64_t size = 0;
    int64_t mtime_sec = 0;
    long mtime_nsec = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

struct file_start {
    std::vector<uint8_t> bytes;  // the first bytes, at most the limit asked for
    file_stamp stamp;
};

// Reads a regular file from its start, at most `limit` bytes. Anything else
// (a directory, a pipe, a device) is refused before it is opened for
// reading: open_failed.
outcome read_start(const std::string& path, size_t limit, file_start& out);

// Whether the file now differs from what read_start saw: another size,
// another modification time, another file under the name, or other first
// bytes. A file that can no longer be read counts as changed.
bool changed_since(const std::string& path, const file_start& loaded);

// Whether the two names lead to one file (links and case-folding names
// included). False when either does not exist.
bool same_file(const std::string& a, const std::string& b);

// Copies a regular file byte for byte to `to`, which must not exist: the copy
// is written under a temporary name beside it and then given its name, never
// replacing a file that took the name meanwhile. On failure nothing is left.
outcome copy_to_new(const std::string& from, const std::string& to);

// Replaces `target` with `head` followed by the bytes of `tail_source` from
// offset head_size on (none when it is no longer), streamed in fixed-size
// chunks; an empty `tail_source` gives the head alone, whatever the target
// held. `tail_source` may be the target itself: a file keeps whatever lies
// beyond its head. A target that exists must be a regular file with a write
// permission bit and writable by us; it keeps its permissions, and through a
// link the file it names is replaced.
//
// The new contents are written beside the target, flushed and renamed over
// it. Only where that cannot be done are they written over the file itself:
//  - the directory takes no new file: the file itself is written, as an
//    update in place would have done (growth is written first and cut off
//    again when it fails, so the old bytes stay whole);
//  - the disk is full (no_space): only when the new contents are no longer
//    than the file and `have_backup` says a complete copy of it exists, as
//    even an overwrite may run out of space half-way on some file systems.
outcome replace(const std::string& target, const uint8_t* head, size_t head_size,
                const std::string& tail_source, bool have_backup);

// For the signal path: removes the temporary file a copy or a replace is
// writing just now, if any. Uses async-signal-safe calls only.
void remove_pending_temp() noexcept;

namespace testing {
// Makes `count` writes fail with `error` (ENOSPC, say), after the next
// `after` writes went through; a count of 0 ends it.
void fail_writes(int error, int count, int after = 0);
}  // namespace testing

}  // namespace host_io
