// The two mission lists: historical missions per craft, tour of duty
// missions per tour, with their completion marks.

#include <algorithm>

#include "console/console.h"
#include "talmo/name_tables.h"
#include "talmo/viewer.h"

namespace talmo {

namespace off = pilot::off;

namespace {

// Added to a mission index to give its screen row: mission 0 is on row 3, and the last of a
// 20-mission tour on row 22.
constexpr int first_list_row = 3;

// ---- Historical missions ----

void draw_hist_cell(const talmo_state& st, int m) {
    // Any non-zero byte counts as completed. The cell is printed in the current foreground, so the
    // caller sets the field or cursor colour first.
    bool done = pilot::get_u8(st.working, pilot::hist_completed_offset(st.hist_craft, m)) != 0;
    console::move_cursor(50, m + first_list_row);
    // Both texts are 13 characters wide, so either one fully covers the other when a single cell
    // is redrawn.
    screen_printf("%s", done ? "Completed    " : "Not Completed");
}

void draw_hist_screen(const talmo_state& st) {
    console::set_background(colour_back);
    console::set_foreground(colour_text);
    console::clear_window();
    screen_printf("%-10s            Historical Missions\n\n", craft_name(st.hist_craft));
    int count = pilot::hist_missions_in_use(st.hist_craft);
    for (int m = 0; m < count; ++m) {
        console::set_foreground(colour_text);
        console::move_cursor(1, m + first_list_row);
        // The name is cut or padded to 30 characters. Even a ten-digit score then ends at column
        // 44, clear of the mark at column 50.
        screen_printf("%-30.30s    %-8lu", hist_mission_name(st.hist_craft, m),
                      static_cast<unsigned long>(
                          pilot::get_u32(st.working, pilot::hist_score_offset(st.hist_craft, m))));
        console::set_foreground(colour_field);
        draw_hist_cell(st, m);
    }
    // Done after the loop, as the loop paints the selected cell in the field colour too.
    console::set_foreground(colour_cursor);
    draw_hist_cell(st, st.hist_row);
}

// Changes just the selected mission and repaints its cell. The record counts as changed even if
// the flag already had this value.
void set_hist_flag(talmo_state& st, uint8_t flag) {
    pilot::set_u8(st.working, pilot::hist_completed_offset(st.hist_craft, st.hist_row), flag);
    console::set_foreground(colour_cursor);
    draw_hist_cell(st, st.hist_row);
    st.changed = 1;
}

void move_hist_row(talmo_state& st, int by) {
    // The old cell gets its normal colour back before the row changes; afterwards its position
    // would be lost.
    console::set_foreground(colour_field);
    draw_hist_cell(st, st.hist_row);
    int last = pilot::hist_missions_in_use(st.hist_craft) - 1;
    // The cursor stops at either end and doesn't wrap. clamp needs last to be at least 0, so
    // hist_craft must be a valid craft.
    st.hist_row = static_cast<int16_t>(std::clamp(st.hist_row + by, 0, last));
    console::set_foreground(colour_cursor);
    draw_hist_cell(st, st.hist_row);
}

void change_craft(talmo_state& st, int craft) {
    st.hist_craft = static_cast<int16_t>(craft);
    int last = pilot::hist_missions_in_use(craft) - 1;
    // Crafts differ in length: row 12 of a 16-mission craft becomes row 5 on one with 6 missions.
    if (st.hist_row > last) st.hist_row = static_cast<int16_t>(last);
    draw_hist_screen(st);
}

// ---- Tour of duty missions ----

int8_t completed_of(const talmo_state& st) {
    // A count of missions from the start of the tour, not a flag per mission. Read as signed, so a
    // byte of 255 is -1 and marks none.
    return pilot::get_i8(st.working, off::tod_missions_completed + st.tour);
}
int8_t hist_limit_of(const talmo_state& st) {
    // The index of the last mission open as historical. A stored 255 reads as -1, which opens
    // none.
    return pilot::get_i8(st.working, off::tod_hist_limit + st.tour);
}

// The two columns compare differently because one byte is a count and the other an index: a count
// of 5 marks missions 0 to 4, a limit of 5 marks missions 0 to 5.
void draw_tour_cell(const talmo_state& st, int m, int column) {
    if (column == 0) {
        console::move_cursor(50, m + first_list_row);
        // These texts differ in length, so "Completed" over "Not Completed" would leave "eted"
        // behind. A changed mark therefore needs the window cleared first, as draw_tour_screen
        // does.
        screen_printf("%s", completed_of(st) > m ? "Completed" : "Not Completed");
    } else {
        console::move_cursor(70, m + first_list_row);
        screen_printf("%s", hist_limit_of(st) >= m ? "Hist   " : "No Hist");
    }
}

void draw_tour_screen(const talmo_state& st) {
    console::set_background(colour_back);
    console::set_foreground(colour_text);
    console::clear_window();
    screen_printf("TOD %d: %-20s  Tour of Duty Missions\n\n", st.tour + 1, tour_name(st.tour));
    int count = pilot::tour_missions_in_use(st.tour);
    for (int m = 0; m < count; ++m) {
        console::set_foreground(colour_text);
        console::move_cursor(1, m + first_list_row);
        screen_printf("%-30.30s    %-8lu", tour_mission_name(st.tour, m),
                      static_cast<unsigned long>(
                          pilot::get_u32(st.working, pilot::tod_score_offset(st.tour, m))));
        console::set_foreground(colour_field);
        draw_tour_cell(st, m, 0);
        draw_tour_cell(st, m, 1);
    }
    console::set_foreground(colour_cursor);
    draw_tour_cell(st, st.tour_row, st.tour_column);
}

// "+" moves the boundary of the current column up to this row, "-" down to
// it; neither moves it the other way.
void mark_tour(talmo_state& st, bool raise) {
    int row = st.tour_row;
    if (st.tour_column == 1) {
        int limit = hist_limit_of(st);
        // On row 5, "+" lifts a limit of 3 to 5 but leaves a limit of 7 alone; "-" does the
        // reverse.
        if (raise ? limit < row : limit > row) {
            pilot::set_u8(st.working, off::tod_hist_limit + st.tour, static_cast<uint8_t>(row));
        }
    } else {
        int done = completed_of(st);
        // The count includes this row, hence the + 1: "+" or "-" on row 5 leaves missions 0 to 5
        // completed if it moves the boundary.
        if (raise ? done < row + 1 : done > row + 1) {
            pilot::set_u8(st.working, off::tod_missions_completed + st.tour,
                          static_cast<uint8_t>(row + 1));
        }
    }
    // Runs even when the boundary stayed where it was, so either key on an inactive tour activates
    // it.
    pilot::wake_tour(st.working, st.tour);
    // One move can change several rows: going from 3 completed to 6 alters three cells.
    draw_tour_screen(st);
    st.changed = 1;
}

// Moves by rows and, if column is 0 or 1, to that column; a negative column keeps the current one.
void move_tour_cursor(talmo_state& st, int rows, int column) {
    console::set_foreground(colour_field);
    draw_tour_cell(st, st.tour_row, st.tour_column);
    int last = pilot::tour_missions_in_use(st.tour) - 1;
    st.tour_row = static_cast<int16_t>(std::clamp(st.tour_row + rows, 0, last));
    if (column >= 0) st.tour_column = static_cast<int16_t>(column);
    console::set_foreground(colour_cursor);
    draw_tour_cell(st, st.tour_row, st.tour_column);
}

void change_tour(talmo_state& st, int tour) {
    st.tour = static_cast<int16_t>(tour);
    int last = pilot::tour_missions_in_use(tour) - 1;
    // Going from a 20-mission tour to one of 14 takes row 19 to row 13. The column is kept.
    if (st.tour_row > last) st.tour_row = static_cast<int16_t>(last);
    draw_tour_screen(st);
}

}  // namespace

void show_historical_missions(talmo_state& st) {
    draw_hist_screen(st);
    for (;;) {
        // Letters double as cursor keys because a DOS extended key's second byte is its scan code:
        // Up is 72, the code of 'H'.
        switch (console::read_key_byte()) {
            case 27:
                return;
            case '+':
            case '*':
                set_hist_flag(st, 1);
                break;
            case '-':
            case '/':
                set_hist_flag(st, 0);
                break;
            case 'H':
                move_hist_row(st, -1);
                break;  // also Up
            case 'P':
                move_hist_row(st, +1);
                break;  // also Down
            case 'I':   // also PgUp
                // This test and the one for 'Q' keep the craft within 0 to 5, which change_craft
                // relies on for a non-empty list.
                if (st.hist_craft > 0) change_craft(st, st.hist_craft - 1);
                break;
            case 'Q':  // also PgDn
                if (st.hist_craft < pilot::hist_crafts - 1) change_craft(st, st.hist_craft + 1);
                break;
            case '=':
                // Leaves the list like Esc, but hands the key back instead of using it up.
                console::hand_back_key('=');
                return;
            default:
                break;
        }
    }
}

// Starts at the tour, row and column held in st, so the position outlasts a visit. The row must
// fit the tour, which change_tour and move_tour_cursor see to.
void show_tour_missions(talmo_state& st) {
    draw_tour_screen(st);
    for (;;) {
        switch (console::read_key_byte()) {
            case 27:
                return;
            case '+':
                mark_tour(st, true);
                break;
            case '-':
                mark_tour(st, false);
                break;
            case 'H':
                move_tour_cursor(st, -1, -1);
                break;  // also Up
            case 'P':
                move_tour_cursor(st, +1, -1);
                break;  // also Down
            case 'K':
                // Left and Right name a column outright, so pressing one twice has no further
                // effect.
                move_tour_cursor(st, 0, 0);
                break;  // also Left
            case 'M':
                move_tour_cursor(st, 0, 1);
                break;  // also Right
            case 'I':   // also PgUp
                if (st.tour > 0) change_tour(st, st.tour - 1);
                break;
            case 'Q':  // also PgDn
                if (st.tour < pilot::tours - 1) change_tour(st, st.tour + 1);
                break;
            case '<':
                console::hand_back_key('<');
                return;
            default:
                break;
        }
    }
}

}  // namespace talmo
