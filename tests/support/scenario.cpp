/*
 * Gives tests scratch directories, captured program runs, process limits and plain readings of a
 * screen. Files written through a scratch directory are read back by the same retrying loop that
 * serves the example files. A captured run takes over output, errors and exits, calls the program,
 * runs its shutdown hook and lets go again, so two such runs cannot be nested. Limits and dropped
 * rights that a process could not take back are set in a forked child, whose result comes back as
 * an exit status of eight bits; the file size limit stays in this process and is undone by its
 * destructor.
 */
#include "support/scenario.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "textscreen/output.h"

namespace support {

namespace {

// A whole file in large reads: the fuzzers read one back after every run.
std::vector<uint8_t> read_bytes(const std::string& path) {
    std::vector<uint8_t> out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    uint8_t buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}

// mkdtemp writes the chosen name over the six X's of its argument, so templ must be a buffer of
// our own. path is set on success alone, which lets the constructor try a second place after a
// first failure.
bool make_directory_in(const std::string& base, std::string& path) {
    std::string templ = base + "/xwtest_XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) return false;
    path = templ;
    return true;
}

}  // namespace

TempDir::TempDir(place where) {
    if (where == place::memory && make_directory_in("/dev/shm", path_)) return;
    const char* base = std::getenv("TMPDIR");
    if (!make_directory_in(base && *base ? base : "/tmp", path_)) {
        std::perror("no temporary directory");
        std::abort();
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    if (std::filesystem::remove_all(path_, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
    // Directories a run made read-only must be writable again to go; a walk
    // over all of them only when that is what stopped the removal.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
        // The iterator steps into a directory when it is advanced, after this body ran, so a
        // directory gets its owner rights back before its entries are read.
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

bool TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close comes first in the test so that the descriptor is released after a short write too;
    // its own failure also counts as a failed write.
    return ::close(fd) == 0 && done == bytes.size();
}

std::vector<uint8_t> TempDir::read(const std::string& name) const {
    return read_bytes(file(name));
}

std::vector<uint8_t> example_file(const std::string& name) {
    return read_bytes(std::string(XW_EXAMPLES_DIR) + "/" + name);
}

std::string real_file_path(const std::string& name) {
    std::string path = std::string(XW_REAL_DIR) + "/" + name;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

std::vector<std::string> example_names(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(XW_EXAMPLES_DIR)) {
        std::string n = e.path().filename().string();
        if (n.size() >= suffix.size() &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool TempDir::exists(const std::string& name) const {
    struct stat st {};
    return lstat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(path_, ec))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

RunResult run_captured(const std::function<int()>& fn) {
    RunResult r;
    ts::capture_output(&r.out);
    ts::capture_errors(&r.err);
    ts::exit_by_exception(true);
    try {
        r.status = fn();
    } catch (const ts::ProgramExit& e) {
        r.status = e.status;
    } catch (const ts::ScriptExhausted&) {
        r.exhausted = true;
    }
    // The hook runs after a normal return, an exit and an exhausted script alike, and before the
    // capture is switched off.
    ts::run_shutdown_hook();
    ts::exit_by_exception(false);
    ts::capture_output(nullptr);
    ts::capture_errors(nullptr);
    return r;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    struct rlimit lim {};
    getrlimit(RLIMIT_FSIZE, &lim);
    saved_cur_ = lim.rlim_cur;
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit goes down: an ordinary process may raise it again up to the hard one,
    // which the destructor depends on. SIGXFSZ is ignored first, as its default action would end
    // the process instead of letting the write fail.
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit() {
    struct rlimit lim {};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = saved_cur_;
    setrlimit(RLIMIT_FSIZE, &lim);
    signal(SIGXFSZ, old_handler_);
}

int in_child(const std::function<int()>& fn) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    // _exit skips the exit handlers and stdio buffers copied from the parent. The mask keeps one
    // byte: 256 would come back as 0, and -1 becomes 255, which the parent reads as a failure.
    if (pid == 0) ::_exit(fn() & 0xFF);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

int as_ordinary_user(const std::function<int()>& fn) {
    if (::geteuid() != 0) return fn();
    return in_child([&] {
        // The order matters: groups and group id can be changed while still root, which setuid
        // gives up for good.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 255;
        return fn();
    });
}

int with_memory_limit(unsigned long extra, const std::function<int()>& fn) {
#if defined(__SANITIZE_ADDRESS__)
    (void)extra;
    (void)fn;
    return 77;
#else
    return in_child([&] {
        FILE* f = std::fopen("/proc/self/statm", "r");
        if (f == nullptr) return 77;
        unsigned long pages = 0;
        int n = std::fscanf(f, "%lu", &pages);
        std::fclose(f);
        if (n != 1) return 77;
        struct rlimit lim {};
        // The first number of statm is the mapped size in pages: 5000 pages of 4096 bytes and an
        // extra of 1000000 make a limit of 21480000.
        lim.rlim_cur = lim.rlim_max =
            pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + extra;
        if (::setrlimit(RLIMIT_AS, &lim) != 0) return 77;
        return fn();
    });
#endif
}

bool screen_shows(const ts::CellScreen& s, std::string_view text) {
    // Cell by cell: a fuzzer asks this of every frame.
    const int n = static_cast<int>(text.size());
    for (int r = 0; r < ts::screen_rows; ++r) {
        for (int c = 0; c + n <= ts::screen_cols; ++c) {
            int i = 0;
            while (i < n && s.at(r, c + i).ch == static_cast<uint8_t>(text[static_cast<size_t>(i)]))
                ++i;
            if (i == n) return true;
        }
    }
    return false;
}

std::string screen_text(const ts::CellScreen& s) {
    std::string out;
    for (int r = 0; r < ts::screen_rows; ++r) out += s.row_text(r) + "\n";
    return out;
}

std::string fit(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

}  // namespace support
