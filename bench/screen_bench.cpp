// How fast frames reach a terminal and how many bytes they take: the terminfo
// terminal drawing into a pseudo-terminal, and the key decoder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "brenok/shell/menu.h"
#include "textscreen/display.h"
#include "textscreen/key_decoder.h"
#include "textscreen/terminfo_terminal.h"
#include "windowkit/window.h"

namespace {

// A pseudo-terminal of 80x25 whose other end a thread reads and counts, as
// a terminal emulator would.
struct Pty {
    int master = -1, slave = -1;
    // Shared by two threads: the reader adds to it, drain() reads it. The count in taken belongs
    // to the benchmark's thread alone and so needs no atomic.
    std::atomic<size_t> total{0};
    size_t taken = 0;
    std::atomic<bool> stop{false};
    std::thread reader;
    Pty() {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::abort();
        // Started last, when master is open. Without a steady reader the pty's buffer would fill
        // and a blocking write to the slave would stall.
        reader = std::thread([this] {
            char buf[65536];
            while (!stop) {
                struct pollfd p = {master, POLLIN, 0};
                // The 20 ms limit lets the loop look at stop again even when no output comes,
                // which bounds the wait in the destructor.
                if (poll(&p, 1, 20) <= 0) continue;
                ssize_t r = read(master, buf, sizeof buf);
                if (r > 0) total += static_cast<size_t>(r);
            }
        });
    }
    ~Pty() {
        // The join must come before the closes, as the thread polls and reads master until it
        // ends.
        stop = true;
        reader.join();
        close(master);
        close(slave);
    }
    // Bytes written since the last call, once the reader has all of them.
    size_t drain() {
        for (;;) {
            int pending = 0;
            ioctl(master, FIONREAD, &pending);
            if (pending == 0) break;
            std::this_thread::yield();
        }
        // A difference of running totals: with total 5000 and taken 3800 this call returns 1200,
        // and the next one counts from 5000.
        size_t now = total.load();
        size_t n = now - taken;
        taken = now;
        return n;
    }
};

std::unique_ptr<ts::Terminal> open_on(Pty& pty) {
    setenv("TERM", "xterm-256color", 1);
    ts::TerminalOptions o;
    o.in_fd = pty.slave;
    o.out_fd = pty.slave;
    o.mouse = false;
    std::string why;
    auto t = ts::open_terminfo_terminal(o, &why);
    if (!t) std::abort();
    return t;
}

// Shows the two pages in turn, one a frame, and counts the bytes a frame
// costs on average.
void present_in_turn(benchmark::State& state, Pty& pty, ts::Terminal& term, const ts::CellScreen& a,
                     const ts::CellScreen& b) {
    ts::PointerCell none;
    size_t bytes = 0;
    bool flip = false;
    for (auto _ : state) {
        term.present(flip ? a : b, none);
        flip = !flip;
        bytes += pty.drain();
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(bytes) / state.iterations());
    term.close(nullptr);
}

void BM_PresentFullFrame(benchmark::State& state) {
    Pty pty;
    auto term = open_on(pty);
    ts::CellScreen a, b;
    for (int r = 0; r < ts::screen_rows; ++r) {
        for (int c = 0; c < ts::screen_cols; ++c) {
            a.at(r, c) = {static_cast<uint8_t>('A' + (r + c) % 26),
                          static_cast<uint8_t>(0x17 + (c % 3))};
            b.at(r, c) = {static_cast<uint8_t>('a' + (r * c) % 26),
                          static_cast<uint8_t>(0x30 + (r % 5))};
        }
    }
    present_in_turn(state, pty, *term, a, b);
}
BENCHMARK(BM_PresentFullFrame);

// A page of single box lines, as talmo's summary has them: a frame round the
// page and a box inside it that moves between two places, so that each frame
// draws box lines where there were blanks and blanks where there were lines.
// On xterm-256color the lines go through the line-drawing set where a run
// pays for the switch.
void BM_PresentBoxedPage(benchmark::State& state) {
    Pty pty;
    auto term = open_on(pty);
    auto box = [](ts::CellScreen& s, int r0, int c0, int r1, int c1) {
        for (int c = c0 + 1; c < c1; ++c) s.at(r0, c) = s.at(r1, c) = {0xC4, 0x1F};
        for (int r = r0 + 1; r < r1; ++r) s.at(r, c0) = s.at(r, c1) = {0xB3, 0x1F};
        s.at(r0, c0) = {0xDA, 0x1F};
        s.at(r0, c1) = {0xBF, 0x1F};
        s.at(r1, c0) = {0xC0, 0x1F};
        s.at(r1, c1) = {0xD9, 0x1F};
    };
    ts::CellScreen a, b;
    a.fill(' ', 0x1F);
    box(a, 0, 0, 24, 79);
    b = a;
    box(a, 3, 4, 12, 60);
    box(b, 10, 20, 20, 75);
    present_in_turn(state, pty, *term, a, b);
}
BENCHMARK(BM_PresentBoxedPage);

// One move of a menu's selection bar: the old item drawn plain, the new one
// highlighted, the frame sent.
void BM_MenuBarMove(benchmark::State& state) {
    Pty pty;
    auto term = open_on(pty);
    ts::Display display(*term);
    wk::wn_init(display);
    wk::Window* bg = wk::wn_open(0, 0, 0, 78, 23, 0x00, 0x00);
    wk::Window* w = wk::wn_open(0, 6, 13, 51, 12, 0x30, 0x30);
    const char* items[] = {"1)  REVIVE a Killed/Captured Pilot - Keep SCORES ",
                           "2)  Edit GENERAL Pilot Data                      "};
    for (int i = 0; i < 2; ++i) wk::wn_putsa(w, 2 + i, 1, items[i], 0x30);
    display.present();
    // Drops the bytes of start-up and the first frame, so that only moves are counted.
    pty.drain();
    int current = 0;
    size_t bytes = 0;
    const int hi = brenok::highlight_attr(0x30);
    for (auto _ : state) {
        wk::wn_putsa(w, 2 + current, 1, items[current], 0x30);
        // Flips between 0 and 1, so the bar alternates between window rows 2 and 3.
        current ^= 1;
        wk::wn_putsa(w, 2 + current, 1, items[current], hi);
        display.present();
        bytes += pty.drain();
    }
    state.counters["bytes_per_move"] =
        benchmark::Counter(static_cast<double>(bytes) / state.iterations());
    // Windows go before the window system, and that before the terminal its display draws on.
    wk::wn_close(w);
    wk::wn_close(bg);
    wk::wn_exit();
    term->close(nullptr);
}
BENCHMARK(BM_MenuBarMove);

void BM_KeyDecode(benchmark::State& state) {
    // A mix of what a user types: letters, digits, arrows, function keys, mouse motion.
    std::string input;
    // One round is 30 bytes, so the input is 3000 bytes.
    for (int i = 0; i < 100; ++i) input += "ab12\x1b[A\x1b[B\x1bOP\x1b[21~\x1b[<35;10;5M\r";
    size_t events = 0;
    for (auto _ : state) {
        // A new decoder each time, so no state carries over; its construction is timed too.
        ts::KeyDecoder d;
        d.feed(input, 0);
        ts::InputEvent ev;
        while (d.next(ev, 0)) ++events;
        benchmark::DoNotOptimize(ev);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    // kIsRate divides by the elapsed time, giving events per second.
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeyDecode);

}  // namespace

BENCHMARK_MAIN();
