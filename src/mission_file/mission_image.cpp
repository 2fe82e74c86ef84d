/*
 * Moves a mission between a flat run of file bytes and the in-memory image. Reading pulls the
 * parts through one cursor in file order and stops at the first part that doesn't fit. Writing
 * appends the same parts in the same order, so a loaded image gives back the bytes it came from.
 */
#include "mission_file/mission_image.h"

#include <algorithm>
#include <cstring>

namespace mission {

namespace {

// A reader that hands out the file's bytes in order, each read all or nothing.
struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool take(uint8_t* out, size_t n) {
        // The cursor never passes size, so this subtraction can't wrap, whereas pos + n could for
        // a huge n.
        if (size - pos < n) return false;
        std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
};

}  // namespace

load_status read_mission(const uint8_t* bytes, size_t size, mission_image& img) {
    byte_reader in{bytes, size};
    if (!in.take(img.header.data(), header_size)) return load_status::short_read;
    // Checked before the counts: a 202-byte file with another first byte gives wrong_format, a
    // 201-byte one short_read.
    if (img.header[file_off::format_byte] != format_value) return load_status::wrong_format;
    if (!in.take(&img.vehicle_count, 1)) return load_status::short_read;
    if (!in.take(&img.carried_1, 1)) return load_status::short_read;
    if (!in.take(&img.object_count, 1)) return load_status::short_read;
    if (!in.take(&img.carried_2, 1)) return load_status::short_read;
    // A count byte never exceeds the tables, so no count can take a read past them.
    for (auto& rec : img.vehicles) rec.fill(0);
    for (auto& rec : img.objects) rec.fill(0);
    for (size_t i = 0; i < img.vehicle_count; ++i) {
        // Failing here leaves the new header, the new counts and the earlier records in img.
        if (!in.take(img.vehicles[i].data(), vehicle_record_size)) return load_status::short_read;
    }
    for (size_t i = 0; i < img.object_count; ++i) {
        if (!in.take(img.objects[i].data(), object_record_size)) return load_status::short_read;
    }
    return load_status::ok;
}

size_t image_size(const mission_image& img) {
    // The object index one past the last marks the end: 2 vehicles and 1 object give 206 + 296 +
    // 70 = 572.
    return object_offset(img.vehicle_count, img.object_count);
}

std::vector<uint8_t> write_mission(const mission_image& img) {
    std::vector<uint8_t> out;
    out.reserve(image_size(img));
    out.insert(out.end(), img.header.begin(), img.header.end());
    out.push_back(img.vehicle_count);
    out.push_back(img.carried_1);
    out.push_back(img.object_count);
    out.push_back(img.carried_2);
    for (size_t i = 0; i < img.vehicle_count; ++i) {
        out.insert(out.end(), img.vehicles[i].begin(), img.vehicles[i].end());
    }
    for (size_t i = 0; i < img.object_count; ++i) {
        out.insert(out.end(), img.objects[i].begin(), img.objects[i].end());
    }
    return out;
}

std::string record_name(const uint8_t* record, size_t record_size) {
    // Without a zero byte, find returns the end and the name is the whole record.
    const uint8_t* end = std::find(record, record + record_size, uint8_t{0});
    return std::string(reinterpret_cast<const char*>(record), static_cast<size_t>(end - record));
}

}  // namespace mission
