#pragma once
// Texts the mission screens share: the number a prompt's answer stands for,
// and the field lines of a vehicle record.

#include <cstdint>
#include <string>
#include <vector>

#include "mission_file/mission_image.h"

namespace brenok {

// A typed answer as a signed 32-bit number: an optional sign, then decimal
// digits up to the first other character, of the 9 characters a prompt holds.
// A lone sign, or no digit at all, gives 0.
int32_t typed_number(const char* text);

// The lines from "File Record Number:" to the attack orders, each ending in a
// line break but the last when `end_with_newline` is false.
std::vector<std::string> vehicle_field_lines(const mission::vehicle_record& rec, int record_number,
                                             bool end_with_newline);

// A record's name as a screen shows it.
std::string vehicle_name(const mission::vehicle_record& rec);
std::string object_name(const mission::object_record& rec);

std::string format_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace brenok
