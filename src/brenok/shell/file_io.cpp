#include "brenok/shell/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brenok {

namespace {

bool write_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool read_fd(int fd, std::vector<uint8_t>& bytes, size_t limit = SIZE_MAX) {
    bytes.clear();
    uint8_t buf[65536];
    while (bytes.size() < limit) {
        size_t want = std::min(sizeof buf, limit - bytes.size());
        ssize_t r = ::read(fd, buf, want);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        bytes.insert(bytes.end(), buf, buf + r);
    }
    return true;
}

// The file a path names at the end of its links, so that a save replaces the
// file and not the link.
std::string final_target(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    return path;
}

}  // namespace

io_result read_file_start(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return io_result::open_failed;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return io_result::open_failed;
    }
    bool ok = read_fd(fd, bytes, limit);
    ::close(fd);
    return ok ? io_result::ok : io_result::short_io;
}

io_result read_whole_file(const std::string& path, std::vector<uint8_t>& bytes) {
    return read_file_start(path, SIZE_MAX, bytes);
}

bool make_backup_copy(const std::string& path, const std::string& backup_path) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    // Only a plain file has a copy: a device or a pipe could run on forever.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    int out = ::open(backup_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    uint8_t buf[65536];
    for (;;) {
        ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        if (!write_all(out, buf, static_cast<size_t>(r))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(backup_path.c_str());
    return ok;
}

io_result save_in_place(const std::string& path, const uint8_t* image, size_t size) {
    // The file must exist and be writable, as an update in place needs.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return io_result::open_failed;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return io_result::open_failed;
    }
    std::vector<uint8_t> contents;
    if (!read_fd(fd, contents)) {
        ::close(fd);
        return io_result::short_io;
    }
    if (contents.size() < size) contents.resize(size);
    std::memcpy(contents.data(), image, size);

    std::string target = final_target(path);
    std::string temp = target + ".XXXXXX";
    std::vector<char> temp_name(temp.begin(), temp.end());
    temp_name.push_back('\0');
    int out = mkostemp(temp_name.data(), O_CLOEXEC);
    if (out < 0) {
        // The directory takes no new file: the update can only be made in
        // the file itself. It overwrites blocks the file already has, so a
        // full disk cannot cut it short.
        bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, contents.data(), contents.size()) &&
                  ::fsync(fd) == 0;
        if (::close(fd) != 0) ok = false;
        return ok ? io_result::ok : io_result::short_io;
    }
    ::close(fd);
    bool ok = write_all(out, contents.data(), contents.size());
    if (ok && ::fchmod(out, st.st_mode & 07777) != 0) ok = false;
    if (ok) {  // keep the owner where we may
        int r = ::fchown(out, st.st_uid, st.st_gid);
        (void)r;
    }
    if (ok && ::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    if (ok && ::rename(temp_name.data(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp_name.data());
        return io_result::short_io;
    }
    return io_result::ok;
}

}  // namespace brenok
