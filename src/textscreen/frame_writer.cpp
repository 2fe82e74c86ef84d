#include "textscreen/frame_writer.h"

#include <algorithm>
#include <cstring>

#include "text/cp437.h"
#include "textscreen/terminfo_strings.h"

namespace ts {

namespace {

std::string fill(const std::string& cap, int a = 0, int b = 0) {
    return fill_cap(cap, a, b);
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
        text::append_utf8(u, text::cp437_to_unicode[ch]);
        Glyph& g = table[static_cast<size_t>(ch)];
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
          &s_.blink, &s_.rev, &s_.smacs, &s_.rmacs, &s_.ich1, &s_.smir, &s_.rmir, &s_.el, &s_.ed})
        *cap = fill(*cap);
    // rep must write the glyph itself first and then only the count, so
    // that it repeats any one-byte glyph of ours.
    if (!s_.rep.empty()) {
        std::string a = fill(s_.rep, 'A', 3), b = fill(s_.rep, 'B', 3);
        rep_usable_ = a.size() > 1 && a[0] == 'A' && b.size() == a.size() && b[0] == 'B' &&
                      a.compare(1, std::string::npos, b, 1) == 0 &&
                      a.find('A', 1) == std::string::npos;
    }
    // A glyph goes through the line-drawing set only where the terminal can
    // switch to it and back.
    bool switches = !s_.smacs.empty() && !s_.rmacs.empty();
    reset_ends_line_set_ = !s_.rmacs.empty() && s_.sgr0.find(s_.rmacs) != std::string::npos;
    for (size_t ch = 0; ch < glyphs_.size(); ++ch) {
        Glyph& g = glyphs_[ch];
        if (g.line_set) g.line_alt = 0;
        if (!switches) g.line_alt = 0;
        if (g.line_alt != 0) alt_glyphs_[ch] = Glyph{{g.line_alt, 0, 0, 0}, 1, true, g.line_alt};
        uses_line_set_ = uses_line_set_ || g.line_set || g.line_alt != 0;
    }
    for (int a = 0; a < 256; ++a) {
        CellLook c = cell_look(mode, static_cast<uint8_t>(a));
        looks_[static_cast<size_t>(a)] = Look{c.fg, c.bg, c.bold, c.blink, c.reverse};
    }
    // Where every style string is an SGR, one sequence carries a whole
    // change (both colours and the attributes) and an attribute is turned
    // off alone; otherwise a reset and the strings one by one.
    std::string p;
    bool ecma = sgr_params(without_charset_reset(s_.sgr0), p) && (p.empty() || p == "0");
    for (const std::string* cap : {&s_.bold, &s_.blink, &s_.rev}) {
        if (!cap->empty() && !sgr_params(*cap, p)) ecma = false;
    }
    for (const Look& l : looks_) {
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
    if (ecma_) {
        for (auto* table : {&fg_, &bg_}) {
            for (std::string& seq : *table) {
                if (!seq.empty()) sgr_params(std::string(seq), seq);
            }
        }
    }
}

bool FrameWriter::same_glyph(const Cell& a, const Cell& b) const {
    const Glyph& x = glyphs_[a.ch];
    const Glyph& y = glyphs_[b.ch];
    return x.size == y.size && x.line_set == y.line_set &&
           std::memcmp(x.bytes, y.bytes, x.size) == 0;
}

bool FrameWriter::plain_blank(const Cell& cell) const {
    const Glyph& g = glyphs_[cell.ch];
    const Look& l = looks_[cell.attr];
    return g.size == 1 && g.bytes[0] == ' ' && !g.line_set && !l.reverse && !l.blink;
}

bool FrameWriter::shows_same(const Cell& a, const Cell& b) const {
    if (!same_glyph(a, b)) return false;
    const Look& x = looks_[a.attr];
    const Look& y = looks_[b.attr];
    return x == y || (x.bg == y.bg && plain_blank(a) && plain_blank(b));
}

bool FrameWriter::fits_look(const Cell& cell, const Look& look) const {
    const Look& want = looks_[cell.attr];
    return want == look ||
           (plain_blank(cell) && look.bg == want.bg && !look.reverse && !look.blink);
}

std::string FrameWriter::look_string(const Look& to, bool* ends_line_set) const {
    return look_change(look_, look_known_, to, ends_line_set);
}

std::string FrameWriter::look_change(const Look& from_look, bool from_known, const Look& to,
                                     bool* ends_line_set) const {
    if (ends_line_set) *ends_line_set = false;
    if (from_known && from_look == to) return {};
    std::string out;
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
        if (full == "0") full.clear();
        std::string seq = full;
        if (from_known) {
            if (from_look.bold != to.bold) join(diff, to.bold ? "1" : "22");
            if (from_look.blink != to.blink) join(diff, to.blink ? "5" : "25");
            if (from_look.reverse != to.reverse) join(diff, to.reverse ? "7" : "27");
            if (from_look.fg != to.fg) join(diff, colour(true, to.fg));
            if (from_look.bg != to.bg) join(diff, colour(false, to.bg));
            if (diff.size() < full.size()) seq = diff;
        }
        out += "\033[";
        out += seq;
        out += 'm';
    } else {
        Look from = from_look;
        bool reset = !from_known || (from.bold && !to.bold) || (from.blink && !to.blink) ||
                     (from.reverse && !to.reverse) || (from.fg >= 0 && to.fg < 0) ||
                     (from.bg >= 0 && to.bg < 0);
        if (reset) {
            out += s_.sgr0;
            from = Look{};
            if (ends_line_set && !s_.rmacs.empty() && s_.sgr0.find(s_.rmacs) != std::string::npos)
                *ends_line_set = true;
        }
        if (to.bold && !from.bold) out += s_.bold;
        if (to.blink && !from.blink) out += s_.blink;
        if (to.reverse && !from.reverse) out += s_.rev;
        if (to.fg >= 0 && to.fg != from.fg) out += fg_[static_cast<size_t>(to.fg)];
        if (to.bg >= 0 && to.bg != from.bg) out += bg_[static_cast<size_t>(to.bg)];
    }
    return out;
}

void FrameWriter::set_look(const Look& to, std::string& out) {
    bool ends_line_set = false;
    out += look_string(to, &ends_line_set);
    if (ends_line_set) line_set_ = false;
    look_ = to;
    look_known_ = true;
}

FrameWriter::Look FrameWriter::erase_look(int bg) const {
    // Any text colour will do: ours, or the terminal's own after a reset.
    Look ours = look_;
    ours.bg = bg;
    ours.blink = ours.reverse = false;
    Look own{-1, bg, false, false, false};
    if (!look_known_) return own;
    std::string a = look_string(ours, nullptr), b = look_string(own, nullptr);
    return a.size() <= b.size() ? ours : own;
}

FrameWriter::Look FrameWriter::look_for_next(const Cell& cell, const Look& now) const {
    return fits_look(cell, now) ? now : looks_[cell.attr];
}

FrameWriter::Look FrameWriter::look_for(const Cell& cell, const Cell* next) const {
    const Look& want = looks_[cell.attr];
    if (!plain_blank(cell)) return want;
    if (look_known_ && fits_look(cell, look_)) return look_;
    // The next cell's own style where a blank may take it, so that it
    // needs no change of its own; else the cheapest with the background.
    std::vector<Look> choices;
    if (next && fits_look(cell, looks_[next->attr])) choices.push_back(looks_[next->attr]);
    choices.push_back(want);
    if (look_known_) choices.push_back(erase_look(want.bg));
    // Each counted with the change the next cell then needs.
    auto cost = [&](const Look& l) {
        size_t n = look_string(l, nullptr).size();
        if (next) n += look_change(l, true, look_for_next(*next, l), nullptr).size();
        return n;
    };
    Look best = choices.front();
    size_t best_size = cost(best);
    for (const Look& l : choices) {
        size_t n = cost(l);
        if (n < best_size) {
            best = l;
            best_size = n;
        }
    }
    return best;
}

std::string FrameWriter::move_string(int r0, int c0, bool pending, int row, int col,
                                     const CellScreen& target, bool writes) const {
    if (r0 == row && c0 == col && !pending) return {};
    // Where the cursor waits after the last column, the next glyph goes to
    // the start of the next row by itself.
    if (writes && pending && s_.auto_margin && s_.wrap_waits && row == r0 + 1 && col == 0 &&
        row < term_rows_)
        return {};
    std::string best;
    bool have = false;
    std::string cup = fill(s_.cup, row, col);
    if (!cup.empty()) keep_shorter(best, have, cup);
    if (row == 0 && col == 0 && !s_.home.empty()) keep_shorter(best, have, s_.home);

    if (r0 >= 0 && c0 >= 0) {
        // After the last column the cursor's column is the terminal's own
        // business until a carriage return.
        std::string lead;
        int from_col = c0;
        bool from_known = true;
        if (pending) {
            from_known = !s_.cr.empty();
            lead = s_.cr;
            from_col = 0;
        }
        if (from_known) {
            std::string v, h;
            bool have_v = false, have_h = false;
            int n = row - r0;
            if (n == 0) keep_shorter(v, have_v, "");
            if (n == 1 && !s_.cud1.empty() && !s_.newline_returns) keep_shorter(v, have_v, s_.cud1);
            if (n == -1 && !s_.cuu1.empty()) keep_shorter(v, have_v, s_.cuu1);
            if (n > 0 && !s_.cud.empty()) keep_shorter(v, have_v, fill(s_.cud, n));
            if (n < 0 && !s_.cuu.empty()) keep_shorter(v, have_v, fill(s_.cuu, -n));
            if (n != 0 && !s_.vpa.empty()) keep_shorter(v, have_v, fill(s_.vpa, row));
            int m = col - from_col;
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
                std::string h0;
                bool have_h0 = false;
                if (col == 0) keep_shorter(h0, have_h0, "");
                if (col > 0 && !s_.cuf.empty()) keep_shorter(h0, have_h0, fill(s_.cuf, col));
                if (col == 1 && !s_.cuf1.empty()) keep_shorter(h0, have_h0, s_.cuf1);
                if (col > 0 && !s_.hpa.empty()) keep_shorter(h0, have_h0, fill(s_.hpa, col));
                if (have_h0) keep_shorter(best, have, "\n" + h0);
            }
        }
        // The cells between, written again as they are, when they show
        // as they should in the style and character set the cursor has now.
        if (!pending && row == r0 && col > c0 && look_known_ &&
            (!have || static_cast<size_t>(col - c0) < best.size())) {
            std::string over;
            bool fits = true;
            for (int c = c0; c < col && fits; ++c) {
                const Cell& cell = target.at(row, c);
                const Glyph& g = sent_glyph(cell.ch, false);
                fits = fits_look(cell, look_) && g.line_set == line_set_ &&
                       shows_same(drawn_.at(row, c), cell);
                over.append(g.bytes, g.size);
            }
            if (fits) keep_shorter(best, have, over);
        }
    }
    return best;
}

void FrameWriter::move_to(int row, int col, const CellScreen& target, std::string& out,
                          bool writes) {
    out += move_string(row_, col_, wrap_pending_, row, col, target, writes);
    row_ = row;
    col_ = col;
    wrap_pending_ = false;
}

void FrameWriter::advance(int n) {
    if (col_ + n < term_cols_) {
        col_ += n;
    } else if (!s_.auto_margin) {
        // Stays on the last column.
        col_ = term_cols_ - 1;
    } else if (s_.wrap_waits) {
        col_ = term_cols_ - 1;
        wrap_pending_ = true;
    } else {
        ++row_;
        col_ = 0;
    }
}

const Glyph& FrameWriter::sent_glyph(uint8_t ch, bool line_set) const {
    const Glyph& g = glyphs_[ch];
    return g.line_alt != 0 && (line_set_ || line_set) ? alt_glyphs_[ch] : g;
}

bool FrameWriter::line_set_pays(const CellScreen& target, int row, int col, int cols,
                                bool all) const {
    // The cells from here on that are written next and have a letter in the
    // set: each run of alike ones as its glyphs, or in the set (repeated
    // where that is shorter), with the switch there and back.
    size_t as_they_are = 0, in_set = s_.smacs.size() + s_.rmacs.size();
    for (int c = col; c < cols;) {
        const Cell& cell = target.at(row, c);
        const Glyph& g = glyphs_[cell.ch];
        if (g.line_alt == 0 || (!all && c > col && shows_same(drawn_.at(row, c), cell))) break;
        int n = 1;
        while (c + n < cols && shows_same(target.at(row, c + n), cell) &&
               (all || !shows_same(drawn_.at(row, c + n), target.at(row, c + n))))
            ++n;
        as_they_are += static_cast<size_t>(n) * g.size;
        size_t letters = static_cast<size_t>(n);
        if (n >= 2 && rep_usable_)
            letters = std::min(letters, fill_rep(alt_glyphs_[cell.ch], n).size());
        in_set += letters;
        if (in_set < as_they_are) return true;
        c += n;
    }
    return in_set < as_they_are;
}

void FrameWriter::put_cell(const Cell& cell, std::string& out, bool line_set) {
    const Glyph& g = sent_glyph(cell.ch, line_set);
    if (g.line_set != line_set_) {
        out += g.line_set ? s_.smacs : s_.rmacs;
        line_set_ = g.line_set;
    }
    out.append(g.bytes, g.size);
    advance(1);
}

void FrameWriter::end_line_set(std::string& out) {
    if (!line_set_) return;
    out += s_.rmacs;
    line_set_ = false;
}

std::string FrameWriter::fill_rep(const Glyph& g, int n) const {
    std::string s = fill(s_.rep, 'A', n);
    if (s.empty()) return s;
    s[0] = g.bytes[0];
    return s;
}

std::string FrameWriter::fill_ech(int n) const {
    return fill(s_.ech, n);
}

bool FrameWriter::put_last_cell(const CellScreen& target, int row, int col, std::string& out) {
    const Cell& last = target.at(row, col);
    // A blank is erased in place, which never scrolls.
    const Look& want = looks_[last.attr];
    if (plain_blank(last) && (s_.bce || want.bg < 0) && (!s_.ech.empty() || !s_.el.empty())) {
        move_to(row, col, target, out);
        set_look(erase_look(want.bg), out);
        out += s_.el.empty() ? fill_ech(1) : s_.el;
        drawn_.at(row, col) = last;
        return true;
    }
    bool inserts = !s_.ich1.empty() || !s_.ich.empty() || (!s_.smir.empty() && !s_.rmir.empty());
    // Without a way to insert, the cell stays as it is.
    if (col == 0 || !inserts) return false;
    const Cell& before = target.at(row, col - 1);
    move_to(row, col - 1, target, out);
    set_look(look_of(last.attr), out);
    put_cell(last, out);
    move_to(row, col - 1, target, out);
    set_look(look_of(before.attr), out);
    if (!s_.ich1.empty() || !s_.ich.empty()) {
        out += s_.ich1.empty() ? fill(s_.ich, 1) : s_.ich1;
        put_cell(before, out);
    } else {
        out += s_.smir;
        put_cell(before, out);
        out += s_.rmir;
    }
    drawn_.at(row, col) = last;
    drawn_.at(row, col - 1) = before;
    return true;
}

bool FrameWriter::next_change(const CellScreen& target, int row, int col, int rows, int cols,
                              bool all, int& nrow, int& ncol) const {
    for (int r = row; r < rows; ++r) {
        for (int c = r == row ? col : 0; c < cols; ++c) {
            if (all || !shows_same(drawn_.at(r, c), target.at(r, c))) {
                nrow = r;
                ncol = c;
                return true;
            }
        }
    }
    return false;
}

int FrameWriter::write_run(const CellScreen& target, int row, int col, int cols, bool all,
                           std::string& out) {
    const Cell& cell = target.at(row, col);
    // Box lines go through the line-drawing set where it is on already or
    // where the run pays for the switch.
    bool alt =
        glyphs_[cell.ch].line_alt != 0 && (line_set_ || line_set_pays(target, row, col, cols, all));
    const Glyph& g = alt ? alt_glyphs_[cell.ch] : glyphs_[cell.ch];
    // The run of cells that look like this one, and the last of them that
    // must change. Where writing the bottom-right cell would scroll, the
    // run ends before it.
    bool last_scrolls = s_.auto_margin && !s_.wrap_waits;
    int limit = cols;
    if (last_scrolls && row == term_rows_ - 1 && cols == term_cols_) limit = cols - 1;
    int end = col + 1, last = col;
    while (end < limit && shows_same(target.at(row, end), cell)) {
        if (all || !shows_same(drawn_.at(row, end), target.at(row, end))) last = end;
        ++end;
    }
    int n = last - col + 1;
    const Cell* next = end < cols ? &target.at(row, end) : nullptr;

    enum class Form { write, rep, ech, el, ed } form = Form::write;
    size_t cost = static_cast<size_t>(n) * g.size;
    if (n >= 2 && rep_usable_ && g.size == 1) {
        size_t c = fill_rep(g, n).size();
        if (c < cost) {
            form = Form::rep;
            cost = c;
        }
    }
    const Look& want = looks_[cell.attr];
    bool erasable = plain_blank(cell) && (s_.bce || want.bg < 0);
    bool whole_width = cols == term_cols_;
    bool ed_fits = false;
    int nrow = -1, ncol = -1;
    if (erasable) {
        // Erasing leaves the cursor where it is: the move on to the next
        // change counts against it.
        auto move_from = [&](int r, int c) {
            if (nrow < 0) return size_t{0};
            bool pending = false;
            if (c >= term_cols_) {
                c = term_cols_ - 1;
                pending = s_.auto_margin && s_.wrap_waits;
                if (s_.auto_margin && !s_.wrap_waits) {
                    ++r;
                    c = 0;
                }
            }
            return move_string(r, c, pending, nrow, ncol, target, true).size();
        };
        bool more = next_change(target, row, last + 1, rows_, cols, all, nrow, ncol);
        if (!more) nrow = -1;
        size_t after_write = move_from(row, col + n);
        size_t after_erase = move_from(row, col);
        size_t extra = after_erase > after_write ? after_erase - after_write : 0;
        size_t saved = after_write > after_erase ? after_write - after_erase : 0;
        auto consider = [&](Form f, size_t c) {
            c += extra;
            c = c > saved ? c - saved : 0;
            if (c < cost) {
                form = f;
                cost = c;
            }
        };
        if (!s_.ech.empty()) consider(Form::ech, fill_ech(n).size());
        if (end == cols && whole_width && !s_.el.empty()) consider(Form::el, s_.el.size());
        // To the end of the page: every row below blank in this
        // background too, and something there to change.
        if (end == cols && whole_width && rows_ == term_rows_ && !s_.ed.empty() && nrow > row) {
            ed_fits = true;
            for (int r = row + 1; r < rows_ && ed_fits; ++r) {
                for (int c = 0; c < cols && ed_fits; ++c) {
                    const Cell& t = target.at(r, c);
                    ed_fits = plain_blank(t) && looks_[t.attr].bg == want.bg;
                }
            }
            if (ed_fits) form = Form::ed;
        }
    }

    move_to(row, col, target, out, form == Form::write || form == Form::rep);
    switch (form) {
        case Form::write:
            for (int c = col; c <= last; ++c) {
                const Cell& t = target.at(row, c);
                if (c > col && !all && shows_same(drawn_.at(row, c), t)) continue;
                move_to(row, c, target, out, true);
                set_look(look_for(t, c + 1 < cols ? &target.at(row, c + 1) : next), out);
                put_cell(t, out,
                         glyphs_[t.ch].line_alt != 0 && !line_set_ &&
                             line_set_pays(target, row, c, cols, all));
                drawn_.at(row, c) = t;
            }
            return last + 1;
        case Form::rep:
            set_look(look_for(cell, next), out);
            if (g.line_set != line_set_) {
                out += g.line_set ? s_.smacs : s_.rmacs;
                line_set_ = g.line_set;
            }
            out += fill_rep(g, n);
            advance(n);
            break;
        case Form::ech:
            set_look(erase_look(want.bg), out);
            out += fill_ech(n);
            break;
        case Form::el:
            set_look(erase_look(want.bg), out);
            out += s_.el;
            last = cols - 1;
            break;
        case Form::ed:
            set_look(erase_look(want.bg), out);
            out += s_.ed;
            last = cols - 1;
            for (int r = row + 1; r < rows_; ++r)
                for (int c = 0; c < cols; ++c) drawn_.at(r, c) = target.at(r, c);
            break;
    }
    for (int c = col; c <= last; ++c) drawn_.at(row, c) = target.at(row, c);
    return last + 1;
}

void FrameWriter::write(const CellScreen& screen, const PointerCell& pointer, int rows, int cols,
                        int term_rows, int term_cols, std::string& out) {
    term_rows_ = term_rows;
    term_cols_ = term_cols;
    rows_ = rows;
    cols_ = cols;
    CellScreen target = screen;
    if (pointer.shown && pointer.row >= 0 && pointer.row < screen_rows && pointer.col >= 0 &&
        pointer.col < screen_cols)
        target.at(pointer.row, pointer.col) = Cell{pointer.ch, pointer.attr};
    bool all = !known_;
    if (all) {
        // The terminal's own reset (it ends the line-drawing set too), then
        // a clear: in the background most of the page's blanks have, where
        // the page is the whole terminal and the clear takes that colour,
        // else in the terminal's own colours for whatever lies beyond it.
        out += s_.sgr0;
        if (uses_line_set_ && !reset_ends_line_set_) out += s_.rmacs;
        look_ = Look{};
        look_known_ = true;
        line_set_ = false;
        wrap_pending_ = false;
        if (!s_.clear.empty() && clear_first_) {
            int best = -1, best_count = 0;
            if (s_.bce && rows == term_rows && cols == term_cols) {
                std::array<int, 257> count{};
                std::array<int, 257> attr{};
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < cols; ++c) {
                        const Cell& t = target.at(r, c);
                        if (!plain_blank(t)) continue;
                        int bg = looks_[t.attr].bg;
                        if (bg < -1 || bg > 255) continue;
                        auto i = static_cast<size_t>(bg + 1);
                        attr[i] = t.attr;
                        if (++count[i] > best_count) {
                            best_count = count[i];
                            best = static_cast<int>(i);
                        }
                    }
                }
                if (best_count >= 16) {
                    set_look(erase_look(best - 1), out);
                    for (int r = 0; r < rows; ++r)
                        for (int c = 0; c < cols; ++c)
                            drawn_.at(r, c) = Cell{' ', static_cast<uint8_t>(attr[best])};
                    all = false;
                }
            }
            out += s_.clear;
            row_ = col_ = 0;
        } else {
            row_ = col_ = -1;
        }
    }
    // Without a waiting wrap, writing the bottom-right cell of the terminal
    // would scroll the page.
    bool last_scrolls = s_.auto_margin && !s_.wrap_waits;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols;) {
            const Cell& cell = target.at(r, c);
            if (!all && shows_same(drawn_.at(r, c), cell)) {
                ++c;
                continue;
            }
            if (last_scrolls && r == term_rows - 1 && c == term_cols - 1) {
                put_last_cell(target, r, c, out);
                ++c;
                continue;
            }
            c = write_run(target, r, c, cols, all, out);
        }
    }
    // Between frames the terminal is always in its own set: a signal's
    // restore and whatever else is written find it as they expect.
    end_line_set(out);
    known_ = true;
}

}  // namespace ts
