#pragma once
// The field table of the pilot record: every byte of the 1706-byte PILOT
// image named, in offset order (DOS offsets; pilot_file/layout.h maps them to
// the Windows layout). How to read a field by name: field_table/field_table.h.

#include "field_table/field_table.h"

namespace pilot {

extern const fields::table pilot_fields;

// The reserved run that holds the image byte a Windows record lacks
// (layout.h's windows_gap): in a Windows file it is one byte shorter.
inline constexpr const char* windows_short_run = "reserved_649";

// The names of the craft of the proving ground and of the historical
// blocks, and of the vehicle kinds of the kill and capture counts.
extern const char* const craft_names[6];
extern const char* const vehicle_kind_names[24];

}  // namespace pilot
