/*
 * Draws framed text windows straight into the display's cell page and reads typed lines into them.
 * wn_init binds one display and copies its page; wn_open takes a slot from a fixed table, saves
 * the cells under the new frame and draws over them, and wn_close writes those cells back.
 * Overlapping windows must therefore close in the reverse order of opening. Text goes through
 * put_cell, which clips it to the interior, and the output calls share one cursor per window.
 */
#include "windowkit/window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "textscreen/display.h"
#include "windowkit/input.h"

namespace wk {

struct Window {
    bool used = false;
    int row = 0, col = 0, width = 0, height = 0;
    uint8_t attr = 0, battr = 0;
    // Counted from 0 inside the frame. cur_col may run past width; put_cell drops what is written
    // there.
    int cur_row = 0, cur_col = 0;
    // The cells the window covers, frame included, row by row: held only
    // while it is open, so a run keeps no more than its open windows need.
    std::vector<ts::Cell> saved;
};

namespace {

constexpr int max_windows = 24;
// Handles point into this table, so drop a handle at wn_close: a later wn_open may give its slot
// to another window.
Window g_windows[max_windows];
ts::Display* g_display = nullptr;
ts::CellScreen g_saved_page;

ts::CellScreen& page() {
    return g_display->screen();
}

bool valid(const Window* w) {
    return w != nullptr && w->used && g_display != nullptr;
}

// Takes interior coordinates and skips the frame with the + 1: in a window at row 5, r = 0 lands
// on page row 6. Cells outside the interior are dropped, which is what keeps long text off the
// frame.
void put_cell(Window* w, int r, int c, uint8_t ch, uint8_t attr) {
    if (r < 0 || r >= w->height || c < 0 || c >= w->width) return;
    page().at(w->row + 1 + r, w->col + 1 + c) = ts::Cell{ch, attr};
}

void clear_line(Window* w, int r) {
    for (int c = 0; c < w->width; ++c) put_cell(w, r, c, ' ', w->attr);
}

// Copies from the top down, so each row is read before it is overwritten. With a height of 1
// nothing is copied and the only row is just cleared.
void scroll_up(Window* w) {
    ts::CellScreen& p = page();
    for (int r = 0; r + 1 < w->height; ++r) {
        for (int c = 0; c < w->width; ++c) {
            p.at(w->row + 1 + r, w->col + 1 + c) = p.at(w->row + 2 + r, w->col + 1 + c);
        }
    }
    clear_line(w, w->height - 1);
}

// Draws every byte as a cell, control bytes too, unlike tty_char. The cursor ends after the last
// character even where the text was clipped, and wn_printf goes on from there.
void write_text(Window* w, int row, int col, const char* text, uint8_t attr) {
    int c = col;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++c) {
        put_cell(w, row, c, *p, attr);
    }
    w->cur_row = row;
    w->cur_col = c;
}

// One character of teletype output.
void tty_char(Window* w, unsigned char ch) {
    switch (ch) {
        case '\n':
            // The >= also catches a cursor that wn_puts left below the interior, and brings it
            // back to the last row.
            if (w->cur_row >= w->height - 1) {
                scroll_up(w);
                w->cur_row = w->height - 1;
            } else {
                ++w->cur_row;
            }
            w->cur_col = 0;
            return;
        case '\r':
            w->cur_col = 0;
            return;
        case '\t': {
            // Stops every 8 screen columns, counted from the frame's left edge.
            int screen_col = w->col + w->cur_col;
            // With the frame at column 10 and cur_col 3, screen_col is 13, the next stop 16, and
            // cur_col becomes 6. A cursor already on a stop moves on to the next one.
            w->cur_col = (screen_col / 8 + 1) * 8 - w->col;
            return;
        }
        case '\b':
            // At column 0 the cursor stays, but the first cell is still blanked.
            if (w->cur_col > 0) --w->cur_col;
            put_cell(w, w->cur_row, w->cur_col, ' ', w->attr);
            return;
        case 7:
            g_display->bell();
            return;
        default:
            put_cell(w, w->cur_row, w->cur_col, ch, w->attr);
            // Counts on past the right edge instead of wrapping, so '\b' must come back over the
            // unseen columns first.
            ++w->cur_col;
            return;
    }
}

void tty_text(Window* w, const char* s) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
        tty_char(w, *p);
}

}  // namespace

bool wn_init(ts::Display& display) {
    if (g_display != nullptr) return false;
    g_display = &display;
    g_saved_page = display.screen();
    for (Window& w : g_windows) w.used = false;
    return true;
}

void wn_exit() {
    if (g_display == nullptr) return;
    // Windows still open need no wn_close of their own: the whole page goes back at once, and the
    // next wn_init frees their slots.
    g_display->screen() = g_saved_page;
    g_display->present();
    g_display = nullptr;
}

bool wn_started() {
    return g_display != nullptr;
}
ts::Display& wn_display() {
    return *g_display;
}

Window* wn_open(int, int row, int col, int width, int height, int attr, int battr) {
    if (g_display == nullptr) return nullptr;
    if (row < 0 || col < 0 || width < 1 || height < 1) return nullptr;
    // The frame adds two rows and two columns: a height of 10 at row 5 needs 17 page rows.
    if (row + height + 2 > ts::screen_rows || col + width + 2 > ts::screen_cols) return nullptr;
    Window* w = nullptr;
    for (Window& cand : g_windows) {
        if (!cand.used) {
            w = &cand;
            break;
        }
    }
    if (w == nullptr) return nullptr;
    w->used = true;
    w->row = row;
    w->col = col;
    w->width = width;
    w->height = height;
    w->attr = static_cast<uint8_t>(attr);
    w->battr = static_cast<uint8_t>(battr);
    w->cur_row = w->cur_col = 0;
    ts::CellScreen& p = page();
    w->saved.clear();
    // Frame included, an interior of 20 x 3 covers 22 x 5, so 110 cells. They must be copied
    // before the frame is drawn below.
    w->saved.reserve(static_cast<size_t>((height + 2) * (width + 2)));
    for (int r = row; r < row + height + 2; ++r) {
        for (int c = col; c < col + width + 2; ++c) w->saved.push_back(p.at(r, c));
    }
    uint8_t b = w->battr;
    int bottom = row + height + 1, right = col + width + 1;
    p.at(row, col) = {0xC9, b};
    p.at(row, right) = {0xBB, b};
    p.at(bottom, col) = {0xC8, b};
    p.at(bottom, right) = {0xBC, b};
    for (int c = col + 1; c < right; ++c) {
        p.at(row, c) = {0xCD, b};
        p.at(bottom, c) = {0xCD, b};
    }
    for (int r = row + 1; r < bottom; ++r) {
        p.at(r, col) = {0xBA, b};
        p.at(r, right) = {0xBA, b};
    }
    for (int r = 0; r < height; ++r) clear_line(w, r);
    return w;
}

void wn_close(Window* w) {
    if (!valid(w)) return;
    ts::CellScreen& p = page();
    // Read back in the order wn_open pushed them, row by row; the two loops must stay alike.
    const ts::Cell* saved = w->saved.data();
    for (int r = w->row; r < w->row + w->height + 2; ++r) {
        for (int c = w->col; c < w->col + w->width + 2; ++c) p.at(r, c) = *saved++;
    }
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<ts::Cell>().swap(w->saved);
    w->used = false;
}

void wn_puts(Window* w, int row, int col, const char* text) {
    if (!valid(w) || text == nullptr) return;
    write_text(w, row, col, text, w->attr);
}

void wn_putsa(Window* w, int row, int col, const char* text, int attr) {
    if (!valid(w) || text == nullptr) return;
    write_text(w, row, col, text, static_cast<uint8_t>(attr));
}

void wn_print_name(Window* w, const char* before, std::string_view name, const char* after) {
    if (!valid(w)) return;
    tty_text(w, before);
    for (char ch : name) {
        put_cell(w, w->cur_row, w->cur_col, static_cast<unsigned char>(ch), w->attr);
        ++w->cur_col;
    }
    tty_text(w, after);
}

int wn_printf(Window* w, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    // n is the length of the full text, so it can exceed the 255 characters that buf holds and the
    // window shows. It is returned for an invalid window too.
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (!valid(w)) return n;
    tty_text(w, buf);
    return n;
}

void wn_clr(Window* w) {
    if (!valid(w)) return;
    for (int r = 0; r < w->height; ++r) clear_line(w, r);
    w->cur_row = w->cur_col = 0;
}

// Affects later output only; cells already drawn and the frame keep their attributes.
void wn_color(Window* w, int attr, int battr) {
    if (!valid(w)) return;
    w->attr = static_cast<uint8_t>(attr);
    w->battr = static_cast<uint8_t>(battr);
}

// The terminal's own cursor stays hidden while the windows are up: with
// either flag there is nothing for it to follow.
void wn_sync(Window*, int) {}

// Reads keys until Enter or Escape. Both return the text typed so far, so the caller cannot tell
// them apart. The buffer is kept terminated after every change.
char* wn_gets(Window* w, char* buffer, int capacity, int mode, const char* valid_chars) {
    if (buffer == nullptr || capacity <= 0) return buffer;
    buffer[0] = '\0';
    if (!valid(w)) return buffer;
    int len = 0;
    // The shown characters are always the first `echoed` of the buffer: once
    // one is stored unseen past the right edge, so is every later one.
    int echoed = 0;
    auto erase_last = [&] {
        if (len == 0) return;
        buffer[--len] = '\0';
        // Only a character that was shown is rubbed out; those stored past the right edge just
        // leave the buffer.
        if (len < echoed) {
            tty_char(w, '\b');
            --echoed;
        }
    };
    for (;;) {
        uint16_t k = read_key();
        uint8_t ch = k & 0xFF;
        // A zero low byte with 0x53 above it becomes 0x7F and erases like backspace; other keys
        // with a zero low byte are skipped. The rest lose their top bit: 0xC1 is taken as 0x41,
        // 'A'.
        unsigned c = (ch == 0 && (k >> 8) == 0x53) ? 0x7F : (ch & 0x7F);
        if (c == 0) continue;
        if (c == 0x1B || c == 0x0D) {
            tty_text(w, "\r\n");
            return buffer;
        }
        if (c == 0x08 || c == 0x7F) {
            erase_last();
            continue;
        }
        if (c == 0x18 || c == 0x15 || c == 0x03) {
            while (len > 0) erase_last();
            continue;
        }
        if (c < 0x20) continue;
        bool accepted = false;
        switch (mode) {
            case gets_numeric:
                accepted = (c >= '0' && c <= '9') || c == '-' || c == '+';
                break;
            case gets_letters:
                accepted = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                break;
            case gets_listed:
                accepted = valid_chars != nullptr &&
                           std::strchr(valid_chars, static_cast<int>(c)) != nullptr;
                break;
            default:
                accepted = true;
                break;
        }
        if (!accepted) {
            tty_char(w, 7);
            continue;
        }
        // One place is kept for the closing zero: a capacity of 8 takes 7 characters, and further
        // ones are ignored without a bell.
        if (len >= capacity - 1) continue;
        buffer[len++] = static_cast<char>(c);
        buffer[len] = '\0';
        if (w->cur_col < w->width) {
            tty_char(w, static_cast<unsigned char>(c));
            ++echoed;
        }
    }
}

}  // namespace wk
