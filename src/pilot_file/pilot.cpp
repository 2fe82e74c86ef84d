/*
 * Assembles numbers from single bytes with shifts, so the host's byte order and alignment play no
 * part. The accessors do no range check: offset plus width must stay within the image. The
 * functions below them build on these reads and writes to change tour and duty fields that depend
 * on each other.
 */
#include "pilot_file/pilot.h"

namespace pilot {

uint8_t get_u8(const PILOT& p, size_t o) {
    return p.bytes[o];
}
int8_t get_i8(const PILOT& p, size_t o) {
    return static_cast<int8_t>(p.bytes[o]);
}
uint16_t get_u16(const PILOT& p, size_t o) {
    return static_cast<uint16_t>(p.bytes[o] | (p.bytes[o + 1] << 8));
}
int16_t get_i16(const PILOT& p, size_t o) {
    return static_cast<int16_t>(get_u16(p, o));
}
uint32_t get_u32(const PILOT& p, size_t o) {
    // Each byte is widened before its shift; as an int, a top byte of 128 or more would not fit
    // after a shift by 24.
    return static_cast<uint32_t>(p.bytes[o]) | (static_cast<uint32_t>(p.bytes[o + 1]) << 8) |
           (static_cast<uint32_t>(p.bytes[o + 2]) << 16) |
           (static_cast<uint32_t>(p.bytes[o + 3]) << 24);
}
int32_t get_i32(const PILOT& p, size_t o) {
    return static_cast<int32_t>(get_u32(p, o));
}
void set_u8(PILOT& p, size_t o, uint8_t v) {
    p.bytes[o] = v;
}
void set_u16(PILOT& p, size_t o, uint16_t v) {
    p.bytes[o] = static_cast<uint8_t>(v);
    p.bytes[o + 1] = static_cast<uint8_t>(v >> 8);
}
void set_u32(PILOT& p, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) p.bytes[o + i] = static_cast<uint8_t>(v >> (8 * i));
}

int hist_missions_in_use(int craft) {
    if (craft < 0 || craft >= hist_crafts) return 0;
    return craft < 3 ? 6 : 16;
}

int tour_missions_in_use(int tour) {
    static const int counts[tours] = {12, 12, 14, 20, 20, 20, 20, 20};
    return tour >= 0 && tour < tours ? counts[tour] : 0;
}

int editor_tour_missions(int tour) {
    return tour >= 0 && tour < 3 ? tour_missions_in_use(tour) : 0;
}

revive_changes revive(PILOT& p) {
    revive_changes ch;
    uint8_t duty = get_u8(p, off::duty_status);
    // Any other duty value stays as it is and is reported as 0.
    if (duty == 1 || duty == 2) {
        ch.old_duty_status = duty;
        set_u8(p, off::duty_status, 0);
    }
    for (int t = 0; t < 3; ++t) {
        if (get_u8(p, off::tod_status + t) == 2) {
            set_u8(p, off::tod_status + t, 1);
            ch.tour_reactivated[t] = true;
        }
    }
    // Read before the clear, or the count for the report would be lost.
    ch.craft_lost = get_u16(p, off::total_craft_lost);
    set_u16(p, off::total_craft_lost, 0);
    return ch;
}

void set_tod_status(PILOT& p, int tour, uint8_t status) {
    set_u8(p, off::tod_status + tour, status);
    // A mark that is already non-zero keeps its value.
    if (status != 0 && get_u8(p, off::tod_status_mark) == 0) set_u8(p, off::tod_status_mark, 255);
    if (status == 1) set_u8(p, off::current_tod, static_cast<uint8_t>(tour));
}

void play_all_as_historical(PILOT& p, int tour) {
    // The limit is the index of the last open mission, not a count: 12 missions store 11.
    set_u8(p, off::tod_hist_limit + tour, static_cast<uint8_t>(editor_tour_missions(tour) - 1));
    if (get_u8(p, off::tod_status + tour) == 0) set_u8(p, off::tod_status + tour, 1);
}

void wake_tour(PILOT& p, int tour) {
    // Writes the status byte directly, so unlike set_tod_status it leaves the mark byte and the
    // current tour alone.
    if (get_u8(p, off::tod_status + tour) == 0) set_u8(p, off::tod_status + tour, 1);
}

}  // namespace pilot
