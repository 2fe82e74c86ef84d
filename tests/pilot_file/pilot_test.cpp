/*
 * Checks the byte accessors of a PILOT image, the arithmetic behind its offsets, the mission
 * counts per index and two rules that edit it. The tests write through the accessors or a rule and
 * then read bytes or fields back. Each builds its own image, and several lean on a new one holding
 * zeros.
 */
#include "pilot_file/pilot.h"

#include <gtest/gtest.h>

namespace {

using namespace pilot;

TEST(PilotLayout, LittleEndianAccessAtOffsets) {
    PILOT p;
    // The low byte goes first: 0x44 lands at byte 4 and 0x11 at byte 7.
    set_u32(p, off::tod_total_score, 0x11223344);
    EXPECT_EQ(p.bytes[4], 0x44);
    EXPECT_EQ(p.bytes[7], 0x11);
    // One pair of bytes read two ways: 0xFFFE is 65534 unsigned and -2 signed.
    set_u16(p, off::rating, 0xFFFE);
    EXPECT_EQ(get_u16(p, off::rating), 0xFFFE);
    EXPECT_EQ(get_i16(p, off::rating), -2);
    set_u8(p, off::tod_hist_limit + 3, 255);
    EXPECT_EQ(get_i8(p, off::tod_hist_limit + 3), -1);
    EXPECT_EQ(get_u32(p, off::tod_total_score), 0x11223344u);
    EXPECT_EQ(get_i32(p, off::tod_total_score), 0x11223344);
}

TEST(PilotLayout, BlockOffsets) {
    // Scores take four bytes, so mission 15 lies 15 * 4 = 60 into its block; completion marks take
    // one, so craft 2, mission 3 is 2 * 16 + 3 = 35 in.
    EXPECT_EQ(hist_score_offset(5, 15), 480u + 60u);
    EXPECT_EQ(hist_completed_offset(2, 3), 544u + 35u);
    EXPECT_EQ(tod_score_offset(7, 24), 1460u + 96u);
    EXPECT_EQ(off::vehicle_kills + 2 * 17, 1624u);
    EXPECT_EQ(off::total_craft_lost + 2, pilot_size);
}

// Missions in use per craft and per tour: no missions for an index that names
// no block, on either side, so that a loop over them stays inside the image.
TEST(PilotTables, MissionsInUseOnlyForRealBlocks) {
    const struct {
        // One index serves as craft and as tour, so 6 and 7 are past the last craft yet still name
        // tours.
        int index;
        int hist;
        int tour;
        int editor_tour;
    } cases[] = {
        {-1, 0, 0, 0},  {0, 6, 12, 12}, {1, 6, 12, 12}, {2, 6, 14, 14}, {3, 16, 20, 0},
        {4, 16, 20, 0}, {5, 16, 20, 0}, {6, 0, 20, 0},  {7, 0, 20, 0},  {8, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hist_missions_in_use(c.index), c.hist) << "craft " << c.index;
        EXPECT_EQ(tour_missions_in_use(c.index), c.tour) << "tour " << c.index;
        EXPECT_EQ(editor_tour_missions(c.index), c.editor_tour) << "tour " << c.index;
    }
}

TEST(PilotRules, ReviveTouchesOnlyItsFields) {
    PILOT p;
    // Neighbouring bytes differ by 7, so a stray write shows. The pattern must go in before the
    // fields below, which it would overwrite.
    for (size_t i = 0; i < pilot_size; ++i) p.bytes[i] = static_cast<uint8_t>(i * 7);
    set_u8(p, off::duty_status, 2);
    set_u8(p, off::tod_status + 0, 2);
    set_u8(p, off::tod_status + 1, 3);
    set_u8(p, off::tod_status + 2, 2);
    // The fourth tour has the same status 2 as the first and third, yet has to keep it: revive
    // reaches only the first three.
    set_u8(p, off::tod_status + 3, 2);
    set_u16(p, off::total_craft_lost, 7);
    PILOT before = p;
    revive_changes ch = revive(p);
    EXPECT_EQ(ch.old_duty_status, 2);
    EXPECT_TRUE(ch.tour_reactivated[0]);
    EXPECT_FALSE(ch.tour_reactivated[1]);
    EXPECT_TRUE(ch.tour_reactivated[2]);
    EXPECT_EQ(ch.craft_lost, 7);
    for (size_t i = 0; i < pilot_size; ++i) {
        // The statuses of the second and fourth tour are not skipped here, so the comparison
        // covers them.
        if (i == off::duty_status || i == off::tod_status || i == off::tod_status + 2 ||
            i == off::total_craft_lost || i == off::total_craft_lost + 1)
            continue;
        EXPECT_EQ(p.bytes[i], before.bytes[i]) << "byte " << i;
    }
    EXPECT_EQ(get_u8(p, off::duty_status), 0);
    EXPECT_EQ(get_u8(p, off::tod_status + 3), 2);
}

TEST(PilotRules, TourStatusMarksAndCurrentTour) {
    PILOT p;
    set_tod_status(p, 4, 2);
    EXPECT_EQ(get_u8(p, off::tod_status_mark), 255);
    EXPECT_EQ(get_u8(p, off::current_tod), 0);
    // 7 is neither 0 nor 255, so a write to the mark by status 1 would show.
    set_u8(p, off::tod_status_mark, 7);
    set_tod_status(p, 5, 1);
    EXPECT_EQ(get_u8(p, off::tod_status_mark), 7);
    EXPECT_EQ(get_u8(p, off::current_tod), 5);
    PILOT q;
    set_tod_status(q, 1, 0);
    EXPECT_EQ(get_u8(q, off::tod_status_mark), 0);
}

}  // namespace
