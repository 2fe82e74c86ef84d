// xwfile tour: the tours of MISSIONS.LFD listed, and missions added,
// removed and moved with every other byte kept.

#include <gtest/gtest.h>

#include <sstream>

#include "lfd_file/tour.h"
#include "support/lfd_builder.h"
#include "support/scenario.h"
#include "xwfile/program.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::lfd_bytes;
using support::nul_list;
using support::TempDir;
using support::text_bytes;

using xwtest::result;
using xwtest::xw;

// Builds the file most tests here edit. In a tour's text, string 0 lists the names, string 1 the
// titles, and mission n's description is string n + 1, so M1's is string 2 and M2's, left empty,
// is string 3. The VOIC resource sits between the two tours so that an edit of tour 1 has bytes
// after it that must be moved along unharmed.
std::vector<uint8_t> missions_lfd() {
    return lfd_bytes({{"TEXT", "tour1",
                       text_bytes({nul_list({"M1", "M2"}), nul_list({"First", "Second \xe9"}),
                                   nul_list({"\x02one\x01", "more"}), nul_list({})})},
                      {"VOIC", "alarm", {1, 2, 3, 0, 4}},
                      {"TEXT", "tour2",
                       text_bytes({nul_list({"M3"}), nul_list({"Third"}), nul_list({"three"})})}});
}

// The strings of one tour, parsed afresh from the file's bytes. Both lookups are dereferenced
// unchecked, so the tour must be there and its text must parse.
std::vector<std::string> tour_strings(const std::vector<uint8_t>& file, int tour) {
    lfd::image im = lfd::parse(file);
    return lfd::parse_text(im.resources[*lfd::find_tour(im, tour)].data)->strings;
}

TEST(XwfileTour, ListShowsEachTourInOrder) {
    TempDir dir;
    dir.write("MISSIONS.LFD", missions_lfd());
    result r = xw({"tour", "list", dir.file("MISSIONS.LFD")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the first line of a description is listed: "more" of M1 does not show, and M2, which
    // has no description, gets no third column. Byte E9 is shown as the letter it has in code page
    // 437, a capital theta, not as the Latin-1 e acute.
    EXPECT_EQ(r.out,
              "tour 1: 2 missions\n"
              "  1  M1        \"First\"  \"{b}one{/b}\"\n"
              "  2  M2        \"Second \u0398\"\n"
              "tour 2: 1 mission\n"
              "  1  M3        \"Third\"  \"three\"\n");
    r = xw({"tour", "list", dir.file("MISSIONS.LFD"), "2"});
    EXPECT_EQ(r.out, "tour 2: 1 mission\n  1  M3        \"Third\"  \"three\"\n");
    // 3 is a number a tour may have, but this file has no such tour, so the refusal names the ones
    // it does have.
    r = xw({"tour", "list", dir.file("MISSIONS.LFD"), "3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has no tour 3 (it has tours 1, 2)"), std::string::npos) << r.err;
}

TEST(XwfileTour, AddThenRemoveGivesBackTheFile) {
    TempDir dir;
    const auto original = missions_lfd();
    dir.write("MISSIONS.LFD", original);
    std::string f = dir.file("MISSIONS.LFD");
    // The two symbols are U+263B and U+263A, the characters code page 437 gives for bytes 2 and 1,
    // so they must end up as those bytes. The literal is broken before "depot" because a hex
    // escape takes in each hex digit that follows, and d and e are such digits.
    result r =
        xw({"tour", "add", f, "1", "NEW", "--at", "2", "--title", "Strike at Dawn", "--description",
            "Hit the \xe2\x98\xbb"
            "depot\xe2\x98\xba first,",
            "then\nrun"});
    ASSERT_EQ(r.status, 0) << r.err;
    // This first edit runs without --no-backup, so the file as it was must now be in the copy with
    // the tilde. The later edits of this test pass the option.
    EXPECT_EQ(dir.read("MISSIONS.LFD~"), original);
    auto strings = tour_strings(dir.read("MISSIONS.LFD"), 1);
    EXPECT_EQ(strings[0], nul_list({"M1", "NEW", "M2"}));
    EXPECT_EQ(strings[1], nul_list({"First", "Strike at Dawn", "Second \xe9"}));
    // NEW went in at position 2, so its description is string 3. Each --description argument
    // starts a new line, and a newline inside one splits it again: two arguments give three lines.
    EXPECT_EQ(strings[3], nul_list({"Hit the \x02"
                                    "depot\x01 first,",
                                    "then", "run"}));
    EXPECT_EQ(tour_strings(dir.read("MISSIONS.LFD"), 2), tour_strings(original, 2));
    // Resource 0 is the file's map of the others. Tour 1 has grown, so the stored map must equal
    // one worked out again from the resources as they are now.
    lfd::image im = lfd::parse(dir.read("MISSIONS.LFD"));
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);

    // Comparing the whole file, not just the tour, shows that the map, the sound and tour 2 also
    // came back byte for byte.
    r = xw({"tour", "remove", "--no-backup", f, "1", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("MISSIONS.LFD"), original);

    // The marks tour list shows are taken back as the bytes they stand for.
    r = xw({"tour", "add", "--no-backup", f, "1", "MARKED", "--title", "t", "--description",
            "a {b}b{/b} {{c} {d}", "{/b}e{b}"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tour_strings(dir.read("MISSIONS.LFD"), 1)[4], nul_list({"a \x02"
                                                                      "b\x01 {c} {d}",
                                                                      "\x01"
                                                                      "e\x02"}));
    r = xw({"tour", "list", f, "1"});
    // Listing doubles each plain brace, so the {d} that was typed with one comes out as {{d}. Text
    // copied from the list can thus be given to add again without being taken for a mark.
    EXPECT_NE(r.out.find("\"a {b}b{/b} {{c} {{d}\"\n"), std::string::npos) << r.out;
    r = xw({"tour", "remove", "--no-backup", f, "1", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("MISSIONS.LFD"), original);

    // Accented letters of the code page, at the end by default.
    r = xw({"tour", "add", "--no-backup", f, "2", "LAST", "--title", "Caf\xc3\xa9", "--description",
            "x"});
    ASSERT_EQ(r.status, 0) << r.err;
    // E acute is two bytes in UTF-8 but the single byte 82 in code page 437.
    EXPECT_EQ(tour_strings(dir.read("MISSIONS.LFD"), 2)[1], nul_list({"Third", "Caf\x82"}));
}

TEST(XwfileTour, MoveThereAndBackGivesBackTheFile) {
    TempDir dir;
    const auto original = missions_lfd();
    dir.write("MISSIONS.LFD", original);
    std::string f = dir.file("MISSIONS.LFD");
    ASSERT_EQ(xw({"tour", "move", "--no-backup", f, "1", "1", "2"}).status, 0);
    // The name, title and description of a mission have to travel together. M2 is first now, so
    // its empty description is string 2 and M1's two lines are string 3.
    auto strings = tour_strings(dir.read("MISSIONS.LFD"), 1);
    EXPECT_EQ(strings[0], nul_list({"M2", "M1"}));
    EXPECT_EQ(strings[2], nul_list({}));
    EXPECT_EQ(strings[3], nul_list({"\x02one\x01", "more"}));
    EXPECT_FALSE(dir.exists("MISSIONS.LFD~"));
    ASSERT_EQ(xw({"tour", "move", "--no-backup", f, "1", "2", "1"}).status, 0);
    EXPECT_EQ(dir.read("MISSIONS.LFD"), original);
}

TEST(XwfileTour, RefusalsWriteNothing) {
    TempDir dir;
    const auto original = missions_lfd();
    // One name with no title and no description: an edit by position would have no matching
    // entries to change in the other lists.
    auto uneven = lfd_bytes({{"TEXT", "tour1", text_bytes({nul_list({"A"}), nul_list({})})}});
    auto cut = original;
    // One byte short, so the last resource holds less than its header promises.
    cut.pop_back();
    // One refused command. args holds the subcommand first and then what follows the file name;
    // why is a part of the expected message. With two missions in tour 1, --at may be 1 to 3,
    // where 3 appends, so 4 is the first position refused. 2^64 is one more than 64 bits hold:
    // wrapped it would read as 0, clamped as 2^64 - 1, and the message must show neither. The
    // control byte row passes --force and is still refused.
    struct row {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<std::string> args;
        const char* why;
    } rows[] = {
        {"no such tour", original, {"remove", "3", "1"}, "has no tour 3 (it has tours 1, 2)"},
        {"tour 9", original, {"remove", "9", "1"}, "a tour is numbered 1 to 8, not 9"},
        {"no such mission", original, {"remove", "2", "2"}, "the tour has missions 1 to 1"},
        {"position 0", original, {"move", "1", "0", "1"}, "positions count from 1"},
        {"at past the end",
         original,
         {"add", "1", "X", "--at", "4", "--title", "t", "--description", "d"},
         "a mission goes in at positions 1 to 3"},
        {"name too long",
         original,
         {"add", "1", "NINECHARS", "--title", "t", "--description", "d"},
         "at most 8 characters"},
        {"name with .XWI",
         original,
         {"add", "1", "NEW.XWI", "--title", "t", "--description", "d"},
         "without .XWI"},
        {"title outside the code page",
         original,
         {"add", "1", "NEW", "--title", "\xe2\x82\xac 5", "--description", "d"},
         "--title: U+20AC is not in code page 437"},
        {"description not UTF-8",
         original,
         {"add", "1", "NEW", "--title", "t", "--description", "\xff"},
         "--description: byte 1 is not UTF-8"},
        {"uneven lists", uneven, {"remove", "1", "1"}, "1 name, 0 titles, 0 descriptions"},
        // Numbers as they were typed, never clamped.
        {"tour 2^64",
         original,
         {"remove", "18446744073709551616", "1"},
         "TOUR: a tour is numbered 1 to 8, not 18446744073709551616"},
        {"position 2^64",
         original,
         {"remove", "1", "18446744073709551616"},
         "N: positions count from 1, not 18446744073709551616"},
        {"no number", original, {"move", "1", "1x", "2"}, "FROM: \"1x\" is no number"},
        {"--at 0",
         original,
         {"add", "1", "X", "--at", "0", "--title", "t", "--description", "d"},
         "--at: positions count from 1, not 0"},
        // The game's limits on a title.
        {"a title too long",
         original,
         {"add", "1", "X", "--title", std::string(10000, 'x'), "--description", "d"},
         "--title: it has 10000 characters; the game shows a title of 40 at most"},
        {"a control byte in a title",
         original,
         {"add", "1", "X", "--title", "a\tb", "--description", "d", "--force"},
         "--title: it holds the control byte \\x09"},
        {"cut off", cut, {"remove", "1", "1"}, "is cut off"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from its own file again, but the directory is shared, so a backup left
        // by one row would also fail the rows after it.
        dir.write("MISSIONS.LFD", r.file);
        std::vector<std::string> args = {"tour", r.args[0], dir.file("MISSIONS.LFD")};
        args.insert(args.end(), r.args.begin() + 1, r.args.end());
        result x = xw(args);
        EXPECT_EQ(x.status, 2);
        EXPECT_NE(x.err.find(r.why), std::string::npos) << x.err;
        EXPECT_EQ(dir.read("MISSIONS.LFD"), r.file);
        // No row passes --no-backup, so this shows that a command is refused before a backup is
        // made.
        EXPECT_FALSE(dir.exists("MISSIONS.LFD~"));
    }
}

// A tour of `n` missions M1, M2, ...
std::vector<uint8_t> tour_file(int tour, size_t n) {
    std::vector<std::string> names, titles, descriptions;
    // The first two places are kept for the names and titles, which are filled in after the loop,
    // so that the descriptions pushed meanwhile land from string 2 on. With n = 0 the result is a
    // tour of two empty lists, which the tour 6 row uses.
    std::vector<std::string> strings(2);
    for (size_t i = 1; i <= n; ++i) {
        names.push_back("M" + std::to_string(i));
        titles.push_back("t");
        strings.push_back(nul_list({"d"}));
    }
    strings[0] = nul_list(names);
    strings[1] = nul_list(titles);
    return lfd_bytes({{"TEXT", "tour" + std::to_string(tour), text_bytes(strings)}});
}

// The game plays a fixed table of operations: an edit that pushes a mission
// past it, or moves a version of a two-version operation of tours 4 and 5,
// is refused unless --force.
TEST(XwfileTour, EditsThatChangeWhatTheGamePlays) {
    TempDir dir;
    // Moving mission 5 to 8 shifts 6, 7 and 8 down by one, so mission 6 leaves its two-version
    // operation. Removing mission 1 of tour 5 shifts all the rest, yet the first to be named is
    // 11, since those before it are not versions of a pair. Taking out mission 24, the last,
    // shifts nothing and needs no --force.
    struct row {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<std::string> args;  // after the file
        const char* why;                // empty: done without --force
    } rows[] = {
        {"a 13th mission",
         tour_file(1, 12),
         {"add", "1", "NEW", "--title", "t", "--description", "d"},
         "the new mission would be mission 13, which no operation plays: the game plays 12 "
         "missions in tour 1"},
        {"one pushed out",
         tour_file(1, 12),
         {"add", "1", "NEW", "--at", "1", "--title", "t", "--description", "d"},
         "mission 12 would be mission 13"},
        {"one added where there is room",
         tour_file(1, 11),
         {"add", "1", "NEW", "--at", "1", "--title", "t", "--description", "d"},
         ""},
        {"a mission for tour 6",
         tour_file(6, 0),
         {"add", "6", "NEW", "--title", "t", "--description", "d"},
         "the game has no operations in tour 6"},
        {"across a pair of tour 4",
         tour_file(4, 24),
         {"move", "4", "5", "8"},
         "mission 6 (operation 6, its first version) would be mission 5 (operation 5)"},
        {"taken out before a pair of tour 5",
         tour_file(5, 24),
         {"remove", "5", "1"},
         "mission 11 (operation 11, its first version) would be mission 10 (operation 10)"},
        {"the last of tour 4 taken out", tour_file(4, 24), {"remove", "4", "24"}, ""},
        {"reordered in tour 2", tour_file(2, 12), {"move", "2", "1", "12"}, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        dir.write("MISSIONS.LFD", r.file);
        std::vector<std::string> args = {"tour", r.args[0], "--no-backup",
                                         dir.file("MISSIONS.LFD")};
        args.insert(args.end(), r.args.begin() + 1, r.args.end());
        result x = xw(args);
        if (*r.why == 0) {
            EXPECT_EQ(x.status, 0) << x.err;
            continue;
        }
        EXPECT_EQ(x.status, 2);
        EXPECT_NE(x.err.find(r.why), std::string::npos) << x.err;
        EXPECT_NE(x.err.find("was not changed (--force changes it all the same)"),
                  std::string::npos)
            << x.err;
        // The file must still be untouched here, because the forced run below works on it and is
        // then compared with the same starting bytes.
        EXPECT_EQ(dir.read("MISSIONS.LFD"), r.file);
        // With --force it is done, and said.
        args.push_back("--force");
        x = xw(args);
        EXPECT_EQ(x.status, 0) << x.err;
        // --force turns the refusal into a notice: the same reason is given on the error stream,
        // but the exit status is 0.
        EXPECT_NE(x.err.find(r.why), std::string::npos) << x.err;
        EXPECT_NE(x.err.find("(changed all the same: --force)"), std::string::npos) << x.err;
        EXPECT_NE(dir.read("MISSIONS.LFD"), r.file);
    }
}

// A mission taken out of a full tour leaves an operation with none: done,
// with a word on it; a title longer than the game shows goes in with --force.
TEST(XwfileTour, NotesOnWhatIsLeftShort) {
    TempDir dir;
    dir.write("MISSIONS.LFD", tour_file(1, 12));
    std::string f = dir.file("MISSIONS.LFD");
    // Missions 4 to 12 move down by one, which tour 1 allows without --force, so only the count is
    // remarked on.
    result r = xw({"tour", "remove", "--no-backup", f, "1", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("tour 1: the tour has 11 missions now; the game plays 12"),
              std::string::npos)
        << r.err;
    // The tour is back to 12 missions and nothing is pushed past the end, so the title alone, one
    // character over the 40 shown, calls for --force.
    r = xw({"tour", "add", "--no-backup", "--force", f, "1", "NEW", "--at", "3", "--title",
            std::string(41, 'x'), "--description", "d"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lfd::split(tour_strings(dir.read("MISSIONS.LFD"), 1)[1]).parts[2],
              std::string(41, 'x'));
    // A forced title is not forgotten: check still reports it, as a warning that names the mission
    // by its position.
    r = xw({"check", f});
    EXPECT_NE(r.out.find("the title of mission 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[warning, tour-title]"), std::string::npos) << r.out;
}

}  // namespace
