#pragma once
// The window kit: bordered text windows over the PC text page, their text
// output and line input. A window saves the cells it covers and puts them
// back when it closes; its text never wraps.

#include <string_view>

namespace ts {
class Display;
}

namespace wk {

struct Window;  // a handle; nullptr is the empty handle

// Starts the window system on this display and saves the page as it is.
// Fails when it is already started.
bool wn_init(ts::Display& display);
// Puts back the page saved at start and stops the window system.
void wn_exit();
bool wn_started();
ts::Display& wn_display();

// Opens a window with its frame at (row, col) and an interior of width x
// height cells. The empty handle when the frame does not fit the page.
Window* wn_open(int page, int row, int col, int width, int height, int attr, int battr);
void wn_close(Window* w);

void wn_puts(Window* w, int row, int col, const char* text);
void wn_putsa(Window* w, int row, int col, const char* text, int attr);
// Teletype output at the window's cursor; formatted into at most 255 characters.
int wn_printf(Window* w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Teletype output of a name between two texts: `before` and `after` as
// wn_printf writes text, the name's code page bytes (text::name_as_drawn) each
// as one cell, so that a control byte in it shows as its PC picture.
void wn_print_name(Window* w, const char* before, std::string_view name, const char* after);
// Line input modes.
inline constexpr int gets_numeric = 2;  // digits, '-' and '+'
inline constexpr int gets_letters = 4;  // A-Z and a-z
inline constexpr int gets_listed = 6;   // only the characters of `valid`
char* wn_gets(Window* w, char* buffer, int capacity, int mode, const char* valid);
void wn_clr(Window* w);
void wn_color(Window* w, int attr, int battr);
void wn_sync(Window* w, int follow);

}  // namespace wk
