/*
 * Keeps the page, the typed keys and the mouse state between the program and a Terminal. Input
 * comes in only through pump, which hands each event to take: keys queue up in keys_, while mouse
 * events move pointer_ and update buttons_. The reading methods pump as needed and answer from
 * that state, so a key or a release that arrives early waits until it is asked for. The public
 * methods that wait present the page first.
 */
#include "textscreen/display.h"

#include <algorithm>

namespace ts {

Display::Display(Terminal& terminal) : terminal_(terminal) {
    screen_.fill(' ', 0x07);
}

void Display::present() {
    terminal_.present(screen_, pointer_);
}

void Display::take(const InputEvent& ev) {
    switch (ev.type) {
        case InputEvent::Type::key:
            keys_.push_back(ev.key);
            break;
        case InputEvent::Type::mouse_move:
            pointer_.row = ev.row;
            pointer_.col = ev.col;
            clamp_pointer();
            break;
        case InputEvent::Type::mouse_press:
            pointer_.row = ev.row;
            pointer_.col = ev.col;
            clamp_pointer();
            // Another button number still moves the pointer but must not index the three-entry
            // array.
            if (ev.button >= 0 && ev.button < 3) buttons_[ev.button].down = true;
            break;
        case InputEvent::Type::mouse_release:
            pointer_.row = ev.row;
            pointer_.col = ev.col;
            clamp_pointer();
            if (ev.button >= 0 && ev.button < 3) {
                MouseButtons& b = buttons_[ev.button];
                b.down = false;
                ++b.releases;
                // Where the button really came up: a click beside a confined
                // pointer's region must not land on the region's edge.
                b.last_row = ev.row;
                b.last_col = ev.col;
            }
            break;
    }
}

bool Display::pump(int timeout_ms) {
    InputEvent ev;
    // Only this first wait may block; the loop below asks with timeout 0 until nothing is left.
    if (!terminal_.wait_event(ev, timeout_ms)) return false;
    take(ev);
    while (terminal_.wait_event(ev, 0)) take(ev);
    return true;
}

bool Display::key_waiting() {
    if (keys_.empty()) pump(0);
    return !keys_.empty();
}

bool Display::input_pending() {
    // Pumped before the test, so mouse events are taken even when a key is already queued.
    bool took = pump(0);
    return took || !keys_.empty();
}

uint16_t Display::read_key() {
    present();
    while (keys_.empty()) pump(-1);
    uint16_t k = keys_.front();
    keys_.pop_front();
    return k;
}

void Display::delay_ms(int ms) {
    present();
    terminal_.sleep_ms(ms);
}

void Display::wait_for_input() {
    present();
    pump(-1);
}

void Display::pointer_position(int& row, int& col) {
    pump(0);
    row = pointer_.row;
    col = pointer_.col;
}

int Display::take_releases(int button, int& row, int& col) {
    pump(0);
    if (button < 0 || button > 2) return 0;
    MouseButtons& b = buttons_[button];
    int n = b.releases;
    b.releases = 0;
    // The count starts again at 0 but the position stays, so a call that returns 0 still reports
    // the last release.
    row = b.last_row;
    col = b.last_col;
    return n;
}

void Display::set_pointer_shape(uint8_t ch, uint8_t attr) {
    pointer_.ch = ch;
    pointer_.attr = attr;
}

void Display::show_pointer(bool shown) {
    pointer_.shown = shown && mouse_present();
}

void Display::move_pointer(int row, int col) {
    pointer_.row = row;
    pointer_.col = col;
    clamp_pointer();
}

void Display::confine_pointer(int row, int col, int width, int height) {
    region_row_ = std::clamp(row, 0, screen_rows - 1);
    region_col_ = std::clamp(col, 0, screen_cols - 1);
    // The start is clamped first, so at least one row is left for the size: row 20 with height 10
    // gives 25 - 20 = 5 rows, 20 to 24.
    region_rows_ = std::clamp(height, 1, screen_rows - region_row_);
    region_cols_ = std::clamp(width, 1, screen_cols - region_col_);
    clamp_pointer();
}

void Display::clamp_pointer() {
    pointer_.row = std::clamp(pointer_.row, region_row_, region_row_ + region_rows_ - 1);
    pointer_.col = std::clamp(pointer_.col, region_col_, region_col_ + region_cols_ - 1);
}

void Display::reset_mouse() {
    pointer_.shown = false;
    region_row_ = region_col_ = 0;
    region_rows_ = screen_rows;
    region_cols_ = screen_cols;
    for (auto& b : buttons_) b = MouseButtons{};
}

}  // namespace ts
