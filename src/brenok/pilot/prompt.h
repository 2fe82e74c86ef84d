#pragma once
// The number prompts of the pilot editor's field edits: a reply of at most
// nine characters read in the digits mode, converted the way the old C
// library's atol did it on a 32-bit long.

#include <cstdint>

#include "brenok/shell/editor_context.h"
#include "windowkit/window.h"

namespace brenok {

// Reads a reply in the digits mode into a 10-byte buffer. False for an empty
// reply; otherwise `value` is the reply's number.
bool read_number(wk::Window* w, int32_t& value);

// As read_number, but also false when the number lies outside lo..hi: the
// range is applied to the whole number, before it is cut to its field.
bool read_number_in(wk::Window* w, int32_t lo, int32_t hi, int32_t& value);

}  // namespace brenok
