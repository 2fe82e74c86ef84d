/*
 * Opens the pilot editor's menus and prompt windows where the caller wants them; a menu takes both
 * its colours by one index, which must be valid in both attribute tables.
 */
#include "brenok/pilot/prompt.h"

#include <cstdint>

namespace brenok {

int16_t show_menu(editor_context& ctx, menu_table& table, int row, int col, int width, int height,
                  int entry, wk::Mouse* mouse) {
    return menu_select(0, row, col, width, height, ctx.window_attrs[entry], ctx.border_attrs[entry],
                       table, 1, mouse);
}

scoped_window open_prompt(editor_context& ctx, int row, int col, int width, int height,
                          const char* failure_line) {
    // The result is built directly in the caller's variable, which then decides how long the
    // window lives.
    return scoped_window(ctx, ctx.PTR_PILOT_ED_PROMPT_WIN, row, col, width, height, 24,
                         failure_line);
}

}  // namespace brenok
