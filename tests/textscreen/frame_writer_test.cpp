#include "textscreen/frame_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace ts {
namespace {

// A small terminal that reads what the writer sends: cursor moves, SGR,
// clear, the erases (el, ed, ech: in the current background or the
// terminal's own), repeat, insert (one character, or insert mode), CR, LF,
// BS, UTF-8 glyphs and the line-drawing shifts, with the automatic margin of
// the terminal types we meet (the cursor waits after the last column, wraps
// at once, or stays there). Where it is given the letters of its line-drawing
// set, a shifted letter shows as the box line it stands for (and any other
// shifted byte as something no page holds).
struct MiniTerm {
    struct Cell {
        std::string glyph = " ";
        int fg = -1, bg = -1;
        bool bold = false, blink = false, reverse = false, line_set = false;
        bool operator==(const Cell&) const = default;
    };
    int rows, cols;
    bool wrap_waits;
    bool bce = false;
    bool auto_margin = true;
    std::vector<std::vector<Cell>> grid;
    int r = 0, c = 0;
    bool pending = false;
    Cell pen;
    bool shifted = false;
    bool inserting = false;
    std::map<std::string, std::string> line_letters;
    std::string last;
    // Counts wraps below the last row. The grid itself is not moved, so a test has to check that
    // this stays 0.
    int scrolled = 0;

    MiniTerm(int rows_, int cols_, bool waits)
        : rows(rows_),
          cols(cols_),
          wrap_waits(waits),
          grid(static_cast<size_t>(rows_), std::vector<Cell>(static_cast<size_t>(cols_))) {}

    Cell erased() const {
        Cell e;
        if (bce) e.bg = pen.bg;
        return e;
    }
    void erase(int row, int from, int to) {
        for (int k = from; k < to && k < cols; ++k)
            grid[static_cast<size_t>(row)][static_cast<size_t>(k)] = erased();
    }

    // Applies the parameters from left to right, as one sequence may carry several changes: 93;41
    // sets foreground 11 and background 1. An unknown number fails the test rather than being
    // passed over.
    void sgr(const std::vector<int>& p) {
        for (size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) {
                pen = Cell{};
            } else if (v == 1) {
                pen.bold = true;
            } else if (v == 5) {
                pen.blink = true;
            } else if (v == 7) {
                pen.reverse = true;
            } else if (v == 22) {
                pen.bold = false;
            } else if (v == 25) {
                pen.blink = false;
            } else if (v == 27) {
                pen.reverse = false;
            } else if (v >= 30 && v <= 37) {
                pen.fg = v - 30;
            } else if (v >= 90 && v <= 97) {
                pen.fg = v - 90 + 8;
            } else if (v >= 40 && v <= 47) {
                pen.bg = v - 40;
            } else if (v == 39) {
                pen.fg = -1;
            } else if (v == 49) {
                pen.bg = -1;
            } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
                (v == 38 ? pen.fg : pen.bg) = p[i + 2];
                // The 5 and the colour number belong to the 38 or 48. Left in the loop, they would
                // be read as parameters of their own, the 5 as blink.
                i += 2;
            } else {
                ADD_FAILURE() << "unknown SGR parameter " << v;
            }
        }
    }

    void put(const std::string& glyph) {
        if (pending) {
            pending = false;
            c = 0;
            if (++r == rows) {
                ++scrolled;
                r = rows - 1;
            }
        }
        Cell cell = pen;
        cell.glyph = glyph;
        cell.line_set = shifted;
        if (shifted && !line_letters.empty()) {
            auto it = line_letters.find(glyph);
            cell.glyph = it != line_letters.end() ? it->second : "not in the set: " + glyph;
            cell.line_set = false;
        }
        last = glyph;
        auto& line = grid[static_cast<size_t>(r)];
        if (inserting) {
            line.insert(line.begin() + c, Cell{});
            line.pop_back();
        }
        line[static_cast<size_t>(c)] = cell;
        if (c + 1 < cols) {
            ++c;
        } else if (!auto_margin) {
            // Stays on the last column.
        } else if (wrap_waits) {
            pending = true;
        } else {
            c = 0;
            if (++r == rows) {
                ++scrolled;
                r = rows - 1;
            }
        }
    }

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '(') {
                shifted = bytes[i + 2] == '0';
                i += 3;
            } else if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t j = i + 2;
                std::vector<int> p;
                std::string num;
                while (j < bytes.size() && (std::isdigit(bytes[j]) || bytes[j] == ';')) {
                    if (bytes[j] == ';') {
                        p.push_back(num.empty() ? 0 : std::stoi(num));
                        num.clear();
                    } else {
                        num += bytes[j];
                    }
                    ++j;
                }
                bool given = !num.empty() || !p.empty();
                p.push_back(num.empty() ? 0 : std::stoi(num));
                char f = bytes[j];
                int n = std::max(1, p[0]);
                if (f != 'm') pending = false;
                switch (f) {
                    case 'm':
                        sgr(p);
                        break;
                    case 'H':
                        r = (p.size() > 0 && given ? std::max(1, p[0]) : 1) - 1;
                        c = (p.size() > 1 ? std::max(1, p[1]) : 1) - 1;
                        break;
                    case 'A':
                        r = std::max(0, r - n);
                        break;
                    case 'B':
                        r = std::min(rows - 1, r + n);
                        break;
                    case 'C':
                        c = std::min(cols - 1, c + n);
                        break;
                    case 'D':
                        c = std::max(0, c - n);
                        break;
                    case 'G':
                        c = n - 1;
                        break;
                    case '@': {
                        auto& line = grid[static_cast<size_t>(r)];
                        for (int k = 0; k < n; ++k) {
                            line.insert(line.begin() + c, Cell{});
                            line.pop_back();
                        }
                        break;
                    }
                    case 'd':
                        r = n - 1;
                        break;
                    case 'J':
                        if (p[0] == 2) {
                            for (int k = 0; k < rows; ++k) erase(k, 0, cols);
                        } else {
                            erase(r, c, cols);
                            for (int k = r + 1; k < rows; ++k) erase(k, 0, cols);
                        }
                        break;
                    case 'K':
                        erase(r, c, cols);
                        break;
                    case 'X':
                        erase(r, c, c + n);
                        break;
                    case 'b':
                        for (int k = 0; k < n; ++k) put(last);
                        break;
                    case 'h':
                    case 'l':
                        if (p[0] != 4) ADD_FAILURE() << "unknown mode " << p[0];
                        inserting = f == 'h';
                        break;
                    default:
                        ADD_FAILURE() << "unknown sequence ending in " << f;
                }
                i = j + 1;
            } else if (b == '\r') {
                c = 0;
                pending = false;
                ++i;
            } else if (b == '\n') {
                r = std::min(rows - 1, r + 1);
                pending = false;
                ++i;
            } else if (b == '\b') {
                c = std::max(0, c - 1);
                pending = false;
                ++i;
            } else if (b == 0x0E || b == 0x0F) {
                shifted = b == 0x0E;
                ++i;
            } else {
                size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
                put(bytes.substr(i, n));
                i += n;
            }
        }
    }
};

// These are terminfo strings: %i makes positions count from 1, and the conditions in setaf pick
// the short form where there is one. Colour 3 gives 33, 11 gives 93 and 227 gives 38;5;227.
TerminalStrings ansi_strings() {
    TerminalStrings t;
    // Through a table: GCC 12 misreads a run of short assignments in Release
    // as overlapping copies.
    const std::pair<std::string*, const char*> strings[] = {
        {&t.cup, "\033[%i%p1%d;%p2%dH"},
        {&t.home, "\033[H"},
        {&t.hpa, "\033[%i%p1%dG"},
        {&t.vpa, "\033[%i%p1%dd"},
        {&t.cuf, "\033[%p1%dC"},
        {&t.cub, "\033[%p1%dD"},
        {&t.cuu, "\033[%p1%dA"},
        {&t.cud, "\033[%p1%dB"},
        {&t.cuf1, "\033[C"},
        {&t.cub1, "\b"},
        {&t.cuu1, "\033[A"},
        {&t.cud1, "\n"},
        {&t.cr, "\r"},
        {&t.clear, "\033[H\033[2J"},
        {&t.sgr0, "\033(B\033[m"},
        {&t.bold, "\033[1m"},
        {&t.blink, "\033[5m"},
        {&t.rev, "\033[7m"},
        {&t.setaf, "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
        {&t.setab, "\033[%?%p1%{8}%<%t4%p1%d%e48;5;%p1%d%;m"},
        {&t.smacs, "\033(0"},
        {&t.rmacs, "\033(B"},
        {&t.ich1, "\033[@"},
    };
    for (const auto& [field, value] : strings) *field = value;
    return t;
}

// What the page should show: each cell's glyph and look as the writer's
// colour rules have it (a blank that is neither reversed nor blinks shows
// only its background), and the terminal's own blanks beyond the page.
void expect_shows(const MiniTerm& term, const CellScreen& screen, const ColourMode& mode,
                  const GlyphTable& glyphs, bool skip_last, const std::string& what) {
    for (int r = 0; r < term.rows; ++r) {
        for (int c = 0; c < term.cols; ++c) {
            const MiniTerm::Cell& got = term.grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (r >= screen_rows || c >= screen_cols) {
                ASSERT_EQ(got, MiniTerm::Cell{}) << what << " beyond the page at " << r << "," << c;
                continue;
            }
            if (skip_last && r == screen_rows - 1 && c == screen_cols - 1) continue;
            const Cell& want = screen.at(r, c);
            const Glyph& g = glyphs[want.ch];
            CellLook look = cell_look(mode, want.attr);
            ASSERT_EQ(got.glyph, std::string(g.bytes, g.size)) << what << " at " << r << "," << c;
            if (got.glyph == " " && !g.line_set && !look.reverse && !look.blink) {
                ASSERT_EQ(got.bg, look.bg) << what << " at " << r << "," << c;
                ASSERT_FALSE(got.reverse || got.blink) << what << " at " << r << "," << c;
                continue;
            }
            ASSERT_EQ(got.line_set, g.line_set) << what << " at " << r << "," << c;
            ASSERT_EQ(got.fg, look.fg) << what << " at " << r << "," << c;
            ASSERT_EQ(got.bg, look.bg) << what << " at " << r << "," << c;
            ASSERT_EQ(got.bold, look.bold) << what << " at " << r << "," << c;
            ASSERT_EQ(got.blink, look.blink) << what << " at " << r << "," << c;
            ASSERT_EQ(got.reverse, look.reverse) << what << " at " << r << "," << c;
        }
    }
}

// The single box lines of the code page and the VT100 letters that draw them.
const std::pair<uint8_t, char> box_letters[] = {{0xC4, 'q'}, {0xB3, 'x'}, {0xDA, 'l'}, {0xBF, 'k'},
                                                {0xC0, 'm'}, {0xD9, 'j'}, {0xC3, 't'}, {0xB4, 'u'},
                                                {0xC2, 'w'}, {0xC1, 'v'}, {0xC5, 'n'}};

// UTF-8 glyphs, the box lines with their letters in the line-drawing set.
GlyphTable glyphs_with_box_letters() {
    GlyphTable glyphs = utf8_glyphs();
    for (const auto& [ch, letter] : box_letters) glyphs[ch].line_alt = letter;
    return glyphs;
}

void learn_box_letters(MiniTerm& term) {
    GlyphTable utf8 = utf8_glyphs();
    for (const auto& [ch, letter] : box_letters)
        term.line_letters[std::string(1, letter)] = std::string(utf8[ch].bytes, utf8[ch].size);
}

// Screens that change in the ways the programs change them: windows of
// random size, colour and text laid over each other, single cells, a bar,
// frames of box lines.
CellScreen next_screen(CellScreen s, std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int kind = pick(0, 4);
    if (kind == 0) {
        int r0 = pick(0, 24), c0 = pick(0, 79), h = pick(1, 25 - r0), w = pick(1, 80 - c0);
        auto attr = static_cast<uint8_t>(pick(0, 255));
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                s.at(r, c) = Cell{static_cast<uint8_t>(pick(0, 3) ? ' ' : pick(0, 255)), attr};
    } else if (kind == 1) {
        for (int i = pick(1, 6); i > 0; --i)
            s.at(pick(0, 24), pick(0, 79)) =
                Cell{static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255))};
    } else if (kind == 2) {
        int r = pick(0, 24), c0 = pick(0, 60);
        for (int c = c0; c < c0 + 20; ++c) s.at(r, c).attr ^= 0x70;
    } else if (kind == 3) {
        // The bottom row, its last cell included.
        for (int c = pick(60, 79); c < 80; ++c) s.at(24, c) = Cell{'#', 0x1E};
    } else {
        int r0 = pick(0, 23), c0 = pick(0, 78), h = pick(2, 25 - r0), w = pick(2, 80 - c0);
        auto attr = static_cast<uint8_t>(pick(0, 255));
        int r1 = r0 + h - 1, c1 = c0 + w - 1;
        for (int c = c0; c <= c1; ++c) s.at(r0, c) = s.at(r1, c) = Cell{0xC4, attr};
        for (int r = r0; r <= r1; ++r) s.at(r, c0) = s.at(r, c1) = Cell{0xB3, attr};
        s.at(r0, c0) = Cell{0xDA, attr};
        s.at(r0, c1) = Cell{0xBF, attr};
        s.at(r1, c0) = Cell{0xC0, attr};
        s.at(r1, c1) = Cell{0xD9, attr};
        if (w > 2) s.at(r0 + h / 2, c0 + pick(1, w - 2)) = Cell{0xC5, attr};
    }
    return s;
}

// Whether the bytes hold a control sequence ESC [ with a count (or none)
// ending in one of `finals`.
bool has_csi(const std::string& bytes, const char* finals, bool counted) {
    for (size_t at = bytes.find("\033["); at != std::string::npos;
         at = bytes.find("\033[", at + 1)) {
        size_t j = at + 2;
        while (j < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[j]))) ++j;
        if (j < bytes.size() && (j > at + 2) == counted && std::strchr(finals, bytes[j]))
            return true;
    }
    return false;
}

// What a terminal of the test offers beyond the ANSI strings.
enum Offers : unsigned {
    plain = 0,
    erases = 1,        // el, ed, ech
    repeats = 2,       // rep
    bce = 4,           // erases in the current background
    no_ich = 8,        // no way to insert a character...
    insert_mode = 16,  // ...but insert mode (smir, rmir)
    no_margin = 32,    // no automatic margin: the cursor stays on the last column
    box_lines = 64,    // UTF-8, with the box lines in the line-drawing set as well
    shifts = 128,      // the line-drawing set by SO and SI
};

struct Case {
    const char* name;
    ColourMode mode;
    bool wrap_waits;
    bool with_line_set;
    int term_rows, term_cols;
    unsigned offers = plain;
};

TEST(FrameWriter, EveryFrameShowsExactlyOnTheTerminal) {
    const Case cases[] = {
        {"256 colours", {false, 256, false}, true, false, 25, 80},
        {"16 colours", {false, 16, false}, true, false, 25, 80},
        {"8 colours, bright as bold", {false, 8, true}, true, false, 25, 80},
        {"no colours", {true, 0, false}, true, false, 25, 80},
        {"line-drawing set", {false, 8, true}, true, true, 25, 80},
        {"bigger terminal", {false, 256, false}, true, false, 40, 100},
        {"wraps at once", {false, 256, false}, false, false, 25, 80},
        {"wraps at once, cannot insert", {false, 256, false}, false, false, 25, 80, no_ich},
        {"wraps at once, insert mode",
         {false, 256, false},
         false,
         false,
         25,
         80,
         no_ich | insert_mode},
        {"erases and repeats, bce",
         {false, 256, false},
         true,
         false,
         25,
         80,
         erases | repeats | bce},
        {"erases and repeats, bce, line-drawing set",
         {false, 8, true},
         true,
         true,
         25,
         80,
         erases | repeats | bce},
        {"erases without bce", {false, 16, false}, true, false, 25, 80, erases | repeats},
        {"erases without bce, no colours", {true, 0, false}, true, false, 25, 80, erases},
        {"erases, bce, bigger terminal", {false, 256, false}, true, false, 30, 90, erases | bce},
        {"erases, bce, wraps at once, cannot insert",
         {false, 16, false},
         false,
         false,
         25,
         80,
         erases | bce | no_ich},
        {"no automatic margin", {false, 256, false}, true, false, 25, 80, no_margin},
        {"no automatic margin, erases and repeats",
         {false, 256, false},
         true,
         false,
         25,
         80,
         no_margin | erases | repeats | bce},
        {"box lines in the set too", {false, 256, false}, true, false, 25, 80, box_lines},
        {"box lines in the set too, erases and repeats, bce",
         {false, 256, false},
         true,
         false,
         25,
         80,
         box_lines | erases | repeats | bce},
        {"box lines in the set too, by shifts, 8 colours",
         {false, 8, true},
         true,
         false,
         25,
         80,
         box_lines | shifts},
        {"box lines in the set too, wraps at once",
         {false, 16, false},
         false,
         false,
         25,
         80,
         box_lines | shifts | erases | bce},
    };
    for (const Case& k : cases) {
        TerminalStrings strings = ansi_strings();
        strings.wrap_waits = k.wrap_waits;
        if (k.offers & no_ich) strings.ich1.clear();
        if (k.offers & insert_mode) {
            strings.smir = "\033[4h";
            strings.rmir = "\033[4l";
        }
        if (k.offers & erases) {
            strings.el = "\033[K";
            strings.ed = "\033[J";
            strings.ech = "\033[%p1%dX";
        }
        if (k.offers & repeats) strings.rep = "%p1%c\033[%p2%{1}%-%db";
        strings.bce = (k.offers & bce) != 0;
        strings.auto_margin = (k.offers & no_margin) == 0;
        if (k.offers & shifts) {
            strings.smacs = "\016";
            strings.rmacs = "\017";
            strings.sgr0 = "\033[m\017";
        }
        GlyphTable glyphs = (k.offers & box_lines) ? glyphs_with_box_letters() : utf8_glyphs();
        if (k.with_line_set) {
            // Box lines from the terminal's own set, the rest as ASCII.
            for (int ch = 128; ch < 256; ++ch) {
                glyphs[static_cast<size_t>(ch)] = Glyph{{'q', 0, 0, 0}, 1, ch % 3 == 0};
            }
        }
        FrameWriter writer(strings, k.mode, glyphs);
        writer.forget();
        MiniTerm term(k.term_rows, k.term_cols, k.wrap_waits);
        term.bce = strings.bce;
        term.auto_margin = strings.auto_margin;
        if (k.offers & box_lines) learn_box_letters(term);
        std::mt19937 rng(7);
        CellScreen screen;
        PointerCell pointer{true, 7, 13, 0x0F, 0x0E};
        std::string sent;
        for (int frame = 0; frame < 300; ++frame) {
            screen = next_screen(screen, rng);
            if (frame % 17 == 0) pointer.row = (pointer.row + 5) % 25;
            std::string out;
            writer.write(screen, pointer, 25, 80, k.term_rows, k.term_cols, out);
            term.feed(out);
            sent += out;
            CellScreen shown = screen;
            shown.at(pointer.row, pointer.col) = Cell{pointer.ch, pointer.attr};
            // Where the terminal wraps at once, its last cell is written one
            // to the left and pushed into place; without a way to insert it
            // would stay as it was.
            bool last_stays = (k.offers & no_ich) && !(k.offers & insert_mode) && !k.wrap_waits &&
                              strings.auto_margin;
            expect_shows(term, shown, k.mode, glyphs, last_stays,
                         std::string(k.name) + " frame " + std::to_string(frame));
            ASSERT_EQ(term.scrolled, 0) << k.name;
            ASSERT_FALSE(term.shifted)
                << k.name << ": left in the line-drawing set after frame " << frame;
            if (testing::Test::HasFatalFailure()) return;
        }
        // The erases and repeats were taken where they may be, and only there.
        bool erased = has_csi(sent, "X", true) || has_csi(sent, "KJ", false);
        EXPECT_EQ(erased, (k.offers & erases) && ((k.offers & bce) || k.mode.monochrome)) << k.name;
        if (k.offers & repeats) {
            EXPECT_TRUE(has_csi(sent, "b", true)) << k.name;
        }
        bool shifted = sent.find(strings.smacs) != std::string::npos;
        EXPECT_EQ(shifted, k.with_line_set || (k.offers & box_lines)) << k.name;
    }
}

// A run of box lines goes through the line-drawing set where the switch
// there and back costs less than the two bytes each glyph saves, and as
// UTF-8 otherwise.
TEST(FrameWriter, BoxLinesInTheLineDrawingSetWhereThatIsShorter) {
    const std::string esc_switch = "\033(0", esc_back = "\033(B";
    struct Run {
        const char* what;
        bool by_shifts, repeats;
        const char* glyphs;  // code page bytes
        std::string sent;
    } runs[] = {
        {"one corner", false, false, "\xDA", "\xE2\x94\x8C"},
        {"three glyphs: as long either way", false, false, "\xDA\xC4\xBF",
         "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90"},
        {"four glyphs", false, false, "\xDA\xC4\xC4\xBF", esc_switch + "lqqk" + esc_back},
        {"a double line has no letter", false, false, "\xC9\xCD\xCD\xCD\xCD\xBB",
         "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97"},
        {"box lines after a letter", false, false, "A\xC4\xC4\xC4\xC4",
         "A" + esc_switch + "qqqq" + esc_back},
        {"shifts: one glyph", true, false, "\xB3", "\xE2\x94\x82"},
        {"shifts: two glyphs", true, false, "\xC0\xD9", "\016mj\017"},
        {"a long line, repeated in the set", false, true,
         "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
         esc_switch + "lq\033[19bk" + esc_back},
    };
    for (const Run& run : runs) {
        TerminalStrings t = ansi_strings();
        if (run.by_shifts) {
            t.smacs = "\016";
            t.rmacs = "\017";
        }
        if (run.repeats) t.rep = "%p1%c\033[%p2%{1}%-%db";
        FrameWriter writer(t, ColourMode{false, 16, false}, glyphs_with_box_letters());
        writer.forget();
        CellScreen s;
        s.fill(' ', 0x07);
        std::string out;
        writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
        for (size_t i = 0; run.glyphs[i]; ++i)
            s.at(5, 10 + static_cast<int>(i)) = Cell{static_cast<uint8_t>(run.glyphs[i]), 0x07};
        out.clear();
        writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
        // The move there and the text colour, then the run.
        EXPECT_EQ(out, "\033[6;11H\033[37m" + run.sent) << run.what;
    }
}

// Where the entry's reset leaves the line-drawing set on, a new page ends
// it on its own.
TEST(FrameWriter, ANewPageEndsTheLineDrawingSetWhereTheResetDoesNot) {
    TerminalStrings t = ansi_strings();
    t.sgr0 = "\033[m";
    FrameWriter writer(t, ColourMode{false, 16, false}, glyphs_with_box_letters());
    writer.forget();
    std::string out;
    writer.write(CellScreen{}, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out.rfind("\033[m\033(B", 0), 0u) << out.substr(0, 20);
}

TEST(FrameWriter, SendsOnlyWhatChanged) {
    FrameWriter writer(ansi_strings(), ColourMode{false, 256, false}, utf8_glyphs());
    writer.forget();
    CellScreen s;
    s.fill(' ', 0x1E);
    std::string out;
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    // The whole page: a reset, a clear, the background alone (a blank shows
    // no text colour) and 2000 blanks, each row after the first reached by
    // the wrap that waits after the last column.
    EXPECT_EQ(out, "\033(B\033[m\033[H\033[2J\033[48;5;19m" + std::string(2000, ' '));

    out.clear();
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out, "") << "nothing changed";

    // Two cells in another foreground only: the letter changes, the blank
    // looks the same as before and is not sent.
    s.at(3, 10) = Cell{'A', 0x1F};
    s.at(3, 11) = Cell{' ', 0x1F};
    out.clear();
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out, "\033[4;11H\033[38;5;231mA");

    // Two cells apart on one row: the blank between shows right in the
    // current style and is written over again rather than moved across.
    s.at(3, 10) = Cell{'C', 0x1F};
    s.at(3, 12) = Cell{'B', 0x1F};
    out.clear();
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out, "\bC B");

    // A blank that blinks shows its text colour: it is sent.
    s.at(3, 13) = Cell{' ', 0x9E};
    out.clear();
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out, "\033[5;38;5;227m ");
}

// Where the terminal erases in the current background, blanks are erased
// and runs of one character repeated, whichever is shortest.
TEST(FrameWriter, ErasesAndRepeatsWhereTheTerminalHasThem) {
    TerminalStrings t = ansi_strings();
    t.el = "\033[K";
    t.ed = "\033[J";
    t.ech = "\033[%p1%dX";
    t.rep = "%p1%c\033[%p2%{1}%-%db";
    t.bce = true;
    FrameWriter writer(t, ColourMode{false, 256, false}, utf8_glyphs());
    writer.forget();
    CellScreen s;
    s.fill(' ', 0x17);
    struct Step {
        const char* what;
        int row, col, width;
        Cell cell;
        const char* sent;
    } steps[] = {
        {"a page of blanks: a clear in their background",
         0,
         0,
         0,
         {},
         "\033(B\033[m\033[48;5;19m\033[H\033[2J"},
        {"a line of one letter: repeated",
         2,
         5,
         30,
         {'-', 0x1F},
         "\033[3;6H\033[38;5;231m-\033[29b"},
        {"blank again to the end of the row: erased to its end",
         2,
         5,
         30,
         {' ', 0x17},
         "\033[6G\033[K"},
        {"blanks of another background inside a row",
         7,
         10,
         20,
         {' ', 0x40},
         "\033[8;11H\033[48;5;124m\033[20X"},
        {"the rest of the page in that background: erased to its end",
         20,
         0,
         80 * 5,
         {' ', 0x40},
         "\033[13B\r\033[J"},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.width; ++i)
            s.at(step.row + (step.col + i) / 80, (step.col + i) % 80) = step.cell;
        std::string out;
        writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
        EXPECT_EQ(out, step.sent) << step.what;
    }
}

TEST(FrameWriter, DelaysAndOddResetsOfTheTerminalEntry) {
    TerminalStrings t = ansi_strings();
    // The $<5> is terminfo's notation for a delay of 5 milliseconds, not text for the screen.
    t.cup = "\033[%i%p1%d;%p2%dH$<5>";
    t.sgr0 = "\033[m\017$<2>";
    FrameWriter writer(t, ColourMode{false, 16, false}, utf8_glyphs());
    writer.forget();
    CellScreen s;
    std::string out;
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out.find("$<"), std::string::npos) << "a delay written as text";
    // 0x4E is yellow on red: PC 14 is ANSI 11, sent as 93, and PC 4 is ANSI 1, sent as 41.
    s.at(10, 40) = Cell{'x', 0x4E};
    out.clear();
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    // Both colours change: one SGR carries them.
    EXPECT_EQ(out, "\033[11;41H\033[93;41mx");
}

TEST(FrameWriter, ATerminalWithoutSgrStringsGetsItsOwnStrings) {
    TerminalStrings t = ansi_strings();
    t.bold = "\033[1m\033[2m";  // not one SGR: the strings go one by one
    FrameWriter writer(t, ColourMode{false, 8, true}, utf8_glyphs());
    writer.forget();
    CellScreen s;
    std::string out;
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    s.at(0, 0) = Cell{'x', 0x0F};
    out.clear();
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out, "\033[H\033[1m\033[2m\033[37mx");
    // Bold off: a reset and the colours again.
    s.at(0, 1) = Cell{'y', 0x07};
    out.clear();
    writer.write(s, PointerCell{}, 25, 80, 25, 80, out);
    EXPECT_EQ(out, "\033(B\033[m\033[37m\033[40my");
}

}  // namespace
}  // namespace ts
