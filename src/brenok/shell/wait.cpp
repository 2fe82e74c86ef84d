/*
 * Polls the keyboard, then the mouse, and calls wait_for_input between rounds.
 */
#include "brenok/shell/wait.h"

#include <cstdint>

#include "windowkit/input.h"

namespace brenok {

uint16_t press_any_key_code(wk::Mouse* mouse) {
    for (;;) {
        // With both pending, the key ends the wait and the release stays uncollected.
        if (wk::key_waiting()) return wk::read_key();
        if (mouse) {
            int buttons = 0, count = 0, row = 0, col = 0;
            wk::mo_release(mouse, 0, &buttons, &count, &row, &col);
            if (count != 0) return 0;
        }
        wk::wait_for_input();
    }
}

void press_any_key(wk::Mouse* mouse) {
    press_any_key_code(mouse);
}

}  // namespace brenok
