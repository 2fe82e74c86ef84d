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

// String 0 lists the names, string 1 the titles, and each later string is one mission's
// description: mission i, from 0, has strings[2 + i].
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
    // tour9, tour10 and "tours" do not count, nor does tour3, which is a VOIC. The result is
    // ordered by number, not by place in the file.
    ASSERT_EQ(tours.size(), 2u);
    EXPECT_EQ(tours[0].number, 1);
    EXPECT_EQ(tours[0].resource, 2u);  // the first tour1, as the game finds it
    EXPECT_EQ(tours[1].number, 2);
    EXPECT_EQ(lfd::find_tour(im, 2), std::optional<size_t>(1));
    EXPECT_FALSE(lfd::find_tour(im, 3));
}

// The game finds a tour through the RMAP: by its entry's name, whatever the
// header says.
TEST(Tour, FoundByTheRmapsName) {
    auto file = lfd_bytes({{"TEXT", "tour1", text_bytes({})}, {"TEXT", "tour2", text_bytes({})}});
    // Byte 24 is the digit of the name: 16 bytes of RMAP header, 4 of the entry's type, 4 for
    // "tour".
    file[16 + 4 + 4] = '3';            // the first entry names tour3
    file[16 + 32 + 16 + 4 + 4] = 'x';  // the second header is "tourx"
    lfd::image im = lfd::parse(file);
    auto tours = lfd::tours_of(im);
    ASSERT_EQ(tours.size(), 2u);
    EXPECT_EQ(tours[0].number, 2);
    EXPECT_EQ(tours[0].resource, 2u);
    EXPECT_EQ(tours[1].number, 3);
    EXPECT_EQ(tours[1].resource, 1u);
    // tour1 now stands only in the first resource's header, which is not consulted while an RMAP
    // entry names that resource.
    EXPECT_FALSE(lfd::find_tour(im, 1));
    // Without an RMAP, the headers name them.
    lfd::image bare = lfd::parse(lfd_bytes({{"TEXT", "tour4", text_bytes({})}}, false));
    // With no RMAP in front, the TEXT is resource 0.
    EXPECT_EQ(lfd::find_tour(bare, 4), std::optional<size_t>(0));
}

TEST(Tour, TheGamesTableOfOperations) {
    // Indexed by tour - 1, so it needs an entry for each tour up to max_tours.
    const size_t played[] = {12, 12, 14, 24, 24, 0, 0, 0};
    for (int tour = 1; tour <= lfd::max_tours; ++tour) {
        SCOPED_TRACE(tour);
        EXPECT_EQ(lfd::played_missions(tour), played[tour - 1]);
        // Positions count from 0, so the number of played missions is the first position without a
        // slot. In a tour that plays none, that is position 0.
        EXPECT_FALSE(lfd::slot_at(tour, played[tour - 1]));
    }
    struct row {
        int tour;
        size_t position;  // from 0
        // Version 0 marks an operation with a single mission; 1 and 2 are the missions of a pair.
        // Tour 4 has 24 missions in 20 operations, hence four pairs: operations 6, 8, 12 and 16.
        // The first pair shifts all that follows: position 4 is operation 5, but position 7 is
        // operation 7.
        int operation, version;
    } rows[] = {
        {1, 0, 1, 0},   {1, 11, 12, 0}, {3, 13, 14, 0}, {4, 4, 5, 0},   {4, 5, 6, 1},
        {4, 6, 6, 2},   {4, 7, 7, 0},   {4, 8, 8, 1},   {4, 9, 8, 2},   {4, 14, 12, 2},
        {4, 18, 16, 1}, {4, 19, 16, 2}, {4, 23, 20, 0}, {5, 9, 10, 0},  {5, 10, 11, 1},
        {5, 11, 11, 2}, {5, 15, 14, 2}, {5, 19, 17, 2}, {5, 22, 20, 1}, {5, 23, 20, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("tour " + std::to_string(r.tour) + ", position " + std::to_string(r.position));
        auto s = lfd::slot_at(r.tour, r.position);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->operation, r.operation);
        EXPECT_EQ(s->version, r.version);
    }
}

// Each row makes the order that an edit would leave and asks play_changes what it means for the
// game. Edits take positions from 0 while the messages count missions from 1, so add_at(12) speaks
// of mission 13. Moving missions about within single-version operations reports nothing, even
// though their operations change.
TEST(Tour, EditsThatChangeWhatTheGamePlays) {
    using order_fn = std::function<std::vector<size_t>(size_t)>;
    auto add_at = [](size_t at) {
        return order_fn([at](size_t n) { return lfd::order_after_add(n, at); });
    };
    auto remove_at = [](size_t at) {
        return order_fn([at](size_t n) { return lfd::order_after_remove(n, at); });
    };
    auto move = [](size_t from, size_t to) {
        return order_fn([from, to](size_t n) { return lfd::order_after_move(n, from, to); });
    };
    struct row {
        const char* what;
        int tour;
        size_t count;
        // Holds only the edit's positions; the mission count is passed in when the row runs, so
        // the order is always built for the count that play_changes gets.
        order_fn order;
        // Not the number of missions that move: taking the first of 24 out of tour 4 shifts 23 of
        // them and reports 8.
        size_t changes;
        const char* first;  // what the first change says, in part
    } rows[] = {
        {"a 13th mission", 1, 12, add_at(12), 1,
         "the new mission would be mission 13, which no operation plays"},
        {"a mission pushed out", 1, 12, add_at(2), 1, "mission 12 would be mission 13"},
        {"room left", 1, 11, add_at(2), 0, ""},
        {"reordered", 1, 12, move(0, 11), 0, ""},
        {"one past the end taken out", 1, 14, remove_at(13), 0, ""},
        {"before the first pair", 4, 24, move(0, 4), 0, ""},
        {"across a pair", 4, 24, move(4, 7), 2,
         "mission 6 (operation 6, its first version) would be mission 5 (operation 5)"},
        {"the versions swapped", 4, 24, move(6, 5), 2,
         "would be mission 7 (operation 6, its second version)"},
        {"the last taken out", 4, 24, remove_at(23), 0, ""},
        {"the first taken out", 4, 24, remove_at(0), 8,
         "mission 6 (operation 6, its first version)"},
        {"a pair's second version added", 4, 6, add_at(6), 0, ""},
        {"tour 5's pairs", 5, 24, add_at(11), 8, "mission 12 (operation 11, its second version)"},
        {"a tour the game does not play", 6, 0, add_at(0), 1,
         "the game has no operations in tour 6"},
        {"its missions moved", 6, 2, move(0, 1), 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto changes = lfd::play_changes(r.tour, r.order(r.count), r.count);
        ASSERT_EQ(changes.size(), r.changes) << (changes.empty() ? "" : changes[0]);
        // Rows without changes have no first message to look at, and changes[0] would index an
        // empty vector.
        if (r.changes > 0) {
            EXPECT_NE(changes[0].find(r.first), std::string::npos) << changes[0];
        }
    }
}

TEST(Tour, TitlesTheGameCanShow) {
    EXPECT_EQ(lfd::title_problem("Raid the Convoy"), "");
    EXPECT_EQ(lfd::title_problem(std::string(lfd::max_title_length, 'x')), "");
    // The limit is 40: a title of that length passes, and one more is refused with its own length
    // in the message.
    EXPECT_NE(lfd::title_problem(std::string(lfd::max_title_length + 1, 'x')).find("41 characters"),
              std::string::npos);
    // Passing false lifts the length limit only; the loop below shows that control bytes are still
    // refused.
    EXPECT_EQ(lfd::title_problem(std::string(10000, 'x'), false), "");
    // The first literal is split because a hex escape takes every hex digit after it: "\x01b"
    // would be one byte, 0x1B. Tab and 0x7F count as control bytes too.
    for (const char* t : {"a\x01"
                          "b",
                          "\x02", "tab\there", "del\x7f"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(lfd::title_problem(t, false).find("control byte"), std::string::npos);
    }
    // Where char is signed, 0x94 is negative, so a plain comparison with 0x20 would wrongly take
    // it for a control byte.
    EXPECT_EQ(lfd::title_problem("Zerst\x94rt"), "");  // a letter of the code page
}

TEST(Tour, ListsReadAndCheckedForLength) {
    auto l = lfd::read_tour(sample_tour());
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->even());
    EXPECT_EQ(l->descriptions[0].parts, (std::vector<std::string>{"one", "line two"}));
    lfd::text uneven = sample_tour();
    uneven.strings.pop_back();
    // Lists of different lengths can still be read: here 3 names, 3 titles and 2 descriptions. It
    // is the edits that refuse them.
    EXPECT_FALSE(lfd::read_tour(uneven)->even());
    std::string why;
    // A tour needs both its names and its titles, so a text of one string is no tour, even if that
    // string is a valid empty list.
    EXPECT_FALSE(lfd::read_tour(lfd::text{{nul_list({})}}, &why));
    EXPECT_NE(why.find("1 string;"), std::string::npos) << why;
}

TEST(Tour, AddRemoveMove) {
    lfd::text t = sample_tour();
    // One add touches three places: the name list, the title list, and a new string at 2 + 1 = 3.
    // The description of M2 moves from strings[3] to strings[4].
    ASSERT_TRUE(lfd::tour_add(t, 1, "NEW", "Added", {"a", "b"}));
    EXPECT_EQ(names(t), (std::vector<std::string>{"M1", "NEW", "M2", "M3"}));
    EXPECT_EQ(lfd::split(t.strings[1]).parts[1], "Added");
    EXPECT_EQ(t.strings[3], nul_list({"a", "b"}));
    EXPECT_EQ(t.strings[4], nul_list({"two"}));

    // Then removed, the tour is as it was, byte for byte.
    ASSERT_TRUE(lfd::tour_remove(t, 1));
    EXPECT_EQ(t.strings, sample_tour().strings);

    // Position 3 equals the number of missions, which appends.
    ASSERT_TRUE(lfd::tour_add(t, 3, "LAST", "Last", {}));
    EXPECT_EQ(names(t).back(), "LAST");
    // A description without lines is still stored, as the lone NUL of an empty list; leaving it
    // out would make the lists uneven.
    EXPECT_EQ(t.strings.back(), std::string(1, '\0'));

    t = sample_tour();
    // The target is the place in the finished order, not a place to insert before: M1 ends at
    // index 2, and its description at strings[4]. So the move from 2 to 0 below undoes it exactly.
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

// Each edit must check everything before it writes: names, titles and descriptions change
// together, and a refusal halfway would leave them out of step.
TEST(Tour, RefusalsLeaveTheTourAsItWas) {
    lfd::text uneven = sample_tour();
    uneven.strings.pop_back();
    lfd::text unterminated = sample_tour();
    // Drops the NUL that ends the list and keeps the one that ends "M3", so the three names still
    // split but the ending is no_final_nul.
    unterminated.strings[0].pop_back();
    struct row {
        const char* what;
        lfd::text t;
        std::function<bool(lfd::text&, std::string*)> edit;
        // Messages count from 1. With three missions an add may go to 0 to 3, told as "positions 1
        // to 4", while a remove or move may name 0 to 2, told as "missions 1 to 3".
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
    // Not const, because the edit works on the row's own tour.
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
    // tour2 lies behind the changed resource, so it moves within the file, but its data must stay
    // the same.
    EXPECT_EQ(im.resources[3].data, lfd::parse(file).resources[3].data);
    ASSERT_TRUE(lfd::tour_remove(t, 0));
    ASSERT_TRUE(lfd::replace_text(im, 2, t));
    // Removing what was added brings back the old data and length, and so the whole file down to
    // the RMAP entry.
    EXPECT_EQ(lfd::serialize(im), file);

    // An entry of another name is the name the game finds it by: the
    // length follows the change, the name stays.
    im.resources[0].data[16 + 4 + 4] = 'X';
    ASSERT_TRUE(lfd::replace_text(im, 2, t));
    EXPECT_EQ(im.resources[0].data[16 + 4 + 4], 'X');
    // The entry now says "tourX" and still matches: type and length decide, not the name.
    EXPECT_TRUE(lfd::rmap_entry_matches(im, 2));
    im.resources[0].data[16 + 4 + 4] = '1';
    EXPECT_EQ(lfd::serialize(im), file);

    // An RMAP that lists another type there is not written over.
    im.resources[0].data[16] = 'Q';
    // Taken after the RMAP was altered, so the comparison shows that the refusal changed nothing,
    // not that the entry was put right.
    auto before = lfd::serialize(im);
    std::string why;
    EXPECT_FALSE(lfd::replace_text(im, 2, lfd::text{{nul_list({}), nul_list({})}}, &why));
    EXPECT_NE(why.find("does not give its type and length"), std::string::npos) << why;
    EXPECT_EQ(lfd::serialize(im), before);
    // Nor one whose entry has another length.
    im.resources[0].data[16] = 'T';
    // The type is right again, so only the length, now off by one, stands in the way. replace_text
    // wants an entry that agreed before the change, whereas update_rmap_entry writes the new
    // length over an old one.
    im.resources[0].data[16 + 12] ^= 1;
    before = lfd::serialize(im);
    EXPECT_FALSE(lfd::replace_text(im, 2, lfd::text{{nul_list({}), nul_list({})}}, &why));
    EXPECT_EQ(lfd::serialize(im), before);
}

}  // namespace
