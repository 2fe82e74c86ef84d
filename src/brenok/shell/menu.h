#pragma once
// Menus: a static table of items drawn in a window, a selection bar moved by
// the arrows, a typed first character or the mouse, and chosen with Enter.

#include <cstddef>
#include <cstdint>

#include "brenok/shell/window_table.h"
#include "textscreen/fixed_text.h"
#include "windowkit/mouse.h"
#include "windowkit/window.h"

namespace brenok {

struct menu_item {
    int16_t row;
    int16_t col;
    const char* text;
    int16_t value;
};

// The end mark of an item list.
inline constexpr menu_item menu_end{99, 99, "", 99};

struct menu_table {
    wk::Window* window;
    int16_t open;         // 1 while the window is open and drawn
    int16_t last_choice;  // index of the item chosen last, -1 after opening
    int16_t first;        // first selectable item
    int16_t last;         // last selectable item
    const menu_item* items;
};

inline constexpr int16_t menu_quit = 99;

// The selection bar's attribute: foreground and background swapped, blink
// and intensity kept.
constexpr int highlight_attr(int a) {
    return ((a >> 4) & 7) | (a & 0x88) | ((a << 4) & 0x70);
}

// The selection bar's moves, apart from any terminal.
namespace menu_bar {

// The selectable item whose text lies under screen cell (row, col) of a menu
// whose window stands at `at`, or -1.
int item_at(const menu_table& table, const window_place& at, int row, int col);

// The item after (`forward`) or before `current`, wrapping from the last
// selectable item to the first and back.
int step(const menu_table& table, int current, bool forward);

// The first selectable item whose text begins with `ch`, a letter taken in
// either case, or -1.
int item_for_char(const menu_table& table, uint8_t ch);

}  // namespace menu_bar

// Shows `table` in the window of record `rec` and returns the value of the
// item chosen, or menu_quit for Esc.
int16_t menu_select(const editor_context& ctx, const menu_spec& rec, menu_table& table,
                    int close_after, wk::Mouse* mouse);

// A menu text as its table stores it: `lead` blanks, the text, then blanks up
// to its field's width.
using ts::padded;

// The Esc item most menus end with.
inline constexpr auto quit_item = padded<12>(1, "<Esc>-QUIT");

// The help line under a menu's items, in a field of `Width` characters after
// `lead` blanks; `select_help` is the one most menus use.
template <std::size_t Width>
constexpr ts::fixed_text<Width> select_help_in(std::size_t lead) {
    return padded<Width>(lead, "<Arrows (or Number)+Enter>-SELECT");
}
inline constexpr auto select_help = select_help_in<35>(1);

}  // namespace brenok
