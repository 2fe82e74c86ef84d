/*
 * Checks how screens compare and how parts of a row are read.
 */
#include "textscreen/cell_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(CellScreen, ComparesWholeAndByRow) {
    ts::CellScreen a, b;
    a.fill(' ', 0x17);
    b.fill(' ', 0x17);
    EXPECT_EQ(a, b);
    b.at(24, 79) = {'x', 0x17};
    EXPECT_NE(a, b);
    EXPECT_EQ(b.row_text(24, 78, 2), " x");
    // Column 79 is the last, so five cells asked give one.
    EXPECT_EQ(b.row_attrs(24, 79, 5), "\x17");
}

}  // namespace
