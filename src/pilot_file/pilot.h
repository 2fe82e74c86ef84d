#pragma once
// The pilot record: 1706 bytes, byte-packed, little-endian, at the offsets of
// the DOS layout. Both programs keep it as a plain byte image and reach its
// fields through the accessors below at the named offsets; how the record
// sits in each kind of pilot file is pilot_file/layout.h.

#include <array>
#include <cstddef>
#include <cstdint>

namespace pilot {

inline constexpr size_t pilot_size = 1706;

struct PILOT {
    std::array<uint8_t, pilot_size> bytes{};
    bool operator==(const PILOT&) const = default;
};

// Field offsets.
namespace off {
inline constexpr size_t format_byte = 0;
inline constexpr size_t killed_flag = 1;
inline constexpr size_t duty_status = 2;
inline constexpr size_t rank = 3;
inline constexpr size_t tod_total_score = 4;
inline constexpr size_t rating = 8;
inline constexpr size_t tod_medal = 10;  // + tour index 0..2
inline constexpr size_t kalidor = 17;
inline constexpr size_t proving_best_scores = 38;  // + 4 * craft 0..2
inline constexpr size_t proving_levels = 134;      // + craft 0..2
inline constexpr size_t last_hist_craft = 158;
inline constexpr size_t last_hist_mission = 159;
inline constexpr size_t hist_scores = 160;     // + 64 * craft + 4 * mission
inline constexpr size_t hist_completed = 544;  // + 16 * craft + mission
inline constexpr size_t current_tod = 640;
inline constexpr size_t current_tod_mission = 647;
inline constexpr size_t tod_status_mark = 648;
inline constexpr size_t tod_status = 736;              // + tour 0..7
inline constexpr size_t tod_hist_limit = 744;          // + tour
inline constexpr size_t tod_missions_completed = 752;  // + tour
inline constexpr size_t tod_scores = 760;              // + 100 * tour + 4 * mission
inline constexpr size_t total_space_kills = 1584;
inline constexpr size_t total_surface_victories = 1588;
inline constexpr size_t vehicle_kills = 1590;     // + 2 * kind 0..23
inline constexpr size_t vehicle_captures = 1638;  // + 2 * kind
inline constexpr size_t lasers_fired = 1686;
inline constexpr size_t laser_craft_hits = 1690;
inline constexpr size_t laser_ground_hits = 1694;
inline constexpr size_t projectiles_fired = 1698;
inline constexpr size_t projectile_craft_hits = 1700;
inline constexpr size_t projectile_ground_hits = 1702;
inline constexpr size_t total_craft_lost = 1704;
}  // namespace off

inline constexpr size_t hist_score_offset(int craft, int mission) {
    return off::hist_scores + 64 * static_cast<size_t>(craft) + 4 * static_cast<size_t>(mission);
}
inline constexpr size_t hist_completed_offset(int craft, int mission) {
    return off::hist_completed + 16 * static_cast<size_t>(craft) + static_cast<size_t>(mission);
}
inline constexpr size_t tod_score_offset(int tour, int mission) {
    return off::tod_scores + 100 * static_cast<size_t>(tour) + 4 * static_cast<size_t>(mission);
}

// Little-endian access at an offset.
uint8_t get_u8(const PILOT& p, size_t offset);
int8_t get_i8(const PILOT& p, size_t offset);
uint16_t get_u16(const PILOT& p, size_t offset);
int16_t get_i16(const PILOT& p, size_t offset);
uint32_t get_u32(const PILOT& p, size_t offset);
int32_t get_i32(const PILOT& p, size_t offset);
void set_u8(PILOT& p, size_t offset, uint8_t v);
void set_u16(PILOT& p, size_t offset, uint16_t v);
void set_u32(PILOT& p, size_t offset, uint32_t v);

// Counts.
inline constexpr int hist_crafts = 6;
inline constexpr int hist_slots = 16;
inline constexpr int tours = 8;
inline constexpr int tour_slots = 25;
inline constexpr int vehicle_kinds = 24;

// Missions in use: historical missions per craft, missions per tour; 0 for
// an index that names no block. The texts each program shows for the
// values stay beside the screens that show them.
int hist_missions_in_use(int craft);
int tour_missions_in_use(int tour);
// The score slots the game fills per tour. Tours 4 and 5 have 20 missions,
// four of them (6, 8, 12, 16 and 11, 14, 17, 20) flown in one of two
// versions, each version with its own slot: 24 slots, in the order 1 to 5,
// 6a, 6b, 7 ... The game's own pilots of tours 4 and 5 fill them.
inline constexpr int tour_slots_in_use(int tour) {
    constexpr int counts[tours] = {12, 12, 14, 24, 24, 20, 20, 20};
    return tour >= 0 && tour < tours ? counts[tour] : 0;
}
// The missions of tours 1 to 3 as the editor knows them (12, 12, 14).
int editor_tour_missions(int tour);

// Cross-field rules.

// What a revive changed, for the list the editor shows.
struct revive_changes {
    int old_duty_status = 0;        // 1 captured, 2 dead; 0 when nothing changed
    bool tour_reactivated[3] = {};  // tours 1 to 3
    uint16_t craft_lost = 0;        // count cleared, 0 when none
};
revive_changes revive(PILOT& p);

// Writes a tour's status with its side effects: a non-zero status sets the
// mark byte when it is 0, an active tour becomes the current one.
void set_tod_status(PILOT& p, int tour, uint8_t status);

// Opens every mission of tour 0..2 as a historical mission.
void play_all_as_historical(PILOT& p, int tour);

// A viewer edit of a tour's mission marks wakes an inactive tour.
void wake_tour(PILOT& p, int tour);

}  // namespace pilot
