#include "mission_file/mission_values.h"

namespace mission {

namespace {

template <size_t Width>
struct text_field {
    char s[Width + 1];
};

// Appends `text` at `at`; a text that would overflow its field fails to compile.
template <size_t Width>
constexpr size_t put(text_field<Width>& f, size_t at, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (at >= Width) throw "value text longer than its field";
        f.s[at++] = *p;
    }
    return at;
}

template <size_t Width>
constexpr void blank_to_end(text_field<Width>& f, size_t at) {
    for (; at < Width; ++at) f.s[at] = ' ';
    f.s[Width] = '\0';
}

template <size_t Width>
constexpr text_field<Width> pad(const char* text) {
    text_field<Width> f{};
    blank_to_end(f, put(f, 0, text));
    return f;
}

constexpr auto type_1 = pad<type_name_width>(veh_type_plain_names[1]);
constexpr auto type_2 = pad<type_name_width>(veh_type_plain_names[2]);
constexpr auto type_3 = pad<type_name_width>(veh_type_plain_names[3]);
constexpr auto type_4 = pad<type_name_width>(veh_type_plain_names[4]);
constexpr auto type_5 = pad<type_name_width>(veh_type_plain_names[5]);
constexpr auto type_6 = pad<type_name_width>(veh_type_plain_names[6]);
constexpr auto type_7 = pad<type_name_width>(veh_type_plain_names[7]);
constexpr auto type_8 = pad<type_name_width>(veh_type_plain_names[8]);
constexpr auto type_9 = pad<type_name_width>(veh_type_plain_names[9]);
constexpr auto type_10 = pad<type_name_width>(veh_type_plain_names[10]);
constexpr auto type_11 = pad<type_name_width>(veh_type_plain_names[11]);
constexpr auto type_12 = pad<type_name_width>(veh_type_plain_names[12]);
constexpr auto type_13 = pad<type_name_width>(veh_type_plain_names[13]);
constexpr auto type_14 = pad<type_name_width>(veh_type_plain_names[14]);
constexpr auto type_15 = pad<type_name_width>(veh_type_plain_names[15]);
constexpr auto type_16 = pad<type_name_width>(veh_type_plain_names[16]);
constexpr auto type_17 = pad<type_name_width>(veh_type_plain_names[17]);

constexpr auto imp_none = pad<imp_text_width>("This vehicle NOT CRITICAL to mission success.");
constexpr auto imp_destroy = pad<imp_text_width>("This vehicle must be DESTROYED!");
constexpr auto imp_critical =
    pad<imp_text_width>("This vehicle has a CRITICAL mission to accomplish.");
constexpr auto imp_recover = pad<imp_text_width>("This vehicle must be RECOVERED.");
constexpr auto imp_board = pad<imp_text_width>("This vehicle must be BOARDED.");
constexpr auto imp_critical_0 =
    pad<imp_text_width>("This vehicle has a CRTICICAL mission, even if 0!");
constexpr auto imp_half_destroy = pad<imp_text_width>("50% of this vehicle must be DESTROYED.");
constexpr auto imp_half_mission =
    pad<imp_text_width>("50% of this vehicle's MISSION must be completed.");
constexpr auto imp_half_recover = pad<imp_text_width>("50% of this vehicle must be RECOVERED.");
constexpr auto imp_half_board = pad<imp_text_width>("50% of this vehicle must be BOARDED.");
constexpr auto imp_identify = pad<imp_text_width>("This vehicle needs to be IDENTIFIED.");
constexpr auto imp_half_identify = pad<imp_text_width>("This vehicle needs to be 50% IDENTIFIED.");
constexpr auto imp_arrive = pad<imp_text_width>("This vehicle must ARRIVE.");

constexpr auto acc_0 = pad<acc_text_width>("Level 0 -- Amateur");
constexpr auto acc_1 = pad<acc_text_width>("Level 1 -- Rookie");
constexpr auto acc_2 = pad<acc_text_width>("Level 2 -- Ace");
constexpr auto acc_3 = pad<acc_text_width>("Level 3 -- Top Ace");
constexpr auto acc_4 = pad<acc_text_width>("Level 4 -- Veteran");

constexpr auto radid_0 = pad<radid_text_width>("DEFAULT ID for vehicle");
constexpr auto radid_1 = pad<radid_text_width>("FRIENDLY");
constexpr auto radid_2 = pad<radid_text_width>("ENEMY");
constexpr auto radid_3 = pad<radid_text_width>("NEUTRAL");

constexpr auto cmd_typed =
    pad<cmd_text_width>("ATTACK COMMANDING through TYPE and ID, values = 0xff");
constexpr auto cmd_armed = pad<cmd_text_width>("MAY ATTACK if ARMED FIGHTER or LARGE CRAFT");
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
constexpr text_field<act_text_width> act_text(int level) {
    text_field<act_text_width> f{};
    size_t at = put(f, 0, "  Level ");
    char digits[3] = {' ', ' ', '\0'};
    if (level >= 10) {
        digits[0] = static_cast<char>('0' + level / 10);
        digits[1] = static_cast<char>('0' + level % 10);
    } else {
        digits[0] = static_cast<char>('0' + level);
    }
    at = put(f, at, digits);
    at = put(f, at, " -- ");
    blank_to_end(f, put(f, at, act_description(level)));
    return f;
}

constexpr std::array<text_field<act_text_width>, act_last + 1> make_act_texts() {
    std::array<text_field<act_text_width>, act_last + 1> t{};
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
