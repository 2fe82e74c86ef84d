#pragma once
// Keyboard and clock of the window system's programs.

#include <cstdint>

namespace wk {

// Waits for a key and returns its BIOS code.
uint16_t read_key();
// Whether a key is waiting.
bool key_waiting();
// Whether the user did anything not yet handled (a key, the mouse).
bool input_pending();
// A pause of ms milliseconds; keys typed meanwhile stay waiting.
void delay_ms(int ms);
// Blocks until the user does something (a key or the mouse): what a loop
// that polls does instead of spinning.
void wait_for_input();

}  // namespace wk
