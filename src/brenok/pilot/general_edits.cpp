// The general pilot data (duty status, rank, rating, total score) and the
// awards (tour medals, Kalidor Crescent).

#include "brenok/pilot/field_edits.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/typed_number.h"
#include "brenok/shell/window_table.h"
#include "pilot_file/pilot.h"
#include "windowkit/window.h"

namespace brenok {

namespace {

using namespace pilot;

constexpr auto general_title = padded<27>(9, "GENERAL PILOT DATA");
constexpr auto general_1 = padded<31>(0, "1)  Duty Status");
constexpr auto general_2 = padded<31>(0, "2)  Pilot Rank");
constexpr auto general_3 = padded<31>(0, "3)  Pilot Rating");
constexpr auto general_4 = padded<31>(0, "4)  Tour Of Duty Total Score");

// The row values 1 to 4 are the cases of the switch in edit_general_data; the 0 of the title and
// the help line would fall to its default.
const menu_item general_items[] = {
    {0, 0, general_title.s, 0}, {2, 2, general_1.s, 1},
    {3, 2, general_2.s, 2},     {4, 2, general_3.s, 3},
    {5, 2, general_4.s, 4},     {7, 11, quit_item.s, 99},
    {8, 0, select_help.s, 0},   menu_end,
};
menu_table GENERAL_DATA_MENU = {nullptr, 0, -1, 1, 5, general_items};

constexpr auto duty_title = padded<25>(9, "DUTY STATUS MENU");
constexpr auto duty_1 = padded<31>(0, "1)  Pilot is ALIVE");
constexpr auto duty_2 = padded<31>(0, "2)  Pilot is CAPTURED");
constexpr auto duty_3 = padded<31>(0, "3)  Pilot is DEAD");

// Each row value is the byte stored as duty status, one less than the number in its label: DEAD is
// labelled 3 and stored as 2. revive_pilot tests for the same codes, so they cannot be renumbered
// here alone.
const menu_item duty_items[] = {
    {0, 0, duty_title.s, 0},
    {2, 2, duty_1.s, 0},
    {3, 2, duty_2.s, 1},
    {4, 2, duty_3.s, 2},
    {6, 11, quit_item.s, 99},
    {7, 0, select_help.s, 0},
    menu_end,
};
menu_table DUTY_STATUS_MENU = {nullptr, 0, -1, 1, 4, duty_items};

constexpr auto rank_title = padded<27>(7, "PILOT RANK SELECTION");
constexpr auto rank_1 = padded<31>(0, "1)  Flight Cadet");
constexpr auto rank_2 = padded<31>(0, "2)  Flight Officer");
constexpr auto rank_3 = padded<31>(0, "3)  Lieutenant");
constexpr auto rank_4 = padded<31>(0, "4)  Captain");
constexpr auto rank_5 = padded<31>(0, "5)  Commander");
constexpr auto rank_6 = padded<31>(0, "6)  General");

// The rank is stored as the row value, again one below the label: General is labelled 6 and stored
// as 5. Moving a label to another row value would change the rank that gets written.
const menu_item rank_items[] = {
    {0, 0, rank_title.s, 0},   {2, 2, rank_1.s, 0},
    {3, 2, rank_2.s, 1},       {4, 2, rank_3.s, 2},
    {5, 2, rank_4.s, 3},       {6, 2, rank_5.s, 4},
    {7, 2, rank_6.s, 5},       {9, 11, quit_item.s, 99},
    {10, 0, select_help.s, 0}, menu_end,
};
menu_table RANK_MENU = {nullptr, 0, -1, 1, 7, rank_items};

constexpr auto awards_title = padded<31>(7, "PILOT AWARDS/MEDALS MENU");
constexpr auto awards_1 = padded<37>(0, "1)  Tour Of Duty  1 Completion Medal");
constexpr auto awards_2 = padded<37>(0, "2)  Tour Of Duty  2 Completion Medal");
constexpr auto awards_3 = padded<37>(0, "3)  Tour Of Duty  3 Completion Medal");
constexpr auto awards_4 = padded<37>(0, "4)  Kalidor Crescent Awards");
constexpr auto awards_help = select_help_in<38>(3);

// Values 0 to 2 choose the medal of a tour and 3 opens the Kalidor menu. As 0 is a real choice,
// the title and the help line carry 99.
const menu_item awards_items[] = {
    {0, 0, awards_title.s, 99}, {2, 1, awards_1.s, 0},
    {3, 1, awards_2.s, 1},      {4, 1, awards_3.s, 2},
    {5, 1, awards_4.s, 3},      {7, 13, quit_item.s, 99},
    {8, 0, awards_help.s, 99},  menu_end,
};
menu_table AWARDS_MENU = {nullptr, 0, -1, 1, 5, awards_items};

constexpr auto kalidor_title = padded<29>(6, "KALIDOR CRESCENT AWARDS");
constexpr auto kalidor_1 = padded<22>(0, "1)  Kalidor Crescent");
constexpr auto kalidor_2 = padded<22>(0, "2)  Bronze Cluster");
constexpr auto kalidor_3 = padded<22>(0, "3)  Silver Talons");
constexpr auto kalidor_4 = padded<22>(0, "4)  Silver Scimitar");
constexpr auto kalidor_5 = padded<22>(0, "5)  Golden Wings");
constexpr auto kalidor_6 = padded<22>(0, "6)  Diamond Eyes");

// Here label and stored level agree, unlike in the rank menu: Diamond Eyes is 6 in both. The 0 of
// the title and the help line is not a level that edit_awards would store.
const menu_item kalidor_items[] = {
    {0, 0, kalidor_title.s, 0}, {2, 6, kalidor_1.s, 1},
    {3, 6, kalidor_2.s, 2},     {4, 6, kalidor_3.s, 3},
    {5, 6, kalidor_4.s, 4},     {6, 6, kalidor_5.s, 5},
    {7, 6, kalidor_6.s, 6},     {9, 11, quit_item.s, 99},
    {10, 0, select_help.s, 0},  menu_end,
};
menu_table KALIDOR_MENU = {nullptr, 0, -1, 1, 7, kalidor_items};

// The rating fills a whole unsigned word, so 65535 is both the top rating and the largest value
// the cast below can keep.
void edit_rating(editor_context& ctx) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::rating_prompt);
    wk::wn_printf(w, "\n\n   The pilot RATING varies from 0 to 65535, which\n");
    wk::wn_printf(w, "  corresponds to a ROOKIE => TOP ACE, respectively.\n");
    // The braces widen the 16-bit rating to the unsigned int that %u expects, and would refuse to
    // compile if the conversion could lose bits.
    wk::wn_printf(w, "    Your current rating is at %u\n", unsigned{get_u16(p, off::rating)});
    wk::wn_printf(w, "      Enter a new rating (<Esc> to quit):  ");
    int32_t v = 0;
    if (read_number_in(w, 0, 65535, v)) set_u16(p, off::rating, static_cast<uint16_t>(v));
}

// The total is a field of its own: only this dword is written, and the mission scores set in the
// tour edits are neither changed nor added up again.
void edit_total_score(editor_context& ctx) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::total_score_prompt);
    wk::wn_printf(w, "\n\n  Your Tour Of Duty Score is currently %lu\n",
                  static_cast<unsigned long>(get_u32(p, off::tod_total_score)));
    wk::wn_printf(w, "    Enter a new total score (<Esc> to quit):  ");
    int32_t v = 0;
    // The signed variable limits the entry to 2147483647. A larger total already in the record is
    // still shown in full, and it stays there unless a new number is accepted.
    if (read_number_in(w, 0, INT32_MAX, v)) {
        set_u32(p, off::tod_total_score, static_cast<uint32_t>(v));
    }
}

// Medal of tour n (1..3): only y, Y, n and N can be typed, and the first
// character decides.
void edit_medal(editor_context& ctx, int n) {
    PILOT& p = ctx.pilot_image;
    // Medals are one byte per tour, counted from 0, so tour 3 uses the third byte.
    const size_t at = off::tod_medal + static_cast<size_t>(n - 1);
    scoped_window w(ctx, win::medal_prompt);
    // Any nonzero byte counts as having the medal, while a yes below always stores exactly 1.
    if (get_u8(p, at) != 0) {
        wk::wn_printf(w, "\n    You Currently HAVE a Tour Of Duty %d Medal\n", n);
    } else {
        wk::wn_printf(w, "\n  You Currently DO NOT HAVE a Tour Of Duty %d Medal\n", n);
    }
    wk::wn_printf(w, "    Do you WANT a Tour Of Duty %d Medal?(y|n)  (<Esc> to quit):  ", n);
    char reply[6];
    wk::wn_gets(w, reply, sizeof reply, wk::gets_listed, "yYnN");
    if (reply[0] == 'y' || reply[0] == 'Y') set_u8(p, at, 1);
    if (reply[0] == 'n' || reply[0] == 'N') set_u8(p, at, 0);
}

}  // namespace

// Loops until the menu is quit, so several fields can be changed in one visit. The two status
// choices are stored right here, as a menu row already gives the byte; rating and score need typed
// numbers and have functions of their own.
void edit_general_data(editor_context& ctx, wk::Mouse* mouse) {
    PILOT& p = ctx.pilot_image;
    for (;;) {
        switch (menu_select(ctx, win::general_data_menu, GENERAL_DATA_MENU, 1, mouse)) {
            case 1: {
                int16_t v = menu_select(ctx, win::duty_status_menu, DUTY_STATUS_MENU, 1, mouse);
                // The check keeps menu_quit and the 99 of the quit row out of the record; leaving
                // the submenu thus changes nothing and returns to the general menu.
                if (v >= 0 && v <= 2) set_u8(p, off::duty_status, static_cast<uint8_t>(v));
                break;
            }
            case 2: {
                int16_t v = menu_select(ctx, win::rank_menu, RANK_MENU, 1, mouse);
                // Six ranks, 0 to 5. The bound must follow the rows of the rank menu.
                if (v >= 0 && v <= 5) set_u8(p, off::rank, static_cast<uint8_t>(v));
                break;
            }
            case 3:
                edit_rating(ctx);
                break;
            case 4:
                edit_total_score(ctx);
                break;
            case menu_quit:
                return;
            default:
                break;
        }
    }
}

void edit_awards(editor_context& ctx, wk::Mouse* mouse) {
    PILOT& p = ctx.pilot_image;
    for (;;) {
        int16_t v = menu_select(ctx, win::awards_menu, AWARDS_MENU, 1, mouse);
        if (v == menu_quit) return;
        // The menu counts tours from 0 but edit_medal expects 1 to 3, since it also prints the
        // number: row value 0 becomes tour 1.
        if (v >= 0 && v <= 2) edit_medal(ctx, v + 1);
        if (v == 3) {
            int16_t level = menu_select(ctx, win::kalidor_menu, KALIDOR_MENU, 1, mouse);
            // A single byte holds one level, so a new choice replaces the earlier award instead of
            // adding to it.
            if (level >= 1 && level <= 6) set_u8(p, off::kalidor, static_cast<uint8_t>(level));
        }
    }
}

}  // namespace brenok
