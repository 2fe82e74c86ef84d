#include "brenok/pilot/prompt.h"

#include <cstdint>

#include "brenok/shell/typed_number.h"
#include "windowkit/window.h"

namespace brenok {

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
