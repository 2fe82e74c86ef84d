#include "textscreen/curses_terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
// term.h defines short macro names that clash with ordinary identifiers.
#undef lines
#undef columns
#undef bell

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_io/host_io.h"
#include "textscreen/cp437.h"
#include "textscreen/key_decoder.h"
#include "textscreen/output.h"

namespace ts {

namespace {

// ---- Signal side: only flags, a self-pipe and async-signal-safe calls. ----

volatile sig_atomic_t g_terminate_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
int g_wake_pipe[2] = {-1, -1};
int g_in_fd = 0;
int g_out_fd = 1;
struct termios g_shell_termios;
bool g_have_shell_termios = false;
char g_restore_seq[512];
size_t g_restore_len = 0;

void write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void wake() {
    if (g_wake_pipe[1] >= 0) {
        char c = 1;
        ssize_t r = ::write(g_wake_pipe[1], &c, 1);
        (void)r;
    }
}

// Puts the terminal back as the shell had it, from inside a signal handler.
void emergency_restore() {
    write_all(g_out_fd, g_restore_seq, g_restore_len);
    if (g_have_shell_termios) tcsetattr(g_in_fd, TCSADRAIN, &g_shell_termios);
}

void on_terminate(int sig) {
    g_terminate_signal = sig;
    wake();
}

void on_winch(int) {
    g_resized = 1;
    wake();
}

void on_tstp(int) {
    int saved = errno;
    emergency_restore();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Here again after SIGCONT.
    struct sigaction again {};
    again.sa_handler = on_tstp;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    g_resumed = 1;
    wake();
    errno = saved;
}

void on_crash(int sig) {
    emergency_restore();
    host_io::remove_pending_temp();  // no half-written file stays behind
    signal(sig, SIG_DFL);
    raise(sig);
}

void set_handler(int sig, void (*fn)(int)) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a signal must wake a waiting poll
    sigaction(sig, &sa, nullptr);
}

const int terminate_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void append_cap(std::string& out, const char* name, const char* fallback) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) s = fallback;
    if (s) out += s;
}

int64_t monotonic_ms() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// PC colour numbers as terminal colours. With 256 colours we take the
// palette entries closest to the PC's own RGB values, so that the screen
// looks the same whatever the terminal's theme does to its first 16 colours.
const short pc_to_256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

short pc_to_ansi(int pc) {
    // PC order is blue=1, red=4; ANSI order is red=1, blue=4.
    int low = ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
    return static_cast<short>(low | (pc & 8));
}

const char mouse_on_seq[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
const char mouse_off_seq[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

class CursesTerminal;
CursesTerminal* g_active = nullptr;

class CursesTerminal : public Terminal {
public:
    ~CursesTerminal() override { close(nullptr); }

    bool open(const CursesOptions& options, std::string* why);

    void present(const CellScreen& screen, const PointerCell& pointer) override;
    bool wait_event(InputEvent& ev, int timeout_ms) override;
    int64_t now_ms() override { return monotonic_ms(); }
    void sleep_ms(int ms) override;
    void bell() override {
        if (!closed_) write_all(g_out_fd, "\a", 1);
    }
    bool has_mouse() const override { return mouse_; }
    void close(const CellScreen* leave_visible) override;

private:
    void handle_signals();
    void handle_resize();
    void repaint_all();
    void draw_cell(int row, int col, const Cell& cell);
    void write_frame_as_text(const CellScreen& screen);
    short pair_for(uint8_t attr);

    SCREEN* scr_ = nullptr;
    FILE* out_file_ = nullptr;
    FILE* in_file_ = nullptr;
    bool closed_ = true;
    bool mouse_ = false;
    int colors_ = 8;
    bool monochrome_ = false;
    bool compact_pairs_ = false;
    KeyDecoder decoder_;
    CellScreen last_screen_;
    PointerCell last_pointer_;
    CellScreen drawn_;
    bool all_dirty_ = true;
    bool have_frame_ = false;
    std::string enter_seq_;
};

void shutdown_hook(void* data) { static_cast<CursesTerminal*>(data)->close(nullptr); }

short CursesTerminal::pair_for(uint8_t attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    if (!compact_pairs_) return static_cast<short>(1 + fg + 16 * bg);
    // 8 colours in 63 pairs: black on black takes the slot 0 cannot have,
    // and black on light grey is light grey on black reversed (draw_cell).
    fg &= 7;
    if (fg == 0 && bg == 7) {
        fg = 7;
        bg = 0;
    }
    int i = fg + 8 * bg;
    return static_cast<short>(i == 0 ? 56 : i);
}

bool CursesTerminal::open(const CursesOptions& options, std::string* why) {
    g_in_fd = options.in_fd;
    g_out_fd = options.out_fd;
    if (!isatty(g_in_fd) || !isatty(g_out_fd)) {
        if (why) *why = "not a terminal";
        return false;
    }
    struct winsize ws {};
    if (ioctl(g_out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) {
        if (why) *why = "terminal size unknown";
        return false;
    }
    if (options.require_full_page && (ws.ws_row < screen_rows || ws.ws_col < screen_cols)) {
        if (why) *why = "terminal smaller than 80x25";
        return false;
    }
    std::setlocale(LC_ALL, "");
    if (tcgetattr(g_in_fd, &g_shell_termios) == 0) g_have_shell_termios = true;

    out_file_ = g_out_fd == STDOUT_FILENO ? stdout : fdopen(dup(g_out_fd), "w");
    in_file_ = g_in_fd == STDIN_FILENO ? stdin : fdopen(dup(g_in_fd), "r");
    scr_ = (out_file_ && in_file_) ? newterm(nullptr, out_file_, in_file_) : nullptr;
    if (scr_ == nullptr) {
        if (why) *why = "unknown terminal type";
        return false;
    }
    set_term(scr_);
    bool coloured = has_colors() && start_color() == OK && COLORS >= 8;
    if ((!coloured && options.min_colors > 0) || (coloured && COLORS < options.min_colors)) {
        endwin();
        delscreen(scr_);
        scr_ = nullptr;
        if (why) *why = "terminal without colours";
        return false;
    }
    // A caller that takes any terminal gets light and dark only where there
    // are no colours: bright as bold, dark text on a coloured ground reversed.
    monochrome_ = !coloured;
    colors_ = coloured ? COLORS : 0;
    // Terminals of 8 colours often have only 64 pairs (pair 0 fixed to the
    // terminal's own colours): there the 16 foregrounds share 8 pairs each.
    compact_pairs_ = !monochrome_ && COLOR_PAIRS < 1 + 16 * 8;
    if (compact_pairs_) colors_ = 8;
    for (int bg = 0; bg < 8 && !monochrome_; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            if (compact_pairs_ && (fg >= 8 || (fg == 0 && bg == 7))) continue;
            short f, b;
            if (colors_ >= 256) {
                f = pc_to_256[fg];
                b = pc_to_256[bg];
            } else if (colors_ >= 16) {
                f = pc_to_ansi(fg);
                b = pc_to_ansi(bg);
            } else {
                f = static_cast<short>(pc_to_ansi(fg) & 7);
                b = pc_to_ansi(bg);
            }
            init_pair(pair_for(static_cast<uint8_t>(fg | bg << 4)), f, b);
        }
    }
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1);
    leaveok(stdscr, TRUE);
    curs_set(0);
    // Keys are read as raw bytes: Ctrl-C is an editing key of the prompts, so
    // it must not raise SIGINT; Ctrl-Z still suspends.
    struct termios t {};
    if (tcgetattr(g_in_fd, &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
        t.c_lflag &= ~static_cast<tcflag_t>(IEXTEN | ECHO | ICANON);
        t.c_lflag |= ISIG;
        t.c_cc[VINTR] = _POSIX_VDISABLE;
        t.c_cc[VQUIT] = _POSIX_VDISABLE;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(g_in_fd, TCSANOW, &t);
        def_prog_mode();
    }
    bkgdset(' ' | (monochrome_ ? 0 : COLOR_PAIR(pair_for(0x00))));
    erase();

    std::string restore = mouse_off_seq;
    append_cap(restore, "sgr0", "\033[0m");
    append_cap(restore, "cnorm", "\033[?25h");
    append_cap(restore, "rmcup", nullptr);
    g_restore_len = std::min(restore.size(), sizeof g_restore_seq);
    std::memcpy(g_restore_seq, restore.data(), g_restore_len);

    mouse_ = options.mouse;
    enter_seq_.clear();
    append_cap(enter_seq_, "smcup", nullptr);
    append_cap(enter_seq_, "civis", "\033[?25l");
    if (mouse_) enter_seq_ += mouse_on_seq;

    if (g_wake_pipe[0] < 0 && pipe(g_wake_pipe) == 0) {
        for (int fd : g_wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int s : terminate_signals) set_handler(s, on_terminate);
    for (int s : crash_signals) set_handler(s, on_crash);
    set_handler(SIGWINCH, on_winch);
    set_handler(SIGTSTP, on_tstp);
    signal(SIGPIPE, SIG_IGN);

    closed_ = false;
    g_active = this;
    set_shutdown_hook(shutdown_hook, this);
    // The first frame presented clears the page and draws it whole.
    if (mouse_) write_all(g_out_fd, mouse_on_seq, sizeof mouse_on_seq - 1);
    all_dirty_ = true;
    return true;
}

void CursesTerminal::draw_cell(int row, int col, const Cell& cell) {
    wchar_t wch[2] = {static_cast<wchar_t>(cp437_to_unicode[cell.ch]), 0};
    attr_t a = A_NORMAL;
    if (cell.attr & 0x80) a |= A_BLINK;
    if (colors_ < 16 && (cell.attr & 0x08)) a |= A_BOLD;
    if (compact_pairs_ && (cell.attr & 0x77) == 0x70) a |= A_REVERSE;
    if (monochrome_ && (cell.attr & 0x70) != 0 && (cell.attr & 0x07) == 0) a |= A_REVERSE;
    cchar_t cc;
    setcchar(&cc, wch, a, monochrome_ ? 0 : pair_for(cell.attr & 0x7F), nullptr);
    mvadd_wch(row, col, &cc);
}

void CursesTerminal::present(const CellScreen& screen, const PointerCell& pointer) {
    if (closed_) return;
    handle_signals();
    last_screen_ = screen;
    last_pointer_ = pointer;
    have_frame_ = true;
    int rows = std::min(LINES, screen_rows);
    int cols = std::min(COLS, screen_cols);
    bool changed = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell cell = screen.at(r, c);
            if (pointer.shown && pointer.row == r && pointer.col == c) cell = Cell{pointer.ch, pointer.attr};
            if (all_dirty_ || !(drawn_.at(r, c) == cell)) {
                draw_cell(r, c, cell);
                drawn_.at(r, c) = cell;
                changed = true;
            }
        }
    }
    all_dirty_ = false;
    if (changed) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

void CursesTerminal::repaint_all() {
    all_dirty_ = true;
    erase();
    clearok(curscr, TRUE);
    if (have_frame_) {
        present(last_screen_, last_pointer_);
    } else {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

void CursesTerminal::handle_resize() {
    struct winsize ws {};
    if (ioctl(g_out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resizeterm(ws.ws_row, ws.ws_col);
    }
    repaint_all();
}

void CursesTerminal::handle_signals() {
    if (closed_) return;
    if (g_terminate_signal) {
        int sig = g_terminate_signal;
        close(nullptr);
        run_shutdown_hook();
        signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    }
    if (g_resumed) {
        g_resumed = 0;
        reset_prog_mode();
        write_all(g_out_fd, enter_seq_.data(), enter_seq_.size());
        handle_resize();
    }
    if (g_resized) {
        g_resized = 0;
        handle_resize();
    }
}

bool CursesTerminal::wait_event(InputEvent& ev, int timeout_ms) {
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
        struct pollfd fds[2] = {{g_in_fd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
        int n = poll(fds, 2, wait);
        now = monotonic_ms();
        if (n > 0 && (fds[1].revents & POLLIN)) {
            char buf[64];
            while (::read(g_wake_pipe[0], buf, sizeof buf) > 0) {
            }
        }
        if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t buf[256];
            ssize_t r = ::read(g_in_fd, buf, sizeof buf);
            if (r > 0) {
                decoder_.feed(buf, static_cast<size_t>(r), now);
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal went away: end as a hang-up would.
                g_terminate_signal = SIGHUP;
                continue;
            }
        }
        if (decoder_.next(ev, now)) return true;
        if (timeout_ms >= 0 && now - start >= timeout_ms && decoder_.ms_until_timeout(now) != 0) return false;
        if (timeout_ms == 0) return false;
    }
}

void CursesTerminal::sleep_ms(int ms) {
    int64_t end = monotonic_ms() + ms;
    for (;;) {
        handle_signals();
        int64_t left = end - monotonic_ms();
        if (left <= 0) return;
        struct pollfd fd = {g_wake_pipe[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) > 0) {
            char buf[64];
            while (::read(g_wake_pipe[0], buf, sizeof buf) > 0) {
            }
        }
    }
}

void CursesTerminal::write_frame_as_text(const CellScreen& screen) {
    // On a smaller terminal only what fits is left, so that nothing wraps
    // or scrolls.
    int rows = screen_rows, cols = screen_cols;
    struct winsize ws {};
    if (ioctl(g_out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = std::min<int>(rows, ws.ws_row);
        cols = std::min<int>(cols, ws.ws_col);
    }
    std::string out = "\033[H";
    int last_attr = -1;
    for (int r = 0; r < rows; ++r) {
        out += format("\033[%d;1H", r + 1);
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = screen.at(r, c);
            if (cell.attr != last_attr) {
                int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 7;
                if (monochrome_) {
                    bool rev = (cell.attr & 0x70) != 0 && (cell.attr & 0x07) == 0;
                    out += format("\033[0%s%sm", (cell.attr & 0x08) ? ";1" : "", rev ? ";7" : "");
                } else if (colors_ >= 256) {
                    out += format("\033[0;38;5;%d;48;5;%d%sm", pc_to_256[fg], pc_to_256[bg],
                                  (cell.attr & 0x80) ? ";5" : "");
                } else {
                    int f = pc_to_ansi(fg), b = pc_to_ansi(bg);
                    out += format("\033[0;%d;%d%sm", f >= 8 ? 90 + f - 8 : 30 + f, 40 + b,
                                  (cell.attr & 0x80) ? ";5" : "");
                }
                last_attr = cell.attr;
            }
            // The last cell of the page is written without moving on, so
            // that nothing scrolls.
            append_utf8(out, cp437_to_unicode[cell.ch]);
        }
    }
    out += "\033[0m";
    out += format("\033[%d;1H", rows);
    write_all(g_out_fd, out.data(), out.size());
}

void CursesTerminal::close(const CellScreen* leave_visible) {
    if (closed_) return;
    closed_ = true;
    if (g_active == this) g_active = nullptr;
    set_shutdown_hook(nullptr, nullptr);
    if (mouse_) write_all(g_out_fd, mouse_off_seq, sizeof mouse_off_seq - 1);
    curs_set(1);
    endwin();
    if (leave_visible) write_frame_as_text(*leave_visible);
    if (g_have_shell_termios) tcsetattr(g_in_fd, TCSADRAIN, &g_shell_termios);
    delscreen(scr_);
    scr_ = nullptr;
    if (out_file_ && out_file_ != stdout) fclose(out_file_);
    if (in_file_ && in_file_ != stdin) fclose(in_file_);
    out_file_ = in_file_ = nullptr;
    for (int s : terminate_signals) signal(s, SIG_DFL);
    for (int s : crash_signals) signal(s, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    g_restore_len = 0;
}

}  // namespace

std::unique_ptr<Terminal> open_curses_terminal(const CursesOptions& options, std::string* why) {
    auto t = std::make_unique<CursesTerminal>();
    if (!t->open(options, why)) return nullptr;
    return t;
}

}  // namespace ts
