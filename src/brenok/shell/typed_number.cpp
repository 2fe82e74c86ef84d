/*
 * Turns a reply typed into a window into a 32-bit number. Each reader builds on the function above
 * it, and a refused reply leaves the caller's value as it was.
 */
#include "brenok/shell/typed_number.h"

namespace brenok {

int32_t typed_number(const char* text) {
    constexpr int max_chars = 9;
    int i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    int32_t value = 0;
    // The sign counts towards the nine characters, so "-123456789" gives -12345678.
    for (; i < max_chars && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool read_number(wk::Window* w, int32_t& value) {
    char reply[10];
    wk::wn_gets(w, reply, sizeof reply, wk::gets_numeric, nullptr);
    if (reply[0] == '\0') return false;
    value = typed_number(reply);
    return true;
}

bool read_number_in(wk::Window* w, int32_t lo, int32_t hi, int32_t& value) {
    int32_t v = 0;
    if (!read_number(w, v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

}  // namespace brenok
