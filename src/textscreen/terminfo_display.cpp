#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "text/cp437.h"
#include "textscreen/output.h"
#include "textscreen/terminal_signals.h"
#include "textscreen/terminfo_headers.h"
#include "textscreen/terminfo_strings.h"
#include "textscreen/terminfo_terminal_impl.h"

namespace ts {

using sig::write_all;

namespace {

// A string of the entry, or empty where it has none or where it would take
// anything but numbers (a user's own entry is outside input).
std::string cap_string(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    if (!takes_only_numbers(s)) return {};
    return s;
}

// A string of the entry as bytes to send: parameters filled, delays out.
std::string cap_bytes(const char* name, int a = 0, int b = 0) {
    return fill_cap(cap_string(name), a, b);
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

// The mouse: the entry's own switch (XM) where it has one, else xterm's
// clicks in SGR form; on top, xterm's motion modes, as resting the pointer on
// an item moves the bar.
const char xterm_mouse_on[] = "\033[?1000h\033[?1006h";
const char xterm_mouse_off[] = "\033[?1006l\033[?1000l";
const char motion_on[] = "\033[?1002h\033[?1003h";
const char motion_off[] = "\033[?1003l\033[?1002l";
// What a handler writes to turn it off again, copied here as it cannot
// allocate.
char g_mouse_off[128];
size_t g_mouse_off_len = 0;

void mouse_off(bool) {
    write_all(sig::out_fd, g_mouse_off, g_mouse_off_len);
}

}  // namespace

bool TerminfoTerminal::start_terminfo(std::string* why) {
    utf8_ = choose_utf8_locale();
    // The terminal's description is all we take from ncurses: its windows
    // would only hold a second copy of the cells the frame writer keeps.
    int err = 0;
    bool found = setupterm(nullptr, sig::out_fd, &err) == OK;
    term_ = cur_term;
    sig::push_undo(end_terminfo, nullptr, this);
    if (!found) {
        if (why)
            *why = format("the terminal type \"%s\" is unknown",
                          printable(std::getenv("TERM")).c_str());
        return false;
    }
    // Without cursor addressing every frame would tear.
    if (cap_bytes("cup", 0, 0).empty()) {
        if (why)
            *why = format("the terminal %s cannot move the cursor",
                          printable(std::getenv("TERM")).c_str());
        return false;
    }
    return true;
}

void TerminfoTerminal::end_terminfo(void* self) {
    auto* t = static_cast<TerminfoTerminal*>(self);
    if (t->term_) del_curterm(t->term_);
    t->term_ = nullptr;
}

bool TerminfoTerminal::choose_colours(const TerminalOptions& options, std::string* why) {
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

void TerminfoTerminal::enter_program_modes() {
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
    // The cursor is hidden and shown by the entry's own pair, or not at all:
    // a built-in hide with the entry's show could leave it hidden.
    std::string hide = cap_bytes("civis"), show = cap_bytes("cnorm");
    if (hide.empty() || show.empty()) hide = show = "";
    enter_seq_ = cap_bytes("smcup") + hide;
    write_all(sig::out_fd, enter_seq_.data(), enter_seq_.size());
    start_frames();
    bel_ = cap_bytes("bel");

    // What gives the terminal back: a handler writes it all at once; a
    // normal end leaves the page visible in between (leave_program_modes).
    // The reset ends the line-drawing set too where the entry's does not.
    std::string reset = cap_bytes("sgr0"), rmacs = cap_bytes("rmacs");
    if (uses_line_set_ && !rmacs.empty() && reset.find(rmacs) == std::string::npos) reset += rmacs;
    leave_seq_ = reset + show + cap_bytes("rmcup");
    margins_back_ = wrap_off_ ? cap_bytes("smam") : "";
    sig::publish_restore_seq(leave_seq_ + margins_back_);
    sig::publish_reenter_seq(enter_seq_);
    sig::push_undo(leave_program_modes, sig::write_restore_seq, this);
}

void TerminfoTerminal::leave_program_modes(void* self) {
    auto* t = static_cast<TerminfoTerminal*>(self);
    sig::forget_program_modes();
    // The cursor to the bottom line first, where a terminal without an
    // alternate screen lets the shell go on.
    std::string out = cap_bytes("cup", t->rows_ - 1, 0);
    out += t->leave_seq_;
    if (t->leave_visible_) t->write_parting_page(*t->leave_visible_, out);
    out += t->margins_back_;
    write_all(sig::out_fd, out.data(), out.size());
    sig::clear_restore_seq();
}

void TerminfoTerminal::start_mouse() {
    mouse_ = true;
    std::string xm = cap_string("XM");
    std::string on = xm.empty() ? xterm_mouse_on : fill_cap(xm, 1);
    std::string off = xm.empty() ? xterm_mouse_off : fill_cap(xm, 0);
    on += motion_on;
    off = motion_off + off;
    g_mouse_off_len = std::min(off.size(), sizeof g_mouse_off);
    std::memcpy(g_mouse_off, off.data(), g_mouse_off_len);
    enter_seq_ += on;
    sig::publish_reenter_seq(enter_seq_);
    write_all(sig::out_fd, on.data(), on.size());
    sig::push_undo(nullptr, mouse_off, nullptr);
}

// The letter of the VT100 line-drawing set that draws a single box line
// exactly as Unicode has it (0: none). The set's other pieces (its block,
// its diamond, its stipple) are near the PC's but not the same glyphs.
static char box_letter(char32_t cp) {
    static const std::pair<char32_t, char> letters[] = {
        {U'\u2500', 'q'}, {U'\u2502', 'x'}, {U'\u250C', 'l'}, {U'\u2510', 'k'},
        {U'\u2514', 'm'}, {U'\u2518', 'j'}, {U'\u251C', 't'}, {U'\u2524', 'u'},
        {U'\u252C', 'w'}, {U'\u2534', 'v'}, {U'\u253C', 'n'}};
    for (const auto& [glyph, letter] : letters) {
        if (glyph == cp) return letter;
    }
    return 0;
}

// A letter of the entry's acsc that is written as one glyph: a user's own
// entry is outside input, and a control byte there would move the cursor
// where the frame writer does not know it.
static bool drawable_letter(char c) {
    return c > 0x20 && c < 0x7F;
}

// Whether the terminal draws its line-drawing set while it reads UTF-8. The
// entry says it does not with U8#1 (the Linux console takes every byte as
// UTF-8 text there); NCURSES_NO_UTF8_ACS, where set, decides instead, as it
// does for every curses program.
static bool line_set_in_utf8() {
    if (const char* env = std::getenv("NCURSES_NO_UTF8_ACS"); env && *env)
        return std::strtol(env, nullptr, 10) == 0;
    return tigetnum(const_cast<char*>("U8")) <= 0;
}

GlyphTable TerminfoTerminal::glyph_table() const {
    GlyphTable table = utf8_glyphs();
    if (utf8_) {
        // The single box lines are the same glyphs in the line-drawing set,
        // one byte each instead of three: the frame writer takes that set
        // for the runs where it pays.
        std::string acsc = cap_string("acsc");
        if (cap_string("smacs").empty() || cap_string("rmacs").empty() || !line_set_in_utf8())
            return table;
        for (int ch = 0; ch < 256; ++ch) {
            char letter = box_letter(text::cp437_to_unicode[ch]);
            for (size_t i = 0; letter != 0 && i + 1 < acsc.size(); i += 2) {
                if (acsc[i] == letter) {
                    if (drawable_letter(acsc[i + 1]))
                        table[static_cast<size_t>(ch)].line_alt = acsc[i + 1];
                    break;
                }
            }
        }
        return table;
    }
    // Outside UTF-8: the terminal's line drawing where it has the glyph
    // (acsc pairs the VT100 letter with the terminal's own), the locale's
    // own character, or an ASCII stand-in.
    std::string acsc = cap_string("acsc");
    bool line_set = !cap_string("smacs").empty() && !cap_string("rmacs").empty();
    for (int ch = 0; ch < 256; ++ch) {
        Glyph& g = table[static_cast<size_t>(ch)];
        auto cp = static_cast<wchar_t>(text::cp437_to_unicode[ch]);
        if (cp < 0x7F) continue;
        text::LineGlyph line = text::cp437_line_glyph(static_cast<uint8_t>(ch));
        g = Glyph{};
        g.bytes[0] = line.ascii;
        if (line.acs != 0) {
            for (size_t i = 0; line_set && i + 1 < acsc.size(); i += 2) {
                if (acsc[i] == line.acs && drawable_letter(acsc[i + 1])) {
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

void TerminfoTerminal::start_frames() {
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
        std::string off = cap_bytes("rmam");
        enter_seq_ += off;
        write_all(sig::out_fd, off.data(), off.size());
    }
    struct termios tio {};
    t.newline_returns =
        tcgetattr(sig::out_fd, &tio) != 0 || ((tio.c_oflag & OPOST) && (tio.c_oflag & ONLCR));
    GlyphTable glyphs = glyph_table();
    uses_line_set_ = std::any_of(glyphs.begin(), glyphs.end(),
                                 [](const Glyph& g) { return g.line_set || g.line_alt != 0; });
    if (uses_line_set_) {
        // Some terminals want the line-drawing set made ready once.
        std::string ready = cap_bytes("enacs");
        enter_seq_ += ready;
        write_all(sig::out_fd, ready.data(), ready.size());
    }
    writer_ = FrameWriter(t, colours_, glyphs);
    frame_bytes_.reserve(8192);
}

void TerminfoTerminal::present(const CellScreen& screen, const PointerCell& pointer) {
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

void TerminfoTerminal::repaint_all() {
    writer_.forget();
    if (have_frame_) present(last_screen_, last_pointer_);
}

void TerminfoTerminal::handle_resize() {
    struct winsize ws {};
    if (ioctl(sig::out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
    repaint_all();
}

void TerminfoTerminal::write_parting_page(const CellScreen& screen, std::string& out) {
    // On a smaller terminal only what fits is left, so that nothing wraps
    // or scrolls.
    int rows = screen_rows, cols = screen_cols;
    int term_rows = rows_, term_cols = cols_;
    struct winsize ws {};
    if (ioctl(sig::out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        term_rows = ws.ws_row;
        term_cols = ws.ws_col;
    }
    rows = std::min(rows, term_rows);
    cols = std::min(cols, term_cols);
    // Over whatever the terminal's own page shows, every cell of ours.
    writer_.forget(false);
    writer_.write(screen, PointerCell{}, rows, cols, term_rows, term_cols, out);
    out += cap_bytes("sgr0");
    // The cursor goes where the next line of output starts, below the page:
    // on a terminal of the page's height that scrolls it up one row, as the
    // PC did, and the shell's prompt never lands on its last row.
    std::string cr = cap_bytes("cr"), down = cap_bytes("ind");
    out += cap_bytes("cup", rows - 1, 0);
    out += cr.empty() ? "\r" : cr;
    out += down.empty() ? "\n" : down;
}

void TerminfoTerminal::bell() {
    if (!closed_) write_all(sig::out_fd, bel_.data(), bel_.size());
}

}  // namespace ts
