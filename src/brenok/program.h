#pragma once
// brenok as a whole: the start-up wired to both editors.

#include "brenok/shell/startup.h"

namespace brenok {

const editor_set& all_editors();

// Runs brenok on the given terminal opener (the real terminal in main, a
// scripted one in the tests).
int run_brenok(int argc, const char* const* argv, const terminal_opener& open_terminal);

}  // namespace brenok
