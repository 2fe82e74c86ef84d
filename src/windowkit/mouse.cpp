/*
 * Turns mouse calls into calls on the window system's display. The handle carries no state and
 * only tells that a mouse is present: mo_reset gives it out, and with a null handle the other
 * calls do nothing or report zeros.
 */
#include "windowkit/mouse.h"

#include "textscreen/display.h"
#include "windowkit/window.h"

namespace wk {

struct Mouse {
    int unused = 0;
};

namespace {
Mouse g_mouse;
}

Mouse* mo_reset() {
    // Tested first because wn_display dereferences a pointer that is null outside wn_init and
    // wn_exit.
    if (!wn_started()) return nullptr;
    ts::Display& d = wn_display();
    d.reset_mouse();
    return d.mouse_present() ? &g_mouse : nullptr;
}

void mo_reigon(Mouse* m, int row, int col, int width, int height) {
    if (m) wn_display().confine_pointer(row, col, width, height);
}

void mo_setptr(Mouse* m, int ch, int attr) {
    if (m) wn_display().set_pointer_shape(static_cast<uint8_t>(ch), static_cast<uint8_t>(attr));
}

void mo_cmove(Mouse* m, int row, int col) {
    if (m) wn_display().move_pointer(row, col);
}

void mo_show(Mouse* m) {
    if (m) wn_display().show_pointer(true);
}

void mo_hide(Mouse* m) {
    if (m) wn_display().show_pointer(false);
}

void mo_rcpos(Mouse* m, int* buttons, int* row, int* col) {
    int r = 0, c = 0;
    if (m) wn_display().pointer_position(r, c);
    // Held buttons are not reported, here or in mo_release: both give 0.
    if (buttons) *buttons = 0;
    if (row) *row = r;
    if (col) *col = c;
}

void mo_release(Mouse* m, int button, int* buttons, int* count, int* row, int* col) {
    int r = 0, c = 0, n = 0;
    if (m) n = wn_display().take_releases(button, r, c);
    if (buttons) *buttons = 0;
    if (count) *count = n;
    if (row) *row = r;
    if (col) *col = c;
}

}  // namespace wk
