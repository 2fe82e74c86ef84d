// Writes the sample files of examples/: pilots and missions made from
// scratch, with values that exercise every screen.
//
//   make_samples <directory>

#include <cstdio>
#include <string>
#include <vector>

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
    for (int m = 0; m < 12; ++m) set_u32(p, tod_score_offset(0, m), static_cast<uint32_t>(2000 + 50 * m));
    for (int m = 0; m < 4; ++m) set_u32(p, tod_score_offset(1, m), static_cast<uint32_t>(3000 + 75 * m));
    set_u16(p, off::total_space_kills, 187);
    set_u16(p, off::total_surface_victories, 12);
    for (int k = 0; k < vehicle_kinds; ++k) {
        set_u16(p, off::vehicle_kills + 2 * static_cast<size_t>(k), static_cast<uint16_t>(k * 3 % 17));
        set_u16(p, off::vehicle_captures + 2 * static_cast<size_t>(k), static_cast<uint16_t>(k % 3));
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

std::vector<uint8_t> bytes_of(const pilot::PILOT& p) { return std::vector<uint8_t>(p.bytes.begin(), p.bytes.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <directory>\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/') dir += '/';
    bool ok = write_file(dir + "ACE.PLT", bytes_of(ace_pilot()));
    if (!ok) {
        std::fprintf(stderr, "make_samples: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
