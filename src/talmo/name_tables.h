#pragma once
// The texts the viewer shows for stored numbers. Every lookup checks its
// index: a value outside a table gives the empty text, which the fixed-width
// formats turn into a blank field of the usual width. How many missions
// each craft and tour has is the pilot file's own (pilot_file/pilot.h).

#include <cstdint>

namespace talmo {

const char* rank_name(int rank);                        // 0..5
const char* rating_name(uint16_t rating);               // every value has one
const char* yes_no_name(int flag);                      // 0 "No ", 1 "Yes"
const char* craft_name(int craft);                      // 0..5
const char* tour_name(int tour);                        // 0..7
const char* hist_mission_name(int craft, int mission);  // 0..5, 0..15
const char* tour_mission_name(int tour, int mission);   // 0..7, 0..24

}  // namespace talmo
