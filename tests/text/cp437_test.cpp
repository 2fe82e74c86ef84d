/*
 * Checks the conversions between code page 437 bytes, Unicode and terminal line-drawing
 * characters. The byte-to-Unicode table is pinned at chosen bytes first, then used as input to
 * test the reverse lookup. The later tests cover whole strings in both directions and the fallback
 * for terminals without Unicode.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, PcGlyphsForControlBytesAndBoxes) {
    struct Case {
        uint8_t byte;
        char32_t cp;
    } cases[] = {{0x00, U' '},      {0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x1D, U'\u2194'},
                 {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
                 {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xBC, U'\u255D'},
                 {0xC4, U'\u2500'}, {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
                 {0xDA, U'\u250C'}, {0xD9, U'\u2518'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
                 {0xFF, U'\u00A0'}};
    // The cast makes a failure print the byte as a number instead of a raw character.
    for (auto c : cases) EXPECT_EQ(text::cp437_to_unicode[c.byte], c.cp) << "byte " << int(c.byte);
}

TEST(Cp437, EveryGlyphMapsBack) {
    // Starts at 1 because byte 0 draws as a space, like 0x20, so it cannot map back to itself.
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(text::unicode_to_cp437(text::cp437_to_unicode[b]), b) << b;
    EXPECT_EQ(text::unicode_to_cp437(U'\u20AC'), -1);
}

TEST(Cp437, Utf8OfBytes) {
    EXPECT_EQ(text::cp437_to_utf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
    // The explicit length keeps the embedded NUL, which must come out as a space.
    EXPECT_EQ(text::cp437_to_utf8(std::string("a\0b", 3)), "a b");
}

TEST(Cp437, NamesAsThePcShowedThem) {
    struct Case {
        const char* what;
        std::string name;
        // Expected code page bytes. A well-formed character outside the page gives one '?', so the
        // four bytes F0 9F 9A 80 give one, while malformed input gives one per byte, so ED A0 80
        // gives three.
        std::string drawn;
    } cases[] = {
        {"plain", "ACE.PLT", "ACE.PLT"},
        {"letter of the code page", "pil\xC3\xB6t.plt", "pil\x94t.plt"},
        {"box piece and picture", "\xE2\x95\x94\xE2\x98\xBA", "\xC9\x01"},
        {"not in the code page",
         "\xE2\x82\xAC"
         "5.plt",
         "?5.plt"},
        {"outside the plane", "\xF0\x9F\x9A\x80.plt", "?.plt"},
        {"control bytes as their pictures", "new\nline\x1B[2J\x7F", "new\nline\x1B[2J\x7F"},
        {"a byte that is no UTF-8", "pil\xF6t", "pil?t"},
        {"cut short at the end", "ab\xC3", "ab?"},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         "a??b"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"continuation alone", "\x80x", "?x"},
    };
    for (const Case& c : cases) EXPECT_EQ(text::name_as_drawn(c.name), c.drawn) << c.what;
}

TEST(Cp437, LineDrawingWithoutUnicode) {
    struct Case {
        uint8_t byte;
        // First the VT100 line-drawing letter, or 0 if there is none, then the ASCII fallback.
        // Single and double lines share an entry: 0xC4 and 0xCD both give 'q' and '-'.
        text::LineGlyph want;
    } cases[] = {{'A', {0, 'A'}},    {' ', {0, ' '}},    {0xC4, {'q', '-'}}, {0xCD, {'q', '-'}},
                 {0xB3, {'x', '|'}}, {0xBA, {'x', '|'}}, {0xDA, {'l', '+'}}, {0xC9, {'l', '+'}},
                 {0xBF, {'k', '+'}}, {0xBB, {'k', '+'}}, {0xC0, {'m', '+'}}, {0xC8, {'m', '+'}},
                 {0xD9, {'j', '+'}}, {0xBC, {'j', '+'}}, {0xC3, {'t', '+'}}, {0xB4, {'u', '+'}},
                 {0xC2, {'w', '+'}}, {0xC1, {'v', '+'}}, {0xC5, {'n', '+'}}, {0xCE, {'n', '+'}},
                 {0xDB, {'0', '#'}}, {0xB1, {'a', '#'}}, {0x19, {'.', 'v'}}, {0x0F, {0, '*'}},
                 {0x82, {0, 'e'}},   {0x00, {0, ' '}},   {0xE0, {0, '?'}}};
    for (auto c : cases)
        EXPECT_EQ(text::cp437_line_glyph(c.byte), c.want) << "byte " << int(c.byte);
}

}  // namespace
