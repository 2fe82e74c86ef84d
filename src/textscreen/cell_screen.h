#pragma once
// The 80x25 PC text page: one code page 437 byte and one attribute byte per
// cell. A plain value: copy it, compare it whole, print it in a test.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace ts {

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct CellScreen {
    std::array<std::array<Cell, screen_cols>, screen_rows> cells{};

    bool operator==(const CellScreen&) const = default;

    Cell& at(int row, int col) { return cells[row][col]; }
    const Cell& at(int row, int col) const { return cells[row][col]; }

    void fill(uint8_t ch, uint8_t attr);

    // The code page bytes of one row, or of a part of it.
    std::string row_text(int row, int col = 0, int width = screen_cols) const;
    // The attributes of a row, as bytes.
    std::string row_attrs(int row, int col = 0, int width = screen_cols) const;
    // All rows as UTF-8 text, one line each: for failure messages.
    std::string to_utf8() const;
};

void PrintTo(const CellScreen& screen, std::ostream* os);

}  // namespace ts
