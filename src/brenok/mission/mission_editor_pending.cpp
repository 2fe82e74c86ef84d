#include "brenok/mission/mission_editor.h"

// The mission editor arrives with its own change.
namespace brenok {

const char* edit_mission(editor_context&, wk::Mouse*) { return ""; }

}  // namespace brenok
