/*
 * Checks how a mission file is read into an image and written back, and which text belongs to each
 * value in its records. The layout tests build files in which nearly every byte follows from its
 * offset, load them and compare fields, output or the returned status. They cover the round trip,
 * files cut short, the format byte and the clearing of unused records. The value tests call the
 * lookups at both ends of their ranges and check the fixed width of the texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mission_file/mission_image.h"
#include "mission_file/mission_values.h"
#include "support/scenario.h"

namespace {

using namespace mission;

// A file with every byte set from its offset, so that any byte moved,
// dropped or changed shows; the counts and the format byte are real.
std::vector<uint8_t> patterned_file(uint8_t vehicles, uint8_t objects, size_t tail) {
    // The offset of the object after the last one is also where the records end, so it serves as
    // the file's size before the tail. The tail is extra data that the counts do not announce.
    std::vector<uint8_t> f(object_offset(vehicles, objects) + tail);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7 + 3);
    // These three go in after the pattern, since the reader acts on them and a patterned value
    // would give a wrong format or wrong counts.
    f[file_off::format_byte] = format_value;
    f[file_off::vehicle_count] = vehicles;
    f[file_off::object_count] = objects;
    return f;
}

TEST(MissionLayout, RecordOffsets) {
    EXPECT_EQ(vehicle_offset(0), 206u);
    EXPECT_EQ(vehicle_offset(2), 206u + 296u);
    EXPECT_EQ(object_offset(3, 0), 206u + 444u);
    // 26 vehicles of 148 bytes and 47 objects of 70 give 206 + 3848 + 3290 = 7344.
    EXPECT_EQ(object_offset(26, 47), 7344u);
    // Each count is a single byte, so 255 of each kind is the most a file can announce: 55796
    // bytes in all.
    EXPECT_EQ(max_image_size, 206u + 255u * 148u + 255u * 70u);
}

TEST(MissionLayout, LoadThenWriteGivesTheSameBytes) {
    struct Case {
        uint8_t vehicles, objects;
        size_t tail;
    };
    // Covers no records, one kind without the other, and the largest counts. The tails show that
    // extra bytes are accepted on reading.
    const Case cases[] = {{0, 0, 0}, {3, 0, 0}, {1, 1, 17}, {26, 47, 5}, {255, 255, 0}, {0, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vehicles) + " vehicles, " + std::to_string(c.objects) +
                     " objects, tail " + std::to_string(c.tail));
        std::vector<uint8_t> f = patterned_file(c.vehicles, c.objects, c.tail);
        auto img = std::make_unique<mission_image>();
        ASSERT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok);
        EXPECT_EQ(img->vehicle_count, c.vehicles);
        EXPECT_EQ(img->object_count, c.objects);
        // The offsets are written as numbers here, so a wrong constant in the header would show.
        // Each carried byte comes right after one of the counts, which stand at 202 and 204.
        EXPECT_EQ(img->carried_1, f[203]);
        EXPECT_EQ(img->carried_2, f[205]);
        std::vector<uint8_t> out = write_mission(*img);
        ASSERT_EQ(out.size(), image_size(*img));
        // The tail is not part of the image, so writing drops it: one vehicle, one object and a
        // tail of 17 come back 17 bytes shorter.
        ASSERT_EQ(out.size(), f.size() - c.tail);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), f.begin()));
    }
}

TEST(MissionLayout, CarriedBytesAndRecordsLandInPlace) {
    std::vector<uint8_t> f = patterned_file(3, 2, 0);
    f[file_off::carried_1] = 1;
    f[file_off::carried_2] = 0xEE;
    auto img = std::make_unique<mission_image>();
    ASSERT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok);
    EXPECT_EQ(img->carried_1, 1);
    EXPECT_EQ(img->carried_2, 0xEE);
    // The third vehicle starts at 206 + 2 * 148 = 502, so its type is byte 552 of the file.
    EXPECT_EQ(img->vehicles[2][veh::type], f[vehicle_offset(2) + 50]);
    // Objects follow the last vehicle, so the second one starts at 206 + 444 + 70 = 720 and its
    // count is byte 776.
    EXPECT_EQ(img->objects[1][obj::count], f[object_offset(3, 1) + 56]);
    std::vector<uint8_t> out = write_mission(*img);
    EXPECT_EQ(out[203], 1);
    EXPECT_EQ(out[205], 0xEE);
}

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
        // The buffer holds all 790 bytes in every case and only the size passed on changes, so the
        // reader has to go by that size.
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
    // The file is now 1206 bytes long while its counts call for 55796.
    f.resize(f.size() + 1000);
    auto img = std::make_unique<mission_image>();
    EXPECT_EQ(read_mission(f.data(), f.size(), *img), load_status::short_read);
}

TEST(MissionLayout, ByteOneIsNotChecked) {
    // The values include the right format value and its neighbours, so byte 1 cannot be taking
    // part in the format check.
    for (int b : {0, 1, 2, 0x37, 0xFF}) {
        std::vector<uint8_t> f = patterned_file(0, 0, 0);
        f[1] = static_cast<uint8_t>(b);
        auto img = std::make_unique<mission_image>();
        EXPECT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok) << b;
    }
}

TEST(MissionLayout, EntriesPastTheCountsAreCleared) {
    auto img = std::make_unique<mission_image>();
    // The image is dirty before the load, as it would be when used for a second file. Index 1 is
    // the first vehicle past a count of 1, and index 0 the first object past a count of 0.
    img->vehicles[1].fill(0xAA);
    img->objects[0].fill(0xBB);
    std::vector<uint8_t> f = patterned_file(1, 0, 0);
    ASSERT_EQ(read_mission(f.data(), f.size(), *img), load_status::ok);
    EXPECT_EQ(img->vehicles[1][0], 0);
    EXPECT_EQ(img->objects[0][0], 0);
}

TEST(MissionLayout, NamesStopAtNulOrRecordEnd) {
    vehicle_record v{};
    // The 15 bytes are the name's 10, the NUL and the 4 letters after it, which must not show up
    // in the name.
    std::memcpy(v.data(), "Red Leader\0junk", 15);
    EXPECT_EQ(record_name(v.data(), v.size()), "Red Leader");
    // With no NUL in the record the name fills all 148 bytes, and reading must stop there.
    v.fill('A');
    EXPECT_EQ(record_name(v.data(), v.size()), std::string(148, 'A'));
    object_record o{};
    // The first byte is still NUL, so the name is empty whatever follows it.
    o[1] = 'x';
    EXPECT_EQ(record_name(o.data(), o.size()), "");
}

TEST(MissionValues, EveryTextHasItsWidth) {
    // Type 0 has no text, so this loop starts at 1 while the others start at 0.
    for (int v = 1; v <= type_last; ++v) EXPECT_EQ(std::strlen(veh_type_names[v]), 22u) << v;
    for (int v = 0; v <= imp_last; ++v) EXPECT_EQ(std::strlen(veh_imp_texts[v]), 50u) << v;
    for (int v = 0; v <= acc_last; ++v) EXPECT_EQ(std::strlen(veh_acc_texts[v]), 18u) << v;
    for (int v = 0; v <= radid_last; ++v) EXPECT_EQ(std::strlen(veh_radid_texts[v]), 22u) << v;
    for (int v = 0; v <= act_last; ++v) EXPECT_EQ(std::strlen(veh_act_texts[v]), 55u) << v;
    for (const char* t : veh_cmd_texts) EXPECT_EQ(std::strlen(t), 52u);
}

TEST(MissionValues, TextsOfValues) {
    struct Case {
        const char* (*lookup)(int);
        int value;
        const char* want;  // nullptr: unknown
        size_t width;
    };
    // Each lookup is asked for its first and last known value and for the one after: 17 is the
    // last type and 18 gives nullptr. Values outside the range, such as -1 and 255, must give
    // nullptr too and not read past a table.
    const Case cases[] = {
        {veh_type_text, 0, nullptr, 0},
        {veh_type_text, 1, "X-Wing", 22},
        {veh_type_text, 13, "Friendly Rebel Cruiser", 22},
        {veh_type_text, 17, "TIE Advanced", 22},
        {veh_type_text, 18, nullptr, 0},
        {veh_type_text, 255, nullptr, 0},
        {veh_imp_text, 0, "This vehicle NOT CRITICAL to mission success.", 50},
        {veh_imp_text, 5, "This vehicle must be DESTROYED!", 50},
        {veh_imp_text, 6, "This vehicle has a CRTICICAL mission, even if 0!", 50},
        {veh_imp_text, 8, "This vehicle must be BOARDED.", 50},
        {veh_imp_text, 14, "This vehicle needs to be IDENTIFIED.", 50},
        {veh_imp_text, 18, "This vehicle has a CRITICAL mission to accomplish.", 50},
        {veh_imp_text, 19, "This vehicle must be RECOVERED.", 50},
        {veh_imp_text, 20, nullptr, 0},
        {veh_acc_text, 4, "Level 4 -- Veteran", 18},
        {veh_acc_text, 5, nullptr, 0},
        {veh_radid_text, 0, "DEFAULT ID for vehicle", 22},
        {veh_radid_text, 3, "NEUTRAL", 22},
        {veh_radid_text, 4, nullptr, 0},
        {veh_act_text, 0, "  Level 0  -- NO AGGRESSIVE ACTIVITY", 55},
        {veh_act_text, 10, "  Level 10 -- FIGHTER LEVEL ONLY, 1(mild) => 10(nasty)", 55},
        {veh_act_text, 11, "  Level 11 -- U/I Activity level", 55},
        {veh_act_text, 13, "  Level 13 -- U/I level - DOCKING-related?", 55},
        {veh_act_text, 21, "  Level 21 -- U/I Activity level", 55},
        {veh_act_text, 25, "  Level 25 -- U/I Activity level", 55},
        {veh_act_text, 26, "  Level 26 -- LARGE VEHICLE ONLY, 26(mild) => 32(nasty)", 55},
        {veh_act_text, 32, "  Level 32 -- LARGE VEHICLE ONLY, 26(mild) => 32(nasty)", 55},
        {veh_act_text, 33, nullptr, 0},
        {veh_act_text, -1, nullptr, 0},
    };
    for (const Case& c : cases) {
        const char* got = c.lookup(c.value);
        if (c.want == nullptr) {
            EXPECT_EQ(got, nullptr) << c.value;
        } else {
            // Stops the test here on a null result, as the comparison below would read through the
            // pointer.
            ASSERT_NE(got, nullptr) << c.value;
            // The table above holds the texts without padding, and fit brings them to the full
            // width, so "X-Wing" is compared as 22 characters.
            EXPECT_EQ(got, support::fit(c.want, c.width)) << c.value;
        }
    }
}

TEST(MissionValues, AttackOrders) {
    struct Case {
        uint8_t b[4];
        int text;
    };
    // Four bytes of 0xFF select the first text. One byte that differs is enough for the second,
    // whether it is the first or the last of the four.
    const Case cases[] = {{{0xFF, 0xFF, 0xFF, 0xFF}, 0},
                          {{0xFF, 0xFF, 0xFF, 0xFE}, 1},
                          {{0x00, 0xFF, 0xFF, 0xFF}, 1},
                          {{0, 0, 0, 0}, 1}};
    for (const Case& c : cases) {
        vehicle_record r{};
        std::memcpy(r.data() + veh::cmd_values, c.b, 4);
        EXPECT_EQ(veh_cmd_text(r), veh_cmd_texts[c.text]);
    }
    EXPECT_STREQ(veh_cmd_texts[0], "ATTACK COMMANDING through TYPE and ID, values = 0xff");
    EXPECT_EQ(std::string(veh_cmd_texts[1]),
              support::fit("MAY ATTACK if ARMED FIGHTER or LARGE CRAFT", 52));
}

}  // namespace
