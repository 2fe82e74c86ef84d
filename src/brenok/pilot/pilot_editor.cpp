/*
 * Loads a pilot record into the context, offers the main menu over it and writes the record back.
 * edit_pilot hands run_editor the loader and the menu, and the menu's actions then work on the one
 * shared ctx.pilot_image. load_pilot has to succeed first, because it also notes the file layout
 * that save_pilot needs to turn the image back into bytes. Reviving and editing change memory
 * alone until the record is saved.
 */
#include "brenok/pilot/pilot_editor.h"

#include <vector>

#include "brenok/pilot/field_edits.h"
#include "brenok/shell/editor_run.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/save_prompt.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/wait.h"
#include "brenok/shell/window_table.h"

namespace brenok {

namespace {

constexpr auto main_title = padded<35>(13, "PILOT EDITOR MAIN MENU");
constexpr auto main_1 = padded<49>(0, "1)  REVIVE a Killed/Captured Pilot - Keep SCORES");
constexpr auto main_2 = padded<49>(0, "2)  Edit GENERAL Pilot Data");
constexpr auto main_3 = padded<49>(0, "3)  Edit Pilot PROVING GROUND Data");
constexpr auto main_4 = padded<49>(0, "4)  Edit HISTORICAL COMBAT Data");
constexpr auto main_5 = padded<49>(0, "5)  Edit TOUR OF DUTY Data");
constexpr auto main_6 = padded<49>(0, "6)  Edit AWARDS/MEDALS");
constexpr auto main_7 = padded<49>(0, "7)  SAVE the Edited Pilot Data");
constexpr auto main_help = select_help_in<42>(9);

// plain_action fits functions that take just the context and the mouse to the menu's action
// signature, which has a subject as well. It is used for save_pilot too, although that one returns
// a message and the others return nothing.
constexpr menu_item pilot_main_items[] = {
    label_item(0, 0, main_title.s),
    action_item(2, 1, main_1.s, 1, plain_action<revive_pilot>),
    action_item(3, 1, main_2.s, 2, plain_action<edit_general_data>),
    action_item(4, 1, main_3.s, 3, plain_action<edit_proving_ground>),
    action_item(5, 1, main_4.s, 4, plain_action<edit_historical_combat>),
    action_item(6, 1, main_5.s, 5, plain_action<edit_tour_of_duty>),
    action_item(7, 1, main_6.s, 6, plain_action<edit_awards>),
    action_item(8, 1, main_7.s, 7, plain_action<save_pilot>),
    quit_choice(10, 19),
    label_item(11, 0, main_help.s),
};

constexpr menu_table PILOT_ED_MAIN_MENU{{6, 13, 51, 12}, 25, pilot_main_items};

}  // namespace

const char* load_pilot(editor_context& ctx) {
    // Enough of the file to tell its layout.
    host_io::outcome r = host_io::read_start(ctx.file_path, pilot::layout_probe_size, ctx.loaded);
    // Besides returning the message, file_error leaves the detailed cause in ctx.error_cause;
    // false selects the reading text.
    if (!r.ok()) return file_error(ctx, r, false);
    pilot::loaded_record loaded =
        pilot::load_file_start(ctx.loaded.bytes.data(), ctx.loaded.bytes.size());
    // Not even one whole record of either layout.
    if (loaded.layout == pilot::file_layout::too_short) return ERR_READ;
    // Image and layout belong together and are set as a pair, after the length test, so a file
    // that is too short leaves the previous ones in place.
    ctx.pilot_image = loaded.image;
    ctx.pilot_layout = loaded.layout;
    // By now the rejected record is already in ctx, so callers must go by the returned message and
    // not by the image.
    if (ctx.pilot_image.bytes[pilot::off::format_byte] != 0) return ERR_FORMAT;
    return "";
}

const char* edit_pilot(editor_context& ctx, wk::Mouse* mouse) {
    static constexpr editor_steps steps{load_pilot, &PILOT_ED_MAIN_MENU};
    return run_editor(ctx, mouse, steps);
}

void revive_pilot(editor_context& ctx, wk::Mouse* mouse) {
    scoped_window w(ctx, win::revive_screen);
    wk::wn_printf(w, "                      SUMMARY OF REVIVED PILOT FILE FIXES\n\n\n");
    // The image is changed here, before anything is reported. The summary therefore draws on ch,
    // which carries the state from before the revival.
    pilot::revive_changes ch = pilot::revive(ctx.pilot_image);
    if (ch.old_duty_status == 1) {
        wk::wn_printf(w, "\tYour pilot was CAPTURED, now he/she is on ACTIVE DUTY again.\n");
    } else if (ch.old_duty_status == 2) {
        wk::wn_printf(w, "\tYour pilot was DEAD, now he/she is on ACTIVE DUTY again.\n");
    } else {
        wk::wn_printf(w, "\tYour pilot is currently on active duty, no reincarnation needed!\n");
    }
    for (int t = 0; t < 3; ++t) {
        if (ch.tour_reactivated[t])
            wk::wn_printf(w, "\tTour Of Duty %d was INCOMPLETE, now ACTIVE again.\n", t + 1);
    }
    if (ch.craft_lost != 0) {
        wk::wn_printf(w, "\tYou have lost %u spacecraft, now you've lost NONE.\n",
                      static_cast<unsigned>(ch.craft_lost));
    }
    wk::wn_printf(w, "\n\n                            Press any key to go on");
    // The window closes when w goes out of scope, so without this wait the summary would vanish at
    // once.
    press_any_key(mouse);
}

const char* save_pilot(editor_context& ctx, wk::Mouse* mouse) {
    // The record goes back in the file's own layout; the file keeps every
    // byte after it, a second record included.
    pilot::stored_record head = pilot::store_record(ctx.pilot_image, ctx.pilot_layout);
    return confirm_and_save(ctx, win::pilot_save, head.data(), head.size, mouse);
}

}  // namespace brenok
