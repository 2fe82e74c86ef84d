/*
 * Draws a frame by comparing it with drawn_, the copy of what the terminal shows, and appending
 * bytes for the cells that differ. For each such cell write calls move_to, set_look and put_cell
 * in that order, and each of them compares its goal with the tracked cursor, style and character
 * set to send little or nothing. That tracking must match what the terminal really does: one wrong
 * step misplaces or miscolours the cells after it. The constructor prepares the strings and
 * decides whether styles can be combined into single SGR sequences.
 */
#include "textscreen/frame_writer.h"

#include <algorithm>
#include <cstring>

#include "textscreen/cp437.h"
#include "textscreen/curses_headers.h"

namespace ts {

namespace {

// A terminal string with its parameters in. Delays ($<5>) are left out: they
// were for real serial terminals, and written as text they would show.
std::string fill(const std::string& cap, int a = 0, int b = 0) {
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), a, b);
    if (s == nullptr) return {};
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            // p stops on the '>' and the loop steps past it; a "$<" that is never closed is kept
            // as text.
            if (end) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

// The parameters of an ECMA-48 SGR sequence ("\033[1;34m" -> "1;34"), or
// false when the string is something else.
bool sgr_params(const std::string& seq, std::string& params) {
    if (seq.size() < 3 || seq[0] != '\033' || seq[1] != '[' || seq.back() != 'm') return false;
    // Drops the two leading bytes and the final 'm': "\033[1;34m" has 7 bytes, so 4 are kept.
    // "\033[m" gives empty parameters and still counts as an SGR.
    params = seq.substr(2, seq.size() - 3);
    for (char c : params) {
        if (!(c == ';' || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// A reset without the parts that end the line-drawing set (SI, ESC ( B),
// which the writer keeps track of on its own.
std::string without_charset_reset(std::string seq) {
    for (const char* part : {"\033(B", "\017"}) {
        for (size_t at; (at = seq.find(part)) != std::string::npos;)
            seq.erase(at, std::strlen(part));
    }
    return seq;
}

void join(std::string& params, const std::string& part) {
    if (!params.empty()) params += ';';
    params += part;
}

// The shortest of the candidates that can be had.
void keep_shorter(std::string& best, bool& have, const std::string& candidate) {
    if (!have || candidate.size() < best.size()) {
        best = candidate;
        have = true;
    }
}

}  // namespace

GlyphTable utf8_glyphs() {
    GlyphTable table;
    for (int ch = 0; ch < 256; ++ch) {
        std::string u;
        append_utf8(u, cp437_to_unicode[ch]);
        Glyph& g = table[static_cast<size_t>(ch)];
        // line_set stays false in this table, so put_cell never sends smacs for it.
        g.size = static_cast<uint8_t>(std::min<size_t>(u.size(), sizeof g.bytes));
        std::copy_n(u.data(), g.size, g.bytes);
    }
    return table;
}

FrameWriter::FrameWriter(const TerminalStrings& strings, const ColourMode& mode,
                         const GlyphTable& glyphs)
    : s_(strings), glyphs_(glyphs) {
    // The strings without parameters, filled once.
    for (std::string* cap :
         {&s_.home, &s_.cuf1, &s_.cub1, &s_.cuu1, &s_.cud1, &s_.cr, &s_.clear, &s_.sgr0, &s_.bold,
          &s_.blink, &s_.rev, &s_.smacs, &s_.rmacs, &s_.ich1, &s_.smir, &s_.rmir})
        *cap = fill(*cap);
    for (int a = 0; a < 256; ++a) {
        CellLook c = cell_look(mode, static_cast<uint8_t>(a));
        looks_[static_cast<size_t>(a)] = Look{c.fg, c.bg, c.bold, c.blink, c.reverse};
    }
    // Where every style string is an SGR, one sequence carries a whole
    // change (both colours and the attributes) and an attribute is turned
    // off alone; otherwise a reset and the strings one by one.
    std::string p;
    // set_look starts its full sequence with "0", so the terminal's own reset has to mean the
    // same: "\033[m" or "\033[0m".
    bool ecma = sgr_params(without_charset_reset(s_.sgr0), p) && (p.empty() || p == "0");
    for (const std::string* cap : {&s_.bold, &s_.blink, &s_.rev}) {
        if (!cap->empty() && !sgr_params(*cap, p)) ecma = false;
    }
    for (const Look& l : looks_) {
        // Colours shared by several looks are filled only once, and a colour of -1 has no string.
        if (l.fg >= 0 && l.fg < 256 && fg_[static_cast<size_t>(l.fg)].empty())
            fg_[static_cast<size_t>(l.fg)] = fill(s_.setaf, l.fg);
        if (l.bg >= 0 && l.bg < 256 && bg_[static_cast<size_t>(l.bg)].empty())
            bg_[static_cast<size_t>(l.bg)] = fill(s_.setab, l.bg);
    }
    for (const auto* table : {&fg_, &bg_}) {
        for (const std::string& seq : *table) {
            if (!seq.empty() && !sgr_params(seq, p)) ecma = false;
        }
    }
    ecma_ = ecma;
    // Stripped only after every string has passed the test, so the tables hold either bare
    // parameters throughout or whole strings throughout. set_look relies on ecma_ to tell which.
    if (ecma_) {
        for (auto* table : {&fg_, &bg_}) {
            for (std::string& seq : *table) {
                if (!seq.empty()) sgr_params(std::string(seq), seq);
            }
        }
    }
}

// Sends what turns the current style into `to`. In the ECMA form it builds a full sequence that
// starts from a reset and a diff of the changes, and sends the shorter. Otherwise it can only add
// to a style, so turning anything off takes a reset first.
void FrameWriter::set_look(const Look& to, std::string& out) {
    if (look_known_ && look_ == to) return;
    if (ecma_) {
        std::string full = "0", diff;
        auto colour = [&](bool fg, int c) -> const std::string& {
            static const std::string own_fg = "39", own_bg = "49";
            if (c < 0) return fg ? own_fg : own_bg;
            return (fg ? fg_ : bg_)[static_cast<size_t>(c)];
        };
        if (to.bold) join(full, "1");
        if (to.blink) join(full, "5");
        if (to.reverse) join(full, "7");
        if (to.fg >= 0) join(full, colour(true, to.fg));
        if (to.bg >= 0) join(full, colour(false, to.bg));
        // A plain reset is sent as "\033[m", a byte shorter than "\033[0m".
        if (full == "0") full.clear();
        std::string seq = full;
        // A diff needs a known starting point. Dropping bold while keeping colours "31" and "44"
        // makes full "0;31;44" and diff "22", so only "\033[22m" is sent.
        if (look_known_) {
            if (look_.bold != to.bold) join(diff, to.bold ? "1" : "22");
            if (look_.blink != to.blink) join(diff, to.blink ? "5" : "25");
            if (look_.reverse != to.reverse) join(diff, to.reverse ? "7" : "27");
            if (look_.fg != to.fg) join(diff, colour(true, to.fg));
            if (look_.bg != to.bg) join(diff, colour(false, to.bg));
            if (diff.size() < full.size()) seq = diff;
        }
        out += "\033[";
        out += seq;
        out += 'm';
    } else {
        Look from = look_;
        bool reset = !look_known_ || (from.bold && !to.bold) || (from.blink && !to.blink) ||
                     (from.reverse && !to.reverse) || (from.fg >= 0 && to.fg < 0) ||
                     (from.bg >= 0 && to.bg < 0);
        if (reset) {
            out += s_.sgr0;
            // After the reset nothing is set, so every attribute and colour wanted is sent again
            // below.
            from = Look{};
            // An sgr0 that contains rmacs has also ended the line-drawing set; unless this is
            // noted, put_cell would write line letters as plain text.
            if (!s_.rmacs.empty() && s_.sgr0.find(s_.rmacs) != std::string::npos) line_set_ = false;
        }
        if (to.bold && !from.bold) out += s_.bold;
        if (to.blink && !from.blink) out += s_.blink;
        if (to.reverse && !from.reverse) out += s_.rev;
        if (to.fg >= 0 && to.fg != from.fg) out += fg_[static_cast<size_t>(to.fg)];
        if (to.bg >= 0 && to.bg != from.bg) out += bg_[static_cast<size_t>(to.bg)];
    }
    look_ = to;
    look_known_ = true;
}

// Collects every move the terminal's strings allow and sends the shortest; on a tie the earlier
// candidate stays. With the cursor's position unknown only cup and home can be used, since the
// others count from where it is.
void FrameWriter::move_to(int row, int col, const CellScreen& target, std::string& out) {
    if (row_ == row && col_ == col && !wrap_pending_) return;
    std::string best;
    bool have = false;
    std::string cup = fill(s_.cup, row, col);
    if (!cup.empty()) keep_shorter(best, have, cup);
    if (row == 0 && col == 0 && !s_.home.empty()) keep_shorter(best, have, s_.home);

    if (row_ >= 0 && col_ >= 0) {
        // After the last column the cursor's column is the terminal's own
        // business until a carriage return.
        std::string lead;
        int c0 = col_;
        bool from_known = true;
        // The carriage return brings the column to a known 0, and the horizontal move is then
        // counted from there. Without cr no relative move is possible.
        if (wrap_pending_) {
            from_known = !s_.cr.empty();
            lead = s_.cr;
            c0 = 0;
        }
        if (from_known) {
            // The vertical and horizontal parts are chosen apart and then joined. From row 3,
            // column 10 to row 4, column 10 the horizontal part is empty, and cud1 alone can be
            // the whole move.
            std::string v, h;
            bool have_v = false, have_h = false;
            int n = row - row_;
            if (n == 0) keep_shorter(v, have_v, "");
            // Barred where a newline also returns the carriage, because the horizontal part counts
            // on the column staying put.
            if (n == 1 && !s_.cud1.empty() && !s_.newline_returns) keep_shorter(v, have_v, s_.cud1);
            if (n == -1 && !s_.cuu1.empty()) keep_shorter(v, have_v, s_.cuu1);
            if (n > 0 && !s_.cud.empty()) keep_shorter(v, have_v, fill(s_.cud, n));
            if (n < 0 && !s_.cuu.empty()) keep_shorter(v, have_v, fill(s_.cuu, -n));
            if (n != 0 && !s_.vpa.empty()) keep_shorter(v, have_v, fill(s_.vpa, row));
            int m = col - c0;
            if (m == 0) keep_shorter(h, have_h, "");
            if (col == 0 && !s_.cr.empty()) keep_shorter(h, have_h, s_.cr);
            if (m == 1 && !s_.cuf1.empty()) keep_shorter(h, have_h, s_.cuf1);
            if (m == -1 && !s_.cub1.empty()) keep_shorter(h, have_h, s_.cub1);
            if (m > 0 && !s_.cuf.empty()) keep_shorter(h, have_h, fill(s_.cuf, m));
            if (m < 0 && !s_.cub.empty()) keep_shorter(h, have_h, fill(s_.cub, -m));
            if (m != 0 && !s_.hpa.empty()) keep_shorter(h, have_h, fill(s_.hpa, col));
            if (have_v && have_h) keep_shorter(best, have, lead + v + h);
            // A newline the driver makes CR LF: the start of the next row.
            if (n == 1 && s_.newline_returns && s_.cud1 == "\n") {
                // The column is 0 after this newline, so the rest of the way is counted from there
                // and not from col_: column 5 needs a cuf of 5. The carriage return also makes
                // `lead` unnecessary.
                std::string h0;
                bool have_h0 = false;
                if (col == 0) keep_shorter(h0, have_h0, "");
                if (col > 0 && !s_.cuf.empty()) keep_shorter(h0, have_h0, fill(s_.cuf, col));
                if (col == 1 && !s_.cuf1.empty()) keep_shorter(h0, have_h0, s_.cuf1);
                if (col > 0 && !s_.hpa.empty()) keep_shorter(h0, have_h0, fill(s_.hpa, col));
                if (have_h0) keep_shorter(best, have, "\n" + h0);
            }
        }
        // The cells between, written again as they are, when they show the
        // style and character set the cursor has now.
        if (!wrap_pending_ && row == row_ && col > col_ && look_known_ &&
            (!have || static_cast<size_t>(col - col_) < best.size())) {
            std::string over;
            bool fits = true;
            for (int c = col_; c < col && fits; ++c) {
                // write goes through a row from left to right, so the cells before `col` already
                // show what the target holds and writing them again changes nothing.
                const Cell& cell = target.at(row, c);
                const Glyph& g = glyphs_[cell.ch];
                fits = look_of(cell.attr) == look_ && g.line_set == line_set_;
                over.append(g.bytes, g.size);
            }
            if (fits) keep_shorter(best, have, over);
        }
    }
    out += best;
    row_ = row;
    col_ = col;
    wrap_pending_ = false;
}

// Writes the glyph at the cursor and then moves the tracked cursor as the terminal will. The
// caller must have set position and style already; only the character set is switched here.
void FrameWriter::put_cell(const Cell& cell, std::string& out) {
    const Glyph& g = glyphs_[cell.ch];
    if (g.line_set != line_set_) {
        out += g.line_set ? s_.smacs : s_.rmacs;
        line_set_ = g.line_set;
    }
    out.append(g.bytes, g.size);
    // With 80 columns, a cell at column 78 moves the cursor to 79. A cell at 79 leaves it there,
    // leaves a wrap waiting or starts the next row, depending on the terminal's margin flags.
    if (col_ + 1 < term_cols_) {
        ++col_;
    } else if (!s_.auto_margin) {
        // Stays on the last column.
    } else if (s_.wrap_waits) {
        wrap_pending_ = true;
    } else {
        ++row_;
        col_ = 0;
    }
}

// Fills the bottom-right cell without writing in the last column. With col 79, the last cell's
// glyph goes to column 78, the cursor returns there, and inserting the glyph that belongs at 78
// pushes the first one to 79.
bool FrameWriter::put_last_cell(const CellScreen& target, int row, int col, std::string& out) {
    bool inserts = !s_.ich1.empty() || !s_.ich.empty() || (!s_.smir.empty() && !s_.rmir.empty());
    // Without a way to insert, the cell stays as it is.
    if (col == 0 || !inserts) return false;
    const Cell& last = target.at(row, col);
    const Cell& before = target.at(row, col - 1);
    move_to(row, col - 1, target, out);
    set_look(look_of(last.attr), out);
    put_cell(last, out);
    move_to(row, col - 1, target, out);
    set_look(look_of(before.attr), out);
    if (!s_.ich1.empty() || !s_.ich.empty()) {
        // ich1 was filled in the constructor, while ich still takes its count. Either one opens a
        // blank that the next glyph fills; in smir mode the glyph itself pushes the rest aside.
        out += s_.ich1.empty() ? fill(s_.ich, 1) : s_.ich1;
        put_cell(before, out);
    } else {
        out += s_.smir;
        put_cell(before, out);
        out += s_.rmir;
    }
    // Both cells are recorded, since both were written. The early return above records nothing.
    drawn_.at(row, col) = last;
    drawn_.at(row, col - 1) = before;
    return true;
}

void FrameWriter::write(const CellScreen& screen, const PointerCell& pointer, int rows, int cols,
                        int term_rows, int term_cols, std::string& out) {
    // Set before any cell is written, because put_cell finds the right edge from term_cols_.
    term_rows_ = term_rows;
    term_cols_ = term_cols;
    // The pointer goes into a copy as an ordinary cell. When it moves on, its old cell differs
    // from drawn_ again and the comparison below restores it.
    CellScreen target = screen;
    if (pointer.shown && pointer.row >= 0 && pointer.row < screen_rows && pointer.col >= 0 &&
        pointer.col < screen_cols)
        target.at(pointer.row, pointer.col) = Cell{pointer.ch, pointer.attr};
    bool all = !known_;
    if (all) {
        // The terminal's own reset (it ends the line-drawing set too), then
        // a clear in its own colours for whatever lies beyond the page.
        out += s_.sgr0;
        look_ = Look{};
        look_known_ = true;
        line_set_ = false;
        wrap_pending_ = false;
        if (!s_.clear.empty()) {
            out += s_.clear;
            row_ = col_ = 0;
        } else {
            // Without a clear string the cursor could be anywhere, so the first move must be an
            // absolute one.
            row_ = col_ = -1;
        }
    }
    // Without a waiting wrap, writing the bottom-right cell of the terminal
    // would scroll the page.
    bool last_scrolls = s_.auto_margin && !s_.wrap_waits;
    // Both limits must lie within the page, as they index target and drawn_.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = target.at(r, c);
            // After forget, drawn_ no longer says what is on the terminal, so even cells that
            // match it are written.
            if (!all && drawn_.at(r, c) == cell) continue;
            if (last_scrolls && r == term_rows - 1 && c == term_cols - 1) {
                put_last_cell(target, r, c, out);
                continue;
            }
            move_to(r, c, target, out);
            set_look(look_of(cell.attr), out);
            put_cell(cell, out);
            drawn_.at(r, c) = cell;
        }
    }
    known_ = true;
}

}  // namespace ts
