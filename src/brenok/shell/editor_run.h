#pragma once
// The one course of both editors: load the file, keep a copy of it as read,
// run the main menu until the user leaves, and hand back the last save's
// failure. Each editor passes in its own steps.

#include <cstdint>

#include "brenok/shell/editor_context.h"
#include "windowkit/mouse.h"

namespace brenok {

struct editor_steps {
    // Reads file_path into the context: "" or one of the file error texts.
    const char* (*load)(editor_context& ctx);
    // Shows the main menu and returns the choice, menu_quit to leave.
    int16_t (*main_menu)(editor_context& ctx, wk::Mouse* mouse);
    // Runs one main menu choice.
    void (*run_choice)(editor_context& ctx, int16_t choice, wk::Mouse* mouse);
};

// Returns "" when the user leaves after a good (or no) save, else the text of
// why the file could not be loaded or the last save failed.
const char* run_editor(editor_context& ctx, wk::Mouse* mouse, const editor_steps& steps);

}  // namespace brenok
