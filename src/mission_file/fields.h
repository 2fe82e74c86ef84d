#pragma once
// The field tables of the mission file: the header (file bytes 0 to 205,
// the two record counts included), the vehicle (flight group) record of 148
// bytes and the map object record of 70 bytes, every byte named in offset
// order. How to read a field by name: field_table/field_table.h.

#include "field_table/field_table.h"

namespace mission {

extern const fields::table header_fields;
extern const fields::table vehicle_fields;
extern const fields::table object_fields;

// Bytes of the header record: the 202-byte header and the four count bytes.
inline constexpr size_t header_record_size = 206;

// The seven points of a vehicle record, in file order.
extern const char* const point_names[7];

}  // namespace mission
