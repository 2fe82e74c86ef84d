#pragma once
// The one course of both editors: load the file, keep a copy of it as read,
// run the main menu until the user leaves, and hand back the last save's
// failure. Each editor passes in its own steps.

#include "brenok/shell/editor_context.h"
#include "brenok/shell/menu.h"
#include "windowkit/mouse.h"

namespace brenok {

struct editor_steps {
    // Reads file_path into the context: "" or one of the file error texts.
    const char* (*load)(editor_context& ctx);
    // The main menu: each of its items runs one step of the editor.
    const menu_table* main_menu;
};

// Returns "" when the user leaves after a good (or no) save, else the text of
// why the file could not be loaded or the last save failed.
const char* run_editor(editor_context& ctx, wk::Mouse* mouse, const editor_steps& steps);

}  // namespace brenok
