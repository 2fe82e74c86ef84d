#pragma once
// The start of a brenok run: help screen, window system, logo, names, the
// choice of editor, and the message at the end.

#include <functional>
#include <string>

#include "brenok/shell/editor_context.h"

namespace ts {
class Terminal;
}

namespace brenok {

struct editor_set {
    editor_fn edit_mission = nullptr;
    editor_fn edit_pilot = nullptr;
};

// Opens the terminal the window system draws on: nullptr when there is no
// usable 80x25 colour screen, and then the cause in *why, in words for the
// user ("the terminal is 70x20").
using terminal_opener = std::function<ts::Terminal*(std::string* why)>;

// Runs brenok; returns the exit status.
int brenok_main(int argc, const char* const* argv, const editor_set& editors,
                const terminal_opener& open_terminal);

void show_logo(editor_context& ctx, wk::Mouse* mouse);

// The help switches, and whether an argument is one.
bool is_help_switch(const char* arg);

}  // namespace brenok
