#pragma once
// The texts the viewer shows for stored numbers. Every lookup checks its
// index: a value outside a table gives the empty text, which the fixed-width
// formats turn into a blank field of the usual width.

#include <cstdint>

namespace talmo {

inline constexpr int craft_count = 6;
inline constexpr int hist_slot_count = 16;
inline constexpr int tour_count = 8;
inline constexpr int tour_slot_count = 25;

const char* rank_name(int rank);                        // 0..5
const char* rating_name(uint16_t rating);               // every value has one
const char* yes_no_name(int flag);                      // 0 "No ", 1 "Yes"
const char* craft_name(int craft);                      // 0..5
const char* tour_name(int tour);                        // 0..7
const char* hist_mission_name(int craft, int mission);  // 0..5, 0..15
const char* tour_mission_name(int tour, int mission);   // 0..7, 0..24

// Missions offered per craft and per tour; 0 outside the tables.
int hist_mission_count(int craft);
int tour_mission_count(int tour);

}  // namespace talmo
