#pragma once
// Menus: one constant record per menu (a menu_table: its window's place and
// colour entry, and its items, each tied to what it does), drawn in a window
// with a selection bar moved by the arrows, a typed first character or the
// mouse, and chosen with Enter.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "brenok/shell/editor_context.h"
#include "text/fixed_text.h"
#include "windowkit/mouse.h"
#include "windowkit/window.h"

namespace brenok {

// What menu_select gives for Esc, for the quit item and for a menu window
// that cannot be opened.
inline constexpr int16_t menu_quit = 99;

// What choosing an item does. `subject` is what its menu works on: the
// record, tour or fighter the caller passes on (0 where a menu has none).
using menu_action = void (*)(editor_context& ctx, wk::Mouse* mouse, int subject);

enum class item_kind : uint8_t {
    label,   // a title or help line: drawn, never highlighted or chosen
    choice,  // chosen with Enter: its value, and its action if it has one
    quit,    // chosen like a choice, and the same as Esc
};

struct menu_item {
    int16_t row;
    int16_t col;
    const char* text;  // drawn exactly, blanks included
    item_kind kind;
    int16_t value;    // what menu_select gives for it
    menu_action act;  // what choosing it does, in a menu of commands
};

constexpr menu_item label_item(int16_t row, int16_t col, const char* text) {
    return {row, col, text, item_kind::label, 0, nullptr};
}
// An item that stands for a value the caller stores or uses.
constexpr menu_item value_item(int16_t row, int16_t col, const char* text, int16_t value) {
    return {row, col, text, item_kind::choice, value, nullptr};
}
// An item that runs `act` when it is chosen; `value` is its number.
constexpr menu_item action_item(int16_t row, int16_t col, const char* text, int16_t value,
                                menu_action act) {
    return {row, col, text, item_kind::choice, value, act};
}

// A menu text as its table stores it: `lead` blanks, the text, then blanks up
// to its field's width.
using text::padded;

// The Esc item most menus end with.
inline constexpr auto quit_item = padded<12>(1, "<Esc>-QUIT");

constexpr menu_item quit_choice(int16_t row, int16_t col) {
    return {row, col, quit_item.s, item_kind::quit, menu_quit, nullptr};
}

// Where a menu's window stands and the colour entry it is drawn in. Unlike a
// window_rec it has no failure line: a menu whose window cannot be opened
// gives menu_quit, as Esc does.
struct menu_rec {
    window_place at;
    int entry;
};

// One menu, a constant record: its window and its items. The selectable
// items (the choices and the quit item) stand together, from `first` to
// `last`; both are worked out from the items.
struct menu_table {
    menu_rec rec;
    std::span<const menu_item> items;
    int first = -1;
    int last = -1;

    constexpr menu_table(window_place at, int entry, std::span<const menu_item> list)
        : rec{at, entry}, items(list) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == item_kind::label) continue;
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
        // In a constant record these stop the build.
        if (first < 0) throw std::logic_error("a menu without anything to choose");
        for (int i = first; i <= last; ++i) {
            if (items[static_cast<size_t>(i)].kind == item_kind::label)
                throw std::logic_error("a label between a menu's choices");
        }
    }
};

// The selection bar's attribute: foreground and background swapped, blink
// and intensity kept.
constexpr int highlight_attr(int a) {
    return ((a >> 4) & 7) | (a & 0x88) | ((a << 4) & 0x70);
}

// The selection bar's moves, apart from any terminal.
namespace menu_bar {

// The selectable item whose text lies under screen cell (row, col), or -1.
int item_at(const menu_table& menu, int row, int col);

// The item after (`forward`) or before `current`, wrapping from the last
// selectable item to the first and back.
int step(const menu_table& menu, int current, bool forward);

// The first selectable item whose text begins with `ch`, a letter taken in
// either case, or -1.
int item_for_char(const menu_table& menu, uint8_t ch);

}  // namespace menu_bar

// Shows the menu in its window, lets the user choose, and closes the window
// again: the value of the item chosen, or menu_quit.
int16_t menu_select(const editor_context& ctx, const menu_table& menu, wk::Mouse* mouse);

// The same, giving the item chosen; nullptr for Esc, the quit item and a
// window that cannot be opened.
const menu_item* menu_choose(const editor_context& ctx, const menu_table& menu, wk::Mouse* mouse);

// Shows a menu of commands until the user quits it, running the action of
// each item chosen for `subject`.
void menu_loop(editor_context& ctx, const menu_table& menu, wk::Mouse* mouse, int subject = 0);

// The action of an editor step that needs no subject.
template <auto Step>
void plain_action(editor_context& ctx, wk::Mouse* mouse, int /*subject*/) {
    static_cast<void>(Step(ctx, mouse));
}

// The help line under a menu's items, in a field of `Width` characters after
// `lead` blanks; `select_help` is the one most menus use.
template <std::size_t Width>
constexpr text::fixed_text<Width> select_help_in(std::size_t lead) {
    return padded<Width>(lead, "<Arrows (or Number)+Enter>-SELECT");
}
inline constexpr auto select_help = select_help_in<35>(1);

}  // namespace brenok
