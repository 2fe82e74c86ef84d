#pragma once
// Turns one frame into the next on a real terminal in about the fewest bytes
// its own strings allow. Only the cells that look different are written;
// each cursor move is the shortest of the terminal's moves or of writing over
// the cells between again, each change of colours sends only what changes,
// and a run of alike cells is written, repeated (rep) or erased (ech, el, ed,
// clear), whichever is shortest. Every cell carries its background
// explicitly, so the page looks the same on any terminal theme: an erase is
// used only where the terminal fills it with the current background (bce).
// A blank shows no text colour, so none is sent for it unless it is reversed
// or blinks.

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
    // Erasing to the end of the line or of the page, erasing characters
    // without moving, and repeating one character.
    std::string el, ed, ech, rep;
    // An erase fills with the current background (else the terminal's own).
    bool bce = false;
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
// the terminal's line-drawing set (between smacs and rmacs). `line_alt`: the
// letter of that set that shows the same glyph (0: none), where the glyph
// may go either way; the writer takes the set for a run long enough to pay
// for the switches.
struct Glyph {
    char bytes[4] = {' ', 0, 0, 0};
    uint8_t size = 1;
    bool line_set = false;
    char line_alt = 0;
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
    // draws every cell; without `clear`, it draws every cell of the page
    // over what is there and leaves the rest of the terminal as it is.
    void forget(bool clear = true) {
        known_ = false;
        clear_first_ = clear;
    }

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
    // A blank whose text colour does not show: its background is all.
    bool plain_blank(const Cell& cell) const;
    // Whether the two cells look the same on the terminal.
    bool shows_same(const Cell& a, const Cell& b) const;
    // Whether writing the cell with this style shows it as it should.
    bool fits_look(const Cell& cell, const Look& look) const;
    bool same_glyph(const Cell& a, const Cell& b) const;

    // The shortest way from (r0, c0) to (row, col); `writes`: a glyph is
    // written there next, so that a waiting wrap may take the cursor on.
    std::string move_string(int r0, int c0, bool pending, int row, int col,
                            const CellScreen& target, bool writes) const;
    void move_to(int row, int col, const CellScreen& target, std::string& out, bool writes = false);
    std::string look_string(const Look& to, bool* ends_line_set) const;
    std::string look_change(const Look& from, bool from_known, const Look& to,
                            bool* ends_line_set) const;
    // The style the next cell is written in after one in `now`.
    Look look_for_next(const Cell& cell, const Look& now) const;
    void set_look(const Look& look, std::string& out);
    // The cheapest style that shows the cell (for a plain blank any style
    // with its background: the next cell's, where it shares it, or ours).
    Look look_for(const Cell& cell, const Cell* next) const;
    // The cheapest style an erase to this background can be made in.
    Look erase_look(int bg) const;
    // The glyph as it goes out: in the line-drawing set where it has a
    // letter there and the set is on (or `line_set` asks for it).
    const Glyph& sent_glyph(uint8_t ch, bool line_set) const;
    // Whether switching to the line-drawing set at (row, col) costs fewer
    // bytes than the glyphs of the run from there as they are.
    bool line_set_pays(const CellScreen& target, int row, int col, int cols, bool all) const;
    void put_cell(const Cell& cell, std::string& out, bool line_set = false);
    void end_line_set(std::string& out);
    void advance(int n);
    bool put_last_cell(const CellScreen& target, int row, int col, std::string& out);
    std::string fill_rep(const Glyph& g, int n) const;
    std::string fill_ech(int n) const;
    // Writes the changed cells of one row from `col` on up to the first
    // changed cell that another form should take; returns where it got.
    int write_run(const CellScreen& target, int row, int col, int cols, bool all, std::string& out);
    // The first cell after (row, col) that must be written, or false.
    bool next_change(const CellScreen& target, int row, int col, int rows, int cols, bool all,
                     int& nrow, int& ncol) const;

    TerminalStrings s_;
    bool ecma_ = false;  // every style string is an ECMA-48 SGR: combine them
    std::array<Look, 256> looks_{};
    // The colours the looks use, filled in once: SGR parameters ("38;5;19")
    // where ecma_, else the terminal's whole strings.
    std::array<std::string, 256> fg_, bg_;
    // rep as the glyph followed by this string of the count (the glyph
    // may then be any of ours, not only one byte), where the terminal has it.
    bool rep_usable_ = false;
    GlyphTable glyphs_{};
    // The line-drawing letters of glyphs that have one (line_alt), as glyphs.
    GlyphTable alt_glyphs_{};
    // sgr0 ends the line-drawing set by itself.
    bool reset_ends_line_set_ = false;
    bool uses_line_set_ = false;
    // What the terminal shows, and where its cursor and style are.
    CellScreen drawn_;
    bool known_ = false;
    bool clear_first_ = true;
    int row_ = -1, col_ = -1;  // -1: not known
    bool wrap_pending_ = false;
    bool look_known_ = false;
    Look look_;
    bool line_set_ = false;
    int term_rows_ = screen_rows, term_cols_ = screen_cols;
    int rows_ = screen_rows, cols_ = screen_cols;
};

}  // namespace ts
