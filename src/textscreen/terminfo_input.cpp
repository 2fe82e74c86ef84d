#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "textscreen/output.h"
#include "textscreen/terminal_signals.h"
#include "textscreen/terminfo_terminal_impl.h"

namespace ts {

int64_t monotonic_ms() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void TerminfoTerminal::handle_signals() {
    if (closed_) return;
    if (sig::terminate_signal) {
        int signo = sig::terminate_signal;
        close(nullptr);
        run_shutdown_hook();
        run_fatal_signal_cleanup();
        // close gave back the handler that was there before we started: it
        // decides, as it would have without us. One that returns (or an
        // ignored hang-up of a terminal that went away) still ends us.
        raise(signo);
        _exit(128 + signo);
    }
    if (sig::resumed) {
        // Cleared first: a suspend while we redraw asks for one more.
        sig::resumed = 0;
        sig::restore_program_modes();
        sig::write_all(sig::out_fd, enter_seq_.data(), enter_seq_.size());
        handle_resize();
    }
    if (sig::resized) {
        sig::resized = 0;
        handle_resize();
    }
}

bool TerminfoTerminal::wait_event(InputEvent& ev, int timeout_ms) {
    int64_t start = monotonic_ms();
    for (;;) {
        int64_t now = monotonic_ms();
        if (decoder_.next(ev, now)) return true;
        handle_signals();
        if (closed_) return false;
        int wait = -1;
        if (timeout_ms >= 0) {
            int64_t left = start + timeout_ms - now;
            wait = left < 0 ? 0 : static_cast<int>(left);
        }
        int esc = decoder_.ms_until_timeout(now);
        if (esc >= 0 && (wait < 0 || esc < wait)) wait = esc;
        struct pollfd fds[2] = {{sig::in_fd, POLLIN, 0}, {sig::wake_fd(), POLLIN, 0}};
        int n = poll(fds, 2, wait);
        now = monotonic_ms();
        if (n > 0 && (fds[1].revents & POLLIN)) {
            sig::drain_wake();
        }
        if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t buf[256];
            ssize_t r = ::read(sig::in_fd, buf, sizeof buf);
            if (r > 0) {
                decoder_.feed(buf, static_cast<size_t>(r), now);
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal went away: end as a hang-up would.
                sig::terminate_signal = SIGHUP;
                continue;
            }
        }
        if (decoder_.next(ev, now)) return true;
        if (timeout_ms >= 0 && now - start >= timeout_ms && decoder_.ms_until_timeout(now) != 0)
            return false;
        if (timeout_ms == 0) return false;
    }
}

void TerminfoTerminal::sleep_ms(int ms) {
    int64_t end = monotonic_ms() + ms;
    for (;;) {
        handle_signals();
        int64_t left = end - monotonic_ms();
        if (left <= 0) return;
        struct pollfd fd = {sig::wake_fd(), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) > 0) {
            sig::drain_wake();
        }
    }
}

}  // namespace ts
