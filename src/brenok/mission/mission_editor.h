#pragma once
// The mission editor.

#include "brenok/shell/editor_context.h"

namespace brenok {

const char* edit_mission(editor_context& ctx, wk::Mouse* mouse);

}  // namespace brenok
