#include "host_io/host_io.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace host_io {

struct held_file {
    int fd = -1;
    explicit held_file(int f) : fd(f) {}
    held_file(const held_file&) = delete;
    held_file& operator=(const held_file&) = delete;
    ~held_file() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// Every copy moves through a buffer of this size, so memory stays the same
// whatever the size of the file.
constexpr size_t chunk_size = 64 * 1024;

// The longest name one directory entry may have.
constexpr size_t name_max = 255;

int g_fail_error = 0;
int g_fail_count = 0;
int g_fail_after = 0;
void (*g_watch)(int) = nullptr;
bool g_allow_unnamed = true;
bool g_last_unnamed = false;
bool g_allow_fallocate = true;
long long g_disk_room = -1;

// The temporary name being written just now, for the signal path to remove:
// its directory and its name in it.
int volatile g_pending_dir = -1;
char g_pending_name[name_max + 1];
bool volatile g_pending = false;

outcome failed(status st, int error) {
    return outcome{st, error};
}

bool is_no_space(int error) {
    return error == ENOSPC || error == EDQUOT;
}

status write_status(int error) {
    return is_no_space(error) ? status::no_space : status::write_failed;
}

bool injected_failure() {
    if (g_fail_count <= 0) return false;
    if (g_fail_after > 0) {
        --g_fail_after;
        return false;
    }
    --g_fail_count;
    errno = g_fail_error;
    return true;
}

// Writes all n bytes at `at`; `done` counts those that went in, also when
// the write then fails.
bool pwrite_all(int fd, const uint8_t* p, size_t n, off_t at, uint64_t* done = nullptr) {
    if (injected_failure()) return false;
    size_t room_short = 0;  // what a full test disk keeps out
    if (g_disk_room >= 0 && static_cast<unsigned long long>(g_disk_room) < n) {
        room_short = n - static_cast<size_t>(g_disk_room);
        n = static_cast<size_t>(g_disk_room);
    }
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        if (w == 0) {
            errno = EIO;
            return false;
        }
        p += w;
        at += w;
        n -= static_cast<size_t>(w);
        if (done != nullptr) *done += static_cast<uint64_t>(w);
        if (g_disk_room >= 0) g_disk_room -= w;
    }
    if (room_short > 0) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

// Reads n bytes at `at`; fewer only at the file's end.
bool pread_full(int fd, uint8_t* p, size_t n, off_t at, size_t& got) {
    got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, p + got, n - got, at + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return true;
}

// Why a name that is not a regular file is refused, as the user is told.
int not_regular_error(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

file_stamp stamp_of(const struct stat& st) {
    file_stamp s;
    s.size = static_cast<uint64_t>(st.st_size);
#if defined(__APPLE__)
    s.mtime_sec = static_cast<int64_t>(st.st_mtimespec.tv_sec);
    s.mtime_nsec = st.st_mtimespec.tv_nsec;
#else
    s.mtime_sec = static_cast<int64_t>(st.st_mtim.tv_sec);
    s.mtime_nsec = st.st_mtim.tv_nsec;
#endif
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    return s;
}

bool same_stamp(const file_stamp& a, const file_stamp& b) {
    return a.size == b.size && a.mtime_sec == b.mtime_sec && a.mtime_nsec == b.mtime_nsec &&
           a.device == b.device && a.inode == b.inode;
}

// Opens a regular file for reading. Anything else is refused by its name
// first, so that opening a pipe cannot block; the open itself does not wait
// either, in case the name was given to a pipe meanwhile.
int open_regular(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = not_regular_error(st.st_mode);
        return -1;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// A name inside an open directory: every step of a save works on these, so
// that the length of the whole path never matters once the directory is open.
struct place {
    int dir = -1;
    std::string name;
    place() = default;
    place(const place&) = delete;
    place& operator=(const place&) = delete;
    ~place() {
        if (dir >= 0) ::close(dir);
    }
    void set_dir(int fd) {
        if (dir >= 0) ::close(dir);
        dir = fd;
    }
};

int open_directory(int at, const std::string& path) {
#if defined(O_PATH)
    // A directory we may search but not list still takes our files.
    return ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    return ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

// Opens the directory part of `path` (relative to `at`) and keeps the name.
bool open_place(int at, const std::string& path, place& p) {
    const size_t slash = path.rfind('/');
    const bool bare = slash == std::string::npos;
    const std::string dir = bare         ? std::string(1, '.')
                            : slash == 0 ? std::string(1, '/')
                                         : path.substr(0, slash);
    p.name = bare ? path : path.substr(slash + 1);
    if (p.name.empty()) p.name.assign(1, '.');  // "dir/": the directory itself
    int fd = open_directory(at, dir);
    if (fd < 0) return false;
    p.set_dir(fd);
    return true;
}

// The place of the file a path names at the end of its links, so that a save
// replaces the file and not the link. Each link is followed from the
// directory it lies in, so that no step needs the whole path.
bool resolve_place(const std::string& path, place& p) {
    if (!open_place(AT_FDCWD, path, p)) return false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::fstatat(p.dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return errno == ENOENT;  // a new file, made where the name says
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::string link(std::max<size_t>(static_cast<size_t>(st.st_size), 4096) + 1, '\0');
        ssize_t n = ::readlinkat(p.dir, p.name.c_str(), link.data(), link.size());
        if (n < 0) return false;
        link.resize(static_cast<size_t>(n));
        if (!open_place(link[0] == '/' ? AT_FDCWD : p.dir, link, p)) return false;
    }
    errno = ELOOP;
    return false;
}

// A temporary name beside `name`: the name, a dot and six random letters,
// the name cut short where the whole would not fit one directory entry.
std::string temp_name_for(const std::string& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::minstd_rand next(std::random_device{}());
    std::string out = name.substr(0, name_max - 7) + ".";
    for (int i = 0; i < 6; ++i) out.push_back(letters[next() % (sizeof letters - 1)]);
    return out;
}

// Makes `name` in `dir` known to the signal path, or forgets it.
void set_pending(int dir, const std::string& name) {
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    g_pending = false;
    std::memcpy(g_pending_name, name.c_str(), name.size() + 1);
    g_pending_dir = dir;
    g_pending = true;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void forget_pending() {
    g_pending = false;
}

void remove_named(int dir, const std::string& name) {
    int error = errno;
    ::unlinkat(dir, name.c_str(), 0);
    forget_pending();
    errno = error;
}

// A new file being written in a directory: unnamed until it is complete,
// or under a temporary name where unnamed files cannot be made or named.
struct new_file {
    int fd = -1;
    bool unnamed = false;
    std::string temp;  // the temporary name, when named
};

// Whether an unnamed file can be given a name here: through its /proc entry,
// or by its descriptor where we have the privilege.
bool can_link_unnamed() {
    return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

// Creates the new file, readable and writable by us alone until it is
// complete, known to the signal path from the moment it has a name.
bool create_new(int dir, const std::string& name, bool try_unnamed, new_file& f) {
    f = new_file{};
#if defined(O_TMPFILE)
    if (try_unnamed && g_allow_unnamed && can_link_unnamed()) {
        f.fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (f.fd >= 0) {
            f.unnamed = true;
            return true;
        }
    }
#else
    (void)try_unnamed;
#endif
    for (int tries = 0; tries < 100; ++tries) {
        std::string temp = temp_name_for(name);
        sigset_t all, old;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &old);
        f.fd =
            ::openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        int error = errno;
        if (f.fd >= 0) {
            f.temp = temp;
            set_pending(dir, temp);
        }
        sigprocmask(SIG_SETMASK, &old, nullptr);
        if (f.fd >= 0) return true;
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

// Gives up a new file: an unnamed one goes with its descriptor.
void discard_new(int dir, new_file& f) {
    int error = errno;
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    if (!f.unnamed && !f.temp.empty()) remove_named(dir, f.temp);
    errno = error;
}

// Links an unnamed file to `name`; never replaces a name that exists.
bool link_unnamed(int fd, int dir, const std::string& name) {
#if defined(AT_EMPTY_PATH)
    if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
#endif
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Whether a failed link of an unnamed file means only that this system
// cannot name one, so that the named way is worth a try.
bool link_not_offered(int error) {
    return error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == EINVAL ||
           error == ENOSYS || error == EACCES;
}

// Gives `from` the new name `to` in `dir` unless `to` exists, atomically
// where the system can; otherwise as a second link, which cannot replace a
// name either.
bool rename_no_replace(int dir, const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return false;
    ::unlinkat(dir, from.c_str(), 0);
    return true;
}

// Names a complete new file `name`. Without `replacing`, a file that has
// the name is never touched (EEXIST). An unnamed file that this system
// cannot name sets `relink`: it must be written again the named way.
bool name_new(int dir, new_file& f, const std::string& name, bool replacing, bool& relink) {
    relink = false;
    if (!f.unnamed) {
        bool ok = replacing ? ::renameat(dir, f.temp.c_str(), dir, name.c_str()) == 0
                            : rename_no_replace(dir, f.temp, name);
        if (ok) {
            forget_pending();
            f.temp.clear();
        }
        return ok;
    }
    if (link_unnamed(f.fd, dir, name)) return true;
    if (errno != EEXIST || !replacing) {
        relink = errno != EEXIST && link_not_offered(errno);
        return false;
    }
    // A file to replace: linked under a temporary name, then renamed over it.
    // Only this short step can leave a name behind.
    for (int tries = 0; tries < 100; ++tries) {
        std::string temp = temp_name_for(name);
        set_pending(dir, temp);
        if (link_unnamed(f.fd, dir, temp)) {
            f.temp = temp;
            f.unnamed = false;
            if (::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) return false;
            forget_pending();
            f.temp.clear();
            return true;
        }
        forget_pending();
        if (errno != EEXIST) {
            relink = link_not_offered(errno);
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

mode_t umask_now() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Gives a new file its group (and owner, where we may) and then its mode:
// a group that cannot be given takes the group bits with it, so that no one
// reads the file who could not read the one it came from.
bool settle_owner_and_mode(int fd, mode_t mode, uid_t uid, gid_t gid, bool keep_owner) {
    int r = ::fchown(fd, static_cast<uid_t>(-1), gid);
    if (keep_owner) r = ::fchown(fd, uid, static_cast<gid_t>(-1));
    (void)r;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (st.st_gid != gid) mode &= ~static_cast<mode_t>(07070);
    if (st.st_uid != uid) mode &= ~static_cast<mode_t>(04000);
    return ::fchmod(fd, mode) == 0;
}

// The new contents: head, then the tail from head_size on, from memory
// (the whole file as read) or from a descriptor.
struct contents {
    const uint8_t* head = nullptr;
    size_t head_size = 0;
    const uint8_t* mem = nullptr;  // the whole source, when in memory
    int source = -1;               // otherwise read from here; -1: no tail
    uint64_t size = 0;
};

// Writes the new contents' bytes [from, to) at their own offsets; `done`
// counts the bytes written.
bool put_range(int out, const contents& c, uint64_t from, uint64_t to, uint64_t* done = nullptr) {
    static uint8_t buf[chunk_size];
    uint64_t at = from;
    if (at < c.head_size && at < to) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(c.head_size, to) - at);
        if (g_watch) g_watch(out);
        if (!pwrite_all(out, c.head + at, n, static_cast<off_t>(at), done)) return false;
        at += n;
    }
    while (at < to) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(chunk_size, to - at));
        size_t got = 0;
        const uint8_t* p = buf;
        if (c.mem != nullptr) {
            p = c.mem + at;
            got = want;
        } else if (c.source < 0 || !pread_full(c.source, buf, want, static_cast<off_t>(at), got)) {
            return false;
        }
        if (got < want) {  // the source got shorter under us
            errno = EIO;
            return false;
        }
        if (g_watch) g_watch(out);
        if (!pwrite_all(out, p, got, static_cast<off_t>(at), done)) return false;
        at += got;
    }
    return true;
}

// Whether a file of `size` bytes may be written under the file-size limit.
bool within_size_limit(uint64_t size) {
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return true;
    return size <= static_cast<uint64_t>(lim.rlim_cur);
}

// Reserves room for a file to grow from old_size to new_size without
// changing its size. False with errno when the file system cannot.
bool reserve_room(int fd, uint64_t old_size, uint64_t new_size) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    if (!g_allow_fallocate) {
        errno = EOPNOTSUPP;
        return false;
    }
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(old_size),
                       static_cast<off_t>(new_size - old_size)) == 0;
#else
    (void)fd, (void)old_size, (void)new_size;
    errno = EOPNOTSUPP;
    return false;
#endif
}

// Writes the new contents over the file itself, so that a failure leaves it
// old or new: what would pass the file-size limit is refused first; room
// for growth is reserved before an old byte is written over, by the file
// system or else by writing the growth first (cut off again when it does
// not fit). With reserved room the bytes go in order from the head on, so
// that a kill part-way leaves the new head over the old bytes and never old
// bytes under a new end. A failure once old bytes were written over can
// only be reported: damaged.
outcome write_in_place(const place& p, const contents& c, bool tail_is_own) {
    int fd = ::openat(p.dir, p.name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return failed(status::open_failed, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(status::open_failed, EINVAL);
    }
    const uint64_t old_size = static_cast<uint64_t>(st.st_size);
    // A tail that is the file's own is there already.
    const uint64_t end = tail_is_own ? std::min<uint64_t>(c.size, c.head_size) : c.size;
    const uint64_t below = std::min(end, old_size);  // what goes over old bytes
    uint64_t written_over = 0;
    // The file as it was, after a failure that wrote over none of it.
    auto as_it_was = [&](int error) {
        int r = ::ftruncate(fd, static_cast<off_t>(old_size));
        (void)r;
        ::close(fd);
        return failed(write_status(error), error);
    };
    if (!within_size_limit(c.size)) return as_it_was(EFBIG);
    bool reserved = c.size <= old_size || reserve_room(fd, old_size, c.size);
    if (!reserved && is_no_space(errno)) return as_it_was(errno);
    bool ok = true;
    if (!reserved) {
        // Nothing to reserve room with: the growth itself takes it.
        ok = put_range(fd, c, old_size, c.size);
        if (!ok) return as_it_was(errno);
        ok = put_range(fd, c, 0, below, &written_over);
    } else {
        ok = put_range(fd, c, 0, below, &written_over) && put_range(fd, c, below, end);
    }
    if (ok && c.size < old_size) ok = ::ftruncate(fd, static_cast<off_t>(c.size)) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    int error = errno;
    if (!ok && written_over == 0) return as_it_was(error);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok ? outcome{} : failed(status::damaged, error);
}

// Writes `c` as a new file in `dir` and gives it `name` (replacing a file of
// that name only when `replacing`); `settle` gives it owner and mode first.
// `not_made` tells a directory that takes no new file from a failed write.
template <typename Settle>
outcome write_new(int dir, const std::string& name, const contents& c, bool replacing,
                  Settle settle, bool& not_made) {
    not_made = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        new_file f;
        if (!create_new(dir, name, attempt == 0, f)) {
            int error = errno;
            not_made = true;
            return failed(write_status(error), error);
        }
        g_last_unnamed = f.unnamed;
        bool ok = put_range(f.fd, c, 0, c.size) && settle(f.fd);
        if (ok && g_watch) g_watch(f.fd);
        if (ok) ok = ::fsync(f.fd) == 0;
        bool relink = false;
        if (ok) ok = name_new(dir, f, name, replacing, relink);
        int error = errno;
        if (ok) {
            ::close(f.fd);  // named, and its bytes flushed before
            return outcome{};
        }
        discard_new(dir, f);
        if (!relink) return failed(write_status(error), error);
    }
    return failed(status::write_failed, EIO);
}

// The file as read, when it is still to be had: its bytes in memory, or its
// held descriptor while nothing has written the file since.
bool as_read_source(const file_start& f, contents& c, struct stat* st) {
    if (f.held == nullptr || f.held->fd < 0) return false;
    struct stat now {};
    if (::fstat(f.held->fd, &now) != 0) return false;
    if (st != nullptr) *st = now;
    if (whole(f)) {
        c.mem = f.bytes.data();
        c.source = -1;
    } else {
        if (!same_stamp(stamp_of(now), f.stamp)) return false;
        c.source = f.held->fd;
    }
    return true;
}

// Whether the file open in `fd` is another file holding what `f` read: the
// same length and the same first bytes (the copy made when it was loaded).
bool holds_as_read(int fd, const struct stat& st, const file_start& f) {
    if (static_cast<uint64_t>(st.st_size) != f.stamp.size) return false;
    if (static_cast<uint64_t>(st.st_dev) == f.stamp.device &&
        static_cast<uint64_t>(st.st_ino) == f.stamp.inode) {
        return false;  // the file itself, written over since
    }
    std::vector<uint8_t> start(f.bytes.size());
    size_t got = 0;
    return pread_full(fd, start.data(), start.size(), 0, got) && got == start.size() &&
           start == f.bytes;
}

outcome copy_from(const struct stat& st, const contents& c, const std::string& to) {
    place p;
    if (!open_place(AT_FDCWD, to, p)) return failed(status::open_failed, errno);
    struct stat existing {};
    if (::fstatat(p.dir, p.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return failed(status::write_failed, EEXIST);
    mode_t mode = st.st_mode & 0777 & ~umask_now();
    bool not_made = false;
    return write_new(
        p.dir, p.name, c, false,
        [&](int fd) { return settle_owner_and_mode(fd, mode, ::geteuid(), st.st_gid, false); },
        not_made);
}

}  // namespace

std::string describe(const outcome& o) {
    if (o.ok()) return "";
    if (o.st == status::gone) return "File changed in place";
    if (o.st == status::damaged)
        return std::string(std::strerror(o.error != 0 ? o.error : EIO)) + ", file written in part";
    if (o.error != 0) return std::strerror(o.error);
    return "Input/output error";
}

namespace {

// read_start and read_whole: a file over `refuse_over` bytes is refused by
// the size its descriptor gives, before a byte of it is read.
outcome read_opened(const std::string& path, size_t limit, uint64_t refuse_over, file_start& out,
                    hold how) {
    out = file_start{};
    struct stat st {};
    int fd = -1;
    // A file renamed over the name while we waited for the lock is the one
    // to lock: the one we hold is no longer the file of that name.
    for (int tries = 0;; ++tries) {
        fd = open_regular(path, st);
        if (fd < 0) return failed(status::open_failed, errno);
        if (how == hold::open) break;
        int r;
        while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) break;  // no locks on this file system: held open alone
        struct stat now {};
        if (::fstat(fd, &st) != 0) {
            int error = errno;
            ::close(fd);
            return failed(status::open_failed, error);
        }
        if (tries >= 100 ||
            (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino))
            break;
        ::close(fd);
    }
    auto held = std::make_shared<held_file>(fd);
    out.stamp = stamp_of(st);
    if (out.stamp.size > refuse_over) return failed(status::read_failed, EFBIG);
    size_t want = static_cast<size_t>(std::min<uint64_t>(limit, out.stamp.size));
    out.bytes.resize(want);
    size_t got = 0;
    bool ok = pread_full(fd, out.bytes.data(), want, 0, got);
    int error = errno;
    out.bytes.resize(got);
    if (!ok) return failed(status::read_failed, error);
    out.held = std::move(held);
    return outcome{};
}

}  // namespace

outcome read_start(const std::string& path, size_t limit, file_start& out, hold how) {
    return read_opened(path, limit, UINT64_MAX, out, how);
}

outcome read_whole(const std::string& path, uint64_t max_size, file_start& out, hold how) {
    size_t limit = static_cast<size_t>(std::min<uint64_t>(max_size, SIZE_MAX));
    return read_opened(path, limit, max_size, out, how);
}

memory_file::memory_file(const std::vector<uint8_t>& bytes) {
    fd_ = ::memfd_create("xw-memory-file", MFD_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // Written plainly: what tests make writes to disk do is not for memory.
    for (size_t at = 0; at < bytes.size();) {
        ssize_t w = ::write(fd_, bytes.data() + at, bytes.size() - at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error_ = w < 0 ? errno : EIO;
            ::close(fd_);
            fd_ = -1;
            return;
        }
        at += static_cast<size_t>(w);
    }
    name_ = "/proc/self/fd/" + std::to_string(fd_);
    // Without /proc, the same descriptor by its other name.
    if (::access(name_.c_str(), R_OK) != 0) name_ = "/dev/fd/" + std::to_string(fd_);
}

memory_file::~memory_file() {
    if (fd_ >= 0) ::close(fd_);
}

bool changed_since(const std::string& path, const file_start& loaded) {
    file_start now;
    if (!read_start(path, loaded.bytes.size(), now).ok()) return true;
    return !same_stamp(loaded.stamp, now.stamp) || now.bytes != loaded.bytes;
}

bool exists(const std::string& path, if_unseen unseen) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return true;
    return unseen == if_unseen::exists && errno != ENOENT;
}

probe_result probe(const std::string& path) {
    probe_result p;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        int error = errno;
        struct stat link {};
        bool is_link = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        p.link = is_link;
        if (error == ELOOP) {
            p.kind = entry_kind::link_loop;
            p.text = "a link loop";
        } else if (is_link) {
            p.kind = entry_kind::dangling_link;
            p.text = "a link to nothing";
        } else {
            p.kind = error == ENOENT ? entry_kind::absent : entry_kind::unseen;
            p.error = error;
        }
        return p;
    }
    struct stat link {};
    p.link = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (S_ISREG(st.st_mode)) {
        p.kind = entry_kind::regular;
        // Non-blocking, so that a name that turned into a pipe meanwhile
        // does not hang us.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        p.readable = fd >= 0;
        if (fd >= 0)
            ::close(fd);
        else
            p.read_error = errno;
        p.write_bits = (st.st_mode & 0222) != 0;
        p.writable = p.write_bits && ::access(path.c_str(), W_OK) == 0;
        if (p.write_bits && !p.writable) p.write_error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        p.kind = entry_kind::directory;
        p.text = "a directory";
    } else if (S_ISFIFO(st.st_mode)) {
        p.kind = entry_kind::pipe;
        p.text = "a pipe";
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        p.kind = entry_kind::device;
        p.text = "a device";
    } else if (S_ISSOCK(st.st_mode)) {
        p.kind = entry_kind::socket;
        p.text = "a socket";
    } else {
        p.kind = entry_kind::other;
    }
    return p;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

outcome copy_to_new(const std::string& from, const std::string& to) {
    struct stat st {};
    int src = open_regular(from, st);
    if (src < 0) return failed(status::open_failed, errno);
    contents c;
    c.source = src;
    c.size = static_cast<uint64_t>(st.st_size);
    outcome r = copy_from(st, c, to);
    ::close(src);
    return r;
}

outcome copy_to_new(const file_start& from, const std::string& to) {
    contents c;
    struct stat st {};
    if (!as_read_source(from, c, &st)) return failed(status::gone, 0);
    c.size = from.stamp.size;
    return copy_from(st, c, to);
}

outcome write_backup(const std::string& to, const uint8_t* head, size_t head_size,
                     const file_start& from) {
    contents c;
    struct stat st {};
    if (!as_read_source(from, c, &st)) return failed(status::gone, 0);
    c.head = head;
    c.head_size = head_size;
    c.size = std::max<uint64_t>(head_size, from.stamp.size);
    place p;
    if (!open_place(AT_FDCWD, to, p)) return failed(status::open_failed, errno);
    mode_t mode = st.st_mode & 0777 & ~umask_now();
    bool not_made = false;
    outcome r = write_new(
        p.dir, p.name, c, true,
        [&](int fd) { return settle_owner_and_mode(fd, mode, ::geteuid(), st.st_gid, false); },
        not_made);
    if (!r.ok() && not_made && !is_no_space(r.error)) r.st = status::open_failed;
    return r;
}

outcome replace(const std::string& target_path, const uint8_t* head, size_t head_size,
                const std::string& tail_source, bool have_backup, const file_start* as_read,
                links through) {
    place target;
    bool placed = through == links::follow ? resolve_place(target_path, target)
                                           : open_place(AT_FDCWD, target_path, target);
    if (!placed) return failed(status::open_failed, errno);
    struct stat tst {};
    bool exists = ::fstatat(target.dir, target.name.c_str(), &tst, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return failed(status::open_failed, errno);
    if (exists && S_ISLNK(tst.st_mode)) return failed(status::open_failed, ELOOP);
    if (exists) {
        if (!S_ISREG(tst.st_mode))
            return failed(status::open_failed, not_regular_error(tst.st_mode));
        // A file its owner made read-only stays so, whoever we are.
        if ((tst.st_mode & 0222) == 0) return failed(status::open_failed, EACCES);
        if (::faccessat(target.dir, target.name.c_str(), W_OK, 0) != 0)
            return failed(status::open_failed, errno);
    }

    contents c;
    c.head = head;
    c.head_size = head_size;
    struct stat sst {};
    int opened = -1;  // a tail source opened here, closed at the end
    uint64_t source_size = 0;
    if (as_read != nullptr && as_read_source(*as_read, c, &sst)) {
        source_size = as_read->stamp.size;
    } else if (tail_source.empty()) {
        // The head alone, whatever the target held: who may read it is the
        // target's to say, or the umask's for a new file.
        sst.st_mode = exists ? tst.st_mode : 0666;
        sst.st_gid = exists ? tst.st_gid : ::getegid();
    } else {
        opened = open_regular(tail_source, sst);
        // The copy that was to hold the file as read is gone: that, not the
        // file, is what is missing.
        if (opened < 0 && as_read != nullptr && errno == ENOENT && tail_source != target_path)
            return failed(status::gone, ENOENT);
        if (opened < 0) return failed(status::open_failed, errno);
        if (as_read != nullptr && !holds_as_read(opened, sst, *as_read)) {
            ::close(opened);
            return failed(status::gone, 0);
        }
        c.source = opened;
        source_size = static_cast<uint64_t>(sst.st_size);
        // The copy only lends its bytes: who may read them is the loaded
        // file's to say.
        struct stat held {};
        if (as_read != nullptr && as_read->held != nullptr &&
            ::fstat(as_read->held->fd, &held) == 0) {
            sst.st_mode = held.st_mode;
            sst.st_gid = held.st_gid;
        }
    }
    c.size = std::max<uint64_t>(head_size, source_size);
    // The bytes beyond the head are the target's own, as read, so that an
    // update in place need not write them.
    bool tail_is_own =
        exists && c.mem == nullptr && sst.st_dev == tst.st_dev && sst.st_ino == tst.st_ino;
    auto finish = [&](outcome o) {
        if (opened >= 0) ::close(opened);
        return o;
    };
    // May the file itself take the new contents, when nothing can be
    // written beside it?
    auto in_place_allowed = [&](int error) {
        if (!exists) return false;
        if (error == EACCES || error == EPERM) return true;
        return is_no_space(error) && have_backup && c.size <= static_cast<uint64_t>(tst.st_size);
    };

    // The contents come from the source: the new file is never readable by
    // anyone who could not read that.
    mode_t source_bits = sst.st_mode & 0777;
    mode_t mode = exists ? (tst.st_mode & (07000 | source_bits)) : (source_bits & ~umask_now());
    uid_t uid = exists ? tst.st_uid : ::geteuid();
    gid_t gid = exists ? tst.st_gid : sst.st_gid;
    bool not_made = false;
    outcome r = write_new(
        target.dir, target.name, c, true,
        [&](int fd) { return settle_owner_and_mode(fd, mode, uid, gid, exists); }, not_made);
    if (!r.ok() && (not_made || is_no_space(r.error)) && in_place_allowed(r.error))
        r = write_in_place(target, c, tail_is_own);
    return finish(r);
}

void remove_pending_temp() noexcept {
    if (g_pending) ::unlinkat(g_pending_dir, g_pending_name, 0);
}

namespace {

void end_by_signal(int sig) {
    remove_pending_temp();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void remove_temp_on_signals() {
    static const int ending[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                 SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE, SIGSEGV,
                                 SIGBUS,  SIGFPE,  SIGILL,    SIGABRT, SIGSYS,  SIGTRAP};
    for (int sig : ending) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = end_by_signal;
        sigfillset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
    ::signal(SIGXFSZ, SIG_IGN);
}

namespace testing {
void fail_writes(int error, int count, int after) {
    g_fail_error = error;
    g_fail_count = count;
    g_fail_after = after;
}
void watch_new_files(void (*watch)(int fd)) {
    g_watch = watch;
}
void allow_unnamed(bool allow) {
    g_allow_unnamed = allow;
}
bool last_was_unnamed() {
    return g_last_unnamed;
}
void allow_fallocate(bool allow) {
    g_allow_fallocate = allow;
}
void disk_room(long long bytes) {
    g_disk_room = bytes;
}
}  // namespace testing

}  // namespace host_io
