// Proving-ground results and historical combat, per star fighter.

#include <gtest/gtest.h>

#include "edit_session.h"

namespace {

using namespace pilot_edits;
using namespace pilot;

// The three scores start at 5400, 5401 and 5402, at offsets 38, 42 and 46. The X-wing and A-wing
// scores are edited in one run and the Y-wing score between them is not, so 5401 at offset 42
// shows that neither write strayed.
TEST(ProvingGround, BestScoreOfEachFighter) {
    PILOT start;
    for (int c = 0; c < 3; ++c) set_u32(start, off::proving_best_scores + 4 * c, 5400u + c);
    EditSession s(start);
    // X-wing, then back to the fighter menu for the A-wing.
    s.choose('3').choose('1').choose('1').reply("999999999").esc();
    // After the reply two menus are still open, the A-wing's own and the fighter menu; that is the
    // depth of 2 given to save_and_quit.
    s.choose('3').choose('1').reply("0");
    PILOT after = s.save_and_quit(2);
    EXPECT_EQ(get_u32(after, 38), 999999999u);
    EXPECT_EQ(get_u32(after, 42), 5401u);
    EXPECT_EQ(get_u32(after, 46), 0u);
    // Window at row 8, column 8: interior row 2 is screen row 11.
    const ts::CellScreen* f =
        s.frame_showing(11, 9, "   Your BEST A-WING PROVING GROUND SCORE is 5402");
    // ASSERT rather than EXPECT, because the lines below read through the pointer and must not run
    // when no frame matched.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(12, 9, 52), "           Enter a new best score (<Esc> to quit):  ");
    // 0xC9 and 0xBC are the double-line corners, top left and bottom right, of code page 437.
    // Together they fix both the place and the size of the window: rows 8 to 15, columns 8 to 71.
    EXPECT_EQ(f->at(8, 8).ch, 0xC9);
    EXPECT_EQ(f->at(15, 71).ch, 0xBC);
    EXPECT_TRUE(s.frame_showing(9, 22, "         STAR FIGHTER MENU"));
    EXPECT_TRUE(s.frame_showing(9, 22, "   PROVING GROUND SELECTION MENU"));
}

TEST(ProvingGround, LevelRange) {
    struct Case {
        const char* reply;
        int want;  // the Y-wing's level afterwards
    };
    // Levels 0 to 8 are stored and other numbers leave the old 5. A lone minus counts as 0, while
    // an empty reply stores nothing. 65536 would become 0 if cut to 16 bits and would then pass
    // the range check, so the 5 shows that no such wrap happens.
    const Case cases[] = {
        {"8", 8}, {"0", 0}, {"9", 5}, {"-1", 5}, {"65536", 5}, {"-", 0}, {"", 5}, {"+3", 3},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        // The starting level is 5 because no accepted reply in the table stores a 5; finding it
        // afterwards means that nothing was written.
        set_u8(start, off::proving_levels + 1, 5);
        EditSession s(start);
        s.choose('3').choose('2').choose('2').reply(c.reply);
        PILOT after = s.save_and_quit(2);
        // The expected image is the start with one byte replaced, so comparing whole images also
        // catches a write that reaches the levels of the other fighters.
        PILOT want = start;
        set_u8(want, off::proving_levels + 1, static_cast<uint8_t>(c.want));
        EXPECT_EQ(after, want) << '"' << c.reply << '"';
    }
}

// The level byte is read as signed for display: 0xFF is 255, shown as 255 - 256 = -1. The prompt
// is left with Esc, so the odd value is only looked at.
TEST(ProvingGround, LevelPromptShowsTheSignedByte) {
    PILOT start;
    set_u8(start, off::proving_levels + 0, 0xFF);
    EditSession s(start);
    s.choose('3').choose('1').choose('2').esc();
    s.save_and_quit(2);
    const ts::CellScreen* f =
        s.frame_showing(11, 13, "  Your HIGHEST X-WING PROVING GROUND LEVEL is -1");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(12, 13, 48), "   Enter a new high level(0-8) (<Esc> to quit): ");
    EXPECT_EQ(f->at(15, 66).ch, 0xBC);
}

TEST(HistoricalCombat, MissionScores) {
    PILOT start = patterned_pilot();
    // The offset helpers count from 0 and the menus from 1: Y-wing (choice 2) mission 6 is
    // hist_score_offset(1, 5), and A-wing (choice 3) mission 1 is hist_score_offset(2, 0).
    EditSession s(start);
    // Y-wing mission 6 set, mission 1 left by an empty reply; A-wing mission 1.
    s.choose('4').choose('2').choose('1').reply("6").reply("777");
    s.choose('1').reply("1").reply("");
    s.esc().choose('3').choose('1').reply("1").reply("2147");
    PILOT after = s.save_and_quit(2);
    PILOT want = start;
    set_u32(want, hist_score_offset(1, 5), 777);
    set_u32(want, hist_score_offset(2, 0), 2147);
    EXPECT_EQ(after, want);

    // Window at row 10, column 7; after the mission number it is cleared.
    const ts::CellScreen* f =
        s.frame_showing(12, 8, "   Enter a MISSION NUMBER for editing(1-6) (<Esc> to quit): ");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->at(10, 7).ch, 0xC9);
    EXPECT_EQ(f->at(15, 72).ch, 0xBC);
    char line[80];
    // The window is drawn before the new score is typed, so the text must hold the score from the
    // start image, not the 777 stored later.
    std::snprintf(line, sizeof line, "   Your BEST Y-WING mission 6 SCORE is %lu",
                  static_cast<unsigned long>(get_u32(start, hist_score_offset(1, 5))));
    f = s.frame_showing(12, 8, line);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(13, 8, 51), "          Enter a new best SCORE (<Esc> to quit):  ");
    EXPECT_EQ(f->row_text(11, 8, 30), std::string(30, ' '));
    EXPECT_TRUE(s.frame_showing(10, 18, "           HISTORICAL COMBAT MENU"));
}

// Both items of the X-wing menu are tried in one run. A refused mission number has to lead
// straight back to that menu, or the 2 that follows would not choose the flag item. A lone minus
// reads as 0 and is refused like the other numbers outside 1 to 6.
TEST(HistoricalCombat, MissionNumberOutOfRangeAsksNoScore) {
    for (const char* n : {"7", "0", "-1", "", "-"}) {
        PILOT start = patterned_pilot();
        EditSession s(start);
        s.choose('4').choose('1').choose('1').reply(n).choose('2').reply(n);
        PILOT after = s.save_and_quit(2);
        EXPECT_EQ(after, start) << '"' << n << '"';
        EXPECT_FALSE(s.shown_anywhere("Enter a new best SCORE")) << n;
        EXPECT_FALSE(s.shown_anywhere("Enter <0> to mark")) << n;
    }
}

// A reply whose number is exactly 1 sets the flag, so +1 and 01 count as 1; other numbers, 11 and
// -1 among them, clear it. An empty reply is no answer and keeps the old value. Starting from 5
// keeps these three outcomes apart.
TEST(HistoricalCombat, CompletionFlagRule) {
    struct Case {
        const char* reply;
        uint8_t want;  // flag of A-wing mission 4 afterwards, from 5
    };
    const Case cases[] = {
        {"1", 1}, {"0", 0}, {"2", 0}, {"-", 0}, {"", 5}, {"-1", 0}, {"+1", 1}, {"01", 1}, {"11", 0},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        set_u8(start, hist_completed_offset(2, 3), 5);
        EditSession s(start);
        s.choose('4').choose('3').choose('2').reply("4").reply(c.reply);
        PILOT after = s.save_and_quit(2);
        PILOT want = start;
        set_u8(want, hist_completed_offset(2, 3), c.want);
        EXPECT_EQ(after, want) << '"' << c.reply << '"';
    }
}

TEST(HistoricalCombat, CompletionReplyIsWhatTheScreenShows) {
    // The mark prompt leaves three cells of its 76: a fourth digit is stored unseen.
    const uint16_t ctrl_u = 0x1615, ctrl_x = 0x2D18, bs = key::backspace;
    struct Case {
        const char* name;
        const char* typed;
        // These are BIOS key codes, scan code in the high byte and ASCII in the low one: 0x1615
        // has 0x15, which is Ctrl-U, and 0x2D18 has 0x18, which is Ctrl-X.
        std::vector<uint16_t> keys;  // after the typed text, before Enter
        uint8_t want;                // the flag afterwards, from 1
        const char* shown;           // the three answer cells at Enter
    };
    const Case cases[] = {
        {"ctrl-u empties everything: nothing stored", "1000", {ctrl_u}, 1, "   "},
        {"ctrl-x after one digit more than fits", "0001", {ctrl_x}, 1, "   "},
        {"backspace takes the unseen digit, no cell", "1000", {bs}, 0, "100"},
        {"backspace past the unseen digit", "1000", {bs, bs}, 0, "10 "},
        {"backspaces back to one digit, retyped",
         "0000",
         {bs, bs, bs, bs, ts::bios_code_for_char('1')},
         1,
         "1  "},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        set_u8(start, hist_completed_offset(0, 2), 1);
        EditSession s(start);
        s.choose('4').choose('1').choose('2').reply("3");
        s.term().type(c.typed).keys(c.keys).key(key::enter);
        PILOT after = s.save_and_quit(2);
        PILOT want = start;
        set_u8(want, hist_completed_offset(0, 2), c.want);
        EXPECT_EQ(after, want) << c.name;
        // Window at row 10, column 1: the mark prompt on screen row 13 ends at column 74.
        const std::string prompt =
            " Enter <0> to mark it as UNCOMPLETED, <1> for COMPLETED (<Esc> to quit): ";
        // Later matches overwrite earlier ones, so the loop ends on the last frame with the
        // prompt, after all the editing keys. The helper frame_showing would give the first one,
        // where the answer is still empty.
        const ts::CellScreen* last = nullptr;
        for (const auto& f : s.term().frames()) {
            if (f.row_text(13, 2, 73) == prompt) last = &f;
        }
        ASSERT_NE(last, nullptr) << c.name;
        // The interior spans columns 2 to 77 and the prompt takes 73 cells, up to column 74;
        // columns 75 to 77 are what is left for the answer.
        EXPECT_EQ(last->row_text(13, 75, 3), c.shown) << c.name;
    }
}

TEST(HistoricalCombat, CompletionShownOnlyForOne) {
    PILOT start;
    set_u8(start, hist_completed_offset(0, 0), 1);
    // Any value but 1 has to read as UNCOMPLETED, which matches the editor's own rule of storing 1
    // for completed.
    set_u8(start, hist_completed_offset(0, 1), 5);  // written by another program
    EditSession s(start);
    // Each Esc leaves the flag prompt without an answer, which brings back the X-wing menu for the
    // next choice.
    s.choose('4').choose('1').choose('2').reply("1").esc().choose('2').reply("2").esc();
    s.save_and_quit(2);
    // Window at row 10, column 1.
    const ts::CellScreen* f =
        s.frame_showing(12, 2, "             X-WING HISTORICAL mission 1 is currently COMPLETED");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(13, 2, 73),
              " Enter <0> to mark it as UNCOMPLETED, <1> for COMPLETED (<Esc> to quit): ");
    EXPECT_EQ(f->at(10, 1).ch, 0xC9);
    EXPECT_EQ(f->at(15, 78).ch, 0xBC);
    EXPECT_TRUE(
        s.frame_showing(12, 2, "            X-WING HISTORICAL mission 2 is currently UNCOMPLETED"));
    EXPECT_TRUE(s.frame_showing(
        12, 2, "   Enter a MISSION NUMBER for COMPLETION flagging(1-6) (<Esc> to quit): "));
}

}  // namespace
