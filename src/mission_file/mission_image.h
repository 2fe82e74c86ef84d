#pragma once
// The mission file as the editor holds it: the header, the two record counts
// with the two bytes that sit between them, and the vehicle and object tables.
//
// File layout (V vehicle records, O object records):
//   0            202 bytes  header; byte 0 is the format byte, always 2
//   202          1          vehicle count V
//   203          1          carried byte, kept as read
//   204          1          object count O
//   205          1          carried byte, kept as read
//   206          148 x V    vehicle records
//   206 + 148 V  70 x O     object records
//   after that   anything   never read, never written: a save keeps it

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mission {

inline constexpr size_t header_size = 202;
inline constexpr size_t vehicle_record_size = 148;
inline constexpr size_t object_record_size = 70;
// The count bytes are 8 bits wide, so the tables hold every count a file can announce.
inline constexpr size_t vehicle_capacity = 255;
inline constexpr size_t object_capacity = 255;

inline constexpr uint8_t format_value = 2;

// Offsets in the file.
namespace file_off {
inline constexpr size_t format_byte = 0;
inline constexpr size_t vehicle_count = 202;
inline constexpr size_t carried_1 = 203;
inline constexpr size_t object_count = 204;
inline constexpr size_t carried_2 = 205;
inline constexpr size_t records = 206;
}  // namespace file_off

// Offsets in a vehicle record.
namespace veh {
inline constexpr size_t name = 0;
inline constexpr size_t type = 50;
inline constexpr size_t radar_id = 52;
inline constexpr size_t count = 56;
inline constexpr size_t accuracy = 132;
inline constexpr size_t activity = 134;
inline constexpr size_t importance = 142;
inline constexpr size_t cmd_values = 144;  // four bytes
}  // namespace veh

// Offsets in an object record.
namespace obj {
inline constexpr size_t name = 0;
inline constexpr size_t type = 50;
inline constexpr size_t count = 56;
}  // namespace obj

using vehicle_record = std::array<uint8_t, vehicle_record_size>;
using object_record = std::array<uint8_t, object_record_size>;

struct mission_image {
    std::array<uint8_t, header_size> header{};
    uint8_t vehicle_count = 0;
    uint8_t object_count = 0;
    uint8_t carried_1 = 0;  // file byte 203
    uint8_t carried_2 = 0;  // file byte 205
    std::array<vehicle_record, vehicle_capacity> vehicles{};
    std::array<object_record, object_capacity> objects{};
};

// The largest file part the image can hold: header, counts, full tables.
inline constexpr size_t max_image_size = file_off::records +
                                         vehicle_capacity * vehicle_record_size +
                                         object_capacity * object_record_size;

// File offset of vehicle record index i and object record index i.
inline constexpr size_t vehicle_offset(size_t i) {
    return file_off::records + vehicle_record_size * i;
}
inline constexpr size_t object_offset(size_t vehicles, size_t i) {
    return file_off::records + vehicle_record_size * vehicles + object_record_size * i;
}

enum class load_status {
    ok,
    short_read,    // the file ends inside the header, a count byte or a record
    wrong_format,  // header byte 0 is not 2
};

// Takes a mission from the first `size` bytes of a file in the read order:
// the header, the format check, the four count bytes, the vehicle records,
// the object records. Table entries past the counts are cleared.
load_status read_mission(const uint8_t* bytes, size_t size, mission_image& img);

// How many bytes of the file the image covers: 206 + 148 V + 70 O.
size_t image_size(const mission_image& img);

// The image in the write order, ready to lay over the start of the file.
std::vector<uint8_t> write_mission(const mission_image& img);

// A record's name: its text up to the first NUL, at most to the record's end.
std::string record_name(const uint8_t* record, size_t record_size);

}  // namespace mission
