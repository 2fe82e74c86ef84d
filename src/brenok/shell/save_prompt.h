#pragma once
// The save both editors offer: a warning window, a yes/no answer, and the
// write in place.

#include <cstddef>
#include <cstdint>

#include "brenok/shell/editor_context.h"
#include "brenok/shell/window_table.h"

namespace brenok {

// Opens the save window of record `rec` (win::mission_save or
// win::pilot_save), asks, and on y or Y writes `image` over the start of file_path.
// Returns "" when saved or declined, else ERR_OPEN or ERR_WRITE, which the
// same window has shown until a key was pressed. ctx.save_error keeps the
// failure until a later save succeeds.
const char* confirm_and_save(editor_context& ctx, const window_rec& rec, const uint8_t* image,
                             size_t size, wk::Mouse* mouse);

}  // namespace brenok
