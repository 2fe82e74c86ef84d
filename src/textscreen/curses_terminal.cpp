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
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "textscreen/colour_map.h"
#include "textscreen/cp437.h"
#include "textscreen/frame_writer.h"
#include "textscreen/key_decoder.h"
#include "textscreen/output.h"

namespace ts {

namespace {

// ---- Signal side: only flags, a self-pipe and async-signal-safe calls. ----

volatile sig_atomic_t g_terminate_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_continues = 0;
volatile sig_atomic_t g_continued_in_suspend = 0;
int g_wake_pipe[2] = {-1, -1};
int g_in_fd = 0;
int g_out_fd = 1;
struct termios g_shell_termios;
char g_restore_seq[512];
size_t g_restore_len = 0;
// Our own modes, to put back after a suspend, and at once for a suspend
// that did not stop us.
struct termios g_program_termios;
volatile sig_atomic_t g_program_modes_saved = 0;
char g_reenter_seq[512];
volatile sig_atomic_t g_reenter_len = 0;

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
        // The code a handler interrupts may be about to look at errno.
        int saved = errno;
        char c = 1;
        ssize_t r = ::write(g_wake_pipe[1], &c, 1);
        (void)r;
        errno = saved;
    }
}

// ---- The undo list. ----
// Every step of opening the terminal pushes how to take it back. close runs
// the list backwards; a signal runs the async-signal-safe halves, in the same
// order, from inside its handler.
struct UndoStep {
    // In ordinary code; nullptr: the signal half serves for both.
    void (*undo)(void* self);
    // Async-signal-safe; nullptr: nothing to do from a handler. leaving is
    // false for a suspend, after which the program goes on.
    void (*undo_in_signal)(bool leaving);
    void* self;
};
constexpr int max_undo_steps = 8;
UndoStep g_undo[max_undo_steps];
volatile sig_atomic_t g_undo_count = 0;

void push_undo(void (*undo)(void*), void (*undo_in_signal)(bool), void* self) {
    int n = g_undo_count;
    if (n >= max_undo_steps) std::abort();
    g_undo[n] = UndoStep{undo, undo_in_signal, self};
    g_undo_count = n + 1;
}

void unwind() {
    while (g_undo_count > 0) {
        int n = g_undo_count - 1;
        const UndoStep& step = g_undo[n];
        if (step.undo) {
            step.undo(step.self);
        } else if (step.undo_in_signal) {
            step.undo_in_signal(true);
        }
        // Popped only when done: a signal meanwhile undoes it again, which
        // does no harm.
        g_undo_count = n;
    }
}

void unwind_in_signal(bool leaving) {
    for (int i = g_undo_count - 1; i >= 0; --i) {
        if (g_undo[i].undo_in_signal) g_undo[i].undo_in_signal(leaving);
    }
}

// ---- Signal handlers. ----

void on_terminate(int sig) {
    g_terminate_signal = sig;
    wake();
}

void on_winch(int) {
    g_resized = 1;
    wake();
}

// Every continue, whatever stopped us (our own suspend, SIGSTOP, a stop for
// touching the terminal from the background), puts our modes back and
// redraws.
void on_cont(int) {
    g_continues = g_continues + 1;
    // SIGTSTP held back: the suspend handler is running, or about to, below
    // us. A continue taken first here was sent after that suspend.
    sigset_t mask;
    if (sigprocmask(SIG_BLOCK, nullptr, &mask) == 0 && sigismember(&mask, SIGTSTP))
        g_continued_in_suspend = 1;
    g_resumed = 1;
    wake();
}

// Our modes again, from a handler: the terminal's settings and the screen
// modes (alternate screen, hidden cursor, mouse).
void reenter_in_signal() {
    if (g_program_modes_saved) tcsetattr(g_in_fd, TCSANOW, &g_program_termios);
    write_all(g_out_fd, g_reenter_seq, static_cast<size_t>(g_reenter_len));
}

void on_tstp(int) {
    int saved = errno;
    sig_atomic_t continues = g_continues;
    unwind_in_signal(false);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // A continue sent after the suspend we were asked for (or after one
    // more that stopped us just now) has already ended it: stopping now
    // would leave us stopped for good. It may even have been handled before
    // this handler began (on_cont).
    if (g_continues == continues && !g_continued_in_suspend) {
        raise(SIGTSTP);
        // Where no one can continue us (no job control: a program started
        // straight in a terminal window, over ssh) the system throws the
        // stop away. Until the program next looks at its flags, Ctrl-C
        // would be a signal that ends it: our modes go back at once.
        if (g_continues == continues && !g_continued_in_suspend) reenter_in_signal();
    }
    g_continued_in_suspend = 0;
    // Here again after SIGCONT, or at once where no one could continue us.
    struct sigaction again {};
    again.sa_handler = on_tstp;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    g_resumed = 1;
    wake();
    errno = saved;
}

void on_crash(int sig) {
    unwind_in_signal(true);  // gives the handler that was there before back
    run_fatal_signal_cleanup();
    raise(sig);
}

// Signals that end the process: the terminal is given back first, then the
// signal ends us as it would have.
const int terminate_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};
const int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct SavedHandler {
    int sig;
    struct sigaction old;
};
SavedHandler g_saved_handlers[32];
volatile sig_atomic_t g_saved_count = 0;

enum class IfIgnored { keep, take };

void take_signal(int sig, void (*fn)(int), int flags = 0, IfIgnored ignored = IfIgnored::take) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;  // no SA_RESTART: a signal must wake a waiting poll
    SavedHandler& s = g_saved_handlers[g_saved_count];
    if (sigaction(sig, nullptr, &s.old) != 0) return;
    // Whoever started us asked not to be ended or stopped by it (nohup, a
    // background job of a shell without job control): so be it.
    if (ignored == IfIgnored::keep && s.old.sa_handler == SIG_IGN) return;
    if (sigaction(sig, &sa, nullptr) != 0) return;
    s.sig = sig;
    g_saved_count = g_saved_count + 1;
}

void give_back_signals(bool leaving) {
    if (!leaving) return;
    for (int i = g_saved_count - 1; i >= 0; --i)
        sigaction(g_saved_handlers[i].sig, &g_saved_handlers[i].old, nullptr);
    g_saved_count = 0;
}

void restore_shell_modes(bool) {
    tcsetattr(g_in_fd, TCSADRAIN, &g_shell_termios);
}

void restore_program_modes() {
    if (g_program_modes_saved) tcsetattr(g_in_fd, TCSADRAIN, &g_program_termios);
}

void write_restore_seq(bool) {
    write_all(g_out_fd, g_restore_seq, g_restore_len);
}

const char mouse_on_seq[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
const char mouse_off_seq[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

void mouse_off(bool) {
    write_all(g_out_fd, mouse_off_seq, sizeof mouse_off_seq - 1);
}

void append_cap(std::string& out, const char* name, const char* fallback) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) s = fallback;
    if (s) out += s;
}

std::string cap_string(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

// A terminal string with its two parameters filled in; empty when the
// terminal has none.
std::string tiparm_string(const char* name, int a, int b) {
    std::string cap = cap_string(name);
    if (cap.empty()) return cap;
    const char* s = tiparm(cap.c_str(), a, b);
    return s ? s : "";
}

int64_t monotonic_ms() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool locale_is_utf8() {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// The glyphs are sent as UTF-8. Where the user's locale is another one, a
// UTF-8 locale of the system serves for our own output; without one the
// terminal's line-drawing set stands in (glyph_table).
bool choose_utf8_locale() {
    std::setlocale(LC_ALL, "");
    if (locale_is_utf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && locale_is_utf8()) return true;
    }
    std::setlocale(LC_CTYPE, "");
    return false;
}

// A name from the environment, fit to be printed.
std::string printable(const char* text) {
    std::string s;
    for (const char* p = text; p && *p && s.size() < 40; ++p)
        s += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
    return s;
}

class CursesTerminal : public Terminal {
  public:
    ~CursesTerminal() override { close(nullptr); }

    bool open(const CursesOptions& options, std::string* why);
    // After a failed open: refused only for what the options asked (size, colours).
    bool refused_by_request() const { return refused_by_request_; }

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
    // The steps of open, each pushing its own undo.
    bool check_terminal(const CursesOptions& options, std::string* why);
    static void take_signals();
    static void save_shell_modes();
    bool start_curses(std::string* why);
    bool choose_colours(const CursesOptions& options, std::string* why);
    void enter_program_modes();
    void publish_enter_seq();
    void start_mouse();

    static void end_curses(void* self);
    static void leave_program_modes(void* self);

    void handle_signals();
    void handle_resize();
    void repaint_all();
    void start_frames();
    GlyphTable glyph_table() const;
    void write_frame_as_text(const CellScreen& screen);

    TERMINAL* term_ = nullptr;
    // The terminal's size as the driver last told it.
    int rows_ = screen_rows, cols_ = screen_cols;
    bool closed_ = true;
    bool mouse_ = false;
    bool utf8_ = true;
    ColourMode colours_;
    KeyDecoder decoder_;
    CellScreen last_screen_;
    PointerCell last_pointer_;
    bool have_frame_ = false;
    // Our own output: curses sets the terminal up, the frames are written
    // from the terminal's strings (frame_writer.h).
    FrameWriter writer_;
    std::string frame_bytes_;
    std::string enter_seq_;
    const CellScreen* leave_visible_ = nullptr;
    bool refused_by_request_ = false;
    bool wrap_off_ = false;
};

void shutdown_hook(void* data) {
    static_cast<CursesTerminal*>(data)->close(nullptr);
}

bool CursesTerminal::check_terminal(const CursesOptions& options, std::string* why) {
    g_in_fd = options.in_fd;
    g_out_fd = options.out_fd;
    const char* refusal = nullptr;
    if (!isatty(g_in_fd)) {
        refusal = "standard input is not a terminal";
    } else if (!isatty(g_out_fd)) {
        refusal = "standard output is not a terminal";
    } else if (const char* term = std::getenv("TERM"); term == nullptr || *term == '\0') {
        refusal = "TERM is not set";
    }
    if (refusal) {
        if (why) *why = refusal;
        return false;
    }
    struct winsize ws {};
    if (ioctl(g_out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) {
        if (why) *why = "the terminal's size is unknown";
        return false;
    }
    rows_ = ws.ws_row;
    cols_ = ws.ws_col > 0 ? ws.ws_col : screen_cols;
    if (options.require_full_page && (ws.ws_row < screen_rows || ws.ws_col < screen_cols)) {
        if (why) *why = format("the terminal is %dx%d", ws.ws_col, ws.ws_row);
        refused_by_request_ = true;
        return false;
    }
    return true;
}

void CursesTerminal::take_signals() {
    if (g_wake_pipe[0] < 0 && pipe(g_wake_pipe) == 0) {
        for (int fd : g_wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    g_terminate_signal = 0;
    g_resumed = 0;
    g_saved_count = 0;
    for (int s : terminate_signals) take_signal(s, on_terminate, 0, IfIgnored::keep);
    // A crash ends us whatever was asked; the terminal is given back first.
    for (int s : crash_signals) take_signal(s, on_crash);
    take_signal(SIGWINCH, on_winch);
    take_signal(SIGTSTP, on_tstp, 0, IfIgnored::keep);
    // Not held back while it runs: a suspend that comes meanwhile must see
    // every continue sent before it stops us.
    take_signal(SIGCONT, on_cont, SA_NODEFER);
    take_signal(SIGPIPE, SIG_IGN);
    // A write past the file-size limit fails with EFBIG and is reported
    // like any other write error, instead of ending the program.
    take_signal(SIGXFSZ, SIG_IGN);
    push_undo(nullptr, give_back_signals, nullptr);
}

void CursesTerminal::save_shell_modes() {
    if (tcgetattr(g_in_fd, &g_shell_termios) == 0) push_undo(nullptr, restore_shell_modes, nullptr);
}

bool CursesTerminal::start_curses(std::string* why) {
    utf8_ = choose_utf8_locale();
    // The terminal's description is all we take from curses: its windows
    // would only hold a second copy of the cells the frame writer keeps.
    int err = 0;
    bool found = setupterm(nullptr, g_out_fd, &err) == OK;
    term_ = cur_term;
    push_undo(end_curses, nullptr, this);
    if (!found) {
        if (why)
            *why = format("the terminal type \"%s\" is unknown",
                          printable(std::getenv("TERM")).c_str());
        return false;
    }
    return true;
}

void CursesTerminal::end_curses(void* self) {
    auto* t = static_cast<CursesTerminal*>(self);
    if (t->term_) del_curterm(t->term_);
    t->term_ = nullptr;
}

bool CursesTerminal::choose_colours(const CursesOptions& options, std::string* why) {
    int colors = tigetnum(const_cast<char*>("colors"));
    int pairs = tigetnum(const_cast<char*>("pairs"));
    bool coloured =
        colors > 0 && pairs > 0 && !cap_string("setaf").empty() && !cap_string("setab").empty();
    colours_ = choose_colour_mode(coloured, coloured ? colors : 0, coloured ? pairs : 0);
    int found = colours_.monochrome ? 0 : colors;
    if (found < options.min_colors) {
        if (why) {
            *why = found == 0 ? std::string("the terminal has no colours")
                              : format("the terminal has only %d colours", found);
        }
        refused_by_request_ = true;
        return false;
    }
    return true;
}

void CursesTerminal::enter_program_modes() {
    // Keys are read as raw bytes: Ctrl-C is an editing key of the prompts, so
    // it must not raise SIGINT; Ctrl-Z still suspends.
    struct termios t {};
    if (tcgetattr(g_in_fd, &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
        t.c_lflag &= ~static_cast<tcflag_t>(IEXTEN | ECHO | ICANON);
        t.c_lflag |= ISIG;
        // A newline the frames send moves straight down.
        t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        t.c_cc[VINTR] = _POSIX_VDISABLE;
        t.c_cc[VQUIT] = _POSIX_VDISABLE;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(g_in_fd, TCSANOW, &t);
        g_program_termios = t;
        g_program_modes_saved = 1;
    }
    enter_seq_.clear();
    append_cap(enter_seq_, "smcup", nullptr);
    append_cap(enter_seq_, "civis", "\033[?25l");
    write_all(g_out_fd, enter_seq_.data(), enter_seq_.size());
    start_frames();

    std::string restore;
    if (wrap_off_) append_cap(restore, "smam", nullptr);
    append_cap(restore, "sgr0", "\033[0m");
    append_cap(restore, "cnorm", "\033[?25h");
    append_cap(restore, "rmcup", nullptr);
    g_restore_len = std::min(restore.size(), sizeof g_restore_seq);
    std::memcpy(g_restore_seq, restore.data(), g_restore_len);
    publish_enter_seq();
    push_undo(leave_program_modes, write_restore_seq, this);
}

void CursesTerminal::publish_enter_seq() {
    g_reenter_len = 0;  // a handler meanwhile writes nothing of it
    size_t n = std::min(enter_seq_.size(), sizeof g_reenter_seq);
    std::memcpy(g_reenter_seq, enter_seq_.data(), n);
    g_reenter_len = static_cast<sig_atomic_t>(n);
}

void CursesTerminal::leave_program_modes(void* self) {
    auto* t = static_cast<CursesTerminal*>(self);
    g_reenter_len = 0;
    g_program_modes_saved = 0;
    // The cursor to the bottom line first, where a terminal without an
    // alternate screen lets the shell go on.
    std::string out = tiparm_string("cup", t->rows_ - 1, 0);
    out.append(g_restore_seq, g_restore_len);
    write_all(g_out_fd, out.data(), out.size());
    if (t->leave_visible_) t->write_frame_as_text(*t->leave_visible_);
    g_restore_len = 0;
}

void CursesTerminal::start_mouse() {
    mouse_ = true;
    enter_seq_ += mouse_on_seq;
    publish_enter_seq();
    write_all(g_out_fd, mouse_on_seq, sizeof mouse_on_seq - 1);
    push_undo(nullptr, mouse_off, nullptr);
}

bool CursesTerminal::open(const CursesOptions& options, std::string* why) {
    if (!check_terminal(options, why)) return false;
    take_signals();
    save_shell_modes();
    if (!start_curses(why) || !choose_colours(options, why)) {
        unwind();
        return false;
    }
    enter_program_modes();
    mouse_ = false;
    if (options.mouse) start_mouse();
    closed_ = false;
    set_shutdown_hook(shutdown_hook, this);
    push_undo([](void*) { set_shutdown_hook(nullptr, nullptr); }, nullptr, nullptr);
    // The first frame presented clears the page and draws it whole.
    writer_.forget();
    return true;
}

GlyphTable CursesTerminal::glyph_table() const {
    GlyphTable table = utf8_glyphs();
    if (utf8_) return table;
    // Outside UTF-8: the terminal's line drawing where it has the glyph
    // (acsc pairs the VT100 letter with the terminal's own), the locale's
    // own character, or an ASCII stand-in.
    std::string acsc = cap_string("acsc");
    bool line_set = !cap_string("smacs").empty() && !cap_string("rmacs").empty();
    for (int ch = 0; ch < 256; ++ch) {
        Glyph& g = table[static_cast<size_t>(ch)];
        auto cp = static_cast<wchar_t>(cp437_to_unicode[ch]);
        if (cp < 0x7F) continue;
        LineGlyph line = cp437_line_glyph(static_cast<uint8_t>(ch));
        g = Glyph{};
        g.bytes[0] = line.ascii;
        if (line.acs != 0) {
            for (size_t i = 0; line_set && i + 1 < acsc.size(); i += 2) {
                if (acsc[i] == line.acs) {
                    g.bytes[0] = acsc[i + 1];
                    g.line_set = true;
                    break;
                }
            }
            continue;
        }
        char mb[MB_LEN_MAX];
        std::mbstate_t state{};
        size_t n = std::wcrtomb(mb, cp, &state);
        if (n != static_cast<size_t>(-1) && n <= sizeof g.bytes) {
            std::copy_n(mb, n, g.bytes);
            g.size = static_cast<uint8_t>(n);
        }
    }
    return table;
}

void CursesTerminal::start_frames() {
    TerminalStrings t;
    const std::pair<std::string*, const char*> caps[] = {
        {&t.cup, "cup"},     {&t.home, "home"},   {&t.hpa, "hpa"},     {&t.vpa, "vpa"},
        {&t.cuf, "cuf"},     {&t.cub, "cub"},     {&t.cuu, "cuu"},     {&t.cud, "cud"},
        {&t.cuf1, "cuf1"},   {&t.cub1, "cub1"},   {&t.cuu1, "cuu1"},   {&t.cud1, "cud1"},
        {&t.cr, "cr"},       {&t.clear, "clear"}, {&t.sgr0, "sgr0"},   {&t.bold, "bold"},
        {&t.blink, "blink"}, {&t.rev, "rev"},     {&t.smacs, "smacs"}, {&t.rmacs, "rmacs"},
        {&t.ich, "ich"},     {&t.ich1, "ich1"},   {&t.smir, "smir"},   {&t.rmir, "rmir"}};
    for (const auto& [field, name] : caps) *field = cap_string(name);
    if (!colours_.monochrome) {
        t.setaf = cap_string("setaf");
        t.setab = cap_string("setab");
    }
    t.auto_margin = tigetflag(const_cast<char*>("am")) > 0;
    t.wrap_waits = tigetflag(const_cast<char*>("xenl")) > 0;
    // A terminal that would scroll at the bottom-right cell is kept from
    // wrapping at all while we run, where it can be.
    wrap_off_ = t.auto_margin && !t.wrap_waits && !cap_string("rmam").empty();
    if (wrap_off_) {
        t.auto_margin = false;
        std::string off = cap_string("rmam");
        enter_seq_ += off;
        write_all(g_out_fd, off.data(), off.size());
    }
    struct termios tio {};
    t.newline_returns =
        tcgetattr(g_out_fd, &tio) != 0 || ((tio.c_oflag & OPOST) && (tio.c_oflag & ONLCR));
    GlyphTable glyphs = glyph_table();
    if (!utf8_) {
        // Some terminals want the line-drawing set made ready once.
        std::string ready = cap_string("enacs");
        enter_seq_ += ready;
        write_all(g_out_fd, ready.data(), ready.size());
    }
    writer_ = FrameWriter(t, colours_, glyphs);
    frame_bytes_.reserve(8192);
}

void CursesTerminal::present(const CellScreen& screen, const PointerCell& pointer) {
    if (closed_) return;
    handle_signals();
    last_screen_ = screen;
    last_pointer_ = pointer;
    have_frame_ = true;
    int rows = std::min(rows_, screen_rows);
    int cols = std::min(cols_, screen_cols);
    frame_bytes_.clear();
    writer_.write(screen, pointer, rows, cols, rows_, cols_, frame_bytes_);
    write_all(g_out_fd, frame_bytes_.data(), frame_bytes_.size());
}

void CursesTerminal::repaint_all() {
    writer_.forget();
    if (have_frame_) present(last_screen_, last_pointer_);
}

void CursesTerminal::handle_resize() {
    struct winsize ws {};
    if (ioctl(g_out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
    repaint_all();
}

void CursesTerminal::handle_signals() {
    if (closed_) return;
    if (g_terminate_signal) {
        int sig = g_terminate_signal;
        close(nullptr);
        run_shutdown_hook();
        run_fatal_signal_cleanup();
        // close gave back the handler that was there before we started: it
        // decides, as it would have without us. One that returns (or an
        // ignored hang-up of a terminal that went away) still ends us.
        raise(sig);
        _exit(128 + sig);
    }
    if (g_resumed) {
        // Cleared first: a suspend while we redraw asks for one more.
        g_resumed = 0;
        restore_program_modes();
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
        if (timeout_ms >= 0 && now - start >= timeout_ms && decoder_.ms_until_timeout(now) != 0)
            return false;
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
                out += sgr_for(colours_, cell.attr);
                last_attr = cell.attr;
            }
            // The last cell of the page is written without moving on, so
            // that nothing scrolls.
            char32_t cp = cp437_to_unicode[cell.ch];
            if (utf8_ || cp < 0x7F) {
                append_utf8(out, cp);
            } else {
                out += cp437_line_glyph(cell.ch).ascii;
            }
        }
    }
    out += "\033[0m";
    // The cursor goes where the next line of output starts, below the page:
    // on a terminal of the page's height that scrolls it up one row, as the
    // PC did, and the shell's prompt never lands on its last row.
    out += format("\033[%d;1H\r\n", rows);
    write_all(g_out_fd, out.data(), out.size());
}

void CursesTerminal::close(const CellScreen* leave_visible) {
    if (closed_) return;
    closed_ = true;
    leave_visible_ = leave_visible;
    unwind();
    leave_visible_ = nullptr;
}

}  // namespace

std::unique_ptr<Terminal> open_curses_terminal(const CursesOptions& options, std::string* why,
                                               bool* by_request) {
    auto t = std::make_unique<CursesTerminal>();
    if (by_request) *by_request = false;
    if (!t->open(options, why)) {
        if (by_request) *by_request = t->refused_by_request();
        return nullptr;
    }
    return t;
}

}  // namespace ts
