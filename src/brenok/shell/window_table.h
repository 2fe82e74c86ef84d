/*
 * Fixes at compile time the records by which windows and menus are opened. scoped_window takes a
 * window_spec, stores the handle through its slot and clears it on closing, while menu_select
 * takes a menu_spec together with a menu_table. Several records share a slot, a place or a colour
 * entry. Two windows sharing a slot must not be open at once: the second handle would replace the
 * first, and closing it would leave the outer scope nothing to close.
 */
#pragma once
// Every window and menu of brenok in one table: where it stands, the colour
// entry it is drawn in and, for a window, the field of the editor_context
// that holds its handle while it is open and the line that ends the program
// when it cannot be opened. A window opened in more than one place (the
// pilot editor's prompt window) has a record for each of its shapes.

#include "brenok/shell/editor_context.h"

namespace brenok {

struct window_spec {
    // A pointer to member, so a record names the field without needing a context; scoped_window
    // applies it to the context it is given. The records below are initialised by position, so
    // these members must keep their order.
    wk::Window* editor_context::*slot;
    window_place at;
    int entry;
    // A format with one %#x conversion, which a changed text has to keep.
    const char* failure_line;
};

// No slot here: a menu's handle and open flag live in its menu_table.
struct menu_spec {
    window_place at;
    int entry;
};

namespace win {

using ec = editor_context;

// Row, column, width and height, the size counted inside the border. One border cell on each side
// gives 78 + 2 = 80 columns and 23 + 2 = 25 rows, so a place fits while column + width is at most
// 78 and row + height at most 23.
inline constexpr window_place whole_screen{0, 0, 78, 23};

// The start-up.
inline constexpr window_spec logo{&ec::PTR_LOGOWIN, whole_screen, 0,
                                  "ERR - BAD PTR_LOGOWIN = %#x\n"};
// Needs a slot and colour entry apart from the logo's: brenok_main keeps it open while show_logo
// runs, and show_logo rewrites the attributes of entry 0.
inline constexpr window_spec background{&ec::PTR_BACKGNDWIN, whole_screen, 1,
                                        "ERR - BAD PTR_BACKGNDWIN = %#x\n"};
// Sized to file_type_items: texts of 31 characters from column 1 leave one blank column on either
// side of the 33, and the help line on row 8 takes the last of the nine rows.
inline constexpr menu_spec file_type_menu{{7, 23, 33, 9}, 2};

// Both editors' save window.
inline constexpr window_place save_at{8, 8, 63, 7};

// The record screens vehicles and objects share: the prompt for a record's
// number, the record's summary and the edit menu below it.
inline constexpr window_place record_prompt_at{9, 13, 48, 3};
inline constexpr window_place record_summary_at{0, 0, 78, 10};
// Row 11 is also the bottom border of record_summary_at (0 + 10 + 1), so the two share that line,
// and 11 + 12 + 2 = 25 reaches the foot of the screen. A change to either height has to be matched
// in the other place.
inline constexpr window_place edit_menu_at{11, 0, 78, 12};

// The mission editor.
inline constexpr menu_spec mission_main_menu{{5, 10, 57, 12}, 3};
inline constexpr window_spec vehicle_summary{&ec::PTR_MISS_ED_SUM_WIN, whole_screen, 4,
                                             "ERR - BAD PTR_MISS_ED_SUM_WIN = %#x\n"};
inline constexpr window_spec vehicle_record_prompt{&ec::PTR_MISS_ED_PROMPT_WIN, record_prompt_at, 5,
                                                   "ERR - BAD PTR_MISS_ED_PROMPT_WIN = %#x\n"};
inline constexpr window_spec no_objects_notice{
    &ec::PTR_MISS_ED_PROMPT_WIN, {9, 19, 39, 4}, 5, "ERR-BAD PTR_MISS_ED_PROMPT_WIN = %#x\n"};
inline constexpr window_spec vehicle_record_summary{&ec::PTR_MISS_ED_REC_SUM_WIN, record_summary_at,
                                                    6, "ERR - BAD PTR_MISS_ED_REC_SUM_WIN = %#x\n"};
inline constexpr menu_spec vehicle_edit_menu{edit_menu_at, 6};
// One text row and two borders take rows 3 to 5, so vehicle_type_menu starts at row 6 with the
// same column, width and entry. The importance, accuracy and radar pairs below keep the same step
// of three rows.
inline constexpr window_spec vehicle_type_note{
    &ec::PTR_MISS_ED_VEH_TYPE_WIN, {3, 11, 58, 1}, 7, "ERR - BAD PTR_MISS_ED_VEH_TYPE_WIN = %#x\n"};
inline constexpr menu_spec vehicle_type_menu{{6, 11, 58, 14}, 7};
inline constexpr window_spec vehicle_count_prompt{
    &ec::PTR_MISS_ED_VEH_NUM_WIN, {9, 2, 73, 3}, 8, "ERR - BAD PTR_MISS_ED_VEH_NUM_WIN = %#x\n"};
inline constexpr window_spec importance_note{
    &ec::PTR_MISS_ED_VEH_IMP_WIN, {2, 0, 78, 1}, 9, "ERR - BAD PTR_MISS_ED_VEH_IMP_WIN = %#x\n"};
inline constexpr menu_spec importance_menu{{5, 0, 78, 15}, 9};
inline constexpr window_spec accuracy_note{
    &ec::PTR_MISS_ED_VEH_ACC_WIN, {4, 17, 45, 1}, 10, "ERR - BAD PTR_MISS_ED_VEH_ACC_WIN = %#x\n"};
inline constexpr menu_spec accuracy_menu{{7, 17, 45, 10}, 10};
inline constexpr window_spec radar_id_note{&ec::PTR_MISS_ED_VEH_RADID_WIN,
                                           {5, 12, 54, 1},
                                           11,
                                           "ERR - BAD PTR_MISS_ED_VEH_RADID_WIN = %#x\n"};
inline constexpr menu_spec radar_id_menu{{8, 12, 54, 9}, 11};
inline constexpr window_spec vehicle_activity{&ec::PTR_MISS_ED_VEH_ACT_WIN, whole_screen, 12,
                                              "ERR - BAD PTR_MISS_ED_VEH_ACT_WIN = %#x\n"};
inline constexpr window_spec vehicle_structure{&ec::PTR_MISS_ED_VEH_STRUCT_WIN, whole_screen, 13,
                                               "ERR - BAD PTR_MISS_ED_VEH_STRUCT_WIN = %#x\n"};
inline constexpr window_spec top_of_file{&ec::PTR_MISS_ED_TOP_WIN, whole_screen, 14,
                                         "ERR - BAD PTR_MISS_ED_TOP_WIN = %#x\n"};
// No record in this table uses entry 15, so an entry cannot be found by counting on from the
// record before.
inline constexpr window_spec mission_save{&ec::PTR_MISS_ED_SAVE_WIN, save_at, 16,
                                          "ERR - BAD PTR_MISS_ED_SAVE_WIN = %#x\n"};
inline constexpr menu_spec object_main_menu{{7, 10, 57, 7}, 17};
inline constexpr window_spec object_summary{&ec::PTR_OBJ_ED_SUM_WIN, whole_screen, 18,
                                            "ERR - BAD PTR_OBJ_ED_SUM_WIN = %#x\n"};
inline constexpr window_spec object_record_prompt{&ec::PTR_OBJ_ED_PROMPT_WIN, record_prompt_at, 19,
                                                  "ERR - BAD PTR_OBJ_ED_PROMPT_WIN = %#x\n"};
inline constexpr window_spec object_record_summary{&ec::PTR_OBJ_ED_REC_SUM_WIN, record_summary_at,
                                                   20, "ERR - BAD PTR_OBJ_ED_REC_SUM_WIN = %#x\n"};
inline constexpr menu_spec object_edit_menu{edit_menu_at, 20};
inline constexpr window_spec object_type{&ec::PTR_OBJ_ED_OBJ_TYPE_WIN, whole_screen, 21,
                                         "ERR - BAD PTR_OBJ_ED_OBJ_TYPE_WIN = %#x\n"};
inline constexpr window_spec object_count{&ec::PTR_OBJ_ED_OBJ_NUM_WIN, whole_screen, 22,
                                          "ERR - BAD PTR_OBJ_ED_OBJ_NUM_WIN = %#x\n"};
inline constexpr window_spec object_structure{&ec::PTR_OBJ_ED_OBJ_STRUCT_WIN, whole_screen, 23,
                                              "ERR - BAD PTR_OBJ_ED_OBJ_STRUCT_WIN = %#x\n"};

// The pilot editor. Its prompt window takes many shapes; the general and
// fighter edits and the tour edits have each kept their own failure line.
inline constexpr int pilot_prompt_entry = 24;
inline constexpr const char* general_prompt_failure = "ERR - BAD PTR_PILOT_ED_PROMPT_WIN = %#x\n";
inline constexpr const char* tour_prompt_failure = "ERR-BAD PTR_PILOT_ED_PROMPT_WIN = %#x\n";

// Differs from tour_prompt only in the failure line. Slot and colour entry are the same, so a
// prompt built by one must be closed before a prompt built by the other opens.
constexpr window_spec general_prompt(window_place at) {
    return {&ec::PTR_PILOT_ED_PROMPT_WIN, at, pilot_prompt_entry, general_prompt_failure};
}
constexpr window_spec tour_prompt(window_place at) {
    return {&ec::PTR_PILOT_ED_PROMPT_WIN, at, pilot_prompt_entry, tour_prompt_failure};
}

inline constexpr window_spec revive_screen = general_prompt(whole_screen);
inline constexpr menu_spec pilot_main_menu{{6, 13, 51, 12}, 25};
inline constexpr menu_spec general_data_menu{{8, 21, 35, 9}, 26};
inline constexpr menu_spec star_fighter_menu{{8, 21, 35, 8}, 27};
inline constexpr menu_spec proving_ground_menu{{8, 21, 35, 7}, 28};
inline constexpr menu_spec awards_menu{{8, 19, 39, 9}, 29};
inline constexpr menu_spec kalidor_menu{{6, 21, 35, 11}, 30};
inline constexpr menu_spec historical_combat_menu{{9, 17, 44, 7}, 31};
inline constexpr menu_spec tour_menu{{5, 19, 39, 14}, 32};
inline constexpr menu_spec tour_mission_menu{{8, 12, 52, 9}, 33};
inline constexpr menu_spec tour_status_menu{{8, 21, 35, 9}, 34};
inline constexpr menu_spec tour_weapon_menu{{7, 21, 35, 11}, 35};
inline constexpr menu_spec tour_vehicle_menu{{3, 15, 48, 17}, 36};
inline constexpr window_spec pilot_save{&ec::PTR_PILOT_ED_SAVE_WIN, save_at, 37,
                                        "ERR - BAD PTR_PILOT_ED_SAVE_WIN = %#x\n"};
inline constexpr menu_spec duty_status_menu{{8, 21, 35, 8}, 38};
inline constexpr menu_spec rank_menu{{7, 21, 35, 11}, 39};

inline constexpr window_spec rating_prompt = general_prompt({8, 12, 53, 8});
inline constexpr window_spec total_score_prompt = general_prompt({8, 10, 58, 6});
inline constexpr window_spec medal_prompt = general_prompt({10, 4, 70, 4});
inline constexpr window_spec best_score_prompt = general_prompt({8, 8, 62, 6});
inline constexpr window_spec level_prompt = general_prompt({8, 12, 53, 6});
inline constexpr window_spec mission_score_prompt = general_prompt({10, 7, 64, 4});
inline constexpr window_spec completion_prompt = general_prompt({10, 1, 76, 4});
inline constexpr window_spec tour_score_prompt = tour_prompt({9, 6, 65, 4});
inline constexpr window_spec missions_completed_prompt = tour_prompt({9, 0, 78, 4});
inline constexpr window_spec play_all_prompt = tour_prompt({10, 7, 65, 5});
inline constexpr window_spec weapon_prompt = tour_prompt({11, 9, 59, 4});
inline constexpr window_spec craft_lost_prompt = tour_prompt({11, 11, 55, 4});
// A width of 56 takes 58 columns with its borders and leaves 22, so column 11 centres it. A new
// width needs a new column, or the prompt sits off centre.
inline constexpr window_spec space_kills_prompt = tour_prompt({11, 11, 56, 4});
inline constexpr window_spec surface_victories_prompt = tour_prompt({11, 5, 68, 4});
inline constexpr window_spec vehicle_tally_prompt = tour_prompt({11, 12, 54, 4});

}  // namespace win

}  // namespace brenok
