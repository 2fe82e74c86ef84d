/*
 * Fills the page and turns its cells into strings; the UTF-8 dump goes through the row's code page
 * bytes, so attributes don't show in it.
 */
#include "textscreen/cell_screen.h"

#include "text/cp437.h"

namespace ts {

void CellScreen::fill(uint8_t ch, uint8_t attr) {
    for (auto& row : cells) row.fill(Cell{ch, attr});
}

std::string CellScreen::row_text(int row, int col, int width) const {
    std::string s;
    // Cut at the right edge: col 78 with width 5 gives two bytes. row must be 0 to 24.
    for (int c = col; c < col + width && c < screen_cols; ++c)
        s += static_cast<char>(cells[row][c].ch);
    return s;
}

std::string CellScreen::row_attrs(int row, int col, int width) const {
    std::string s;
    for (int c = col; c < col + width && c < screen_cols; ++c)
        s += static_cast<char>(cells[row][c].attr);
    return s;
}

std::string CellScreen::to_utf8() const {
    std::string out;
    for (int r = 0; r < screen_rows; ++r) {
        out += text::cp437_to_utf8(row_text(r));
        out += '\n';
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it stays in CellScreen's namespace.
void PrintTo(const CellScreen& screen, std::ostream* os) {
    *os << "\n" << screen.to_utf8();
}

}  // namespace ts
