/*
 * Opens windows on a display backed by a scripted terminal, then compares the page's characters
 * and attributes, the bells rung and the text read with what is expected. The fixture binds the
 * window functions to its display before each test and releases them afterwards; those functions
 * share that state, as the display is named only at the start. Keys for the input tests are queued
 * on the terminal before the read begins. Rows and columns on the page count from 0 and include
 * the frame, so the interior starts one cell in.
 */
#include "windowkit/window.h"

#include <gtest/gtest.h>

#include "support/scenario.h"
#include "textscreen/display.h"
#include "textscreen/keys.h"

namespace {

using support::row;
namespace key = ts::key;

class WindowKit : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(wk::wn_init(display)); }
    void TearDown() override { wk::wn_exit(); }
    const ts::CellScreen& page() { return display.screen(); }

    // Declared before the display, which is built on it and is destroyed first.
    ts::ScriptedTerminal term;
    ts::Display display{term};
};

TEST_F(WindowKit, OpenDrawsFrameAndCloseRestores) {
    ts::CellScreen before = page();
    // The position is that of the frame, the size that of the interior: 4 by 2 at row 2, column 3
    // takes rows 2 to 5 and columns 3 to 8. The interior attribute comes before the frame's.
    wk::Window* w = wk::wn_open(0, 2, 3, 4, 2, 0x17, 0x1E);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(row(page(), 2, 3, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(row(page(), 3, 3, 6), "\xBA    \xBA");
    EXPECT_EQ(row(page(), 5, 3, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(page().at(2, 3).attr, 0x1E);
    EXPECT_EQ(page().at(3, 4).attr, 0x17);
    wk::wn_close(w);
    EXPECT_EQ(page(), before);
}

// The frame adds 2 to each dimension, so 78 by 23 fills the page of 80 by 25. Width 79 needs 81
// columns, row 1 with height 23 reaches a 26th row, and column 2 with width 77 ends one column too
// far.
TEST_F(WindowKit, FrameMustFitThePage) {
    EXPECT_NE(wk::wn_open(0, 0, 0, 78, 23, 7, 7), nullptr);
    EXPECT_EQ(wk::wn_open(0, 0, 0, 79, 23, 7, 7), nullptr);
    EXPECT_EQ(wk::wn_open(0, 1, 0, 78, 23, 7, 7), nullptr);
    EXPECT_EQ(wk::wn_open(0, 0, 2, 77, 1, 7, 7), nullptr);
}

TEST_F(WindowKit, NestedWindowsComeBackInOrder) {
    wk::Window* a = wk::wn_open(0, 0, 0, 78, 23, 0x17, 0x17);
    wk::wn_printf(a, "under");
    // Taken after the text is written, so closing the upper window must bring back the lower one's
    // contents as well as its frame.
    ts::CellScreen with_a = page();
    wk::Window* b = wk::wn_open(0, 0, 0, 10, 2, 0x30, 0x30);
    wk::wn_close(b);
    EXPECT_EQ(page(), with_a);
    wk::wn_close(a);
}

TEST_F(WindowKit, PrintfTabsNewlinesAndCut) {
    wk::Window* w = wk::wn_open(0, 0, 0, 20, 3, 0x17, 0x17);
    // The second line has 25 characters for 20 columns. The last five are dropped, not wrapped, so
    // the carriage return goes back to the start of the same line and X replaces its 0.
    wk::wn_printf(w, "\tab\tc\n0123456789012345678901234\rX");
    EXPECT_EQ(row(page(), 1, 1, 20), "        ab      c   ");
    EXPECT_EQ(row(page(), 2, 1, 20), "X1234567890123456789");
    EXPECT_EQ(page().at(2, 21).ch, 0xBA);  // nothing spilled over the frame
    // A window whose frame stands at column 13: stops at screen columns 16, 24.
    wk::Window* v = wk::wn_open(0, 10, 13, 30, 2, 0x30, 0x30);
    // A tab goes to the next interior column that, added to the window's left position, is a
    // multiple of 8: here 13 + 3 = 16, then 13 + 11 = 24. With the window at 0 the stops were 8
    // and 16.
    wk::wn_printf(v, "\tx\ty");
    EXPECT_EQ(row(page(), 11, 14, 12), "   x       y");
}

TEST_F(WindowKit, NewlineOnLastLineScrolls) {
    wk::Window* w = wk::wn_open(0, 0, 0, 10, 2, 0x17, 0x17);
    wk::wn_printf(w, "one\ntwo\nthree");
    EXPECT_EQ(row(page(), 1, 1, 10), "two       ");
    EXPECT_EQ(row(page(), 2, 1, 10), "three     ");
}

TEST_F(WindowKit, BackspaceBlanksAndStopsAtColumnZero) {
    wk::Window* w = wk::wn_open(0, 0, 0, 10, 2, 0x17, 0x17);
    // Two backspaces blank c and b, and d lands in column 1. Of the next four, two blank d and a
    // and the others do nothing at column 0, where z is then written.
    wk::wn_printf(w, "abc\b\bd\b\b\b\bz");
    EXPECT_EQ(row(page(), 1, 1, 4), "z   ");
}

TEST_F(WindowKit, BellRingsTheTerminal) {
    wk::Window* w = wk::wn_open(0, 0, 0, 10, 2, 0x17, 0x17);
    wk::wn_printf(w, "a\ab");
    EXPECT_EQ(term.bells(), 1);
    EXPECT_EQ(row(page(), 1, 1, 2), "ab");
}

TEST_F(WindowKit, PutsaKeepsTheWindowAttribute) {
    wk::Window* w = wk::wn_open(0, 0, 0, 10, 2, 0x17, 0x17);
    // Column 8 of 10 leaves room for x and y; z is cut off before the frame.
    wk::wn_putsa(w, 0, 8, "xyz", 0x4E);
    wk::wn_puts(w, 1, 0, "q");
    EXPECT_EQ(row(page(), 1, 9, 3), "xy\xBA");
    EXPECT_EQ(page().at(1, 9).attr, 0x4E);
    EXPECT_EQ(page().at(2, 1).attr, 0x17);
}

TEST_F(WindowKit, ColorChangesOnlyLaterOutput) {
    wk::Window* w = wk::wn_open(0, 0, 0, 10, 2, 0x17, 0x17);
    wk::wn_printf(w, "a");
    wk::wn_color(w, 0x1D, 0x17);
    wk::wn_printf(w, "b");
    EXPECT_EQ(page().at(1, 1).attr, 0x17);
    EXPECT_EQ(page().at(1, 2).attr, 0x1D);
    EXPECT_EQ(page().at(0, 0).attr, 0x17);
}

struct GetsCase {
    const char* name;
    std::vector<uint16_t> keys;
    // Counts the terminating zero, so 10 allows nine characters. Further keys are dropped without
    // a bell.
    int capacity;
    // 2 takes digits and signs in any position, 4 takes letters, and 6 takes the characters listed
    // in `valid`, where case matters.
    int mode;
    const char* valid;
    std::string result;
    std::string shown;  // interior row 0, first 12 columns
    // One for each character the mode refuses; ignored keys such as arrows and tab ring none.
    int bells;
};

void PrintTo(const GetsCase& c, std::ostream* os) {
    *os << c.name;
}

class Gets : public WindowKit, public ::testing::WithParamInterface<GetsCase> {};

TEST_P(Gets, Reads) {
    const GetsCase& c = GetParam();
    term.keys(c.keys);
    wk::Window* w = wk::wn_open(0, 0, 0, 12, 3, 0x34, 0x34);
    char buf[32];
    wk::wn_gets(w, buf, c.capacity, c.mode, c.valid);
    EXPECT_EQ(std::string(buf), c.result) << c.name;
    EXPECT_EQ(row(page(), 1, 1, 12), support::fit(c.shown, 12)) << c.name;
    EXPECT_EQ(term.bells(), c.bells) << c.name;
    // Nothing may be left over: the read has to go on to the closing Enter or Esc and not return
    // sooner.
    EXPECT_EQ(term.events_left(), 0u) << c.name;
}

uint16_t k(char c) {
    return ts::bios_code_for_char(static_cast<uint8_t>(c));
}

// The keys of `text`, then the other keys given.
std::vector<uint16_t> typed(const std::string& text, const std::vector<uint16_t>& more,
                            const std::vector<uint16_t>& last = {}) {
    std::vector<uint16_t> keys;
    for (char c : text) keys.push_back(k(c));
    keys.insert(keys.end(), more.begin(), more.end());
    keys.insert(keys.end(), last.begin(), last.end());
    return keys;
}

// In the row that backspaces past the unseen characters, 13 are typed and 12 shown. The first
// erasure takes the hidden one and leaves the page alone, the next two blank cells, and 9 follows
// the ten that remain.
INSTANTIATE_TEST_SUITE_P(
    Table, Gets,
    ::testing::Values(
        GetsCase{"digits", {k('1'), k('2'), key::enter}, 10, 2, nullptr, "12", "12", 0},
        GetsCase{"esc keeps the text", {k('1'), k('2'), key::esc}, 10, 2, nullptr, "12", "12", 0},
        GetsCase{"esc on empty", {key::esc}, 10, 2, nullptr, "", "", 0},
        GetsCase{"signs accepted",
                 {k('1'), k('-'), k('2'), k('+'), key::enter},
                 10,
                 2,
                 nullptr,
                 "1-2+",
                 "1-2+",
                 0},
        GetsCase{"letter rejected in numbers",
                 {k('a'), k('5'), key::enter},
                 10,
                 2,
                 nullptr,
                 "5",
                 "5",
                 1},
        GetsCase{
            "letters mode", {k('y'), k('3'), k('E'), key::enter}, 10, 4, nullptr, "yE", "yE", 1},
        GetsCase{"listed mode",
                 {k('a'), k('g'), k('F'), k('0'), key::enter},
                 10,
                 6,
                 "0123456789abcdef",
                 "a0",
                 "a0",
                 2},
        GetsCase{"backspace",
                 {k('1'), k('2'), key::backspace, k('3'), key::enter},
                 10,
                 2,
                 nullptr,
                 "13",
                 "13",
                 0},
        GetsCase{
            "del erases too", {k('1'), k('2'), key::del, key::enter}, 10, 2, nullptr, "1", "1", 0},
        GetsCase{"backspace on empty",
                 {key::backspace, k('4'), key::enter},
                 10,
                 2,
                 nullptr,
                 "4",
                 "4",
                 0},
        GetsCase{"ctrl-x erases all",
                 {k('1'), k('2'), 0x2D18, k('7'), key::enter},
                 10,
                 2,
                 nullptr,
                 "7",
                 "7",
                 0},
        GetsCase{"ctrl-u erases all", {k('1'), 0x1615, key::enter}, 10, 2, nullptr, "", "", 0},
        GetsCase{
            "ctrl-c erases all", {k('9'), k('9'), 0x2E03, key::enter}, 10, 2, nullptr, "", "", 0},
        GetsCase{"arrows ignored",
                 {key::up, k('1'), key::left, key::enter},
                 10,
                 2,
                 nullptr,
                 "1",
                 "1",
                 0},
        GetsCase{"other control ignored",
                 {0x1E01, k('1'), key::tab, key::enter},
                 10,
                 2,
                 nullptr,
                 "1",
                 "1",
                 0},
        GetsCase{"capacity less one",
                 {k('1'), k('2'), k('3'), k('4'), k('5'), k('6'), k('7'), k('8'), k('9'), k('0'),
                  k('1'), key::enter},
                 10,
                 2,
                 nullptr,
                 "123456789",
                 "123456789",
                 0},
        // Twelve columns: the 13th and 14th characters are stored unseen.
        // What is erased is what is stored; a cell is blanked only for a
        // character that was shown.
        GetsCase{"past the right edge", typed("12345678901234", {key::enter}), 20, 2, nullptr,
                 "12345678901234", "123456789012", 0},
        GetsCase{"ctrl-x empties unseen characters too",
                 typed("1234567890123", {0x2D18, key::enter}), 20, 2, nullptr, "", "", 0},
        GetsCase{"ctrl-u empties unseen characters too",
                 typed("12345678901234", {0x1615, k('5'), key::enter}), 20, 2, nullptr, "5", "5",
                 0},
        GetsCase{"ctrl-c empties unseen characters too",
                 typed("1234567890123", {0x2E03, key::enter}), 20, 2, nullptr, "", "", 0},
        GetsCase{"backspace takes an unseen character first",
                 typed("12345678901234", {key::backspace, key::enter}), 20, 2, nullptr,
                 "1234567890123", "123456789012", 0},
        GetsCase{
            "backspace past the unseen ones blanks cells",
            typed("1234567890123", {key::backspace, key::backspace, key::del, k('9'), key::enter}),
            20, 2, nullptr, "12345678909", "12345678909", 0},
        GetsCase{
            "backspace everything then type",
            typed("1234567890123", std::vector<uint16_t>(13, key::backspace), {k('7'), key::enter}),
            20, 2, nullptr, "7", "7", 0},
        GetsCase{"more backspaces than characters",
                 typed("12", std::vector<uint16_t>(5, key::backspace), {k('3'), key::enter}), 20, 2,
                 nullptr, "3", "3", 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST_F(WindowKit, GetsEndsTheLine) {
    term.type("12").key(key::enter);
    wk::Window* w = wk::wn_open(0, 0, 0, 12, 2, 0x34, 0x34);
    wk::wn_printf(w, "Q? ");
    char buf[10];
    wk::wn_gets(w, buf, sizeof buf, 2, nullptr);
    // Starts on the second row without a newline of its own, because Enter in the read has already
    // moved the cursor there.
    wk::wn_printf(w, "next");
    EXPECT_EQ(row(page(), 1, 1, 12), "Q? 12       ");
    EXPECT_EQ(row(page(), 2, 1, 12), "next        ");
}

}  // namespace
