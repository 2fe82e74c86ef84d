#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "textscreen/cp437.h"
#include "textscreen/curses_terminal_impl.h"
#include "textscreen/output.h"
#include "textscreen/terminal_signals.h"
#include "textscreen/terminfo_headers.h"

namespace ts {

using sig::write_all;

namespace {

void append_cap(std::string& out, const char* name, const char* fallback) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) s = fallback;
    if (s) out += s;
}

std::string cap_string(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

// A terminal string with its two parameters filled in; empty when the
// terminal has none.
std::string tiparm_string(const char* name, int a, int b) {
    std::string cap = cap_string(name);
    if (cap.empty()) return cap;
    const char* s = tiparm(cap.c_str(), a, b);
    return s ? s : "";
}

bool locale_is_utf8() {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// The glyphs are sent as UTF-8. Where the user's locale is another one, a
// UTF-8 locale of the system serves for our own output; without one the
// terminal's line-drawing set stands in (glyph_table).
bool choose_utf8_locale() {
    std::setlocale(LC_ALL, "");
    if (locale_is_utf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && locale_is_utf8()) return true;
    }
    std::setlocale(LC_CTYPE, "");
    return false;
}

// A name from the environment, fit to be printed.
std::string printable(const char* text) {
    std::string s;
    for (const char* p = text; p && *p && s.size() < 40; ++p)
        s += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
    return s;
}

const char mouse_on_seq[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
const char mouse_off_seq[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

void mouse_off(bool) {
    write_all(sig::out_fd, mouse_off_seq, sizeof mouse_off_seq - 1);
}

}  // namespace

bool CursesTerminal::start_curses(std::string* why) {
    utf8_ = choose_utf8_locale();
    // The terminal's description is all we take from curses: its windows
    // would only hold a second copy of the cells the frame writer keeps.
    int err = 0;
    bool found = setupterm(nullptr, sig::out_fd, &err) == OK;
    term_ = cur_term;
    sig::push_undo(end_curses, nullptr, this);
    if (!found) {
        if (why)
            *why = format("the terminal type \"%s\" is unknown",
                          printable(std::getenv("TERM")).c_str());
        return false;
    }
    return true;
}

void CursesTerminal::end_curses(void* self) {
    auto* t = static_cast<CursesTerminal*>(self);
    if (t->term_) del_curterm(t->term_);
    t->term_ = nullptr;
}

bool CursesTerminal::choose_colours(const CursesOptions& options, std::string* why) {
    int colors = tigetnum(const_cast<char*>("colors"));
    int pairs = tigetnum(const_cast<char*>("pairs"));
    bool coloured =
        colors > 0 && pairs > 0 && !cap_string("setaf").empty() && !cap_string("setab").empty();
    colours_ = choose_colour_mode(coloured, coloured ? colors : 0, coloured ? pairs : 0);
    int found = colours_.monochrome ? 0 : colors;
    if (found < options.min_colors) {
        if (why) {
            *why = found == 0 ? std::string("the terminal has no colours")
                              : format("the terminal has only %d colours", found);
        }
        refused_by_request_ = true;
        return false;
    }
    return true;
}

void CursesTerminal::enter_program_modes() {
    // Keys are read as raw bytes: Ctrl-C is an editing key of the prompts, so
    // it must not raise SIGINT; Ctrl-Z still suspends.
    struct termios t {};
    if (tcgetattr(sig::in_fd, &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
        t.c_lflag &= ~static_cast<tcflag_t>(IEXTEN | ECHO | ICANON);
        t.c_lflag |= ISIG;
        // A newline the frames send moves straight down.
        t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        t.c_cc[VINTR] = _POSIX_VDISABLE;
        t.c_cc[VQUIT] = _POSIX_VDISABLE;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(sig::in_fd, TCSANOW, &t);
        sig::set_program_modes(t);
    }
    enter_seq_.clear();
    append_cap(enter_seq_, "smcup", nullptr);
    append_cap(enter_seq_, "civis", "\033[?25l");
    write_all(sig::out_fd, enter_seq_.data(), enter_seq_.size());
    start_frames();

    std::string restore;
    if (wrap_off_) append_cap(restore, "smam", nullptr);
    append_cap(restore, "sgr0", "\033[0m");
    append_cap(restore, "cnorm", "\033[?25h");
    append_cap(restore, "rmcup", nullptr);
    sig::publish_restore_seq(restore);
    sig::publish_reenter_seq(enter_seq_);
    sig::push_undo(leave_program_modes, sig::write_restore_seq, this);
}

void CursesTerminal::leave_program_modes(void* self) {
    auto* t = static_cast<CursesTerminal*>(self);
    sig::forget_program_modes();
    // The cursor to the bottom line first, where a terminal without an
    // alternate screen lets the shell go on.
    std::string out = tiparm_string("cup", t->rows_ - 1, 0);
    out.append(sig::restore_seq());
    write_all(sig::out_fd, out.data(), out.size());
    if (t->leave_visible_) t->write_frame_as_text(*t->leave_visible_);
    sig::clear_restore_seq();
}

void CursesTerminal::start_mouse() {
    mouse_ = true;
    enter_seq_ += mouse_on_seq;
    sig::publish_reenter_seq(enter_seq_);
    write_all(sig::out_fd, mouse_on_seq, sizeof mouse_on_seq - 1);
    sig::push_undo(nullptr, mouse_off, nullptr);
}

GlyphTable CursesTerminal::glyph_table() const {
    GlyphTable table = utf8_glyphs();
    if (utf8_) return table;
    // Outside UTF-8: the terminal's line drawing where it has the glyph
    // (acsc pairs the VT100 letter with the terminal's own), the locale's
    // own character, or an ASCII stand-in.
    std::string acsc = cap_string("acsc");
    bool line_set = !cap_string("smacs").empty() && !cap_string("rmacs").empty();
    for (int ch = 0; ch < 256; ++ch) {
        Glyph& g = table[static_cast<size_t>(ch)];
        auto cp = static_cast<wchar_t>(cp437_to_unicode[ch]);
        if (cp < 0x7F) continue;
        LineGlyph line = cp437_line_glyph(static_cast<uint8_t>(ch));
        g = Glyph{};
        g.bytes[0] = line.ascii;
        if (line.acs != 0) {
            for (size_t i = 0; line_set && i + 1 < acsc.size(); i += 2) {
                if (acsc[i] == line.acs) {
                    g.bytes[0] = acsc[i + 1];
                    g.line_set = true;
                    break;
                }
            }
            continue;
        }
        char mb[MB_LEN_MAX];
        std::mbstate_t state{};
        size_t n = std::wcrtomb(mb, cp, &state);
        if (n != static_cast<size_t>(-1) && n <= sizeof g.bytes) {
            std::copy_n(mb, n, g.bytes);
            g.size = static_cast<uint8_t>(n);
        }
    }
    return table;
}

void CursesTerminal::start_frames() {
    TerminalStrings t;
    const std::pair<std::string*, const char*> caps[] = {
        {&t.cup, "cup"},     {&t.home, "home"},   {&t.hpa, "hpa"},     {&t.vpa, "vpa"},
        {&t.cuf, "cuf"},     {&t.cub, "cub"},     {&t.cuu, "cuu"},     {&t.cud, "cud"},
        {&t.cuf1, "cuf1"},   {&t.cub1, "cub1"},   {&t.cuu1, "cuu1"},   {&t.cud1, "cud1"},
        {&t.cr, "cr"},       {&t.clear, "clear"}, {&t.sgr0, "sgr0"},   {&t.bold, "bold"},
        {&t.blink, "blink"}, {&t.rev, "rev"},     {&t.smacs, "smacs"}, {&t.rmacs, "rmacs"},
        {&t.ich, "ich"},     {&t.ich1, "ich1"},   {&t.smir, "smir"},   {&t.rmir, "rmir"},
        {&t.el, "el"},       {&t.ed, "ed"},       {&t.ech, "ech"},     {&t.rep, "rep"}};
    for (const auto& [field, name] : caps) *field = cap_string(name);
    if (!colours_.monochrome) {
        t.setaf = cap_string("setaf");
        t.setab = cap_string("setab");
    }
    t.auto_margin = tigetflag(const_cast<char*>("am")) > 0;
    t.wrap_waits = tigetflag(const_cast<char*>("xenl")) > 0;
    t.bce = tigetflag(const_cast<char*>("bce")) > 0;
    // A terminal that would scroll at the bottom-right cell is kept from
    // wrapping at all while we run, where it can be.
    wrap_off_ = t.auto_margin && !t.wrap_waits && !cap_string("rmam").empty();
    if (wrap_off_) {
        t.auto_margin = false;
        std::string off = cap_string("rmam");
        enter_seq_ += off;
        write_all(sig::out_fd, off.data(), off.size());
    }
    struct termios tio {};
    t.newline_returns =
        tcgetattr(sig::out_fd, &tio) != 0 || ((tio.c_oflag & OPOST) && (tio.c_oflag & ONLCR));
    GlyphTable glyphs = glyph_table();
    if (!utf8_) {
        // Some terminals want the line-drawing set made ready once.
        std::string ready = cap_string("enacs");
        enter_seq_ += ready;
        write_all(sig::out_fd, ready.data(), ready.size());
    }
    writer_ = FrameWriter(t, colours_, glyphs);
    frame_bytes_.reserve(8192);
}

void CursesTerminal::present(const CellScreen& screen, const PointerCell& pointer) {
    if (closed_) return;
    handle_signals();
    last_screen_ = screen;
    last_pointer_ = pointer;
    have_frame_ = true;
    int rows = std::min(rows_, screen_rows);
    int cols = std::min(cols_, screen_cols);
    frame_bytes_.clear();
    writer_.write(screen, pointer, rows, cols, rows_, cols_, frame_bytes_);
    write_all(sig::out_fd, frame_bytes_.data(), frame_bytes_.size());
}

void CursesTerminal::repaint_all() {
    writer_.forget();
    if (have_frame_) present(last_screen_, last_pointer_);
}

void CursesTerminal::handle_resize() {
    struct winsize ws {};
    if (ioctl(sig::out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
    repaint_all();
}

void CursesTerminal::write_frame_as_text(const CellScreen& screen) {
    // On a smaller terminal only what fits is left, so that nothing wraps
    // or scrolls.
    int rows = screen_rows, cols = screen_cols;
    struct winsize ws {};
    if (ioctl(sig::out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = std::min<int>(rows, ws.ws_row);
        cols = std::min<int>(cols, ws.ws_col);
    }
    std::string out = "\033[H";
    int last_attr = -1;
    for (int r = 0; r < rows; ++r) {
        out += format("\033[%d;1H", r + 1);
        for (int c = 0; c < cols; ++c) {
            const Cell& cell = screen.at(r, c);
            if (cell.attr != last_attr) {
                out += sgr_for(colours_, cell.attr);
                last_attr = cell.attr;
            }
            // The last cell of the page is written without moving on, so
            // that nothing scrolls.
            char32_t cp = cp437_to_unicode[cell.ch];
            if (utf8_ || cp < 0x7F) {
                append_utf8(out, cp);
            } else {
                out += cp437_line_glyph(cell.ch).ascii;
            }
        }
    }
    out += "\033[0m";
    // The cursor goes where the next line of output starts, below the page:
    // on a terminal of the page's height that scrolls it up one row, as the
    // PC did, and the shell's prompt never lands on its last row.
    out += format("\033[%d;1H\r\n", rows);
    write_all(sig::out_fd, out.data(), out.size());
}

void CursesTerminal::bell() {
    if (!closed_) write_all(sig::out_fd, "\a", 1);
}

}  // namespace ts
