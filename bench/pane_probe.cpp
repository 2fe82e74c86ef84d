// Helpers of bench/run.sh that the shell cannot do fast or exactly enough.
//
//   pane_probe first-frame SOCKET TARGET RUNS MARKERS COMMAND [INTERVAL_US]
//       Starts COMMAND RUNS times in the tmux pane TARGET (respawn-pane) and
//       prints the time of each run in ms until the pane shows every line of
//       the file MARKERS. The pane is read every INTERVAL_US (2000) through
//       one control-mode client, so no tmux start-up lies inside the figure.
//
//   pane_probe needed BEFORE AFTER
//       Reads two `capture-pane -p -e -N` captures and prints the number of
//       cells that differ and the fewest bytes an xterm needs to change them.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

Grid read_capture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) die("cannot read a capture");
    Grid grid;
    Style style;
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
            size_t n = utf8_length(static_cast<unsigned char>(line[i]));
            row.push_back({line.substr(i, n), style});
            i += n;
        }
        grid.push_back(row);
    }
    return grid;
}

size_t digits(int n) {
    return std::to_string(n).size();
}

// The parameters that set one colour, as the shortest an xterm takes.
std::string colour_param(int colour, bool fg) {
    if (colour < 0) return fg ? "39" : "49";
    if (colour < 8) return std::to_string((fg ? 30 : 40) + colour);
    if (colour < 16) return std::to_string((fg ? 90 : 100) + colour - 8);
    if (colour < 256) return std::string(fg ? "38;5;" : "48;5;") + std::to_string(colour);
    return std::string(fg ? "38;2;" : "48;2;") + std::to_string((colour >> 16) & 255) + ";" +
           std::to_string((colour >> 8) & 255) + ";" + std::to_string(colour & 255);
}

size_t sgr_bytes(const std::vector<std::string>& params) {
    size_t n = 3;  // ESC [ ... m
    for (size_t i = 0; i < params.size(); ++i) n += params[i].size() + (i ? 1 : 0);
    return n;
}

// The fewest bytes that turn style `from` (or an unknown one) into `to`:
// the changed parts alone, or a reset followed by all of `to`.
size_t style_change_bytes(const Style* from, const Style& to) {
    std::vector<std::string> full = {"0"};
    for (int b = 1; b <= 9; ++b) {
        if (to.flags & (1u << b)) full.push_back(std::to_string(b));
    }
    if (to.fg != -1) full.push_back(colour_param(to.fg, true));
    if (to.bg != -1) full.push_back(colour_param(to.bg, false));
    size_t best = sgr_bytes(full);
    if (to == Style{}) best = 3;  // ESC [ m
    if (from == nullptr) return best;
    if (*from == to) return 0;
    std::vector<std::string> diff;
    unsigned off = from->flags & ~to.flags, on = to.flags & ~from->flags;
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
    if (from->fg != to.fg) diff.push_back(colour_param(to.fg, true));
    if (from->bg != to.bg) diff.push_back(colour_param(to.bg, false));
    return std::min(best, sgr_bytes(diff));
}

// The fewest bytes of one cursor sequence (or CR/LF) from (r0,c0) to (r,c),
// 1-based; the gap of cells on the same row may also be written over when
// they already show the current style.
size_t vertical_bytes(int r0, int r) {
    if (r == r0) return 0;
    if (r == r0 + 1) return 1;  // LF
    int n = std::abs(r - r0);
    size_t rel = 2 + (n == 1 ? 0 : digits(n)) + 1;   // CUU / CUD
    size_t abs_ = 2 + (r == 1 ? 0 : digits(r)) + 1;  // VPA
    return std::min(rel, abs_);
}

size_t horizontal_bytes(int c0, int c) {
    if (c == c0) return 0;
    if (c == 1) return 1;  // CR
    int n = std::abs(c - c0);
    size_t rel = 2 + (n == 1 ? 0 : digits(n)) + 1;  // CUF / CUB
    size_t abs_ = 2 + digits(c) + 1;                // HPA (CHA)
    return std::min(rel, abs_);
}

size_t move_bytes(int r0, int c0, int r, int c) {
    size_t cup = 2 + (r == 1 && c == 1 ? 0 : digits(r) + (c == 1 ? 0 : 1 + digits(c))) + 1;
    if (r0 < 1) return cup;
    return std::min(cup, vertical_bytes(r0, r) + horizontal_bytes(c0, c));
}

int needed(const std::string& before_path, const std::string& after_path) {
    Grid before = read_capture(before_path), after = read_capture(after_path);
    size_t rows = std::max(before.size(), after.size());
    auto cell_at = [](const Grid& g, size_t r, size_t c) -> Cell {
        if (r < g.size() && c < g[r].size()) return g[r][c];
        return Cell{};
    };
    size_t cells = 0, bytes = 0;
    int cur_r = 0, cur_c = 0;  // unknown before the first change
    Style cur;
    bool style_known = false;
    for (size_t r = 0; r < rows; ++r) {
        size_t cols = std::max(r < before.size() ? before[r].size() : 0,
                               r < after.size() ? after[r].size() : 0);
        for (size_t c = 0; c < cols; ++c) {
            Cell a = cell_at(before, r, c), b = cell_at(after, r, c);
            if (a.glyph == b.glyph && a.style == b.style) continue;
            ++cells;
            int rr = static_cast<int>(r) + 1, cc = static_cast<int>(c) + 1;
            if (rr != cur_r || cc != cur_c) {
                size_t move = move_bytes(cur_r, cur_c, rr, cc);
                if (rr == cur_r && cc > cur_c && style_known) {
                    // Writing the unchanged cells between costs their glyphs
                    // when they already show the current style.
                    size_t over = 0;
                    bool fits = true;
                    for (int k = cur_c; k < cc; ++k) {
                        Cell g = cell_at(after, r, static_cast<size_t>(k - 1));
                        if (!(g.style == cur)) fits = false;
                        over += g.glyph.size();
                    }
                    if (fits) move = std::min(move, over);
                }
                bytes += move;
            }
            bytes += style_change_bytes(style_known ? &cur : nullptr, b.style);
            cur = b.style;
            style_known = true;
            bytes += b.glyph.size();
            cur_r = rr;
            cur_c = cc + 1;
        }
    }
    std::printf("%zu %zu\n", cells, bytes);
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
    if (what == "needed" && argc == 4) return needed(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: pane_probe first-frame SOCKET TARGET RUNS MARKERS COMMAND [INTERVAL_US]\n"
                 "       pane_probe needed BEFORE AFTER\n");
    return 2;
}
