// The edits made per star fighter: proving-ground results and historical
// combat (mission scores and completion flags).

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

constexpr auto fighter_title = padded<26>(9, "STAR FIGHTER MENU");
constexpr auto fighter_1 = padded<12>(0, "1)  X-WING");
constexpr auto fighter_2 = padded<12>(0, "2)  Y-WING");
constexpr auto fighter_3 = padded<12>(0, "3)  A-WING");

// The texts count from 1 but the values from 0: "2)  Y-WING" yields 1, the index used for
// fighter_names and for the offsets into the pilot data.
constexpr menu_item fighter_items[] = {
    label_item(0, 0, fighter_title.s),
    value_item(2, 11, fighter_1.s, 0),
    value_item(3, 11, fighter_2.s, 1),
    value_item(4, 11, fighter_3.s, 2),
    quit_choice(6, 11),
    label_item(7, 0, select_help.s),
};
constexpr menu_table STAR_FIGHTER_MENU{{8, 21, 35, 8}, 27, fighter_items};

// Indexed by the menu's values, so the order here and in STAR_FIGHTER_MENU must stay the same.
const char* const fighter_names[3] = {"X-WING", "Y-WING", "A-WING"};

// The fighter chosen, or -1 for Esc. The edits of the menus shown after it
// take the fighter as their subject.
int choose_fighter(editor_context& ctx, wk::Mouse* mouse) {
    // Any result outside 0 to 2 is folded into -1, so callers need to test just the sign.
    int16_t c = menu_select(ctx, STAR_FIGHTER_MENU, mouse);
    return c >= 0 && c <= 2 ? c : -1;
}

void edit_best_score(editor_context& ctx, wk::Mouse* /*mouse*/, int c) {
    PILOT& p = ctx.pilot_image;
    // The best scores lie side by side, four bytes each: for the A-WING, c = 2, the score starts 8
    // bytes after the first.
    const size_t at = off::proving_best_scores + 4 * static_cast<size_t>(c);
    scoped_window w(ctx, win::best_score_prompt);
    // The cast is there for %lu, since uint32_t need not be as wide as unsigned long.
    wk::wn_printf(w, "\n\n   Your BEST %s PROVING GROUND SCORE is %lu\n", fighter_names[c],
                  static_cast<unsigned long>(get_u32(p, at)));
    wk::wn_printf(w, "           Enter a new best score (<Esc> to quit):  ");
    // The number is read as a signed 32-bit value, so INT32_MAX is the most that can be entered,
    // though the field is unsigned and a larger stored score is still shown in full.
    int32_t v = 0;
    if (read_number_in(w, 0, INT32_MAX, v)) set_u32(p, at, static_cast<uint32_t>(v));
}

void edit_level(editor_context& ctx, wk::Mouse* /*mouse*/, int c) {
    PILOT& p = ctx.pilot_image;
    // A level takes one byte, so c is added without a factor.
    const size_t at = off::proving_levels + static_cast<size_t>(c);
    scoped_window w(ctx, win::level_prompt);
    // Read as signed, so a byte of 0xFF shows as -1 and not 255. The levels that can be entered, 0
    // to 8, have the same bits either way, so set_u8 suits the store.
    wk::wn_printf(w, "\n\n  Your HIGHEST %s PROVING GROUND LEVEL is %d\n", fighter_names[c],
                  int{get_i8(p, at)});
    wk::wn_printf(w, "   Enter a new high level(0-8) (<Esc> to quit): ");
    int32_t v = 0;
    if (read_number_in(w, 0, 8, v)) set_u8(p, at, static_cast<uint8_t>(v));
}

void edit_hist_score(editor_context& ctx, wk::Mouse* /*mouse*/, int c) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::mission_score_prompt);
    wk::wn_printf(w, "\n   Enter a MISSION NUMBER for editing(1-6) (<Esc> to quit): ");
    int32_t n = 0;
    // The store depends on both reads, so Esc at either question leaves the score unchanged.
    // Mission 1 on the screen is index 0 in the offset.
    if (read_number_in(w, 1, 6, n)) {
        const size_t at = hist_score_offset(c, n - 1);
        // The second question reuses the window, so the first has to be cleared away.
        wk::wn_clr(w);
        wk::wn_printf(w, "\n   Your BEST %s mission %d SCORE is %lu\n", fighter_names[c],
                      static_cast<int>(n), static_cast<unsigned long>(get_u32(p, at)));
        wk::wn_printf(w, "          Enter a new best SCORE (<Esc> to quit):  ");
        int32_t v = 0;
        if (read_number_in(w, 0, INT32_MAX, v)) set_u32(p, at, static_cast<uint32_t>(v));
    }
}

// Only 1 marks a mission completed; any other number clears the flag.
void edit_completion(editor_context& ctx, wk::Mouse* /*mouse*/, int c) {
    PILOT& p = ctx.pilot_image;
    scoped_window w(ctx, win::completion_prompt);
    wk::wn_printf(w, "\n   Enter a MISSION NUMBER for COMPLETION flagging(1-6) (<Esc> to quit): ");
    int32_t n = 0;
    if (read_number_in(w, 1, 6, n)) {
        const size_t at = hist_completed_offset(c, n - 1);
        wk::wn_clr(w);
        // Follows the same rule as the store below: a byte of 1 is completed, and anything else, 2
        // for example, shows as uncompleted.
        if (get_u8(p, at) == 1) {
            wk::wn_printf(w, "\n             %s HISTORICAL mission %d is currently COMPLETED\n",
                          fighter_names[c], static_cast<int>(n));
        } else {
            wk::wn_printf(w, "\n            %s HISTORICAL mission %d is currently UNCOMPLETED\n",
                          fighter_names[c], static_cast<int>(n));
        }
        wk::wn_printf(w,
                      " Enter <0> to mark it as UNCOMPLETED, <1> for COMPLETED (<Esc> to quit): ");
        // Typing 0 and pressing Esc both leave v at 0; the result of read_number tells them apart,
        // so that Esc does not clear the flag.
        int32_t v = 0;
        if (read_number(w, v)) set_u8(p, at, v == 1 ? 1 : 0);
    }
}

constexpr auto proving_title = padded<32>(3, "PROVING GROUND SELECTION MENU");
constexpr auto proving_1 = padded<29>(0, "1)  Best Vehicle Score");
constexpr auto proving_2 = padded<29>(0, "2)  Highest Level Completed");

constexpr menu_item proving_items[] = {
    label_item(0, 0, proving_title.s),
    action_item(2, 3, proving_1.s, 1, edit_best_score),
    action_item(3, 3, proving_2.s, 2, edit_level),
    quit_choice(5, 11),
    label_item(6, 0, select_help.s),
};
constexpr menu_table PROVING_GROUND_MENU{{8, 21, 35, 7}, 28, proving_items};

constexpr auto hist_title = padded<33>(11, "HISTORICAL COMBAT MENU");
constexpr auto hist_1 = padded<38>(0, "1)  Change A Historical Mission Score");
constexpr auto hist_2 = padded<38>(0, "2)  Change a Mission Completion Flag");

constexpr menu_item hist_items[] = {
    label_item(0, 0, hist_title.s),
    action_item(2, 3, hist_1.s, 1, edit_hist_score),
    action_item(3, 3, hist_2.s, 2, edit_completion),
    quit_choice(5, 16),
    label_item(6, 5, select_help.s),
};
constexpr menu_table HIST_COMBAT_MENU{{9, 17, 44, 7}, 31, hist_items};

}  // namespace

void edit_proving_ground(editor_context& ctx, wk::Mouse* mouse) {
    // The test is >= 0 because 0 is the X-WING. Leaving the inner menu brings back the fighter
    // choice, and leaving that one ends the edit. menu_loop gets c as the subject for the edits,
    // which write straight into ctx.pilot_image; no file is written here.
    for (int c; (c = choose_fighter(ctx, mouse)) >= 0;) {
        menu_loop(ctx, PROVING_GROUND_MENU, mouse, c);
    }
}

void edit_historical_combat(editor_context& ctx, wk::Mouse* mouse) {
    // The same round as for the proving ground, but here a fighter has six missions, so each edit
    // goes on to ask which mission is meant.
    for (int c; (c = choose_fighter(ctx, mouse)) >= 0;) {
        menu_loop(ctx, HIST_COMBAT_MENU, mouse, c);
    }
}

}  // namespace brenok
