// The tour medals and the Kalidor Crescent.

#include <gtest/gtest.h>

#include "edit_session.h"

namespace {

using namespace pilot_edits;
using namespace pilot;

TEST(Awards, MedalFirstCharacterDecides) {
    struct Case {
        const char* reply;
        uint8_t from;
        uint8_t want;
        int bells;  // characters the set refuses
    };
    // The prompt takes only y and n in either case and rings for other characters: "yes" stores 1
    // and rings twice, for e and s. "1" and "x" leave the entry empty, and an empty entry keeps
    // the old byte, even a 9.
    const Case cases[] = {
        {"y", 0, 1, 0},   {"Y", 0, 1, 0},  {"n", 9, 0, 0}, {"N", 9, 0, 0},
        {"yn", 0, 1, 0},  {"ny", 9, 0, 0}, {"", 9, 9, 0},  {"", 0, 0, 0},
        {"yes", 0, 1, 2}, {"no", 9, 0, 1}, {"1", 0, 0, 1}, {"x", 9, 9, 1},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        // The medal bytes are consecutive, so tod_medal + 1 belongs to medal 2, the item chosen
        // below.
        set_u8(start, off::tod_medal + 1, c.from);
        EditSession s(start);
        s.choose('6').choose('2').reply(c.reply);
        PILOT after = s.save_and_quit(1);
        PILOT want = start;
        set_u8(want, off::tod_medal + 1, c.want);
        // The whole record is compared, so a write to any neighbouring byte would fail the test
        // too.
        EXPECT_EQ(after, want) << '"' << c.reply << '"';
        EXPECT_EQ(s.term().bells(), c.bells) << '"' << c.reply << '"';
    }
}

TEST(Awards, MedalPromptTexts) {
    PILOT start;
    set_u8(start, off::tod_medal + 2, 7);  // any non-zero value is held
    EditSession s(start);
    // Esc in a medal window returns to the awards menu, which lets medal 1 follow medal 3 in the
    // same session.
    s.choose('6').choose('3').esc().choose('1').esc();
    s.save_and_quit(1);
    // Window at row 10, column 4.
    const ts::CellScreen* f =
        s.frame_showing(12, 5, "    You Currently HAVE a Tour Of Duty 3 Medal");
    ASSERT_NE(f, nullptr);
    const std::string ask = "    Do you WANT a Tour Of Duty 3 Medal?(y|n)  (<Esc> to quit):  ";
    EXPECT_EQ(f->row_text(13, 5, static_cast<int>(ask.size())), ask);
    // 0xC9 and 0xBC are the top left and bottom right corners of a double line frame, so these two
    // cells pin down the window's place and size.
    EXPECT_EQ(f->at(10, 4).ch, 0xC9);
    EXPECT_EQ(f->at(15, 75).ch, 0xBC);
    EXPECT_EQ(f->at(13, 10).attr, entry_attr(24));
    EXPECT_TRUE(s.frame_showing(12, 5, "  You Currently DO NOT HAVE a Tour Of Duty 1 Medal"));
    f = s.frame_showing(9, 20, "       PILOT AWARDS/MEDALS MENU");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(14, 21, 37), "4)  Kalidor Crescent Awards          ");
    EXPECT_EQ(f->row_text(17, 20, 38), "   <Arrows (or Number)+Enter>-SELECT  ");
    EXPECT_EQ(f->at(18, 59).ch, 0xBC);
    EXPECT_EQ(f->at(14, 30).attr, entry_attr(29));
}

TEST(Awards, KalidorLevels) {
    // The level is stored as the number of its menu item.
    for (int level = 1; level <= 6; ++level) {
        PILOT start = patterned_pilot();
        EditSession s(start);
        s.choose('6').choose('4').choose(static_cast<char>('0' + level));
        PILOT after = s.save_and_quit(1);
        PILOT want = start;
        set_u8(want, off::kalidor, static_cast<uint8_t>(level));
        EXPECT_EQ(after, want) << level;
    }
}

TEST(Awards, KalidorEscAndQuitItemLeaveTheLevel) {
    PILOT start = patterned_pilot();
    EditSession s(start);
    // Item 7 follows the six levels and is the quit item; it must not be stored as a level.
    s.choose('6').choose('4').esc().choose('4').choose_item(7);
    PILOT after = s.save_and_quit(1);
    EXPECT_EQ(after, start);
    // Frames shown earlier in the session can still be searched after it has ended.
    const ts::CellScreen* f = s.frame_showing(7, 22, "      KALIDOR CRESCENT AWARDS");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(14, 28, 22), "6)  Diamond Eyes      ");
    EXPECT_EQ(f->at(18, 57).ch, 0xBC);
    EXPECT_EQ(f->at(14, 30).attr, entry_attr(30));
}

}  // namespace
