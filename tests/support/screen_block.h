#pragma once
// Whole-screen compares for the scenario tests: a test states what a window
// shows as one block of rows, and where colour matters one block of
// attributes, and a failure prints both screens side by side, the rows that
// differ marked.

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "textscreen/cell_screen.h"

namespace support {

// The cells compared: rows from `row` down, `width` cells from `col`.
struct area {
    int row = 0, col = 0, width = ts::screen_cols;
};

// The interior of a full-screen window (frame at row 0, column 0).
inline constexpr area full_window{1, 1, 78};

// The lines of `want` (UTF-8, one per row, a leading newline ignored)
// against the screen's rows, their code page characters read as UTF-8. A
// line stands for its whole row: the cells after its last character must be
// blanks.
::testing::AssertionResult shows(const ts::CellScreen& s, area at, std::string_view want);

// The same for attributes: each character of a line is looked up in
// `legend` and stands for that cell's attribute; a blank leaves the cell
// unchecked.
::testing::AssertionResult coloured(const ts::CellScreen& s, area at, std::string_view want,
                                    const std::map<char, int>& legend);

}  // namespace support

// One whole-window compare: EXPECT_WINDOW(screen, area, R"(rows...)"). A
// failure gives the two blocks side by side, not the literal again.
#define EXPECT_WINDOW(screen, at, want)                              \
    do {                                                             \
        if (auto r_ = ::support::shows((screen), (at), (want)); !r_) \
            ADD_FAILURE() << r_.message();                           \
    } while (0)
#define EXPECT_COLOURS(screen, at, want, legend)                                  \
    do {                                                                          \
        if (auto r_ = ::support::coloured((screen), (at), (want), (legend)); !r_) \
            ADD_FAILURE() << r_.message();                                        \
    } while (0)
