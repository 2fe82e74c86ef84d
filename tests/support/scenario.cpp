#include "support/scenario.h"

#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "textscreen/output.h"

namespace support {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/xwtest.XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) std::abort();
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Directories a test made read-only must be writable again to go.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> TempDir::read(const std::string& name) const {
    std::ifstream f(file(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> example_file(const std::string& name) {
    std::ifstream f(std::string(XW_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& name) const {
    struct stat st {};
    return lstat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path_))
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
    if (pid == 0) ::_exit(fn() & 0xFF);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

int as_ordinary_user(const std::function<int()>& fn) {
    if (::geteuid() != 0) return fn();
    return in_child([&] {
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
        lim.rlim_cur = lim.rlim_max =
            pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + extra;
        if (::setrlimit(RLIMIT_AS, &lim) != 0) return 77;
        return fn();
    });
#endif
}

std::string fit(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

}  // namespace support
