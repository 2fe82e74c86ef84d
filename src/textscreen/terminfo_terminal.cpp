/*
 * Opens the terminal step by step and closes it by running the undo list those steps filled. A
 * refusal before the signals are taken has nothing to undo; a later one unwinds at once. The
 * descriptors and the undo list are global to the process, so two terminals cannot be open side by
 * side.
 */
#include "textscreen/terminfo_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "textscreen/output.h"
#include "textscreen/terminal_signals.h"
#include "textscreen/terminfo_terminal_impl.h"

namespace ts {

namespace {

void shutdown_hook(void* data) {
    static_cast<TerminfoTerminal*>(data)->close(nullptr);
}

}  // namespace

bool TerminfoTerminal::check_terminal(const TerminalOptions& options, std::string* why) {
    sig::in_fd = options.in_fd;
    sig::out_fd = options.out_fd;
    const char* refusal = nullptr;
    if (!isatty(sig::in_fd)) {
        refusal = "standard input is not a terminal";
    } else if (!isatty(sig::out_fd)) {
        refusal = "standard output is not a terminal";
    } else if (const char* term = std::getenv("TERM"); term == nullptr || *term == '\0') {
        refusal = "TERM is not set";
    }
    if (refusal) {
        if (why) *why = refusal;
        return false;
    }
    struct winsize ws {};
    if (ioctl(sig::out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) {
        if (why) *why = "the terminal's size is unknown";
        return false;
    }
    rows_ = ws.ws_row;
    cols_ = ws.ws_col > 0 ? ws.ws_col : screen_cols;
    // This tests the reported size, so a width of 0, replaced by screen_cols above, is still
    // refused when the full page is required.
    if (options.require_full_page && (ws.ws_row < screen_rows || ws.ws_col < screen_cols)) {
        if (why) *why = format("the terminal is %dx%d", ws.ws_col, ws.ws_row);
        refused_by_request_ = true;
        return false;
    }
    return true;
}

bool TerminfoTerminal::open(const TerminalOptions& options, std::string* why) {
    if (!check_terminal(options, why)) return false;
    sig::take_signals();
    sig::save_shell_modes();
    // The order matters: choose_colours reads the entry that start_terminfo loads.
    if (!start_terminfo(why) || !choose_colours(options, why)) {
        sig::unwind();
        return false;
    }
    enter_program_modes();
    mouse_ = false;
    // Comes after enter_program_modes, which assigns the enter_seq_ that start_mouse appends to.
    if (options.mouse) start_mouse();
    closed_ = false;
    set_shutdown_hook(shutdown_hook, this);
    // Pushed last and so undone first: the hook is gone before the rest is taken back.
    sig::push_undo([](void*) { set_shutdown_hook(nullptr, nullptr); }, nullptr, nullptr);
    // The first frame presented clears the page and draws it whole.
    writer_.forget();
    return true;
}

void TerminfoTerminal::close(const CellScreen* leave_visible) {
    if (closed_) return;
    // Set before unwinding, so that a second close, from the destructor or the shutdown hook,
    // returns at once. leave_program_modes reads leave_visible_ during the unwind; the page is
    // only borrowed for that long.
    closed_ = true;
    leave_visible_ = leave_visible;
    sig::unwind();
    leave_visible_ = nullptr;
}

std::unique_ptr<Terminal> open_terminfo_terminal(const TerminalOptions& options, std::string* why,
                                                 bool* by_request) {
    auto t = std::make_unique<TerminfoTerminal>();
    if (by_request) *by_request = false;
    // After a failed open closed_ is still true, so destroying t does not unwind again.
    if (!t->open(options, why)) {
        if (by_request) *by_request = t->refused_by_request();
        return nullptr;
    }
    return t;
}

}  // namespace ts
