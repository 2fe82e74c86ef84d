/*
 * Turns one fuzzer input into a file and a queue of terminal steps, then stands in for the user
 * while a whole program runs on them. split_input cuts the bytes, load_events queues the rest on
 * the terminal, and the program drives present and wait_event, which call the harness's hooks.
 * Once the queue is empty, a wait is answered with Esc, and two counters turn an endless run into
 * a fault. stamp_of lets a hook compare a file before and during the run.
 */
#include "scripted_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/scenario.h"
#include "textscreen/keys.h"

namespace fuzz_run {

namespace {

// Past this many Esc keys after the script, the program is taken to be stuck.
constexpr int esc_limit = 400;
// Past this many polls in a row that find nothing, without a wait, it spins.
constexpr long spin_limit = 1000000;
// Longer scripts only take longer, they reach nothing new.
constexpr size_t event_limit = 4000;

const uint16_t extended_keys[16] = {
    ts::key::up,     ts::key::down, ts::key::left,    ts::key::right,
    ts::key::home,   ts::key::end,  ts::key::page_up, ts::key::page_down,
    ts::key::insert, ts::key::del,  ts::key::tab,     ts::key::space,
    ts::key::f1,     ts::key::f10,  ts::key::f11,     ts::key::f12,
};

}  // namespace

void fault(const char* what) {
    std::fprintf(stderr, "FUZZ FAULT: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

namespace {

// Each sample is read from disk once and kept for later inputs, so callers copy it before changing
// it. An empty result ends in fault, which is why split_input can take an offset modulo the length
// without dividing by zero.
const std::vector<uint8_t>& sample(const char* name) {
    static std::vector<uint8_t> pilot, mission;
    std::vector<uint8_t>& s = std::string(name) == "ACE.PLT" ? pilot : mission;
    if (s.empty()) s = support::example_file(name);
    if (s.empty()) fault("no sample file");
    return s;
}

}  // namespace

// Bytes past the end read as 0, so any input, even an empty one, gives a valid Input. The events
// are not copied: they point into data, which must outlive their use.
Input split_input(const uint8_t* data, size_t size) {
    Input in;
    size_t pos = 0;
    auto byte = [&]() -> int { return pos < size ? data[pos++] : 0; };
    auto word = [&]() -> size_t {
        size_t lo = static_cast<size_t>(byte());
        return lo | static_cast<size_t>(byte()) << 8;
    };
    in.flags = static_cast<uint8_t>(byte());
    const int source = byte() % 4;
    switch (source) {
        case 0: {
            size_t len = word();
            // A length beyond the input is cut to what is left: 500 with 6 bytes remaining takes 6
            // and leaves no events.
            len = std::min(len, size - std::min(pos, size));
            in.file.assign(data + pos, data + pos + len);
            pos += len;
            break;
        }
        case 1:
        case 2: {
            in.file = sample(source == 1 ? "ACE.PLT" : "PATROL.XWI");
            int patches = byte();
            // With 4 bytes left, the first patch takes 3; the second gets its low offset byte from
            // the last one, zeros for the rest, and ends the loop.
            for (int i = 0; i < patches && pos < size; ++i) {
                size_t at = word() % in.file.size();
                in.file[at] = static_cast<uint8_t>(byte());
            }
            break;
        }
        case 3:
            in.file = sample("ACE.PLT");
            in.file.resize(word(), 0);
            break;
    }
    pos = std::min(pos, size);
    in.events = data + pos;
    in.events_size = size - pos;
    return in;
}

// Operands missing at the end count as 0. Opcodes 0x9C to 0x9F queue nothing, but still count
// towards event_limit.
void FuzzTerminal::load_events(const uint8_t* p, size_t n) {
    size_t i = 0, count = 0;
    auto arg = [&]() -> int { return i < n ? p[i++] : 0; };
    while (i < n && count++ < event_limit) {
        uint8_t op = p[i++];
        if (op == 0x00) {
            int lo = arg(), hi = arg();
            key(static_cast<uint16_t>(lo | (hi << 8)));
        } else if (op < 0x80) {
            key(ts::bios_code_for_char(op));
        } else if (op < 0x90) {
            key(extended_keys[op - 0x80]);
        } else if (op < 0x9C) {
            key(ts::bios_code_for_function_key(op - 0x90 + 1));
        } else if (op == 0xA0 || op == 0xA1) {
            int r = arg() % 64, c = arg() % 128;
            if (op == 0xA0) {
                mouse_move(r, c);
            } else {
                mouse_click(r, c);
            }
        } else if (op == 0xA2 || op == 0xA3) {
            int b = arg() % 3, r = arg() % 64, c = arg() % 128;
            auto type = op == 0xA2 ? ts::InputEvent::Type::mouse_press
                                   : ts::InputEvent::Type::mouse_release;
            event(ts::InputEvent::mouse(type, b, r, c));
        } else if (op == 0xA4) {
            int r = arg() % 64, c = arg() % 256;
            // The page stays 80x25 whatever the terminal's size: a resize
            // reaches the back end only, which shows what fits.
            then([this, r, c] {
                rows_ = r;
                cols_ = c;
            });
        } else if (op == 0xA5) {
            pause(50 * arg());
        } else if (op >= 0xA6) {
            key(ts::bios_code_for_char(op));
        }
    }
}

// The frame is stored before the hooks run, so on_turn can already read it through shown().
void FuzzTerminal::present(const ts::CellScreen& screen, const ts::PointerCell& pointer) {
    (void)pointer;
    shown_ = screen;
    if (!any_shown_) first_ = screen;
    any_shown_ = true;
    if (on_turn) on_turn(false);
    if (on_present) on_present(screen);
}

// A timeout of 0 is a poll and may find nothing; any other value is a wait, which gets a scripted
// event or an Esc. Only a wait resets the idle count.
bool FuzzTerminal::wait_event(ts::InputEvent& ev, int timeout_ms) {
    if (on_turn) on_turn(true);
    if (timeout_ms == 0) {
        if (events_left() == 0 && ++idle_polls_ > spin_limit)
            fault("the program polls without ever waiting");
    } else {
        idle_polls_ = 0;
    }
    if (events_left() != 0) {
        try {
            return ts::ScriptedTerminal::wait_event(ev, timeout_ms);
        } catch (const ts::ScriptExhausted&) {
            // Only steps that are no input (resizes) were left.
        }
    }
    if (timeout_ms != 0) {
        // Past the script the user keeps pressing Esc: every screen leads
        // back with it, so the program must come to its end.
        if (++escs_fed_ > esc_limit) fault("the program does not end on Esc");
        const char* verbose = std::getenv("FUZZ_RUN_VERBOSE");
        if (escs_fed_ == 1 && verbose && verbose[0] == '2') {
            std::fprintf(stderr, "-- the screen where the script ran out:\n%s",
                         support::screen_text(shown_).c_str());
        }
        ev = ts::InputEvent::of_key(ts::key::esc);
        return true;
    }
    return false;
}

// A path that lstat cannot read gives the default stamp, so two looks at an absent file compare
// equal. The inode shows a file replaced by another of the same size.
Stamp stamp_of(const std::string& path) {
    Stamp s;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime_s = st.st_mtim.tv_sec;
    s.mtime_ns = st.st_mtim.tv_nsec;
    return s;
}

}  // namespace fuzz_run
