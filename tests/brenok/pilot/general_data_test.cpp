// The general pilot data: duty status and rank menus, the rating and total
// score prompts.

#include <gtest/gtest.h>

#include "edit_session.h"

namespace {

using namespace pilot_edits;
using namespace pilot;

TEST(GeneralData, DutyStatusAndRankAreStoredAtOnce) {
    struct Case {
        const char* keys;  // menu choices after "General data"
        size_t offset;
        uint8_t want;
    };
    const Case cases[] = {
        {"12", off::duty_status, 1}, {"13", off::duty_status, 2}, {"11", off::duty_status, 0},
        {"21", off::rank, 0},        {"24", off::rank, 3},        {"26", off::rank, 5},
    };
    for (const Case& c : cases) {
        PILOT start;
        set_u8(start, off::duty_status, 7);  // not a value either menu offers
        set_u8(start, off::rank, 7);
        EditSession s(start);
        s.choose('2').choose(c.keys[0]).choose(c.keys[1]);
        PILOT after = s.save_and_quit(1);
        EXPECT_EQ(get_u8(after, c.offset), c.want) << c.keys;
        // The sub-menu has no prompt: no window but the menus was opened.
        EXPECT_FALSE(s.shown_anywhere("<Esc> to quit")) << c.keys;
    }
}

TEST(GeneralData, MenuShowsAgainInASecondRunOfTheProgram) {
    // Two runs in one process on one file, both ending while the menu waits
    // for a key: the second must draw the menu as the first did.
    support::TempDir dir;
    PILOT start;
    dir.write("ACE.PLT", std::vector<uint8_t>(start.bytes.begin(), start.bytes.end()));
    for (int run = 1; run <= 2; ++run) {
        ts::ScriptedTerminal term;
        term.key(key::space).type("2").key(key::enter);
        support::RunResult r = brenok_test::run(term, {dir.file("ACE.PLT")});
        EXPECT_TRUE(r.exhausted) << run;
        const auto& frames = term.frames();
        ASSERT_GE(frames.size(), 2u) << run;
        const ts::CellScreen& waiting = frames[frames.size() - 2];
        EXPECT_EQ(waiting.row_text(9, 22, 35), "         GENERAL PILOT DATA        ") << run;
        EXPECT_EQ(waiting.row_text(11, 24, 15), "1)  Duty Status") << run;
        EXPECT_EQ(waiting.at(8, 21).ch, 0xC9) << run;
    }
}

TEST(GeneralData, EscOrQuitItemInTheSubMenusChangesNothing) {
    PILOT start;
    set_u8(start, off::duty_status, 2);
    set_u8(start, off::rank, 4);
    EditSession s(start);
    s.choose('2');
    s.choose('1');
    s.term().key(key::down).key(key::esc);
    s.choose('2');
    s.choose_item(7);  // " <Esc>-QUIT " chosen with Enter
    PILOT after = s.save_and_quit(1);
    EXPECT_EQ(after, start);
}

TEST(GeneralData, MenusAtTheirPlaces) {
    EditSession s;
    s.choose('2').choose('1').esc().choose('2').esc();
    s.save_and_quit(1);
    // Title rows: frame at (row, col), interior starts one cell in.
    const ts::CellScreen* f = s.frame_showing(9, 22, "         GENERAL PILOT DATA        ");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(11, 24, 31), "1)  Duty Status                ");
    EXPECT_EQ(f->row_text(16, 22, 35), "            <Esc>-QUIT             ");
    EXPECT_EQ(f->row_text(17, 22, 35), " <Arrows (or Number)+Enter>-SELECT ");
    EXPECT_EQ(f->at(8, 21).ch, 0xC9);
    EXPECT_EQ(f->at(18, 57).ch, 0xBC);
    EXPECT_EQ(f->at(12, 30).attr, entry_attr(26));

    f = s.frame_showing(9, 22, "         DUTY STATUS MENU");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(13, 24, 31), "3)  Pilot is DEAD              ");
    EXPECT_EQ(f->at(17, 57).ch, 0xBC);
    EXPECT_EQ(f->at(13, 40).attr, entry_attr(38));

    f = s.frame_showing(8, 22, "       PILOT RANK SELECTION");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(15, 24, 31), "6)  General                    ");
    EXPECT_EQ(f->row_text(18, 22, 35), " <Arrows (or Number)+Enter>-SELECT ");
    EXPECT_EQ(f->at(19, 57).ch, 0xBC);
    EXPECT_EQ(f->at(14, 40).attr, entry_attr(39));
}

// The number prompts of general data: the reply typed, and whether the field
// then holds `stored` or is unchanged.
struct RangeCase {
    const char* reply;
    bool kept;
    uint32_t stored;
};

TEST(GeneralData, RatingRange) {
    const RangeCase cases[] = {
        {"65535", true, 65535}, {"0", true, 0},      {"65536", false, 0},
        {"-1", false, 0},       {"", false, 0},      {"-", true, 0},
        {"+12", true, 12},      {"99999", false, 0}, {"123456789", false, 0},
    };
    for (const RangeCase& c : cases) {
        PILOT start;
        set_u16(start, off::rating, 40000);
        EditSession s(start);
        s.choose('2').choose('3').reply(c.reply);
        PILOT after = s.save_and_quit(1);
        EXPECT_EQ(get_u16(after, off::rating), c.kept ? c.stored : 40000u) << '"' << c.reply << '"';
        // 16 bits and no more.
        EXPECT_EQ(get_u8(after, off::rating + 2), get_u8(start, off::rating + 2));
    }
}

TEST(GeneralData, RatingPromptTexts) {
    PILOT start;
    set_u16(start, off::rating, 40000);
    EditSession s(start);
    s.choose('2').choose('3').esc();
    s.save_and_quit(1);
    // Window at row 8, column 12: interior from screen row 9, column 13.
    const ts::CellScreen* f =
        s.frame_showing(11, 13, "   The pilot RATING varies from 0 to 65535, which");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(12, 13, 51), "  corresponds to a ROOKIE => TOP ACE, respectively.");
    EXPECT_EQ(f->row_text(13, 13, 35), "    Your current rating is at 40000");
    EXPECT_EQ(f->row_text(14, 13, 43), "      Enter a new rating (<Esc> to quit):  ");
    EXPECT_EQ(f->at(8, 12).ch, 0xC9);
    EXPECT_EQ(f->at(17, 66).ch, 0xBC);
    EXPECT_EQ(f->at(14, 20).attr, entry_attr(24));
}

TEST(GeneralData, TotalScoreRange) {
    const RangeCase cases[] = {
        {"999999999", true, 999999999},
        {"0", true, 0},
        {"-1", false, 0},
        {"", false, 0},
        {"-", true, 0},
        {"+2147", true, 2147},
    };
    for (const RangeCase& c : cases) {
        PILOT start;
        set_u32(start, off::tod_total_score, 123456);
        EditSession s(start);
        s.choose('2').choose('4').reply(c.reply);
        PILOT after = s.save_and_quit(1);
        EXPECT_EQ(get_u32(after, off::tod_total_score), c.kept ? c.stored : 123456u)
            << '"' << c.reply << '"';
    }
}

TEST(GeneralData, TotalScoreTenthDigitIsNeitherShownNorStored) {
    PILOT start;
    set_u32(start, off::tod_total_score, 3000000000u);  // shown unsigned
    EditSession s(start);
    s.choose('2').choose('4').reply("9999999998");
    PILOT after = s.save_and_quit(1);
    EXPECT_EQ(get_u32(after, off::tod_total_score), 999999999u);
    // Window at row 8, column 10; the prompt is on interior row 3.
    const ts::CellScreen* f =
        s.frame_showing(11, 11, "  Your Tour Of Duty Score is currently 3000000000");
    ASSERT_NE(f, nullptr);
    const std::string prompt = "    Enter a new total score (<Esc> to quit):  ";
    EXPECT_TRUE(s.frame_showing(12, 11, prompt + "999999999 "));
    EXPECT_FALSE(s.frame_showing(12, 11, prompt + "9999999998"));
    EXPECT_EQ(f->at(15, 69).ch, 0xBC);
}

}  // namespace
