// The names offered for a name typed wrong.

#include "text/nearest.h"

#include <gtest/gtest.h>

namespace {

TEST(Nearest, SlipsOfAFewKeys) {
    const std::vector<std::string> pilot = {
        "rank", "rating", "tod_status", "tod_status_mark", "duty_status", "kalidor"};
    struct row {
        const char* typed;
        std::vector<std::string> near;
    } rows[] = {
        {"rnak", {"rank"}},                               // two keys swapped
        {"ranks", {"rank"}},                              // one too many
        {"RANK", {"rank"}},                               // another case
        {"tod_stat", {"tod_status", "tod_status_mark"}},  // cut short: the nearer length first
        {"kaldior", {"kalidor"}},
        {"xyzzy", {}},  // nothing like it
        {"r", {}},      // too short to start a name
        {"rank", {}},   // no slip at all
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(text::nearest_names(r.typed, pilot), r.near);
    }
    EXPECT_EQ(text::nearest_names("a", {"b", "c", "d", "e"}),
              (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(
        text::nearest_names("pagse[0].duration", {"pages[0].duration", "pages[0].layout"}, 3, 2),
        (std::vector<std::string>{"pages[0].duration"}));
}

TEST(Nearest, SaidAsAQuestion) {
    EXPECT_EQ(text::did_you_mean("rnak", {"rank"}), "; did you mean rank?");
    EXPECT_EQ(text::did_you_mean("tod_stat", {"tod_status", "tod_status_mark"}),
              "; did you mean tod_status or tod_status_mark?");
    EXPECT_EQ(text::did_you_mean("a", {"b", "c", "d"}), "; did you mean b, c or d?");
    EXPECT_EQ(text::did_you_mean("xyzzy", {"rank"}), "");
}

}  // namespace
