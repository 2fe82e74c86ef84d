#pragma once
// The pilot editor: load, backup copy, main menu, revive and save.

#include "brenok/shell/editor_context.h"

namespace brenok {

const char* edit_pilot(editor_context& ctx, wk::Mouse* mouse);
void revive_pilot(editor_context& ctx, wk::Mouse* mouse);
const char* save_pilot(editor_context& ctx, wk::Mouse* mouse = nullptr);

// Loads file_path into pilot_image: empty on success, else the message.
const char* load_pilot(editor_context& ctx);

}  // namespace brenok
