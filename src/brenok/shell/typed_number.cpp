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
    for (; i < max_chars && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace brenok
