// The pure pieces of the mission screens: hex bytes and the field lines of a
// vehicle record.

#include "brenok/mission/mission_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "brenok/mission/mission_editor.h"
#include "mission_file/mission_image.h"
#include "support/scenario.h"

namespace {

TEST(ParseHexByte, OneOrTwoLowerCaseDigits) {
    struct Case {
        const char* text;
        uint8_t want;
    };
    // A single digit is the low half of the byte, so "a" is 10, while in "a0" it is the high half:
    // 10 * 16 + 0 = 160. "0a" and "a0" together would expose swapped digits.
    const Case cases[] = {{"0", 0x00},  {"a", 0x0A},  {"f", 0x0F},  {"ff", 0xFF}, {"00", 0x00},
                          {"0a", 0x0A}, {"a0", 0xA0}, {"20", 0x20}, {"9f", 0x9F}};
    for (const Case& c : cases) EXPECT_EQ(brenok::parse_hex_byte(c.text), c.want) << c.text;
}

mission::vehicle_record record(uint8_t type, uint8_t imp, uint8_t acc, uint8_t radid, uint8_t act,
                               std::array<uint8_t, 4> cmd) {
    mission::vehicle_record r{};
    // Copies the eight letters without a terminator; the zeroed record supplies the NUL that ends
    // the name.
    std::memcpy(r.data(), "Red Five", 8);
    r[mission::veh::type] = type;
    r[mission::veh::count] = 4;
    r[mission::veh::importance] = imp;
    r[mission::veh::accuracy] = acc;
    r[mission::veh::radar_id] = radid;
    r[mission::veh::activity] = act;
    std::memcpy(r.data() + mission::veh::cmd_values, cmd.data(), 4);
    return r;
}

TEST(VehicleFieldLines, KnownValues) {
    auto lines =
        brenok::vehicle_field_lines(record(13, 6, 3, 2, 12, {0xFF, 0xFF, 0xFF, 0xFF}), 2, true);
    // With all four command bytes at 0xFF the list has nine lines and no "Cmd Values" line. The
    // padding made by fit is part of the text, so trailing blanks count in the comparison.
    const std::vector<std::string> want = {
        "File Record Number:      2\n",
        "Vehicle Name:            Red Five\n",
        "Vehicle Type:            Friendly Rebel Cruiser\n",
        "Number Of Vehicles:      4\n",
        "Vehicle Importance:      " +
            support::fit("This vehicle has a CRTICICAL mission, even if 0!", 50) + "\n",
        "Vehicle Accuracy:        " + support::fit("Level 3 -- Top Ace", 18) + "\n",
        "Vehicle ID:              " + support::fit("ENEMY", 22) + "\n",
        "Vehicle Activity:      " + support::fit("  Level 12 -- Vehicle is DISABLED", 55) + "\n",
        "Vehicle Commanding:      ATTACK COMMANDING through TYPE and ID, values = 0xff\n",
    };
    EXPECT_EQ(lines, want);
    // The record loop's version ends without a line break.
    auto loop =
        brenok::vehicle_field_lines(record(13, 6, 3, 2, 12, {0xFF, 0xFF, 0xFF, 0xFF}), 2, false);
    EXPECT_EQ(loop.back(),
              "Vehicle Commanding:      ATTACK COMMANDING through TYPE and ID, values = 0xff");
}

TEST(VehicleFieldLines, EveryUnknownVariantKeepsItsOwnSpacing) {
    for (uint8_t type : {0, 18}) {
        // One command byte other than 0xFF is enough to change the commanding text and add a tenth
        // line that lists the four values in hex.
        auto lines = brenok::vehicle_field_lines(
            record(type, 20, 5, 4, 33, {0xFF, 0xFF, 0xFF, 0xFE}), 1, false);
        // Index 9 is read below, so a shorter list must end the test here.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[2], "Vehicle Type:            UNKNOWN TYPE " + std::to_string(type) + "\n");
        EXPECT_EQ(lines[4], "Vehicle Importance:      UNKNOWN TYPE 20\n");
        // The accuracy and ID lines have fewer blanks after the label when the value is unknown,
        // unlike the type and activity lines.
        EXPECT_EQ(lines[5], "Vehicle Accuracy:      UNKNOWN TYPE 5\n");
        EXPECT_EQ(lines[6], "Vehicle ID:      UNKNOWN TYPE 4\n");
        EXPECT_EQ(lines[7], "Vehicle Activity:        UNKNOWN TYPE 33\n");
        EXPECT_EQ(lines[8], "Vehicle Commanding:      " +
                                support::fit("MAY ATTACK if ARMED FIGHTER or LARGE CRAFT", 52) +
                                "\n");
        EXPECT_EQ(lines[9], "        Cmd Values:      ff, ff, ff, fe");
    }
    // 255 must print as a number, not as a character, and the command bytes keep their leading
    // zero: 1 becomes 01.
    auto summary =
        brenok::vehicle_field_lines(record(255, 255, 255, 255, 255, {0, 1, 2, 3}), 1, true);
    EXPECT_EQ(summary[2], "Vehicle Type:            UNKNOWN TYPE 255\n");
    EXPECT_EQ(summary[9], "        Cmd Values:      00, 01, 02, 03\n");
}

TEST(VehicleFieldLines, NameWithoutNulStopsAtTheRecordEnd) {
    mission::vehicle_record r{};
    // All 148 bytes are nonzero, so nothing in the record ends the name. Its length must then come
    // from the record size, and reading past it would make the line longer.
    r.fill('N');
    auto lines = brenok::vehicle_field_lines(r, 1, true);
    EXPECT_EQ(lines[1], "Vehicle Name:            " + std::string(148, 'N') + "\n");
}

}  // namespace
