// Helpers of bench/run.sh that the shell cannot do fast or exactly enough.
//
//   pane_probe first-frame SOCKET TARGET RUNS MARKERS COMMAND [INTERVAL_US]
//       Starts COMMAND RUNS times in the tmux pane TARGET (respawn-pane) and
//       prints the time of each run in ms until the pane shows every line of
//       the file MARKERS. The pane is read every INTERVAL_US (2000) through
//       one control-mode client, so no tmux start-up lies inside the figure.
//
//   pane_probe needed TERM BEFORE AFTER [STREAM ROW COL]
//       Reads two `capture-pane -p -e -N` captures and prints the number of
//       cells that look different and the fewest bytes a terminal of type TERM
//       needs to change them, with only what its terminfo entry offers: from
//       the cursor at ROW, COL (0-based) and the style that what the program
//       wrote so far (STREAM) left; without them, from the top-left corner in
//       the terminal's own style.

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#undef lines
#undef columns

namespace {

using clock_type = std::chrono::steady_clock;

[[noreturn]] void die(const char* why) {
    std::fprintf(stderr, "pane_probe: %s\n", why);
    std::exit(2);
}

// One control-mode client of a tmux server: commands go in as lines, each
// answer comes back between %begin and %end.
struct ControlClient {
    pid_t pid = -1;
    int to = -1, from = -1;
    std::string pending;

    ControlClient(const std::string& socket, const std::string& session) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) die("pipe");
        pid = fork();
        if (pid < 0) die("fork");
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            // A client that never sizes the window and gets no pane output.
            execlp("tmux", "tmux", "-L", socket.c_str(), "-C", "attach-session", "-f",
                   "ignore-size,no-output", "-t", session.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to = in[1];
        from = out[0];
        read_block();  // the answer to the attach itself
    }
    ~ControlClient() {
        close(to);
        close(from);
        int status = 0;
        waitpid(pid, &status, 0);
    }

    bool read_line(std::string& line) {
        for (;;) {
            size_t nl = pending.find('\n');
            if (nl != std::string::npos) {
                line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                return true;
            }
            char buf[65536];
            ssize_t r = read(from, buf, sizeof buf);
            if (r <= 0) return false;
            pending.append(buf, static_cast<size_t>(r));
        }
    }

    // The lines of the next answer; notices outside answers are skipped.
    std::vector<std::string> read_block() {
        std::vector<std::string> lines;
        std::string line;
        bool inside = false;
        while (read_line(line)) {
            if (!inside) {
                if (line.rfind("%begin", 0) == 0) inside = true;
                continue;
            }
            if (line.rfind("%end", 0) == 0 || line.rfind("%error", 0) == 0) return lines;
            lines.push_back(line);
        }
        die("tmux control client ended");
    }

    std::vector<std::string> command(const std::string& cmd) {
        std::string l = cmd + "\n";
        if (write(to, l.data(), l.size()) != static_cast<ssize_t>(l.size())) die("write to tmux");
        return read_block();
    }
};

// A command line for tmux: the argument in double quotes.
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\' || c == '$') q += '\\';
        q += c;
    }
    return q + "\"";
}

bool shows_all(const std::vector<std::string>& screen, const std::vector<std::string>& markers) {
    for (const std::string& m : markers) {
        bool found = false;
        for (const std::string& row : screen) {
            if (row.find(m) != std::string::npos) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

int first_frame(const std::string& socket, const std::string& target, int runs,
                const std::string& marker_file, const std::string& command, int interval_us) {
    std::vector<std::string> markers;
    std::ifstream in(marker_file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) markers.push_back(line);
    }
    if (markers.empty()) die("no markers");
    std::string session = target.substr(0, target.find(':'));
    ControlClient tmux(socket, session);
    const std::string capture = "capture-pane -p -t " + target;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::string> size =
            tmux.command("display-message -p -t " + target + " '#{window_width}x#{window_height}'");
        if (size.empty() || size[0] != "80x25") die("the pane is not 80x25");
        // A quiet pane first: nothing of the last run may still be visible.
        tmux.command("respawn-pane -k -t " + target + " " + quoted("exec sleep 100000"));
        for (int i = 0;; ++i) {
            if (!shows_all(tmux.command(capture), {markers.front()})) break;
            if (i > 2500) die("the pane does not clear");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto t0 = clock_type::now();
        tmux.command("respawn-pane -k -t " + target + " " + quoted(command));
        auto next = t0;
        for (;;) {
            if (shows_all(tmux.command(capture), markers)) break;
            if (clock_type::now() - t0 > std::chrono::seconds(10))
                die("the first frame never showed");
            next += std::chrono::microseconds(interval_us);
            std::this_thread::sleep_until(next);
        }
        times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
    }
    tmux.command("respawn-pane -k -t " + target + " " + quoted("exec sleep 100000"));
    for (size_t i = 0; i < times.size(); ++i) std::printf("%s%.2f", i ? " " : "", times[i]);
    std::printf("\n");
    return 0;
}

// ---- the bytes changed cells need

// The SGR state of a cell as tmux reports it. Colours: -1 default, 0..255
// palette, 256+ direct colour (0x1000000 | rgb).
struct Style {
    int fg = -1, bg = -1;
    unsigned flags = 0;  // bit n: SGR n (1 bold .. 9 strike)
    bool operator==(const Style&) const = default;
};

struct Cell {
    std::string glyph = " ";
    Style style;
};

using Grid = std::vector<std::vector<Cell>>;

size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

void apply_sgr(Style& s, const std::string& params) {
    std::vector<int> p;
    std::stringstream ss(params);
    for (std::string part; std::getline(ss, part, ';');)
        p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    if (p.empty()) p.push_back(0);
    for (size_t i = 0; i < p.size(); ++i) {
        int v = p[i];
        if (v == 0) {
            s = Style{};
        } else if (v >= 1 && v <= 9) {
            s.flags |= 1u << v;
        } else if (v == 22) {
            s.flags &= ~((1u << 1) | (1u << 2));
        } else if (v >= 23 && v <= 29) {
            s.flags &= ~(1u << (v - 20));
        } else if (v >= 30 && v <= 37) {
            s.fg = v - 30;
        } else if (v >= 40 && v <= 47) {
            s.bg = v - 40;
        } else if (v >= 90 && v <= 97) {
            s.fg = v - 90 + 8;
        } else if (v >= 100 && v <= 107) {
            s.bg = v - 100 + 8;
        } else if (v == 39) {
            s.fg = -1;
        } else if (v == 49) {
            s.bg = -1;
        } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
            int colour = -1;
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = p[i + 2];
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                colour = 0x1000000 | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
                i += 4;
            }
            (v == 38 ? s.fg : s.bg) = colour;
        }
    }
}

// The single box lines by the letter of the VT100 line-drawing set that
// draws each, as UTF-8: tmux keeps a cell drawn in the set as its letter,
// between shifts in its capture.
const std::pair<char, const char*> box_letters[] = {
    {'q', "\u2500"}, {'x', "\u2502"}, {'l', "\u250C"}, {'k', "\u2510"},
    {'m', "\u2514"}, {'j', "\u2518"}, {'t', "\u251C"}, {'u', "\u2524"},
    {'w', "\u252C"}, {'v', "\u2534"}, {'n', "\u253C"}};

const char* box_of_letter(char letter) {
    for (const auto& [l, glyph] : box_letters) {
        if (l == letter) return glyph;
    }
    return nullptr;
}

Grid read_capture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) die("cannot read a capture");
    Grid grid;
    Style style;
    bool shifted = false;  // carries on from row to row, as the style does
    for (std::string line; std::getline(in, line);) {
        std::vector<Cell> row;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
                size_t end = line.find_first_of("ABCDEFGHJKSTfmhlnsu", i + 2);
                if (end == std::string::npos) break;
                if (line[end] == 'm') apply_sgr(style, line.substr(i + 2, end - i - 2));
                i = end + 1;
                continue;
            }
            if (line[i] == '\016' || line[i] == '\017') {
                shifted = line[i] == '\016';
                ++i;
                continue;
            }
            size_t n = utf8_length(static_cast<unsigned char>(line[i]));
            const char* box = shifted && n == 1 ? box_of_letter(line[i]) : nullptr;
            row.push_back({box ? std::string(box) : line.substr(i, n), style});
            i += n;
        }
        grid.push_back(row);
    }
    return grid;
}

// ---- the fewest bytes, from the terminal's own terminfo entry

// A string of the entry with its parameters filled in and its delays left
// out; empty where the entry has none.
std::string entry_fill(const char* name, int a = 0, int b = 0) {
    const char* cap = tigetstr(const_cast<char*>(name));
    if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return {};
    const char* s = tiparm(cap, a, b, 0, 0, 0, 0, 0, 0, 0);
    if (s == nullptr) return {};
    std::string out;
    for (const char* q = s; *q; ++q) {
        if (q[0] == '$' && q[1] == '<' && std::strchr(q, '>')) {
            q = std::strchr(q, '>');
            continue;
        }
        out += *q;
    }
    return out;
}

// What the entry offers for moving, erasing, repeating and colours.
struct Entry {
    bool bce = false, xenl = false, am = false;
    bool has_cup, has_home, has_hpa, has_vpa, has_cuf, has_cub, has_cuu, has_cud, has_ech, has_rep;
    std::string home, cuf1, cub1, cuu1, cud1, cr, el, ed;
    size_t sgr0_size = 3;
    // The line-drawing set: the switches there and back, and the box lines
    // it draws (as UTF-8), where the terminal draws it under UTF-8 as
    // the programs decide that (U8, NCURSES_NO_UTF8_ACS).
    std::string smacs, rmacs;
    std::vector<std::string> in_set;

    explicit Entry(const std::string& term) {
        int err = 0;
        if (setupterm(term.c_str(), 2, &err) != OK) die("unknown TERM for the estimate");
        bce = tigetflag(const_cast<char*>("bce")) > 0;
        xenl = tigetflag(const_cast<char*>("xenl")) > 0;
        am = tigetflag(const_cast<char*>("am")) > 0;
        auto has = [](const char* n) { return !entry_fill(n, 1, 1).empty(); };
        has_cup = has("cup");
        has_home = has("home");
        has_hpa = has("hpa");
        has_vpa = has("vpa");
        has_cuf = has("cuf");
        has_cub = has("cub");
        has_cuu = has("cuu");
        has_cud = has("cud");
        has_ech = has("ech");
        has_rep = has("rep");
        home = entry_fill("home");
        cuf1 = entry_fill("cuf1");
        cub1 = entry_fill("cub1");
        cuu1 = entry_fill("cuu1");
        cud1 = entry_fill("cud1");
        cr = entry_fill("cr");
        el = entry_fill("el");
        ed = entry_fill("ed");
        smacs = entry_fill("smacs");
        rmacs = entry_fill("rmacs");
        bool drawn = tigetnum(const_cast<char*>("U8")) <= 0;
        if (const char* env = std::getenv("NCURSES_NO_UTF8_ACS"); env && *env)
            drawn = std::strtol(env, nullptr, 10) == 0;
        const char* acsc = tigetstr(const_cast<char*>("acsc"));
        if (drawn && !smacs.empty() && !rmacs.empty() && acsc &&
            acsc != reinterpret_cast<const char*>(-1)) {
            // The entry's letter for each VT100 letter; the glyph is a
            // line only where the entry maps it.
            for (size_t i = 0; acsc[i] && acsc[i + 1]; i += 2) {
                if (const char* box = box_of_letter(acsc[i])) in_set.push_back(box);
            }
        }
    }
    bool has_in_set(const std::string& glyph) const {
        return std::find(in_set.begin(), in_set.end(), glyph) != in_set.end();
    }
    size_t cup(int r, int c) const { return has_cup ? entry_fill("cup", r, c).size() : 1000; }
    size_t vpa(int r) const { return has_vpa ? entry_fill("vpa", r).size() : 1000; }
    size_t hpa(int c) const { return has_hpa ? entry_fill("hpa", c).size() : 1000; }
    size_t ech(int n) const { return has_ech ? entry_fill("ech", n).size() : 1000; }
    size_t rep(int n) const { return has_rep ? entry_fill("rep", 'x', n).size() : 1000; }
    size_t rel(const char* name, const std::string& one, int n) const {
        size_t best = 1000;
        if (n == 1 && !one.empty()) best = one.size();
        std::string s = entry_fill(name, n);
        if (!s.empty()) best = std::min(best, s.size());
        return best;
    }
    // SGR parameters of one colour, as the entry sets it.
    std::string colour_param(int colour, bool fg) const {
        if (colour < 0) return fg ? "39" : "49";
        std::string s = entry_fill(fg ? "setaf" : "setab", colour);
        if (s.size() < 4 || s.compare(0, 2, "\033[") != 0 || s.back() != 'm')
            return std::to_string(colour);
        return s.substr(2, s.size() - 3);
    }
};

// Cheapest bytes from (r0, c0) to (r, c), 0-based; `pending`: the cursor
// waits after the last column of r0; `writes`: a glyph is written there.
size_t move_cost(const Entry& e, int r0, int c0, bool pending, int r, int c, bool writes) {
    if (!pending && r0 == r && c0 == c) return 0;
    if (pending && writes && e.am && e.xenl && r == r0 + 1 && c == 0) return 0;
    size_t best = e.cup(r, c);
    if (r == 0 && c == 0 && !e.home.empty()) best = std::min(best, e.home.size());
    size_t lead = 0;
    if (pending) {
        if (e.cr.empty()) return best;
        lead = e.cr.size();
        c0 = 0;
    }
    int n = r - r0, m = c - c0;
    size_t v = 1000, h = 1000;
    if (n == 0) v = 0;
    if (n > 0) v = e.rel("cud", e.cud1, n);
    if (n < 0) v = e.rel("cuu", e.cuu1, -n);
    if (n != 0) v = std::min(v, e.vpa(r));
    if (m == 0) h = 0;
    if (c == 0 && !e.cr.empty()) h = std::min(h, e.cr.size());
    if (m > 0) h = std::min(h, e.rel("cuf", e.cuf1, m));
    if (m < 0) h = std::min(h, e.rel("cub", e.cub1, -m));
    if (m != 0) h = std::min(h, e.hpa(c));
    return std::min(best, lead + v + h);
}

size_t sgr_bytes(const std::vector<std::string>& params) {
    size_t n = 3;  // ESC [ ... m
    for (size_t i = 0; i < params.size(); ++i) n += params[i].size() + (i ? 1 : 0);
    return n;
}

// The fewest bytes that turn style `from` into `to`: the changed parts
// alone, or a reset followed by all of `to`.
size_t style_change_bytes(const Entry& e, const Style& from, const Style& to) {
    if (from == to) return 0;
    std::vector<std::string> full = {"0"};
    for (int b = 1; b <= 9; ++b) {
        if (to.flags & (1u << b)) full.push_back(std::to_string(b));
    }
    if (to.fg != -1) full.push_back(e.colour_param(to.fg, true));
    if (to.bg != -1) full.push_back(e.colour_param(to.bg, false));
    size_t best = full.size() == 1 ? 3 : sgr_bytes(full);
    std::vector<std::string> diff;
    unsigned off = from.flags & ~to.flags, on = to.flags & ~from.flags;
    if (off & ((1u << 1) | (1u << 2))) {  // 22 clears both bold and faint
        diff.push_back("22");
        on |= to.flags & ((1u << 1) | (1u << 2));
        off &= ~((1u << 1) | (1u << 2));
    }
    for (int b = 3; b <= 9; ++b) {
        if (off & (1u << b)) diff.push_back(std::to_string(20 + b));
    }
    for (int b = 1; b <= 9; ++b) {
        if (on & (1u << b)) diff.push_back(std::to_string(b));
    }
    if (from.fg != to.fg) diff.push_back(e.colour_param(to.fg, true));
    if (from.bg != to.bg) diff.push_back(e.colour_param(to.bg, false));
    return std::min(best, sgr_bytes(diff));
}

// A blank that is neither underlined, blinking nor reversed shows only its
// background: any style with that background and none of those draws it.
constexpr unsigned shows_text = (1u << 4) | (1u << 5) | (1u << 7);
bool plain_blank(const Cell& c) {
    return c.glyph == " " && (c.style.flags & shows_text) == 0;
}
bool fits(const Cell& c, const Style& s) {
    if (plain_blank(c)) return s.bg == c.style.bg && (s.flags & shows_text) == 0;
    return s == c.style;
}
bool looks_same(const Cell& a, const Cell& b) {
    if (a.glyph != b.glyph) return false;
    if (plain_blank(a) && plain_blank(b)) return a.style.bg == b.style.bg;
    return a.style == b.style;
}

// The style the program left the terminal in: the SGR sequences of all it
// wrote so far, in order.
Style style_after(const std::string& stream) {
    Style s;
    for (size_t i = 0; i + 1 < stream.size(); ++i) {
        if (stream[i] != '\033' || stream[i + 1] != '[') continue;
        size_t j = i + 2;
        while (j < stream.size() && (std::isdigit(static_cast<unsigned char>(stream[j])) ||
                                     stream[j] == ';' || stream[j] == ':'))
            ++j;
        if (j < stream.size() && stream[j] == 'm') apply_sgr(s, stream.substr(i + 2, j - i - 2));
        i = j;
    }
    return s;
}

// The fewest bytes from the cells `had` to `want`, the changes made in
// reading order from the cursor at (cur_row, cur_col) in style `start` and
// in the line-drawing set where `start_set`.
size_t fewest(const Entry& e, const std::vector<Cell>& had, const std::vector<Cell>& want,
              const Style& start, int start_set, int cur_row, int cur_col) {
    const int cols = 80, total = static_cast<int>(want.size());
    std::vector<bool> changed(total);
    for (int i = 0; i < total; ++i) changed[i] = !looks_same(had[i], want[i]);
    // The styles worth holding: the one we start in, every changed cell's,
    // and for each background of a changed blank a plain one.
    std::vector<Style> styles = {start};
    auto add = [&](const Style& st) {
        if (std::find(styles.begin(), styles.end(), st) == styles.end()) styles.push_back(st);
    };
    std::vector<int> blank_bgs;
    for (int i = 0; i < total; ++i) {
        if (!changed[i]) continue;
        add(want[i].style);
        int bg = want[i].style.bg;
        if (plain_blank(want[i]) &&
            std::find(blank_bgs.begin(), blank_bgs.end(), bg) == blank_bgs.end())
            blank_bgs.push_back(bg);
    }
    // A blank takes any text colour: each one of the page's with each
    // background of a changed blank, and the terminal's own.
    for (size_t k = 0, n = styles.size(); k < n; ++k) {
        for (int bg : blank_bgs) {
            add(Style{styles[k].fg, bg, styles[k].flags & ~shows_text});
            add(Style{-1, bg, 0});
        }
    }
    const size_t P = styles.size();
    std::vector<std::vector<size_t>> change(P, std::vector<size_t>(P));
    for (size_t a = 0; a < P; ++a)
        for (size_t b = 0; b < P; ++b) change[a][b] = style_change_bytes(e, styles[a], styles[b]);
    // next[i]: the first changed cell at or after i (total: none).
    std::vector<int> next(total + 1, total);
    for (int i = total - 1; i >= 0; --i) next[i] = changed[i] ? i : next[i + 1];
    // blank_run[i]: how many cells from i on in its row are plain blanks of
    // i's background; blank_to_end[i]: whether they reach the page's end.
    std::vector<int> blank_run(total + 1, 0), same_run(total + 1, 0);
    for (int i = total - 1; i >= 0; --i) {
        bool row_end = i % cols == cols - 1;
        if (plain_blank(want[i]))
            blank_run[i] = 1 + (!row_end && plain_blank(want[i + 1]) &&
                                        want[i + 1].style.bg == want[i].style.bg
                                    ? blank_run[i + 1]
                                    : 0);
        same_run[i] = 1 + (!row_end && want[i + 1].glyph == want[i].glyph &&
                                   want[i + 1].style == want[i].style
                               ? same_run[i + 1]
                               : 0);
    }
    std::vector<bool> blank_to_end(total + 1, false);
    blank_to_end[total] = true;
    for (int i = total - 1; i >= 0; --i) {
        bool row_end = i % cols == cols - 1;
        int bg = want[i].style.bg;
        blank_to_end[i] =
            plain_blank(want[i]) &&
            (row_end ? (i + 1 == total || (blank_run[i + 1] == cols && blank_to_end[i + 1] &&
                                           want[i + 1].style.bg == bg))
                     : blank_run[i] > 1 && blank_to_end[i + 1]);
    }
    const size_t inf = SIZE_MAX / 4;
    // In the line-drawing set (g 1) a box line it draws is one byte, and
    // nothing else is written; switching costs the entry's strings.
    const int G = e.in_set.empty() ? 1 : 2;
    if (G == 1) start_set = 0;
    std::vector<bool> drawable(total);
    for (int i = 0; i < total; ++i) drawable[i] = G == 2 && e.has_in_set(want[i].glyph);
    // dp[((i * P + p) * 2 + pending) * G + g]: all changes before i made, the
    // cursor at i (or, pending, waiting after the last column of the row
    // before), in style p and set g.
    std::vector<size_t> dp((total + 1) * P * 2 * G, inf);
    auto at = [&](int i, size_t p, int pend, int g) -> size_t& {
        return dp[((i * P + p) * 2 + pend) * G + g];
    };
    size_t best_end = inf;
    auto jump = [&](int r0, int c0, bool pend, int from_i, size_t p, int g, size_t cost) {
        // On to the next change, or the end when there is none.
        int j = next[from_i];
        if (j == total) {
            best_end = std::min(best_end, cost);
            return;
        }
        size_t m = move_cost(e, r0, c0, pend, j / cols, j % cols, true);
        size_t& d = at(j, p, 0, g);
        d = std::min(d, cost + m);
    };
    jump(cur_row, cur_col, false, 0, 0, start_set, 0);
    std::vector<size_t> rep_cost(cols + 1, inf), ech_cost(cols + 1, inf);
    for (int n = 1; n <= cols; ++n) {
        if (e.has_rep) rep_cost[n] = e.rep(n);
        if (e.has_ech) ech_cost[n] = e.ech(n);
    }
    std::vector<size_t> arrive(P);
    for (int i = 0; i <= total; ++i) {
        for (int pend = 0; pend < 2; ++pend) {
            bool any = false;
            for (size_t p = 0; p < P; ++p) {
                if (G == 2) {
                    size_t& off = at(i, p, pend, 0);
                    size_t& on = at(i, p, pend, 1);
                    if (off < inf) on = std::min(on, off + e.smacs.size());
                    if (on < inf) off = std::min(off, on + e.rmacs.size());
                }
                for (int g = 0; g < G; ++g) any |= at(i, p, pend, g) < inf;
            }
            if (!any) continue;
            if (i == total) {
                for (size_t p = 0; p < P; ++p)
                    for (int g = 0; g < G; ++g) best_end = std::min(best_end, at(i, p, pend, g));
                continue;
            }
            int r = i / cols, c = i % cols;
            if (pend && !(e.am && e.xenl && c == 0)) continue;
            // Where the cursor is when it waits.
            int cr_row = pend ? r - 1 : r, cr_col = pend ? cols - 1 : c;
            const Cell& cell = want[i];
            for (int g = 0; g < G; ++g) {
                // On without writing, in the style and set there are.
                if (!changed[i]) {
                    for (size_t p = 0; p < P; ++p) {
                        if (at(i, p, pend, g) < inf)
                            jump(cr_row, cr_col, pend, i, p, g, at(i, p, pend, g));
                    }
                }
                // The cheapest way into each style that shows the cell.
                for (size_t q = 0; q < P; ++q) {
                    arrive[q] = inf;
                    if (!fits(cell, styles[q])) continue;
                    for (size_t p = 0; p < P; ++p) {
                        size_t here = at(i, p, pend, g);
                        if (here < inf) arrive[q] = std::min(arrive[q], here + change[p][q]);
                    }
                }
                bool writes = g == 0 || drawable[i];
                size_t glyph_size = g == 1 ? 1 : cell.glyph.size();
                for (size_t q = 0; q < P; ++q) {
                    size_t base = arrive[q];
                    if (base >= inf) continue;
                    // Write it; the cursor moves on (and waits after the
                    // last column).
                    if (writes) {
                        bool to_end = c == cols - 1;
                        size_t& d = at(i + 1, q, to_end && e.am && e.xenl ? 1 : 0, g);
                        d = std::min(d, base + glyph_size);
                    }
                    // Repeat it (one byte glyphs, as a terminal repeats them).
                    if (writes && e.has_rep && glyph_size == 1) {
                        for (int n = 2; n <= same_run[i]; ++n) {
                            if (!changed[i + n - 1]) continue;
                            bool to_end = c + n == cols;
                            size_t& d = at(i + n, q, to_end && e.am && e.xenl ? 1 : 0, g);
                            d = std::min(d, base + rep_cost[n]);
                        }
                    }
                    if (pend) continue;  // an erase does not take a waiting wrap on
                    bool erasable = plain_blank(cell) && (e.bce || cell.style.bg == -1) &&
                                    (styles[q].flags & shows_text) == 0;
                    if (!erasable) continue;
                    if (e.has_ech) {
                        for (int n = 1; n <= blank_run[i]; ++n) {
                            if (changed[i + n - 1])
                                jump(r, c, false, i + n, q, g, base + ech_cost[n]);
                        }
                    }
                    if (!e.el.empty() && blank_run[i] == cols - c)
                        jump(r, c, false, (r + 1) * cols, q, g, base + e.el.size());
                    if (!e.ed.empty() && blank_to_end[i])
                        best_end = std::min(best_end, base + e.ed.size());
                }
            }
        }
    }
    return best_end;
}

// The fewest bytes that turn the screen `before` into `after`, the changes
// made in reading order from a known cursor and style: per position and
// style the cheapest way there, by writing a cell (over an unchanged one,
// too), repeating one, erasing characters, to the end of the row or of the
// page where erases take the current background, or moving on to the next
// change. Prints the number of changed cells and the bytes.
int needed(const std::string& term, const std::string& before_path, const std::string& after_path,
           const std::string& stream_path, int cur_row, int cur_col) {
    Entry e(term);
    Grid before = read_capture(before_path), after = read_capture(after_path);
    const int rows = 25, cols = 80, total = rows * cols;
    auto cell_at = [](const Grid& g, int r, int c) -> Cell {
        if (r < static_cast<int>(g.size()) && c < static_cast<int>(g[r].size())) return g[r][c];
        return Cell{};
    };
    std::vector<Cell> want(total), had(total);
    for (int i = 0; i < total; ++i) {
        want[i] = cell_at(after, i / cols, i % cols);
        had[i] = cell_at(before, i / cols, i % cols);
    }
    Style start;
    int start_set = 0;
    if (!stream_path.empty()) {
        std::ifstream in(stream_path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        start = style_after(ss.str());
        // The set the program left on: whichever switch came last (the
        // entry's reset holds its way back, where it has one).
        std::string all = ss.str();
        if (!e.smacs.empty() && !e.rmacs.empty()) {
            size_t on = all.rfind(e.smacs), off = all.rfind(e.rmacs);
            start_set = on != std::string::npos && (off == std::string::npos || on > off);
        }
    }
    size_t cells = 0;
    for (int i = 0; i < total; ++i) cells += !looks_same(had[i], want[i]);
    size_t best = fewest(e, had, want, start, start_set, cur_row, cur_col);
    // Or the whole page cleared first in the background of one of its
    // blanks, where a clear takes the current background: in the text
    // colour there is (only the background changes) or the terminal's own.
    std::string clear = entry_fill("clear");
    if (e.bce && !clear.empty()) {
        std::vector<int> tried;
        for (int i = 0; i < total; ++i) {
            int bg = want[i].style.bg;
            if (!plain_blank(want[i]) || std::find(tried.begin(), tried.end(), bg) != tried.end())
                continue;
            tried.push_back(bg);
            for (const Style& erase :
                 {Style{-1, bg, 0}, Style{start.fg, bg, start.flags & ~shows_text}}) {
                std::vector<Cell> cleared(total, Cell{" ", Style{-1, bg, 0}});
                size_t c = style_change_bytes(e, start, erase) + clear.size() +
                           fewest(e, cleared, want, erase, start_set, 0, 0);
                best = std::min(best, c);
            }
        }
    }
    if (cells == 0) best = 0;
    std::printf("%zu %zu\n", cells, best);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "first-frame" && (argc == 7 || argc == 8)) {
        int interval_us = argc == 8 ? std::atoi(argv[7]) : 2000;
        if (interval_us <= 0) interval_us = 2000;
        return first_frame(argv[2], argv[3], std::atoi(argv[4]), argv[5], argv[6], interval_us);
    }
    if (what == "needed" && (argc == 5 || argc == 8))
        return needed(argv[2], argv[3], argv[4], argc == 8 ? argv[5] : "",
                      argc == 8 ? std::atoi(argv[6]) : 0, argc == 8 ? std::atoi(argv[7]) : 0);
    std::fprintf(stderr,
                 "usage: pane_probe first-frame SOCKET TARGET RUNS MARKERS COMMAND [INTERVAL_US]\n"
                 "       pane_probe needed TERM BEFORE AFTER [STREAM ROW COL]\n");
    return 2;
}
