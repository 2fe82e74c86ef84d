// Writes the sample files of examples/: pilots and missions made from
// scratch, with values that exercise every screen.
//
//   make_samples <directory>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "mission_file/mission_image.h"
#include "pilot_file/layout.h"
#include "pilot_file/pilot.h"

namespace {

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
    PILOT p;
    set_u8(p, off::killed_flag, 1);
    set_u8(p, off::duty_status, 2);
    set_u8(p, off::rank, 3);
    set_u32(p, off::tod_total_score, 123456);
    set_u16(p, off::rating, 40000);
    set_u8(p, off::tod_medal + 0, 1);
    set_u8(p, off::kalidor, 2);
    set_u32(p, off::proving_best_scores + 0, 5400);
    set_u32(p, off::proving_best_scores + 4, 3100);
    set_u32(p, off::proving_best_scores + 8, 1200);
    set_u8(p, off::proving_levels + 0, 8);
    set_u8(p, off::proving_levels + 1, 5);
    set_u8(p, off::proving_levels + 2, 2);
    set_u8(p, off::last_hist_craft, 1);
    set_u8(p, off::last_hist_mission, 3);
    for (int c = 0; c < 3; ++c) {
        for (int m = 0; m < 6; ++m) {
            set_u32(p, hist_score_offset(c, m), static_cast<uint32_t>(1000 * (c + 1) + 10 * m));
            set_u8(p, hist_completed_offset(c, m), m < 4 - c ? 1 : 0);
        }
    }
    set_u8(p, off::current_tod, 1);
    set_u8(p, off::current_tod_mission, 4);
    set_u8(p, off::tod_status_mark, 255);
    set_u8(p, off::tod_status + 0, 3);
    set_u8(p, off::tod_status + 1, 2);
    set_u8(p, off::tod_status + 2, 0);
    for (int t = 0; t < tours; ++t) {
        set_u8(p, off::tod_hist_limit + t, 0xFF);
    }
    set_u8(p, off::tod_hist_limit + 0, 11);
    set_u8(p, off::tod_hist_limit + 1, 3);
    set_u8(p, off::tod_missions_completed + 0, 12);
    set_u8(p, off::tod_missions_completed + 1, 4);
    for (int m = 0; m < 12; ++m)
        set_u32(p, tod_score_offset(0, m), static_cast<uint32_t>(2000 + 50 * m));
    for (int m = 0; m < 4; ++m)
        set_u32(p, tod_score_offset(1, m), static_cast<uint32_t>(3000 + 75 * m));
    set_u16(p, off::total_space_kills, 187);
    set_u16(p, off::total_surface_victories, 12);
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
    set_u32(p, off::tod_total_score, 42248 + 39117);
    set_u16(p, off::rating, 14000);
    set_u8(p, off::kalidor, 1);
    set_u32(p, off::proving_best_scores + 0, 2650);
    set_u32(p, off::proving_best_scores + 4, 1875);
    set_u8(p, off::proving_levels + 0, 4);
    set_u8(p, off::proving_levels + 1, 3);
    set_u8(p, off::last_hist_craft, 0);
    set_u8(p, off::last_hist_mission, 2);
    for (int m = 0; m < 3; ++m) {
        set_u32(p, hist_score_offset(0, m), static_cast<uint32_t>(1500 + 250 * m));
        set_u8(p, hist_completed_offset(0, m), 1);
    }
    set_u8(p, off::current_tod, 0);
    set_u8(p, off::current_tod_mission, 2);
    set_u8(p, off::tod_status_mark, 255);
    set_u8(p, off::tod_status + 0, 2);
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
    for (size_t o = 649; o < windows_gap; ++o) p.bytes[o] = static_cast<uint8_t>(0x90 + o);
    for (size_t o = 1560; o < 1584; ++o) p.bytes[o] = static_cast<uint8_t>(o);
    return p;
}

// The same pilot a mission earlier, alive: the second record the game
// writes after the first on one of its save paths.
pilot::PILOT windows_pilot_before() {
    using namespace pilot;
    PILOT p = windows_pilot();
    set_u8(p, off::killed_flag, 0);
    set_u8(p, off::duty_status, 0);
    set_u8(p, off::tod_status + 0, 1);
    set_u8(p, off::current_tod_mission, 1);
    set_u8(p, off::tod_missions_completed + 0, 1);
    set_u32(p, off::tod_total_score, 42248);
    set_u32(p, tod_score_offset(0, 1), 0);
    set_u16(p, off::total_craft_lost, 4);
    return p;
}

std::vector<uint8_t> windows_file(const pilot::PILOT& p) {
    pilot::Head h = pilot::store_record(p, pilot::Layout::windows);
    return std::vector<uint8_t>(h.data(), h.data() + h.size);
}

struct sample_vehicle {
    const char* name;
    uint8_t type, count, importance, accuracy, radar_id, activity;
    uint8_t cmd[4];
};

struct sample_object {
    const char* name;  // may hold a NUL first: a record without a name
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
    const sample_object objects[] = {
        {"Mine Field", 10, 18, 2},
        {"\0ld buoy", 8, 23, 1},
        {"Planet", 6, 34, 1},
    };
    const uint8_t tail[] = "END OF MISSION\r\n";
    const size_t v = std::size(vehicles), o = std::size(objects);

    std::vector<uint8_t> f(object_offset(v, o), 0);
    // The header: the format byte, some text, every kind of byte the
    // character view tells apart.
    f[file_off::format_byte] = format_value;
    f[1] = 0x37;
    const char text[] = "PATROL IN THE OUTER SYSTEMS -- ESCORT THE CONVOY";
    for (size_t i = 0; i + 1 < sizeof text; ++i) f[4 + i] = static_cast<uint8_t>(text[i]);
    const uint8_t edges[] = {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0x81, 0xFF};
    for (size_t i = 0; i < sizeof edges; ++i) f[60 + i] = edges[i];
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
        for (size_t b = 58; b < object_record_size; ++b) r[b] = static_cast<uint8_t>(0xC0 + b + i);
        const sample_object& s = objects[i];
        for (size_t c = 0; c < s.name_size; ++c) r[obj::name + c] = static_cast<uint8_t>(s.name[c]);
        r[obj::type] = s.type;
        r[obj::count] = s.count;
    }
    f.insert(f.end(), tail, tail + sizeof tail - 1);
    return f;
}

std::vector<uint8_t> bytes_of(const pilot::PILOT& p) {
    return std::vector<uint8_t>(p.bytes.begin(), p.bytes.end());
}

}  // namespace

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
    ok = write_file(dir + "PATROL.XWI", patrol_mission()) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_samples: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
