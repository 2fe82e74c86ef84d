// Strings of a terminfo entry as bytes for the terminal: which ones take
// only numbers, and what filling them in gives.
#include "textscreen/terminfo_strings.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminfoStrings, OnlyStringsThatTakeNumbersAreFilledIn) {
    struct Case {
        const char* cap;
        int a, b;
        const char* bytes;  // nullptr: refused, nothing to send
    } cases[] = {
        {"\033[%i%p1%d;%p2%dH", 4, 9, "\033[5;10H"},
        {"\033[%i%p1%d;%p2%dH$<5>", 0, 0, "\033[1;1H"},
        {"\033[m\017$<2/>", 0, 0, "\033[m\017"},
        {"%p1%c\033[%p2%{1}%-%db", 'x', 5, "x\033[4b"},
        {"\033[?1006;1000%?%p1%{1}%=%th%el%;", 1, 0, "\033[?1006;1000h"},
        {"\033[?1006;1000%?%p1%{1}%=%th%el%;", 0, 0, "\033[?1006;1000l"},
        {"\033[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", 200, 0, "\033[38;5;200m"},
        {"%p1%'@'%+%c", 1, 0, "A"},
        {"\033[%p1%:-3dX", 7, 0, "\033[7  X"},
        {"100%%", 0, 0, "100%"},
        {"\033[%p1%02x;%p2%Xz", 10, 255, "\033[0a;FFz"},
        // A string, its length, or nothing at all where a number should go.
        {"\033[%p1%s;%p2%dH", 1, 2, nullptr},
        {"\033[%p1%:-10sH", 1, 2, nullptr},
        {"%p1%l%d", 1, 0, nullptr},
        {"\033[%p1%dH%", 1, 0, nullptr},
        {"%p0%d", 1, 0, nullptr},
        {"%{12", 1, 0, nullptr},
        {"%y", 1, 0, nullptr},
        {"", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.cap)));
        EXPECT_EQ(ts::takes_only_numbers(c.cap), c.bytes != nullptr || *c.cap == '\0');
        EXPECT_EQ(ts::fill_cap(c.cap, c.a, c.b), c.bytes ? c.bytes : "");
    }
}

}  // namespace
