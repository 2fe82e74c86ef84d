// The summary screen: labels, the nine editable fields, and the keys that
// move among them and change them.

#include <algorithm>

#include "console/console.h"
#include "talmo/name_tables.h"
#include "talmo/viewer.h"
#include "textscreen/cp437.h"

namespace talmo {

namespace off = pilot::off;

namespace {

constexpr int field_count = 9;

void at(int col, int row) {
    console::move_cursor(col, row);
}

int8_t byte_at(const talmo_state& st, size_t offset) {
    return pilot::get_i8(st.working, offset);
}
void store_byte(talmo_state& st, size_t offset, int v) {
    pilot::set_u8(st.working, offset, static_cast<uint8_t>(v));
}

// An index shown 1-based in a two-column field; one outside its range shows
// as blanks, so that it cannot run into the field beside it.
void print_index(int index, int count) {
    if (index >= 0 && index < count) {
        screen_printf("%-2d", index + 1);
    } else {
        screen_printf("%-2s", "");
    }
}

// The mission count of the tour a stored index names; an index outside the
// tours counts as the nearest tour, as the tour field's own keys would make it.
int missions_of_stored_tour(int tour) {
    return pilot::tour_missions_in_use(std::clamp(tour, 0, 7));
}

}  // namespace

void draw_summary(talmo_state& st) {
    console::set_background(colour_back);
    console::set_foreground(colour_text);
    console::clear_window();
    static const struct {
        int col, row;
        const char* text;
    } labels[] = {
        {1, 1, "Pilot"},       {26, 1, "Rank"},     {51, 1, "TOD Points"}, {1, 2, "Exp Points"},
        {26, 2, "Rating"},     {1, 3, "Captured"},  {26, 3, "Killed"},     {1, 5, "Maze X"},
        {26, 5, "Best Score"}, {1, 6, "Maze Y"},    {26, 6, "Best Score"}, {1, 7, "Maze A"},
        {26, 7, "Best Score"}, {1, 9, "Last Hist"}, {1, 10, "Next TOD"},
    };
    for (const auto& l : labels) {
        at(l.col, l.row);
        screen_printf("%s", l.text);
    }
    at(15, 1);
    // The name field held nine characters, as the PC showed them.
    console::write_cells(ts::name_as_drawn(st.pilot_name).substr(0, 9));
    at(65, 1);
    screen_printf("%ld", static_cast<long>(pilot::get_i32(st.working, off::tod_total_score)));
    for (int maze = 0; maze < 3; ++maze) {
        at(40, 5 + maze);
        screen_printf("%ld", static_cast<long>(
                                 pilot::get_i32(st.working, off::proving_best_scores + 4 * maze)));
    }
    int craft = byte_at(st, off::last_hist_craft);
    int mission = byte_at(st, off::last_hist_mission);
    at(15, 9);
    print_index(craft, pilot::hist_crafts);
    screen_printf(" ");
    print_index(mission, pilot::hist_slots);
    at(26, 9);
    screen_printf("%s", hist_mission_name(craft, mission));
}

void draw_field(talmo_state& st, int field) {
    switch (field) {
        case 0:
            at(40, 1);
            screen_printf("%-10s", rank_name(byte_at(st, off::rank)));
            break;
        case 1: {
            uint16_t rating = pilot::get_u16(st.working, off::rating);
            at(15, 2);
            screen_printf("%-6u", static_cast<unsigned>(rating));
            console::set_foreground(colour_note);
            at(40, 2);
            screen_printf("%-10s", rating_name(rating));
            break;
        }
        case 2:
            at(15, 3);
            screen_printf("%3.3s", yes_no_name(byte_at(st, off::duty_status)));
            break;
        case 3:
            at(40, 3);
            screen_printf("%3.3s", yes_no_name(byte_at(st, off::killed_flag)));
            break;
        case 4:
        case 5:
        case 6: {
            int maze = field - 4;
            int level = byte_at(st, off::proving_levels + maze);
            // A stored level may take up to four cells ("-128"); what an
            // earlier, wider value left there must not stay beside the digits.
            at(15, 5 + maze);
            screen_printf("%4s", "");
            at(15, 5 + maze);
            screen_printf("%-2d", level);
            console::set_foreground(colour_note);
            at(51, 5 + maze);
            screen_printf("%s", level >= 8 ? "Badge Earned" : "            ");
            break;
        }
        case 7:
            at(15, 10);
            print_index(byte_at(st, off::current_tod), pilot::tours);
            break;
        case 8: {
            int mission = byte_at(st, off::current_tod_mission);
            at(18, 10);
            print_index(mission, pilot::tour_slots);
            at(26, 10);
            screen_printf("%-30.30s", tour_mission_name(byte_at(st, off::current_tod), mission));
            break;
        }
        default:
            break;
    }
}

void edit_field(talmo_state& st, int field, int step) {
    console::set_background(colour_back);
    console::set_foreground(colour_cursor);
    switch (field) {
        case 0:
            store_byte(st, off::rank, std::clamp(byte_at(st, off::rank) + step, 0, 5));
            break;
        case 1: {
            uint16_t old = pilot::get_u16(st.working, off::rating);
            uint16_t now = static_cast<uint16_t>(old + 1000 * step);
            // Saturate instead of wrapping round.
            if (step > 0 && now < old) now = 65535;
            if (step < 0 && now > old) now = 0;
            pilot::set_u16(st.working, off::rating, now);
            break;
        }
        case 2:
            store_byte(st, off::duty_status, step > 0 ? 1 : 0);
            break;
        case 3:
            store_byte(st, off::killed_flag, step > 0 ? 1 : 0);
            break;
        case 4:
        case 5:
        case 6: {
            size_t o = off::proving_levels + static_cast<size_t>(field - 4);
            store_byte(st, o, std::clamp(byte_at(st, o) + step, 0, 20));
            break;
        }
        case 7: {
            int tour = std::clamp(byte_at(st, off::current_tod) + step, 0, 7);
            store_byte(st, off::current_tod, tour);
            int count = pilot::tour_missions_in_use(tour);
            if (byte_at(st, off::current_tod_mission) >= count) {
                store_byte(st, off::current_tod_mission, count - 1);
            }
            break;
        }
        case 8: {
            int count = missions_of_stored_tour(byte_at(st, off::current_tod));
            int mission = std::max(byte_at(st, off::current_tod_mission) + step, 0);
            if (mission >= count) mission = count - 1;
            store_byte(st, off::current_tod_mission, mission);
            break;
        }
        default:
            return;
    }
    draw_field(st, field);
    if (field == 7) {
        // The tour names the mission and may have pulled it back: the
        // mission field shows what is stored now, as a field off the cursor.
        console::set_foreground(colour_field);
        draw_field(st, 8);
        console::set_foreground(colour_cursor);
    }
    st.changed = 1;
}

int summary_key_loop(talmo_state& st) {
    console::set_background(colour_back);
    console::set_foreground(colour_cursor);
    draw_field(st, st.current_field);
    for (;;) {
        int key = console::read_key_byte();
        switch (key) {
            case 27:
                return 27;
            case '*':
                edit_field(st, st.current_field, +10);
                break;
            case '+':
                edit_field(st, st.current_field, +1);
                break;
            case '-':
                edit_field(st, st.current_field, -1);
                break;
            case '/':
                edit_field(st, st.current_field, -10);
                break;
            case '<':
                show_historical_missions(st);
                return '<';
            case '=':
                show_tour_missions(st);
                return '=';
            case 'D':  // also F10
                st.changed = 0;
                return 27;
            case 'H':  // also Up
            case 'K':  // also Left
                if (st.current_field > 0) {
                    console::set_foreground(colour_field);
                    draw_field(st, st.current_field);
                    --st.current_field;
                    console::set_foreground(colour_cursor);
                    draw_field(st, st.current_field);
                }
                break;
            case 'M':  // also Right
            case 'P':  // also Down
                if (st.current_field < field_count - 1) {
                    console::set_foreground(colour_field);
                    draw_field(st, st.current_field);
                    ++st.current_field;
                    console::set_foreground(colour_cursor);
                    draw_field(st, st.current_field);
                }
                break;
            default:
                break;  // the 0 before an extended key's scan code, too
        }
    }
}

}  // namespace talmo
