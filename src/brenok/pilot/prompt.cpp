#include "brenok/pilot/prompt.h"

#include <cstdint>

#include "brenok/shell/typed_number.h"
#include "windowkit/window.h"

namespace brenok {

int16_t show_menu(editor_context& ctx, menu_table& table, int row, int col, int width, int height,
                  int entry, wk::Mouse* mouse) {
    return menu_select(0, row, col, width, height, ctx.window_attrs[entry], ctx.border_attrs[entry],
                       table, 1, mouse);
}

scoped_window open_prompt(editor_context& ctx, int row, int col, int width, int height,
                          const char* failure_line) {
    return scoped_window(ctx, ctx.PTR_PILOT_ED_PROMPT_WIN, row, col, width, height, 24,
                         failure_line);
}

bool read_number(wk::Window* w, int32_t& value) {
    char reply[10];
    wk::wn_gets(w, reply, sizeof reply, wk::gets_numeric, nullptr);
    if (reply[0] == '\0') return false;
    value = typed_number(reply);
    return true;
}

bool read_number_in(wk::Window* w, int32_t lo, int32_t hi, int32_t& value) {
    int32_t v = 0;
    if (!read_number(w, v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

}  // namespace brenok
