/*
 * Describes the bytes of a mission file's header, vehicle record and object record as tables of
 * named fields, and turns stored numbers into words and typed text back into numbers. A table
 * entry carries an offset, a width and, where useful, a list of value names or pointers to the
 * functions defined above the tables. Functions set as `describe` see just the value; those set as
 * `describe_in` also get the start of the record, because what their value means depends on
 * another field of it. Functions set as `take` go the other way, from text to the stored number,
 * and must agree with the matching `describe`. Nothing here changes a record.
 */
#include "mission_file/fields.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "mission_file/mission_image.h"
#include "mission_file/mission_values.h"

namespace mission {

using fields::field;
using fields::kind;
using fields::value_name;

// The order is that of the file, so the three starts are not neighbours: index 4 is "start 2". The
// same index picks one point out of point_x, point_y, point_z and point_enabled alike.
const char* const point_names[7] = {"start 1", "waypoint 1", "waypoint 2", "waypoint 3",
                                    "start 2", "start 3",    "hyperspace"};

namespace {

// The name of value v in a table of names, or nothing outside it.
template <size_t N>
std::string name_in(const std::array<const char*, N>& names, int64_t v) {
    // The sign is tested before the cast, since a negative value would turn into a huge index.
    // Every entry of the table has to be a real string, as the result is built from it.
    return v >= 0 && static_cast<uint64_t>(v) < N ? names[static_cast<size_t>(v)] : "";
}

// Used both by the vehicle table and by craft_in_record. In an object record the word at 54 is the
// formation instead.
constexpr size_t status_offset = 54;
constexpr size_t object_count_offset = obj::count;

int word_at(const uint8_t* rec, size_t at) {
    // Low byte first: bytes 10 and 1 give 10 + 256 = 266. The bytes widen to int before the shift,
    // so the result runs from 0 to 65535 and is never negative.
    return rec[at] | rec[at + 1] << 8;
}

// At status 10 and above the game loads a Y-wing as a B-wing and a Star
// Destroyer as an Interdictor.
std::string craft_in_record(const uint8_t* rec, int64_t type) {
    // The type comes in as the value being described, but the status has to be fetched from the
    // same record, so `rec` must point at the start of a whole vehicle record.
    int status = word_at(rec, status_offset);
    if (status < variant_status) return {};
    if (type == y_wing) return "B-Wing: a Y-Wing at status " + std::to_string(status);
    if (type == star_destroyer)
        return "Interdictor: a Star Destroyer at status " + std::to_string(status);
    return {};
}

// The five base meanings repeat from variant_status on: with that at 10, status 12 gives base[2],
// "half warheads", and the remark about the craft. Values between the two ranges and past the
// second get no text, though craft_in_record still names the changed craft for any higher status.
std::string status_meaning(int64_t v) {
    static const char* const base[5] = {"normal", "no warheads", "half warheads", "no shields",
                                        "half shields"};
    if (v >= 0 && v < 5) return base[v];
    if (v >= variant_status && v < variant_status + 5)
        return std::string(base[v - variant_status]) +
               "; a Y-Wing flies as a B-Wing, a Star Destroyer as an Interdictor";
    return {};
}

// The two bits are tested on their own and other bits are ignored, so the whole formation word can
// be passed in. Both may be set at once, which is why that case is tested first.
std::string goal_bits(int64_t v) {
    bool destroy = (v & goal_destroy_bit) != 0, survive = (v & goal_survive_bit) != 0;
    if (destroy && survive) return "goal: must be destroyed and must survive";
    if (destroy) return "goal: must be destroyed";
    if (survive) return "goal: must survive";
    return {};
}

// An object's formation word: a mine field's plane and a goal, a
// destructible object's goal, a training platform's guns (the first
// platform's seconds on the clock instead).
std::string object_formation_in_record(const uint8_t* rec, int64_t v) {
    // The type decides how the word is read, so one number means different things in different
    // objects, and changing an object's type changes the text shown for an untouched formation.
    int type = rec[obj::type];
    std::string s;
    switch (group_of(type)) {
        case type_group::mine:
            // The mask drops the goal bits before the lookup; mine_plane_names needs an entry for
            // each value the mask lets through.
            s = std::string("mine plane: ") +
                mine_plane_names[static_cast<size_t>(v & mine_plane_mask)].name;
            if (std::string g = goal_bits(v); !g.empty()) s += "; " + g;
            return s;
        case type_group::satellite:
        case type_group::buoy:
        case type_group::probe:
            s = goal_bits(v);
            return s.empty() ? "no goal" : s;
        case type_group::platform:
            // This must come before the gun loop: a clock of 5 seconds would otherwise read as
            // guns 1 and 3.
            if (type == training_platform_1) return "clock: " + std::to_string(v) + " seconds";
            // Bit 0 is gun 1 and bit 5 is gun 6, so 37 (1 + 4 + 32) gives "guns 1, 3, 6". Higher
            // bits are ignored.
            for (int gun = 0; gun < 6; ++gun) {
                if ((v & (1 << gun)) == 0) continue;
                s += s.empty() ? "guns " : ", ";
                s += std::to_string(gun + 1);
            }
            return s.empty() ? "no guns" : s;
        default:
            return {};
    }
}

std::string object_count_in_record(const uint8_t* rec, int64_t v) {
    int type = rec[obj::type];
    switch (group_of(type)) {
        case type_group::mine:
            // The count is the side of a square, not the number of mines: 3 stands for 3 x 3, nine
            // mines.
            return std::to_string(v) + " x " + std::to_string(v) + " mines";
        case type_group::asteroid:
            return v == 1 ? "1 asteroid" : std::to_string(v) + " asteroids";
        case type_group::platform:
            // The minutes of the clock whose seconds are in the formation word: a count of 2 with
            // a formation of 30 is two and a half minutes.
            if (type == training_platform_1) return "clock: " + std::to_string(v) + " minutes";
            return v >= 2 ? "guns active" : "guns inactive";
        default:
            return {};
    }
}

// A backdrop's z word is the face of the sky it is drawn on.
std::string object_z_in_record(const uint8_t* rec, int64_t v) {
    if (group_of(rec[obj::type]) != type_group::backdrop) return {};
    // The z field is signed, so the cast makes a negative value a large one: -1 becomes 65535 and
    // falls under the cap below instead of showing as a negative face.
    auto face = static_cast<uint16_t>(v);
    if (face > backdrop_face_last)
        return "face " + std::to_string(backdrop_face_last) + " (taken as 5 above 5)";
    return "face " + std::to_string(face);
}
std::string radar_meaning(int64_t v) {
    return name_in(radar_id_names, v);
}
std::string accuracy_meaning(int64_t v) {
    return name_in(accuracy_names, v);
}
std::string activity_meaning(int64_t v) {
    // The range is checked on the 64-bit value, before it is narrowed to int for activity_name.
    if (v < 0 || v > act_last) return {};
    return "Level " + std::to_string(v) + " -- " + activity_name(static_cast<int>(v));
}
std::string importance_meaning(int64_t v) {
    return name_in(importance_names, v);
}

// 0 to 20 minutes; above that, steps of 6 seconds.
std::string delay_meaning(int64_t v) {
    if (v < 0) return {};
    if (v <= 20) return std::to_string(v) + (v == 1 ? " minute" : " minutes");
    // The scale starts again here, so a larger number can be a shorter delay: 20 is 20 minutes, 21
    // is 6 seconds and 35 is 90 seconds.
    return std::to_string((v - 20) * 6) + " seconds";
}

// 160 units to a kilometre.
std::string distance_meaning(int64_t v) {
    // Adding half of the divisor rounds to the nearest hundredth: 100 units give 10080 / 160 = 63,
    // shown as "0.63 km".
    int64_t hundredths = (std::abs(v) * 100 + 80) / 160;
    // The sign is written separately because the whole kilometres of a short distance are 0, which
    // would lose it: -100 must show as "-0.63 km".
    std::string s = v < 0 && hundredths != 0 ? "-" : "";
    s += std::to_string(hundredths / 100);
    s += '.';
    // Two digits are written one by one to keep a leading zero: 8 units are 5 hundredths, "0.05
    // km" and not "0.5 km".
    s += static_cast<char>('0' + hundredths % 100 / 10);
    s += static_cast<char>('0' + hundredths % 10);
    s += " km";
    return s;
}

// The same in the units shown: a distance in km, a time in minutes.
std::optional<int64_t> distance_value(std::string_view text, std::string* why) {
    // The 160 has to stay the same as the divisor in distance_meaning, or a distance typed as
    // shown would be stored as another one.
    return fields::take_distance(text, 160, why);
}
std::optional<int64_t> minutes_value(std::string_view text, std::string* why) {
    return fields::take_time(text, 60, true, why);
}
// A delay of whole minutes up to 20 is so many minutes; any other, steps of
// 6 seconds past 20.
std::optional<int64_t> delay_value(std::string_view text, std::string* why) {
    auto s = fields::seconds_typed(text, why);
    if (!s) return std::nullopt;
    // The same time is tried in both units: 90 s is 1.5 minutes, not whole, but 15 steps, stored
    // as 35.
    double minutes = *s / 60, steps = *s / 6;
    // Whole minutes are tried first, so a time that fits both scales gets the minute form: 60 s is
    // stored as 1, not as 30 (10 steps past 20).
    if (minutes >= 0 && minutes <= 20 && minutes == std::floor(minutes))
        return static_cast<int64_t>(minutes);
    // 1260 s is 21 minutes, too many for the first scale, but 210 steps, stored as 230. The upper
    // bound keeps the cast within range; whether the result fits the field's two bytes is not
    // checked here.
    if (steps > 0 && steps == std::floor(steps) && steps < 1e9)
        return static_cast<int64_t>(steps) + 20;
    if (why)
        *why =
            "a delay is 0 to 20 whole minutes, or a number of 6-second steps (21 minutes is "
            "1260 s)";
    return std::nullopt;
}

std::string minutes_meaning(int64_t v) {
    if (v == 0)
        return std::to_string(default_time_limit) + " minutes: the game plays a limit of 0 as " +
               std::to_string(default_time_limit);
    return std::to_string(v) + (v == 1 ? " minute" : " minutes");
}

// The stored number is shown unchanged, with 0 kept for no player, unlike special_cargo_craft,
// which counts craft from 0.
std::string player_meaning(int64_t v) {
    if (v == 0) return "computer";
    return "player in craft " + std::to_string(v);
}

const value_name arrival_event_names[] = {{0, "at start"}, {1, "arrived"},  {2, "destroyed"},
                                          {3, "attacked"}, {4, "captured"}, {5, "identified"},
                                          {6, "disabled"}};
const value_name location_names[] = {{0, "space"}, {1, "Death Star surface"}};
const value_name no_yes[] = {{0, "no"}, {1, "yes"}};
// The words that name a flight group or a craft hold 65535 (-1) for none.
const value_name none_word[] = {{65535, "none"}};
// group_word stores the address of this object in its fields, so it has to live as long as the
// tables do.
const fields::reference flight_group_ref{"vehicles", "flight group"};

constexpr field group_word(const char* name, size_t offset, const char* note = nullptr) {
    return field{.name = name,
                 .offset = offset,
                 .width = 2,
                 .values = none_word,
                 .note = note,
                 .refers = &flight_group_ref};
}

constexpr field text16(const char* name, size_t offset) {
    return field{.name = name, .offset = offset, .width = 16, .type = kind::text};
}
constexpr field word(const char* name, size_t offset) {
    return field{.name = name, .offset = offset, .width = 2};
}
// Bytes without a known meaning still get an entry, named after their offset, so that a table
// leaves no gap.
constexpr field run(const char* name, size_t offset, size_t width) {
    return field{.name = name, .offset = offset, .width = width, .type = kind::reserved};
}

// The fields the editor interprets are single bytes; the byte after each
// is the high half of a word in the game's reading and stays reserved,
// since no file is known to set it.
const field header_list[] = {
    {.name = "format", .offset = 0, .width = 1, .note = "2 in every mission file"},
    run("reserved_1", 1, 1),
    {.name = "time_limit",
     .offset = 2,
     .width = 2,
     .describe = minutes_meaning,
     .take = minutes_value},
    word("end_event", 4),
    word("random_seed", 6),
    {.name = "location", .offset = 8, .width = 2, .values = location_names},
    {.name = "end_messages", .offset = 10, .width = 64, .type = kind::text, .count = 3},
    {.name = "vehicle_count",
     .offset = file_off::vehicle_count,
     .width = 1,
     .note = "the number of vehicle records"},
    run("reserved_203", file_off::carried_1, 1),
    {.name = "object_count",
     .offset = file_off::object_count,
     .width = 1,
     .note = "the number of object records"},
    run("reserved_205", file_off::carried_2, 1),
};

// Each offset is the previous one plus width times count: point_x at 72 with seven 2-byte values
// ends at 86, where point_y starts, and the last entry ends at 148, the record's size. Changing a
// width or count without its neighbours would leave a gap or an overlap.
const field vehicle_list[] = {
    text16("name", veh::name),
    text16("cargo", 16),
    text16("special_cargo", 32),
    {.name = "special_cargo_craft",
     .offset = 48,
     .width = 2,
     .values = none_word,
     .note = "the craft of the group, from 0; any other value: none"},
    {.name = "type",
     .offset = veh::type,
     .width = 1,
     .values = craft_type_names,
     .describe_in = craft_in_record},
    run("reserved_51", 51, 1),
    {.name = "radar_id", .offset = veh::radar_id, .width = 1, .describe = radar_meaning},
    run("reserved_53", 53, 1),
    {.name = "status", .offset = status_offset, .width = 2, .describe = status_meaning},
    {.name = "count", .offset = veh::count, .width = 1, .note = "craft per wave"},
    run("reserved_57", 57, 1),
    word("extra_waves", 58),
    {.name = "arrival_event", .offset = 60, .width = 2, .values = arrival_event_names},
    {.name = "arrival_delay",
     .offset = 62,
     .width = 2,
     .describe = delay_meaning,
     .take = delay_value},
    group_word("arrival_flight_group", 64),
    group_word("mothership", 66),
    {.name = "arrive_by_hyperspace", .offset = 68, .width = 2, .values = no_yes},
    {.name = "depart_by_hyperspace", .offset = 70, .width = 2, .values = no_yes},
    {.name = "point_x",
     .offset = 72,
     .width = 2,
     .type = kind::signed_int,
     .count = 7,
     .describe = distance_meaning,
     .index_names = point_names,
     .take = distance_value},
    {.name = "point_y",
     .offset = 86,
     .width = 2,
     .type = kind::signed_int,
     .count = 7,
     .describe = distance_meaning,
     .index_names = point_names,
     .take = distance_value},
    {.name = "point_z",
     .offset = 100,
     .width = 2,
     .type = kind::signed_int,
     .count = 7,
     .describe = distance_meaning,
     .index_names = point_names,
     .take = distance_value},
    {.name = "point_enabled",
     .offset = 114,
     .width = 2,
     .count = 7,
     .values = no_yes,
     .index_names = point_names},
    {.name = "formation", .offset = 128, .width = 2, .values = formation_names},
    {.name = "player_craft", .offset = 130, .width = 2, .describe = player_meaning},
    {.name = "accuracy",
     .offset = veh::accuracy,
     .width = 1,
     .describe = accuracy_meaning,
     .note = "AI skill"},
    run("reserved_133", 133, 1),
    {.name = "activity",
     .offset = veh::activity,
     .width = 1,
     .describe = activity_meaning,
     .note = "order"},
    run("reserved_135", 135, 1),
    word("dock_time_or_throttle", 136),
    {.name = "markings", .offset = 138, .width = 2, .count = 2},
    {.name = "importance",
     .offset = veh::importance,
     .width = 1,
     .describe = importance_meaning,
     .note = "goal"},
    run("reserved_143", 143, 1),
    // brenok reads these four bytes as its cmd_values.
    group_word("primary_target", veh::cmd_values, "the editor's cmd_values[0] and [1]"),
    group_word("secondary_target", veh::cmd_values + 2, "the editor's cmd_values[2] and [3]"),
};

// Formation, count and z are described by way of the type byte at 50. The layout is close to a
// vehicle's up to byte 57 but not equal: radar_id is a full word here, and 54 holds the formation.
// The entries end at 70, the record's size.
const field object_list[] = {
    text16("name", obj::name),
    text16("cargo", 16),
    text16("special_cargo", 32),
    run("reserved_48", 48, 2),
    {.name = "type", .offset = obj::type, .width = 1, .values = object_type_names},
    run("reserved_51", 51, 1),
    {.name = "radar_id", .offset = 52, .width = 2, .describe = radar_meaning},
    {.name = "formation",
     .offset = 54,
     .width = 2,
     .note = "bits: mine plane, goal, platform guns",
     .describe_in = object_formation_in_record},
    {.name = "count",
     .offset = object_count_offset,
     .width = 1,
     .describe_in = object_count_in_record},
    run("reserved_57", 57, 1),
    {.name = "x",
     .offset = 58,
     .width = 2,
     .type = kind::signed_int,
     .describe = distance_meaning,
     .take = distance_value},
    {.name = "y",
     .offset = 60,
     .width = 2,
     .type = kind::signed_int,
     .describe = distance_meaning,
     .take = distance_value},
    {.name = "z",
     .offset = 62,
     .width = 2,
     .type = kind::signed_int,
     .describe = distance_meaning,
     .describe_in = object_z_in_record,
     .take = distance_value},
    {.name = "yaw", .offset = 64, .width = 2, .type = kind::signed_int},
    {.name = "pitch", .offset = 66, .width = 2, .type = kind::signed_int},
    {.name = "roll", .offset = 68, .width = 2, .type = kind::signed_int},
};

}  // namespace

// The size is 206, not header_size: the table also covers the four count bytes, which
// mission_image keeps in members of their own, outside its 202-byte header array.
const fields::table header_fields{"header", header_record_size, header_list};
// Offsets in this table and the next count from the start of one record, not of the file;
// vehicle_offset and object_offset give where a record starts.
const fields::table vehicle_fields{"vehicle", vehicle_record_size, vehicle_list};
const fields::table object_fields{"object", object_record_size, object_list};

}  // namespace mission
