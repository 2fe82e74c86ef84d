#include "text/printable.h"

#include <cstdint>
#include <cstdio>

namespace text {

namespace {

// The length of the valid UTF-8 sequence at s[i] and its code point, or 0
// when the bytes there are no such sequence (a stray continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF, or cut short).
size_t utf8_sequence(std::string_view s, size_t i, uint32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t min = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

// Characters a terminal takes as commands or that reorder what follows.
bool is_hidden_control(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) ||      // C1 controls (0x9B is CSI)
           cp == 0x061C ||                    // Arabic letter mark
           cp == 0x200E || cp == 0x200F ||    // left-to-right and right-to-left marks
           (cp >= 0x202A && cp <= 0x202E) ||  // embeddings and overrides
           (cp >= 0x2066 && cp <= 0x2069) ||  // isolates
           cp == 0x2028 || cp == 0x2029;      // line and paragraph separators
}

std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    char buf[16];
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        size_t n = utf8_sequence(s, i, cp);
        if (n == 0 || cp < 0x20 || cp == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(s[i]));
            out += buf;
            ++i;
            continue;
        }
        if (is_hidden_control(cp)) {
            std::snprintf(buf, sizeof buf, "\\u{%04x}", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(s.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string json_printable(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    char buf[16];
    for (size_t i = 0; i < json.size();) {
        uint32_t cp = 0;
        size_t n = utf8_sequence(json, i, cp);
        if (n > 1 && is_hidden_control(cp)) {
            // Every one of them is below U+10000: one escape.
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(json.substr(i, n == 0 ? 1 : n));
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

}  // namespace text
