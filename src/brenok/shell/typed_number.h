#pragma once
// The number prompts of both editors: a reply of at most nine characters
// read in the digits mode, converted the way the old C library's atol read
// it on a 32-bit long.

#include <cstdint>

#include "windowkit/window.h"

namespace brenok {

// An optional sign, then decimal digits up to the first other character, of
// the 9 characters a prompt holds (9 digits always fit 32 bits). A lone sign,
// or no digit at all, gives 0.
int32_t typed_number(const char* text);

// Reads a reply in the digits mode into a 10-byte buffer. False for an empty
// reply; otherwise `value` is the reply's number.
bool read_number(wk::Window* w, int32_t& value);

// As read_number, but also false when the number lies outside lo..hi: the
// range is applied to the whole number, before it is cut to its field.
bool read_number_in(wk::Window* w, int32_t lo, int32_t hi, int32_t& value);

}  // namespace brenok
