// The tour-of-duty data of tours 1 to 3 and the career totals kept after it:
// weapon usage, craft lost, total kills and victories, kills and captures per
// vehicle kind.

#include "brenok/pilot/field_edits.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/typed_number.h"
#include "brenok/shell/wait.h"
#include "brenok/shell/window_table.h"
#include "pilot_file/pilot.h"
#include "windowkit/window.h"

namespace brenok {

namespace {

using namespace pilot;

constexpr auto status_title = padded<29>(5, "TOUR OF DUTY STATUS MENU");
constexpr auto status_1 = padded<24>(0, "1)  Tour Is INACTIVE");
constexpr auto status_2 = padded<24>(0, "2)  Tour Is ACTIVE");
constexpr auto status_3 = padded<24>(0, "3)  Tour Is INCOMPLETE");
constexpr auto status_4 = padded<24>(0, "4)  Tour Is COMPLETE");

// The values 0 to 3 are the status codes that choose_tour_status stores, one less than the number
// on each line.
constexpr menu_item status_items[] = {
    label_item(0, 0, status_title.s), value_item(2, 5, status_1.s, 0),
    value_item(3, 5, status_2.s, 1),  value_item(4, 5, status_3.s, 2),
    value_item(5, 5, status_4.s, 3),  quit_choice(7, 11),
    label_item(8, 0, select_help.s),
};
constexpr menu_table TOD_STATUS_MENU{{8, 21, 35, 9}, 34, status_items};

constexpr auto weapon_title = padded<32>(2, "TOUR OF DUTY WEAPON USAGE MENU");
constexpr auto weapon_1 = padded<33>(0, "1)  Total LASERS FIRED");
constexpr auto weapon_2 = padded<33>(0, "2)  Total Laser CRAFT HITS");
constexpr auto weapon_3 = padded<33>(0, "3)  Total Laser GROUND HITS");
constexpr auto weapon_4 = padded<33>(0, "4)  Total PROJECTILES FIRED");
constexpr auto weapon_5 = padded<33>(0, "5)  Total Projectile CRAFT HITS");
constexpr auto weapon_6 = padded<33>(0, "6)  Total Projectile GROUND HITS");

// Each value is an index into weapon_counters, so both lists must keep the same order. Choosing
// "4)  Total PROJECTILES FIRED" gives 3, the first of the 16-bit counters.
constexpr menu_item weapon_items[] = {
    label_item(0, 0, weapon_title.s), value_item(2, 1, weapon_1.s, 0),
    value_item(3, 1, weapon_2.s, 1),  value_item(4, 1, weapon_3.s, 2),
    value_item(5, 1, weapon_4.s, 3),  value_item(6, 1, weapon_5.s, 4),
    value_item(7, 1, weapon_6.s, 5),  quit_choice(9, 11),
    label_item(10, 0, select_help.s),
};
constexpr menu_table TOD_WEAPON_MENU{{7, 21, 35, 11}, 35, weapon_items};

constexpr auto vehicle_title = padded<38>(8, "TOUR OF DUTY VEHICLE EDIT MENU");
constexpr auto vehicle_1 = padded<20>(0, "1)  X-WING");
constexpr auto vehicle_2 = padded<20>(0, "2)  Y-WING");
constexpr auto vehicle_3 = padded<20>(0, "3)  A-WING");
constexpr auto vehicle_4 = padded<20>(0, "4)  TIE FIGHTER");
constexpr auto vehicle_5 = padded<20>(0, "5)  TIE INTERCEPTOR");
constexpr auto vehicle_6 = padded<20>(0, "6)  TIE BOMBER");
constexpr auto vehicle_7 = padded<20>(0, "7)  ASSAULT GUNBOAT");
constexpr auto vehicle_8 = padded<20>(0, "8)  TRANSPORT");
constexpr auto vehicle_9 = padded<20>(0, "9)  SHUTTLE");
constexpr auto vehicle_10 = padded<20>(0, "10) TUG");
constexpr auto vehicle_11 = padded<20>(0, "11) CONTAINER");
constexpr auto vehicle_12 = padded<20>(0, "12) FREIGHTER");
// From here on the labels are 22 wide instead of 20, for the right-hand column: it starts at
// column 25 and so ends at 47, within the window's width of 48.
constexpr auto vehicle_13 = padded<22>(0, "13) CALAMARI CRUISER");
constexpr auto vehicle_14 = padded<22>(0, "14) NEBULON B");
constexpr auto vehicle_15 = padded<22>(0, "15) CORVETTE");
constexpr auto vehicle_16 = padded<22>(0, "16) STAR DESTROYER");
constexpr auto vehicle_17 = padded<22>(0, "17) TIE ADVANCED");
// Four kinds share the label MINE and two share COMMUNICATION SAT, yet each has its own counter.
// The printed number is what tells them apart.
constexpr auto vehicle_18 = padded<22>(0, "18) MINE");
constexpr auto vehicle_19 = padded<22>(0, "19) MINE");
constexpr auto vehicle_20 = padded<22>(0, "20) MINE");
constexpr auto vehicle_21 = padded<22>(0, "21) MINE");
constexpr auto vehicle_22 = padded<22>(0, "22) COMMUNICATION SAT");
constexpr auto vehicle_23 = padded<22>(0, "23) COMMUNICATION SAT");
constexpr auto vehicle_24 = padded<22>(0, "24) SPACE PROBE");
constexpr auto vehicle_help = select_help_in<40>(7);

// The value is the vehicle kind, one less than the printed number, and it selects a word in the
// kill and capture tables. Kinds 0 to 11 fill rows 2 to 13 on the left, kinds 12 to 23 the same
// rows on the right; "13) CALAMARI CRUISER" is kind 12, back at row 2.
constexpr menu_item vehicle_items[] = {
    label_item(0, 0, vehicle_title.s),    value_item(2, 1, vehicle_1.s, 0),
    value_item(3, 1, vehicle_2.s, 1),     value_item(4, 1, vehicle_3.s, 2),
    value_item(5, 1, vehicle_4.s, 3),     value_item(6, 1, vehicle_5.s, 4),
    value_item(7, 1, vehicle_6.s, 5),     value_item(8, 1, vehicle_7.s, 6),
    value_item(9, 1, vehicle_8.s, 7),     value_item(10, 1, vehicle_9.s, 8),
    value_item(11, 1, vehicle_10.s, 9),   value_item(12, 1, vehicle_11.s, 10),
    value_item(13, 1, vehicle_12.s, 11),  value_item(2, 25, vehicle_13.s, 12),
    value_item(3, 25, vehicle_14.s, 13),  value_item(4, 25, vehicle_15.s, 14),
    value_item(5, 25, vehicle_16.s, 15),  value_item(6, 25, vehicle_17.s, 16),
    value_item(7, 25, vehicle_18.s, 17),  value_item(8, 25, vehicle_19.s, 18),
    value_item(9, 25, vehicle_20.s, 19),  value_item(10, 25, vehicle_21.s, 20),
    value_item(11, 25, vehicle_22.s, 21), value_item(12, 25, vehicle_23.s, 22),
    value_item(13, 25, vehicle_24.s, 23), quit_choice(15, 17),
    label_item(16, 0, vehicle_help.s),
};
constexpr menu_table TOD_VEHICLE_MENU{{3, 15, 48, 17}, 36, vehicle_items};

// The weapon counters, in the order of their menu: dwords first, then words.
struct weapon_counter {
    // Completes the sentence "Enter the %s." in edit_weapon, hence the wording without a verb.
    const char* title;
    // Byte position of the counter within the pilot record.
    size_t offset;
    // True for a 32-bit counter, false for a 16-bit one. It selects both the read and the write,
    // so a wrong flag would make an edit spill into the neighbouring field or miss half of the
    // counter.
    bool dword;
};
// Indexed by the value chosen in TOD_WEAPON_MENU; edit_weapons lets 0 to 5 through, which matches
// the six entries.
const weapon_counter weapon_counters[6] = {
    {"TOTAL Number of LASERS FIRED", off::lasers_fired, true},
    {"TOTAL Number of Laser CRAFT HITS", off::laser_craft_hits, true},
    {"TOTAL Number of Laser GROUND HITS", off::laser_ground_hits, true},
    {"TOTAL Number of PROJECTILES FIRED", off::projectiles_fired, false},
    {"TOTAL Number of Projectile CRAFT HITS", off::projectile_craft_hits, false},
    {"TOTAL Number of Projectile GROUND HITS", off::projectile_ground_hits, false},
};

// Tour n (1..3) as the editor knows it.
struct tour_info {
    // The number shown to the user, one more than t.
    int n;
    int t;      // index into the per-tour arrays
    int count;  // missions in use
};

// Takes the index, not the number: tour_of(2) describes tour 3. The mission count becomes the
// upper limit of the mission prompts.
tour_info tour_of(int t) {
    return {t + 1, t, editor_tour_missions(t)};
}

// The edits of the tour mission menu: their subject is the tour's index.

void edit_tour_score(editor_context& ctx, wk::Mouse* /*mouse*/, int t) {
    const tour_info tour = tour_of(t);
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::tour_score_prompt);
    wk::wn_printf(w, "\n  Enter a MISSION NUMBER for scoring(1-%d) (<Esc> to quit):  ", tour.count);
    int32_t m = 0;
    // The first number picks the mission and the second is its score. If no mission is accepted,
    // the function ends without touching the record.
    if (read_number_in(w, 1, tour.count, m)) {
        // Missions are typed from 1 but stored from 0, so mission 1 is at index 0. The range check
        // just before keeps the index between 0 and tour.count - 1.
        const size_t at = tod_score_offset(tour.t, m - 1);
        // The same window serves both questions, so the first is wiped before the second is
        // written.
        wk::wn_clr(w);
        wk::wn_printf(w, "\n       Your BEST TOD %d mission %d SCORE is %lu\n", tour.n,
                      static_cast<int>(m), static_cast<unsigned long>(get_u32(p, at)));
        wk::wn_printf(w, "      Enter a new best SCORE (<Esc> to quit):  ");
        int32_t v = 0;
        // The score is an unsigned 32-bit field, but the number read is signed, which caps new
        // entries at 2147483647.
        if (read_number_in(w, 0, INT32_MAX, v)) set_u32(p, at, static_cast<uint32_t>(v));
    }
}

void edit_missions_completed(editor_context& ctx, wk::Mouse* /*mouse*/, int t) {
    const tour_info tour = tour_of(t);
    PILOT& p = ctx.pilot_image;
    // One byte per tour, in tour order.
    const size_t at = off::tod_missions_completed + static_cast<size_t>(tour.t);
    scoped_window w(ctx, win::missions_completed_prompt);
    // The byte is read as signed, so a stored value above 127 would be shown as negative.
    wk::wn_printf(w, "\n                   Currently, you have COMPLETED mission %d\n",
                  int{get_i8(p, at)});
    wk::wn_printf(w, "   Enter the LAST Tour Of Duty %d Mission COMPLETED(1-%d) (<Esc> to quit): ",
                  tour.n, tour.count);
    int32_t v = 0;
    // The lower limit is 1, so this prompt cannot set the count back to 0.
    if (read_number_in(w, 1, tour.count, v)) set_u8(p, at, static_cast<uint8_t>(v));
}

void choose_tour_status(editor_context& ctx, wk::Mouse* mouse, int t) {
    int16_t status = menu_select(ctx, TOD_STATUS_MENU, mouse);
    // Results outside 0 to 3 leave the status alone. set_tod_status is given the tour's index,
    // while the screens show its number.
    if (status >= 0 && status <= 3)
        set_tod_status(ctx.pilot_image, t, static_cast<uint8_t>(status));
}

// Acts at once, without asking: the image is changed before the window opens, and the window
// merely reports it.
void play_all(editor_context& ctx, wk::Mouse* mouse, int t) {
    const tour_info tour = tour_of(t);
    play_all_as_historical(ctx.pilot_image, tour.t);
    scoped_window w(ctx, win::play_all_prompt);
    wk::wn_printf(w, "\n   Your pilot file has been CHANGED to allow you to play\n");
    wk::wn_printf(w, "   all Tour Of Duty %d missions as HISTORICAL MISSIONS now.\n", tour.n);
    wk::wn_printf(w, "\n                    Press any key to continue");
    // Holds the notice on screen, since the window goes away when the function returns.
    press_any_key(mouse);
}

constexpr auto mission_title = padded<38>(12, "TOUR OF DUTY MISSION EDITS");
constexpr auto mission_1 = padded<50>(0, "1)  Change A Tour Of Duty Mission Score");
constexpr auto mission_2 = padded<50>(0, "2)  Change The Last Mission Completed");
constexpr auto mission_3 = padded<50>(0, "3)  Change The Tour Status");
constexpr auto mission_4 = padded<50>(0, "4)  Play All Tour Missions As Historical Missions");
constexpr auto mission_help = select_help_in<42>(9);

// The actions learn their tour from the subject that menu_loop passes on, so a single table serves
// all three tours.
constexpr menu_item mission_items[] = {
    label_item(0, 0, mission_title.s),
    action_item(2, 1, mission_1.s, 1, edit_tour_score),
    action_item(3, 1, mission_2.s, 2, edit_missions_completed),
    action_item(4, 1, mission_3.s, 3, choose_tour_status),
    action_item(5, 1, mission_4.s, 4, play_all),
    quit_choice(7, 19),
    label_item(8, 0, mission_help.s),
};
constexpr menu_table TOD_MISSION_MENU{{8, 12, 52, 9}, 33, mission_items};

// The edits of the tour of duty menu.

template <int Tour>
void edit_tour(editor_context& ctx, wk::Mouse* mouse, int /*subject*/) {
    // Turns the tour number into the index that the actions expect: edit_tour<3> runs the menu
    // with subject 2. The loop is nested, so quitting it leads back to the tour of duty menu.
    menu_loop(ctx, TOD_MISSION_MENU, mouse, Tour - 1);
}

void edit_weapon(editor_context& ctx, const weapon_counter& counter) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::weapon_prompt);
    wk::wn_printf(w, "\n  Enter the %s.  There \n", counter.title);
    int32_t v = 0;
    // The counter's width decides how it is shown, which limit applies and how many bytes are
    // written.
    if (counter.dword) {
        wk::wn_printf(w, "  are currently %ld (<Esc> to quit):  ",
                      static_cast<long>(get_i32(p, counter.offset)));
        // The 32-bit counters are shown as signed numbers, so the limit is the largest value that
        // still reads back as positive.
        if (read_number_in(w, 0, INT32_MAX, v))
            set_u32(p, counter.offset, static_cast<uint32_t>(v));
    } else {
        wk::wn_printf(
            w, "      are currently %u (<Esc> to quit):  ", unsigned{get_u16(p, counter.offset)});
        // The 16-bit counters are read as unsigned, which leaves the whole range up to 65535
        // usable.
        if (read_number_in(w, 0, 65535, v)) set_u16(p, counter.offset, static_cast<uint16_t>(v));
    }
}

void edit_craft_lost(editor_context& ctx, wk::Mouse* /*mouse*/, int /*subject*/) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::craft_lost_prompt);
    wk::wn_printf(w, "\n   Enter the number of CRAFT LOST.  You have\n");
    wk::wn_printf(w, "   currently lost %u craft (<Esc> to quit):  ",
                  unsigned{get_u16(p, off::total_craft_lost)});
    int32_t v = 0;
    // An unsigned word like the projectile counters, hence the limit of 65535 and not the 32767 of
    // the two totals below.
    if (read_number_in(w, 0, 65535, v)) set_u16(p, off::total_craft_lost, static_cast<uint16_t>(v));
}

void edit_space_kills(editor_context& ctx, wk::Mouse* /*mouse*/, int /*subject*/) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::space_kills_prompt);
    wk::wn_printf(w, "\n   Enter the number of TOTAL SPACE KILLS.  There are\n");
    wk::wn_printf(w, "   presently %d total kills (<Esc> to quit):  ",
                  int{get_i16(p, off::total_space_kills)});
    int32_t v = 0;
    // This total is read back as a signed word, so 32767 is the highest entry. A stored 40000
    // would be displayed as -25536. Within the limit, writing it with set_u16 gives the same bits
    // as a signed write.
    if (read_number_in(w, 0, 32767, v)) {
        set_u16(p, off::total_space_kills, static_cast<uint16_t>(v));
    }
}

void edit_surface_victories(editor_context& ctx, wk::Mouse* /*mouse*/, int /*subject*/) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::surface_victories_prompt);
    wk::wn_printf(w, "\n   Enter the number of TOTAL SURFACE VICTORIES. There are\n");
    wk::wn_printf(w, "   presently %d total surface victories (<Esc> to quit):  ",
                  int{get_i16(p, off::total_surface_victories)});
    int32_t v = 0;
    // A signed word as well, with the same limit as the space kills.
    if (read_number_in(w, 0, 32767, v)) {
        set_u16(p, off::total_surface_victories, static_cast<uint16_t>(v));
    }
}

// Kills (captures false) or captures of one vehicle kind: one word each.
void edit_vehicle_count(editor_context& ctx, int kind, bool captures) {
    PILOT& p = ctx.pilot_image;
    // Both tables hold one 16-bit word per kind, hence the factor 2: kind 5, the TIE bomber, is 10
    // bytes into its table. kind is not checked here; edit_vehicle_counts does that before the
    // call.
    const size_t at =
        (captures ? off::vehicle_captures : off::vehicle_kills) + 2 * static_cast<size_t>(kind);
    scoped_window w(ctx, win::vehicle_tally_prompt);
    if (captures) {
        wk::wn_printf(w, "\n   There are presently %d vehicle CAPTURES. Enter\n",
                      int{get_i16(p, at)});
    } else {
        wk::wn_printf(w, "\n   There are presently %d vehicle KILLS.  Enter\n",
                      int{get_i16(p, at)});
    }
    wk::wn_printf(w, "   a new number of vehicles. (<Esc> to quit):  ");
    int32_t v = 0;
    // The counts are shown through get_i16, so larger entries would come back negative.
    if (read_number_in(w, 0, 32767, v)) set_u16(p, at, static_cast<uint16_t>(v));
}

void edit_weapons(editor_context& ctx, wk::Mouse* mouse, int /*subject*/) {
    // The menu is shown again after each edit, so several counters can be changed in one visit.
    // The condition makes the choice and tests it for menu_quit, which is why the loop has no step
    // of its own.
    for (int16_t c; (c = menu_select(ctx, TOD_WEAPON_MENU, mouse)) != menu_quit;) {
        // The test guards the array access: a result that is neither quit nor 0 to 5 just brings
        // the menu up again.
        if (c >= 0 && c <= 5) edit_weapon(ctx, weapon_counters[c]);
    }
}

// A menu action has no parameter for choosing between kills and captures, so the template argument
// supplies it and each use gets its own function.
template <bool Captures>
void edit_vehicle_counts(editor_context& ctx, wk::Mouse* mouse, int /*subject*/) {
    for (int16_t k; (k = menu_select(ctx, TOD_VEHICLE_MENU, mouse)) != menu_quit;) {
        // vehicle_kinds bounds the offset worked out in edit_vehicle_count. A longer menu needs
        // that constant, and the tables in the record, to grow with it.
        if (k >= 0 && k < vehicle_kinds) edit_vehicle_count(ctx, k, Captures);
    }
}

constexpr auto tod_title = padded<29>(12, "TOUR OF DUTY MENU");
constexpr auto tod_1 = padded<37>(0, "1)  Tour Of Duty 1");
constexpr auto tod_2 = padded<37>(0, "2)  Tour Of Duty 2");
constexpr auto tod_3 = padded<37>(0, "3)  Tour Of Duty 3");
constexpr auto tod_4 = padded<37>(0, "4)  Edit Weapon Usage");
constexpr auto tod_5 = padded<37>(0, "5)  Edit Number Of Craft Lost");
constexpr auto tod_6 = padded<37>(0, "6)  Edit Total Space Kills");
constexpr auto tod_7 = padded<37>(0, "7)  Edit Total Surface Victories");
constexpr auto tod_8 = padded<37>(0, "8)  Edit Individual Vehicle Kills");
constexpr auto tod_9 = padded<37>(0, "9)  Edit Individual Vehicle Captures");
constexpr auto tod_help = select_help_in<34>(0);

// The first three lines open the mission menu for one tour. The others edit totals kept once per
// pilot and ignore the subject. Kills and captures share one function, so the flag must agree with
// the label.
constexpr menu_item tod_items[] = {
    label_item(0, 0, tod_title.s),
    action_item(2, 1, tod_1.s, 1, edit_tour<1>),
    action_item(3, 1, tod_2.s, 2, edit_tour<2>),
    action_item(4, 1, tod_3.s, 3, edit_tour<3>),
    action_item(5, 1, tod_4.s, 4, edit_weapons),
    action_item(6, 1, tod_5.s, 5, edit_craft_lost),
    action_item(7, 1, tod_6.s, 6, edit_space_kills),
    action_item(8, 1, tod_7.s, 7, edit_surface_victories),
    action_item(9, 1, tod_8.s, 8, edit_vehicle_counts<false>),
    action_item(10, 1, tod_9.s, 9, edit_vehicle_counts<true>),
    quit_choice(12, 13),
    label_item(13, 3, tod_help.s),
};
constexpr menu_table TOD_MENU{{5, 19, 39, 14}, 32, tod_items};

}  // namespace

// Runs until the user quits. The edits stay in ctx.pilot_image and reach the file when the record
// is saved.
void edit_tour_of_duty(editor_context& ctx, wk::Mouse* mouse) {
    menu_loop(ctx, TOD_MENU, mouse);
}

}  // namespace brenok
