#pragma once

#include <cstdint>

#include "windowkit/mouse.h"

namespace brenok {

// Waits for any key (read and dropped) or, with a mouse, a release of the
// left button. Draws nothing: the caller prints its own prompt first.
void press_any_key(wk::Mouse* mouse);

// As press_any_key, but gives the key read: 0 when a mouse release ended it.
uint16_t press_any_key_code(wk::Mouse* mouse);

}  // namespace brenok
