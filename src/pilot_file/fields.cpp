/*
 * Describes the pilot record as data: a list of fields, each with its offset, width and type, and
 * where useful the words for its values. Fixed values get their words from small value lists,
 * while ranges and computed texts come from the describe functions. Two constexpr helpers build
 * the score runs, which differ only in name, place and slots in use. Everything comes together in
 * pilot_field_list, which pilot_fields wraps with the record size. No record is read here; the
 * functions only see a value already taken out of one.
 */
#include "pilot_file/fields.h"

#include <iterator>
#include <span>

#include "pilot_file/pilot.h"

namespace pilot {

using fields::field;
using fields::kind;
using fields::value_name;

// Indexed by craft number from 0. The two proving ground fields have four elements and so use only
// the first four names, X-wing to B-wing, while last_hist_craft can name all six.
const char* const craft_names[6] = {"X-wing", "Y-wing", "A-wing", "B-wing", "Future 2", "Future 3"};

// Indexed from 0, one lower than the object types of the mission files: X-WING is 0 here and type
// 1 there, TIE ADVANCED is 16 here and 17 there. The names repeat (MINE at 17 to 20, COMMUNICATION
// SAT at 21 and 22), so a name alone does not identify a count.
const char* const vehicle_kind_names[24] = {"X-WING",
                                            "Y-WING",
                                            "A-WING",
                                            "TIE FIGHTER",
                                            "TIE INTERCEPTOR",
                                            "TIE BOMBER",
                                            "ASSAULT GUNBOAT",
                                            "TRANSPORT",
                                            "SHUTTLE",
                                            "TUG",
                                            "CONTAINER",
                                            "FREIGHTER",
                                            "CALAMARI CRUISER",
                                            "NEBULON B",
                                            "CORVETTE",
                                            "STAR DESTROYER",
                                            "TIE ADVANCED",
                                            "MINE",
                                            "MINE",
                                            "MINE",
                                            "MINE",
                                            "COMMUNICATION SAT",
                                            "COMMUNICATION SAT",
                                            "SPACE PROBE"};

namespace {

// The index is the zero-based tour number and the text is one higher, so index 3 reads "tour 4".
// The medal field has five elements and uses the first five names.
const char* const tour_names[8] = {"tour 1", "tour 2", "tour 3", "tour 4",
                                   "tour 5", "tour 6", "tour 7", "tour 8"};

const value_name no_yes[] = {{0, "No"}, {1, "Yes"}};
// The codes agree with old_duty_status in revive_changes, where 1 is also captured and 2 dead.
const value_name duty_names[] = {{0, "alive, on active duty"}, {1, "captured"}, {2, "dead"}};
const value_name rank_names[] = {{0, "Flight Cadet"}, {1, "Flight Officer"}, {2, "Lieutenant"},
                                 {3, "Captain"},      {4, "Commander"},      {5, "General"}};
const value_name kalidor_names[] = {
    {0, "none"},          {1, "Kalidor Crescent"}, {2, "Bronze Cluster"},
    {3, "Silver Talons"}, {4, "Silver Scimitar"},  {5, "Golden Wings"},
    {6, "Diamond Eyes"}};
// The position in this list is the status byte itself; a byte above 3 has no words here.
const value_name tour_status_names[] = {{0, "Tour Is INACTIVE"},
                                        {1, "Tour Is ACTIVE"},
                                        {2, "Tour Is INCOMPLETE"},
                                        {3, "Tour Is COMPLETE"}};
// Only 0 is listed, since a held medal can be any other byte value; medal_meaning supplies the
// word for those.
const value_name held_names[] = {{0, "not held"}};
const value_name completed_names[] = {{0, "not completed"}, {1, "completed"}};
// Works only because tod_hist_limit is a signed field: the stored byte 0xFF reads as -1. Read as
// unsigned it would be 255 and match nothing.
const value_name hist_limit_names[] = {{-1, "none available"}};

// Splits the 16-bit range into four equal bands of 16384: 40000 / 16384 = 2 gives "Veteran". The
// top value 65535 must be tested first, because the division would put it in band 3 with 65534 and
// call it "Ace". The range check keeps the index within 0 to 3, and a value outside gives an empty
// text.
std::string rating_name(int64_t v) {
    if (v == 65535) return "Top Ace";
    static const char* const names[4] = {"Rookie", "Officer", "Veteran", "Ace"};
    return v >= 0 && v < 65536 ? names[v / 16384] : "";
}

// Complements held_names: 0 gives an empty text here because the list already names it.
std::string medal_meaning(int64_t v) {
    return v != 0 ? "held" : "";
}

// The badge starts at level 8, so 7 still gives an empty text, as does a negative level.
std::string level_meaning(int64_t v) {
    return v >= 8 ? "badge earned" : "";
}

// The field is a signed byte, so both bounds are needed before the value may index craft_names; -1
// or 6 gives an empty text.
std::string hist_craft_meaning(int64_t v) {
    return v >= 0 && v < 6 ? craft_names[v] : "";
}

// Takes the stored zero-based number, so 0 reads "tour 1". The field is signed, hence the lower
// bound too.
std::string tour_meaning(int64_t v) {
    return v >= 0 && v < 8 ? tour_names[v] : "";
}

// The value is a count of missions done from the first one on: 5 reads "missions 1 to 5
// completed". A count of 1 has its own wording, and 0 or less gives an empty text.
std::string missions_done_meaning(int64_t v) {
    if (v <= 0) return "";
    return v == 1 ? "mission 1 completed" : "missions 1 to " + std::to_string(v) + " completed";
}

// The slots of tours 4 and 5: a mission flown in one of two versions has a
// slot for each, and the game fills the one flown.
const char* const tour_4_slots[] = {
    "mission 1",   "mission 2",   "mission 3",   "mission 4",  "mission 5",  "mission 6a",
    "mission 6b",  "mission 7",   "mission 8a",  "mission 8b", "mission 9",  "mission 10",
    "mission 11",  "mission 12a", "mission 12b", "mission 13", "mission 14", "mission 15",
    "mission 16a", "mission 16b", "mission 17",  "mission 18", "mission 19", "mission 20"};
// After the first doubled mission the slot no longer follows the mission number: slots 10 and 11
// are missions 11a and 11b, mission 12 is slot 12, and mission 20 ends the list at slots 22 and
// 23.
const char* const tour_5_slots[] = {
    "mission 1",   "mission 2",   "mission 3",   "mission 4",   "mission 5",   "mission 6",
    "mission 7",   "mission 8",   "mission 9",   "mission 10",  "mission 11a", "mission 11b",
    "mission 12",  "mission 13",  "mission 14a", "mission 14b", "mission 15",  "mission 16",
    "mission 17a", "mission 17b", "mission 18",  "mission 19",  "mission 20a", "mission 20b"};
// 20 missions plus 4 second versions make 24, the count tour_slots_in_use gives for both tours.
// The 24 is written out here, so a change to those counts in pilot.h has to be made here as well.
static_assert(std::size(tour_4_slots) == 24 && std::size(tour_5_slots) == 24);

// Describes a run of signed 32-bit scores. count is the room the record has and fixes where the
// run ends, while in_use is how many of those slots are filled: the Y-wing block starts at 160 +
// 64 = 224, has 16 slots up to 288 and uses 6. The blocks given 0 in use still need their full
// count, or their bytes would go undescribed.
constexpr field dword_scores(const char* name, size_t offset, size_t count, size_t in_use,
                             std::span<const char* const> slot_names = {}) {
    return field{.name = name,
                 .offset = offset,
                 .width = 4,
                 .type = kind::signed_int,
                 .count = count,
                 .in_use = in_use,
                 .index_names = slot_names};
}

// tour is zero-based, one below the number in the field name: tod_4_scores passes 3 and starts at
// 760 + 300 = 1060. Its 25 slots fill 100 bytes, up to 1160 where tod_5_scores begins.
constexpr field tour_scores(const char* name, int tour,
                            std::span<const char* const> slot_names = {}) {
    // One slot in each tour block is spare even for tours 4 and 5, which use 24 of the 25.
    return dword_scores(name, tod_score_offset(tour, 0), tour_slots,
                        static_cast<size_t>(tour_slots_in_use(tour)), slot_names);
}

}  // namespace

// Named from the editor's and the viewer's reading of the record, and from
// what players have found of the other bytes: tours 4 and 5 have medals
// beside those of tours 1 to 3, and the B-wing has a proving ground and the
// fourth historical block. A run whose meaning nobody knows stays reserved.
const field pilot_field_list[] = {
    {.name = "format_byte",
     .offset = off::format_byte,
     .width = 1,
     .note = "0 in every pilot file"},
    {.name = "killed_flag",
     .offset = off::killed_flag,
     .width = 1,
     .type = kind::signed_int,
     .values = no_yes},
    {.name = "duty_status", .offset = off::duty_status, .width = 1, .values = duty_names},
    {.name = "rank", .offset = off::rank, .width = 1, .values = rank_names},
    {.name = "tod_total_score",
     .offset = off::tod_total_score,
     .width = 4,
     .type = kind::signed_int},
    {.name = "rating", .offset = off::rating, .width = 2, .describe = rating_name},
    {.name = "tod_medal",
     .offset = off::tod_medal,
     .width = 1,
     .count = 5,
     .values = held_names,
     .describe = medal_meaning,
     .index_names = tour_names},
    {.name = "reserved_15", .offset = 15, .width = 2, .type = kind::reserved},
    {.name = "kalidor", .offset = off::kalidor, .width = 1, .values = kalidor_names},
    {.name = "reserved_18", .offset = 18, .width = 20, .type = kind::reserved},
    {.name = "proving_best_scores",
     .offset = off::proving_best_scores,
     .width = 4,
     .type = kind::signed_int,
     .count = 4,
     .index_names = craft_names},
    {.name = "reserved_54", .offset = 54, .width = 80, .type = kind::reserved},
    {.name = "proving_levels",
     .offset = off::proving_levels,
     .width = 1,
     .type = kind::signed_int,
     .count = 4,
     .describe = level_meaning,
     .index_names = craft_names},
    {.name = "reserved_138", .offset = 138, .width = 20, .type = kind::reserved},
    {.name = "last_hist_craft",
     .offset = off::last_hist_craft,
     .width = 1,
     .type = kind::signed_int,
     .describe = hist_craft_meaning},
    {.name = "last_hist_mission",
     .offset = off::last_hist_mission,
     .width = 1,
     .type = kind::signed_int},
    dword_scores("hist_x_wing_scores", hist_score_offset(0, 0), hist_slots, 6),
    dword_scores("hist_y_wing_scores", hist_score_offset(1, 0), hist_slots, 6),
    dword_scores("hist_a_wing_scores", hist_score_offset(2, 0), hist_slots, 6),
    dword_scores("hist_future_1_scores", hist_score_offset(3, 0), hist_slots, 0),
    dword_scores("hist_future_2_scores", hist_score_offset(4, 0), hist_slots, 0),
    dword_scores("hist_future_3_scores", hist_score_offset(5, 0), hist_slots, 0),
    {.name = "hist_completed",
     .offset = off::hist_completed,
     .width = 1,
     .count = hist_slots,
     .rows = hist_crafts,
     .values = completed_names},
    {.name = "current_tod",
     .offset = off::current_tod,
     .width = 1,
     .type = kind::signed_int,
     .describe = tour_meaning},
    {.name = "reserved_641", .offset = 641, .width = 6, .type = kind::reserved},
    {.name = "current_tod_mission",
     .offset = off::current_tod_mission,
     .width = 1,
     .type = kind::signed_int},
    {.name = "tod_status_mark", .offset = off::tod_status_mark, .width = 1},
    {.name = "reserved_649",
     .offset = 649,
     .width = 87,
     .type = kind::reserved,
     .note = "one byte shorter in the Windows layout"},
    {.name = "tod_status",
     .offset = off::tod_status,
     .width = 1,
     .count = tours,
     .values = tour_status_names,
     .index_names = tour_names},
    {.name = "tod_hist_limit",
     .offset = off::tod_hist_limit,
     .width = 1,
     .type = kind::signed_int,
     .count = tours,
     .values = hist_limit_names,
     .index_names = tour_names},
    {.name = "tod_missions_completed",
     .offset = off::tod_missions_completed,
     .width = 1,
     .type = kind::signed_int,
     .count = tours,
     .describe = missions_done_meaning,
     .index_names = tour_names},
    tour_scores("tod_1_scores", 0),
    tour_scores("tod_2_scores", 1),
    tour_scores("tod_3_scores", 2),
    tour_scores("tod_4_scores", 3, tour_4_slots),
    tour_scores("tod_5_scores", 4, tour_5_slots),
    tour_scores("tod_6_scores", 5),
    tour_scores("tod_7_scores", 6),
    tour_scores("tod_8_scores", 7),
    {.name = "reserved_1560", .offset = 1560, .width = 24, .type = kind::reserved},
    {.name = "total_space_kills",
     .offset = off::total_space_kills,
     .width = 2,
     .type = kind::signed_int},
    {.name = "reserved_1586", .offset = 1586, .width = 2, .type = kind::reserved},
    {.name = "total_surface_victories",
     .offset = off::total_surface_victories,
     .width = 2,
     .type = kind::signed_int},
    {.name = "vehicle_kills",
     .offset = off::vehicle_kills,
     .width = 2,
     .type = kind::signed_int,
     .count = vehicle_kinds,
     .index_names = vehicle_kind_names},
    {.name = "vehicle_captures",
     .offset = off::vehicle_captures,
     .width = 2,
     .type = kind::signed_int,
     .count = vehicle_kinds,
     .index_names = vehicle_kind_names},
    {.name = "lasers_fired", .offset = off::lasers_fired, .width = 4, .type = kind::signed_int},
    {.name = "laser_craft_hits",
     .offset = off::laser_craft_hits,
     .width = 4,
     .type = kind::signed_int},
    {.name = "laser_ground_hits",
     .offset = off::laser_ground_hits,
     .width = 4,
     .type = kind::signed_int},
    {.name = "projectiles_fired", .offset = off::projectiles_fired, .width = 2},
    {.name = "projectile_craft_hits", .offset = off::projectile_craft_hits, .width = 2},
    {.name = "projectile_ground_hits", .offset = off::projectile_ground_hits, .width = 2},
    {.name = "total_craft_lost", .offset = off::total_craft_lost, .width = 2},
};

// The fields of the list follow one another without gap or overlap and fill pilot_size exactly:
// reserved_649 covers 87 bytes up to tod_status at 736, hist_completed covers 6 * 16 bytes from
// 544 up to current_tod at 640, and the last field ends at 1704 + 2 = 1706. When part of a
// reserved run gets a name, split the run so that this still holds.
const fields::table pilot_fields{"pilot", pilot_size, pilot_field_list};

}  // namespace pilot
