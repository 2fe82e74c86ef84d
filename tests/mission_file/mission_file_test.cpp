/*
 * Loads mission files built in memory into an image, writes them back and compares the bytes, then
 * checks how damaged files are refused and what field values mean. The layout tests share one
 * builder, which fills a file with a pattern and sets a real format byte and real counts. From
 * there a test cuts, patches or extends the bytes, hands them to read_mission and looks at the
 * status, the image or the output of write_mission. The last test stands apart and looks up
 * vehicle fields by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "mission_file/mission_values.h"

namespace {

using namespace mission;

// A file with every byte set from its offset, so that any byte moved,
// dropped or changed shows; the counts and the format byte are real.
std::vector<uint8_t> patterned_file(uint8_t vehicles, uint8_t objects, size_t tail) {
    // The offset of the object after the last one is also the length of the file without its tail.
    std::vector<uint8_t> f(object_offset(vehicles, objects) + tail);
    // 7 is odd, so any 256 bytes in a row all differ; the pattern repeats after that. The real
    // header bytes are set afterwards, or the pattern would overwrite them.
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7 + 3);
    f[file_off::format_byte] = format_value;
    f[file_off::vehicle_count] = vehicles;
    f[file_off::object_count] = objects;
    return f;
}

// A 202-byte header is followed by the vehicle count, a carried byte, the object count and another
// carried byte, so records start at 206. Vehicles take 148 bytes and objects 70: 206 + 26 * 148 +
// 47 * 70 = 7344. Counts are single bytes, which bounds an image at 255 of each.
TEST(MissionLayout, RecordOffsets) {
    EXPECT_EQ(vehicle_offset(0), 206u);
    EXPECT_EQ(vehicle_offset(2), 206u + 296u);
    EXPECT_EQ(object_offset(3, 0), 206u + 444u);
    EXPECT_EQ(object_offset(26, 47), 7344u);
    EXPECT_EQ(max_image_size, 206u + 255u * 148u + 255u * 70u);
}

TEST(MissionLayout, LoadThenWriteGivesTheSameBytes) {
    struct Case {
        uint8_t vehicles, objects;
        size_t tail;
    };
    const Case cases[] = {{0, 0, 0}, {3, 0, 0}, {1, 1, 17}, {26, 47, 5}, {255, 255, 0}, {0, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vehicles) + " vehicles, " + std::to_string(c.objects) +
                     " objects, tail " + std::to_string(c.tail));
        std::vector<uint8_t> f = patterned_file(c.vehicles, c.objects, c.tail);
        // A fresh image for each case, so that nothing left from the case before can pass for
        // loaded data.
        auto img = std::make_unique<mission_image>();
        ASSERT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok);
        EXPECT_EQ(img->vehicle_count, c.vehicles);
        EXPECT_EQ(img->object_count, c.objects);
        EXPECT_EQ(img->carried_1, f[203]);
        EXPECT_EQ(img->carried_2, f[205]);
        std::vector<uint8_t> out = write_mission(*img);
        ASSERT_EQ(out.size(), image_size(*img));
        // The tail is not part of the image, so the output ends with the last object. This also
        // keeps the comparison below inside f.
        ASSERT_EQ(out.size(), f.size() - c.tail);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), f.begin()));
    }
}

TEST(MissionLayout, CarriedBytesAndRecordsLandInPlace) {
    std::vector<uint8_t> f = patterned_file(3, 2, 0);
    // Values unlike the pattern's, so a carried byte replaced by a constant or taken from
    // elsewhere would show.
    f[file_off::carried_1] = 1;
    f[file_off::carried_2] = 0xEE;
    auto img = std::make_unique<mission_image>();
    ASSERT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok);
    EXPECT_EQ(img->carried_1, 1);
    EXPECT_EQ(img->carried_2, 0xEE);
    // Offsets inside a record are checked against plain numbers, 50 and 56. The objects start
    // behind the vehicles, so their place depends on the vehicle count.
    EXPECT_EQ(img->vehicles[2][veh::type], f[vehicle_offset(2) + 50]);
    EXPECT_EQ(img->objects[1][obj::count], f[object_offset(3, 1) + 56]);
    std::vector<uint8_t> out = write_mission(*img);
    EXPECT_EQ(out[203], 1);
    EXPECT_EQ(out[205], 0xEE);
}

// The order of the checks matters here. A header cut short is a short read whatever its format
// byte says, as at 201 bytes; once all 202 are there, a wrong format is reported before missing
// counts or records.
TEST(MissionLayout, ShortAndWrongFiles) {
    struct Case {
        const char* what;
        size_t size;
        uint8_t format;
        load_status want;
    };
    // Three vehicles and two objects announced: 206 + 444 + 140 = 790 bytes.
    const Case cases[] = {
        {"empty", 0, 2, load_status::short_read},
        {"inside the header", 120, 2, load_status::short_read},
        {"header less one byte", 201, 2, load_status::short_read},
        {"cut in the header, wrong format", 201, 1, load_status::short_read},
        {"header only", 202, 2, load_status::short_read},
        {"cut after the vehicle count", 203, 2, load_status::short_read},
        {"cut after the first carried byte", 204, 2, load_status::short_read},
        {"cut after the object count", 205, 2, load_status::short_read},
        {"counts only", 206, 2, load_status::short_read},
        {"inside the third vehicle", 206 + 296 + 100, 2, load_status::short_read},
        {"inside the last object", 789, 2, load_status::short_read},
        {"exactly long enough", 790, 2, load_status::ok},
        {"format byte 1", 790, 1, load_status::wrong_format},
        {"format byte 0 on a header alone", 202, 0, load_status::wrong_format},
        {"format byte 3", 790, 3, load_status::wrong_format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer is always the full 790 bytes; a cut is made by passing a smaller size.
        std::vector<uint8_t> f = patterned_file(3, 2, 0);
        f[0] = c.format;
        auto img = std::make_unique<mission_image>();
        EXPECT_EQ(read_mission(f.data(), c.size, *img), c.want);
    }
}

TEST(MissionLayout, CountsFarBeyondTheFileAreRefused) {
    std::vector<uint8_t> f = patterned_file(0, 0, 0);
    f[file_off::vehicle_count] = 255;
    f[file_off::object_count] = 255;
    // 1206 bytes, where 255 vehicles and 255 objects need 206 + 37740 + 17850 = 55796.
    f.resize(f.size() + 1000);
    auto img = std::make_unique<mission_image>();
    EXPECT_EQ(read_mission(f.data(), f.size(), *img), load_status::short_read);
}

TEST(MissionLayout, ByteOneIsNotChecked) {
    // The byte after the format byte may hold anything, the format's own value included, without a
    // refusal.
    for (int b : {0, 1, 2, 0x37, 0xFF}) {
        std::vector<uint8_t> f = patterned_file(0, 0, 0);
        f[1] = static_cast<uint8_t>(b);
        auto img = std::make_unique<mission_image>();
        EXPECT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok) << b;
    }
}

TEST(MissionLayout, EntriesPastTheCountsAreCleared) {
    auto img = std::make_unique<mission_image>();
    // The image is dirtied first, as one reused for a second file would be. The file has one
    // vehicle and no objects, so these are the first entries past its counts.
    img->vehicles[1].fill(0xAA);
    img->objects[0].fill(0xBB);
    std::vector<uint8_t> f = patterned_file(1, 0, 0);
    ASSERT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok);
    EXPECT_EQ(img->vehicles[1][0], 0);
    EXPECT_EQ(img->objects[0][0], 0);
}

TEST(MissionLayout, NamesStopAtNulOrRecordEnd) {
    vehicle_record v{};
    // 15 bytes take in the name, the NUL and the four letters behind it, which must not show up in
    // the result.
    std::memcpy(v.data(), "Red Leader\0junk", 15);
    EXPECT_EQ(record_name(v.data(), v.size()), "Red Leader");
    // A name that fills the record has no NUL, so the record's size is what stops the reading.
    v.fill('A');
    EXPECT_EQ(record_name(v.data(), v.size()), std::string(148, 'A'));
    object_record o{};
    // A NUL in the first byte gives an empty name, whatever follows.
    o[1] = 'x';
    EXPECT_EQ(record_name(o.data(), o.size()), "");
}

}  // namespace

namespace {

// xwfile's meanings of the vehicle fields are the plain names, no screen
// padding around them and nothing for a value without a name.
TEST(MissionValues, VehicleFieldMeanings) {
    struct Case {
        const char* field;
        int64_t value;
        const char* meaning;
    };
    // Several cases sit at the edge of a field's named values: accuracy has a name for 4 and none
    // for 5, activity for 32 and not 33, importance for 19 and not 20.
    const Case cases[] = {
        {"radar_id", 1, "FRIENDLY"},
        {"radar_id", 0, "DEFAULT ID for vehicle"},
        {"radar_id", 4, ""},
        {"accuracy", 4, "Level 4 -- Veteran"},
        {"accuracy", 5, ""},
        {"activity", 5, "Level 5 -- FIGHTER LEVEL ONLY, 1(mild) => 10(nasty)"},
        {"activity", 18, "Level 18 -- Possibly Wingman In Formation"},
        {"activity", 32, "Level 32 -- LARGE VEHICLE ONLY, 26(mild) => 32(nasty)"},
        {"activity", 33, ""},
        {"importance", 6, "This vehicle has a CRTICICAL mission, even if 0!"},
        {"importance", 19, "This vehicle must be RECOVERED."},
        {"importance", 20, ""},
    };
    for (const Case& c : cases) {
        const fields::field* f = fields::find(mission::vehicle_fields, c.field);
        // An unknown field name gives null, so this has to stop the test before the field is used.
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(fields::meaning(*f, c.value), c.meaning) << c.field << " " << c.value;
    }
}

}  // namespace
