#pragma once
// What a program needs of the terminal it runs in: show a frame of cells,
// hand over the next thing the user did, keep time. One implementation drives
// a real terminal from its terminfo entry, the other plays a script for the
// tests.

#include <cstdint>

#include "textscreen/cell_screen.h"
#include "textscreen/input_event.h"

namespace ts {

// The mouse pointer, drawn by us as one cell over the frame.
struct PointerCell {
    bool shown = false;
    int row = 0;
    int col = 0;
    uint8_t ch = 0;
    uint8_t attr = 0;
    bool operator==(const PointerCell&) const = default;
};

class Terminal {
  public:
    virtual ~Terminal() = default;

    // Shows this frame; only what changed since the last one needs sending.
    virtual void present(const CellScreen& screen, const PointerCell& pointer) = 0;

    // Waits up to timeout_ms (-1: without limit) for the next input event.
    // Returns false when the time ran out first.
    virtual bool wait_event(InputEvent& ev, int timeout_ms) = 0;

    // A clock in milliseconds, and a pause that leaves typed keys waiting.
    virtual int64_t now_ms() = 0;
    virtual void sleep_ms(int ms) = 0;

    virtual void bell() = 0;
    virtual bool has_mouse() const = 0;

    // Gives the terminal back as it was. With a screen, that screen is left
    // visible on the terminal's own page with the cursor at the start of its
    // last row; without one, what the terminal showed before comes back.
    virtual void close(const CellScreen* leave_visible) = 0;
};

}  // namespace ts
