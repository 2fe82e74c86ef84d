/*
 * Turns a terminfo string into bytes ready to send. The string is first scanned for conversions
 * that take anything but a number, then filled by tiparm, and last stripped of its delays.
 * fill_cap runs these steps in that order and gives an empty string when one of them fails.
 */
#include "textscreen/terminfo_strings.h"

#include <cctype>
#include <cstring>

#include "textscreen/terminfo_headers.h"

namespace ts {

bool takes_only_numbers(std::string_view cap) {
    auto is = [&](size_t i, const char* set) {
        return i < cap.size() && cap[i] != '\0' && std::strchr(set, cap[i]) != nullptr;
    };
    for (size_t i = 0; i < cap.size(); ++i) {
        if (cap[i] != '%') continue;
        if (++i >= cap.size()) return false;
        char c = cap[i];
        // One-letter operators end here, - and + among them, so %-5d passes as a subtraction
        // followed by the plain text 5d.
        if (std::strchr("%c+-*/m&|^=<>AO!~i?te;", c)) continue;
        if (c == 'p') {
            if (!is(i + 1, "123456789")) return false;
            ++i;
        } else if (c == 'P' || c == 'g') {
            if (i + 1 >= cap.size() || !std::isalpha(static_cast<unsigned char>(cap[i + 1])))
                return false;
            ++i;
        } else if (c == '\'') {
            // A character constant: %'x'.
            if (i + 2 >= cap.size() || cap[i + 2] != '\'') return false;
            i += 2;
        } else if (c == '{') {
            size_t j = i + 1;
            if (is(j, "-")) ++j;
            size_t digits = j;
            while (is(j, "0123456789")) ++j;
            if (j == digits || !is(j, "}")) return false;
            i = j;
        } else {
            // A printf conversion: [:]flags, width, precision, then d o x X
            // (s, and everything else, is refused).
            size_t j = i;
            // The colon lets through a flag that would otherwise be taken for an operator: %:-5d
            // runs on to the d and passes, while %5s stops at the s and is refused.
            if (is(j, ":")) ++j;
            while (is(j, "-+# ")) ++j;
            while (is(j, "0123456789")) ++j;
            if (is(j, ".")) {
                ++j;
                while (is(j, "0123456789")) ++j;
            }
            if (!is(j, "doxX")) return false;
            i = j;
        }
    }
    return true;
}

std::string without_delays(std::string_view cap) {
    std::string out;
    out.reserve(cap.size());
    for (size_t i = 0; i < cap.size(); ++i) {
        if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
            size_t end = cap.find('>', i + 2);
            // A $< that is never closed stays as plain text. Otherwise i lands on the >, so
            // ab$<5>c gives abc.
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += cap[i];
    }
    return out;
}

std::string fill_cap(const std::string& cap, int a, int b) {
    if (cap.empty() || !takes_only_numbers(cap)) return {};
    // Nine numbers whatever the string asks for: one that names %p9 must
    // not read past what was passed.
    const char* s = tiparm(cap.c_str(), a, b, 0, 0, 0, 0, 0, 0, 0);
    if (s == nullptr) return {};
    // tiparm's result lies in a buffer that its next call may overwrite, so the caller gets a
    // copy.
    return without_delays(s);
}

}  // namespace ts
