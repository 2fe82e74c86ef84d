#pragma once
// The vehicle fields' value names as the mission screens print them: each
// padded to its column's width, since the screens print them with a plain
// "%s" and the blanks set the layout.

#include <cstddef>

#include "mission_file/mission_image.h"
#include "mission_file/mission_values.h"

namespace brenok {

// Widths of the padded texts.
inline constexpr size_t type_name_width = 22;
inline constexpr size_t imp_text_width = 50;
inline constexpr size_t acc_text_width = 18;
inline constexpr size_t radid_text_width = 22;
inline constexpr size_t act_text_width = 55;
inline constexpr size_t cmd_text_width = 52;

// The text of a value, or nullptr when the value has none.
const char* veh_type_text(int type);
const char* veh_imp_text(int importance);
const char* veh_acc_text(int accuracy);
const char* veh_radid_text(int radar_id);
const char* veh_act_text(int activity);

// The two attack order texts, and the one a record's order values select.
extern const char* const veh_cmd_texts[2];
const char* veh_cmd_text(const mission::vehicle_record& rec);

}  // namespace brenok
