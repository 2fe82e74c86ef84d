// Writes the sample files of examples/: pilots and missions made from
// scratch, with values that exercise every screen.
//
//   make_samples <directory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "briefing_file/briefing.h"
#include "field_table/field_table.h"
#include "lfd_file/lfd_file.h"
#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "pilot_file/layout.h"
#include "pilot_file/pilot.h"

namespace {

// Creates or overwrites the file. The result of fclose counts too, because buffered bytes may be
// written only then and a full disk would show up there.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

// A pilot well into the first tours, dead at the moment, with a career
// worth reviving.
pilot::PILOT ace_pilot() {
    using namespace pilot;
    // The record starts out zeroed, so a field not set below stays 0.
    PILOT p;
    set_u8(p, off::killed_flag, 1);
    set_u8(p, off::duty_status, 2);
    set_u8(p, off::rank, 3);
    set_u32(p, off::tod_total_score, 123456);
    set_u16(p, off::rating, 40000);
    set_u8(p, off::tod_medal + 0, 1);
    set_u8(p, off::kalidor, 2);
    // The offsets are in bytes and a score takes four, so + 4 and + 8 are the second and third
    // entries.
    set_u32(p, off::proving_best_scores + 0, 5400);
    set_u32(p, off::proving_best_scores + 4, 3100);
    set_u32(p, off::proving_best_scores + 8, 1200);
    set_u8(p, off::proving_levels + 0, 8);
    set_u8(p, off::proving_levels + 1, 5);
    set_u8(p, off::proving_levels + 2, 2);
    set_u8(p, off::last_hist_craft, 1);
    set_u8(p, off::last_hist_mission, 3);
    // Gives each slot its own value, so a mix-up of rows and columns shows: craft 1, mission 2 has
    // 1000 * 2 + 10 * 2 = 2020. The completed missions shrink with each craft: four, three, then
    // two.
    for (int c = 0; c < 3; ++c) {
        for (int m = 0; m < 6; ++m) {
            set_u32(p, hist_score_offset(c, m), static_cast<uint32_t>(1000 * (c + 1) + 10 * m));
            set_u8(p, hist_completed_offset(c, m), m < 4 - c ? 1 : 0);
        }
    }
    // Tours are counted from 0, so this is the second one, in agreement with its status of 2 and
    // the four missions completed below.
    set_u8(p, off::current_tod, 1);
    set_u8(p, off::current_tod_mission, 4);
    set_u8(p, off::tod_status_mark, 255);
    set_u8(p, off::tod_status + 0, 3);
    set_u8(p, off::tod_status + 1, 2);
    set_u8(p, off::tod_status + 2, 0);
    // Fills the entry of every tour with 0xFF first. The two tours that were flown are overwritten
    // just after, so this loop has to come before them.
    for (int t = 0; t < tours; ++t) {
        set_u8(p, off::tod_hist_limit + t, 0xFF);
    }
    // The last mission counted from 0, one less than the number completed: 11 goes with 12, and 3
    // with 4.
    set_u8(p, off::tod_hist_limit + 0, 11);
    set_u8(p, off::tod_hist_limit + 1, 3);
    set_u8(p, off::tod_missions_completed + 0, 12);
    set_u8(p, off::tod_missions_completed + 1, 4);
    // Twelve scores for the first tour, 2000 to 2550, and four for the second, 3000 to 3225, to
    // match the missions completed.
    for (int m = 0; m < 12; ++m)
        set_u32(p, tod_score_offset(0, m), static_cast<uint32_t>(2000 + 50 * m));
    for (int m = 0; m < 4; ++m)
        set_u32(p, tod_score_offset(1, m), static_cast<uint32_t>(3000 + 75 * m));
    set_u16(p, off::total_space_kills, 187);
    set_u16(p, off::total_surface_victories, 12);
    // The remainders keep the numbers small and uneven, with some zeros among them: kind 6 gets 18
    // % 17 = 1 kill and no captures. Each counter has two bytes, hence the 2 * k.
    for (int k = 0; k < vehicle_kinds; ++k) {
        set_u16(p, off::vehicle_kills + 2 * static_cast<size_t>(k),
                static_cast<uint16_t>(k * 3 % 17));
        set_u16(p, off::vehicle_captures + 2 * static_cast<size_t>(k),
                static_cast<uint16_t>(k % 3));
    }
    set_u32(p, off::lasers_fired, 98765);
    set_u32(p, off::laser_craft_hits, 23456);
    set_u32(p, off::laser_ground_hits, 3456);
    set_u16(p, off::projectiles_fired, 420);
    set_u16(p, off::projectile_craft_hits, 301);
    set_u16(p, off::projectile_ground_hits, 17);
    set_u16(p, off::total_craft_lost, 3);
    // Bytes the programs do not interpret: a pattern, so that a change to
    // any of them shows.
    for (size_t o = 18; o < 38; ++o) p.bytes[o] = static_cast<uint8_t>(0xA0 + o);
    for (size_t o = 50; o < 134; ++o) p.bytes[o] = static_cast<uint8_t>(o);
    return p;
}

// A pilot of the 1998 Windows release, killed early in the first tour: the
// tour lost, a few craft lost, scores that a reading one byte off would
// show as nonsense.
pilot::PILOT windows_pilot() {
    using namespace pilot;
    PILOT p;
    set_u8(p, off::killed_flag, 1);
    set_u8(p, off::duty_status, 2);
    set_u8(p, off::rank, 1);
    // The sum of the two mission scores set below, 81365. It has to change with them, and
    // windows_pilot_before relies on the first part being the total after one mission.
    set_u32(p, off::tod_total_score, 42248 + 39117);
    set_u16(p, off::rating, 14000);
    set_u8(p, off::kalidor, 1);
    set_u32(p, off::proving_best_scores + 0, 2650);
    set_u32(p, off::proving_best_scores + 4, 1875);
    set_u8(p, off::proving_levels + 0, 4);
    set_u8(p, off::proving_levels + 1, 3);
    set_u8(p, off::last_hist_craft, 0);
    set_u8(p, off::last_hist_mission, 2);
    // Three completed missions with the scores 1500, 1750 and 2000.
    for (int m = 0; m < 3; ++m) {
        set_u32(p, hist_score_offset(0, m), static_cast<uint32_t>(1500 + 250 * m));
        set_u8(p, hist_completed_offset(0, m), 1);
    }
    set_u8(p, off::current_tod, 0);
    set_u8(p, off::current_tod_mission, 2);
    set_u8(p, off::tod_status_mark, 255);
    set_u8(p, off::tod_status + 0, 2);
    // As in the other pilot, 0xFF goes into every entry first, and the first tour's own value is
    // set after it.
    for (int t = 0; t < tours; ++t) set_u8(p, off::tod_hist_limit + t, 0xFF);
    set_u8(p, off::tod_hist_limit + 0, 1);
    set_u8(p, off::tod_missions_completed + 0, 2);
    set_u32(p, tod_score_offset(0, 0), 42248);
    set_u32(p, tod_score_offset(0, 1), 39117);
    set_u16(p, off::total_space_kills, 64);
    set_u16(p, off::total_surface_victories, 3);
    for (int k = 0; k < vehicle_kinds; ++k) {
        set_u16(p, off::vehicle_kills + 2 * static_cast<size_t>(k),
                static_cast<uint16_t>(k * 5 % 11));
        set_u16(p, off::vehicle_captures + 2 * static_cast<size_t>(k),
                static_cast<uint16_t>(k % 2));
    }
    set_u32(p, off::lasers_fired, 31337);
    set_u32(p, off::laser_craft_hits, 8086);
    set_u32(p, off::laser_ground_hits, 286);
    set_u16(p, off::projectiles_fired, 96);
    set_u16(p, off::projectile_craft_hits, 41);
    set_u16(p, off::projectile_ground_hits, 6);
    set_u16(p, off::total_craft_lost, 5);
    // The bytes nobody interprets, the shorter block before the tour status
    // included: a pattern, so that a change to any of them shows.
    for (size_t o = 18; o < 38; ++o) p.bytes[o] = static_cast<uint8_t>(0x50 + o);
    // Stops before windows_gap, the byte that the Windows layout has no room for. A value put
    // there would not reach the file.
    for (size_t o = 649; o < windows_gap; ++o) p.bytes[o] = static_cast<uint8_t>(0x90 + o);
    // The last uninterpreted bytes before the kill counters, which start at 1584. Their values are
    // the low bytes of their offsets, 0x18 to 0x2F.
    for (size_t o = 1560; o < 1584; ++o) p.bytes[o] = static_cast<uint8_t>(o);
    return p;
}

// The same pilot a mission earlier, alive: the second record the game
// writes after the first on one of its save paths.
pilot::PILOT windows_pilot_before() {
    using namespace pilot;
    // Starts from the later pilot and takes back what the last mission changed, so the two records
    // differ in a few fields only. New fields set in windows_pilot carry over unless they are
    // undone here.
    PILOT p = windows_pilot();
    set_u8(p, off::killed_flag, 0);
    set_u8(p, off::duty_status, 0);
    set_u8(p, off::tod_status + 0, 1);
    set_u8(p, off::current_tod_mission, 1);
    set_u8(p, off::tod_missions_completed + 0, 1);
    // The total without the second mission's 39117, whose score is cleared on the next line.
    set_u32(p, off::tod_total_score, 42248);
    set_u32(p, tod_score_offset(0, 1), 0);
    set_u16(p, off::total_craft_lost, 4);
    return p;
}

// The record in memory has the DOS order of bytes. store_record leaves out the one byte that
// Windows files lack, and the result has 1705 bytes.
std::vector<uint8_t> windows_file(const pilot::PILOT& p) {
    pilot::stored_record h = pilot::store_record(p, pilot::file_layout::windows);
    return std::vector<uint8_t>(h.data(), h.data() + h.size);
}

// One vehicle of the patrol mission as plain numbers. They are copied into the record unchecked,
// so values the editor has no text for can be given on purpose.
struct sample_vehicle {
    const char* name;
    uint8_t type, count, importance, accuracy, radar_id, activity;
    uint8_t cmd[4];
};

struct sample_object {
    const char* name;  // may hold a NUL first: a record without a name
    // The size is given because a name that starts with NUL would look empty to anything that
    // searches for its end.
    size_t name_size;
    uint8_t type, count;
};

// A patrol mission: six vehicle records, the last two with values the
// editor knows no text for, three object records (one without a name) and a
// few bytes after the last record that no save may touch.
std::vector<uint8_t> patrol_mission() {
    using namespace mission;
    const sample_vehicle vehicles[] = {
        {"Red Leader", 1, 1, 0, 2, 1, 18, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"Gold Squadron", 2, 3, 1, 1, 1, 5, {0x04, 0x02, 0xFF, 0xFF}},
        {"Alpha", 4, 6, 2, 3, 2, 10, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"Merchant Vessel", 15, 1, 16, 0, 3, 27, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"Ghost", 18, 2, 20, 5, 4, 33, {0x01, 0x00, 0x00, 0x00}},
        {"Derelict", 0, 0, 25, 4, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // In the second name \0 is a single NUL, as the l after it is no octal digit. With the seven
    // characters that follow, the size is 8.
    const sample_object objects[] = {
        {"Mine Field", 10, 18, 2},
        {"\0ld buoy", 8, 23, 1},
        {"Planet", 6, 34, 1},
    };
    const uint8_t tail[] = "END OF MISSION\r\n";
    // Taken from the arrays, so the header's counts and the file's size follow when a record is
    // added above.
    const size_t v = std::size(vehicles), o = std::size(objects);

    // The offset of the object after the last one is the size of the file without its tail: 206 +
    // 6 * 148 + 3 * 70 = 1304.
    std::vector<uint8_t> f(object_offset(v, o), 0);
    // The header: the format byte, some text, every kind of byte the
    // character view tells apart.
    f[file_off::format_byte] = format_value;
    f[1] = 0x37;
    const char text[] = "PATROL IN THE OUTER SYSTEMS -- ESCORT THE CONVOY";
    // The terminating NUL is left out. The 48 letters fill bytes 4 to 51 and stay clear of the
    // bytes set from 60 on.
    for (size_t i = 0; i + 1 < sizeof text; ++i) f[4 + i] = static_cast<uint8_t>(text[i]);
    // Values on both sides of the printable range, which runs from 0x20 to 0x7E, and of the step
    // from 7-bit to 8-bit values.
    const uint8_t edges[] = {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0x81, 0xFF};
    for (size_t i = 0; i < sizeof edges; ++i) f[60 + i] = edges[i];
    // Runs to the end of the header and so over the count bytes as well. The counts must be
    // written after it, or the file would announce the wrong number of records.
    for (size_t i = 70; i < header_size; ++i) f[i] = static_cast<uint8_t>(i * 5);
    f[file_off::vehicle_count] = static_cast<uint8_t>(v);
    f[file_off::carried_1] = 1;
    f[file_off::object_count] = static_cast<uint8_t>(o);
    f[file_off::carried_2] = 0x2A;

    for (size_t i = 0; i < v; ++i) {
        uint8_t* r = f.data() + vehicle_offset(i);
        // Bytes the editor does not interpret: a pattern, so that a change
        // to any of them shows.
        for (size_t b = 60; b < 132; ++b) r[b] = static_cast<uint8_t>(b + i);
        const sample_vehicle& s = vehicles[i];
        // Copies up to the NUL, and the rest of the name stays 0. There is no check of the length:
        // the longest name here has 15 letters, which leaves room for the NUL in the 16-byte
        // field.
        for (size_t c = 0; s.name[c]; ++c) r[veh::name + c] = static_cast<uint8_t>(s.name[c]);
        r[veh::type] = s.type;
        r[veh::count] = s.count;
        r[veh::importance] = s.importance;
        r[veh::accuracy] = s.accuracy;
        r[veh::radar_id] = s.radar_id;
        r[veh::activity] = s.activity;
        for (size_t c = 0; c < 4; ++c) r[veh::cmd_values + c] = s.cmd[c];
    }
    for (size_t i = 0; i < o; ++i) {
        uint8_t* r = f.data() + object_offset(v, i);
        // The sum wraps within the byte: in the first record it starts at 0xFA and ends at 0x05.
        for (size_t b = 58; b < object_record_size; ++b) r[b] = static_cast<uint8_t>(0xC0 + b + i);
        const sample_object& s = objects[i];
        // Copies by size, so the letters after a leading NUL are written too.
        for (size_t c = 0; c < s.name_size; ++c) r[obj::name + c] = static_cast<uint8_t>(s.name[c]);
        r[obj::type] = s.type;
        r[obj::count] = s.count;
    }
    // Adds the 16 bytes of text without the NUL that ends the string. No header field counts them.
    f.insert(f.end(), tail, tail + sizeof tail - 1);
    return f;
}

// ---- missions as the game's own tools write them: every field set by its
// name in the field tables, the fields nobody sets left 0, -1 for "no flight
// group" and "no target".

// One record being written, its fields reached by name.
struct record_writer {
    const fields::table& table;
    uint8_t* bytes;

    // A name missing from the table ends the program with a message. A misspelt field therefore
    // cannot go by unnoticed and leave a 0 in the samples.
    const fields::field& f(const char* name) const {
        const fields::field* fd = fields::find(table, name);
        if (fd == nullptr) {
            std::fprintf(stderr, "make_samples: no field %s in the %s table\n", name,
                         table.kind_name);
            std::exit(1);
        }
        return *fd;
    }
    record_writer& set(const char* name, int64_t v, size_t index = 0) {
        const fields::field& fd = f(name);
        // Words that hold -1 are written as their 16 bits.
        if (v < 0 && fd.type != fields::kind::signed_int) v += fields::max_value(fd) + 1;
        // The element is addressed as row 0 and the index as its column, so fields without an
        // index use the default of 0.
        fields::put(fd, bytes, {0, index}, v);
        return *this;
    }
    // Clears the whole field and then copies at most one byte less than its width, so the text
    // ends in a NUL. A 16-byte name keeps 15 letters of a longer one.
    record_writer& text(const char* name, const char* t, size_t index = 0) {
        const fields::field& fd = f(name);
        std::memset(bytes + fields::element_offset(fd, {0, index}), 0, fd.width);
        std::memcpy(bytes + fields::element_offset(fd, {0, index}), t,
                    std::min(std::strlen(t), fd.width - 1));
        return *this;
    }
};

struct point {
    int x, y, z;
};

// Filled by position in the lists below, so a new member belongs at the end with a default, as
// formation has. Groups refer to each other by their index in the mission's list.
struct sample_group {
    const char* name;
    const char* cargo;
    int type, iff, count, waves;
    int arrival_event, arrival_delay, arrival_group;  // -1: none
    int mothership;                                   // -1: none
    bool by_hyperspace;
    std::vector<point> route;  // the first start point, then the waypoints
    bool hyperspace;           // leaves by the hyperspace point
    int player_craft, ai_skill, order, goal, primary_target;
    int formation = 0;
};

struct sample_map_object {
    const char* name;
    int type, iff, count;
    point at;
};

std::vector<uint8_t> mission_file(const char* first_message, int end_event, int location,
                                  int time_limit, const std::vector<sample_group>& groups,
                                  const std::vector<sample_map_object>& objects) {
    using namespace mission;
    std::vector<uint8_t> f(object_offset(groups.size(), objects.size()), 0);
    record_writer h{header_fields, f.data()};
    h.set("format", format_value)
        .set("time_limit", time_limit)
        .set("end_event", end_event)
        .set("location", location)
        .text("end_messages", first_message, 0)
        .set("vehicle_count", static_cast<int64_t>(groups.size()))
        .set("object_count", static_cast<int64_t>(objects.size()));
    for (size_t i = 0; i < groups.size(); ++i) {
        const sample_group& g = groups[i];
        record_writer r{vehicle_fields, f.data() + vehicle_offset(i)};
        r.text("name", g.name)
            .text("cargo", g.cargo)
            .set("special_cargo_craft", -1)
            .set("type", g.type)
            .set("radar_id", g.iff)
            .set("count", g.count)
            .set("extra_waves", g.waves)
            .set("arrival_event", g.arrival_event)
            .set("arrival_delay", g.arrival_delay)
            .set("arrival_flight_group", g.arrival_group)
            .set("mothership", g.mothership)
            .set("arrive_by_hyperspace", g.by_hyperspace)
            .set("depart_by_hyperspace", 1)
            .set("formation", g.formation)
            .set("player_craft", g.player_craft)
            .set("accuracy", g.ai_skill)
            .set("activity", g.order)
            .set("importance", g.goal);
        // Points in file order: start 1, waypoints 1 to 3, start 2, start 3, hyperspace.
        for (size_t p = 0; p < g.route.size() && p < 4; ++p) {
            r.set("point_x", g.route[p].x, p).set("point_y", g.route[p].y, p);
            r.set("point_z", g.route[p].z, p).set("point_enabled", 1, p);
        }
        if (g.hyperspace) {
            const point& last = g.route.back();
            r.set("point_x", last.x + 3200, 6).set("point_y", last.y, 6);
            r.set("point_z", last.z, 6).set("point_enabled", 1, 6);
        }
        // The primary target, and none for the secondary.
        r.set("primary_target", static_cast<uint16_t>(g.primary_target));
        r.set("secondary_target", 0xFFFF);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const sample_map_object& o = objects[i];
        record_writer r{object_fields, f.data() + object_offset(groups.size(), i)};
        r.text("name", o.name)
            .set("type", o.type)
            .set("radar_id", o.iff)
            .set("count", o.count)
            .set("x", o.at.x)
            .set("y", o.at.y)
            .set("z", o.at.z);
    }
    return f;
}

// A convoy raid: the player's X-wings meet a convoy with its escort; TIEs
// come when the convoy is attacked, a gunboat out of the frigate when the
// first TIEs are lost.
std::vector<uint8_t> convoy_mission() {
    const int none = -1;
    std::vector<sample_group> g = {
        {"Red",
         "",
         1,
         1,
         3,
         0,
         0,
         0,
         none,
         none,
         true,
         {{0, -4800, 0}, {0, -1600, 0}, {800, 800, 160}},
         true,
         1,
         3,
         10,
         0,
         none},
        {"Gold",
         "",
         2,
         1,
         2,
         0,
         0,
         0,
         none,
         none,
         true,
         {{-480, -5120, 0}, {-400, -1800, 0}, {1600, 1600, 0}},
         true,
         0,
         2,
         8,
         0,
         none},
        {"Sentinel",
         "Medical supplies",
         12,
         2,
         2,
         0,
         0,
         0,
         none,
         none,
         true,
         {{1600, 3200, 0}, {-3200, 4800, 0}},
         true,
         0,
         1,
         26,
         1,
         none},
        {"Courier",
         "Munitions",
         8,
         2,
         3,
         0,
         0,
         0,
         none,
         none,
         true,
         {{1920, 3520, 0}, {-2880, 5120, 0}},
         true,
         0,
         1,
         26,
         1,
         none},
        {"Tiger",
         "",
         15,
         2,
         1,
         0,
         0,
         0,
         none,
         none,
         true,
         {{2400, 4000, -160}, {-2400, 5600, -160}},
         true,
         0,
         2,
         28,
         0,
         none},
        {"Alpha",
         "",
         4,
         2,
         4,
         1,
         3,
         0,
         2,
         none,
         true,
         {{4800, 8000, 320}, {1600, 3200, 0}},
         false,
         0,
         2,
         9,
         0,
         0},
        {"Tempest",
         "",
         14,
         2,
         1,
         0,
         1,
         2,
         5,
         none,
         true,
         {{9600, 9600, 480}, {6400, 8000, 480}},
         false,
         0,
         3,
         30,
         0,
         none},
        {"Mu",
         "",
         7,
         2,
         2,
         0,
         2,
         0,
         5,
         6,
         false,
         {{9600, 9600, 480}, {1600, 1600, 0}},
         false,
         0,
         3,
         9,
         0,
         0},
        {"Blue",
         "",
         3,
         1,
         2,
         0,
         1,
         4,
         2,
         none,
         true,
         {{-4800, -4800, 0}, {0, 0, 0}},
         true,
         0,
         4,
         8,
         0,
         none},
    };
    std::vector<sample_map_object> o = {
        {"Nav Buoy 1", 23, 0, 1, {0, -1600, 0}},
        {"", 18, 2, 3, {3200, 6400, 0}},
        {"Comsat", 22, 2, 1, {-1600, 6400, 160}},
        // A backdrop: the game reads its z as the face of the sky (0 to 5)
        // and the low four bits of its x and y as a direction on that face.
        {"", 34, 0, 1, {-16000, 24000, 1}},
    };
    return mission_file("Convoy destroyed.  Return to base.", 0, 0, 20, g, o);
}

// The busiest a mission gets: sixteen flight groups, twenty-eight craft at
// the start, a crowd of them where the player begins, and the map objects
// one short of the game's 64 slots.
std::vector<uint8_t> busy_mission() {
    const int none = -1;
    std::vector<sample_group> g;
    g.push_back({"Red",
                 "",
                 1,
                 1,
                 4,
                 1,
                 0,
                 0,
                 none,
                 none,
                 true,
                 {{0, 0, 0}, {0, 3200, 0}, {1600, 4800, 0}, {0, 6400, 0}},
                 true,
                 1,
                 3,
                 10,
                 0,
                 none});
    const char* names[] = {"Gold", "Green", "Blue", "Gray", "Alpha", "Beta", "Gamma", "Delta",
                           "Tau",  "Mu",    "Zeta", "Eta",  "Rho",   "Nu",   "Omega"};
    // Seven more groups at the player's start, eight arriving later.
    for (int i = 0; i < 15; ++i) {
        bool early = i < 7;
        int rebel = i < 4;
        point start = early ? point{(i % 4) * 120 - 180, (i / 4) * 100 - 60, (i % 3) * 40}
                            : point{4800 - (i % 4) * 900, 8000 - (i / 4) * 400, 160 * (i % 2)};
        int type = rebel ? 1 + i % 3 : 4 + i % 4;
        int count = early ? 3 + i % 2 : 2 + i % 3;
        g.push_back({names[i],
                     "",
                     type,
                     rebel ? 1 : 2,
                     count,
                     0,
                     0,
                     early ? 0 : 1 + i % 5,
                     early ? none : (i % 6),
                     none,
                     true,
                     {start, {start.x / 2, start.y / 2 + 1600, 0}},
                     !early,
                     0,
                     1 + i % 4,
                     10 - i % 3,
                     0,
                     rebel ? none : 0});
    }
    std::vector<sample_map_object> o;
    // Mine fields of 3, 4 and 5 (10, 17 and 26 slots: a slot a mine and one a
    // record), buoys, satellites and one more object: 63 slots.
    o.push_back({"", 18, 2, 3, {-3200, 3200, 0}});
    o.push_back({"", 19, 2, 4, {3200, 3200, 0}});
    o.push_back({"", 20, 2, 5, {0, 9600, 320}});
    for (int i = 0; i < 6; ++i) o.push_back({"Buoy", 23, 0, 1, {-4800 + 1280 * i, -1600, 0}});
    for (int i = 0; i < 3; ++i) o.push_back({"Sat", 22, 2, 1, {-2400 + 1600 * i, 6400, 160}});
    o.push_back({"", 25, 0, 1, {20000, -16000, -6400}});
    return mission_file("All groups home.  Well flown.", 1, 0, 30, g, o);
}

// A proving-ground course: the player alone among training platforms.
std::vector<uint8_t> maze_mission() {
    // One group with a single point and no exit. Without the hyperspace point the short route is
    // never extended.
    std::vector<sample_group> g = {
        {"Trainee", "", 1, 1, 1, 0, 0, 0, -1, -1, true, {{0, -1600, 0}}, false, 1, 0, 0, 0, -1},
    };
    std::vector<sample_map_object> o;
    // Twelve platforms with types 58 to 69, alternating between 480 to the left and to the right,
    // 800 apart along y, at heights that go 0, 160, 320 and start over.
    for (int i = 0; i < 12; ++i) {
        o.push_back({"", 58 + i, 0, 1, {(i % 2 ? 480 : -480), 800 * i, 160 * (i % 3)}});
    }
    return mission_file("Course complete.", 5, 0, 5, g, o);
}

// ---- briefings: one for each mission, as the game's own look: its flight
// groups and objects as icons (up to the 40 the game has room for), a map
// page that moves, zooms, marks the player's group and tags two icons, and
// a text page; the mission header copied from the mission.

int64_t value(const fields::table& t, const uint8_t* rec, const char* name, size_t index = 0) {
    return fields::get(fields::need(t, name), rec, {0, index});
}

std::string text_at(const fields::table& t, const uint8_t* rec, const char* name,
                    size_t index = 0) {
    const fields::field& f = fields::need(t, name);
    const uint8_t* at = rec + fields::element_offset(f, {0, index});
    size_t n = 0;
    while (n < f.width && at[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
}

std::vector<uint8_t> briefing_for(const std::vector<uint8_t>& m, const char* title) {
    using namespace mission;
    brf::draft d;
    const uint8_t* h = m.data();
    size_t v = value(header_fields, h, "vehicle_count");
    size_t o = value(header_fields, h, "object_count");
    d.time_limit = static_cast<uint16_t>(value(header_fields, h, "time_limit"));
    d.end_event = static_cast<uint16_t>(value(header_fields, h, "end_event"));
    d.location = static_cast<uint16_t>(value(header_fields, h, "location"));
    for (size_t i = 0; i < 3; ++i) d.end_messages[i] = text_at(header_fields, h, "end_messages", i);
    std::vector<brf::draft::point> start;
    int player = -1;
    for (size_t i = 0; i < v && d.icons.size() < brf::max_icons; ++i) {
        const uint8_t* r = m.data() + vehicle_offset(i);
        brf::draft::icon c;
        int type = static_cast<int>(value(vehicle_fields, r, "type"));
        // A Y-wing of status 10 or more is a B-wing, which has an icon of its own.
        bool b_wing = type == 2 && value(vehicle_fields, r, "status") >= 10;
        c.craft_type = static_cast<uint16_t>(b_wing ? 25 : type);
        c.iff = static_cast<uint16_t>(value(vehicle_fields, r, "radar_id"));
        c.craft_count = static_cast<uint16_t>(value(vehicle_fields, r, "count"));
        c.waves = static_cast<uint16_t>(value(vehicle_fields, r, "extra_waves"));
        c.name = text_at(vehicle_fields, r, "name");
        c.cargo = text_at(vehicle_fields, r, "cargo");
        // The game flies the last group with a player's craft.
        if (value(vehicle_fields, r, "player_craft") != 0)
            player = static_cast<int>(d.icons.size());
        d.icons.push_back(c);
        start.push_back({static_cast<int16_t>(value(vehicle_fields, r, "point_x")),
                         static_cast<int16_t>(value(vehicle_fields, r, "point_y")),
                         static_cast<int16_t>(value(vehicle_fields, r, "point_z"))});
    }
    if (player >= 0) d.icons[static_cast<size_t>(player)].player = true;
    for (size_t i = 0; i < o && d.icons.size() < brf::max_icons; ++i) {
        const uint8_t* r = m.data() + object_offset(v, i);
        brf::draft::icon c;
        c.craft_type = static_cast<uint16_t>(value(object_fields, r, "type"));
        c.craft_count = static_cast<uint16_t>(value(object_fields, r, "count"));
        c.name = text_at(object_fields, r, "name");
        d.icons.push_back(c);
        start.push_back({static_cast<int16_t>(value(object_fields, r, "x")),
                         static_cast<int16_t>(value(object_fields, r, "y")),
                         static_cast<int16_t>(value(object_fields, r, "z"))});
    }
    // Set 0: the start points, Y the other way round as in the game's
    // briefings; set 1, the map: the same, a quarter of the way in.
    std::vector<brf::draft::point> inverted = start, map = start;
    for (auto& p : inverted) p.y = static_cast<int16_t>(-p.y);
    for (auto& p : map) {
        p.x = static_cast<int16_t>(p.x / 4);
        p.y = static_cast<int16_t>(-p.y / 4);
    }
    d.coordinate_sets = {inverted, map};
    brf::draft::viewport title_vp{4, 8, 30, 632, 1}, caption{288, 8, 344, 632, 1}, none{},
        map_vp{34, 8, 284, 632, 1}, text_vp{34, 8, 284, 632, 0};
    d.layouts = {{title_vp, caption, none, none, map_vp}, {title_vp, caption, none, none, text_vp}};
    int16_t focus = static_cast<int16_t>(player < 0 ? 0 : player);
    brf::draft::point at = d.icons.empty() ? brf::draft::point{} : map[static_cast<size_t>(focus)];
    std::vector<int16_t> words = {
        0,  brf::op::title,    0,  0, brf::op::caption, 1, 8, brf::op::move_map, at.x, at.y,
        16, brf::op::zoom_map, 48, 48};
    if (!d.icons.empty()) {
        words.insert(words.end(), {24, brf::op::marker_1, focus});
        words.insert(words.end(), {32, brf::op::tag_1, 0, static_cast<int16_t>(at.x + 80),
                                   static_cast<int16_t>(at.y - 40)});
    }
    if (d.icons.size() > 1) {
        const auto& other = map[1];
        words.insert(words.end(),
                     {40, brf::op::tag_1 + 1, 1, other.x, static_cast<int16_t>(other.y + 40)});
    }
    // The markers cleared and the last icon marked: what the page ends on.
    words.insert(words.end(), {120, brf::op::clear_markers});
    if (!d.icons.empty())
        words.insert(words.end(),
                     {128, brf::op::marker_1, static_cast<int16_t>(d.icons.size() - 1)});
    words.insert(words.end(), {160, brf::op::end});
    d.pages.push_back({160, 1, 0, words});
    d.pages.push_back({120,
                       0,
                       1,
                       {0, brf::op::title, 2, 0, brf::op::caption, 3, 8, brf::op::wait_for_click,
                        120, brf::op::end}});
    d.tags = {d.icons.empty() ? "Start" : d.icons[static_cast<size_t>(focus)].name,
              d.icons.size() > 1 ? d.icons[1].name : "Here"};
    std::string caption_text =
        ">" + std::string(title) + "$Fly to the \x02start point\x01 and wait for the others.";
    std::vector<uint8_t> lights(caption_text.size(), 0);
    size_t word_at = caption_text.find("wait");
    for (size_t i = word_at; i < word_at + 4; ++i) lights[i] = 1;
    d.strings = {{title, {}},
                 {caption_text, lights},
                 {"Orders", {}},
                 {"Report to the flight deck.$Good luck.", {}}};
    return brf::compose(d);
}

// The record in memory is already in the DOS layout, so its bytes are the file and need no
// conversion.
std::vector<uint8_t> bytes_of(const pilot::PILOT& p) {
    return std::vector<uint8_t>(p.bytes.begin(), p.bytes.end());
}

}  // namespace

// The game's MISSIONS.LFD, cut down to two tours of the sample missions:
// an RMAP, then tour1 and tour2, each its missions' file names, their
// titles and one description each (0x02 and 0x01 around a highlighted word).
std::vector<uint8_t> missions_lfd() {
    auto list = [](std::initializer_list<const char*> parts) {
        std::string s;
        for (const char* p : parts) s += std::string(p) + '\0';
        return s + '\0';
    };
    struct tour {
        const char* name;
        std::vector<std::string> strings;
    } tours[] = {
        {"tour1",
         {list({"CONVOY", "PATROL"}), list({"Raid the Convoy", "Patrol the Sector"}),
          list({"Intercept the \x02"
                "freighter convoy\x01 before it",
                "reaches the Imperial frigate.", "Expect TIE fighters once it is hit."}),
          list({"Identify the craft in the sector", "and report anything \x02Imperial\x01."})}},
        {"tour2",
         {list({"BUSY"}), list({"Crowded Skies"}),
          list({"Sixteen flight groups meet at the", "\x02rendezvous point\x01. Stay alive."})}},
    };
    lfd::image im;
    im.resources.emplace_back();
    im.resources[0].type = *lfd::make_type("RMAP");
    im.resources[0].name = *lfd::make_name("resource");
    for (const tour& t : tours) {
        lfd::resource r;
        r.type = *lfd::make_type("TEXT");
        r.name = *lfd::make_name(t.name);
        lfd::set_data(r, *lfd::text_data(lfd::text{t.strings}));
        im.resources.push_back(std::move(r));
    }
    lfd::set_data(im.resources[0], lfd::rmap_data(im));
    return lfd::serialize(im);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <directory>\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/') dir += '/';
    bool ok = write_file(dir + "ACE.PLT", bytes_of(ace_pilot()));
    ok = write_file(dir + "WINDOWS.PLT", windows_file(windows_pilot())) && ok;
    std::vector<uint8_t> twice = windows_file(windows_pilot());
    std::vector<uint8_t> earlier = windows_file(windows_pilot_before());
    twice.insert(twice.end(), earlier.begin(), earlier.end());
    ok = write_file(dir + "DOUBLE.PLT", twice) && ok;
    struct named {
        const char* name;
        const char* title;
        std::vector<uint8_t> bytes;
    } missions[] = {
        {"PATROL", "Patrol the Sector", patrol_mission()},
        {"CONVOY", "Raid the Convoy", convoy_mission()},
        {"BUSY", "Crowded Skies", busy_mission()},
        {"MAZE", "Proving Ground", maze_mission()},
    };
    for (const named& m : missions) {
        ok = write_file(dir + m.name + ".XWI", m.bytes) && ok;
        ok = write_file(dir + m.name + ".BRF", briefing_for(m.bytes, m.title)) && ok;
    }
    ok = write_file(dir + "MISSIONS.LFD", missions_lfd()) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_samples: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
