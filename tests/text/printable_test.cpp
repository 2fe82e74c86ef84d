/*
 * Runs a table of byte strings through text::printable and compares each result with the expected
 * text: controls, malformed UTF-8 and direction marks must come out as visible escapes, while
 * other text, backslashes included, passes unchanged.
 */
#include "text/printable.h"

#include <gtest/gtest.h>

namespace {

TEST(Printable, ControlsAndBrokenUtf8AreWrittenOutEverythingElseStays) {
    struct Case {
        const char* what;
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "ACE.PLT", "ACE.PLT"},
        {"UTF-8 letters", "pil\xc3\xb6t \xe2\x82\xac \xf0\x9f\x9a\x80",
         "pil\xc3\xb6t \xe2\x82\xac \xf0\x9f\x9a\x80"},
        {"a backslash stays", "pilots\\ace", "pilots\\ace"},
        {"a title sequence", "a\x1b]2;owned\x07.plt", "a\\x1b]2;owned\\x07.plt"},
        {"newline, tab, NUL", std::string("a\nb\tc\0d", 7), "a\\x0ab\\x09c\\x00d"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"a raw C1 byte",
         "a\x9b"
         "31m",
         "a\\x9b31m"},
        {"C1 in UTF-8",
         "a\xc2\x9b"
         "31m",
         "a\\u{009b}31m"},
        {"next line in UTF-8", "\xc2\x85", "\\u{0085}"},
        {"right-to-left override", "evil\xe2\x80\xaegnp.plt", "evil\\u{202e}gnp.plt"},
        {"isolates and marks", "\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c",
         "\\u{2066}\\u{2069}\\u{200f}\\u{061c}"},
        {"line separator",
         "a\xe2\x80\xa8"
         "b",
         "a\\u{2028}b"},
        {"a lone continuation byte",
         "a\x80"
         "b",
         "a\\x80b"},
        {"cut short at the end", "a\xe2\x82", "a\\xe2\\x82"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a lead byte before ASCII", "\xc3(", "\\xc3("},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::printable(c.in), c.out) << c.what;
    }
}

}  // namespace
