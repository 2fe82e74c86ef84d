/*
 * Runs a set of text items as a menu worked by keys and mouse, and returns the chosen item's
 * value. menu_select opens the table's window, or takes up one left open, then loops: highlight
 * the current item, look at the pointer, handle a key. The menu_bar functions work out positions,
 * wrap-around and letters without drawing. The table carries state between calls: its open window
 * and the last choice, from which the next highlight starts.
 */
#include "brenok/shell/menu.h"

#include <cstring>

#include "textscreen/keys.h"
#include "windowkit/input.h"

namespace brenok {

namespace {

// Each item array must end with an entry whose row is 99, or the count runs past its end.
int item_count_to_end(const menu_item* items) {
    int n = 0;
    while (items[n].row != 99) ++n;
    return n;
}

}  // namespace

namespace menu_bar {

int item_at(const menu_table& table, const window_place& at, int row, int col) {
    for (int j = table.first; j <= table.last; ++j) {
        const menu_item& it = table.items[j];
        // The place gives the frame's corner while items count from the inside, hence the 1. With
        // at.col 10, it.col 2 and a four-letter text, columns 13 to 16 hit.
        int r = at.row + 1 + it.row;
        int c0 = at.col + 1 + it.col;
        int c1 = c0 + static_cast<int>(std::strlen(it.text)) - 1;
        if (row == r && col >= c0 && col <= c1) return j;
    }
    return -1;
}

// Wraps at both ends: with first 1 and last 4, forward from 4 gives 1 and back from 1 gives 4.
int step(const menu_table& table, int current, bool forward) {
    if (forward) return current >= table.last ? table.first : current + 1;
    return current <= table.first ? table.last : current - 1;
}

// Only the typed character is raised to upper case, so an item's text must start with a capital to
// be found by its letter. Where two items share one, the earlier wins.
int item_for_char(const menu_table& table, uint8_t ch) {
    uint8_t up = static_cast<uint8_t>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    for (int j = table.first; j <= table.last; ++j) {
        if (static_cast<uint8_t>(table.items[j].text[0]) == up) return j;
    }
    return -1;
}

}  // namespace menu_bar

int16_t menu_select(const editor_context& ctx, const menu_spec& rec, menu_table& table,
                    int close_after, wk::Mouse* mouse) {
    const int row = rec.at.row, col = rec.at.col, width = rec.at.width, height = rec.at.height;
    const int attr = ctx.window_attrs[rec.entry], battr = ctx.border_attrs[rec.entry];
    const int hi = highlight_attr(attr);
    if (table.open == 0) {
        table.last_choice = -1;
        table.window = wk::wn_open(0, row, col, width, height, attr, battr);
        // The guard below does not exist yet, but open is still 0 and the pointer not shown, so
        // there is nothing to undo.
        if (table.window == nullptr) return menu_quit;
        wk::wn_sync(table.window, 0);
        table.open = 1;
        // Counts to the end mark, not to table.last: items outside first to last are drawn but
        // cannot be chosen.
        int n = item_count_to_end(table.items);
        for (int i = 0; i < n; ++i) {
            const menu_item& it = table.items[i];
            wk::wn_putsa(table.window, it.row, it.col, it.text, attr);
        }
    }
    wk::Window* w = table.window;
    auto draw = [&](int index, int a) {
        const menu_item& it = table.items[index];
        wk::wn_putsa(w, it.row, it.col, it.text, a);
    };
    // However the call ends, an exception included, the table is closed
    // (unless a choice asked to keep it open) and the pointer hidden: a
    // table must never claim a window that is gone.
    struct leave {
        menu_table& table;
        wk::Mouse* mouse;
        bool keep_open = false;
        ~leave() {
            if (!keep_open && table.open != 0) {
                wk::wn_close(table.window);
                table.window = nullptr;
                table.open = 0;
            }
            if (mouse) wk::mo_hide(mouse);
        }
    } leave{table, mouse};

    int current = table.last_choice;
    // A newly opened table has -1 here and starts at first; one kept open resumes at its last
    // choice.
    if (current < table.first || current > table.last) current = table.first;

    if (mouse) {
        wk::mo_reigon(mouse, row + 1, col + 1, width, height);
        wk::mo_setptr(mouse, 15, attr);
        wk::mo_cmove(mouse, row + 1, col + 1);
        wk::mo_show(mouse);
    }

    int last_pointer_row = -1, last_pointer_col = -1;
    for (;;) {
        draw(current, hi);
        // The pause paces a menu the user is not typing into; keys already
        // there (a held key's repeats, a paste) are handled without it.
        if (!wk::input_pending()) wk::delay_ms(200);

        uint16_t pending = 0;
        bool have_pending = false;
        bool click = false;
        bool pointer_moved = false;
        if (mouse) {
            int buttons = 0, prow = 0, pcol = 0, count = 0, rrow = 0, rcol = 0;
            wk::mo_rcpos(mouse, &buttons, &prow, &pcol);
            wk::mo_release(mouse, 0, &buttons, &count, &rrow, &rcol);
            // A click counts where the button was released, not where the pointer is by now.
            if (count != 0) {
                click = true;
                prow = rrow;
                pcol = rcol;
            }
            pointer_moved = prow != last_pointer_row || pcol != last_pointer_col;
            last_pointer_row = prow;
            last_pointer_col = pcol;
            if (int j = menu_bar::item_at(table, rec.at, prow, pcol); j >= 0) {
                draw(current, attr);
                current = j;
                if (click) {
                    // A click on an item is turned into Enter, so both leave by the same path
                    // below.
                    pending = ts::key::enter;
                    have_pending = true;
                }
            }
        }
        if (!have_pending && !wk::key_waiting()) {
            // Nothing to do until the user does something: block instead of
            // polling again, the next cycle would only repeat this one.
            if (!click && !pointer_moved) {
                // The pointer check may have just redrawn this item in the plain colour, so the
                // highlight is restored before blocking.
                draw(current, hi);
                wk::wait_for_input();
            }
            continue;
        }
        uint16_t k = have_pending ? pending : wk::read_key();
        uint8_t ch = k & 0xFF;
        // Leaves keep_open false, so Esc closes the table whatever close_after says.
        if (k == ts::key::esc) return menu_quit;
        if (k == ts::key::enter) {
            leave.keep_open = close_after != 1;
            table.last_choice = static_cast<int16_t>(current);
            return table.items[current].value;
        }
        // The arrows are folded into space for forward and 8 for back; ch was taken earlier and
        // still holds the key as typed.
        if (k == ts::key::down || k == ts::key::right) k = ts::key::space;
        if (k == ts::key::up || k == ts::key::left) k = 8;
        if (k == ts::key::space || k == ts::key::del || k == 8) {
            draw(current, attr);
            current = menu_bar::step(table, current, k == ts::key::space);
        }
        // A letter only moves the highlight; choosing still takes Enter or a click.
        if (int j = menu_bar::item_for_char(table, ch); j >= 0) {
            draw(current, attr);
            current = j;
        }
    }
}

}  // namespace brenok
