#pragma once
// The mission file as the editor holds it: the header, the two record counts
// with the two bytes that sit between them, and the vehicle and object tables.

#include <array>
#include <cstddef>
#include <cstdint>

namespace mission {

inline constexpr size_t header_size = 202;
inline constexpr size_t vehicle_record_size = 148;
inline constexpr size_t object_record_size = 70;
// The count bytes are 8 bits wide, so the tables hold every count a file can announce.
inline constexpr size_t vehicle_capacity = 255;
inline constexpr size_t object_capacity = 255;

struct mission_image {
    std::array<uint8_t, header_size> header{};
    uint8_t vehicle_count = 0;
    uint8_t object_count = 0;
    uint8_t carried_1 = 0;  // file byte 203
    uint8_t carried_2 = 0;  // file byte 205
    std::array<std::array<uint8_t, vehicle_record_size>, vehicle_capacity> vehicles{};
    std::array<std::array<uint8_t, object_record_size>, object_capacity> objects{};
};

}  // namespace mission
