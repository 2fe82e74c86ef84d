#pragma once
// Code page 437: the PC's text-mode character set. The screen model keeps
// bytes; glyphs are only looked up when a frame is rendered.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Unicode code point of the PC glyph for each byte. 0x01-0x1F and 0x7F have
// their PC pictures; NUL shows as a blank.
extern const char32_t cp437_to_unicode[256];

// The byte whose glyph is this code point, or -1 when the code page lacks it.
int unicode_to_cp437(char32_t cp);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t cp);

// The code point of the UTF-8 character at text[i] and its length in bytes;
// length 0 for a byte that starts no well-formed character (overlong forms
// and surrogates included).
char32_t decode_utf8(std::string_view text, size_t i, size_t& length);

// UTF-8 text of a run of code page bytes.
std::string cp437_to_utf8(const std::string& bytes);

// Code page bytes of UTF-8 text, each character as the byte whose glyph it
// is; a control character (U+0001 to U+001F, U+007F) as its own byte.
// Nothing, with the reason in `why`, for text that is not UTF-8, a NUL, or
// a character the code page lacks.
std::optional<std::string> utf8_to_cp437(std::string_view text, std::string* why = nullptr);

// A name (a file's, as this machine spells it) as the PC showed it: one code
// page byte per character. A UTF-8 character the code page has becomes its
// byte (o with diaeresis: 0x94); any other character, and every byte that is
// not part of a UTF-8 character, becomes '?'. A control character stays the
// byte whose PC picture it is (a line feed shows as 0x0A's), so the result
// is drawn cell by cell, never obeyed as text.
std::string name_as_drawn(std::string_view name);

// How a glyph is drawn where the terminal cannot show Unicode: the letter of
// the terminal's line-drawing set that stands for it (0: none), and a plain
// ASCII character as the last resort. Printable ASCII stands for itself.
struct LineGlyph {
    char acs;
    char ascii;
    bool operator==(const LineGlyph&) const = default;
};
LineGlyph cp437_line_glyph(uint8_t byte);

}  // namespace text
