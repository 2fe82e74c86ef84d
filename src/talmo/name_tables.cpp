/*
 * Turns numbers stored in a pilot record into the texts shown for them. Short fixed tables hold
 * the ranks, ratings, crafts and tours, while two larger tables of mission names are filled by
 * constexpr functions from literal lists, with numbered placeholders where a list ends. The public
 * lookups only index these constant tables, so the pointers they return stay valid for the whole
 * run and nothing has to be set up first.
 */
#include "talmo/name_tables.h"

#include <array>
#include <cstddef>

#include "pilot_file/pilot.h"
#include "text/fixed_text.h"

namespace talmo {

namespace {

// A name of at most Size - 1 characters and its end mark.
template <std::size_t Size>
using text_row = text::fixed_text<Size - 1>;

// Size counts the end mark, so it matches the width of the table the row goes into: "Flight Off"
// has 10 characters and exactly fills a row_of<11>.
template <std::size_t Size>
constexpr text_row<Size> row_of(const char* s) {
    return text_row<Size>{}.text(s);
}

constexpr text_row<11> rank_rows[6] = {row_of<11>("Cadet"),      row_of<11>("Flight Off"),
                                       row_of<11>("Lieutenant"), row_of<11>("Captain"),
                                       row_of<11>("Commander"),  row_of<11>("General")};

// Rows 0 to 3 each cover a quarter of the 16-bit range; row 4 is kept for the single value 65535.
constexpr text_row<8> rating_rows[5] = {row_of<8>("Rookie"), row_of<8>("Officer"),
                                        row_of<8>("Veteran"), row_of<8>("Ace"),
                                        row_of<8>("Top Ace")};

// The blank after "No" gives both answers the same three-character width.
constexpr text_row<4> yes_no_rows[2] = {row_of<4>("No "), row_of<4>("Yes")};

constexpr text_row<10> craft_rows[pilot::hist_crafts] = {
    row_of<10>("X-Wing"),   row_of<10>("Y-Wing"),   row_of<10>("A-Wing"),
    row_of<10>("Future 1"), row_of<10>("Future 2"), row_of<10>("Future 3")};

constexpr text_row<20> tour_rows[pilot::tours] = {
    row_of<20>("A New Ally"), row_of<20>("The Great Search"), row_of<20>("The Gathering Storm"),
    row_of<20>("Future 1"),   row_of<20>("Future 2"),         row_of<20>("Future 3"),
    row_of<20>("Future 4"),   row_of<20>("Future 5")};

// Indexed by craft, then mission, so the rows must stay in the order of craft_rows.
constexpr const char* hist_named[3][6] = {
    {"Dev's Sidestep", "Wingmen Are Important", "Sattelites Near Coruscant", "Beat the Odds",
     "Rescue at Mon Calamari", "Farlander's First Flight"},
    {"Commerce Raid", "Y-Wing Gunnery Practice", "SOS From Corvette Karinne",
     "Prisoners From Kessel", "Escape From Mytus VII", "Interception and Capture"},
    {"Repair Depot Raid", "Agressor Squadron Training", "Intercept TIE Run",
     "Attack Run on Freighters", "Protect Rebel Starfighters", "Deep Space Reconnaissance"},
};

constexpr const char* tour_named_0[12] = {
    "Destroy Imperial Convoy", "ID Reconnaissance Mission",     "Fly Point During Evacuation",
    "Protect Medical Frigate", "Ambush Imperial Supply Convoy", "Raid for R2 Units",
    "Recover Stolen X-Wings",  "Rescue Sullustan Tech Staff",   "Diplomatic Summit at Sullustan",
    "Rescue Sullustan Leader", "Capture Staff at Cygnus",       "Recover Explosive Warhead"};
constexpr const char* tour_named_1[12] = {
    "Rescue from Star's End",    "Rescue Wookie Slaves",           "Attack Weapons Convoy",
    "Capture Stolen Freighter",  "Protect Captured Sattelites",    "Ambush in the Cron Drift",
    "Protect a Disabled X-Wing", "Stop Hyperdrive Replacement",    "Take Out Intrepid's Escort",
    "Destroy the Intrepid",      "Deliver Plans to Princess Leia", "Protect Princess Leia"};
// This tour has 14 names where the two before it have 12; make_tour_names tests for these lengths
// as plain numbers, so a list and its test must change together.
constexpr const char* tour_named_2[14] = {"Guard Weapons Transfer",     "Destroy Repair Dock",
                                          "Capture Military Transport", "Scramble!",
                                          "Intercept and Capture",      "Destroy Imperial Base",
                                          "Destroy Priam's Escort",     "Capture the Frigate Priam",
                                          "Capture Ethar I and II",     "Guard Vital Supply Depot",
                                          "Defend the Independence",    "Begin Death Star Assault",
                                          "Attack Death Star Surface",  "Death Star Trench Run"};

using hist_table = std::array<std::array<text_row<30>, pilot::hist_slots>, pilot::hist_crafts>;
using tour_table = std::array<std::array<text_row<31>, pilot::tour_slots>, pilot::tours>;

constexpr hist_table make_hist_names() {
    hist_table t{};
    for (int c = 0; c < pilot::hist_crafts; ++c) {
        for (int m = 0; m < pilot::hist_slots; ++m) {
            text_row<30>& r = t[c][m];
            if (c < 3 && m < 6) {
                r = r.text(hist_named[c][m]);
            } else if (c < 3) {
                // The first three crafts go on under their own name once the six titles run out:
                // craft 0, slot 6 gives "X-Wing 7".
                r = r.text(craft_rows[c].s).text(" ").number(m + 1);
            } else {
                // Craft 3 is the first "Future" craft, hence c - 2: craft 3, slot 0 gives "Future
                // 1/1".
                r = r.text("Future ").number(c - 2).text("/").number(m + 1);
            }
        }
    }
    return t;
}

constexpr tour_table make_tour_names() {
    tour_table t{};
    for (int tour = 0; tour < pilot::tours; ++tour) {
        for (int m = 0; m < pilot::tour_slots; ++m) {
            text_row<31>& r = t[tour][m];
            if (tour == 0 && m < 12) {
                r = r.text(tour_named_0[m]);
            } else if (tour == 1 && m < 12) {
                r = r.text(tour_named_1[m]);
            } else if (tour == 2 && m < 14) {
                r = r.text(tour_named_2[m]);
            } else {
                // Every fifth placeholder came out as "TOP", all but one.
                int number = m + 1;
                // The exception is the first slot after the 14 names of tour index 2: it reads
                // "TOD 3 OP 15", while slot 19 of that tour reads "TOP 3 OP 20".
                bool top = number % 5 == 0 && !(tour == 2 && number == 15);
                r = r.text(top ? "TOP " : "TOD ").number(tour + 1).text(" OP ").number(number);
            }
        }
    }
    return t;
}

// Being constexpr, both tables are built by the compiler, and the lookups find them complete even
// during static initialization.
constexpr hist_table hist_rows = make_hist_names();
constexpr tour_table tour_mission_rows = make_tour_names();

}  // namespace

const char* rank_name(int rank) {
    return rank >= 0 && rank < 6 ? rank_rows[rank].s : "";
}

const char* rating_name(uint16_t rating) {
    // 65535 is tested first because its top two bits alone would give 3, "Ace". Otherwise 0 to
    // 16383 is "Rookie" and 49152 to 65534 is "Ace"; the shift cannot go past 3, so no range check
    // is needed.
    return rating == 65535 ? rating_rows[4].s : rating_rows[rating >> 14].s;
}

const char* yes_no_name(int flag) {
    return flag == 0 || flag == 1 ? yes_no_rows[flag].s : "";
}

const char* craft_name(int craft) {
    return craft >= 0 && craft < pilot::hist_crafts ? craft_rows[craft].s : "";
}

const char* tour_name(int tour) {
    return tour >= 0 && tour < pilot::tours ? tour_rows[tour].s : "";
}

const char* hist_mission_name(int craft, int mission) {
    // Both indexes are checked before the table is touched, since its subscripts are not
    // range-checked.
    if (craft < 0 || craft >= pilot::hist_crafts || mission < 0 || mission >= pilot::hist_slots)
        return "";
    return hist_rows[craft][mission].s;
}

const char* tour_mission_name(int tour, int mission) {
    if (tour < 0 || tour >= pilot::tours || mission < 0 || mission >= pilot::tour_slots) return "";
    return tour_mission_rows[tour][mission].s;
}

}  // namespace talmo
