#pragma once
// The console the viewer prints on: one text window inside the 80x25 page,
// a cursor, a colour pair, character output that wraps and scrolls inside
// the window, and key input as a byte stream (0 and the scan code for an
// extended key) with room to hand one key back.
//
// Coordinates are 1-based: the window is given in screen columns and rows,
// the cursor relative to the window.
//
// With no display attached (no terminal to draw on) the text written goes
// to standard output, so that a message given before the screen is up is
// still seen.

#include <cstdint>
#include <string_view>

#include "textscreen/display.h"

namespace console {

// Draw on this display from now on (nullptr: no screen; text goes to
// standard output). Resets window, cursor, colours and the key state.
void attach(ts::Display* display);
ts::Display* attached();

// Clears the window to the current colours and homes the cursor.
void clear_window();

// Sets the window rectangle in screen coordinates and homes the cursor. An
// impossible rectangle is ignored.
void set_window(int left, int top, int right, int bottom);

// Moves the cursor within the window; a place outside it is ignored.
void move_cursor(int col, int row);
int cursor_col();
int cursor_row();

void set_foreground(int colour);  // 0..15
void set_background(int colour);  // 0..7
uint8_t current_attr();

// Writes one character: '\n' moves down a row (scrolling at the bottom),
// '\r' returns to the left edge, '\b' steps back, '\a' rings; any other byte
// is shown as its code page glyph. Reaching the right edge wraps, at the
// moment the next character is written, so a text may end in the window's
// last column without scrolling.
void write_char(uint8_t ch);
void write_text(std::string_view text);
// Writes code page bytes (a name as text::name_as_drawn gives it) each as its
// glyph, control bytes included: nothing in a name moves the cursor.
void write_cells(std::string_view cells);

// Stores a character byte straight into the page (screen coordinates),
// leaving its attribute and the cursor alone: the one cell that output
// through the window could not write without scrolling.
void store_char(int col, int row, uint8_t ch);

// Reads one key byte without echo. A key handed back comes first, then the
// scan code still owed by an extended key, then the keyboard.
int read_key_byte();
// The next read_key_byte returns this byte.
void hand_back_key(int byte);

}  // namespace console
