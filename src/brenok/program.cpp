/*
 * Joins the shared start-up to the two editors: run_brenok passes brenok_main the editor pair,
 * mission first, and the caller's terminal opener.
 */
#include "brenok/program.h"

#include "brenok/mission/mission_editor.h"
#include "brenok/pilot/pilot_editor.h"

namespace brenok {

const editor_set& all_editors() {
    static const editor_set editors{edit_mission, edit_pilot};
    return editors;
}

int run_brenok(int argc, const char* const* argv, const terminal_opener& open_terminal) {
    return brenok_main(argc, argv, all_editors(), open_terminal);
}

}  // namespace brenok
