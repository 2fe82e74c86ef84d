#pragma once
// Texts the mission screens share: the field lines of a vehicle record and
// the names of records.

#include <cstdint>
#include <string>
#include <vector>

#include "mission_file/mission_image.h"

namespace brenok {

// The lines from "File Record Number:" to the attack orders, each ending in a
// line break but the last when `end_with_newline` is false.
std::vector<std::string> vehicle_field_lines(const mission::vehicle_record& rec, int record_number,
                                             bool end_with_newline);

// A coded field as the screens show it: `label` and the value's text, or,
// for a value with no text (`text` null), `unknown_label` and "UNKNOWN TYPE
// n". The two labels are given apart: several screens space them unalike.
std::string text_or_unknown(const std::string& label, const std::string& unknown_label,
                            const char* text, int value);

// A record's name as a screen shows it.
std::string vehicle_name(const mission::vehicle_record& rec);
std::string object_name(const mission::object_record& rec);

}  // namespace brenok
