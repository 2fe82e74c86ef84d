/*
 * Checks the text console on a scripted terminal: its window, colours, cursor, wrapping and
 * scrolling, and its byte-wise keyboard. The calls are free functions that work on whichever
 * display was attached last, so the fixture attaches one before a test and detaches it afterwards.
 * Console positions count from 1, column first and relative to the window, while the screen is
 * read from 0, row first.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/scenario.h"
#include "textscreen/display.h"
#include "textscreen/keys.h"

namespace {

using ts::ScriptedTerminal;
namespace key = ts::key;

// The display is built on the terminal, so term must be declared first. Detaching in TearDown
// keeps the console from holding a pointer to a display that is about to be destroyed.
struct ConsoleTest : ::testing::Test {
    ScriptedTerminal term;
    ts::Display display{term};
    void SetUp() override { console::attach(&display); }
    void TearDown() override { console::attach(nullptr); }
    const ts::CellScreen& screen() { return display.screen(); }
};

TEST_F(ConsoleTest, ClearUsesColoursAndHomesTheCursor) {
    console::set_window(3, 3, 78, 24);
    console::set_background(1);
    console::set_foreground(14);
    console::move_cursor(5, 5);
    console::clear_window();
    EXPECT_EQ(console::cursor_col(), 1);
    EXPECT_EQ(console::cursor_row(), 1);
    // The attribute is background 1 in the high half and foreground 14 in the low half, 0x1E.
    // Window corner 3, 3 is cell 2, 2 on the screen.
    EXPECT_EQ(screen().at(2, 2), (ts::Cell{' ', 0x1E}));
    EXPECT_EQ(screen().at(23, 77), (ts::Cell{' ', 0x1E}));
    EXPECT_EQ(screen().at(1, 2).attr, 0x07);  // outside the window
    EXPECT_EQ(screen().at(2, 78).attr, 0x07);
}

TEST_F(ConsoleTest, WritesWrapAtTheRightEdgeAndScrollAtTheBottom) {
    console::set_window(11, 6, 15, 8);  // 5 columns, 3 rows
    console::write_text("abcdefgh");
    EXPECT_EQ(support::row(screen(), 5, 10, 5), "abcde");
    EXPECT_EQ(support::row(screen(), 6, 10, 5), "fgh  ");
    // The window's third row takes "1"; the line feeds before "2" and "3" then scroll once each,
    // which pushes out "abcde" and "fgh".
    console::write_text("\r\n1\r\n2\r\n3");
    EXPECT_EQ(support::row(screen(), 5, 10, 5), "1    ");
    EXPECT_EQ(support::row(screen(), 6, 10, 5), "2    ");
    EXPECT_EQ(support::row(screen(), 7, 10, 5), "3    ");
    EXPECT_EQ(support::row(screen(), 8, 10, 5), "     ");  // below the window: untouched
}

TEST_F(ConsoleTest, TheLastCellOfTheWindowDoesNotScroll) {
    console::set_window(1, 1, 4, 2);
    // Eight characters fill the 4 by 2 window exactly. The wrap after the last one is held back
    // until another character comes; otherwise a full window would lose its top row.
    console::write_text("abcdwxyz");
    EXPECT_EQ(support::row(screen(), 0, 0, 4), "abcd");
    EXPECT_EQ(support::row(screen(), 1, 0, 4), "wxyz");
    // Only the next character scrolls.
    console::write_text("!");
    EXPECT_EQ(support::row(screen(), 0, 0, 4), "wxyz");
    EXPECT_EQ(support::row(screen(), 1, 0, 4), "!   ");
}

TEST_F(ConsoleTest, CursorOutsideTheWindowAndBadWindowsAreIgnored) {
    console::set_window(3, 3, 78, 24);
    console::move_cursor(10, 4);
    // The window has 78 - 3 + 1 = 76 columns and 22 rows, so this move and the next are each one
    // past an edge and leave the cursor at 10, 4.
    console::move_cursor(77, 1);
    console::move_cursor(1, 23);
    EXPECT_EQ(console::cursor_col(), 10);
    EXPECT_EQ(console::cursor_row(), 4);
    // Each of the three breaks one rule: a left edge below 1, a right edge past 80, and a right
    // edge before the left one.
    console::set_window(0, 1, 80, 25);
    console::set_window(1, 1, 81, 25);
    console::set_window(10, 1, 9, 25);
    console::move_cursor(76, 22);
    EXPECT_EQ(console::cursor_col(), 76);  // still the 76-column window
}

TEST_F(ConsoleTest, StoreCharKeepsAttributeAndCursor) {
    console::set_background(1);
    console::set_foreground(15);
    console::clear_window();
    console::move_cursor(7, 7);
    // Takes column and row of the whole screen, here its last cell. The character goes in without
    // scrolling, and 0x1F is what clear_window left there.
    console::store_char(80, 25, 0xD9);
    EXPECT_EQ(screen().at(24, 79), (ts::Cell{0xD9, 0x1F}));
    EXPECT_EQ(console::cursor_col(), 7);
}

// A key without a character takes two reads, first 0 and then its scan code: up gives 0 and 0x48.
// Esc and "+" take one.
TEST_F(ConsoleTest, KeysAsBytesWithOneKeyHandedBack) {
    term.key(ts::bios_code_for_char('+'))
        .key(key::up)
        .key(key::f10)
        .key(key::esc)
        .key(key::page_down);
    EXPECT_EQ(console::read_key_byte(), '+');
    EXPECT_EQ(console::read_key_byte(), 0);
    console::hand_back_key('=');  // comes before the scan code still owed
    EXPECT_EQ(console::read_key_byte(), '=');
    EXPECT_EQ(console::read_key_byte(), 0x48);
    EXPECT_EQ(console::read_key_byte(), 0);
    EXPECT_EQ(console::read_key_byte(), 0x44);
    EXPECT_EQ(console::read_key_byte(), 27);
    console::hand_back_key('<');
    EXPECT_EQ(console::read_key_byte(), '<');
    EXPECT_EQ(console::read_key_byte(), 0);
    EXPECT_EQ(console::read_key_byte(), 0x51);
}

TEST(ConsoleWithoutScreen, TextGoesToStandardOutput) {
    console::attach(nullptr);
    auto r = support::run_captured([] {
        console::write_text("FATAL ERROR:  x\n\r");
        return 0;
    });
    // Without a display the carriage return is dropped and only the line feed is written.
    EXPECT_EQ(r.out, "FATAL ERROR:  x\n");
}

}  // namespace
