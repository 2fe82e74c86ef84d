#include "text/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built at compile time, as the tables build them.
constexpr auto menu_quit = text::padded<12>(1, "<Esc>-QUIT");
constexpr auto full = text::padded<3>(0, "abc");
constexpr auto type_line =
    text::fixed_text<12>{}.text(" ").number(17).text(")").blanks_to(7).text("Y-W");
constexpr auto one_digit = text::fixed_text<12>{}.text(" ").number(7).text(")").blanks_to(7).pad();
constexpr auto past_column = text::fixed_text<8>{}.text("abcdef").blanks_to(3).text("g");
constexpr auto zero = text::fixed_text<2>{}.number(0);

TEST(FixedText, BuildsEachShapeTheTablesUse) {
    EXPECT_EQ(std::string(menu_quit.s), " <Esc>-QUIT ");
    EXPECT_EQ(std::string(full.s), "abc");
    // A text not padded ends where it ends.
    EXPECT_EQ(std::string(type_line.s), " 17)   Y-W");
    EXPECT_EQ(std::string(one_digit.s), " 7)         ");
    // A column already passed adds no blanks.
    EXPECT_EQ(std::string(past_column.s), "abcdefg");
    EXPECT_EQ(std::string(zero.s), "0");
}

}  // namespace
