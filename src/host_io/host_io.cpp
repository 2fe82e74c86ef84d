#include "host_io/host_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host_io {

namespace {

// Every copy moves through a buffer of this size, so memory stays the same
// whatever the size of the file.
constexpr size_t chunk_size = 64 * 1024;

int g_fail_error = 0;
int g_fail_count = 0;
int g_fail_after = 0;

// The temporary file being written, for the signal path to remove.
std::string g_pending_storage;
const char* volatile g_pending = nullptr;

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

bool pwrite_all(int fd, const uint8_t* p, size_t n, off_t at) {
    if (injected_failure()) return false;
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

// The file a path names at the end of its links, so that a save replaces the
// file and not the link.
std::string final_target(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);  // any length
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Creates a new file under a free name beside `beside`, known to the signal
// path from the moment it exists.
int make_temp(const std::string& beside, std::string& name) {
    name = beside + ".XXXXXX";
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    int fd = ::mkstemp(name.data());
    int error = errno;
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        g_pending_storage = name;
        g_pending = g_pending_storage.c_str();
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return fd;
}

void forget_temp() {
    g_pending = nullptr;
}

void remove_temp(const std::string& name) {
    int error = errno;
    ::unlink(name.c_str());
    forget_temp();
    errno = error;
}

// Gives `from` the new name `to` unless `to` exists, atomically where the
// system can; otherwise as a second link, which cannot replace a name either.
bool rename_no_replace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

mode_t new_file_mode(mode_t wanted) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return wanted & ~mask;
}

// The new contents: head, then the source's bytes from head_size on.
struct contents {
    const uint8_t* head;
    size_t head_size;
    int source;  // -1: no tail
    uint64_t size;
};

// Writes the new contents' bytes [from, to) at their own offsets.
bool put_range(int out, const contents& c, uint64_t from, uint64_t to) {
    static uint8_t buf[chunk_size];
    uint64_t at = from;
    if (at < c.head_size && at < to) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(c.head_size, to) - at);
        if (!pwrite_all(out, c.head + at, n, static_cast<off_t>(at))) return false;
        at += n;
    }
    while (at < to) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(chunk_size, to - at));
        size_t got = 0;
        if (c.source < 0 || !pread_full(c.source, buf, want, static_cast<off_t>(at), got))
            return false;
        if (got < want) {  // the source got shorter under us
            errno = EIO;
            return false;
        }
        if (!pwrite_all(out, buf, got, static_cast<off_t>(at))) return false;
        at += got;
    }
    return true;
}

// Writes the new contents over the file itself. Bytes beyond its end come
// first and are cut off again when they fail, so the file's own bytes are
// overwritten only once there is room for all of it.
outcome write_in_place(const std::string& target, const contents& c, bool tail_is_own) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failed(status::open_failed, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(status::open_failed, EINVAL);
    }
    uint64_t old_size = static_cast<uint64_t>(st.st_size);
    bool ok = true;
    if (c.size > old_size) {
        ok = put_range(fd, c, old_size, c.size) && ::fsync(fd) == 0;
        if (!ok) {
            int error = errno;
            int r = ::ftruncate(fd, static_cast<off_t>(old_size));
            (void)r;
            ::close(fd);
            return failed(write_status(error), error);
        }
    }
    uint64_t end = std::min(old_size, c.size);
    // A tail that is the file's own is there already.
    if (tail_is_own) end = std::min<uint64_t>(end, c.head_size);
    ok = put_range(fd, c, 0, end);
    if (ok && c.size < old_size) ok = ::ftruncate(fd, static_cast<off_t>(c.size)) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok ? outcome{} : failed(write_status(error), error);
}

}  // namespace

std::string describe(const outcome& o) {
    if (o.ok()) return "";
    if (o.error != 0) return std::strerror(o.error);
    return "Input/output error";
}

outcome read_start(const std::string& path, size_t limit, file_start& out) {
    out = file_start{};
    struct stat st {};
    int fd = open_regular(path, st);
    if (fd < 0) return failed(status::open_failed, errno);
    out.stamp.size = static_cast<uint64_t>(st.st_size);
#if defined(__APPLE__)
    out.stamp.mtime_sec = static_cast<int64_t>(st.st_mtimespec.tv_sec);
    out.stamp.mtime_nsec = st.st_mtimespec.tv_nsec;
#else
    out.stamp.mtime_sec = static_cast<int64_t>(st.st_mtim.tv_sec);
    out.stamp.mtime_nsec = st.st_mtim.tv_nsec;
#endif
    out.stamp.device = static_cast<uint64_t>(st.st_dev);
    out.stamp.inode = static_cast<uint64_t>(st.st_ino);
    size_t want = static_cast<size_t>(std::min<uint64_t>(limit, out.stamp.size));
    out.bytes.resize(want);
    size_t got = 0;
    bool ok = pread_full(fd, out.bytes.data(), want, 0, got);
    int error = errno;
    ::close(fd);
    out.bytes.resize(got);
    return ok ? outcome{} : failed(status::read_failed, error);
}

bool changed_since(const std::string& path, const file_start& loaded) {
    file_start now;
    if (!read_start(path, loaded.bytes.size(), now).ok()) return true;
    const file_stamp& a = loaded.stamp;
    const file_stamp& b = now.stamp;
    return a.size != b.size || a.mtime_sec != b.mtime_sec || a.mtime_nsec != b.mtime_nsec ||
           a.device != b.device || a.inode != b.inode || now.bytes != loaded.bytes;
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
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        ::close(src);
        return failed(status::write_failed, EEXIST);
    }
    std::string temp;
    int out = make_temp(to, temp);
    if (out < 0) {
        int error = errno;
        ::close(src);
        return failed(write_status(error), error);
    }
    contents c{nullptr, 0, src, static_cast<uint64_t>(st.st_size)};
    bool ok = put_range(out, c, 0, c.size) && ::fchmod(out, new_file_mode(0644)) == 0 &&
              ::fsync(out) == 0;
    int error = errno;
    ::close(src);
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !rename_no_replace(temp, to)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        remove_temp(temp);
        return failed(write_status(error), error);
    }
    forget_temp();
    return outcome{};
}

outcome replace(const std::string& target_path, const uint8_t* head, size_t head_size,
                const std::string& tail_source, bool have_backup) {
    std::string target = final_target(target_path);
    struct stat tst {};
    bool exists = ::stat(target.c_str(), &tst) == 0;
    if (!exists && errno != ENOENT) return failed(status::open_failed, errno);
    if (exists) {
        if (!S_ISREG(tst.st_mode))
            return failed(status::open_failed, not_regular_error(tst.st_mode));
        // A file its owner made read-only stays so, whoever we are.
        if ((tst.st_mode & 0222) == 0) return failed(status::open_failed, EACCES);
        if (::access(target.c_str(), W_OK) != 0) return failed(status::open_failed, errno);
    }
    struct stat sst {};
    int src = tail_source.empty() ? -1 : open_regular(tail_source, sst);
    if (src < 0 && !tail_source.empty()) return failed(status::open_failed, errno);
    bool tail_is_own = src >= 0 && exists && sst.st_dev == tst.st_dev && sst.st_ino == tst.st_ino;
    contents c{head, head_size, src,
               std::max<uint64_t>(head_size, static_cast<uint64_t>(sst.st_size))};
    // May the file itself take the new contents, when nothing can be
    // written beside it?
    auto in_place_allowed = [&](int error) {
        if (!exists) return false;
        if (error == EACCES || error == EPERM) return true;
        return is_no_space(error) && have_backup && c.size <= static_cast<uint64_t>(tst.st_size);
    };
    auto finish = [&](outcome o) {
        if (src >= 0) ::close(src);
        return o;
    };

    std::string temp;
    int out = make_temp(target, temp);
    if (out < 0) {
        int error = errno;
        if (in_place_allowed(error)) return finish(write_in_place(target, c, tail_is_own));
        return finish(failed(write_status(error), error));
    }
    mode_t mode = exists ? (tst.st_mode & 07777) : new_file_mode(0666);
    bool ok = put_range(out, c, 0, c.size) && ::fchmod(out, mode) == 0;
    if (ok && exists) {  // keep the owner where we may
        int r = ::fchown(out, tst.st_uid, tst.st_gid);
        (void)r;
    }
    if (ok) ok = ::fsync(out) == 0;
    int error = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        remove_temp(temp);
        if (is_no_space(error) && in_place_allowed(error))
            return finish(write_in_place(target, c, tail_is_own));
        return finish(failed(write_status(error), error));
    }
    forget_temp();
    return finish(outcome{});
}

void remove_pending_temp() noexcept {
    const char* name = g_pending;
    if (name != nullptr) ::unlink(name);
}

namespace testing {
void fail_writes(int error, int count, int after) {
    g_fail_error = error;
    g_fail_count = count;
    g_fail_after = after;
}
}  // namespace testing

}  // namespace host_io
