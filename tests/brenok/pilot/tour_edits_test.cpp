// Tour-of-duty edits: mission scores, missions completed, tour status, the
// play-all fix, weapon counters, totals and per-vehicle kills and captures.

#include <gtest/gtest.h>

#include <cstdio>

#include "edit_session.h"

namespace {

using namespace pilot_edits;
using namespace pilot;

// Drives the editor's tour-of-duty menus by keystroke and checks the saved pilot record and the
// screens shown on the way. A typical test fills a record, replays a menu path through an
// EditSession, saves, and compares the result with a copy of the starting record in which only the
// expected fields were changed. Comparing whole records also catches writes to the wrong field.
// The number given to save_and_quit is how many menus are still open, so it must match the path
// taken. Screens are looked up after the save among the frames the session recorded.
TEST(TourMissions, ScoreMissionNumbersPerTour) {
    struct Case {
        char tour;
        const char* mission;
        int stored_index;  // -1: nothing stored
    };
    // Tour 3 takes missions 1 to 14, tours 1 and 2 take 1 to 12. The stored index is zero-based,
    // so mission 14 lands at index 13. Zero, a lone minus sign and an empty reply store nothing.
    const Case cases[] = {
        {'3', "14", 13}, {'3', "1", 0},  {'3', "15", -1}, {'1', "13", -1}, {'1', "12", 11},
        {'2', "12", 11}, {'2', "0", -1}, {'2', "", -1},   {'1', "-", -1},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        EditSession s(start);
        s.choose('5').choose(c.tour).choose('1').reply(c.mission);
        // The score prompt opens only after a valid mission number. Sent after a refused one,
        // these digits would go to the menu instead.
        if (c.stored_index >= 0) s.reply("4242");
        PILOT after = s.save_and_quit(2);
        PILOT want = start;
        if (c.stored_index >= 0)
            set_u32(want, tod_score_offset(c.tour - '1', c.stored_index), 4242);
        EXPECT_EQ(after, want) << "tour " << c.tour << " mission \"" << c.mission << '"';
        EXPECT_EQ(s.shown_anywhere("Enter a new best SCORE"), c.stored_index >= 0) << c.mission;
    }
}

TEST(TourMissions, ScoreRangeAndTexts) {
    for (const char* reply : {"999999999", "-1", ""}) {
        PILOT start;
        // Both arguments count from zero: (1, 3) is tour 2, mission 4, which is what the prompt
        // names below.
        set_u32(start, tod_score_offset(1, 3), 3225);
        EditSession s(start);
        s.choose('5').choose('2').choose('1').reply("4").reply(reply);
        PILOT after = s.save_and_quit(2);
        // Nine nines is accepted as a score; minus one and an empty reply leave the old 3225.
        EXPECT_EQ(get_u32(after, tod_score_offset(1, 3)),
                  std::string(reply) == "999999999" ? 999999999u : 3225u)
            << reply;
        // Window at row 9, column 6.
        const ts::CellScreen* f =
            s.frame_showing(11, 7, "  Enter a MISSION NUMBER for scoring(1-12) (<Esc> to quit):  ");
        ASSERT_NE(f, nullptr);
        // 0xC9 and 0xBC are the top left and bottom right corners of a double-line box in the DOS
        // character set, so these two cells pin the window's place and size.
        EXPECT_EQ(f->at(9, 6).ch, 0xC9);
        EXPECT_EQ(f->at(14, 72).ch, 0xBC);
        // The prompt is drawn before the reply is typed, so it shows 3225 even in the pass that
        // then stores 999999999.
        f = s.frame_showing(11, 7, "       Your BEST TOD 2 mission 4 SCORE is 3225");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->row_text(12, 7, 47), "      Enter a new best SCORE (<Esc> to quit):  ");
    }
}

TEST(TourMissions, LastMissionCompleted) {
    struct Case {
        char tour;
        const char* reply;
        int want;  // -1: unchanged
    };
    // Unlike the score index, the completed mission is stored as typed: 14 is kept as 14. A
    // leading plus sign is accepted, so "+5" stores 5, while "-3" is refused.
    const Case cases[] = {
        {'3', "14", 14}, {'3', "15", -1}, {'1', "13", -1}, {'1', "12", 12}, {'1', "1", 1},
        {'2', "0", -1},  {'2', "-", -1},  {'2', "", -1},   {'2', "-3", -1}, {'2', "+5", 5},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        // One byte per tour, in tour order; '3' - '1' gives 2, the third byte.
        const size_t at = off::tod_missions_completed + static_cast<size_t>(c.tour - '1');
        EditSession s(start);
        s.choose('5').choose(c.tour).choose('2').reply(c.reply);
        PILOT after = s.save_and_quit(2);
        PILOT want = start;
        if (c.want >= 0) set_u8(want, at, static_cast<uint8_t>(c.want));
        EXPECT_EQ(after, want) << "tour " << c.tour << " reply \"" << c.reply << '"';
    }
}

TEST(TourMissions, LastMissionCompletedTexts) {
    PILOT start;
    set_u8(start, off::tod_missions_completed + 2, 0xFF);  // shown signed
    EditSession s(start);
    // Esc at the prompt returns to the tour's own menu, so two menus are still open, just as after
    // a reply.
    s.choose('5').choose('3').choose('2').esc();
    s.save_and_quit(2);
    // Window at row 9, column 0, the screen's width.
    const ts::CellScreen* f =
        s.frame_showing(11, 1, "                   Currently, you have COMPLETED mission -1");
    ASSERT_NE(f, nullptr);
    const std::string ask =
        "   Enter the LAST Tour Of Duty 3 Mission COMPLETED(1-14) (<Esc> to quit): ";
    EXPECT_EQ(f->row_text(12, 1, static_cast<int>(ask.size())), ask);
    EXPECT_EQ(f->at(9, 0).ch, 0xC9);
    EXPECT_EQ(f->at(14, 79).ch, 0xBC);
}

TEST(TourStatus, StatusMarkAndCurrentTour) {
    struct Case {
        char tour;
        char choice;  // menu digit: 1 inactive .. 4 complete
        uint8_t mark_before;
        uint8_t want_status;
        uint8_t want_mark;
        uint8_t want_current;
    };
    // current_tod starts at 6 so that a change shows.
    const Case cases[] = {
        {'2', '2', 0, 1, 255, 1},    // active: current tour and the mark
        {'2', '1', 0, 0, 0, 6},      // inactive: neither
        {'1', '4', 255, 3, 255, 6},  // complete, mark already set
        {'3', '3', 0, 2, 255, 6},    // incomplete sets the mark only
        {'3', '2', 7, 1, 7, 2},      // a mark that is not 0 stays as it is
        {'1', '2', 255, 1, 255, 0},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        const int t = c.tour - '1';
        set_u8(start, off::tod_status + t, 2);
        set_u8(start, off::tod_status_mark, c.mark_before);
        set_u8(start, off::current_tod, 6);
        EditSession s(start);
        // Picking a status closes the status menu by itself, which is why only two menus remain to
        // be left.
        s.choose('5').choose(c.tour).choose('3').choose(c.choice);
        PILOT after = s.save_and_quit(2);
        PILOT want = start;
        set_u8(want, off::tod_status + t, c.want_status);
        set_u8(want, off::tod_status_mark, c.want_mark);
        set_u8(want, off::current_tod, c.want_current);
        EXPECT_EQ(after, want) << "tour " << c.tour << " choice " << c.choice;
    }
}

TEST(TourStatus, EscLeavesTheTour) {
    PILOT start = patterned_pilot();
    EditSession s(start);
    // Leaves the status menu both ways, by Esc and by its fifth entry. The second '3' works only
    // if Esc went back exactly one level, to the tour's menu.
    s.choose('5').choose('1').choose('3').esc().choose('3').choose_item(5);
    PILOT after = s.save_and_quit(2);
    EXPECT_EQ(after, start);
    const ts::CellScreen* f = s.frame_showing(9, 22, "     TOUR OF DUTY STATUS MENU");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(14, 27, 24), "4)  Tour Is COMPLETE    ");
    EXPECT_EQ(f->at(18, 57).ch, 0xBC);
    EXPECT_EQ(f->at(14, 30).attr, entry_attr(34));
    f = s.frame_showing(9, 13, "            TOUR OF DUTY MISSION EDITS");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(14, 14, 50), "4)  Play All Tour Missions As Historical Missions ");
    EXPECT_EQ(f->row_text(17, 13, 42), "         <Arrows (or Number)+Enter>-SELECT");
    EXPECT_EQ(f->at(18, 65).ch, 0xBC);
    EXPECT_EQ(f->at(14, 30).attr, entry_attr(33));
}

TEST(TourPlayAll, OpensEveryMissionAsHistorical) {
    struct Case {
        char tour;
        uint8_t status_before;
        uint8_t want_limit;
        uint8_t want_status;
    };
    // The limit is the tour's mission count less one: 13 for tour 3 with 14 missions, 11 for the
    // others. Only an inactive tour, status 0, is raised to 1; statuses 2 and 3 stay.
    const Case cases[] = {
        {'3', 0, 13, 1},
        {'3', 3, 13, 3},
        {'1', 0, 11, 1},
        {'2', 2, 11, 2},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        const int t = c.tour - '1';
        set_u8(start, off::tod_status + t, c.status_before);
        // The mark starts at 0 and is not touched in the expected record. Making a tour active
        // this way therefore must not set the mark or current_tod, although the status menu does
        // both.
        set_u8(start, off::tod_status_mark, 0);
        EditSession s(start);
        s.choose('5').choose(c.tour).choose('4');
        s.term().key(key::f10);  // any key goes on, and is dropped
        PILOT after = s.save_and_quit(2);
        PILOT want = start;
        set_u8(want, off::tod_hist_limit + t, c.want_limit);
        set_u8(want, off::tod_status + t, c.want_status);
        EXPECT_EQ(after, want) << "tour " << c.tour;
        char line[80];
        // The tour number appears in this line of the message, so the frame is searched by it and
        // the neighbouring rows are checked from there.
        std::snprintf(line, sizeof line,
                      "   all Tour Of Duty %c missions as HISTORICAL MISSIONS now.", c.tour);
        // Window at row 10, column 7.
        const ts::CellScreen* f = s.frame_showing(13, 8, line);
        ASSERT_NE(f, nullptr) << c.tour;
        EXPECT_EQ(f->row_text(12, 8, 56),
                  "   Your pilot file has been CHANGED to allow you to play");
        EXPECT_EQ(f->row_text(15, 8, 45), "                    Press any key to continue");
        EXPECT_EQ(f->at(10, 7).ch, 0xC9);
        EXPECT_EQ(f->at(16, 73).ch, 0xBC);
    }
}

TEST(TourMenu, AtItsPlace) {
    EditSession s;
    s.choose('5');
    s.save_and_quit(1);
    const ts::CellScreen* f = s.frame_showing(6, 20, "            TOUR OF DUTY MENU");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(16, 21, 37), "9)  Edit Individual Vehicle Captures ");
    EXPECT_EQ(f->row_text(18, 33, 12), " <Esc>-QUIT ");
    EXPECT_EQ(f->row_text(19, 23, 34), "<Arrows (or Number)+Enter>-SELECT ");
    EXPECT_EQ(f->at(5, 19).ch, 0xC9);
    EXPECT_EQ(f->at(20, 59).ch, 0xBC);
    EXPECT_EQ(f->at(10, 30).attr, entry_attr(32));
}

// The single-number prompts: their menu path, field, width and range.
struct CounterCase {
    const char* name;
    // One menu choice per character: "41" opens the weapon counters with 4 and then picks entry 1.
    // That extra menu is why such cases have depth 2 and single-digit ones depth 1.
    std::string keys;  // menu digits after "5" (tour of duty)
    size_t offset;
    int width;  // bytes
    int depth;  // menus to leave afterwards
};

const CounterCase counters[] = {
    {"lasers fired", "41", off::lasers_fired, 4, 2},
    {"laser craft hits", "42", off::laser_craft_hits, 4, 2},
    {"laser ground hits", "43", off::laser_ground_hits, 4, 2},
    {"projectiles fired", "44", off::projectiles_fired, 2, 2},
    {"projectile craft hits", "45", off::projectile_craft_hits, 2, 2},
    {"projectile ground hits", "46", off::projectile_ground_hits, 2, 2},
    {"craft lost", "5", off::total_craft_lost, 2, 1},
    {"total space kills", "6", off::total_space_kills, 2, 1},
    {"total surface victories", "7", off::total_surface_victories, 2, 1},
};

// Largest value each counter accepts. Space kills and surface victories are two bytes wide but
// stop at 32767, the signed limit, matching their prompts, which show 0xFFFE as -2. The remaining
// two-byte counters run to 65535.
uint32_t range_top(const CounterCase& c) {
    if (c.width == 4) return 2147483647u;
    if (c.offset == off::total_space_kills || c.offset == off::total_surface_victories)
        return 32767;
    return 65535;
}

TEST(TourCounters, RangeEnds) {
    for (const CounterCase& c : counters) {
        const uint32_t top = range_top(c);
        struct Reply {
            std::string text;
            bool kept;
            uint32_t value;
        };
        // A lone minus sign counts as a typed 0 and is stored, while an empty reply changes
        // nothing. The order matters: the four-byte branch below rewrites entry 4, the nine nines,
        // to be accepted.
        std::vector<Reply> replies = {
            {"0", true, 0}, {"-1", false, 0},        {"-", true, 0},
            {"", false, 0}, {"999999999", false, 0},
        };
        // Input stops at nine digits, so the four-byte limit cannot be reached by typing; here the
        // top value only tells the wide counters from the narrow ones.
        if (top == 2147483647u) {
            replies[4].kept = true;
            replies[4].value = 999999999;
            replies.push_back({"9999999997", true, 999999999});  // the tenth digit is dropped
        } else {
            replies.push_back({std::to_string(top), true, top});
            // One past the top must be refused: 32768 or 65536, depending on the counter.
            replies.push_back({std::to_string(top + 1), false, 0});
            // For counters that stop at 32767 this is a separate check: cut to 16 bits, 65536
            // would become 0 and look valid.
            replies.push_back({"65536", false, 0});
        }
        for (const Reply& r : replies) {
            PILOT start = patterned_pilot();
            EditSession s(start);
            s.choose('5');
            for (char d : c.keys) s.choose(d);
            s.reply(r.text);
            PILOT after = s.save_and_quit(c.depth);
            PILOT want = start;
            // A refused reply skips both writes, so the expected record stays equal to the start.
            if (r.kept && c.width == 4) set_u32(want, c.offset, r.value);
            if (r.kept && c.width == 2) set_u16(want, c.offset, static_cast<uint16_t>(r.value));
            EXPECT_EQ(after, want) << c.name << " \"" << r.text << '"';
        }
    }
}

TEST(TourCounters, PromptTexts) {
    struct Case {
        std::string keys;
        int row, col, width, height;  // the window
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"41", 11, 9, 59, 4, "  Enter the TOTAL Number of LASERS FIRED.  There ",
         "  are currently -2 (<Esc> to quit):  "},
        {"46", 11, 9, 59, 4, "  Enter the TOTAL Number of Projectile GROUND HITS.  There ",
         "      are currently 65534 (<Esc> to quit):  "},
        {"5", 11, 11, 55, 4, "   Enter the number of CRAFT LOST.  You have",
         "   currently lost 65534 craft (<Esc> to quit):  "},
        {"6", 11, 11, 56, 4, "   Enter the number of TOTAL SPACE KILLS.  There are",
         "   presently -2 total kills (<Esc> to quit):  "},
        {"7", 11, 5, 68, 4, "   Enter the number of TOTAL SURFACE VICTORIES. There are",
         "   presently -2 total surface victories (<Esc> to quit):  "},
    };
    PILOT start;
    // Values with the top bit set reveal how each prompt reads its field: lasers fired, space
    // kills and surface victories show -2, ground hits and craft lost show 65534.
    set_u32(start, off::lasers_fired, 0xFFFFFFFEu);
    set_u16(start, off::projectile_ground_hits, 0xFFFE);
    set_u16(start, off::total_craft_lost, 0xFFFE);
    set_u16(start, off::total_space_kills, 0xFFFE);
    set_u16(start, off::total_surface_victories, 0xFFFE);
    for (const Case& c : cases) {
        EditSession s(start);
        s.choose('5');
        for (char d : c.keys) s.choose(d);
        s.esc();
        s.save_and_quit(c.keys.size() == 2 ? 2 : 1);
        // Text starts two rows below and one column right of the window's corner.
        const ts::CellScreen* f = s.frame_showing(c.row + 2, c.col + 1, c.first);
        ASSERT_NE(f, nullptr) << c.keys;
        const std::string second = c.second;
        EXPECT_EQ(f->row_text(c.row + 3, c.col + 1, static_cast<int>(second.size())), second);
        EXPECT_EQ(f->at(c.row, c.col).ch, 0xC9) << c.keys;
        // Width and height count the inside only, so the far corner lies one further: 11 + 4 + 1
        // is row 16, and 9 + 59 + 1 is column 69.
        EXPECT_EQ(f->at(c.row + c.height + 1, c.col + c.width + 1).ch, 0xBC) << c.keys;
    }
}

TEST(TourVehicles, EachKindHasItsOwnWord) {
    struct Case {
        char menu;  // 8 kills, 9 captures
        int item;   // menu item 1..24
        size_t offset;
    };
    // Two bytes per kind, from 1590 for kills and 1638 for captures. Item 18 of the kills is 1590
    // + 2 * 17 = 1624. Kills end where captures begin, so item 24 of one and item 1 of the other
    // guard that border.
    const Case cases[] = {
        {'8', 18, 1624},  // the first mine kind
        {'8', 19, 1626}, {'8', 21, 1630}, {'8', 1, 1590},  {'8', 24, 1636},
        {'9', 18, 1672}, {'9', 1, 1638},  {'9', 24, 1684}, {'9', 22, 1680},
    };
    for (const Case& c : cases) {
        PILOT start = patterned_pilot();
        EditSession s(start);
        s.choose('5').choose(c.menu).choose_item(c.item).reply("32767");
        PILOT after = s.save_and_quit(2);
        PILOT want = start;
        set_u16(want, c.offset, 32767);
        EXPECT_EQ(after, want) << "menu " << c.menu << " item " << c.item;
    }
}

TEST(TourVehicles, RangeAndTexts) {
    // 32768 is one past the limit that the previous test stores, and 65536 would wrap to 0 in a
    // two-byte field.
    for (const char* reply : {"32768", "65536", "-1", ""}) {
        PILOT start = patterned_pilot();
        EditSession s(start);
        s.choose('5').choose('8').choose_item(5).reply(reply);
        PILOT after = s.save_and_quit(2);
        EXPECT_EQ(after, start) << reply;
    }
    PILOT start;
    // Item 18 has index 17, hence the factor. 0xFFFF is shown as -1 because the count is read as
    // signed.
    set_u16(start, off::vehicle_kills + 2 * 17, 0xFFFF);
    set_u16(start, off::vehicle_captures + 2 * 17, 3);
    EditSession s(start);
    // The first two Esc presses close the prompt and then the kills menu, so that '9' reaches the
    // tour-of-duty menu. The last one closes only the prompt and leaves two menus for the save.
    s.choose('5').choose('8').choose_item(18).esc(2).choose('9').choose_item(18).esc();
    s.save_and_quit(2);
    // Window at row 11, column 12.
    const ts::CellScreen* f =
        s.frame_showing(13, 13, "   There are presently -1 vehicle KILLS.  Enter");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(14, 13, 47), "   a new number of vehicles. (<Esc> to quit):  ");
    EXPECT_EQ(f->at(11, 12).ch, 0xC9);
    EXPECT_EQ(f->at(16, 67).ch, 0xBC);
    EXPECT_TRUE(s.frame_showing(13, 13, "   There are presently 3 vehicle CAPTURES. Enter"));
    f = s.frame_showing(4, 16, "        TOUR OF DUTY VEHICLE EDIT MENU");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->row_text(17, 17, 20), "12) FREIGHTER       ");
    // The list has two columns of twelve: item 18 stands in the right one, six rows above item 24,
    // which shares its row with item 12.
    EXPECT_EQ(f->row_text(11, 41, 22), "18) MINE              ");
    EXPECT_EQ(f->row_text(17, 41, 22), "24) SPACE PROBE       ");
    EXPECT_EQ(f->row_text(20, 16, 40), "       <Arrows (or Number)+Enter>-SELECT");
    EXPECT_EQ(f->at(21, 64).ch, 0xBC);
    EXPECT_EQ(f->at(10, 30).attr, entry_attr(36));
}

}  // namespace
