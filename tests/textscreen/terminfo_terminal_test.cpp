// The terminfo terminal on a pseudo-terminal: what it refuses and why, what
// it sends at start and end, and that closing it (or failing to open it)
// gives back the terminal modes and the signal handlers that were there
// before.
#include "textscreen/terminfo_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/scenario.h"
#include "textscreen/input_event.h"
#include "textscreen/terminal_signals.h"

namespace {

// A pseudo-terminal whose other end a thread reads, as a terminal emulator
// would, keeping what it read.
struct Pty {
    int master = -1, slave = -1;
    std::atomic<bool> stop{false};
    std::thread reader;
    std::mutex lock;
    std::string got;
    Pty(int cols, int rows) {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::abort();
        reader = std::thread([this] {
            char buf[4096];
            while (!stop) {
                struct pollfd p = {master, POLLIN, 0};
                if (poll(&p, 1, 10) <= 0) continue;
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) break;
                std::lock_guard<std::mutex> hold(lock);
                got.append(buf, static_cast<size_t>(n));
            }
        });
    }
    // Everything the terminal was sent so far, once it has all arrived.
    std::string output() {
        for (int i = 0; i < 100; ++i) {
            int waiting = 0;
            if (ioctl(master, FIONREAD, &waiting) == 0 && waiting == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> hold(lock);
        return got;
    }
    ~Pty() {
        stop = true;
        reader.join();
        close(master);
        close(slave);
    }
};

// TERM for as long as it lives (nullptr: unset).
struct TermVariable {
    std::optional<std::string> old;
    explicit TermVariable(const char* value) {
        if (const char* t = std::getenv("TERM")) old = t;
        if (value) {
            setenv("TERM", value, 1);
        } else {
            unsetenv("TERM");
        }
    }
    ~TermVariable() {
        if (old) {
            setenv("TERM", old->c_str(), 1);
        } else {
            unsetenv("TERM");
        }
    }
};

// Terminal types of our own, compiled by tic into a directory that TERMINFO
// names for as long as it lives.
struct OwnTerminfo {
    std::string dir;
    std::optional<std::string> old;
    explicit OwnTerminfo(const std::string& source) {
        char tmpl[] = "/tmp/xwterminfo.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        std::ofstream(dir + "/entries.src") << source;
        std::string cmd = "tic -x -o '" + dir + "' '" + dir + "/entries.src' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "tic failed";
        if (const char* t = std::getenv("TERMINFO")) old = t;
        setenv("TERMINFO", dir.c_str(), 1);
    }
    ~OwnTerminfo() {
        if (old) {
            setenv("TERMINFO", old->c_str(), 1);
        } else {
            unsetenv("TERMINFO");
        }
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
    }
};

void our_handler(int) {}

const int watched_signals[] = {SIGINT,  SIGTERM, SIGHUP,   SIGUSR1, SIGALRM,
                               SIGTSTP, SIGCONT, SIGWINCH, SIGXFSZ, SIGSEGV};

struct Dispositions {
    void (*handler[sizeof watched_signals / sizeof watched_signals[0]])(int);
    static Dispositions now() {
        Dispositions d{};
        int i = 0;
        for (int s : watched_signals) {
            struct sigaction sa {};
            sigaction(s, nullptr, &sa);
            d.handler[i++] = sa.sa_handler;
        }
        return d;
    }
    bool operator==(const Dispositions& o) const {
        return std::memcmp(handler, o.handler, sizeof handler) == 0;
    }
};

// Handlers of our own on some signals, the defaults back afterwards.
struct OwnHandlers {
    OwnHandlers() {
        signal(SIGUSR1, our_handler);
        signal(SIGTSTP, our_handler);
        signal(SIGXFSZ, our_handler);
    }
    ~OwnHandlers() {
        for (int s : {SIGUSR1, SIGTSTP, SIGXFSZ}) signal(s, SIG_DFL);
    }
};

bool same_modes(int fd, const struct termios& before) {
    struct termios now {};
    tcgetattr(fd, &now);
    return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag &&
           now.c_lflag == before.c_lflag &&
           std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc) == 0;
}

ts::TerminalOptions on(const Pty& pty) {
    ts::TerminalOptions o;
    o.in_fd = pty.slave;
    o.out_fd = pty.slave;
    o.mouse = true;
    return o;
}

TEST(TerminfoTerminal, CloseGivesBackModesAndTheHandlersThatWereThere) {
    Pty pty(80, 25);
    TermVariable term("xterm-256color");
    OwnHandlers own;
    struct termios before {};
    tcgetattr(pty.slave, &before);
    Dispositions handlers = Dispositions::now();

    std::string why;
    auto t = ts::open_terminfo_terminal(on(pty), &why);
    ASSERT_TRUE(t) << why;
    struct termios raw {};
    tcgetattr(pty.slave, &raw);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    struct sigaction sa {};
    sigaction(SIGXFSZ, nullptr, &sa);
    EXPECT_EQ(sa.sa_handler, SIG_IGN) << "a write past the size limit must fail, not end us";
    sigaction(SIGUSR1, nullptr, &sa);
    EXPECT_NE(sa.sa_handler, our_handler);

    t->close(nullptr);
    EXPECT_TRUE(same_modes(pty.slave, before));
    EXPECT_TRUE(Dispositions::now() == handlers);
    t.reset();
    EXPECT_TRUE(Dispositions::now() == handlers);

    // A second run in the same process does it all again.
    t = ts::open_terminfo_terminal(on(pty), &why);
    ASSERT_TRUE(t) << why;
    t.reset();
    EXPECT_TRUE(same_modes(pty.slave, before));
    EXPECT_TRUE(Dispositions::now() == handlers);
}

TEST(TerminfoTerminal, RefusalsNameTheCauseAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        int cols, rows;
        const char* term;
        bool full_page;
        int min_colors;
        bool stdin_not_a_tty;
        const char* why;  // nullptr: opens
        bool by_request;
    } cases[] = {
        {"small", 70, 20, "xterm-256color", true, 8, false, "the terminal is 70x20", true},
        {"one row short", 80, 24, "xterm-256color", true, 8, false, "the terminal is 80x24", true},
        {"small taken on request", 70, 20, "xterm-256color", false, 8, false, nullptr, false},
        {"bigger", 132, 50, "xterm-256color", true, 8, false, nullptr, false},
        {"no colours", 80, 25, "vt100", true, 8, false, "the terminal has no colours", true},
        {"no colours taken on request", 80, 25, "vt100", true, 0, false, nullptr, false},
        {"8 colours", 80, 25, "xterm", true, 8, false, nullptr, false},
        {"8 colours, 16 asked", 80, 25, "xterm", true, 16, false, "the terminal has only 8 colours",
         true},
        {"no TERM", 80, 25, nullptr, true, 8, false, "TERM is not set", false},
        {"empty TERM", 80, 25, "", true, 8, false, "TERM is not set", false},
        {"input from a file", 80, 25, "xterm-256color", true, 8, true,
         "standard input is not a terminal", false},
        // Asking for less does not help: every frame would tear.
        {"no cursor addressing", 80, 25, "dumb", false, 0, false,
         "the terminal dumb cannot move the cursor", false},
    };
    OwnHandlers own;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty(c.cols, c.rows);
        TermVariable term(c.term);
        struct termios before {};
        tcgetattr(pty.slave, &before);
        Dispositions handlers = Dispositions::now();
        ts::TerminalOptions o = on(pty);
        o.require_full_page = c.full_page;
        o.min_colors = c.min_colors;
        int null_fd = -1;
        if (c.stdin_not_a_tty) o.in_fd = null_fd = open("/dev/null", O_RDONLY);
        std::string why;
        bool by_request = !c.by_request;
        auto t = ts::open_terminfo_terminal(o, &why, &by_request);
        if (c.why) {
            EXPECT_FALSE(t);
            EXPECT_EQ(why, c.why);
            EXPECT_EQ(by_request, c.by_request);
        } else {
            EXPECT_TRUE(t) << why;
        }
        t.reset();
        EXPECT_TRUE(same_modes(pty.slave, before));
        EXPECT_TRUE(Dispositions::now() == handlers);
        if (null_fd >= 0) close(null_fd);
    }
}

// Where no one could continue us (a process group with no job control over
// it, as for a program started straight in a terminal window) the system
// throws a suspend away. Our modes must be back the moment the suspend
// handler returns, before the program looks at anything: a Ctrl-C typed
// then would be a signal that ends it.
TEST(TerminfoTerminal, ASuspendThatDoesNotStopPutsTheModesBackAtOnce) {
    int r = support::in_child([] {
        if (::setsid() < 0) return 77;  // our group, with no one to continue it
        Pty pty(80, 25);
        TermVariable term("xterm-256color");
        std::string why;
        auto t = ts::open_terminfo_terminal(on(pty), &why);
        if (!t) return 2;
        struct termios ours {};
        tcgetattr(pty.slave, &ours);
        if (ours.c_cc[VINTR] != _POSIX_VDISABLE) return 3;
        raise(SIGTSTP);
        bool back = same_modes(pty.slave, ours);
        t->close(nullptr);
        return back ? 0 : 1;
    });
    EXPECT_EQ(r, 0) << "1: the shell's modes were still set after the suspend";
}

// An interrupt that comes while a suspend has the shell's modes on. Typed
// (the terminal makes it: a Ctrl-C right after Ctrl-Z, before our modes are
// back) it was meant for the program, which goes on; sent by kill it still
// ends us. The signal comes from a step of the undo list, which the suspend
// runs while it gives the terminal back.
int g_gap_code = 0;
void interrupt_in_the_gap(bool leaving) {
    if (leaving) return;
    siginfo_t info{};
    info.si_signo = SIGINT;
    info.si_code = g_gap_code;
    info.si_pid = getpid();
    info.si_uid = getuid();
    syscall(SYS_rt_sigqueueinfo, getpid(), SIGINT, &info);
}

TEST(TerminfoTerminal, AnInterruptTypedWhileASuspendHasTheShellsModesIsAKey) {
    struct Case {
        const char* name;
        int code;
        int status;
    } cases[] = {
        {"typed: the terminal made it", SI_KERNEL, 0},
        {"sent by kill", SI_USER, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int r = support::in_child([&] {
            if (::setsid() < 0) return 77;
            Pty pty(80, 25);
            TermVariable term("xterm-256color");
            std::string why;
            auto t = ts::open_terminfo_terminal(on(pty), &why);
            if (!t) return 2;
            g_gap_code = c.code;
            ts::sig::push_undo(nullptr, interrupt_in_the_gap, nullptr);
            raise(SIGTSTP);
            ts::InputEvent ev;
            t->wait_event(ev, 0);  // where a signal that ends us is acted on
            t->close(nullptr);
            return 0;
        });
        if (r == 77) GTEST_SKIP() << "no session of our own here";
        EXPECT_EQ(r, c.status) << "-1: ended by the signal";
    }
}

// Whoever started us may have asked that a signal be ignored (nohup, a
// background job of a shell without job control); we must not take it over.
TEST(TerminfoTerminal, SignalsIgnoredWhenWeStartStayIgnored) {
    const int ignored[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGTSTP};
    int r = support::in_child([&] {
        for (int s : ignored) signal(s, SIG_IGN);
        Pty pty(80, 25);
        TermVariable term("xterm-256color");
        std::string why;
        auto t = ts::open_terminfo_terminal(on(pty), &why);
        if (!t) return 1;
        int i = 10;
        for (int s : ignored) {
            struct sigaction sa {};
            sigaction(s, nullptr, &sa);
            if (sa.sa_handler != SIG_IGN) return i;
            ++i;
        }
        // They come and nothing happens: no end, no suspend.
        for (int s : ignored) raise(s);
        ts::InputEvent ev;
        t->wait_event(ev, 0);
        t->close(nullptr);
        return 0;
    });
    EXPECT_EQ(r, 0) << "10 and up: that signal of the list was taken over";
}

// A terminating signal runs the handler that was there before we started,
// once the terminal is given back; where that handler returns, we end.
int g_modes_fd = -1;
struct termios g_modes_before;
void exits_with_modes_check(int) {
    _exit(same_modes(g_modes_fd, g_modes_before) ? 42 : 43);
}
void returns(int) {}

TEST(TerminfoTerminal, ATerminateSignalRunsTheHandlerThatWasThereBefore) {
    struct Case {
        const char* name;
        void (*handler)(int);
        int status;
    } cases[] = {
        {"a handler that ends the program", exits_with_modes_check, 42},
        {"a handler that returns", returns, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int r = support::in_child([&] {
            signal(SIGTERM, c.handler);
            Pty pty(80, 25);
            TermVariable term("xterm-256color");
            g_modes_fd = pty.slave;
            tcgetattr(pty.slave, &g_modes_before);
            std::string why;
            auto t = ts::open_terminfo_terminal(on(pty), &why);
            if (!t) return 1;
            raise(SIGTERM);
            ts::InputEvent ev;
            t->wait_event(ev, 1000);
            return 2;
        });
        EXPECT_EQ(r, c.status) << "43: the terminal modes were not back; -1: ended by the signal";
    }
}

// ncurses loses what a start that fails for an unknown type allocated; the
// leak checker is not to blame us for it.
TEST(TerminfoTerminal, UnknownTerminalTypeIsNamed) {
    Pty pty(80, 25);
    TermVariable term("nosuchterminal");
    struct termios before {};
    tcgetattr(pty.slave, &before);
    std::string why;
    bool by_request = true;
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan::ScopedDisabler ncurses_own_leak;
#endif
        EXPECT_FALSE(ts::open_terminfo_terminal(on(pty), &why, &by_request));
    }
    EXPECT_EQ(why, "the terminal type \"nosuchterminal\" is unknown");
    EXPECT_FALSE(by_request);
    EXPECT_TRUE(same_modes(pty.slave, before));
}

// What goes out at start and at end comes from the entry, through the one
// place that fills parameters and leaves delays out: never a delay as text,
// the cursor hidden and shown by the entry's own pair or not at all, the
// mouse by the entry's own switch where it has one.
TEST(TerminfoTerminal, StartAndEndStringsComeFromTheEntry) {
    struct Case {
        const char* term;
        std::vector<std::string> sent, not_sent;
    } cases[] = {
        // Delays in cup, sgr0, el, clear; no civis or cnorm.
        {"vt100", {"\033[?1000h", "\033[?1006h"}, {"$<", "\033[?25l", "\033[?25h"}},
        // cnorm without civis: the cursor stays as it is.
        {"cons25", {}, {"\033[?25l", "\033[=0C"}},
        {"xterm-256color",
         {"\033[?1049h", "\033[?25l", "\033[?12l\033[?25h",
          "\033[?1006;1000h\033[?1002h\033[?1003h", "\033[?1003l\033[?1002l\033[?1006;1000l",
          "\033[?1049l"},
         {"$<"}},
        {"tmux-256color",
         {"\033[?1000h\033[?1006h\033[?1002h\033[?1003h",
          "\033[?1003l\033[?1002l\033[?1006l\033[?1000l"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        Pty pty(80, 25);
        TermVariable term(c.term);
        ts::TerminalOptions o = on(pty);
        o.min_colors = 0;
        std::string why;
        auto t = ts::open_terminfo_terminal(o, &why);
        ASSERT_TRUE(t) << why;
        ts::CellScreen page;
        page.fill(' ', 0x1E);
        t->present(page, ts::PointerCell{});
        // What a signal's handler would write to give the terminal back.
        std::string restore(ts::sig::restore_seq());
        t->close(&page);
        std::string out = pty.output();
        for (const std::string& s : c.sent) EXPECT_NE(out.find(s), std::string::npos) << s;
        for (const std::string& s : c.not_sent) {
            EXPECT_EQ(out.find(s), std::string::npos) << s;
            EXPECT_EQ(restore.find(s), std::string::npos) << s;
        }
    }
}

// An environment variable for as long as it lives (nullptr: unset).
struct EnvVariable {
    std::string name;
    std::optional<std::string> old;
    EnvVariable(const char* name_, const char* value) : name(name_) {
        if (const char* v = std::getenv(name_)) old = v;
        if (value) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }
    ~EnvVariable() {
        if (old) {
            setenv(name.c_str(), old->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
};

// Box lines go out in the terminal's line-drawing set where its entry says
// the set is drawn under UTF-8 (not with U8#1, unless NCURSES_NO_UTF8_ACS=0
// says otherwise), made ready by enacs; every page and every way out ends
// in the terminal's own set, the reset of an entry that does not end it
// included.
TEST(TerminfoTerminal, BoxLinesInTheLineDrawingSetWhereTheTerminalDrawsIt) {
    OwnTerminfo own(
        "xw-keepset|sgr0 that leaves the set on,\n\tsgr0=\\E[m, use=xterm-256color,\n"
        "xw-ctlacsc|a corner drawn by a control byte,\n\tacsc=l^Hqqkk, use=xterm-256color,\n");
    struct Case {
        const char* term;
        const char* no_utf8_acs;  // NCURSES_NO_UTF8_ACS, nullptr: unset
        const char* line_on;      // how a run of lines starts, nullptr: as UTF-8
        const char* line_off;
        const char* ready;  // enacs
    } cases[] = {
        {"xterm-256color", nullptr, "\033(0lq", "\033(B", ""},
        {"xterm-256color", "1", nullptr, "\033(B", ""},
        {"tmux-256color", nullptr, nullptr, "\017", ""},
        {"tmux-256color", "0", "\016lqqq", "\017", "\033(B\033)0"},
        {"linux", nullptr, nullptr, "\017", ""},
        {"xw-keepset", nullptr, "\033(0lq", "\033(B", ""},
        // The corner is not taken from the set: a backspace moves the cursor.
        {"xw-ctlacsc", nullptr, "\u250C\033(0q", "\033(B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) +
                     " NCURSES_NO_UTF8_ACS=" + (c.no_utf8_acs ? c.no_utf8_acs : "(unset)"));
        Pty pty(80, 25);
        TermVariable term(c.term);
        EnvVariable acs("NCURSES_NO_UTF8_ACS", c.no_utf8_acs);
        ts::TerminalOptions o = on(pty);
        o.min_colors = 0;
        std::string why;
        auto t = ts::open_terminfo_terminal(o, &why);
        ASSERT_TRUE(t) << why;
        ts::CellScreen page;
        page.fill(' ', 0x1F);
        page.at(0, 0) = ts::Cell{0xDA, 0x1F};
        for (int col = 1; col < 79; ++col) page.at(0, col) = ts::Cell{0xC4, 0x1F};
        page.at(0, 79) = ts::Cell{0xBF, 0x1F};
        t->present(page, ts::PointerCell{});
        std::string drawn = pty.output();
        std::string restore(ts::sig::restore_seq());
        t->close(&page);
        std::string out = pty.output();
        if (!c.line_on) {
            EXPECT_NE(drawn.find("\u250C\u2500\u2500\u2500"), std::string::npos);
            continue;
        }
        EXPECT_NE(drawn.find(c.ready), std::string::npos);
        EXPECT_NE(drawn.find(c.line_on), std::string::npos);
        // The page sent, and the parting page: each ends in the own set.
        EXPECT_NE(drawn.find(c.line_off, drawn.rfind(c.line_on)), std::string::npos);
        EXPECT_NE(out.find(c.line_off, out.rfind(c.line_on)), std::string::npos);
        EXPECT_NE(restore.find(c.line_off), std::string::npos) << "a signal would leave it on";
    }
}

// A user's own entry is outside input: a string that would format anything
// but numbers (%s takes the number for a pointer) is taken as absent.
TEST(TerminfoTerminal, AStringThatTakesAnythingButNumbersIsAbsent) {
    OwnTerminfo own(
        "xw-strcup|cup with a string,\n"
        "\tcup=\\E[%p1%s;%p2%dH, use=xterm-256color,\n"
        "xw-strsetaf|setaf and ech with a string,\n"
        "\tsetaf=\\E[38;5;%p1%sm, ech=\\E[%p1%sX, rep=%p1%l\\E[%p2%db, use=xterm-256color,\n");
    {
        Pty pty(80, 25);
        TermVariable term("xw-strcup");
        ts::TerminalOptions o = on(pty);
        o.min_colors = 0;
        std::string why;
        bool by_request = true;
        EXPECT_FALSE(ts::open_terminfo_terminal(o, &why, &by_request));
        EXPECT_EQ(why, "the terminal xw-strcup cannot move the cursor");
        EXPECT_FALSE(by_request);
    }
    {
        Pty pty(80, 25);
        TermVariable term("xw-strsetaf");
        ts::TerminalOptions o = on(pty);
        std::string why;
        EXPECT_FALSE(ts::open_terminfo_terminal(o, &why));
        EXPECT_EQ(why, "the terminal has no colours");
        // Taken without colours, it draws (and erases nothing by ech).
        o.min_colors = 0;
        auto t = ts::open_terminfo_terminal(o, &why);
        ASSERT_TRUE(t) << why;
        ts::CellScreen page;
        page.fill(' ', 0x07);
        page.at(3, 3) = ts::Cell{'x', 0x07};
        t->present(page, ts::PointerCell{});
        t->close(nullptr);
        EXPECT_NE(pty.output().find('x'), std::string::npos);
    }
}

}  // namespace
