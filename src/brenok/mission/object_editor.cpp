// The object records: their summary, their type and number, and any byte
// through the hex editor. Object types have no names: a guide lists them.

#include <string>

#include "brenok/mission/mission_editor.h"
#include "brenok/mission/mission_text.h"
#include "brenok/mission/record_screens.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/typed_number.h"
#include "brenok/shell/window_table.h"

namespace brenok {

namespace {

using mission::object_record;
namespace obj = mission::obj;

constexpr auto main_title = padded<54>(14, "OBJECT EDITOR MAIN MENU");
constexpr auto main_1 = padded<42>(0, "1)  See a SUMMARY of the mission objects");
constexpr auto main_2 = padded<42>(0, "2)  EDIT an object type");
constexpr auto main_hint = select_help_in<54>(12);

// The two functions named here take no record number, so plain_action wraps them to fit the
// three-argument form of a menu action; change_type and its neighbours already have that form and
// are passed as they are.
constexpr menu_item obj_main_items[] = {
    label_item(0, 1, main_title.s),
    action_item(2, 7, main_1.s, 1, plain_action<show_object_summary>),
    action_item(3, 7, main_2.s, 2, plain_action<edit_object_records>),
    quit_choice(5, 22),
    label_item(6, 1, main_hint.s),
};

// The window is 57 columns wide and 7 rows high, and the items use rows 0 to 6. Another choice
// needs a taller window as well as a row of its own.
constexpr menu_table OBJ_ED_MAIN_MENU{{7, 10, 57, 7}, 17, obj_main_items};

// Object record n, 1 to the number of records.
object_record& object_at(editor_context& ctx, int n) {
    // Records count from 1 on the screens and from 0 in the array: record 1 is objects[0]. Nothing
    // checks n here, and a 0 would wrap to a huge index; the range holds because edit_records
    // accepts numbers from 1 to the count. The reference leads into the mission image, so an edit
    // through it changes the image at once.
    return ctx.mission_image.objects[static_cast<size_t>(n - 1)];
}

// The edits of the edit menu, of record n.

void change_type(editor_context& ctx, wk::Mouse* /*mouse*/, int n) {
    object_record& rec = object_at(ctx, n);
    scoped_window w(ctx, win::object_type);
    wk::wn_printf(w, "                            OBJECT TYPE SELECTION\n\n");
    wk::wn_printf(w, "\tNumerous non-vehicle OBJECTS have been identified.  They\n");
    wk::wn_printf(w, "\tinclude SPACE MINES, COMMUNICATIONS SATELLITES, NAVIGATION\n");
    wk::wn_printf(w, "\tBUOYS, SPACE PROBES, PLANETS and other various objects.\n\n");
    wk::wn_printf(w, "\tListed below are general number values corresponding to some\n");
    wk::wn_printf(w, "\tof the space objects.  Enter the number of an object you want\n");
    wk::wn_printf(w, "\tto store in this object record.\n\n");
    wk::wn_printf(w, "\tMINES                          TYPES 18 to 21\n");
    wk::wn_printf(w, "\tCOMMUNICATIONS SATELLITE       TYPE 22\n");
    wk::wn_printf(w, "\tNAVIGATION BUOY                TYPE 23\n");
    wk::wn_printf(w, "\tSPACE PROBE                    TYPE 24\n");
    wk::wn_printf(w, "\tBLUE PLANET                    TYPE 25\n");
    wk::wn_printf(w, "\tMISCELLANEOUS OBJECTS          TYPES 26 to 33\n");
    wk::wn_printf(w, "\tMISCELLANEOUS PLANETS          TYPES 34 to 48\n");
    wk::wn_printf(w, "\tDEATH STAR                     TYPE 49\n");
    wk::wn_printf(w, "\tMAZE OBJECTS                   TYPES 58 to 69\n");
    wk::wn_printf(w, "\n\tThis object was previously a type %d\n", rec[obj::type]);
    wk::wn_printf(w, "\t\tEnter your selection:  (<Esc> to quit)   ");
    // `given` tells a typed number from a quit, so Esc keeps the old type; v alone could not tell,
    // since 0 can be typed too. A number too large for a byte wraps: 300 is stored as 44.
    int32_t v = 0;
    const bool given = read_number(w, v);
    w.close();
    // Any number is taken, as its low eight bits: the guide is not complete.
    if (given) rec[obj::type] = static_cast<uint8_t>(v & 0xFF);
}

// Stores the number as typed: the squaring that the text describes is not done here. For 9 mines,
// going by that text, the byte to store is 3.
void change_count(editor_context& ctx, wk::Mouse* /*mouse*/, int n) {
    object_record& rec = object_at(ctx, n);
    scoped_window w(ctx, win::object_count);
    wk::wn_printf(w, "\n                          NUMBER OF OBJECTS SELECTOR\n\n\n");
    wk::wn_printf(w, "\tThis variable does not appear to function the same with each\n");
    wk::wn_printf(w, "\tobject.  For example, PLANET object records appear to ignore\n");
    wk::wn_printf(w, "\tthis value.  MINE object records appear to use this variable\n");
    wk::wn_printf(w, "\tin a unique way -- this value is MULTIPLIED BY ITSELF when the\n");
    wk::wn_printf(w, "\tnumber of mines is calculated!!  For example, a MINE record with\n");
    wk::wn_printf(w, "\ta number of 2 will generate 4 mines, likewise, a number of 3\n");
    wk::wn_printf(w, "\twill generate 9 mines.  Mines are some of the nastiest objects\n");
    wk::wn_printf(w, "\tto confront.  Try a number and see what happens!\n");
    wk::wn_printf(w, "\n\n\t  How many objects? It was %d. (<Esc> to quit):  ", rec[obj::count]);
    int32_t count = 0;
    // The range is the whole of a byte, so the cast below loses nothing, unlike the type, which is
    // cut to its low eight bits.
    const bool given = read_number_in(w, 0, 255, count);
    w.close();
    if (given) rec[obj::count] = static_cast<uint8_t>(count);
}

void change_structure(editor_context& ctx, wk::Mouse* /*mouse*/, int n) {
    // The hex editor counts records from 0 and the menus from 1, so record 1 is passed as 0.
    hex_edit_object(ctx, n - 1);
}

constexpr auto edit_title = padded<51>(28, "OBJECT EDITOR EDIT MENU");
constexpr auto edit_1 = padded<52>(0, "1)     Change the object TYPE");
constexpr auto edit_2 = padded<52>(0, "2)     Change the NUMBER of objects");
constexpr auto edit_3 = padded<52>(0, "3)     Edit object record STRUCTURE -- BE CAREFUL!");
constexpr auto edit_hint = select_help_in<56>(23);

constexpr menu_item obj_edit_items[] = {
    label_item(0, 1, edit_title.s),
    action_item(4, 13, edit_1.s, 1, change_type),
    action_item(5, 13, edit_2.s, 2, change_count),
    action_item(6, 13, edit_3.s, 3, change_structure),
    quit_choice(10, 33),
    label_item(11, 1, edit_hint.s),
};

constexpr menu_table OBJ_ED_EDIT_MENU{win::edit_menu_at, 20, obj_edit_items};

// The name, type and number lines of both summaries, each after `indent`;
// a name that starts with a NUL shows as NONE FOUND.
void print_name_type_count(wk::Window* w, const object_record& rec, const char* indent) {
    if (rec[obj::name] == 0) {
        wk::wn_printf(w, "%sObject Name:              NONE FOUND\n", indent);
    } else {
        // The string from object_name is a temporary that lives until this call ends, long enough
        // for wn_printf to read it. A pointer from c_str() kept in a variable would dangle.
        wk::wn_printf(w, "%sObject Name:              %s\n", indent, object_name(rec).c_str());
    }
    wk::wn_printf(w, "%sObject Type:              %d\n", indent, rec[obj::type]);
    wk::wn_printf(w, "%sNumber Of Objects:        %d\n", indent, rec[obj::count]);
}

}  // namespace

// Runs the main menu. Its two choices lead to the functions below, which pass their windows, the
// record count and a printing function to the screens shared with the vehicles.
void object_editor(editor_context& ctx, wk::Mouse* mouse) {
    menu_loop(ctx, OBJ_ED_MAIN_MENU, mouse);
}

void show_object_summary(editor_context& ctx, wk::Mouse* mouse) {
    // The pager prints the heading and the number of records itself, so the function given here
    // starts at the record number. It captures ctx by reference, which holds because
    // show_summary_pages is done with it before this function returns. With a count of 0 no page
    // appears.
    const summary_pages pages{
        win::object_summary,
        "OBJECT",
        "Number Of Object Records:   ",
        ctx.mission_image.object_count,
        [&](wk::Window* w, int n) {
            wk::wn_printf(w, "File Record Number:       %d\n", n);
            print_name_type_count(w, ctx.mission_image.objects[static_cast<size_t>(n - 1)], "");
        },
    };
    show_summary_pages(ctx, mouse, pages);
}

void edit_object_records(editor_context& ctx, wk::Mouse* mouse) {
    // The count is copied here and bounds the numbers the prompt takes, which keeps the index n -
    // 1 within 0 to count - 1. The printing function reads the record anew on each call, so the
    // summary after an edit shows the new bytes.
    const record_screens screens{
        win::object_record_prompt,
        win::object_record_summary,
        &OBJ_ED_EDIT_MENU,
        ctx.mission_image.object_count,
        [&](wk::Window* w, int n) {
            wk::wn_printf(w, "\n\n\n\tFile Record Number:       %d\n", n);
            print_name_type_count(w, ctx.mission_image.objects[static_cast<size_t>(n - 1)], "\t");
        },
    };
    edit_records(ctx, mouse, screens);
}

}  // namespace brenok
