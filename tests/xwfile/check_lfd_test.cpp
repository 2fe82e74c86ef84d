// xwfile check on LFD files: each rule against a small file that breaks
// it, and the tours' missions looked up in the MISSION folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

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

// Builds the body of a tour resource: a string listing the mission names, a string listing as many
// titles, then one more string for each mission. Two names therefore give four strings, and no
// names give two.
std::vector<uint8_t> tour(const std::vector<std::string>& names) {
    // One short title per name keeps the lists of equal length, so the rules on titles and on
    // uneven lists stay quiet.
    std::vector<std::string> titles(names.size(), "t");
    std::vector<std::string> strings = {nul_list(names), nul_list(titles)};
    for (size_t i = 0; i < names.size(); ++i) strings.push_back(nul_list({"d"}));
    return text_bytes(strings);
}

// The rules a check of the file finds, with the messages for a failing test.
std::multiset<std::string> rules_of(const TempDir& dir, const std::string& name,
                                    std::vector<std::string> extra, std::string& messages) {
    // The findings are read as JSON, which also means that quotes inside the messages arrive
    // escaped; tests that search the messages have to write them with a backslash.
    std::vector<std::string> args = {"check", "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(dir.file(name));
    result r = xw(args);
    messages = r.out + r.err;
    std::multiset<std::string> rules;
    // Status 2 means the check could not be carried out, so the output is not parsed. The made-up
    // name matches no rule, and a test that expects rules or none fails with the messages shown.
    if (r.status == 2) return {"(unreadable)"};
    // A multiset keeps repeats, so a test can ask that a rule fires twice and not merely at all.
    for (const auto& f : nlohmann::json::parse(r.out)) rules.insert(f["rule"].get<std::string>());
    return rules;
}

// A tour of `n` missions M1, M2, ...
std::vector<uint8_t> tour_of(size_t n) {
    std::vector<std::string> names;
    // Counts from 1, so tour_of(2) holds M1 and M2, and tour_of(0) is a tour with empty lists.
    for (size_t i = 1; i <= n; ++i) names.push_back("M" + std::to_string(i));
    return tour(names);
}

TEST(XwfileCheckLfd, EachRuleOnAFileThatBreaksIt) {
    // Twelve missions are what tour 1 needs to pass the check on operations. The builder puts an
    // RMAP in front, and the variants below each alter one spot in a copy of this file.
    auto good = lfd_bytes({{"TEXT", "tour1", tour_of(12)}, {"VOIC", "v", {1, 2, 3}}});
    auto other_name = good;
    // The RMAP's entries begin after its 16-byte header and take 16 bytes each: type at 0, name at
    // 4, length at 12.
    other_name[16 + 4] = 'X';  // the RMAP's entry for tour1: the game finds "Xour1"
    auto other_type = good;
    // 16 + 16 is the start of the second entry, so this changes the first letter of its type.
    other_type[16 + 16] = 'W';
    auto wrong_entry = good;
    // Flipping the lowest bit always gives another length, whatever the length was.
    wrong_entry[16 + 12] ^= 1;
    // Here the RMAP is given by hand, and the false keeps the builder from adding its own. Its 48
    // zero bytes are three entries of 16, while only one resource follows.
    auto extra_entry =
        lfd_bytes({{"RMAP", "resource", std::vector<uint8_t>(48, 0)}, {"VOIC", "v", {}}}, false);
    auto cut = good;
    // Takes the last of the three bytes of "v", so the header promises more than the file holds.
    cut.pop_back();
    auto trailing = good;
    trailing.push_back(0);
    // The expected rules are a multiset, so repeats count. Of the three titles the one of 41
    // characters and the one with a control byte are each reported, while 40 characters still
    // pass; three missions are also too few for tour 1, which adds tour-operations.
    struct row {
        const char* what;
        std::vector<uint8_t> file;
        std::multiset<std::string> rules;
    } rows[] = {
        {"a good file", good, {}},
        {"no RMAP", lfd_bytes({{"VOIC", "v", {}}}, false), {"no-rmap"}},
        {"an entry's length", wrong_entry, {"rmap-mismatch"}},
        {"an entry's type", other_type, {"rmap-mismatch"}},
        {"an entry's name", other_name, {"rmap-name"}},
        {"more entries than resources", extra_entry, {"rmap-mismatch", "rmap-mismatch"}},
        {"cut off", cut, {"lfd-cut-off"}},
        {"bytes after the last", trailing, {"lfd-trailing"}},
        {"two of a name",
         lfd_bytes({{"VOIC", "v", {}}, {"VOIC", "v", {1}}}),
         {"duplicate-resource"}},
        {"counts", lfd_bytes({{"TEXT", "x", {2, 0, 0, 0}}}), {"text-counts"}},
        {"uneven tour",
         lfd_bytes({{"TEXT", "tour1", text_bytes({nul_list({"A", "B"}), nul_list({"a"})})}}),
         {"tour-lists"}},
        {"one string", lfd_bytes({{"TEXT", "tour2", text_bytes({nul_list({})})}}), {"tour-lists"}},
        {"names without the final NUL",
         lfd_bytes({{"TEXT", "tour1",
                     text_bytes({std::string("A\0", 2), nul_list({"a"}), nul_list({})})}}),
         {"tour-lists"}},
        {"a name no file has",
         lfd_bytes({{"TEXT", "tour1", tour({"TOOLONGNAME", "../X"})}}),
         {"tour-mission-name", "tour-mission-name", "tour-operations"}},
        // The tours against the game's table of operations.
        {"a tour of two", lfd_bytes({{"TEXT", "tour1", tour_of(2)}}), {"tour-operations"}},
        {"a 13th mission", lfd_bytes({{"TEXT", "tour1", tour_of(13)}}), {"tour-unplayed"}},
        {"tour 3 in full", lfd_bytes({{"TEXT", "tour3", tour_of(14)}}), {}},
        {"tour 4 in full", lfd_bytes({{"TEXT", "tour4", tour_of(24)}}), {}},
        {"tour 5 without its last",
         lfd_bytes({{"TEXT", "tour5", tour_of(23)}}),
         {"tour-operations"}},
        {"a mission in tour 6", lfd_bytes({{"TEXT", "tour6", tour_of(1)}}), {"tour-unplayed"}},
        {"an empty tour 8", lfd_bytes({{"TEXT", "tour8", tour_of(0)}}), {}},
        {"titles the game cannot show",
         lfd_bytes({{"TEXT", "tour1",
                     text_bytes({nul_list({"A", "B", "C"}),
                                 nul_list({std::string(41, 'x'),
                                           "a\x02"
                                           "b",
                                           std::string(40, 'x')}),
                                 nul_list({}), nul_list({}), nul_list({})})}}),
         {"tour-title", "tour-title", "tour-operations"}},
    };
    TempDir dir;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The same name is written over for each row. The folder has no missions folder to go with
        // it, so rules on missing missions cannot mix in.
        dir.write("X.LFD", r.file);
        std::string messages;
        EXPECT_EQ(rules_of(dir, "X.LFD", {}, messages), r.rules) << messages;
    }
}

// The game's folders: RESOURCE/MISSIONS.LFD beside MISSION/*.XWI, names in
// any case.
TEST(XwfileCheckLfd, ToursNameMissionsTheMissionFolderHolds) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("resource").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("mission").c_str(), 0755), 0);
    // M1 has both files under mixed case, M2 lacks its briefing and M3 lacks its mission.
    dir.write("resource/MISSIONS.LFD", lfd_bytes({{"TEXT", "tour1", tour({"M1", "M2", "M3"})}}));
    // One byte is enough here: the lookup asks whether the files are there, and their contents
    // raise no finding.
    dir.write("mission/m1.xwi", {2});
    dir.write("mission/M1.BRF", {2});
    dir.write("mission/M2.XWI", {2});
    std::string messages;
    // A tour of three would also break tour-operations, hence the --ignore. M3 has no briefing
    // either, but a missing mission is reported once and not again for its briefing.
    EXPECT_EQ(rules_of(dir, "resource/MISSIONS.LFD", {"--ignore", "tour-operations"}, messages),
              (std::multiset<std::string>{"tour-briefing-missing", "tour-mission-missing"}))
        << messages;
    EXPECT_NE(messages.find("mission 3 \\\"M3\\\" has no M3.XWI in the missions folder"),
              std::string::npos)
        << messages;
    // A link to nothing under the exact name hides no file of another case,
    // and where it is all there is, the message says so.
    ASSERT_EQ(::symlink("gone", dir.file("mission/M3.XWI").c_str()), 0);
    // With these two files M3 is complete, although the exact name M3.XWI belongs to a dead link.
    dir.write("mission/m3.xwi", {2});
    dir.write("mission/m3.brf", {2});
    ASSERT_EQ(::symlink("gone", dir.file("mission/M2.BRF").c_str()), 0);
    // The directory is made while m1.xwi still exists and the file is removed next, so the only
    // match left for M1.XWI is not a file.
    ASSERT_EQ(::mkdir(dir.file("mission/M1.XWI").c_str(), 0755), 0);
    ASSERT_EQ(::unlink(dir.file("mission/m1.xwi").c_str()), 0);
    // The same two rules as before, but now for other missions: M1 lacks its mission and M2 still
    // its briefing. The sets alone could not tell the difference, so the messages are searched as
    // well.
    EXPECT_EQ(rules_of(dir, "resource/MISSIONS.LFD", {"--ignore", "tour-operations"}, messages),
              (std::multiset<std::string>{"tour-briefing-missing", "tour-mission-missing"}))
        << messages;
    EXPECT_NE(
        messages.find("mission 1 \\\"M1\\\" has no M1.XWI in the missions folder (M1.XWI is a "
                      "directory)"),
        std::string::npos)
        << messages;
    EXPECT_NE(
        messages.find("mission 2 \\\"M2\\\" has no M2.BRF in the missions folder (M2.BRF is a "
                      "link to nothing)"),
        std::string::npos)
        << messages;
    // Another folder, named.
    ASSERT_EQ(::mkdir(dir.file("other").c_str(), 0755), 0);
    // The named folder is empty, so all three are missing, even though the mission folder beside
    // resource holds some of them: --missions replaces the usual place. Only this rule is counted,
    // as tour-operations is not ignored here.
    EXPECT_EQ(rules_of(dir, "resource/MISSIONS.LFD", {"--missions", dir.file("other")}, messages)
                  .count("tour-mission-missing"),
              3u)
        << messages;
    // Without a folder to look in, the names are not looked up, and the
    // count line says so.
    dir.write("MISSIONS.LFD", lfd_bytes({{"TEXT", "tour1", tour_of(12)}}));
    // Twelve missions satisfy tour-operations, and this file sits directly in the temporary
    // folder, which has no MISSION folder beside it.
    EXPECT_TRUE(rules_of(dir, "MISSIONS.LFD", {}, messages).empty()) << messages;
    result plain = xw({"check", dir.file("MISSIONS.LFD")});
    EXPECT_EQ(plain.out,
              "0 errors, 0 warnings in 1 file (the tours' missions not looked for: no MISSION "
              "folder beside the file's folder; --missions DIR names one)\n");
    // Once a folder is named the lookup takes place, so the remark must vanish from the count
    // line.
    plain = xw({"check", "--missions", dir.file("mission"), dir.file("MISSIONS.LFD")});
    EXPECT_EQ(plain.out.find("not looked for"), std::string::npos) << plain.out;
    // A folder that does not exist is a usage failure with status 2, and is not treated as a
    // folder in which every mission is missing.
    result r = xw({"check", "--missions", dir.file("none"), dir.file("MISSIONS.LFD")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--missions"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The sample MISSIONS.LFD names the sample missions: beside them, only
// their briefings are missing.
TEST(XwfileCheckLfd, TheSampleToursNameTheSampleMissions) {
    TempDir dir;
    for (const char* name : {"MISSIONS.LFD", "BUSY.XWI", "CONVOY.XWI", "MAZE.XWI", "PATROL.XWI"})
        ASSERT_TRUE(dir.write(name, support::example_file(name))) << name;
    std::string messages;
    // The samples lie in one folder, not in the game's layout, so the folder has to be named.
    auto rules = rules_of(dir, "MISSIONS.LFD", {"--missions", dir.path()}, messages);
    // The tours hold 2 and 1 missions, three in all, and each lacks only its briefing.
    EXPECT_EQ(rules.count("tour-briefing-missing"), 3u) << messages;
    // Its tours are short of the game's operations: 2 and 1 missions of 12.
    EXPECT_EQ(rules.count("tour-operations"), 2u) << messages;
    // 3 + 2 = 5 leaves no room for a further finding, such as a mission not found or a bad RMAP.
    EXPECT_EQ(rules.size(), 5u) << messages;
}

// A real file of the series whose RMAP names a picture its header leaves
// unnamed: the game's name is said, and nothing is an error.
TEST(XwfileCheckLfd, TheRealFileReadsWithoutAnError) {
    std::string real = support::real_file_path("BATTLE1.LFD");
    // The file is not part of the samples, so without it the test is skipped and does not fail.
    if (real.empty()) GTEST_SKIP() << "no BATTLE1.LFD beside the source tree";
    result r = xw({"check", real});
    // A warning alone is enough for status 1, while 2 would mean that the file could not be read.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("the RMAP's entry 1 names it \"b2gal\", its header \"\": the game finds "
                         "it as \"b2gal\" [warning, rmap-name]"),
              std::string::npos)
        << r.out;
    // The total confirms that the unnamed picture is the only thing reported.
    EXPECT_NE(r.out.find("0 errors, 1 warning in 1 file\n"), std::string::npos) << r.out;
}

}  // namespace
