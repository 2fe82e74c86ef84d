#pragma once
// What the whole-program fuzz targets share: the fuzzer's bytes read as a
// file and a script of user input, a scripted terminal that plays the script
// and then keeps typing Esc until the program ends, and a cheap look at
// whether a file was written. Directories, files and screen text come from
// the tests' support.
//
// Input layout: one byte of flags, the file, then the events. The file is
// one byte of source, then
//   source % 4 == 0: its length (16 bits, little-endian) and its bytes;
//   1 or 2: the sample pilot (examples/ACE.PLT) or mission
//           (examples/PATROL.XWI), with n (one byte) patches of a 16-bit
//           offset (taken modulo the length) and a byte each;
//   3: the sample pilot cut or zero-extended to a 16-bit length;
// so that short inputs spend their bytes on the events. Each event is an
// opcode byte:
//   0x01-0x7F  the key a PC keyboard gives for that character (0x1B Esc,
//              0x0D Enter, 0x08 Backspace, 0x03 Ctrl-C ...)
//   0x00 lo hi any 16-bit key code
//   0x80-0x8F  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Tab,
//              Space, F1, F10, F11, F12
//   0x90-0x9B  F1 to F12
//   0xA0 r c   mouse moved to cell (r % 64, c % 128)
//   0xA1 r c   left click there (press and release)
//   0xA2 b r c button b % 3 pressed there; 0xA3 b r c released
//   0xA4 r c   the terminal resized to r % 64 rows, c % 256 columns
//   0xA5 t     a pause of 50 * t ms before the next event
//   0xA6-0xFF  the code page character of that byte
//
// FUZZ_RUN_VERBOSE=1 in the environment prints how each run ended; =2 also
// the screen where the script ran out.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "textscreen/scripted_terminal.h"

namespace fuzz_run {

// Reports a fault the sanitizers cannot see, and stops the fuzzer there.
[[noreturn]] void fault(const char* what);

struct Input {
    uint8_t flags = 0;
    std::vector<uint8_t> file;
    const uint8_t* events = nullptr;
    size_t events_size = 0;
};
Input split_input(const uint8_t* data, size_t size);

class FuzzTerminal : public ts::ScriptedTerminal {
  public:
    explicit FuzzTerminal(bool mouse) : ts::ScriptedTerminal(mouse) {}

    // What the program's terminal opener returns.
    ts::Terminal* open() {
        opened_ = true;
        return this;
    }
    bool opened() const { return opened_; }

    // Appends the events the bytes describe.
    void load_events(const uint8_t* p, size_t n);

    // Runs whenever the program looks for input and whenever it shows a
    // frame: it reads every key through one or the other (a key typed ahead
    // is read after the frame is shown), so nothing it did on a key can lie
    // between a save and the next look at the file. `waiting` tells which.
    std::function<void(bool waiting)> on_turn;
    // Runs with each frame it shows, after on_turn.
    std::function<void(const ts::CellScreen&)> on_present;

    void present(const ts::CellScreen& screen, const ts::PointerCell& pointer) override;
    bool wait_event(ts::InputEvent& ev, int timeout_ms) override;

    const ts::CellScreen& shown() const { return shown_; }
    const ts::CellScreen* first_shown() const { return any_shown_ ? &first_ : nullptr; }
    int escs_fed() const { return escs_fed_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

  private:
    ts::CellScreen shown_, first_;
    bool any_shown_ = false;
    bool opened_ = false;
    int escs_fed_ = 0;
    long idle_polls_ = 0;
    int rows_ = ts::screen_rows, cols_ = ts::screen_cols;
};

// Identity and change stamp of a file, to notice a write cheaply.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long mtime_s = 0, mtime_ns = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp stamp_of(const std::string& path);

}  // namespace fuzz_run
