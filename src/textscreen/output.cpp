/*
 * Sends text to stdout and stderr, or to strings set in their place, and runs the cleanups due at
 * the end of the program. Formatted output is built whole as a string, then takes the same path as
 * plain text. The sinks and the shutdown hook are plain globals; the signal cleanup is atomic.
 */
#include "textscreen/output.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ts {

namespace {
std::string* g_sink = nullptr;
std::string* g_err_sink = nullptr;
ShutdownHook g_hook = nullptr;
void* g_hook_data = nullptr;
bool g_throw = false;
std::atomic<FatalSignalCleanup> g_fatal_cleanup{nullptr};
static_assert(std::atomic<FatalSignalCleanup>::is_always_lock_free);

// Measures on a copy, since vsnprintf uses up the list it is given: "%d" with 42 gives n = 2 and a
// buffer of 3, for the closing zero.
std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    return std::string(buf.data(), static_cast<size_t>(n));
}
}  // namespace

void out_write(std::string_view text) {
    if (g_sink) {
        g_sink->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int out_printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    out_write(s);
    return static_cast<int>(s.size());
}

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

void capture_output(std::string* sink) {
    g_sink = sink;
}

void err_write(std::string_view text) {
    if (g_err_sink) {
        g_err_sink->append(text);
        return;
    }
    // Text still buffered for stdout comes out ahead of the error.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void capture_errors(std::string* sink) {
    g_err_sink = sink;
}

void set_shutdown_hook(ShutdownHook hook, void* data) {
    g_hook = hook;
    g_hook_data = data;
}

void run_shutdown_hook() {
    ShutdownHook hook = g_hook;
    // Cleared before the call, so a hook that ends up here again does not run twice.
    g_hook = nullptr;
    if (hook) hook(g_hook_data);
}

void set_fatal_signal_cleanup(FatalSignalCleanup cleanup) {
    g_fatal_cleanup.store(cleanup);
}

void run_fatal_signal_cleanup() {
    // Taken and cleared in one step: a signal arriving in between finds nullptr.
    FatalSignalCleanup cleanup = g_fatal_cleanup.exchange(nullptr);
    if (cleanup) cleanup();
}

void exit_by_exception(bool on) {
    g_throw = on;
}

void program_exit(int status) {
    run_shutdown_hook();
    if (g_throw) throw ProgramExit{status};
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace ts
