/*
 * Emulates a text console on a display, with the window, cursor, colours and pending key bytes in
 * one shared object that attach() resets. Text goes from write_text() through write_char(), which
 * handles control bytes, to put_glyph(), which stores a cell and advances the cursor;
 * write_cells() goes to put_glyph() directly. Filling the last column leaves a wrap owed, which
 * the next glyph carries out and a cursor move cancels. Without a display, text goes to standard
 * output and a key read with nothing pending gives Esc.
 */
#include "console/console.h"

#include <algorithm>
#include <string>

#include "text/cp437.h"
#include "textscreen/keys.h"
#include "textscreen/output.h"

namespace console {

namespace {

struct console_state {
    ts::Display* display = nullptr;
    int left = 1, top = 1, right = ts::screen_cols, bottom = ts::screen_rows;
    int col = 1, row = 1;    // cursor, window-relative
    bool wrap_owed = false;  // the last write filled the window's last column
    int fg = 7, bg = 0;
    int handed_back = -1;  // a key given back, or -1
    int scan_owed = -1;    // second byte of an extended key, or -1
};

console_state g;

int width() {
    return g.right - g.left + 1;
}
int height() {
    return g.bottom - g.top + 1;
}

// The window's edge and the position in it both count from 1 while the screen counts from 0, hence
// the 2: row 1 of a window at top 5 is screen row 4. A display must be attached.
ts::Cell& cell_at(int col, int row) {
    return g.display->screen().at(g.top + row - 2, g.left + col - 2);
}

// Copies from the top down, so that a row is read before it is overwritten. A window of one row is
// just blanked.
void scroll_up() {
    ts::CellScreen& s = g.display->screen();
    for (int r = g.top; r < g.bottom; ++r) {
        for (int c = g.left; c <= g.right; ++c) s.at(r - 1, c - 1) = s.at(r, c - 1);
    }
    for (int c = g.left; c <= g.right; ++c)
        s.at(g.bottom - 1, c - 1) = ts::Cell{' ', current_attr()};
}

// Leaves the column as it is. Dropping the owed wrap keeps a line feed after a full line from
// costing two rows once the next glyph comes.
void line_feed() {
    g.wrap_owed = false;
    if (g.row < height()) {
        ++g.row;
    } else {
        scroll_up();
    }
}

}  // namespace

void attach(ts::Display* display) {
    g = console_state{display};
}

ts::Display* attached() {
    return g.display;
}

// Foreground in the low four bits, background in the next three: 14 on 1 gives 0x1E.
uint8_t current_attr() {
    return static_cast<uint8_t>((g.bg & 7) << 4 | (g.fg & 15));
}

void clear_window() {
    g.col = g.row = 1;
    g.wrap_owed = false;
    if (!g.display) return;
    for (int r = 1; r <= height(); ++r) {
        for (int c = 1; c <= width(); ++c) cell_at(c, r) = ts::Cell{' ', current_attr()};
    }
}

void set_window(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > ts::screen_cols || bottom > ts::screen_rows ||
        left > right || top > bottom) {
        return;
    }
    g.left = left;
    g.top = top;
    g.right = right;
    g.bottom = bottom;
    g.col = g.row = 1;
    g.wrap_owed = false;
}

void move_cursor(int col, int row) {
    if (col < 1 || row < 1 || col > width() || row > height()) return;
    g.col = col;
    g.row = row;
    g.wrap_owed = false;
}

int cursor_col() {
    return g.col;
}
int cursor_row() {
    return g.row;
}

void set_foreground(int colour) {
    g.fg = colour & 15;
}
void set_background(int colour) {
    g.bg = colour & 7;
}

namespace {

// One cell at the cursor, wrapping at the right edge when the next comes.
void put_glyph(uint8_t ch) {
    if (g.wrap_owed) {
        g.col = 1;
        line_feed();
    }
    cell_at(g.col, g.row) = ts::Cell{ch, current_attr()};
    if (g.col < width()) {
        ++g.col;
    } else {
        g.wrap_owed = true;
    }
}

}  // namespace

void write_char(uint8_t ch) {
    if (!g.display) {
        if (ch == '\r') return;
        // A control byte (from a typed argument, say) shows as its PC
        // picture, as on the PC's own console: sent as it is, an Esc could
        // start a command to the user's terminal.
        bool control = (ch < 0x20 && ch != '\n' && ch != '\t') || ch == 0x7F;
        char c = static_cast<char>(ch);
        // Bytes from 0x80 up are passed on unchanged, so UTF-8 text written byte by byte arrives
        // whole.
        ts::out_write(control ? text::cp437_to_utf8(std::string(1, c)) : std::string(1, c));
        return;
    }
    switch (ch) {
        case '\n':
            line_feed();
            return;
        case '\r':
            g.col = 1;
            g.wrap_owed = false;
            return;
        case '\b':
            if (g.col > 1) --g.col;
            g.wrap_owed = false;
            return;
        case '\a':
            g.display->bell();
            return;
        default:
            break;
    }
    put_glyph(ch);
}

void write_text(std::string_view text) {
    for (char c : text) write_char(static_cast<uint8_t>(c));
}

void write_cells(std::string_view cells) {
    if (!g.display) {
        ts::out_write(text::cp437_to_utf8(std::string(cells)));
        return;
    }
    for (char c : cells) put_glyph(static_cast<uint8_t>(c));
}

void store_char(int col, int row, uint8_t ch) {
    if (!g.display || col < 1 || row < 1 || col > ts::screen_cols || row > ts::screen_rows) return;
    g.display->screen().at(row - 1, col - 1).ch = ch;
}

int read_key_byte() {
    if (g.handed_back >= 0) {
        int b = g.handed_back;
        g.handed_back = -1;
        return b;
    }
    if (g.scan_owed >= 0) {
        int b = g.scan_owed;
        g.scan_owed = -1;
        return b;
    }
    // Without a screen there is no keyboard either: Esc ends every loop.
    if (!g.display) return 27;
    // An extended key yields two bytes; the second waits in scan_owed for a later call, so a
    // caller that gets 0 must read again.
    std::string bytes = ts::console_bytes_for_key(g.display->read_key());
    if (bytes.size() > 1) g.scan_owed = static_cast<uint8_t>(bytes[1]);
    return static_cast<uint8_t>(bytes[0]);
}

// The mask keeps the value within 0 to 255, clear of the -1 that means none. There is one slot: a
// second byte handed back before a read replaces the first.
void hand_back_key(int byte) {
    g.handed_back = byte & 0xFF;
}

}  // namespace console
