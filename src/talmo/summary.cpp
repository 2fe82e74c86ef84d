// The summary screen: labels, the nine editable fields, and the keys that
// move among them and change them.

#include <algorithm>

#include "console/console.h"
#include "talmo/name_tables.h"
#include "talmo/viewer.h"
#include "text/cp437.h"

namespace talmo {

namespace off = pilot::off;

namespace {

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

// One editable field of the summary: where its value stands, what it
// stores, how it shows, how a key steps it and how the new value is stored.
struct SummaryField {
    int col, row;
    size_t offset;
    // The rating is an unsigned 16-bit word; every other field a signed byte.
    bool word;
    void (*draw)(const talmo_state& st, const SummaryField& f, int value);
    int (*step)(const talmo_state& st, int value, int step);
    void (*store)(talmo_state& st, const SummaryField& f, int value);
    // Another field that shows what this one changed (-1: none).
    int shows_too;
};

int value_of(const talmo_state& st, const SummaryField& f) {
    return f.word ? pilot::get_u16(st.working, f.offset) : byte_at(st, f.offset);
}

void store_value(talmo_state& st, const SummaryField& f, int v) {
    if (f.word) {
        pilot::set_u16(st.working, f.offset, static_cast<uint16_t>(v));
    } else {
        store_byte(st, f.offset, v);
    }
}

// The tour names the mission: one past the new tour's missions comes back
// to its last.
void store_tour(talmo_state& st, const SummaryField& f, int tour) {
    store_byte(st, f.offset, tour);
    int count = pilot::tour_missions_in_use(tour);
    if (byte_at(st, off::current_tod_mission) >= count) {
        store_byte(st, off::current_tod_mission, count - 1);
    }
}

void draw_rank(const talmo_state&, const SummaryField&, int rank) {
    screen_printf("%-10s", rank_name(rank));
}

void draw_rating(const talmo_state&, const SummaryField& f, int rating) {
    screen_printf("%-6u", static_cast<unsigned>(rating));
    console::set_foreground(colour_note);
    at(40, f.row);
    screen_printf("%-10s", rating_name(static_cast<uint16_t>(rating)));
}

void draw_yes_no(const talmo_state&, const SummaryField&, int flag) {
    screen_printf("%3.3s", yes_no_name(flag));
}

void draw_level(const talmo_state&, const SummaryField& f, int level) {
    // A stored level may take up to four cells ("-128"); what an earlier,
    // wider value left there must not stay beside the digits.
    screen_printf("%4s", "");
    at(f.col, f.row);
    screen_printf("%-2d", level);
    console::set_foreground(colour_note);
    at(51, f.row);
    screen_printf("%s", level >= 8 ? "Badge Earned" : "            ");
}

void draw_tour(const talmo_state&, const SummaryField&, int tour) {
    print_index(tour, pilot::tours);
}

void draw_tour_mission(const talmo_state& st, const SummaryField& f, int mission) {
    print_index(mission, pilot::tour_slots);
    at(26, f.row);
    screen_printf("%-30.30s", tour_mission_name(byte_at(st, off::current_tod), mission));
}

int step_rank(const talmo_state&, int rank, int step) {
    return std::clamp(rank + step, 0, 5);
}

// Saturates instead of wrapping round.
int step_rating(const talmo_state&, int rating, int step) {
    auto old = static_cast<uint16_t>(rating);
    auto now = static_cast<uint16_t>(old + 1000 * step);
    if (step > 0 && now < old) now = 65535;
    if (step < 0 && now > old) now = 0;
    return now;
}

int step_yes_no(const talmo_state&, int, int step) {
    return step > 0 ? 1 : 0;
}

int step_level(const talmo_state&, int level, int step) {
    return std::clamp(level + step, 0, 20);
}

int step_tour(const talmo_state&, int tour, int step) {
    return std::clamp(tour + step, 0, 7);
}

int step_tour_mission(const talmo_state& st, int mission, int step) {
    int count = missions_of_stored_tour(byte_at(st, off::current_tod));
    int next = std::max(mission + step, 0);
    return next >= count ? count - 1 : next;
}

constexpr int field_count = 9;

const SummaryField fields[field_count] = {
    {40, 1, off::rank, false, draw_rank, step_rank, store_value, -1},
    {15, 2, off::rating, true, draw_rating, step_rating, store_value, -1},
    {15, 3, off::duty_status, false, draw_yes_no, step_yes_no, store_value, -1},
    {40, 3, off::killed_flag, false, draw_yes_no, step_yes_no, store_value, -1},
    {15, 5, off::proving_levels, false, draw_level, step_level, store_value, -1},
    {15, 6, off::proving_levels + 1, false, draw_level, step_level, store_value, -1},
    {15, 7, off::proving_levels + 2, false, draw_level, step_level, store_value, -1},
    {15, 10, off::current_tod, false, draw_tour, step_tour, store_tour, 8},
    {18, 10, off::current_tod_mission, false, draw_tour_mission, step_tour_mission, store_value,
     -1},
};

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
    console::write_cells(text::name_as_drawn(st.pilot_name).substr(0, 9));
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
    if (field < 0 || field >= field_count) return;
    const SummaryField& f = fields[field];
    at(f.col, f.row);
    f.draw(st, f, value_of(st, f));
}

void edit_field(talmo_state& st, int field, int step) {
    console::set_background(colour_back);
    console::set_foreground(colour_cursor);
    if (field < 0 || field >= field_count) return;
    const SummaryField& f = fields[field];
    f.store(st, f, f.step(st, value_of(st, f), step));
    draw_field(st, field);
    if (f.shows_too >= 0) {
        // Shown as a field off the cursor.
        console::set_foreground(colour_field);
        draw_field(st, f.shows_too);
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
