#include "brenok/shell/menu.h"

#include <cstring>

#include "textscreen/keys.h"
#include "windowkit/input.h"

namespace brenok {

namespace menu_bar {

int item_at(const menu_table& menu, int row, int col) {
    for (int j = menu.first; j <= menu.last; ++j) {
        const menu_item& it = menu.items[static_cast<size_t>(j)];
        int r = menu.rec.at.row + 1 + it.row;
        int c0 = menu.rec.at.col + 1 + it.col;
        int c1 = c0 + static_cast<int>(std::strlen(it.text)) - 1;
        if (row == r && col >= c0 && col <= c1) return j;
    }
    return -1;
}

int step(const menu_table& menu, int current, bool forward) {
    if (forward) return current >= menu.last ? menu.first : current + 1;
    return current <= menu.first ? menu.last : current - 1;
}

int item_for_char(const menu_table& menu, uint8_t ch) {
    uint8_t up = static_cast<uint8_t>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    for (int j = menu.first; j <= menu.last; ++j) {
        if (static_cast<uint8_t>(menu.items[static_cast<size_t>(j)].text[0]) == up) return j;
    }
    return -1;
}

}  // namespace menu_bar

namespace {

// The index of the item chosen, or -1 for Esc and for a window that cannot
// be opened. The window is open only during the call: each call starts on
// the first selectable item.
int pick(const editor_context& ctx, const menu_table& menu, wk::Mouse* mouse) {
    const auto [row, col, width, height] = menu.rec.at;
    const int attr = ctx.window_attrs[menu.rec.entry], battr = ctx.border_attrs[menu.rec.entry];
    const int hi = highlight_attr(attr);
    wk::Window* const w = wk::wn_open(0, row, col, width, height, attr, battr);
    if (w == nullptr) return -1;
    // However the call ends, an exception included, the window is closed
    // and the pointer hidden.
    struct leave {
        wk::Window* w;
        wk::Mouse* mouse;
        ~leave() {
            wk::wn_close(w);
            if (mouse) wk::mo_hide(mouse);
        }
    } leave{w, mouse};
    wk::wn_sync(w, 0);
    for (const menu_item& it : menu.items) wk::wn_putsa(w, it.row, it.col, it.text, attr);
    auto draw = [&](int index, int a) {
        const menu_item& it = menu.items[static_cast<size_t>(index)];
        wk::wn_putsa(w, it.row, it.col, it.text, a);
    };

    int current = menu.first;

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
            if (count != 0) {
                click = true;
                prow = rrow;
                pcol = rcol;
            }
            pointer_moved = prow != last_pointer_row || pcol != last_pointer_col;
            last_pointer_row = prow;
            last_pointer_col = pcol;
            if (int j = menu_bar::item_at(menu, prow, pcol); j >= 0) {
                draw(current, attr);
                current = j;
                if (click) {
                    pending = ts::key::enter;
                    have_pending = true;
                }
            }
        }
        if (!have_pending && !wk::key_waiting()) {
            // Nothing to do until the user does something: block instead of
            // polling again, the next cycle would only repeat this one.
            if (!click && !pointer_moved) {
                draw(current, hi);
                wk::wait_for_input();
            }
            continue;
        }
        uint16_t k = have_pending ? pending : wk::read_key();
        uint8_t ch = k & 0xFF;
        if (k == ts::key::esc) return -1;
        if (k == ts::key::enter) return current;
        if (k == ts::key::down || k == ts::key::right) k = ts::key::space;
        if (k == ts::key::up || k == ts::key::left) k = 8;
        if (k == ts::key::space || k == ts::key::del || k == 8) {
            draw(current, attr);
            current = menu_bar::step(menu, current, k == ts::key::space);
        }
        if (int j = menu_bar::item_for_char(menu, ch); j >= 0) {
            draw(current, attr);
            current = j;
        }
    }
}

}  // namespace

int16_t menu_select(const editor_context& ctx, const menu_table& menu, wk::Mouse* mouse) {
    const int j = pick(ctx, menu, mouse);
    return j < 0 ? menu_quit : menu.items[static_cast<size_t>(j)].value;
}

const menu_item* menu_choose(const editor_context& ctx, const menu_table& menu, wk::Mouse* mouse) {
    const int j = pick(ctx, menu, mouse);
    if (j < 0 || menu.items[static_cast<size_t>(j)].kind == item_kind::quit) return nullptr;
    return &menu.items[static_cast<size_t>(j)];
}

void menu_loop(editor_context& ctx, const menu_table& menu, wk::Mouse* mouse, int subject) {
    while (const menu_item* it = menu_choose(ctx, menu, mouse)) {
        if (it->act) it->act(ctx, mouse, subject);
    }
}

}  // namespace brenok
