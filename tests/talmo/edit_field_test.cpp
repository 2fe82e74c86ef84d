/*
 * Calls edit_field directly, with a field number and a step of 1 or 10 either way, and reads the
 * result back from the record in st.working. Tables pin the clamping of one-byte fields, the
 * saturation of experience and the tie between tour and mission; the last test checks that bytes
 * outside a field stay as they were. The console is attached to a display on a scripted terminal
 * before each test and detached after it.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "talmo/viewer.h"
#include "textscreen/display.h"
#include "textscreen/scripted_terminal.h"

namespace {

using talmo::edit_field;
using talmo::talmo_state;
namespace off = pilot::off;

// The display takes a reference to term, so term must stay declared first: members are built in
// this order and destroyed in reverse.
struct EditField : ::testing::Test {
    ts::ScriptedTerminal term;
    ts::Display display{term};
    talmo_state st;
    void SetUp() override {
        console::attach(&display);
        // Columns 3 to 78 and rows 3 to 24, a window of 76 by 22 cells.
        console::set_window(3, 3, 78, 24);
    }
    // The console was given the address of a member, so it has to let go before the fixture is
    // destroyed.
    void TearDown() override { console::attach(nullptr); }
};

struct step_case {
    int field;
    size_t offset;
    // The raw stored byte. The editor reads it as signed, so 0xFE counts as -2, and one step up
    // gives -1, which clamps to 0.
    int before;
    int step;
    int after;
};

TEST_F(EditField, OneByteFieldsAtTheirLimits) {
    const step_case cases[] = {
        // rank, clamped to 0..5
        {0, off::rank, 0, +10, 5},
        {0, off::rank, 4, -10, 0},
        {0, off::rank, 5, +1, 5},
        {0, off::rank, 2, +1, 3},
        {0, off::rank, 0, -1, 0},
        {0, off::rank, 9, -1, 5},
        {0, off::rank, 0xFE, +1, 0},  // a stored -2 comes back into range
        // captured and killed: "+" and "*" give Yes, "-" and "/" give No
        {2, off::duty_status, 0, +1, 1},
        {2, off::duty_status, 0, +10, 1},
        {2, off::duty_status, 1, -1, 0},
        {2, off::duty_status, 2, -10, 0},
        {2, off::duty_status, 2, +1, 1},
        {3, off::killed_flag, 0, +10, 1},
        {3, off::killed_flag, 1, -10, 0},
        // maze levels, clamped to 0..20
        {4, off::proving_levels + 0, 15, +10, 20},
        {5, off::proving_levels + 1, 20, +1, 20},
        {6, off::proving_levels + 2, 3, -10, 0},
        {4, off::proving_levels + 0, 7, +1, 8},
        {5, off::proving_levels + 1, 0x80, +1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "field " << c.field << " from " << c.before << " step " << c.step);
        // A fresh state for each row, so that `changed` is seen to be set by this one call.
        st = talmo_state{};
        pilot::set_u8(st.working, c.offset, static_cast<uint8_t>(c.before));
        // The expected record differs in one byte, and comparing whole records also catches a
        // stray write elsewhere.
        pilot::PILOT expected = st.working;
        pilot::set_u8(expected, c.offset, static_cast<uint8_t>(c.after));
        edit_field(st, c.field, c.step);
        EXPECT_EQ(st.working, expected);
        // Set even when the value stays put, as for rank 5 stepped by +1.
        EXPECT_EQ(st.changed, 1);
    }
}

TEST_F(EditField, ExperienceSaturatesInsteadOfWrapping) {
    // A step of 1 is worth 1000 points and a step of 10 is worth 10000. 65000 + 1000 would wrap to
    // 464 in 16 bits; 64535 + 1000 reaches 65535 exactly.
    const struct {
        int before, step, after;
    } cases[] = {
        {65000, +1, 65535}, {60000, +10, 65535}, {65535, +1, 65535},  {64535, +1, 65535},
        {500, -1, 0},       {10000, -10, 0},     {10001, -10, 1},     {0, -1, 0},
        {40000, +1, 41000}, {40000, -10, 30000}, {55535, +10, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " step " << c.step);
        st = talmo_state{};
        pilot::set_u16(st.working, off::rating, static_cast<uint16_t>(c.before));
        edit_field(st, 1, c.step);
        EXPECT_EQ(pilot::get_u16(st.working, off::rating), c.after);
    }
}

TEST_F(EditField, NextTourAndMissionKeepTheMissionInTheTour) {
    // Tours and missions are stored from 0. The last mission is 11 in tours 0 and 1, 13 in tour 2
    // and 19 in the later ones, so stepping from tour 3, mission 19 down to tour 2 pulls the
    // mission to 13. Field 7 moves the tour and may pull the mission back; field 8 leaves the tour
    // alone, even one outside the table.
    const struct {
        int field, tour, mission, step, tour_after, mission_after;
    } cases[] = {
        {7, 2, 13, -1, 1, 11},  // shown 3/14, "-": tour 2, its last mission 12
        {7, 0, 4, +10, 7, 4},   // "*" on tour 1 gives tour 8
        {7, 7, 19, +1, 7, 19},  {7, 0, 0, -10, 0, 0},
        {7, 3, 19, -1, 2, 13},  {7, 9, 3, -1, 7, 3},    // a stored tour beyond 8 comes back
        {7, -3, 24, +1, 0, 11}, {8, 0, 4, +10, 0, 11},  // tour 1 at mission 5: "*" gives 12
        {8, 0, 2, -10, 0, 0},                           // "/" on mission 3 gives 1
        {8, 2, 12, +1, 2, 13},  {8, 2, 13, +1, 2, 13},
        {8, 5, 0, -1, 5, 0},    {8, 1, 20, -1, 1, 11},    // beyond the tour: its last mission
        {8, 0, -5, +1, 0, 0},   {8, 12, 30, +1, 12, 19},  // a tour outside the table counts as the
                                                          // last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "field " << c.field << " at " << c.tour << "/"
                                          << c.mission << " step " << c.step);
        st = talmo_state{};
        pilot::set_u8(st.working, off::current_tod, static_cast<uint8_t>(c.tour));
        pilot::set_u8(st.working, off::current_tod_mission, static_cast<uint8_t>(c.mission));
        edit_field(st, c.field, c.step);
        EXPECT_EQ(pilot::get_i8(st.working, off::current_tod), c.tour_after);
        EXPECT_EQ(pilot::get_i8(st.working, off::current_tod_mission), c.mission_after);
    }
}

TEST_F(EditField, TouchesOnlyItsOwnBytes) {
    for (size_t i = 0; i < pilot::pilot_size; ++i)
        st.working.bytes[i] = static_cast<uint8_t>(i * 7);
    // The filler is replaced by a valid tour and mission here, so that fields 7 and 8 start inside
    // their ranges.
    pilot::set_u8(st.working, off::current_tod, 1);
    pilot::set_u8(st.working, off::current_tod_mission, 3);
    // Two single offsets for each field, not a range: field 7 may write bytes 640 and 647, and 641
    // to 646 are still checked.
    const size_t own[9][2] = {{3, 3},     {8, 9},     {2, 2},     {1, 1},    {134, 134},
                              {135, 135}, {136, 136}, {640, 647}, {647, 647}};
    for (int field = 0; field < 9; ++field) {
        // Taken anew for each field, as the edits pile up in the same record.
        pilot::PILOT before = st.working;
        edit_field(st, field, +1);
        for (size_t i = 0; i < pilot::pilot_size; ++i) {
            if (i == own[field][0] || i == own[field][1]) continue;
            ASSERT_EQ(st.working.bytes[i], before.bytes[i]) << "field " << field << " byte " << i;
        }
    }
    // Field 9 is one past the last: it must leave the record alone and not mark it as changed.
    pilot::PILOT before = st.working;
    st.changed = 0;
    edit_field(st, 9, +1);
    EXPECT_EQ(st.working, before);
    EXPECT_EQ(st.changed, 0);
}

}  // namespace
