#pragma once
// The values of the mission records: first the game's own reading of them
// (the craft and object types with their groups, formations, mine planes,
// object goals, object slots), as plain names for xwfile's show, check and
// map; then the names the editor gives the values of the vehicle fields,
// which its screens pad to their columns.
//
// The game's reading comes from the public mission notes (MikeG621/Platform
// Mission_XWING95.txt), from a rebuild of the game's mission loader
// (elyosh/OpenXW, src/xw/flight/object/create.c) and from another engine's
// importer (scp-fs2open, code/mission/import/xwinglib); man xwfile says
// which fact comes from where.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "field_table/field_table.h"
#include "mission_file/mission_image.h"

namespace mission {

// ---- the game's reading

// What kind of thing a craft or object type is. The game places each kind
// differently: backdrops on the sky, mines in a square field, asteroids in
// a cluster.
enum class type_group : uint8_t {
    none,       // type 0: nothing is made
    craft,      // 1 to 17: the flight group types
    mine,       // 18 to 21
    satellite,  // 22
    buoy,       // 23
    probe,      // 24
    disputed,   // 25: the sources disagree on what it is
    asteroid,   // 26 to 33
    backdrop,   // 34 to 49: planets and the Death Star, drawn on the sky
    unnamed,    // 50 to 57: in the game's table, named by no source
    platform,   // 58 to 69: the proving ground's training platforms
    unknown,    // above 69: past the notes' table
};

inline constexpr int craft_last = 17;  // the last flight group type every source agrees on
inline constexpr int object_type_last = 69;
inline constexpr int y_wing = 2, star_destroyer = 16;
inline constexpr int training_platform_1 = 58;  // its count and formation set the clock
// At this status and above a Y-wing flies as a B-wing and a Star Destroyer as
// an Interdictor; the lower statuses repeat from here on.
inline constexpr int variant_status = 10;

type_group group_of(int type);
// A word for a group, as the map's legend and the checks say it ("mine").
const char* group_name(type_group g);

// The names of the types, value by value from 0 to 69, as field value
// names; types 25 and 50 to 57 have none. craft_type_names holds 0 to 17.
extern const std::span<const fields::value_name> object_type_names;
extern const std::span<const fields::value_name> craft_type_names;
// The name of a type, or nullptr.
const char* type_name(int type);

// The twelve formations of a flight group.
extern const std::span<const fields::value_name> formation_names;
// A mine field's plane: the low two bits of an object's formation word.
// Plane 3 reads undefined data in the game.
inline constexpr int mine_plane_mask = 3;
extern const std::span<const fields::value_name> mine_plane_names;
// The goal bits of a mine, satellite, buoy or probe in its formation word.
inline constexpr int goal_destroy_bit = 4, goal_survive_bit = 8;

// The object slots an object record takes: the game has 64 for all map
// objects. A backdrop takes none; every other record takes one, and one
// more for each asteroid of a cluster or each mine of a field (side x side).
int object_slots(int type, int count);
inline constexpr int max_object_slots = 64;

// A time limit of 0 is played as this many minutes.
inline constexpr int default_time_limit = 20;

// A backdrop's face of the sky is its z word, taken as 5 above 5.
inline constexpr int backdrop_face_last = 5;

// ---- the names of the vehicle fields' values, as the editor words them

// Value ranges with a name; any other value has none.
inline constexpr int type_first = 1, type_last = 17;
inline constexpr int imp_last = 19;
inline constexpr int acc_last = 4;
inline constexpr int radid_last = 3;
inline constexpr int act_last = 32;

// The vehicle types; index 0 is a placeholder, since 0 counts as an unknown
// type.
inline constexpr std::array<const char*, type_last + 1> vehicle_type_names = {
    "blank",
    "X-Wing",
    "Y-Wing",
    "A-Wing",
    "TIE Fighter",
    "TIE Interceptor",
    "TIE Bomber",
    "Assault Gunboat",
    "Transport",
    "Shuttle",
    "Tug",
    "Container",
    "Freighter",
    "Friendly Rebel Cruiser",
    "Frigate",
    "Corellian Corvette",
    "Star Destroyer",
    "TIE Advanced",
};

// What a vehicle must do or suffer, value by value; several values share a
// meaning.
inline constexpr std::array<const char*, imp_last + 1> importance_names = {
    "This vehicle NOT CRITICAL to mission success.",
    "This vehicle must be DESTROYED!",
    "This vehicle has a CRITICAL mission to accomplish.",
    "This vehicle must be RECOVERED.",
    "This vehicle must be BOARDED.",
    "This vehicle must be DESTROYED!",
    "This vehicle has a CRTICICAL mission, even if 0!",
    "This vehicle must be RECOVERED.",
    "This vehicle must be BOARDED.",
    "50% of this vehicle must be DESTROYED.",
    "50% of this vehicle's MISSION must be completed.",
    "50% of this vehicle must be RECOVERED.",
    "50% of this vehicle must be BOARDED.",
    "This vehicle needs to be IDENTIFIED.",
    "This vehicle needs to be IDENTIFIED.",
    "This vehicle needs to be 50% IDENTIFIED.",
    "This vehicle must ARRIVE.",
    "This vehicle must be DESTROYED!",
    "This vehicle has a CRITICAL mission to accomplish.",
    "This vehicle must be RECOVERED.",
};

inline constexpr std::array<const char*, acc_last + 1> accuracy_names = {
    "Level 0 -- Amateur", "Level 1 -- Rookie",  "Level 2 -- Ace",
    "Level 3 -- Top Ace", "Level 4 -- Veteran",
};

inline constexpr std::array<const char*, radid_last + 1> radar_id_names = {
    "DEFAULT ID for vehicle",
    "FRIENDLY",
    "ENEMY",
    "NEUTRAL",
};

// What an activity level does, for 0 to act_last.
constexpr const char* activity_name(int level) {
    if (level == 0) return "NO AGGRESSIVE ACTIVITY";
    if (level <= 10) return "FIGHTER LEVEL ONLY, 1(mild) => 10(nasty)";
    if (level == 12) return "Vehicle is DISABLED";
    if (level == 13) return "U/I level - DOCKING-related?";
    if (level == 18) return "Possibly Wingman In Formation";
    if (level == 19) return "Possibly Wing Leader In Formation";
    if (level == 20) return "Possibly Lone Pilot In Mission";
    if (level >= 26) return "LARGE VEHICLE ONLY, 26(mild) => 32(nasty)";
    return "U/I Activity level";
}

// The attack orders: only four 0xFF bytes in the order values select the
// first.
inline constexpr std::array<const char*, 2> order_names = {
    "ATTACK COMMANDING through TYPE and ID, values = 0xff",
    "MAY ATTACK if ARMED FIGHTER or LARGE CRAFT",
};
bool cmd_values_all_ff(const vehicle_record& rec);

}  // namespace mission
