/*
 * Pins the texts behind the numbers of a pilot record: ratings by value range, and ranks, crafts,
 * tours and missions by an index from 0. Lookups outside a table must give an empty text, and
 * missions without a name of their own get a numbered placeholder. The lookups return C strings,
 * so EXPECT_STREQ compares their characters and not their addresses.
 */
#include "talmo/name_tables.h"

#include <gtest/gtest.h>

namespace {

using namespace talmo;

TEST(NameTables, RatingNamesAtTheirBounds) {
    // The first four names cover 16384 values each, except that 65535 alone is "Top Ace". The rows
    // stand on both sides of each limit.
    const struct {
        uint16_t rating;
        const char* name;
    } cases[] = {{0, "Rookie"},      {16383, "Rookie"},  {16384, "Officer"},
                 {32767, "Officer"}, {32768, "Veteran"}, {49151, "Veteran"},
                 {49152, "Ace"},     {65534, "Ace"},     {65535, "Top Ace"}};
    for (const auto& c : cases) EXPECT_STREQ(rating_name(c.rating), c.name) << c.rating;
}

TEST(NameTables, RanksYesNoAndOutsideValues) {
    EXPECT_STREQ(rank_name(0), "Cadet");
    EXPECT_STREQ(rank_name(1), "Flight Off");
    EXPECT_STREQ(rank_name(5), "General");
    // Padded to three characters, so that drawn over "Yes" it leaves no letter behind.
    EXPECT_STREQ(yes_no_name(0), "No ");
    EXPECT_STREQ(yes_no_name(1), "Yes");
    // Outside a table: the empty text, never a neighbouring row.
    EXPECT_STREQ(rank_name(6), "");
    EXPECT_STREQ(rank_name(-1), "");
    EXPECT_STREQ(yes_no_name(2), "");
    // The first index past the end: there are 6 crafts and 8 tours, with room for 16 historical
    // missions to a craft and 25 missions to a tour.
    EXPECT_STREQ(craft_name(6), "");
    EXPECT_STREQ(tour_name(8), "");
    EXPECT_STREQ(hist_mission_name(-1, 0), "");
    EXPECT_STREQ(hist_mission_name(0, 16), "");
    EXPECT_STREQ(tour_mission_name(8, 0), "");
    EXPECT_STREQ(tour_mission_name(0, 25), "");
    EXPECT_STREQ(tour_mission_name(0, -1), "");
}

TEST(NameTables, HistoricalMissionNames) {
    // Craft and mission are indexes from 0, while the placeholders count from 1: craft 0, mission
    // 6 reads "X-Wing 7".
    const struct {
        int craft, mission;
        const char* name;
    } cases[] = {
        {0, 0, "Dev's Sidestep"},
        {0, 5, "Farlander's First Flight"},
        {1, 2, "SOS From Corvette Karinne"},
        {2, 1, "Agressor Squadron Training"},
        {2, 5, "Deep Space Reconnaissance"},
        {0, 6, "X-Wing 7"},
        {1, 15, "Y-Wing 16"},
        {2, 9, "A-Wing 10"},
        {3, 0, "Future 1/1"},
        {4, 9, "Future 2/10"},
        {5, 15, "Future 3/16"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(hist_mission_name(c.craft, c.mission), c.name) << c.craft << "," << c.mission;
    }
}

TEST(NameTables, TourMissionNamesAndPlaceholders) {
    // Placeholders begin after the named missions, at index 12 in the first tour and 14 in the
    // third. Those whose number divides by five read "TOP" and the rest "TOD", with the one
    // exception marked below.
    const struct {
        int tour, mission;
        const char* name;
    } cases[] = {
        {0, 0, "Destroy Imperial Convoy"},
        {0, 8, "Diplomatic Summit at Sullustan"},
        {0, 11, "Recover Explosive Warhead"},
        {1, 10, "Deliver Plans to Princess Leia"},
        {2, 3, "Scramble!"},
        {2, 13, "Death Star Trench Run"},
        {0, 12, "TOD 1 OP 13"},
        {0, 14, "TOP 1 OP 15"},
        {1, 19, "TOP 2 OP 20"},
        {2, 14, "TOD 3 OP 15"},  // the one fifth placeholder spelled TOD
        {2, 19, "TOP 3 OP 20"},
        {3, 0, "TOD 4 OP 1"},
        {3, 4, "TOP 4 OP 5"},
        {7, 23, "TOD 8 OP 24"},
        {7, 24, "TOP 8 OP 25"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(tour_mission_name(c.tour, c.mission), c.name) << c.tour << "," << c.mission;
    }
    EXPECT_STREQ(tour_name(2), "The Gathering Storm");
    EXPECT_STREQ(craft_name(3), "Future 1");
}

}  // namespace
