#include "mission_file/mission_values.h"

#include "text/fixed_text.h"

namespace mission {

namespace {

using fields::value_name;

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
static_assert(type_list[craft_last].value == craft_last);

const value_name formation_list[] = {
    {0, "Vic"},           {1, "Finger Four"},  {2, "Line Astern"},   {3, "Line Abreast"},
    {4, "Echelon Right"}, {5, "Echelon Left"}, {6, "Double Astern"}, {7, "Diamond"},
    {8, "Stacked"},       {9, "Spread"},       {10, "Hi-Lo"},        {11, "Spiral"},
};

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
    return "unknown type";
}

const char* type_name(int type) {
    for (const value_name& v : type_list) {
        if (v.value == type) return v.name;
    }
    return nullptr;
}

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

namespace {

using text::padded;

constexpr auto type_1 = padded<type_name_width>(0, veh_type_plain_names[1]);
constexpr auto type_2 = padded<type_name_width>(0, veh_type_plain_names[2]);
constexpr auto type_3 = padded<type_name_width>(0, veh_type_plain_names[3]);
constexpr auto type_4 = padded<type_name_width>(0, veh_type_plain_names[4]);
constexpr auto type_5 = padded<type_name_width>(0, veh_type_plain_names[5]);
constexpr auto type_6 = padded<type_name_width>(0, veh_type_plain_names[6]);
constexpr auto type_7 = padded<type_name_width>(0, veh_type_plain_names[7]);
constexpr auto type_8 = padded<type_name_width>(0, veh_type_plain_names[8]);
constexpr auto type_9 = padded<type_name_width>(0, veh_type_plain_names[9]);
constexpr auto type_10 = padded<type_name_width>(0, veh_type_plain_names[10]);
constexpr auto type_11 = padded<type_name_width>(0, veh_type_plain_names[11]);
constexpr auto type_12 = padded<type_name_width>(0, veh_type_plain_names[12]);
constexpr auto type_13 = padded<type_name_width>(0, veh_type_plain_names[13]);
constexpr auto type_14 = padded<type_name_width>(0, veh_type_plain_names[14]);
constexpr auto type_15 = padded<type_name_width>(0, veh_type_plain_names[15]);
constexpr auto type_16 = padded<type_name_width>(0, veh_type_plain_names[16]);
constexpr auto type_17 = padded<type_name_width>(0, veh_type_plain_names[17]);

constexpr auto imp_none =
    padded<imp_text_width>(0, "This vehicle NOT CRITICAL to mission success.");
constexpr auto imp_destroy = padded<imp_text_width>(0, "This vehicle must be DESTROYED!");
constexpr auto imp_critical =
    padded<imp_text_width>(0, "This vehicle has a CRITICAL mission to accomplish.");
constexpr auto imp_recover = padded<imp_text_width>(0, "This vehicle must be RECOVERED.");
constexpr auto imp_board = padded<imp_text_width>(0, "This vehicle must be BOARDED.");
constexpr auto imp_critical_0 =
    padded<imp_text_width>(0, "This vehicle has a CRTICICAL mission, even if 0!");
constexpr auto imp_half_destroy =
    padded<imp_text_width>(0, "50% of this vehicle must be DESTROYED.");
constexpr auto imp_half_mission =
    padded<imp_text_width>(0, "50% of this vehicle's MISSION must be completed.");
constexpr auto imp_half_recover =
    padded<imp_text_width>(0, "50% of this vehicle must be RECOVERED.");
constexpr auto imp_half_board = padded<imp_text_width>(0, "50% of this vehicle must be BOARDED.");
constexpr auto imp_identify = padded<imp_text_width>(0, "This vehicle needs to be IDENTIFIED.");
constexpr auto imp_half_identify =
    padded<imp_text_width>(0, "This vehicle needs to be 50% IDENTIFIED.");
constexpr auto imp_arrive = padded<imp_text_width>(0, "This vehicle must ARRIVE.");

constexpr auto acc_0 = padded<acc_text_width>(0, "Level 0 -- Amateur");
constexpr auto acc_1 = padded<acc_text_width>(0, "Level 1 -- Rookie");
constexpr auto acc_2 = padded<acc_text_width>(0, "Level 2 -- Ace");
constexpr auto acc_3 = padded<acc_text_width>(0, "Level 3 -- Top Ace");
constexpr auto acc_4 = padded<acc_text_width>(0, "Level 4 -- Veteran");

constexpr auto radid_0 = padded<radid_text_width>(0, "DEFAULT ID for vehicle");
constexpr auto radid_1 = padded<radid_text_width>(0, "FRIENDLY");
constexpr auto radid_2 = padded<radid_text_width>(0, "ENEMY");
constexpr auto radid_3 = padded<radid_text_width>(0, "NEUTRAL");

constexpr auto cmd_typed =
    padded<cmd_text_width>(0, "ATTACK COMMANDING through TYPE and ID, values = 0xff");
constexpr auto cmd_armed = padded<cmd_text_width>(0, "MAY ATTACK if ARMED FIGHTER or LARGE CRAFT");
static_assert(cmd_typed.s[cmd_text_width - 1] == 'f', "the first order text fills its field");

constexpr const char* act_description(int level) {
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

// "  Level " and the value left-aligned in two columns, " -- " and the
// description, blank to the field's end.
constexpr text::fixed_text<act_text_width> act_text(int level) {
    return text::fixed_text<act_text_width>{}
        .text("  Level ")
        .number(level)
        .blanks_to(10)
        .text(" -- ")
        .text(act_description(level))
        .pad();
}

constexpr std::array<text::fixed_text<act_text_width>, act_last + 1> make_act_texts() {
    std::array<text::fixed_text<act_text_width>, act_last + 1> t{};
    for (int v = 0; v <= act_last; ++v) t[static_cast<size_t>(v)] = act_text(v);
    return t;
}

constexpr auto act_texts = make_act_texts();

}  // namespace

const char* const veh_type_names[type_last + 1] = {
    "blank",   type_1.s,  type_2.s,  type_3.s,  type_4.s,  type_5.s,
    type_6.s,  type_7.s,  type_8.s,  type_9.s,  type_10.s, type_11.s,
    type_12.s, type_13.s, type_14.s, type_15.s, type_16.s, type_17.s,
};

const char* const veh_imp_texts[imp_last + 1] = {
    imp_none.s,          imp_destroy.s,      imp_critical.s,   imp_recover.s,  imp_board.s,
    imp_destroy.s,       imp_critical_0.s,   imp_recover.s,    imp_board.s,    imp_half_destroy.s,
    imp_half_mission.s,  imp_half_recover.s, imp_half_board.s, imp_identify.s, imp_identify.s,
    imp_half_identify.s, imp_arrive.s,       imp_destroy.s,    imp_critical.s, imp_recover.s,
};

const char* const veh_acc_texts[acc_last + 1] = {acc_0.s, acc_1.s, acc_2.s, acc_3.s, acc_4.s};

const char* const veh_radid_texts[radid_last + 1] = {radid_0.s, radid_1.s, radid_2.s, radid_3.s};

const char* const veh_act_texts[act_last + 1] = {
    act_texts[0].s,  act_texts[1].s,  act_texts[2].s,  act_texts[3].s,  act_texts[4].s,
    act_texts[5].s,  act_texts[6].s,  act_texts[7].s,  act_texts[8].s,  act_texts[9].s,
    act_texts[10].s, act_texts[11].s, act_texts[12].s, act_texts[13].s, act_texts[14].s,
    act_texts[15].s, act_texts[16].s, act_texts[17].s, act_texts[18].s, act_texts[19].s,
    act_texts[20].s, act_texts[21].s, act_texts[22].s, act_texts[23].s, act_texts[24].s,
    act_texts[25].s, act_texts[26].s, act_texts[27].s, act_texts[28].s, act_texts[29].s,
    act_texts[30].s, act_texts[31].s, act_texts[32].s,
};

const char* const veh_cmd_texts[2] = {cmd_typed.s, cmd_armed.s};

const char* veh_type_text(int type) {
    return type >= type_first && type <= type_last ? veh_type_names[type] : nullptr;
}
const char* veh_imp_text(int importance) {
    return importance >= 0 && importance <= imp_last ? veh_imp_texts[importance] : nullptr;
}
const char* veh_acc_text(int accuracy) {
    return accuracy >= 0 && accuracy <= acc_last ? veh_acc_texts[accuracy] : nullptr;
}
const char* veh_radid_text(int radar_id) {
    return radar_id >= 0 && radar_id <= radid_last ? veh_radid_texts[radar_id] : nullptr;
}
const char* veh_act_text(int activity) {
    return activity >= 0 && activity <= act_last ? veh_act_texts[activity] : nullptr;
}

bool cmd_values_all_ff(const vehicle_record& rec) {
    for (size_t i = 0; i < 4; ++i) {
        if (rec[veh::cmd_values + i] != 0xFF) return false;
    }
    return true;
}

const char* veh_cmd_text(const vehicle_record& rec) {
    return veh_cmd_texts[cmd_values_all_ff(rec) ? 0 : 1];
}

}  // namespace mission
