#pragma once
// PC text attributes as terminal colours. Pure tables and rules, so that the
// terminfo back end and its tests agree on how a cell is drawn, and
// so that both can be checked without a terminal.

#include <cstdint>
#include <string>
#include <vector>

namespace ts {

// What the terminal can show, from what its terminfo entry says.
struct ColourMode {
    // No colours: bright as bold, dark text on a coloured ground reversed.
    bool monochrome = false;
    // 8, 16 or 256 (0 when monochrome).
    int colors = 8;
    // Fewer than 129 pairs: 8 foregrounds in 63 pairs, bright ones as bold.
    bool compact_pairs = false;
    bool operator==(const ColourMode&) const = default;
};

ColourMode choose_colour_mode(bool has_colors, int colors, int color_pairs);

// A PC colour (blue = 1, red = 4) in the terminal's numbering.
int pc_to_ansi(int pc);
int pc_to_256(int pc);

// The colour pair that draws this attribute (blink ignored).
int pair_for(const ColourMode& mode, uint8_t attr);

// One pair to set up: its number and its terminal colours.
struct PairColours {
    int pair;
    int fg;
    int bg;
    bool operator==(const PairColours&) const = default;
};

// Every pair the mode uses (none when monochrome).
std::vector<PairColours> pair_table(const ColourMode& mode);

// How one cell is drawn: pair (0 when monochrome), its colours, and the
// video attributes on top.
struct CellLook {
    int pair = 0;
    int fg = -1;  // -1: the terminal's own (monochrome)
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    bool operator==(const CellLook&) const = default;
};

CellLook cell_look(const ColourMode& mode, uint8_t attr);

// The ECMA-48 SGR sequence that draws a cell the same way.
std::string sgr_for(const ColourMode& mode, uint8_t attr);

}  // namespace ts
