// Tours: finding tourN, reading its lists, and the edits that keep every
// other byte.

#include "lfd_file/tour.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/lfd_builder.h"

namespace {

using support::lfd_bytes;
using support::nul_list;
using support::text_bytes;

lfd::text sample_tour() {
    return {{nul_list({"M1", "M2", "M3"}), nul_list({"First", "Second", "Third"}),
             nul_list({"one", "line two"}), nul_list({"two"}), nul_list({"three"})}};
}

std::vector<std::string> names(const lfd::text& t) {
    return lfd::split(t.strings[0]).parts;
}

TEST(Tour, FoundByTheNameTheGameForms) {
    auto file = lfd_bytes({{"TEXT", "tour2", text_bytes({})},
                           {"TEXT", "tour1", text_bytes({})},
                           {"TEXT", "tour9", text_bytes({})},
                           {"TEXT", "tours", text_bytes({})},
                           {"VOIC", "tour3", {}},
                           {"TEXT", "tour10", text_bytes({})},
                           {"TEXT", "tour1", text_bytes({})}});
    lfd::image im = lfd::parse(file);
    auto tours = lfd::tours_of(im);
    ASSERT_EQ(tours.size(), 2u);
    EXPECT_EQ(tours[0].number, 1);
    EXPECT_EQ(tours[0].resource, 2u);  // the first tour1, as the game finds it
    EXPECT_EQ(tours[1].number, 2);
    EXPECT_EQ(lfd::find_tour(im, 2), std::optional<size_t>(1));
    EXPECT_FALSE(lfd::find_tour(im, 3));
}

TEST(Tour, ListsReadAndCheckedForLength) {
    auto l = lfd::read_tour(sample_tour());
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->even());
    EXPECT_EQ(l->descriptions[0].parts, (std::vector<std::string>{"one", "line two"}));
    lfd::text uneven = sample_tour();
    uneven.strings.pop_back();
    EXPECT_FALSE(lfd::read_tour(uneven)->even());
    std::string why;
    EXPECT_FALSE(lfd::read_tour(lfd::text{{nul_list({})}}, &why));
    EXPECT_NE(why.find("1 string;"), std::string::npos) << why;
}

TEST(Tour, AddRemoveMove) {
    lfd::text t = sample_tour();
    ASSERT_TRUE(lfd::tour_add(t, 1, "NEW", "Added", {"a", "b"}));
    EXPECT_EQ(names(t), (std::vector<std::string>{"M1", "NEW", "M2", "M3"}));
    EXPECT_EQ(lfd::split(t.strings[1]).parts[1], "Added");
    EXPECT_EQ(t.strings[3], nul_list({"a", "b"}));
    EXPECT_EQ(t.strings[4], nul_list({"two"}));

    // Then removed, the tour is as it was, byte for byte.
    ASSERT_TRUE(lfd::tour_remove(t, 1));
    EXPECT_EQ(t.strings, sample_tour().strings);

    ASSERT_TRUE(lfd::tour_add(t, 3, "LAST", "Last", {}));
    EXPECT_EQ(names(t).back(), "LAST");
    EXPECT_EQ(t.strings.back(), std::string(1, '\0'));

    t = sample_tour();
    ASSERT_TRUE(lfd::tour_move(t, 0, 2));
    EXPECT_EQ(names(t), (std::vector<std::string>{"M2", "M3", "M1"}));
    EXPECT_EQ(lfd::split(t.strings[1]).parts,
              (std::vector<std::string>{"Second", "Third", "First"}));
    EXPECT_EQ(t.strings[4], nul_list({"one", "line two"}));
    ASSERT_TRUE(lfd::tour_move(t, 2, 0));
    EXPECT_EQ(t.strings, sample_tour().strings);

    // An empty tour takes a first mission.
    lfd::text empty{{nul_list({}), nul_list({})}};
    ASSERT_TRUE(lfd::tour_add(empty, 0, "ONLY", "Only", {"x"}));
    EXPECT_EQ(names(empty), (std::vector<std::string>{"ONLY"}));
}

TEST(Tour, RefusalsLeaveTheTourAsItWas) {
    lfd::text uneven = sample_tour();
    uneven.strings.pop_back();
    lfd::text unterminated = sample_tour();
    unterminated.strings[0].pop_back();
    struct row {
        const char* what;
        lfd::text t;
        std::function<bool(lfd::text&, std::string*)> edit;
        const char* why;
    } rows[] = {
        {"add past the end", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_add(t, 4, "X", "", {}, w); },
         "positions 1 to 4"},
        {"name too long", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_add(t, 0, "NINECHARS", "", {}, w); },
         "at most 8 characters"},
        {"name with a dot", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_add(t, 0, "A.XWI", "", {}, w); },
         "without .XWI"},
        {"name with a directory", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_add(t, 0, "../A", "", {}, w); },
         "names no directory"},
        {"name of a device", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_add(t, 0, "com1", "", {}, w); },
         "the name of a DOS device"},
        {"name with a blank", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_add(t, 0, "A B", "", {}, w); },
         "letters, digits"},
        {"remove what is not there", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_remove(t, 3, w); }, "missions 1 to 3"},
        {"move to nowhere", sample_tour(),
         [](lfd::text& t, std::string* w) { return lfd::tour_move(t, 0, 7, w); },
         "missions 1 to 3"},
        {"uneven lists", uneven,
         [](lfd::text& t, std::string* w) { return lfd::tour_remove(t, 0, w); },
         "3 names, 3 titles, 2 descriptions"},
        {"names without the final NUL", unterminated,
         [](lfd::text& t, std::string* w) { return lfd::tour_remove(t, 0, w); },
         "its names do not end"},
    };
    for (row& r : rows) {
        SCOPED_TRACE(r.what);
        lfd::text before = r.t;
        std::string why;
        EXPECT_FALSE(r.edit(r.t, &why));
        EXPECT_NE(why.find(r.why), std::string::npos) << why;
        EXPECT_EQ(r.t.strings, before.strings);
    }
}

// A changed tour changes its data, its length and its RMAP entry; every
// other byte of the file stays.
TEST(Tour, ReplaceTextKeepsEveryOtherByte) {
    std::vector<uint8_t> voic = {5, 6, 7};
    auto file = lfd_bytes({{"VOIC", "x", voic},
                           {"TEXT", "tour1", text_bytes(sample_tour().strings)},
                           {"TEXT", "tour2", text_bytes(sample_tour().strings)}});
    lfd::image im = lfd::parse(file);
    auto t = *lfd::parse_text(im.resources[2].data);
    ASSERT_TRUE(lfd::tour_add(t, 0, "ADDED", "A title", {"line"}));
    ASSERT_TRUE(lfd::replace_text(im, 2, t));
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);
    EXPECT_EQ(im.resources[3].data, lfd::parse(file).resources[3].data);
    ASSERT_TRUE(lfd::tour_remove(t, 0));
    ASSERT_TRUE(lfd::replace_text(im, 2, t));
    EXPECT_EQ(lfd::serialize(im), file);

    // An RMAP that lists other resources is not written over.
    im.resources[0].data[16 + 4] = 'q';
    auto before = lfd::serialize(im);
    std::string why;
    EXPECT_FALSE(lfd::replace_text(im, 2, lfd::text{{nul_list({}), nul_list({})}}, &why));
    EXPECT_NE(why.find("is not its header"), std::string::npos) << why;
    EXPECT_EQ(lfd::serialize(im), before);
    // Nor one whose entry has another length.
    im.resources[0].data[16 + 4] = 't';
    im.resources[0].data[16 + 12] ^= 1;
    before = lfd::serialize(im);
    EXPECT_FALSE(lfd::replace_text(im, 2, lfd::text{{nul_list({}), nul_list({})}}, &why));
    EXPECT_EQ(lfd::serialize(im), before);
}

}  // namespace
