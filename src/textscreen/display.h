#pragma once
// The screen and the input of one program run: the cell page the program
// draws into, the keys typed ahead, the mouse as the program sees it, and the
// clock. The window kit and the console are built on this; neither talks to
// the terminal itself.

#include <cstdint>
#include <deque>

#include "textscreen/cell_screen.h"
#include "textscreen/terminal.h"

namespace ts {

struct MouseButtons {
    int releases = 0;  // since last asked
    int last_row = 0;  // where the last release happened
    int last_col = 0;
    bool down = false;
};

class Display {
  public:
    explicit Display(Terminal& terminal);

    CellScreen& screen() { return screen_; }
    const CellScreen& screen() const { return screen_; }
    Terminal& terminal() { return terminal_; }

    // Sends the page (and the pointer) to the terminal.
    void present();

    // Keyboard: is a key waiting, and read one (waiting without limit).
    bool key_waiting();
    // Whether the user has done anything not yet handled: a key waiting, or
    // a mouse event that came in just now.
    bool input_pending();
    uint16_t read_key();

    // A pause; keys typed meanwhile stay waiting.
    void delay_ms(int ms);
    int64_t now_ms() { return terminal_.now_ms(); }

    // Blocks until the user does anything at all (a key, a mouse move or
    // click). Used where the program would otherwise poll in a loop.
    void wait_for_input();

    void bell() { terminal_.bell(); }

    // Mouse, when the terminal has one.
    bool mouse_present() const { return terminal_.has_mouse(); }
    void pointer_position(int& row, int& col);
    // Releases of a button since the last call, and where the last one was.
    int take_releases(int button, int& row, int& col);
    void set_pointer_shape(uint8_t ch, uint8_t attr);
    void show_pointer(bool shown);
    void move_pointer(int row, int col);
    void confine_pointer(int row, int col, int width, int height);
    void reset_mouse();

  private:
    void take(const InputEvent& ev);
    // Takes every event that is already there; waits up to timeout_ms for the
    // first one. Returns whether any event came.
    bool pump(int timeout_ms);
    void clamp_pointer();

    Terminal& terminal_;
    CellScreen screen_;
    std::deque<uint16_t> keys_;
    PointerCell pointer_;
    MouseButtons buttons_[3];
    int region_row_ = 0, region_col_ = 0;
    int region_rows_ = screen_rows, region_cols_ = screen_cols;
};

}  // namespace ts
