#pragma once
// The prompt window and menus of the pilot editor's field edits.

#include <cstdint>

#include "brenok/shell/editor_context.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/typed_number.h"

namespace brenok {

// Failure lines of the prompt window: the general edits and the tour edits
// have each kept their own wording.
inline constexpr const char* general_prompt_failure = "ERR - BAD PTR_PILOT_ED_PROMPT_WIN = %#x\n";
inline constexpr const char* tour_prompt_failure = "ERR-BAD PTR_PILOT_ED_PROMPT_WIN = %#x\n";

// Shows a menu of the pilot editor in the colours of its entry, closed again
// after the choice.
int16_t show_menu(editor_context& ctx, menu_table& table, int row, int col, int width, int height,
                  int entry, wk::Mouse* mouse);

// The prompt window in the prompt colours, kept in PTR_PILOT_ED_PROMPT_WIN
// while the scoped window lives.
scoped_window open_prompt(editor_context& ctx, int row, int col, int width, int height,
                          const char* failure_line);

}  // namespace brenok
