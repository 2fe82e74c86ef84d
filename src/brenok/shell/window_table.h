#pragma once
// Every window of brenok in one table: where it stands, the colour entry it
// is drawn in and the line that ends the program when it cannot be opened. A
// window opened in more than one place (the pilot editor's prompt window)
// has a record for each of its shapes. A menu is a record of its own
// (menu_table), next to its items and what they do.

#include "brenok/shell/editor_context.h"

namespace brenok {

struct window_rec {
    window_place at;
    int entry;
    // A format with one %#x conversion, which a changed text has to keep.
    const char* failure_line;
};

namespace win {

// Row, column, width and height, the size counted inside the border. One border cell on each side
// gives 78 + 2 = 80 columns and 23 + 2 = 25 rows, so a place fits while column + width is at most
// 78 and row + height at most 23.
inline constexpr window_place whole_screen{0, 0, 78, 23};

// The start-up.
inline constexpr window_rec logo{whole_screen, 0, "ERR - BAD PTR_LOGOWIN = %#x\n"};
inline constexpr window_rec background{whole_screen, 1, "ERR - BAD PTR_BACKGNDWIN = %#x\n"};

// Both editors' save window.
inline constexpr window_place save_at{8, 8, 63, 7};

// The record screens vehicles and objects share: the prompt for a record's
// number, the record's summary and the place of the edit menu below it.
inline constexpr window_place record_prompt_at{9, 13, 48, 3};
inline constexpr window_place record_summary_at{0, 0, 78, 10};
// Row 11 is also the bottom border of record_summary_at (0 + 10 + 1), so the two share that line,
// and 11 + 12 + 2 = 25 reaches the foot of the screen. A change to either height has to be matched
// in the other place.
inline constexpr window_place edit_menu_at{11, 0, 78, 12};

// The mission editor.
inline constexpr window_rec vehicle_summary{whole_screen, 4,
                                            "ERR - BAD PTR_MISS_ED_SUM_WIN = %#x\n"};
inline constexpr window_rec vehicle_record_prompt{record_prompt_at, 5,
                                                  "ERR - BAD PTR_MISS_ED_PROMPT_WIN = %#x\n"};
inline constexpr window_rec no_objects_notice{
    {9, 19, 39, 4}, 5, "ERR-BAD PTR_MISS_ED_PROMPT_WIN = %#x\n"};
inline constexpr window_rec vehicle_record_summary{record_summary_at, 6,
                                                   "ERR - BAD PTR_MISS_ED_REC_SUM_WIN = %#x\n"};
inline constexpr window_rec vehicle_type_note{
    {3, 11, 58, 1}, 7, "ERR - BAD PTR_MISS_ED_VEH_TYPE_WIN = %#x\n"};
inline constexpr window_rec vehicle_count_prompt{
    {9, 2, 73, 3}, 8, "ERR - BAD PTR_MISS_ED_VEH_NUM_WIN = %#x\n"};
inline constexpr window_rec importance_note{
    {2, 0, 78, 1}, 9, "ERR - BAD PTR_MISS_ED_VEH_IMP_WIN = %#x\n"};
inline constexpr window_rec accuracy_note{
    {4, 17, 45, 1}, 10, "ERR - BAD PTR_MISS_ED_VEH_ACC_WIN = %#x\n"};
inline constexpr window_rec radar_id_note{
    {5, 12, 54, 1}, 11, "ERR - BAD PTR_MISS_ED_VEH_RADID_WIN = %#x\n"};
inline constexpr window_rec vehicle_activity{whole_screen, 12,
                                             "ERR - BAD PTR_MISS_ED_VEH_ACT_WIN = %#x\n"};
inline constexpr window_rec vehicle_structure{whole_screen, 13,
                                              "ERR - BAD PTR_MISS_ED_VEH_STRUCT_WIN = %#x\n"};
inline constexpr window_rec top_of_file{whole_screen, 14, "ERR - BAD PTR_MISS_ED_TOP_WIN = %#x\n"};
inline constexpr window_rec mission_save{save_at, 16, "ERR - BAD PTR_MISS_ED_SAVE_WIN = %#x\n"};
inline constexpr window_rec object_summary{whole_screen, 18,
                                           "ERR - BAD PTR_OBJ_ED_SUM_WIN = %#x\n"};
inline constexpr window_rec object_record_prompt{record_prompt_at, 19,
                                                 "ERR - BAD PTR_OBJ_ED_PROMPT_WIN = %#x\n"};
inline constexpr window_rec object_record_summary{record_summary_at, 20,
                                                  "ERR - BAD PTR_OBJ_ED_REC_SUM_WIN = %#x\n"};
inline constexpr window_rec object_type{whole_screen, 21,
                                        "ERR - BAD PTR_OBJ_ED_OBJ_TYPE_WIN = %#x\n"};
inline constexpr window_rec object_count{whole_screen, 22,
                                         "ERR - BAD PTR_OBJ_ED_OBJ_NUM_WIN = %#x\n"};
inline constexpr window_rec object_structure{whole_screen, 23,
                                             "ERR - BAD PTR_OBJ_ED_OBJ_STRUCT_WIN = %#x\n"};

// The pilot editor. Its prompt window takes many shapes; the general and
// fighter edits and the tour edits have each kept their own failure line.
inline constexpr int pilot_prompt_entry = 24;
inline constexpr const char* general_prompt_failure = "ERR - BAD PTR_PILOT_ED_PROMPT_WIN = %#x\n";
inline constexpr const char* tour_prompt_failure = "ERR-BAD PTR_PILOT_ED_PROMPT_WIN = %#x\n";

constexpr window_rec general_prompt(window_place at) {
    return {at, pilot_prompt_entry, general_prompt_failure};
}
constexpr window_rec tour_prompt(window_place at) {
    return {at, pilot_prompt_entry, tour_prompt_failure};
}

inline constexpr window_rec revive_screen = general_prompt(whole_screen);
inline constexpr window_rec pilot_save{save_at, 37, "ERR - BAD PTR_PILOT_ED_SAVE_WIN = %#x\n"};

inline constexpr window_rec rating_prompt = general_prompt({8, 12, 53, 8});
inline constexpr window_rec total_score_prompt = general_prompt({8, 10, 58, 6});
inline constexpr window_rec medal_prompt = general_prompt({10, 4, 70, 4});
inline constexpr window_rec best_score_prompt = general_prompt({8, 8, 62, 6});
inline constexpr window_rec level_prompt = general_prompt({8, 12, 53, 6});
inline constexpr window_rec mission_score_prompt = general_prompt({10, 7, 64, 4});
inline constexpr window_rec completion_prompt = general_prompt({10, 1, 76, 4});
inline constexpr window_rec tour_score_prompt = tour_prompt({9, 6, 65, 4});
inline constexpr window_rec missions_completed_prompt = tour_prompt({9, 0, 78, 4});
inline constexpr window_rec play_all_prompt = tour_prompt({10, 7, 65, 5});
inline constexpr window_rec weapon_prompt = tour_prompt({11, 9, 59, 4});
inline constexpr window_rec craft_lost_prompt = tour_prompt({11, 11, 55, 4});
inline constexpr window_rec space_kills_prompt = tour_prompt({11, 11, 56, 4});
inline constexpr window_rec surface_victories_prompt = tour_prompt({11, 5, 68, 4});
inline constexpr window_rec vehicle_tally_prompt = tour_prompt({11, 12, 54, 4});

}  // namespace win

}  // namespace brenok
