#pragma once
// The one place where both programs touch the files of this machine:
// reading a file's start, copying a file to a new name, and replacing a file
// so that it is never left half-written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host_io {

enum class status {
    ok,
    open_failed,  // missing, not a regular file, or not to be written
    read_failed,
    write_failed,
    no_space,  // the disk or the user's quota is full
    gone,      // the file was written over where it lies since it was read,
               // and no copy holds it as it was read
    damaged,   // a write over the file itself failed part-way: it holds
               // neither its old nor its new contents (error says why)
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

// The file a load opened, kept open as long as its file_start (or a copy of
// it) lives: whatever is renamed over its name later, its own bytes stay
// readable through it.
struct held_file;

struct file_start {
    std::vector<uint8_t> bytes;  // the first bytes, at most the limit asked for
    file_stamp stamp;
    std::shared_ptr<const held_file> held;  // the file as opened
};

// Whether `bytes` are the whole file as read.
inline bool whole(const file_start& f) {
    return f.bytes.size() == f.stamp.size;
}

// How a load holds its file.
enum class hold {
    open,    // open, so that its bytes stay readable whatever takes its name
    locked,  // open with an advisory lock (flock) on it as long as it is held:
             // another program that locks it waits its turn. The file locked
             // is the one under the name once the lock is ours. Where the
             // file system has no locks, it is held open alone.
};

// Reads a regular file from its start, at most `limit` bytes, and keeps it
// open in out.held. Anything else (a directory, a pipe, a device) is refused
// before it is opened for reading: open_failed.
outcome read_start(const std::string& path, size_t limit, file_start& out, hold how = hold::open);

// Reads a whole regular file, held as read_start holds it, when it is at
// most `max_size` bytes long. A longer one is refused by its size before a
// byte of it is read (a sparse file of any size included): read_failed with
// EFBIG, out.stamp telling its size. Anything but a regular file is refused
// before it is opened for reading, as read_start refuses it: the one way
// every input of a program is read, so that none can make it wait on a
// pipe or read without end.
outcome read_whole(const std::string& path, uint64_t max_size, file_start& out,
                   hold how = hold::open);

// Bytes in memory as a file that a library reads only by its name: an
// unnamed file of this process, named through /proc/self/fd as long as the
// memory_file lives. Nothing on a disk holds it, and nothing another
// program does to a name changes what is read.
class memory_file {
  public:
    explicit memory_file(const std::vector<uint8_t>& bytes);
    ~memory_file();
    memory_file(const memory_file&) = delete;
    memory_file& operator=(const memory_file&) = delete;
    bool ok() const { return fd_ >= 0; }
    int error() const { return error_; }  // why it could not be made
    const std::string& name() const { return name_; }

  private:
    int fd_ = -1;
    int error_ = 0;
    std::string name_;
};

// Whether the file now differs from what read_start saw: another size,
// another modification time, another file under the name, or other first
// bytes. A file that can no longer be read counts as changed.
bool changed_since(const std::string& path, const file_start& loaded);

// What a name that cannot be looked at (a directory on its path that may not
// be searched, a path too long) is taken for.
enum class if_unseen { exists, absent };

// What stands under a name, and whether it can be used: the one answer to
// "why can this file not be used" that every program gives from.
enum class entry_kind {
    absent,   // nothing has the name
    unseen,   // the name cannot be looked at (error says why)
    regular,  // a regular file, or a link to one
    directory,
    pipe,
    device,
    socket,
    link_loop,
    dangling_link,  // a link to nothing
    other,
};

struct probe_result {
    entry_kind kind = entry_kind::absent;
    bool link = false;        // the name itself is a symbolic link
    bool readable = false;    // a regular file that opens for reading
    bool write_bits = false;  // a regular file with a write permission bit
    bool writable = false;    // ... that we may write too
    int error = 0;            // why it could not be looked at (absent, unseen)
    int read_error = 0;       // why a regular file did not open for reading
    int write_error = 0;      // why a regular file with write bits may not be written
    // What it is when it is not a file to read, in words: "a directory", "a
    // pipe", "a device", "a socket", "a link loop", "a link to nothing";
    // empty for a regular file and for a name that does not exist.
    std::string text;
    // Whether anything has the name, a link to nothing included.
    bool exists() const { return kind != entry_kind::absent && kind != entry_kind::unseen; }
    // Whether the name leads to something, through any links.
    bool resolves() const {
        return exists() && kind != entry_kind::link_loop && kind != entry_kind::dangling_link;
    }
};

// Looks at the name (through links) without changing anything: only a
// regular file is opened, for reading and without waiting, to tell whether it
// can be read.
probe_result probe(const std::string& path);

// Whether anything (a file, a directory, a link) has the name.
bool exists(const std::string& path, if_unseen unseen = if_unseen::exists);

// Whether the two names lead to one file (links and case-folding names
// included). False when either does not exist.
bool same_file(const std::string& a, const std::string& b);

// Copies a regular file byte for byte to `to`, which must not exist: the copy
// is written as a new file in the directory of `to` and given its name only
// when complete, never replacing a file that took the name meanwhile. It
// takes the source's permission bits (never wider than the umask allows) and
// its group where we may set it; where we may not, it has no group bits.
// On failure nothing is left.
//
// New files are made unnamed (O_TMPFILE) and linked to their name where the
// system and the file system offer that, so that a process killed while
// writing leaves nothing; elsewhere they are written under a temporary name
// beside the new name ("TMP1.$$$.a8Xk2q"), which only a kill can leave.
// Names are used relative to their directory, so no length of path that the
// system lets us open stops a copy.
outcome copy_to_new(const std::string& from, const std::string& to);

// The same, from a file as read_start read it: the bytes it read, through
// the file it held open. gone when that file was written over in place since
// and its bytes are not all in memory.
outcome copy_to_new(const file_start& from, const std::string& to);

// Writes a backup copy at `to`: `head`, then the file as `from` read it
// from head_size on. The copy is always a new file, with the permission bits
// (never wider than the umask allows) and the group of the file read, as
// copy_to_new makes it; it is renamed over whatever file has the name, so
// that an older backup's owner, group and permissions never carry over to
// it. Where the directory takes no new file, nothing is written
// (open_failed with the reason); gone when the file as read is no longer to
// be had.
outcome write_backup(const std::string& to, const uint8_t* head, size_t head_size,
                     const file_start& from);

// Replaces `target` with `head` followed by the bytes of `tail_source` from
// offset head_size on (none when it is no longer), streamed in fixed-size
// chunks; an empty `tail_source` gives the head alone, whatever the target
// held. `tail_source` may be the target itself: a file keeps whatever lies
// beyond its head. A target that exists must be a regular file with a write
// permission bit and writable by us; it keeps its permissions, narrowed to
// those of `tail_source` (the contents come from there), and its owner and
// group where we may set them; through a link the file it names is
// replaced. A new target takes the permission bits and group of
// `tail_source`, as copy_to_new does.
//
// With `as_read`, the tail is the file as that load read it, never what
// stands under a name now: its bytes when they are the whole file, else read
// through the file it holds open while that file has not been written since
// (a file renamed over its name does not matter), else from `tail_source`
// when that is another file of the same length and start (the copy made at
// load). When none of them holds it, nothing is written: gone.
//
// The new contents are written as a new file beside the target (as
// copy_to_new writes one), flushed and renamed over it. Only where that
// cannot be done are they written over the file itself:
//  - the directory takes no new file: the file itself is written, as an
//    update in place would have done. A file that would grow past the
//    file-size limit (ulimit -f) is refused before a byte is written
//    (EFBIG). Room for any growth is reserved first: by the file system
//    where it can (the bytes then go in from the head on, so that a kill
//    part-way leaves the new head over the old bytes), else by writing the
//    growth beyond the old end first, cut off again should it not fit.
//    A failure before any old byte was written over leaves the file as it
//    was; one after (the disk failing, a file system that needs room even
//    to write over a file) leaves it damaged. A kill part-way is not
//    guarded against: this is not atomic;
//  - the disk is full (no_space): only when the new contents are no longer
//    than the file and `have_backup` says a complete copy of it exists, as
//    even an overwrite may run out of space half-way on some file systems.
//
// With links::refuse, a symbolic link under the target's name is not
// followed: it is refused (open_failed, ELOOP), as a file made from nothing
// of the user's (a picture) goes only where a regular file or nothing
// stands. A link planted under the name later still only loses its name to
// the new file: the file it names is never written.
enum class links { follow, refuse };
outcome replace(const std::string& target, const uint8_t* head, size_t head_size,
                const std::string& tail_source, bool have_backup,
                const file_start* as_read = nullptr, links through = links::follow);

// For the signal path: removes the temporary file a copy or a replace is
// writing just now, if any. Uses async-signal-safe calls only.
void remove_pending_temp() noexcept;

// For a program without a terminal of its own to restore: every signal that
// ends a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, a crash ...) first
// removes the temporary file being written, then ends it by that signal, so
// that only SIGKILL can leave one. A signal ignored at the start stays
// ignored. SIGXFSZ is ignored: a write past the file-size limit fails
// (EFBIG) and is reported as any other failed write.
void remove_temp_on_signals();

namespace testing {
// Makes `count` writes fail with `error` (ENOSPC, say), after the next
// `after` writes went through; a count of 0 ends it.
void fail_writes(int error, int count, int after = 0);
// The way tests set fail_writes: whatever it set ends with the guard, also
// when a test stops early (a failed assertion, an exception). Made without
// a failure it only promises that end; start() sets one later, from a step
// of a test's script, say.
class failing_writes {
  public:
    failing_writes() = default;
    failing_writes(int error, int count, int after = 0) { start(error, count, after); }
    ~failing_writes() { fail_writes(0, 0); }
    failing_writes(const failing_writes&) = delete;
    failing_writes& operator=(const failing_writes&) = delete;
    void start(int error, int count, int after = 0) const { fail_writes(error, count, after); }
};
// Called with the descriptor written to before every write of new contents
// (to a new file, or to the file itself in place), and with a new file's
// once more just before it gets its name; nullptr ends it.
void watch_new_files(void (*watch)(int fd));
// Whether new files may be made unnamed (the default), to try the named way.
void allow_unnamed(bool allow);
// Whether the last new file was made unnamed.
bool last_was_unnamed();
// Whether the file system seems to offer fallocate (the default); without,
// it fails with EOPNOTSUPP, as on many network and FUSE file systems.
void allow_fallocate(bool allow);
// Makes the disk hold only `bytes` more bytes of writes, wherever they go:
// a write that goes beyond writes what fits and then fails with ENOSPC, as
// a disk filling up does. A negative count ends it.
void disk_room(long long bytes);
}  // namespace testing

}  // namespace host_io
