#include "textscreen/colour_map.h"

namespace ts {

namespace {

// With 256 colours we take the palette entries closest to the PC's own RGB
// values, so that the screen looks the same whatever the terminal's theme
// does to its first 16 colours.
constexpr int palette_256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};

// The terminal colours of the pair for this foreground and background.
void pair_colours(const ColourMode& mode, int fg, int bg, int& f, int& b) {
    if (mode.colors >= 256) {
        f = pc_to_256(fg);
        b = pc_to_256(bg);
    } else if (mode.colors >= 16) {
        f = pc_to_ansi(fg);
        b = pc_to_ansi(bg);
    } else {
        f = pc_to_ansi(fg) & 7;
        b = pc_to_ansi(bg);
    }
}

}  // namespace

ColourMode choose_colour_mode(bool has_colors, int colors, int color_pairs) {
    ColourMode mode;
    if (!has_colors || colors < 8) {
        mode.monochrome = true;
        mode.colors = 0;
        return mode;
    }
    mode.colors = colors >= 256 ? 256 : colors >= 16 ? 16 : 8;
    // Terminals of 8 colours often have only 64 pairs (pair 0 fixed to the
    // terminal's own colours): there the 16 foregrounds share 8 pairs each.
    mode.compact_pairs = color_pairs < 1 + 16 * 8;
    if (mode.compact_pairs) mode.colors = 8;
    return mode;
}

int pc_to_ansi(int pc) {
    // PC order is blue=1, red=4; ANSI order is red=1, blue=4.
    int low = ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
    return low | (pc & 8);
}

int pc_to_256(int pc) {
    return palette_256[pc & 15];
}

int pair_for(const ColourMode& mode, uint8_t attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    if (!mode.compact_pairs) return 1 + fg + 16 * bg;
    // 8 colours in 63 pairs: black on black takes the slot 0 cannot have,
    // and black on light grey is light grey on black reversed (cell_look).
    fg &= 7;
    if (fg == 0 && bg == 7) {
        fg = 7;
        bg = 0;
    }
    int i = fg + 8 * bg;
    return i == 0 ? 56 : i;
}

std::vector<PairColours> pair_table(const ColourMode& mode) {
    std::vector<PairColours> pairs;
    if (mode.monochrome) return pairs;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            if (mode.compact_pairs && (fg >= 8 || (fg == 0 && bg == 7))) continue;
            PairColours p{pair_for(mode, static_cast<uint8_t>(fg | bg << 4)), 0, 0};
            pair_colours(mode, fg, bg, p.fg, p.bg);
            pairs.push_back(p);
        }
    }
    return pairs;
}

CellLook cell_look(const ColourMode& mode, uint8_t attr) {
    CellLook look;
    look.blink = (attr & 0x80) != 0;
    // Without the bright half of the palette, bright is bold.
    look.bold = mode.colors < 16 && (attr & 0x08) != 0;
    if (mode.monochrome) {
        look.reverse = (attr & 0x70) != 0 && (attr & 0x07) == 0;
        return look;
    }
    look.reverse = mode.compact_pairs && (attr & 0x77) == 0x70;
    look.pair = pair_for(mode, attr & 0x7F);
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    if (mode.compact_pairs) {
        // The colours of the pair the cell is drawn with.
        fg &= 7;
        if (look.reverse) {
            fg = 7;
            bg = 0;
        }
    }
    pair_colours(mode, fg, bg, look.fg, look.bg);
    return look;
}

std::string sgr_for(const ColourMode& mode, uint8_t attr) {
    CellLook look = cell_look(mode, attr);
    std::string s = "\033[0";
    if (!mode.monochrome) {
        if (mode.colors >= 256) {
            s += ";38;5;" + std::to_string(look.fg) + ";48;5;" + std::to_string(look.bg);
        } else {
            s += ';';
            s += std::to_string(look.fg >= 8 ? 90 + look.fg - 8 : 30 + look.fg);
            s += ';';
            s += std::to_string(40 + look.bg);
        }
    }
    if (look.bold) s += ";1";
    if (look.reverse) s += ";7";
    if (look.blink) s += ";5";
    s += "m";
    return s;
}

}  // namespace ts
