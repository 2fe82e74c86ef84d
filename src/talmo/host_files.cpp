#include "talmo/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace talmo {

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name is part in some case; the smallest such name
// when there are several, so that the choice does not depend on the
// directory's order.
bool find_in_directory(const std::string& dir, const std::string& part, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (same_ignoring_case(name, part) && (!any || name < found)) {
            found = name;
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

bool write_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Opens the file whose bytes from an offset on follow a head: `in` is -1
// when it is gone, so there is nothing to follow. False when it cannot be
// read.
bool open_rest(const std::string& path, int& in, struct stat& st) {
    in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        in = -1;
        return false;
    }
    return true;
}

// Copies the file from offset `from` to its end onto out, in chunks.
bool copy_rest(int in, off_t from, int out) {
    uint8_t buf[65536];
    for (;;) {
        ssize_t r = ::pread(in, buf, sizeof buf, from);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        if (!write_all(out, buf, static_cast<size_t>(r))) return false;
        from += r;
    }
}

// Writes the head and the rest over an existing file and cuts it to their
// length. The room for them is taken first, so a full disk leaves the file
// as it was; within its old length the file already has its blocks. When
// the rest is the file's own, it stays where it is.
bool write_over(const std::string& target, const uint8_t* head, size_t head_size,
                const std::string& rest_from) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    struct stat rest_st {};
    int in = -1;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && open_rest(rest_from, in, rest_st);
    const off_t head_end = static_cast<off_t>(head_size);
    bool own_rest = in >= 0 && rest_st.st_dev == st.st_dev && rest_st.st_ino == st.st_ino;
    off_t size = head_end;
    if (own_rest) {
        size = std::max(st.st_size, head_end);
    } else if (in >= 0 && rest_st.st_size > head_end) {
        size = rest_st.st_size;
    }
    if (ok && st.st_size < size) ok = ::posix_fallocate(fd, 0, size) == 0;
    ok = ok && write_all(fd, head, head_size) &&
         (own_rest || in < 0 || copy_rest(in, head_end, fd)) && ::ftruncate(fd, size) == 0 &&
         ::fsync(fd) == 0;
    if (in >= 0) ::close(in);
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace

std::string find_host_path(const std::string& dos_name) {
    std::string name = dos_name;
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    std::string out;
    size_t pos = 0;
    if (!name.empty() && name[0] == '/') {
        out.push_back('/');
        pos = 1;
    }
    bool resolving = true;
    while (pos <= name.size()) {
        size_t next = name.find('/', pos);
        if (next == std::string::npos) next = name.size();
        std::string part = name.substr(pos, next - pos);
        bool last = next == name.size();
        pos = next + 1;
        if (part.empty()) {
            if (last) break;
            continue;
        }
        std::string candidate = out + part;
        if (resolving && part != "." && part != ".." && !exists(candidate)) {
            std::string found;
            if (find_in_directory(out, part, found)) {
                candidate = out + found;
            } else {
                resolving = false;  // nothing below a missing part can exist
            }
        }
        out = candidate;
        if (!last) out += '/';
    }
    return out;
}

std::string host_directory(const std::string& host_path) {
    size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? std::string() : host_path.substr(0, slash + 1);
}

bool read_up_to(const std::string& host_path, uint8_t* start, size_t size, size_t& got) {
    got = 0;
    int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (got < size) {
        ssize_t r = ::read(fd, start + got, size - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    return ok;
}

bool write_replacing(const std::string& host_path, const uint8_t* head, size_t head_size,
                     const std::string& rest_from) {
    // Through a link, the file it names is the one replaced.
    std::string target = host_path;
    char resolved[PATH_MAX];
    if (::realpath(host_path.c_str(), resolved) != nullptr) target = resolved;

    struct stat st {};
    bool had_file = ::stat(target.c_str(), &st) == 0;
    if (had_file && !S_ISREG(st.st_mode)) return false;
    // A file its owner made read-only stays as it is, as an open for writing
    // would have refused it.
    if (had_file && ::access(target.c_str(), W_OK) != 0) return false;
    mode_t mode;
    if (had_file) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::vector<char> temp(target.begin(), target.end());
    const char suffix[] = ".XXXXXX";
    temp.insert(temp.end(), suffix, suffix + sizeof suffix);
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        // The directory takes no new file, yet the file itself may be
        // written, as an open for writing would have done.
        return had_file && (errno == EACCES || errno == EPERM) &&
               write_over(target, head, head_size, rest_from);
    }
    struct stat rest_st {};
    int in = -1;
    bool ok = open_rest(rest_from, in, rest_st) && write_all(fd, head, head_size) &&
              (in < 0 || copy_rest(in, static_cast<off_t>(head_size), fd));
    if (in >= 0) ::close(in);
    if (ok && ::fchmod(fd, mode) != 0) ok = false;
    if (ok && had_file) {  // keep the owner where we may
        int r = ::fchown(fd, st.st_uid, st.st_gid);
        (void)r;
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.data(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.data());
    return ok;
}

}  // namespace talmo
