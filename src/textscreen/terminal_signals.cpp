#include "textscreen/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "textscreen/output.h"

namespace ts::sig {

// ---- Signal side: only flags, a self-pipe and async-signal-safe calls. ----

volatile sig_atomic_t terminate_signal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;
int in_fd = 0;
int out_fd = 1;

namespace {

volatile sig_atomic_t g_continues = 0;
volatile sig_atomic_t g_continued_in_suspend = 0;
int g_wake_pipe[2] = {-1, -1};
struct termios g_shell_termios;
char g_restore_seq[512];
size_t g_restore_len = 0;
// Our own modes, to put back after a suspend, and at once for a suspend
// that did not stop us.
struct termios g_program_termios;
volatile sig_atomic_t g_program_modes_saved = 0;
char g_reenter_seq[512];
volatile sig_atomic_t g_reenter_len = 0;
// Set while a suspend has the shell's modes on, until ours are back.
volatile sig_atomic_t g_modes_away = 0;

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
// close runs the list backwards; a signal runs the async-signal-safe halves,
// in the same order, from inside its handler.
struct UndoStep {
    void (*undo)(void* self);
    void (*undo_in_signal)(bool leaving);
    void* self;
};
constexpr int max_undo_steps = 8;
UndoStep g_undo[max_undo_steps];
volatile sig_atomic_t g_undo_count = 0;

void unwind_in_signal(bool leaving) {
    for (int i = g_undo_count - 1; i >= 0; --i) {
        if (g_undo[i].undo_in_signal) g_undo[i].undo_in_signal(leaving);
    }
}

// ---- Signal handlers. ----

void on_terminate(int sig, siginfo_t* info, void*) {
    // In our modes the interrupt and quit keys are keys. Only while a suspend
    // has the shell's modes on do they make signals, and one typed then (a
    // Ctrl-C right after Ctrl-Z) was meant for the program all the same: it
    // must not end it with the edits lost. Sent by kill, it still ends us.
    if (g_modes_away && (sig == SIGINT || sig == SIGQUIT) && info != nullptr &&
        info->si_code == SI_KERNEL)
        return;
    terminate_signal = sig;
    wake();
}

void on_winch(int) {
    resized = 1;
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
    resumed = 1;
    wake();
}

// Our modes again, from a handler: the terminal's settings and the screen
// modes (alternate screen, hidden cursor, mouse).
void reenter_in_signal() {
    if (g_program_modes_saved) tcsetattr(in_fd, TCSANOW, &g_program_termios);
    g_modes_away = 0;
    write_all(out_fd, g_reenter_seq, static_cast<size_t>(g_reenter_len));
}

void on_tstp(int) {
    int saved = errno;
    sig_atomic_t continues = g_continues;
    g_modes_away = 1;
    unwind_in_signal(false);
    // The stop itself is the system's: a SIGTSTP of the default action,
    // sent while SIGTSTP is held back (as it is in this handler), waits
    // there. A continue sent from then on throws it away before it stops us,
    // as the system does with any stop that has not taken effect yet; one
    // sent before, since the suspend we were asked for, shows in the count
    // (it may even have been handled before this handler began, on_cont).
    // Deciding first and stopping after would leave a continue that came
    // in between with nothing to continue, and us stopped for good. What
    // is left is the moment the system takes to hand us a continue: one
    // sent just before our stop and not yet handled is thrown away by it.
    // kill, not raise: raise holds every signal back around its send, and
    // a continue held back then is thrown away as well.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    kill(getpid(), SIGTSTP);
    if (g_continues != continues || g_continued_in_suspend) {
        // Continued already: the waiting stop is dropped (ignoring a
        // signal discards it).
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGTSTP, &ign, nullptr);
        sigaction(SIGTSTP, &dfl, nullptr);
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    // Here the stop takes effect, unless a continue has thrown it away. A
    // suspend sent after it waits for the handler, taken again below; the
    // return from this one lets it through.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    // Where no one can continue us (no job control: a program started
    // straight in a terminal window, over ssh) the system throws the stop
    // away. Until the program next looks at its flags, Ctrl-C would be a
    // signal that ends it: our modes go back at once.
    if (g_continues == continues && !g_continued_in_suspend) reenter_in_signal();
    struct sigaction again {};
    again.sa_handler = on_tstp;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    // Last: a continue that comes while SIGTSTP is still held back here
    // belongs to this suspend, not to the next one.
    g_continued_in_suspend = 0;
    resumed = 1;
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

void take_signal(int sig, struct sigaction sa, IfIgnored ignored) {
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a signal must wake a waiting poll.
    SavedHandler& s = g_saved_handlers[g_saved_count];
    if (sigaction(sig, nullptr, &s.old) != 0) return;
    // Whoever started us asked not to be ended or stopped by it (nohup, a
    // background job of a shell without job control): so be it.
    if (ignored == IfIgnored::keep && s.old.sa_handler == SIG_IGN) return;
    if (sigaction(sig, &sa, nullptr) != 0) return;
    s.sig = sig;
    g_saved_count = g_saved_count + 1;
}

void take_signal(int sig, void (*fn)(int), int flags = 0, IfIgnored ignored = IfIgnored::take) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sa.sa_flags = flags;
    take_signal(sig, sa, ignored);
}

void take_signal(int sig, void (*fn)(int, siginfo_t*, void*), IfIgnored ignored) {
    struct sigaction sa {};
    sa.sa_sigaction = fn;
    sa.sa_flags = SA_SIGINFO;
    take_signal(sig, sa, ignored);
}

void give_back_signals(bool leaving) {
    if (!leaving) return;
    for (int i = g_saved_count - 1; i >= 0; --i)
        sigaction(g_saved_handlers[i].sig, &g_saved_handlers[i].old, nullptr);
    g_saved_count = 0;
}

void restore_shell_modes(bool) {
    tcsetattr(in_fd, TCSADRAIN, &g_shell_termios);
}

}  // namespace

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

int wake_fd() {
    return g_wake_pipe[0];
}

void drain_wake() {
    char buf[64];
    while (::read(g_wake_pipe[0], buf, sizeof buf) > 0) {
    }
}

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

void take_signals() {
    if (g_wake_pipe[0] < 0 && pipe(g_wake_pipe) == 0) {
        for (int fd : g_wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    terminate_signal = 0;
    resumed = 0;
    g_saved_count = 0;
    g_modes_away = 0;
    for (int s : terminate_signals) take_signal(s, on_terminate, IfIgnored::keep);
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

void save_shell_modes() {
    if (tcgetattr(in_fd, &g_shell_termios) == 0) push_undo(nullptr, restore_shell_modes, nullptr);
}

void set_program_modes(const struct termios& modes) {
    g_program_termios = modes;
    g_program_modes_saved = 1;
}

void restore_program_modes() {
    if (g_program_modes_saved) tcsetattr(in_fd, TCSADRAIN, &g_program_termios);
    g_modes_away = 0;
}

void publish_reenter_seq(const std::string& seq) {
    g_reenter_len = 0;  // a handler meanwhile writes nothing of it
    size_t n = std::min(seq.size(), sizeof g_reenter_seq);
    std::memcpy(g_reenter_seq, seq.data(), n);
    g_reenter_len = static_cast<sig_atomic_t>(n);
}

void publish_restore_seq(const std::string& seq) {
    g_restore_len = std::min(seq.size(), sizeof g_restore_seq);
    std::memcpy(g_restore_seq, seq.data(), g_restore_len);
}

std::string_view restore_seq() {
    return {g_restore_seq, g_restore_len};
}

void clear_restore_seq() {
    g_restore_len = 0;
}

void forget_program_modes() {
    g_reenter_len = 0;
    g_program_modes_saved = 0;
    g_modes_away = 0;
}

void write_restore_seq(bool) {
    write_all(out_fd, g_restore_seq, g_restore_len);
}

}  // namespace ts::sig
