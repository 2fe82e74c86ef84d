/*
 * Turns the raw numbers of mission records into names, groups and slot counts. The value lists
 * stay private to this unit and go out as spans, so a caller sees value and name pairs. group_of
 * sorts a type number into its kind, and object_slots builds on that kind to work out how many
 * slots a record takes. Nothing here changes any state.
 */
#include "mission_file/mission_values.h"

namespace mission {

namespace {

using fields::value_name;

// Sorted by value, with no entries for 25 and 50 to 57. Position equals value only up to 24:
// Asteroid 1 (26) sits at index 25 and Training Platform 1 (58) at index 49, so look a type up by
// its value and not by index.
constexpr value_name type_list[] = {
    {0, "none"},
    {1, "X-Wing"},
    {2, "Y-Wing"},
    {3, "A-Wing"},
    {4, "TIE Fighter"},
    {5, "TIE Interceptor"},
    {6, "TIE Bomber"},
    {7, "Assault Gunboat"},
    {8, "Transport"},
    {9, "Shuttle"},
    {10, "Tug"},
    {11, "Container"},
    {12, "Freighter"},
    {13, "Calamari Cruiser"},
    {14, "Nebulon-B Frigate"},
    {15, "Corellian Corvette"},
    {16, "Star Destroyer"},
    {17, "TIE Advanced"},
    {18, "Mine 1"},
    {19, "Mine 2"},
    {20, "Mine 3"},
    {21, "Mine 4"},
    {22, "Satellite"},
    {23, "Nav Buoy"},
    {24, "Probe"},
    {26, "Asteroid 1"},
    {27, "Asteroid 2"},
    {28, "Asteroid 3"},
    {29, "Asteroid 4"},
    {30, "Asteroid 5"},
    {31, "Asteroid 6"},
    {32, "Asteroid 7"},
    {33, "Asteroid 8"},
    {34, "Rock World"},
    {35, "Gray Ring World"},
    {36, "Gray World"},
    {37, "Brown World"},
    {38, "Gray World II"},
    {39, "Planet and Moon"},
    {40, "Gray Crescent"},
    {41, "Orange Crescent 1"},
    {42, "Orange Crescent 2"},
    {43, "Orange Crescent 3"},
    {44, "Orange Crescent 4"},
    {45, "Orange Crescent 5"},
    {46, "Orange Crescent 6"},
    {47, "Orange Crescent 7"},
    {48, "Orange Crescent 8"},
    {49, "Death Star"},
    {58, "Training Platform 1"},
    {59, "Training Platform 2"},
    {60, "Training Platform 3"},
    {61, "Training Platform 4"},
    {62, "Training Platform 5"},
    {63, "Training Platform 6"},
    {64, "Training Platform 7"},
    {65, "Training Platform 8"},
    {66, "Training Platform 9"},
    {67, "Training Platform 10"},
    {68, "Training Platform 11"},
    {69, "Training Platform 12"},
};
// craft_type_names takes the first craft_last + 1 entries, which is right only while entry 17
// holds type 17. An entry added or dropped before it stops the build here.
static_assert(type_list[craft_last].value == craft_last);

const value_name formation_list[] = {
    {0, "Vic"},           {1, "Finger Four"},  {2, "Line Astern"},   {3, "Line Abreast"},
    {4, "Echelon Right"}, {5, "Echelon Left"}, {6, "Double Astern"}, {7, "Diamond"},
    {8, "Stacked"},       {9, "Spread"},       {10, "Hi-Lo"},        {11, "Spiral"},
};

// The mask of 3 leaves 0 to 3, so these four entries cover every result: a formation word of 14
// gives 14 & 3 = 2, the front plane.
const value_name mine_plane_list[] = {
    {0, "floor (X-Y plane)"},
    {1, "side (Y-Z plane)"},
    {2, "front (X-Z plane)"},
    {3, "undefined: the game places the mines where old data says"},
};

}  // namespace

const std::span<const value_name> object_type_names = type_list;
const std::span<const value_name> craft_type_names{type_list, craft_last + 1};
const std::span<const value_name> formation_names = formation_list;
const std::span<const value_name> mine_plane_names = mine_plane_list;

// The limits rise, and each test relies on the ones above having returned. Type 30 passes every
// test up to 25 and stops at the limit of 33, an asteroid; moving a higher limit up would swallow
// the groups below it.
type_group group_of(int type) {
    if (type <= 0) return type == 0 ? type_group::none : type_group::unknown;
    if (type <= craft_last) return type_group::craft;
    if (type <= 21) return type_group::mine;
    if (type == 22) return type_group::satellite;
    if (type == 23) return type_group::buoy;
    if (type == 24) return type_group::probe;
    if (type == 25) return type_group::disputed;
    if (type <= 33) return type_group::asteroid;
    if (type <= 49) return type_group::backdrop;
    if (type <= 57) return type_group::unnamed;
    if (type <= object_type_last) return type_group::platform;
    return type_group::unknown;
}

const char* group_name(type_group g) {
    switch (g) {
        case type_group::none:
            return "nothing";
        case type_group::craft:
            return "craft";
        case type_group::mine:
            return "mine";
        case type_group::satellite:
            return "satellite";
        case type_group::buoy:
            return "buoy";
        case type_group::probe:
            return "probe";
        case type_group::disputed:
            return "object of disputed meaning";
        case type_group::asteroid:
            return "asteroid";
        case type_group::backdrop:
            return "backdrop";
        case type_group::unnamed:
            return "unnamed object";
        case type_group::platform:
            return "training platform";
        case type_group::unknown:
            break;
    }
    // Reached by unknown and by a value outside the enum, so the result is never null.
    return "unknown type";
}

// Searches by value because of the gaps in the list. A caller must be ready for nullptr, which 25,
// 50 to 57 and numbers outside 0 to 69 give.
const char* type_name(int type) {
    for (const value_name& v : type_list) {
        if (v.value == type) return v.name;
    }
    return nullptr;
}

// For a mine, count is the side of the square: 7 takes 7 * 7 + 1 = 50 slots, while 8 takes 65 and
// is already past max_object_slots. An asteroid record with count 3 takes 4. Type 0 and unknown
// types fall to the default and count as one.
int object_slots(int type, int count) {
    switch (group_of(type)) {
        case type_group::backdrop:
            return 0;
        case type_group::asteroid:
            return count + 1;
        case type_group::mine:
            return count * count + 1;
        default:
            return 1;
    }
}

bool cmd_values_all_ff(const vehicle_record& rec) {
    for (size_t i = 0; i < 4; ++i) {
        if (rec[veh::cmd_values + i] != 0xFF) return false;
    }
    return true;
}

}  // namespace mission
