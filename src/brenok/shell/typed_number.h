#pragma once
// The number a prompt's answer stands for, read the way the old C library's
// atol read it on a 32-bit long.

#include <cstdint>

namespace brenok {

// An optional sign, then decimal digits up to the first other character, of
// the 9 characters a prompt holds (9 digits always fit 32 bits). A lone sign,
// or no digit at all, gives 0.
int32_t typed_number(const char* text);

}  // namespace brenok
