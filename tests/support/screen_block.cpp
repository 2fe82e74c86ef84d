/*
 * Compares rows of a screen with a block of text and, on a mismatch, returns a failure that holds
 * both blocks side by side. The expected block is cut into lines, one for a row from the area's
 * top down, and the number of those lines decides how many rows are checked. The text compare
 * turns code page rows into UTF-8 and ignores blanks at the row ends; the colour compare turns
 * attributes back into legend letters. Both collect the rows seen and a flag for a difference, and
 * hand them to one report function.
 */
#include "support/screen_block.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace support {

namespace {

std::vector<std::string> lines_of(std::string_view block) {
    if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
    std::vector<std::string> out;
    size_t start = 0;
    // The test is <= so that a text ending in a newline gives one empty last line, dropped below:
    // "\nA\nB\n" loses its first newline, splits into A, B and an empty line, and leaves two rows.
    // An empty block keeps its one empty line and so stands for one blank row.
    while (start <= block.size()) {
        size_t end = block.find('\n', start);
        if (end == std::string_view::npos) end = block.size();
        out.emplace_back(block.substr(start, end - start));
        start = end + 1;
    }
    // A closing newline before the literal's end adds no row.
    if (!out.empty() && out.back().empty() && !block.empty() && block.back() == '\n')
        out.pop_back();
    return out;
}

std::string right_trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Both blocks side by side, "!" before each row that differs.
::testing::AssertionResult report(const char* what, area at, const std::vector<std::string>& want,
                                  const std::vector<std::string>& got,
                                  const std::vector<bool>& differs) {
    // Columns counted in characters: the rows are UTF-8.
    auto chars = [](const std::string& l) {
        // UTF-8 continuation bytes have the top bits 10; leaving them out counts the three bytes
        // of a box line as one column.
        return static_cast<size_t>(
            std::count_if(l.begin(), l.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    // Four is the length of the heading "want"; starting there keeps w - 4 from wrapping below
    // zero.
    size_t w = 4;
    for (const auto& l : want) w = std::max(w, chars(l));
    std::ostringstream os;
    os << what << " differ in rows " << at.row << ".." << at.row + static_cast<int>(want.size()) - 1
       << ", columns " << at.col << ".." << at.col + at.width - 1 << ":\n";
    os << "     " << std::string("want") << std::string(w - 4, ' ') << " | got\n";
    for (size_t i = 0; i < want.size(); ++i) {
        char num[8];
        std::snprintf(num, sizeof num, "%3d", at.row + static_cast<int>(i));
        os << (differs[i] ? '!' : ' ') << num << " " << want[i]
           << std::string(w - chars(want[i]), ' ') << " | " << got[i] << "\n";
    }
    return ::testing::AssertionFailure() << os.str();
}

std::string hex_attrs(const ts::CellScreen& s, int row, area at) {
    std::string out;
    for (int c = at.col; c < at.col + at.width && c < ts::screen_cols; ++c) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", s.at(row, c).attr);
        out += h;
    }
    return right_trimmed(out);
}

}  // namespace

::testing::AssertionResult shows(const ts::CellScreen& s, area at, std::string_view block) {
    std::vector<std::string> want = lines_of(block), got;
    std::vector<bool> differs;
    bool any = false;
    for (size_t i = 0; i < want.size(); ++i) {
        int r = at.row + static_cast<int>(i);
        std::string row = r < ts::screen_rows
                              ? right_trimmed(text::cp437_to_utf8(s.row_text(r, at.col, at.width)))
                              : "<below the screen>";
        bool d = row != right_trimmed(want[i]);
        differs.push_back(d);
        any = any || d;
        got.push_back(row);
    }
    if (!any) return ::testing::AssertionSuccess();
    return report("screen rows", at, want, got, differs);
}

::testing::AssertionResult coloured(const ts::CellScreen& s, area at, std::string_view block,
                                    const std::map<char, int>& legend) {
    std::vector<std::string> want = lines_of(block), got;
    std::vector<bool> differs;
    bool any = false;
    for (size_t i = 0; i < want.size(); ++i) {
        int r = at.row + static_cast<int>(i);
        // A row below the screen, or a line longer than the area is wide, counts as different
        // whatever the cells hold.
        bool d = r >= ts::screen_rows || want[i].size() > static_cast<size_t>(at.width);
        std::string seen;
        for (size_t c = 0; c < want[i].size() && r < ts::screen_rows; ++c) {
            char k = want[i][c];
            int attr = s.at(r, at.col + static_cast<int>(c)).attr;
            // Two letters may share an attribute in the legend; the first in the map's order is
            // then shown, while the check below goes by the letter the test wrote.
            auto found = std::find_if(legend.begin(), legend.end(),
                                      [&](const auto& e) { return e.second == attr; });
            seen += found != legend.end() ? found->first : '?';
            if (k == ' ') {
                seen.back() = ' ';
                continue;
            }
            auto it = legend.find(k);
            if (it == legend.end() || it->second != attr) d = true;
        }
        differs.push_back(d);
        any = any || d;
        // A cell of an attribute the legend lacks shows as "?"; the row's
        // attributes in hex follow, for those.
        got.push_back(r < ts::screen_rows
                          ? seen + (d ? "   [" + hex_attrs(s, r, at) + "]" : std::string())
                          : "<below the screen>");
    }
    if (!any) return ::testing::AssertionSuccess();
    return report("attributes", at, want, got, differs);
}

}  // namespace support
