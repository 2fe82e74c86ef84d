// Editing one vehicle record at a time: its type, number, importance,
// accuracy, radar identification and activity, or any byte of it.

#include <array>
#include <string>

#include "brenok/mission/mission_editor.h"
#include "brenok/mission/mission_text.h"
#include "brenok/mission/record_screens.h"
#include "brenok/mission/vehicle_texts.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/typed_number.h"
#include "brenok/shell/window_table.h"
#include "mission_file/mission_values.h"
#include "text/fixed_text.h"
#include "textscreen/output.h"

namespace brenok {

namespace {

using mission::vehicle_record;
namespace veh = mission::veh;

constexpr auto edit_title = padded<51>(27, "MISSION EDITOR EDIT MENU");
constexpr auto edit_1 = padded<58>(0, "1)     Change the vehicle TYPE");
constexpr auto edit_2 = padded<58>(0, "2)     Change the NUMBER of vehicles");
constexpr auto edit_3 = padded<58>(0, "3)     Change the vehicle's IMPORTANCE");
constexpr auto edit_4 = padded<58>(0, "4)     Change the vehicle's SHOOTING ACCURACY");
constexpr auto edit_5 = padded<58>(0, "5)     Change the vehicle's RADAR IDENTIFICATION");
constexpr auto edit_6 = padded<58>(0, "6)     Change the vehicle's ACTIVITY/AGGRESSIVENESS level");
constexpr auto edit_7 = padded<58>(0, "7)     Edit vehicle record STRUCTURE -- BE CAREFUL!");
constexpr auto edit_hint = select_help_in<56>(23);

// " 1)    X-Wing" and blanks: one blank, the value and ")", blank to column
// 7, then the type's name in its 22 characters.
using type_item_text = text::fixed_text<7 + type_name_width>;

// The name starts at column 7 whatever the length of the number: value 9 gives " 9)" and four
// blanks, value 10 gives " 10)" and three.
constexpr type_item_text type_item(int value, const char* name) {
    return type_item_text{}.text(" ").number(value).text(")").blanks_to(7).text(name).pad();
}

// Slot 0 is left empty so that the index equals the type value, as in vehicle_type_names: slot 5
// is the text of type 5. A further type needs the array size, the loop's limit and the menu below
// changed together.
constexpr std::array<type_item_text, 18> make_type_items() {
    std::array<type_item_text, 18> t{};
    for (int v = 1; v <= 17; ++v)
        t[static_cast<size_t>(v)] =
            type_item(v, mission::vehicle_type_names[static_cast<size_t>(v)]);
    return t;
}

// Built at compile time, so an index outside the name table stops the build instead of reading
// stray memory at run time.
constexpr auto type_items = make_type_items();
constexpr auto type_title = padded<35>(18, "VEHICLE TYPE MENU");
constexpr auto type_hint = select_help_in<45>(12);

// Types 1 to 9 run down the left on rows 2 to 10, types 10 to 17 down the right on rows 2 to 9. A
// text is 7 + 22 = 29 characters wide, so the right column starts at 29, just where the left one
// ends. The last argument is the number that reaches the record, while the number in the text is
// for the eye, so the two have to agree.
constexpr menu_item type_menu_items[] = {
    label_item(0, 1, type_title.s),
    value_item(2, 0, type_items[1].s, 1),
    value_item(3, 0, type_items[2].s, 2),
    value_item(4, 0, type_items[3].s, 3),
    value_item(5, 0, type_items[4].s, 4),
    value_item(6, 0, type_items[5].s, 5),
    value_item(7, 0, type_items[6].s, 6),
    value_item(8, 0, type_items[7].s, 7),
    value_item(9, 0, type_items[8].s, 8),
    value_item(10, 0, type_items[9].s, 9),
    value_item(2, 29, type_items[10].s, 10),
    value_item(3, 29, type_items[11].s, 11),
    value_item(4, 29, type_items[12].s, 12),
    value_item(5, 29, type_items[13].s, 13),
    value_item(6, 29, type_items[14].s, 14),
    value_item(7, 29, type_items[15].s, 15),
    value_item(8, 29, type_items[16].s, 16),
    value_item(9, 29, type_items[17].s, 17),
    quit_choice(12, 22),
    label_item(13, 1, type_hint.s),
};

// 58 columns are exactly two texts of 29 side by side, and 14 rows hold the items at rows 0 to 13.
// A change of type_name_width moves both the second column and this width.
constexpr menu_table VEH_TYPE_MENU{{6, 11, 58, 14}, 7, type_menu_items};

constexpr auto imp_title = padded<50>(27, "VEHICLE IMPORTANCE MENU");
// Several wordings recur under different numbers: 1, 5 and 17 all say the vehicle must be
// DESTROYED, and 13 and 14 read alike. They are still separate values, and the number chosen is
// what the record stores, so lines that look like duplicates cannot be merged.
constexpr auto imp_0 = padded<38>(1, "0) Vehicle NOT CRITICAL to mission.");
constexpr auto imp_1 = padded<38>(1, "1) Vehicle must be DESTROYED!");
constexpr auto imp_2 = padded<38>(1, "2) Vehicle has a CRITICAL mission.");
constexpr auto imp_3 = padded<38>(1, "3) Vehicle must be RECOVERED.");
constexpr auto imp_4 = padded<38>(1, "4) Vehicle must be BOARDED.");
constexpr auto imp_5 = padded<38>(1, "5) Vehicle must be DESTROYED!");
constexpr auto imp_6 = padded<38>(1, "6) Vehicle has a CRITICAL mission");
constexpr auto imp_7 = padded<38>(1, "7) Vehicle must be RECOVERED.");
constexpr auto imp_8 = padded<38>(1, "8) Vehicle must be BOARDED.");
constexpr auto imp_9 = padded<38>(1, "9) 50% of vehicle must be DESTROYED.");
// From here on the texts belong to the right column and are 39 wide, against 38 on the left.
// Starting at column 39 they end at the window's full width of 78, so a longer text has no room.
constexpr auto imp_10 = padded<39>(1, "10) 50% of MISSION must be completed.");
constexpr auto imp_11 = padded<39>(1, "11) 50% must be RECOVERED.");
constexpr auto imp_12 = padded<39>(1, "12) 50% must be BOARDED.");
constexpr auto imp_13 = padded<39>(1, "13) Vehicle needs to be identified.");
constexpr auto imp_14 = padded<39>(1, "14) Vehicle needs to be identified.");
constexpr auto imp_15 = padded<39>(1, "15) 50% needs to be IDENTIFIED.");
constexpr auto imp_16 = padded<39>(1, "16) Vehicle must ARRIVE.");
constexpr auto imp_17 = padded<39>(1, "17) Vehicle must be DESTROYED!");
constexpr auto imp_18 = padded<39>(1, "18) Vehicle has a CRITICAL mission.");
constexpr auto imp_19 = padded<39>(1, "19) Vehicle must be RECOVERED.");
constexpr auto imp_hint = select_help_in<56>(23);

// Values 0 to 9 run down the left column and 10 to 19 down the right, both on rows 2 to 11. A
// value on the left is its row less 2, on the right its row plus 8: row 6 holds 4 and 14.
constexpr menu_item imp_menu_items[] = {
    label_item(0, 1, imp_title.s),    value_item(2, 0, imp_0.s, 0),
    value_item(3, 0, imp_1.s, 1),     value_item(4, 0, imp_2.s, 2),
    value_item(5, 0, imp_3.s, 3),     value_item(6, 0, imp_4.s, 4),
    value_item(7, 0, imp_5.s, 5),     value_item(8, 0, imp_6.s, 6),
    value_item(9, 0, imp_7.s, 7),     value_item(10, 0, imp_8.s, 8),
    value_item(11, 0, imp_9.s, 9),    value_item(2, 39, imp_10.s, 10),
    value_item(3, 39, imp_11.s, 11),  value_item(4, 39, imp_12.s, 12),
    value_item(5, 39, imp_13.s, 13),  value_item(6, 39, imp_14.s, 14),
    value_item(7, 39, imp_15.s, 15),  value_item(8, 39, imp_16.s, 16),
    value_item(9, 39, imp_17.s, 17),  value_item(10, 39, imp_18.s, 18),
    value_item(11, 39, imp_19.s, 19), quit_choice(13, 33),
    label_item(14, 1, imp_hint.s),
};

constexpr menu_table VEH_IMP_MENU{{5, 0, 78, 15}, 9, imp_menu_items};

constexpr auto acc_title = padded<33>(12, "VEHICLE ACCURACY MENU");
constexpr auto acc_0 = padded<23>(0, "0)  Level 0 -- Amateur");
constexpr auto acc_1 = padded<23>(0, "1)  Level 1 -- Rookie");
constexpr auto acc_2 = padded<23>(0, "2)  Level 2 -- Ace");
constexpr auto acc_3 = padded<23>(0, "3)  Level 3 -- Top Ace");
constexpr auto acc_4 = padded<23>(0, "4)  Level 4 -- Veteran");
constexpr auto acc_hint = select_help_in<39>(6);

// The values start at 0, so level 0 is a real choice and cannot stand for quitting. That is why
// choose_from_menu checks a range and does not test for zero.
constexpr menu_item acc_menu_items[] = {
    label_item(0, 0, acc_title.s),
    value_item(2, 11, acc_0.s, 0),
    value_item(3, 11, acc_1.s, 1),
    value_item(4, 11, acc_2.s, 2),
    value_item(5, 11, acc_3.s, 3),
    value_item(6, 11, acc_4.s, 4),
    quit_choice(8, 16),
    label_item(9, 0, acc_hint.s),
};

constexpr menu_table VEH_ACC_MENU{{7, 17, 45, 10}, 10, acc_menu_items};

constexpr auto radid_title = padded<43>(10, "VEHICLE RADAR IDENTIFICATION MENU");
constexpr auto radid_0 = padded<27>(0, "0)  DEFAULT ID for vehicle");
constexpr auto radid_1 = padded<27>(0, "1)  FRIENDLY");
constexpr auto radid_2 = padded<27>(0, "2)  ENEMY");
constexpr auto radid_3 = padded<27>(0, "3)  NEUTRAL");
constexpr auto radid_hint = select_help_in<44>(11);

constexpr menu_item radid_menu_items[] = {
    label_item(0, 0, radid_title.s), value_item(2, 13, radid_0.s, 0),
    value_item(3, 13, radid_1.s, 1), value_item(4, 13, radid_2.s, 2),
    value_item(5, 13, radid_3.s, 3), quit_choice(7, 21),
    label_item(8, 0, radid_hint.s),
};

constexpr menu_table VEH_RADID_MENU{{8, 12, 54, 9}, 11, radid_menu_items};

// A note window stays open under its menu; the menu's choice is stored
// when it lies in [lo, hi].
void choose_from_menu(editor_context& ctx, wk::Mouse* mouse, const menu_table& menu, uint8_t& field,
                      int lo, int hi) {
    // The result stays signed until it has been checked: cast first, a -1 would become 255 and
    // look like a byte to store. A result outside lo to hi leaves the byte as it was. `field`
    // refers into the mission image, so this store is the edit itself.
    int16_t v = menu_select(ctx, menu, mouse);
    if (v >= lo && v <= hi) field = static_cast<uint8_t>(v);
}

// Vehicle record n, 1 to the number of records.
vehicle_record& vehicle_at(editor_context& ctx, int n) {
    // Record 1 is vehicles[0]. There is no check here: n must already be in range, as it is when
    // it comes from the prompt in edit_records.
    return ctx.mission_image.vehicles[static_cast<size_t>(n - 1)];
}

// The edits of the edit menu, of record n.

void change_type(editor_context& ctx, wk::Mouse* mouse, int n) {
    vehicle_record& rec = vehicle_at(ctx, n);
    scoped_window w(ctx, win::vehicle_type_note);
    // Copied before the menu can change the byte. As an int it suits both veh_type_text and the
    // number shown for a type that has no text.
    int type = rec[veh::type];
    // The labels differ in their article as well as their blanks: "was a" goes before a known
    // name, "was an" before UNKNOWN TYPE n. In the second case veh_type_text gives null, which
    // text_or_unknown accepts and a bare "%s" would not.
    wk::wn_printf(w, "%s",
                  text_or_unknown("      It originally was a ", "           It originally was an ",
                                  veh_type_text(type), type)
                      .c_str());
    choose_from_menu(ctx, mouse, VEH_TYPE_MENU, rec[veh::type], mission::type_first,
                     mission::type_last);
}

void change_count(editor_context& ctx, wk::Mouse* /*mouse*/, int n) {
    vehicle_record& rec = vehicle_at(ctx, n);
    scoped_window w(ctx, win::vehicle_count_prompt);
    wk::wn_printf(w, "\n   How many vehicles? It was %d.  (0=None => 10 Max, <Esc> to quit):  ",
                  rec[veh::count]);
    // The limit of 10 holds for what is typed here, not for the byte: the question can show a
    // larger old number, such as one set through the hex editor. Esc leaves the count alone.
    int32_t count = 0;
    const bool given = read_number_in(w, 0, 10, count);
    w.close();
    if (given) rec[veh::count] = static_cast<uint8_t>(count);
}

// The fields chosen from a menu of their values, over a note of the value
// the record holds.
struct menu_field {
    // Index of the field's byte in the record, used both to read the old value and to store the
    // new one.
    size_t offset;
    const char* (*text)(int value);  // nullptr for a value without a text
    const char* unknown_label;       // the note's label for such a value
    int last;                        // values 0..last can be chosen
    window_rec note;
    // Its items should carry values from 0 to `last`: choose_from_menu drops a choice beyond that
    // without a message, so the menu and `last` have to grow together.
    const menu_table* menu;
};

// These descriptions are constexpr at namespace scope because change_menu_field takes them by
// reference as template arguments, which calls for objects with static storage. Another field of
// this sort needs a description here, a menu and a line in edit_items, but no new function.
constexpr menu_field importance_field = {veh::importance,   veh_imp_text,         "Prevous Setting",
                                         mission::imp_last, win::importance_note, &VEH_IMP_MENU};
constexpr menu_field accuracy_field = {veh::accuracy,     veh_acc_text,       "Vehicle Accuracy",
                                       mission::acc_last, win::accuracy_note, &VEH_ACC_MENU};
constexpr menu_field radar_id_field = {veh::radar_id,       veh_radid_text,     "Vehicle ID",
                                       mission::radid_last, win::radar_id_note, &VEH_RADID_MENU};

// The description is a template argument because a menu action receives just the context, the
// mouse and the record number. change_menu_field<accuracy_field> is then a function of exactly
// that form, with its field fixed at compile time.
template <const menu_field& F>
void change_menu_field(editor_context& ctx, wk::Mouse* mouse, int n) {
    const menu_field& f = F;
    vehicle_record& rec = vehicle_at(ctx, n);
    scoped_window note(ctx, f.note);
    int value = rec[f.offset];
    // Both labels are made up first and one of them is used. A radar byte of 2 that has a text
    // prints as "Previous Setting:   2)  " and the text; a byte n without one prints as "Vehicle
    // ID:  UNKNOWN TYPE n", the number after the words and not before them.
    wk::wn_printf(note, "%s",
                  text_or_unknown(ts::format("\n  Previous Setting:   %d)  ", value),
                                  ts::format("\n  %s:  ", f.unknown_label), f.text(value), value)
                      .c_str());
    // The lower bound is 0 because the three menus start at value 0. The old byte plays no part in
    // the check, so a record with an unlisted value can still be given a listed one.
    choose_from_menu(ctx, mouse, *f.menu, rec[f.offset], 0, f.last);
}

// Takes a typed number where the other coded fields use a menu. The guidelines name 0 and two
// separate ranges, 1 to 10 and 26 to 32, but they are not enforced: 15 is stored just as 5 is.
void change_activity(editor_context& ctx, wk::Mouse* /*mouse*/, int n) {
    vehicle_record& rec = vehicle_at(ctx, n);
    scoped_window w(ctx, win::vehicle_activity);
    wk::wn_printf(w, "\n\n");
    wk::wn_printf(w, "                   GUIDELINES FOR SETTING VEHICLE ACTIVITY\n\n\n\n");
    wk::wn_printf(w, "\t\tValue = 0:        No Activity at all.\n");
    wk::wn_printf(w, "\t\tValue = 1 - 10:   FIGHTER CRAFT ONLY!!\n");
    wk::wn_printf(w, "\t\t                      1 = Very Mild Activity\n");
    wk::wn_printf(w, "\t\t                     10 = Very Aggressive Activity!\n");
    wk::wn_printf(w, "\t\tValue = 26 - 32:  LARGE VEHICLES ONLY!!\n");
    wk::wn_printf(w, "\t\t                     26 = Very Mild Activity\n");
    wk::wn_printf(w, "\t\t                     32 = Very Aggressive Activity!\n");
    int act = rec[veh::activity];
    // The old value stands in front of its text. When veh_act_text has no text for it, the second
    // label is used instead and the number follows the words UNKNOWN TYPE.
    wk::wn_printf(w, "%s\n",
                  text_or_unknown(ts::format("\n\n\tPrevious Setting:\n\t\t%d)  ", act),
                                  "\n\n\tVehicle Activity:  ", veh_act_text(act), act)
                      .c_str());
    wk::wn_printf(w, "\n\n\t\tEnter your selection (<Esc> to quit):  ");
    // Stored only when read_number reports a number, so Esc does not reset the activity to this 0.
    // A typed 258 ends up as 2. The window stays open until the function returns, when
    // scoped_window closes it.
    int32_t v = 0;
    // Any number is taken, as its low eight bits: the guidelines are advice.
    if (read_number(w, v)) rec[veh::activity] = static_cast<uint8_t>(v & 0xFF);
}

void change_structure(editor_context& ctx, wk::Mouse* /*mouse*/, int n) {
    // The menu's n starts at 1, the hex editor's index at 0. This route reaches values the other
    // edits refuse, such as a count above 10.
    hex_edit_vehicle(ctx, n - 1);
}

// Three of the edits come from one template and the others are plain functions, yet all share one
// signature, so record_loop can call whichever was chosen through `act` with the record number.
constexpr menu_item edit_items[] = {
    label_item(0, 1, edit_title.s),
    action_item(2, 11, edit_1.s, 1, change_type),
    action_item(3, 11, edit_2.s, 2, change_count),
    action_item(4, 11, edit_3.s, 3, change_menu_field<importance_field>),
    action_item(5, 11, edit_4.s, 4, change_menu_field<accuracy_field>),
    action_item(6, 11, edit_5.s, 5, change_menu_field<radar_id_field>),
    action_item(7, 11, edit_6.s, 6, change_activity),
    action_item(8, 11, edit_7.s, 7, change_structure),
    quit_choice(10, 34),
    label_item(11, 1, edit_hint.s),
};

constexpr menu_table MISS_ED_EDIT_MENU{win::edit_menu_at, 6, edit_items};

}  // namespace

void edit_vehicle_records(editor_context& ctx, wk::Mouse* mouse) {
    // The count taken here is the upper limit of the record prompt. edit_records finishes with the
    // whole structure before it returns, so the lambda's reference to ctx cannot outlive its use.
    const record_screens screens{
        win::vehicle_record_prompt,
        win::vehicle_record_summary,
        &MISS_ED_EDIT_MENU,
        ctx.mission_image.vehicle_count,
        [&](wk::Window* w, int n) {
            const vehicle_record& rec = ctx.mission_image.vehicles[static_cast<size_t>(n - 1)];
            // The returned vector lives until the loop ends, so `line` stays valid. Each line is
            // printed through "%s" because a percent sign in it would otherwise be read as a
            // format.
            for (const std::string& line : vehicle_field_lines(rec, n, false))
                wk::wn_printf(w, "%s", line.c_str());
        },
    };
    edit_records(ctx, mouse, screens);
}

}  // namespace brenok
