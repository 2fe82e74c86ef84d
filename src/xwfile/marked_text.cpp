/*
 * Turns the game's text bytes into text with readable marks and back. Writing goes through
 * marked_text, which settles highlights, line breaks and unpaired marks itself and hands the other
 * bytes to append_marked. Reading goes through unmarked_text, which fills two vectors of equal
 * growth, one of bytes and one of lights. A mark or escape added on one side needs its counterpart
 * on the other. with_game_marks is a looser conversion for typed text and refuses nothing.
 */
#include "xwfile/marked_text.h"

#include <algorithm>

#include "field_table/field_table.h"
#include "text/cp437.h"

namespace xwfile {

void append_marked(std::string& out, uint8_t byte, mark_form form) {
    if (byte == 0x02)
        out += "{b}";
    else if (byte == 0x01)
        out += "{/b}";
    else if (byte == '{')
        out += "{{";
    else if (form == mark_form::line)
        fields::append_text_byte(out, byte);
    else
        text::append_utf8(out, text::cp437_to_unicode[byte]);
}

namespace {

// Which of the game's marks pair as the reader wants them: a 0x02, then a
// 0x01 before the next 0x02.
std::vector<bool> paired_marks(const uint8_t* chars, size_t n) {
    std::vector<bool> paired(n, false);
    // The index of the latest 0x02 still waiting for its 0x01, with n for none. A second 0x02
    // takes the place of the first, so in 02 02 01 only the last two bytes pair.
    size_t open = n;
    for (size_t i = 0; i < n; ++i) {
        if (chars[i] == 0x02) {
            open = i;
        } else if (chars[i] == 0x01 && open != n) {
            paired[open] = paired[i] = true;
            open = n;
        }
    }
    return paired;
}

// Gives -1 for a character that is no hex digit, so callers test the sign: 0 is a digit like the
// others.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string marked_text(const uint8_t* chars, size_t n, const uint8_t* highlights, mark_form form,
                        size_t limit) {
    std::string out;
    out.reserve(std::min(n, limit) + 8);
    std::vector<bool> paired;
    // The pairs are sought over all n bytes, not only the first limit, so a 0x02 whose 0x01 lies
    // past the cut is still written as {b}. In the po form the vector stays empty and is not
    // indexed.
    if (form == mark_form::line) paired = paired_marks(chars, n);
    bool lit = false;
    for (size_t i = 0; i < n && i < limit; ++i) {
        bool h = highlights != nullptr && highlights[i] != 0;
        // A mark is written only where the light changes: lights 0 1 1 0 give {h} before the
        // second character and {/h} before the fourth.
        if (h != lit) out += h ? "{h}" : "{/h}";
        lit = h;
        uint8_t c = chars[i];
        // A NUL becomes a new line like '$', and unmarked_text gives '$' for a new line, so a NUL
        // comes back as '$' in this form.
        if (form == mark_form::po && (c == '$' || c == 0))
            out += '\n';
        else if (form == mark_form::line && (c == 0x01 || c == 0x02) && !paired[i])
            fields::append_text_byte(out, c);
        else
            append_marked(out, c, form);
    }
    // Closes a highlight that is still lit at the end of the text or at the cut.
    if (lit) out += "{/h}";
    return out;
}

// Appends to chars and lights without clearing them. After a false return they hold what was read
// before the error.
bool unmarked_text(std::string_view s, bool highlights, mark_form form, std::vector<uint8_t>& chars,
                   std::vector<uint8_t>& lights, std::string& why) {
    bool lit = false, bright = false;
    // The two vectors grow together, and each byte takes the light in force when it is put. {h}
    // and {/h} only change lit and put no byte.
    auto put = [&](uint8_t c) {
        chars.push_back(c);
        lights.push_back(lit);
    };
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '{') {
            if (s.compare(i, 2, "{{") == 0) {
                put('{');
                i += 2;
                continue;
            }
            // Without a closing brace the mark is the whole rest of the text, which equals none of
            // the four marks and is refused before close is used to move on.
            size_t close = s.find('}', i);
            std::string mark(close == std::string_view::npos ? s.substr(i)
                                                             : s.substr(i, close - i + 1));
            bool open = mark == "{h}" || mark == "{b}";
            bool shut = mark == "{/h}" || mark == "{/b}";
            if (!open && !shut) {
                why = "unknown mark " + mark + " (the marks are {h}, {/h}, {b}, {/b}; {{ is a {)";
                return false;
            }
            // The letter is next to last in the opening and the closing mark alike.
            bool is_h = mark[mark.size() - 2] == 'h';
            if (is_h && !highlights) {
                why = "a tag has no highlighting; " + mark + " cannot be kept";
                return false;
            }
            bool& state = is_h ? lit : bright;
            // An opening mark needs its state off and a closing one needs it on, so this one
            // comparison catches {b}{b} as well as a lone {/b}.
            if (state == open) {
                why = "the marks do not pair: " + mark +
                      (open ? " inside another" : " without its opening");
                return false;
            }
            state = open;
            if (!is_h) put(open ? 0x02 : 0x01);
            i = close + 1;
            continue;
        }
        if (form == mark_form::line && s[i] == '\\') {
            char next = i + 1 < s.size() ? s[i + 1] : '\0';
            if (next == '\\' || next == '"') {
                put(static_cast<uint8_t>(next));
                i += 2;
                continue;
            }
            // A missing or bad first digit makes lo -1 too, so the test of lo covers both digits.
            // \x4A gives 4 * 16 + 10 = 74.
            int hi = next == 'x' && i + 2 < s.size() ? hex_digit(s[i + 2]) : -1;
            int lo = hi >= 0 && i + 3 < s.size() ? hex_digit(s[i + 3]) : -1;
            if (lo < 0) {
                why =
                    "a backslash must be followed by another, by a double quote or by x and "
                    "two hex digits";
                return false;
            }
            put(static_cast<uint8_t>(hi * 16 + lo));
            i += 4;
            continue;
        }
        size_t len = 0;
        char32_t cp = text::decode_utf8(s, i, len);
        if (len == 0) {
            why = "the text is not UTF-8";
            return false;
        }
        int byte = form == mark_form::po && cp == '\n' ? '$' : text::unicode_to_cp437(cp);
        // A result of 0 is refused like a negative one; a zero byte can only be written on a line,
        // as \x00.
        if (byte <= 0) {
            // Named by its number: it may be a character that must not reach
            // a terminal.
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp));
            why = std::string("the character ") + number + " is not in code page 437";
            return false;
        }
        put(static_cast<uint8_t>(byte));
        i += len;
    }
    if (lit || bright) {
        why = std::string("the marks do not pair: ") + (lit ? "{h}" : "{b}") + " is not closed";
        return false;
    }
    return true;
}

// {{ is taken as a pair before what follows it is looked at, so {{b} gives the plain text {b} and
// not a 0x02.
std::string with_game_marks(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (size_t i = 0; i < typed.size();) {
        if (typed.compare(i, 3, "{b}") == 0) {
            out += '\x02';
            i += 3;
        } else if (typed.compare(i, 4, "{/b}") == 0) {
            out += '\x01';
            i += 4;
        } else if (typed.compare(i, 2, "{{") == 0) {
            out += '{';
            i += 2;
        } else {
            out += typed[i++];
        }
    }
    return out;
}

}  // namespace xwfile
