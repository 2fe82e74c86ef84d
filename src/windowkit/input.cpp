/*
 * Passes each keyboard, pause and wait call to the display bound by wn_init, so call these only
 * between wn_init and wn_exit.
 */
#include "windowkit/input.h"

#include "textscreen/display.h"
#include "windowkit/window.h"

namespace wk {

uint16_t read_key() {
    return wn_display().read_key();
}
bool key_waiting() {
    return wn_display().key_waiting();
}
bool input_pending() {
    return wn_display().input_pending();
}
void delay_ms(int ms) {
    wn_display().delay_ms(ms);
}
void wait_for_input() {
    wn_display().wait_for_input();
}

}  // namespace wk
