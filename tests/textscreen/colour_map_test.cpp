/*
 * Checks the path from what a terminal reports to the bytes that colour a cell, using tables of
 * expected results. A mode chosen from the colour and pair counts steers the rest: together with a
 * PC attribute byte it decides a cell's pair, colours and bold, reverse and blink flags, and the
 * text form of the same look. The pair table and the looks have to agree, since a look names a
 * pair that the table must hold with the same colours.
 */
#include "textscreen/colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ts::ColourMode;

const ColourMode mono{true, 0, false};
const ColourMode eight{false, 8, true};        // 8 colours, 64 pairs (xterm, screen)
const ColourMode eight_wide{false, 8, false};  // 8 colours, enough pairs
const ColourMode sixteen{false, 16, false};
const ColourMode full{false, 256, false};

// Both counts must be high enough: 16 or 256 colours with only 64 pairs fall back to eight. A
// count between two modes takes the lower one, so 88 colours give sixteen, and 2 colours count as
// none.
TEST(ColourMap, ModeFromWhatTheTerminalReports) {
    struct Case {
        bool has_colors;
        int colors, pairs;
        ColourMode want;
    } cases[] = {
        {false, 0, 0, mono},           {true, 2, 2, mono},       {true, 8, 64, eight},
        {true, 8, 256, eight_wide},    {true, 16, 256, sixteen}, {true, 16, 64, eight},
        {true, 88, 7744, sixteen},     {true, 256, 65536, full}, {true, 256, 64, eight},
        {true, 16777216, 65536, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.has_colors << " " << c.colors << " " << c.pairs);
        EXPECT_EQ(ts::choose_colour_mode(c.has_colors, c.colors, c.pairs), c.want);
    }
}

// The PC has blue in bit 0 and red in bit 2, ANSI the other way round, so 1 becomes 4 and 3
// becomes 6. Bit 3, bright, stays: 9 becomes 12.
TEST(ColourMap, PcOrderToTerminalOrder) {
    // PC: black blue green cyan red magenta brown grey, then the bright ones.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // Entries of the 256-colour cube are 16 + 36r + 6g + b with levels 0 to 5, so 130 is r 3, g 1,
    // b 0: brown. The two greys, 248 and 240, come from the grey ramp that starts at 232.
    const int palette[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                             240, 63, 83, 87, 203, 207, 227, 231};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(ts::pc_to_ansi(pc), ansi[pc]) << pc;
        EXPECT_EQ(ts::pc_to_256(pc), palette[pc]) << pc;
    }
}

TEST(ColourMap, PairTables) {
    struct Case {
        const char* name;
        ColourMode mode;
        // 16 foregrounds on 8 backgrounds make 128 pairs. With 64 pairs, number 0 is taken, so 63
        // are left for 64 combinations; the missing one is drawn by reversing another pair.
        size_t pairs;
        int highest;
    } cases[] = {{"mono", mono, 0, 0},
                 {"eight", eight, 63, 63},
                 {"eight_wide", eight_wide, 128, 128},
                 {"sixteen", sixteen, 128, 128},
                 {"full", full, 128, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = ts::pair_table(c.mode);
        EXPECT_EQ(table.size(), c.pairs);
        std::set<int> numbers;
        for (const auto& p : table) {
            EXPECT_GE(p.pair, 1) << "pair 0 is the terminal's own";
            EXPECT_LE(p.pair, c.highest);
            numbers.insert(p.pair);
        }
        // With the range check above, distinct numbers as many as the highest one mean that 1 to
        // highest is filled without a gap.
        EXPECT_EQ(numbers.size(), table.size()) << "a pair set up twice";
        // Every attribute is drawn with a pair of the table, in its colours.
        for (int attr = 0; attr < 0x80 && !c.mode.monochrome; ++attr) {
            ts::CellLook look = ts::cell_look(c.mode, static_cast<uint8_t>(attr));
            bool found = false;
            for (const auto& p : table) {
                if (p.pair == look.pair) {
                    found = true;
                    EXPECT_EQ(p.fg, look.fg) << attr;
                    EXPECT_EQ(p.bg, look.bg) << attr;
                }
            }
            EXPECT_TRUE(found) << "attribute " << attr;
        }
    }
}

// The low four bits are the foreground, bits 4 to 6 the background. In eight the pair is
// foreground + 8 * background in PC numbers: black on grey would be 56, but it is drawn as pair 7
// reversed, which frees 56 for black on black, whose own number would be 0. Colour -1 is the
// terminal's default.
TEST(ColourMap, HowCellsLook) {
    struct Case {
        const char* name;
        ColourMode mode;
        uint8_t attr;
        ts::CellLook want;  // pair, fg, bg, bold, reverse, blink
    } cases[] = {
        {"full: white on blue", full, 0x1F, {1 + 15 + 16, 231, 19, false, false, false}},
        {"full: blinking red on cyan", full, 0xB4, {1 + 4 + 48, 124, 37, false, false, true}},
        {"sixteen: yellow on black", sixteen, 0x0E, {15, 11, 0, false, false, false}},
        {"sixteen: black on black", sixteen, 0x00, {1, 0, 0, false, false, false}},
        {"eight: yellow is bold brown", eight, 0x0E, {6, 3, 0, true, false, false}},
        {"eight: black on black in pair 56", eight, 0x00, {56, 0, 0, false, false, false}},
        {"eight: black on grey is grey on black reversed",
         eight,
         0x70,
         {7, 7, 0, false, true, false}},
        {"eight: dark grey on grey", eight, 0x78, {7, 7, 0, true, true, false}},
        {"eight: red on cyan", eight, 0x34, {4 + 8 * 3, 1, 6, false, false, false}},
        {"eight_wide: bright as bold", eight_wide, 0x1A, {1 + 10 + 16, 2, 4, true, false, false}},
        {"mono: grey on black", mono, 0x07, {0, -1, -1, false, false, false}},
        {"mono: white is bold", mono, 0x0F, {0, -1, -1, true, false, false}},
        {"mono: black on cyan reversed", mono, 0x30, {0, -1, -1, false, true, false}},
        {"mono: red on cyan as it is", mono, 0x34, {0, -1, -1, false, false, false}},
        {"mono: blinking", mono, 0x87, {0, -1, -1, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts::CellLook got = ts::cell_look(c.mode, c.attr);
        EXPECT_EQ(got.pair, c.want.pair);
        EXPECT_EQ(got.fg, c.want.fg);
        EXPECT_EQ(got.bg, c.want.bg);
        EXPECT_EQ(got.bold, c.want.bold);
        EXPECT_EQ(got.reverse, c.want.reverse);
        EXPECT_EQ(got.blink, c.want.blink);
    }
}

// The leading 0 clears the old look, so the text does not depend on what was drawn before. Colours
// follow, then 1, 5 or 7 for bold, blink or reverse; mono sends no colours.
TEST(ColourMap, TextFormOfACell) {
    struct Case {
        ColourMode mode;
        uint8_t attr;
        const char* want;
    } cases[] = {
        {full, 0x1F, "\033[0;38;5;231;48;5;19m"},
        {full, 0x9F, "\033[0;38;5;231;48;5;19;5m"},
        {sixteen, 0x1F, "\033[0;97;44m"},
        {sixteen, 0x04, "\033[0;31;40m"},
        {eight, 0x1E, "\033[0;33;44;1m"},
        {eight, 0x70, "\033[0;37;40;7m"},
        {mono, 0x0F, "\033[0;1m"},
        {mono, 0x70, "\033[0;7m"},
        {mono, 0x07, "\033[0m"},
    };
    for (const Case& c : cases) EXPECT_EQ(ts::sgr_for(c.mode, c.attr), c.want) << int(c.attr);
}

}  // namespace
