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

// The 25 is the 9 in front plus the title's 16 characters, so a reworded title needs its numbers
// worked out again.
constexpr auto duty_title = padded<25>(9, "DUTY STATUS MENU");
constexpr auto duty_1 = padded<31>(0, "1)  Pilot is ALIVE");
constexpr auto duty_2 = padded<31>(0, "2)  Pilot is CAPTURED");
constexpr auto duty_3 = padded<31>(0, "3)  Pilot is DEAD");

// The last argument of a value item is the code that gets stored, one less than the printed
// number: "2)  Pilot is CAPTURED" gives 1. revive_pilot tests the same codes, 1 for captured and 2
// for dead, so the lines can move but their values must stay.
constexpr menu_item duty_items[] = {
    label_item(0, 0, duty_title.s),
    value_item(2, 2, duty_1.s, 0),
    value_item(3, 2, duty_2.s, 1),
    value_item(4, 2, duty_3.s, 2),
    quit_choice(6, 11),
    label_item(7, 0, select_help.s),
};
constexpr menu_table DUTY_STATUS_MENU{{8, 21, 35, 8}, 38, duty_items};

constexpr auto rank_title = padded<27>(7, "PILOT RANK SELECTION");
constexpr auto rank_1 = padded<31>(0, "1)  Flight Cadet");
constexpr auto rank_2 = padded<31>(0, "2)  Flight Officer");
constexpr auto rank_3 = padded<31>(0, "3)  Lieutenant");
constexpr auto rank_4 = padded<31>(0, "4)  Captain");
constexpr auto rank_5 = padded<31>(0, "5)  Commander");
constexpr auto rank_6 = padded<31>(0, "6)  General");

// Values run from 0 for Flight Cadet to 5 for General and are stored as they are. A further rank
// also needs a wider range test in choose_rank, or the new choice would be ignored.
constexpr menu_item rank_items[] = {
    label_item(0, 0, rank_title.s),   value_item(2, 2, rank_1.s, 0),
    value_item(3, 2, rank_2.s, 1),    value_item(4, 2, rank_3.s, 2),
    value_item(5, 2, rank_4.s, 3),    value_item(6, 2, rank_5.s, 4),
    value_item(7, 2, rank_6.s, 5),    quit_choice(9, 11),
    label_item(10, 0, select_help.s),
};
constexpr menu_table RANK_MENU{{7, 21, 35, 11}, 39, rank_items};

constexpr auto kalidor_title = padded<29>(6, "KALIDOR CRESCENT AWARDS");
constexpr auto kalidor_1 = padded<22>(0, "1)  Kalidor Crescent");
constexpr auto kalidor_2 = padded<22>(0, "2)  Bronze Cluster");
constexpr auto kalidor_3 = padded<22>(0, "3)  Silver Talons");
constexpr auto kalidor_4 = padded<22>(0, "4)  Silver Scimitar");
constexpr auto kalidor_5 = padded<22>(0, "5)  Golden Wings");
constexpr auto kalidor_6 = padded<22>(0, "6)  Diamond Eyes");

// Here the values equal the printed numbers, 1 to 6, unlike the duty and rank menus, which count
// from 0. No line of the menu stores 0.
constexpr menu_item kalidor_items[] = {
    label_item(0, 0, kalidor_title.s), value_item(2, 6, kalidor_1.s, 1),
    value_item(3, 6, kalidor_2.s, 2),  value_item(4, 6, kalidor_3.s, 3),
    value_item(5, 6, kalidor_4.s, 4),  value_item(6, 6, kalidor_5.s, 5),
    value_item(7, 6, kalidor_6.s, 6),  quit_choice(9, 11),
    label_item(10, 0, select_help.s),
};
constexpr menu_table KALIDOR_MENU{{6, 21, 35, 11}, 30, kalidor_items};

void choose_duty_status(editor_context& ctx, wk::Mouse* mouse, int /*subject*/) {
    int16_t v = menu_select(ctx, DUTY_STATUS_MENU, mouse);
    // A result outside 0 to 2 leaves the old status in place. The test also means that the cast
    // from a signed 16-bit value to a byte loses nothing.
    if (v >= 0 && v <= 2) set_u8(ctx.pilot_image, off::duty_status, static_cast<uint8_t>(v));
}

void choose_rank(editor_context& ctx, wk::Mouse* mouse, int /*subject*/) {
    int16_t v = menu_select(ctx, RANK_MENU, mouse);
    if (v >= 0 && v <= 5) set_u8(ctx.pilot_image, off::rank, static_cast<uint8_t>(v));
}

// Shows the current value, then asks for a new one in the same window, which stays open until the
// function returns. The record changes in memory once a number in range has been read.
void edit_rating(editor_context& ctx, wk::Mouse* /*mouse*/, int /*subject*/) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::rating_prompt);
    wk::wn_printf(w, "\n\n   The pilot RATING varies from 0 to 65535, which\n");
    wk::wn_printf(w, "  corresponds to a ROOKIE => TOP ACE, respectively.\n");
    wk::wn_printf(w, "    Your current rating is at %u\n", unsigned{get_u16(p, off::rating)});
    wk::wn_printf(w, "      Enter a new rating (<Esc> to quit):  ");
    int32_t v = 0;
    // The limits are those of the unsigned 16-bit field, so the cast cannot cut the number. v is
    // 32 bits wide because 65535 would not fit a signed 16-bit variable. When no number is
    // accepted, the old rating stays.
    if (read_number_in(w, 0, 65535, v)) set_u16(p, off::rating, static_cast<uint16_t>(v));
}

void edit_total_score(editor_context& ctx, wk::Mouse* /*mouse*/, int /*subject*/) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::total_score_prompt);
    // The cast matches %lu, since a 32-bit value need not be an unsigned long.
    wk::wn_printf(w, "\n\n  Your Tour Of Duty Score is currently %lu\n",
                  static_cast<unsigned long>(get_u32(p, off::tod_total_score)));
    wk::wn_printf(w, "    Enter a new total score (<Esc> to quit):  ");
    int32_t v = 0;
    // The field is unsigned, but the number is read into an int32_t, so 2147483647 is the highest
    // score that can be entered. A larger score already in the record is still shown in full.
    if (read_number_in(w, 0, INT32_MAX, v)) {
        set_u32(p, off::tod_total_score, static_cast<uint32_t>(v));
    }
}

// Medal of tour n (1..3): only y, Y, n and N can be typed, and the first
// character decides.
void edit_medal(editor_context& ctx, int n) {
    PILOT& p = ctx.pilot_image;
    // The medals are one byte each, side by side: tour 3 uses the byte at tod_medal + 2. n is not
    // checked here, so callers must pass 1 to 3.
    const size_t at = off::tod_medal + static_cast<size_t>(n - 1);
    scoped_window w(ctx, win::medal_prompt);
    // Any nonzero byte counts as having the medal, though a "yes" below stores exactly 1.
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

// Fixes the tour number at compile time, which gives each medal its own function with the
// signature a menu action needs. AWARDS_MENU runs without a subject, so the number cannot come
// from there.
template <int Tour>
void edit_medal_of(editor_context& ctx, wk::Mouse* /*mouse*/, int /*subject*/) {
    edit_medal(ctx, Tour);
}

void choose_kalidor(editor_context& ctx, wk::Mouse* mouse, int /*subject*/) {
    int16_t level = menu_select(ctx, KALIDOR_MENU, mouse);
    // The lower bound is 1, not 0, to match the values of KALIDOR_MENU.
    if (level >= 1 && level <= 6)
        set_u8(ctx.pilot_image, off::kalidor, static_cast<uint8_t>(level));
}

constexpr auto general_title = padded<27>(9, "GENERAL PILOT DATA");
constexpr auto general_1 = padded<31>(0, "1)  Duty Status");
constexpr auto general_2 = padded<31>(0, "2)  Pilot Rank");
constexpr auto general_3 = padded<31>(0, "3)  Pilot Rating");
constexpr auto general_4 = padded<31>(0, "4)  Tour Of Duty Total Score");

// Two of the actions open a further menu and two a number prompt. Each takes the context, the
// mouse and a subject that it ignores, because these fields exist once per pilot.
constexpr menu_item general_items[] = {
    label_item(0, 0, general_title.s),
    action_item(2, 2, general_1.s, 1, choose_duty_status),
    action_item(3, 2, general_2.s, 2, choose_rank),
    action_item(4, 2, general_3.s, 3, edit_rating),
    action_item(5, 2, general_4.s, 4, edit_total_score),
    quit_choice(7, 11),
    label_item(8, 0, select_help.s),
};
constexpr menu_table GENERAL_DATA_MENU{{8, 21, 35, 9}, 26, general_items};

constexpr auto awards_title = padded<31>(7, "PILOT AWARDS/MEDALS MENU");
constexpr auto awards_1 = padded<37>(0, "1)  Tour Of Duty  1 Completion Medal");
constexpr auto awards_2 = padded<37>(0, "2)  Tour Of Duty  2 Completion Medal");
constexpr auto awards_3 = padded<37>(0, "3)  Tour Of Duty  3 Completion Medal");
constexpr auto awards_4 = padded<37>(0, "4)  Kalidor Crescent Awards");
constexpr auto awards_help = select_help_in<38>(3);

// The three medal lines share one edit function, told apart by the template argument, which must
// agree with the number in the label.
constexpr menu_item awards_items[] = {
    label_item(0, 0, awards_title.s),
    action_item(2, 1, awards_1.s, 0, edit_medal_of<1>),
    action_item(3, 1, awards_2.s, 1, edit_medal_of<2>),
    action_item(4, 1, awards_3.s, 2, edit_medal_of<3>),
    action_item(5, 1, awards_4.s, 3, choose_kalidor),
    quit_choice(7, 13),
    label_item(8, 0, awards_help.s),
};
constexpr menu_table AWARDS_MENU{{8, 19, 39, 9}, 29, awards_items};

}  // namespace

// Edits made from this menu are in ctx.pilot_image as soon as they are entered, and leaving the
// menu does not undo them. The file itself changes when save_pilot writes the record.
void edit_general_data(editor_context& ctx, wk::Mouse* mouse) {
    menu_loop(ctx, GENERAL_DATA_MENU, mouse);
}

void edit_awards(editor_context& ctx, wk::Mouse* mouse) {
    menu_loop(ctx, AWARDS_MENU, mouse);
}

}  // namespace brenok
