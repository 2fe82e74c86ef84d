#pragma once
// The number prompts of the pilot editor's field edits: a reply of at most
// nine characters read in the digits mode, converted the way the old C
// library's atol did it on a 32-bit long.

#include <cstdint>

#include "brenok/shell/editor_context.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/scoped_window.h"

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

// Reads a reply in the digits mode into a 10-byte buffer. False for an empty
// reply; otherwise `value` is the reply's number.
bool read_number(wk::Window* w, int32_t& value);

// As read_number, but also false when the number lies outside lo..hi: the
// range is applied to the whole number, before it is cut to its field.
bool read_number_in(wk::Window* w, int32_t lo, int32_t hi, int32_t& value);

}  // namespace brenok
