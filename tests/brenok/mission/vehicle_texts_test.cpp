/*
 * Checks the lookups that turn a vehicle's numeric fields into fixed-width texts. Five of them
 * take a plain value and give a null pointer when it is unknown; the attack order text is instead
 * picked from four bytes inside a vehicle record. One test measures the width of each known text,
 * the next compares chosen values with their wording, and the last fills records byte by byte. The
 * tests share no state.
 */
#include "brenok/mission/vehicle_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/scenario.h"

namespace {

using namespace brenok;
using namespace mission;

TEST(VehicleTexts, EveryTextHasItsWidth) {
    // Starts at 1, unlike the loops below: type 0 has no text, and strlen on its null pointer
    // would be undefined.
    for (int v = 1; v <= type_last; ++v) EXPECT_EQ(std::strlen(veh_type_text(v)), 22u) << v;
    for (int v = 0; v <= imp_last; ++v) EXPECT_EQ(std::strlen(veh_imp_text(v)), 50u) << v;
    for (int v = 0; v <= acc_last; ++v) EXPECT_EQ(std::strlen(veh_acc_text(v)), 18u) << v;
    for (int v = 0; v <= radid_last; ++v) EXPECT_EQ(std::strlen(veh_radid_text(v)), 22u) << v;
    for (int v = 0; v <= act_last; ++v) EXPECT_EQ(std::strlen(veh_act_text(v)), 55u) << v;
    for (const char* t : veh_cmd_texts) EXPECT_EQ(std::strlen(t), 52u);
}

TEST(VehicleTexts, TextsOfValues) {
    struct Case {
        // The five value lookups share this signature, so one table can drive them all.
        const char* (*lookup)(int);
        int value;
        const char* want;  // nullptr: unknown
        size_t width;
    };
    // Rows sit on the edges of each range: type 17 is the last known one, so 18 must give null.
    const Case cases[] = {
        {veh_type_text, 0, nullptr, 0},
        {veh_type_text, 1, "X-Wing", 22},
        {veh_type_text, 13, "Friendly Rebel Cruiser", 22},
        {veh_type_text, 17, "TIE Advanced", 22},
        {veh_type_text, 18, nullptr, 0},
        {veh_type_text, 255, nullptr, 0},
        {veh_imp_text, 0, "This vehicle NOT CRITICAL to mission success.", 50},
        {veh_imp_text, 5, "This vehicle must be DESTROYED!", 50},
        {veh_imp_text, 6, "This vehicle has a CRTICICAL mission, even if 0!", 50},
        {veh_imp_text, 8, "This vehicle must be BOARDED.", 50},
        {veh_imp_text, 14, "This vehicle needs to be IDENTIFIED.", 50},
        {veh_imp_text, 18, "This vehicle has a CRITICAL mission to accomplish.", 50},
        {veh_imp_text, 19, "This vehicle must be RECOVERED.", 50},
        {veh_imp_text, 20, nullptr, 0},
        {veh_acc_text, 4, "Level 4 -- Veteran", 18},
        {veh_acc_text, 5, nullptr, 0},
        {veh_radid_text, 0, "DEFAULT ID for vehicle", 22},
        {veh_radid_text, 3, "NEUTRAL", 22},
        {veh_radid_text, 4, nullptr, 0},
        {veh_act_text, 0, "  Level 0  -- NO AGGRESSIVE ACTIVITY", 55},
        {veh_act_text, 10, "  Level 10 -- FIGHTER LEVEL ONLY, 1(mild) => 10(nasty)", 55},
        {veh_act_text, 11, "  Level 11 -- U/I Activity level", 55},
        {veh_act_text, 13, "  Level 13 -- U/I level - DOCKING-related?", 55},
        {veh_act_text, 21, "  Level 21 -- U/I Activity level", 55},
        {veh_act_text, 25, "  Level 25 -- U/I Activity level", 55},
        {veh_act_text, 26, "  Level 26 -- LARGE VEHICLE ONLY, 26(mild) => 32(nasty)", 55},
        {veh_act_text, 32, "  Level 32 -- LARGE VEHICLE ONLY, 26(mild) => 32(nasty)", 55},
        {veh_act_text, 33, nullptr, 0},
        {veh_act_text, -1, nullptr, 0},
    };
    for (const Case& c : cases) {
        const char* got = c.lookup(c.value);
        if (c.want == nullptr) {
            EXPECT_EQ(got, nullptr) << c.value;
        } else {
            // Must be an ASSERT: it leaves the test before a null pointer is compared as a string.
            ASSERT_NE(got, nullptr) << c.value;
            // The wanted text is brought to full width first: "X-Wing" has 6 characters and gets
            // 16 of padding to reach 22.
            EXPECT_EQ(got, support::fit(c.want, c.width)) << c.value;
        }
    }
}

TEST(VehicleTexts, AttackOrders) {
    struct Case {
        uint8_t b[4];
        int text;
    };
    // Text 0 needs all four bytes at 0xFF; a different first or last byte alone is enough for text
    // 1.
    const Case cases[] = {{{0xFF, 0xFF, 0xFF, 0xFF}, 0},
                          {{0xFF, 0xFF, 0xFF, 0xFE}, 1},
                          {{0x00, 0xFF, 0xFF, 0xFF}, 1},
                          {{0, 0, 0, 0}, 1}};
    for (const Case& c : cases) {
        vehicle_record r{};
        std::memcpy(r.data() + veh::cmd_values, c.b, 4);
        // Both sides are char pointers, so this compares addresses: the lookup must return the
        // table's own entry, not an equal copy.
        EXPECT_EQ(veh_cmd_text(r), veh_cmd_texts[c.text]);
    }
    // This wording fills all 52 characters by itself, while the other has 42 and needs padding.
    EXPECT_STREQ(veh_cmd_texts[0], "ATTACK COMMANDING through TYPE and ID, values = 0xff");
    EXPECT_EQ(std::string(veh_cmd_texts[1]),
              support::fit("MAY ATTACK if ARMED FIGHTER or LARGE CRAFT", 52));
}

}  // namespace
