/*
 * Loads a mission file into ctx.mission_image and runs a menu whose choices show, edit or save
 * that image. The screens here read the image in memory, not the file, so edits show up at once
 * and reach the disk only through save_mission. load_mission therefore has to succeed before a
 * menu action runs.
 */
#include "brenok/mission/mission_editor.h"

#include <cstdint>
#include <vector>

#include "brenok/mission/mission_text.h"
#include "brenok/mission/record_screens.h"
#include "brenok/shell/editor_run.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/save_prompt.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/wait.h"
#include "brenok/shell/window_table.h"
#include "mission_file/mission_image.h"

namespace brenok {

namespace {

constexpr auto main_title = padded<53>(16, "MISSION EDITOR MAIN MENU");
constexpr auto main_1 = padded<53>(0, "1)  See a SUMMARY of the mission vehicles");
constexpr auto main_2 = padded<53>(0, "2)  EDIT a VEHICLE record");
constexpr auto main_3 = padded<53>(0, "3)  EDIT an OBJECT record");
constexpr auto main_4 = padded<53>(0, "4)  See a LISTING of the data at the TOP of the file");
constexpr auto main_5 = padded<53>(0, "5)  SAVE the edited/unedited file data");
constexpr auto main_hint = select_help_in<52>(12);

// Objects are edited only when the file has some.
void edit_objects(editor_context& ctx, wk::Mouse* mouse) {
    // With a count of zero there is no valid record index to hand on, so the notice stands in for
    // the editor.
    if (ctx.mission_image.object_count != 0) {
        object_editor(ctx, mouse);
    } else {
        show_no_objects_notice(ctx, mouse);
    }
}

// The number after each text repeats the digit the label starts with, so renumbering a choice
// means changing both.
constexpr menu_item miss_main_items[] = {
    label_item(0, 1, main_title.s),
    action_item(3, 2, main_1.s, 1, plain_action<show_vehicle_summary>),
    action_item(4, 2, main_2.s, 2, plain_action<edit_vehicle_records>),
    action_item(5, 2, main_3.s, 3, plain_action<edit_objects>),
    action_item(6, 2, main_4.s, 4, plain_action<show_top_of_file>),
    action_item(7, 2, main_5.s, 5, plain_action<save_mission>),
    quit_choice(10, 23),
    label_item(11, 1, main_hint.s),
};

constexpr menu_table MISS_ED_MAIN_MENU{{5, 10, 57, 12}, 3, miss_main_items};

}  // namespace

const char* load_mission(editor_context& ctx) {
    // As far as the image can reach: a file never fills more than the tables.
    host_io::outcome r = host_io::read_start(ctx.file_path, mission::max_image_size, ctx.loaded);
    // Returns before decoding, so a failed read leaves mission_image as it was.
    if (!r.ok()) return file_error(ctx, r, false);
    const std::vector<uint8_t>& bytes = ctx.loaded.bytes;
    switch (mission::read_mission(bytes.data(), bytes.size(), ctx.mission_image)) {
        case mission::load_status::ok:
            return "";
        case mission::load_status::wrong_format:
            return ERR_FORMAT;
        case mission::load_status::short_read:
            return ERR_READ;
    }
    // Reached only by a status outside the three cases; it counts as a read error.
    return ERR_READ;
}

// Saving is not one of the steps: it is reached only as a menu action.
const char* edit_mission(editor_context& ctx, wk::Mouse* mouse) {
    static constexpr editor_steps steps{load_mission, &MISS_ED_MAIN_MENU};
    return run_editor(ctx, mouse, steps);
}

void show_no_objects_notice(editor_context& ctx, wk::Mouse* mouse) {
    scoped_window w(ctx, win::no_objects_notice);
    wk::wn_printf(w, "\n  No OBJECTS were found in this file.\n");
    wk::wn_printf(w, "       Press any key to continue.");
    press_any_key(mouse);
}

void show_vehicle_summary(editor_context& ctx, wk::Mouse* mouse) {
    // Pages count records from 1 and the table from 0, so page 1 shows vehicles[0].
    const summary_pages pages{
        win::vehicle_summary,
        "VEHICLE",
        "Number Of Vehicle Records:  ",
        ctx.mission_image.vehicle_count,
        [&](wk::Window* w, int n) {
            for (const std::string& line : vehicle_field_lines(
                     ctx.mission_image.vehicles[static_cast<size_t>(n - 1)], n, true)) {
                // Printed through "%s" because a name from the file may hold a percent sign.
                wk::wn_printf(w, "%s", line.c_str());
            }
        },
    };
    show_summary_pages(ctx, mouse, pages);
}

void show_top_of_file(editor_context& ctx, wk::Mouse* mouse) {
    scoped_window w(ctx, win::top_of_file);
    const auto& header = ctx.mission_image.header;
    wk::wn_printf(w, "                             ASCII TEXT EQUIVALENT\n");
    for (size_t i = 0; i < header.size(); ++i) {
        // Also true at offset 0, so the first row gets the same line break and indent as later
        // ones.
        if (i % 70 == 0) wk::wn_printf(w, "\n    ");
        uint8_t b = header[i];
        // Control bytes become dots, since a raw one such as 0x0a could break up the 70-column
        // rows.
        wk::wn_printf(w, "%c", b >= 0x20 && b <= 0x80 ? static_cast<char>(b) : '.');
    }
    wk::wn_printf(w, "\n\n                                HEX EQUIVALENT\n");
    for (size_t i = 0; i < header.size(); ++i) {
        // Row labels are decimal although the bytes are hex: the second row is 0016.
        if (i % 16 == 0) wk::wn_printf(w, "\n              %04d   ", static_cast<int>(i));
        wk::wn_printf(w, "%02x ", header[i]);
    }
    wk::wn_printf(w, "\n\n                          Hit any key to continue...");
    press_any_key(mouse);
}

// The bytes are built before the question is asked, and the local vector outlives the call that
// writes them.
const char* save_mission(editor_context& ctx, wk::Mouse* mouse) {
    std::vector<uint8_t> bytes = mission::write_mission(ctx.mission_image);
    return confirm_and_save(ctx, win::mission_save, bytes.data(), bytes.size(), mouse);
}

}  // namespace brenok
