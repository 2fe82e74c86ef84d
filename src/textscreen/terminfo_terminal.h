#pragma once
// The terminal of a person: its terminfo entry says what it can do, the
// frame writer draws the frames from the description's own strings, and our
// own decoder reads the keys and the mouse from the raw input bytes.

#include <memory>
#include <string>

#include "textscreen/terminal.h"

namespace ts {

struct TerminalOptions {
    bool mouse = true;
    // Refuse a terminal smaller than the 80x25 page.
    bool require_full_page = true;
    // Refuse a terminal with fewer colours than this (8 or 16; 0 takes a
    // terminal without colours too).
    int min_colors = 8;
    // The terminal's input and output (a pseudo-terminal in the benchmarks).
    int in_fd = 0;
    int out_fd = 1;
};

// Opens the terminal on standard input and output. Returns nullptr when there
// is no terminal, it is too small or has too few colours, and then the cause
// in *why, in words for the user ("the terminal is 70x20", "TERM is not
// set", "standard output is not a terminal", "the terminal has no colours",
// "the terminal dumb cannot move the cursor"),
// and in *by_request whether only the size or colours the options asked for
// refused it.
std::unique_ptr<Terminal> open_terminfo_terminal(const TerminalOptions& options, std::string* why,
                                                 bool* by_request = nullptr);

}  // namespace ts
