#pragma once
// The texts shown for the values of the vehicle fields. The texts carry
// their padding: the screens print them with a plain "%s", so the blanks set
// the layout.

#include <array>
#include <cstddef>
#include <cstdint>

#include "mission_file/mission_image.h"

namespace mission {

// Value ranges with a text; any other value is shown as an unknown type.
inline constexpr int type_first = 1, type_last = 17;
inline constexpr int imp_last = 19;
inline constexpr int acc_last = 4;
inline constexpr int radid_last = 3;
inline constexpr int act_last = 32;

// Widths of the stored texts.
inline constexpr size_t type_name_width = 22;
inline constexpr size_t imp_text_width = 50;
inline constexpr size_t acc_text_width = 18;
inline constexpr size_t radid_text_width = 22;
inline constexpr size_t act_text_width = 55;
inline constexpr size_t cmd_text_width = 52;

// The type names as written, before padding; index 0 is a placeholder,
// since 0 counts as an unknown type.
inline constexpr std::array<const char*, type_last + 1> veh_type_plain_names = {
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

// The value tables, padded to their widths.
extern const char* const veh_type_names[type_last + 1];
extern const char* const veh_imp_texts[imp_last + 1];
extern const char* const veh_acc_texts[acc_last + 1];
extern const char* const veh_radid_texts[radid_last + 1];
extern const char* const veh_act_texts[act_last + 1];
extern const char* const veh_cmd_texts[2];

// The text of a value, or nullptr when the value has none.
const char* veh_type_text(int type);
const char* veh_imp_text(int importance);
const char* veh_acc_text(int accuracy);
const char* veh_radid_text(int radar_id);
const char* veh_act_text(int activity);

// Attack orders: only four 0xFF bytes select the first order text.
bool cmd_values_all_ff(const vehicle_record& rec);
const char* veh_cmd_text(const vehicle_record& rec);

}  // namespace mission
