#pragma once
// Standard output and program exit, in one place so that the terminal is
// always given back before a program prints its last words or ends, and so
// that tests can capture both.

#include <string>
#include <string_view>

namespace ts {

void out_write(std::string_view text);
int out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Tests collect standard output here instead (nullptr: the real one).
void capture_output(std::string* sink);

// Standard error, and where tests collect it.
void err_write(std::string_view text);
void capture_errors(std::string* sink);

// Run before the program ends, whichever way it ends: gives the terminal back.
using ShutdownHook = void (*)(void* data);
void set_shutdown_hook(ShutdownHook hook, void* data);
void run_shutdown_hook();

// Called on the way out of a fatal signal (a crash, SIGTERM, SIGHUP and the
// like) while the terminal is open: after the terminal is given back and just
// before the signal ends the process. It runs at most once and may run inside
// a signal handler, so it must use async-signal-safe calls only (unlink,
// close, write). nullptr: nothing to do. For example, to remove a temporary
// file that would otherwise be left half-written.
using FatalSignalCleanup = void (*)();
void set_fatal_signal_cleanup(FatalSignalCleanup cleanup);
void run_fatal_signal_cleanup();

// Thrown instead of ending the process when tests asked for it.
struct ProgramExit {
    int status;
};
void exit_by_exception(bool on);

// Gives the terminal back and ends the program with this status.
[[noreturn]] void program_exit(int status);

// Formats a printf format into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ts
