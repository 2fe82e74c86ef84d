#pragma once
// Turns one frame into the next on a real terminal in about the fewest bytes
// its own strings allow. Only the cells that changed are written; each
// cursor move is the shortest of the terminal's moves or of writing over the
// cells between again, and each change of colours sends only what changes.
// Every cell carries its background explicitly, so the page looks the same
// on any terminal theme and needs no erase that some terminals would fill
// with their own colour.

#include <array>
#include <cstdint>
#include <string>

#include "textscreen/cell_screen.h"
#include "textscreen/colour_map.h"
#include "textscreen/terminal.h"

namespace ts {

// The terminal's strings, as its terminfo entry has them (with their
// parameters still to fill in); empty where the terminal has none.
struct TerminalStrings {
    std::string cup, home, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1, cr;
    std::string clear, sgr0, bold, blink, rev, setaf, setab, smacs, rmacs;
    // Inserting a character: where writing the last cell would scroll, it is
    // written one cell to the left and pushed into place.
    std::string ich, ich1, smir, rmir;
    // Writing the last column moves on to the next line (am)...
    bool auto_margin = true;
    // ...only when the next character comes (xenl), so that the bottom-right
    // cell can be written without scrolling.
    bool wrap_waits = true;
    // cud1 is a newline that the terminal's driver turns into CR LF: it
    // cannot move straight down.
    bool newline_returns = false;
};

// One cell's glyph as bytes for the terminal, and whether it is a letter of
// the terminal's line-drawing set (between smacs and rmacs).
struct Glyph {
    char bytes[4] = {' ', 0, 0, 0};
    uint8_t size = 1;
    bool line_set = false;
};
using GlyphTable = std::array<Glyph, 256>;

// Glyphs as UTF-8, for a UTF-8 terminal.
GlyphTable utf8_glyphs();

class FrameWriter {
  public:
    FrameWriter() = default;
    FrameWriter(const TerminalStrings& strings, const ColourMode& mode, const GlyphTable& glyphs);

    // Nothing of what the terminal shows is known any more (a new page, a
    // resize, a return from the shell): the next frame clears the page and
    // draws every cell.
    void forget() { known_ = false; }

    // Appends to `out` what turns the page drawn so far into `screen` with
    // the pointer's cell on top. Only the first `rows` x `cols` cells show;
    // the terminal is `term_rows` x `term_cols` (wider or taller than the
    // page, or smaller after a resize).
    void write(const CellScreen& screen, const PointerCell& pointer, int rows, int cols,
               int term_rows, int term_cols, std::string& out);

  private:
    struct Look {
        int fg = -1, bg = -1;  // -1: the terminal's own
        bool bold = false, blink = false, reverse = false;
        bool operator==(const Look&) const = default;
    };
    Look look_of(uint8_t attr) const { return looks_[attr]; }
    void move_to(int row, int col, const CellScreen& target, std::string& out);
    void set_look(const Look& look, std::string& out);
    void put_cell(const Cell& cell, std::string& out);
    bool put_last_cell(const CellScreen& target, int row, int col, std::string& out);

    TerminalStrings s_;
    bool ecma_ = false;  // every style string is an ECMA-48 SGR: combine them
    std::array<Look, 256> looks_{};
    // The colours the looks use, filled in once: SGR parameters ("38;5;19")
    // where ecma_, else the terminal's whole strings.
    std::array<std::string, 256> fg_, bg_;
    GlyphTable glyphs_{};
    // What the terminal shows, and where its cursor and style are.
    CellScreen drawn_;
    bool known_ = false;
    int row_ = -1, col_ = -1;  // -1: not known
    bool wrap_pending_ = false;
    bool look_known_ = false;
    Look look_;
    bool line_set_ = false;
    int term_rows_ = screen_rows, term_cols_ = screen_cols;
};

}  // namespace ts
