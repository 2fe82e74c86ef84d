// xwfile on LFD files: show, dump and write byte for byte, diff, check and
// the tour commands, run in-process on small files built from the format
// notes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "lfd_file/lfd_file.h"
#include "support/lfd_builder.h"
#include "support/scenario.h"
#include "xwfile/program.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::lfd_bytes;
using support::lfd_part;
using support::nul_list;
using support::TempDir;
using support::text_bytes;

using xwtest::result;
using xwtest::xw;

// Drives the xwfile commands in-process on LFD images held in memory, and checks exit status,
// output text and written bytes. The builders at the top produce a well-formed three-resource file
// and a list of damaged or unusual variants of it; the tests put these in a temporary folder and
// run dump, write, show or diff on them. A dump reaches write through standard input, either
// untouched, where the bytes must come back unchanged, or edited as JSON, where the lengths and
// the RMAP must follow the edit or the write be refused. Many tests index into the builder's
// layout, so changing its resources or their order breaks their offsets and expected strings.
std::vector<uint8_t> tour_text(const std::vector<std::string>& names,
                               const std::vector<std::string>& titles,
                               const std::vector<std::vector<std::string>>& descriptions) {
    std::vector<std::string> strings = {nul_list(names), nul_list(titles)};
    for (const auto& d : descriptions) strings.push_back(nul_list(d));
    return text_bytes(strings);
}

// lfd_bytes puts an RMAP in front, so the parsed order is RMAP, tour1, alarm, tour2 at indexes 0
// to 3. The RMAP takes a 16-byte header and three 16-byte entries, so tour1's header starts at
// byte 64. The VOIC data has a zero in the middle, which would show up any handling of it as a C
// string.
std::vector<uint8_t> missions_lfd() {
    return lfd_bytes({{"TEXT", "tour1",
                       tour_text({"M1", "M2"}, {"First", "Second"}, {{"one", "more"}, {"two"}})},
                      {"VOIC", "alarm", {1, 2, 3, 0, 4}},
                      {"TEXT", "tour2", tour_text({"M3"}, {"Third"}, {{"three"}})}});
}

struct sample {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Each entry must survive dump and write unchanged, the malformed ones included. The names become
// file names in one folder, so they must differ from one another.
std::vector<sample> odd_files() {
    auto good = missions_lfd();
    // The false given for no_rmap.lfd leaves the RMAP out. The text in bad_text.lfd announces
    // three strings but ends after the first, which is one byte long.
    std::vector<sample> s = {
        {"missions.lfd", good},
        {"only_rmap.lfd", lfd_bytes({})},
        {"empty.lfd", {}},
        {"no_rmap.lfd", lfd_bytes({{"VOIC", "a", {7}}}, false)},
        {"empty_strings.lfd",
         lfd_bytes({{"TEXT", "t", text_bytes({"", "", std::string(1, '\0')})}})},
        {"odd_bytes.lfd",
         lfd_bytes({{"TEXT", "t",
                     text_bytes({nul_list({"\x01\x02\x7f\xff\\\"", "", "\xe9t\xe9"}),
                                 std::string("X\0", 2), "AB", std::string("A\0B", 3)})}})},
        {"unknown.lfd", lfd_bytes({{"\x01Z\0", std::string("a\0b", 3), {0, 0}}, {"", "", {}}})},
        {"bad_text.lfd", lfd_bytes({{"TEXT", "t", {3, 0, 1, 0, 'a'}}})},
        {"many.lfd",
         [] {
             std::vector<lfd_part> parts;
             // Odd numbers become one-string TEXT resources and even ones DELT resources of i
             // bytes, so r0 has no data at all.
             for (int i = 0; i < 40; ++i)
                 parts.push_back({i % 2 ? "TEXT" : "DELT", "r" + std::to_string(i),
                                  i % 2 ? text_bytes({nul_list({"s" + std::to_string(i)})})
                                        : std::vector<uint8_t>(static_cast<size_t>(i), 0xAB)});
             return lfd_bytes(parts);
         }()},
    };
    auto cut = good;
    // The last five bytes belong to tour2's data, so its header stays whole but announces more
    // than is left.
    cut.resize(cut.size() - 5);
    s.push_back({"cut.lfd", cut});
    auto in_header = good;
    // Keeps the RMAP's header and its three entries, then only 9 of the 16 bytes of tour1's
    // header.
    in_header.resize(16 + 48 + 9);
    s.push_back({"cut_header.lfd", in_header});
    auto trailing = good;
    // Three bytes are too few for another resource header, so they are left over after the last
    // resource.
    trailing.insert(trailing.end(), {9, 9, 9});
    s.push_back({"trailing.lfd", trailing});
    auto wrong_map = good;
    // The RMAP now disagrees with the resource it lists. Writing the untouched dump must keep that
    // disagreement, although an edited dump gets a recomputed RMAP.
    wrong_map[16 + 12] ^= 0x10;  // the first entry's length
    s.push_back({"wrong_map.lfd", wrong_map});
    // Three bytes do not make one 16-byte entry. The false keeps lfd_bytes from adding an RMAP of
    // its own before this one.
    auto short_map = lfd_bytes({{"RMAP", "resource", {1, 2, 3}}, {"VOIC", "v", {}}}, false);
    s.push_back({"short_map.lfd", short_map});
    auto negative = good;
    // Byte 12 of a header starts the little-endian length, so byte 15 is its highest and carries
    // the sign.
    negative[16 + 48 + 12 + 3] = 0xFF;  // tour1's length below zero
    s.push_back({"negative.lfd", negative});
    // A file that already has two resources of one type and name must round-trip, whereas adding
    // such a double by an edit is refused in WriteRefusesWhatNoRmapCanList.
    s.push_back({"duplicates.lfd", lfd_bytes({{"VOIC", "a", {1}}, {"VOIC", "a", {2}}})});
    return s;
}

TEST(XwfileLfd, WriteOfADumpGivesBackEveryByte) {
    TempDir dir;
    for (const sample& s : odd_files()) {
        SCOPED_TRACE(s.name);
        dir.write(s.name, s.bytes);
        result d = xw({"dump", dir.file(s.name)});
        ASSERT_EQ(d.status, 0) << d.err;
        std::string copy = std::string("copy_") + s.name;
        result w = xw({"write", "-", dir.file(copy)}, d.out);
        ASSERT_EQ(w.status, 0) << w.err;
        EXPECT_EQ(dir.read(copy), s.bytes);
        // The copy has another file name, so equal output also means that the dump of a single
        // file does not carry its name.
        EXPECT_EQ(xw({"dump", "--type", "lfd", dir.file(copy)}).out, d.out);
        EXPECT_EQ(xw({"show", dir.file(s.name)}).status, 0);
    }
}

// The dump is written as it goes, not through the library's tree; it must
// come out as the library lays a document out all the same: its indents,
// its escapes, U+FFFD for a name that is not UTF-8, one or several files.
TEST(XwfileLfd, ADumpIsLaidOutAsTheLibraryLaysItOut) {
    TempDir dir;
    std::vector<std::string> names;
    for (const sample& s : odd_files()) {
        dir.write(s.name, s.bytes);
        names.push_back(dir.file(s.name));
    }
    std::string odd_name = "tab\there \x01 \"quoted\" back\\slash \xff\xfe.lfd";
    dir.write(odd_name, missions_lfd());
    names.push_back(dir.file(odd_name));
    // Parsing and dumping again gives the library's own layout of the same content. The ordered
    // type keeps the keys in the order they were written; the plain one would sort them and fail
    // the comparison. An indent of -1 puts the document on one line.
    auto laid_out = [](const std::string& text, int indent) {
        return nlohmann::ordered_json::parse(text).dump(
                   indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
               "\n";
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        result d = xw({"dump", name});
        ASSERT_EQ(d.status, 0) << d.err;
        EXPECT_EQ(d.out, laid_out(d.out, 2));
        result c = xw({"dump", "--compact", name});
        EXPECT_EQ(c.out, laid_out(c.out, -1));
    }
    std::vector<std::string> several = {"dump"};
    several.insert(several.end(), names.begin(), names.end());
    result d = xw(several);
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.out, laid_out(d.out, 2));
    // With several files the dump does name them, so the odd name's escapes can be checked here.
    EXPECT_NE(d.out.find("/tab\\there \\u0001 \\\"quoted\\\" back\\\\slash \xef\xbf\xbd"),
              std::string::npos);
    // The option goes right after the command word, before the file names.
    several.insert(several.begin() + 1, "--compact");
    result c = xw(several);
    EXPECT_EQ(c.out, laid_out(c.out, -1));
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. If the
// dump fails, parsing its output will normally throw and end the test.
nlohmann::ordered_json dump_of(const TempDir& dir, const std::string& name) {
    result d = xw({"dump", dir.file(name)});
    EXPECT_EQ(d.status, 0) << d.err;
    return nlohmann::ordered_json::parse(d.out);
}

TEST(XwfileLfd, AnEditedSubstringRecomputesTheLengthsAndTheRmap) {
    TempDir dir;
    dir.write("MISSIONS.LFD", missions_lfd());
    auto doc = dump_of(dir, "MISSIONS.LFD");
    EXPECT_EQ(doc["resources"][1]["strings"][1]["substrings"][0], "First");
    EXPECT_EQ(doc["resources"][2]["data"], "0102030004");
    // The doubled backslash puts the four characters \x02 into the JSON string. It is write that
    // turns them into the single byte 2, as the check on the parsed file shows.
    doc["resources"][1]["strings"][1]["substrings"][0] = "The first, \\x02longer\\x01 title";
    result w = xw({"write", "-", dir.file("NEW.LFD")}, doc.dump());
    ASSERT_EQ(w.status, 0) << w.err;
    lfd::image im = lfd::parse(dir.read("NEW.LFD"));
    ASSERT_EQ(im.resources.size(), 4u);
    EXPECT_FALSE(im.resources[1].cut_off());
    // rmap_data works out the map from the resources present, so equality means the stored RMAP
    // fits the new length of tour1.
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);
    auto t = lfd::parse_text(im.resources[1].data);
    ASSERT_TRUE(t);
    EXPECT_EQ(lfd::split(t->strings[1]).parts[0], "The first, \x02longer\x01 title");
    EXPECT_EQ(im.resources[3].data, lfd::parse(missions_lfd()).resources[3].data);

    // A resource added and one taken out: the RMAP lists what is there.
    doc["resources"].push_back({{"type", "DELT"}, {"name", "new"}, {"data", "00ff"}});
    // Index 2 is the VOIC. With it gone, tour2 moves to 2 and the resource just appended moves
    // from 4 to 3.
    doc["resources"].erase(2);
    w = xw({"write", "--no-backup", "-", dir.file("NEW.LFD")}, doc.dump());
    ASSERT_EQ(w.status, 0) << w.err;
    im = lfd::parse(dir.read("NEW.LFD"));
    ASSERT_EQ(im.resources.size(), 4u);
    EXPECT_EQ(im.resources[3].name_text(), "new");
    EXPECT_EQ(im.resources[3].length, 2);
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);
}

TEST(XwfileLfd, WriteRefusesWhatNoRmapCanList) {
    TempDir dir;
    dir.write("MISSIONS.LFD", missions_lfd());
    auto doc = dump_of(dir, "MISSIONS.LFD");
    struct row {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> edit;
        const char* why;
    } rows[] = {
        {"a resource twice", [](auto& d) { d["resources"].push_back(d["resources"][2]); },
         "resources[4] has the type and name of resources[2]"},
        {"a NUL in a substring",
         [](auto& d) { d["resources"][1]["strings"][0]["substrings"][0] = "A\\x00B"; },
         "resources[1].strings[0].substrings[0]: a substring holds no NUL"},
        {"a name too long", [](auto& d) { d["resources"][2]["name"] = "123456789"; },
         "resources[2].name: the text takes 9 bytes"},
        {"data not hex", [](auto& d) { d["resources"][2]["data"] = "0g"; },
         "resources[2].data: hex digits"},
        {"no data", [](auto& d) { d["resources"][2].erase("data"); },
         "resources[2]: its data is wanted"},
        {"a string too long",
         [](auto& d) {
             // The string also keeps its second substring, "more": 70000 + 1 for the first, 4 + 1
             // for the second and 1 to end the list make the 70007 bytes of the message.
             d["resources"][1]["strings"][2]["substrings"][0] = std::string(70000, 'x');
         },
         "resources[1]: string 2 takes 70007 bytes; its length holds 65535"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row edits a fresh copy, so an earlier row's fault cannot cause a later row's
        // refusal.
        auto d = doc;
        r.edit(d);
        result w = xw({"write", "-", dir.file("OUT.LFD")}, d.dump());
        EXPECT_EQ(w.status, 2);
        EXPECT_NE(w.err.find(r.why), std::string::npos) << w.err;
        EXPECT_FALSE(dir.exists("OUT.LFD"));
    }
}

// The heading counts resources by type: a type that is empty or not plain
// letters and digits cannot pass for the list's own text.
TEST(XwfileLfd, HeadingNamesEveryTypeClearly) {
    TempDir dir;
    // The 114 bytes expected are the RMAP's 16-byte header and 48 bytes of entries, three more
    // headers of 16, and the 2 bytes of TEXT data.
    dir.write("X.LFD", lfd_bytes({{"", "a", {}}, {"A B", "b", {}}, {"TEXT", "c", {0, 0}}}));
    result r = xw({"show", dir.file("X.LFD")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "lfd, 4 resources (1 \"A B\", 1 RMAP, 1 TEXT, 1 of no type), 114 bytes")
        << r.out;
}

TEST(XwfileLfd, ShowListsResourcesAndSubstringsNotOpaqueData) {
    TempDir dir;
    dir.write("MISSIONS.LFD", missions_lfd());
    result r = xw({"show", dir.file("MISSIONS.LFD")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The RMAP does not list itself, so its entries[1] is resources[2]. The count of 4 for tour1
    // is one string of names, one of titles and two descriptions.
    for (const char* line : {
             "lfd, 4 resources (1 RMAP, 2 TEXT, 1 VOIC), ",
             "resources[0].type = \"RMAP\"\n",
             "resources[0].entries[1].name = \"alarm\"\n",
             "resources[1].name = \"tour1\"\n",
             "resources[1].count = 4\n",
             "resources[1].strings[0].substrings[1] = \"M2\"\n",
             "resources[1].strings[2].substrings[1] = \"more\"\n",
             "resources[2].length = 5\n",
         }) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("0102030004"), std::string::npos) << r.out;
    // The type is told by the contents too.
    dir.write("missions.dat", missions_lfd());
    EXPECT_EQ(xw({"show", dir.file("missions.dat")}).out, r.out);
}

TEST(XwfileLfd, ACutOffHeaderOfHostileBytesIsShownSafely) {
    TempDir dir;
    auto whole = lfd_bytes({{"TEXT", "tour1", text_bytes({nul_list({"M1"})})}}, false);
    // The last resource announces more than the file holds; its type and
    // name would retitle the window and clear the screen.
    auto cut = whole;
    // The type fills its 4 bytes and the name its 8. The name ends in C2 9B, which is the control
    // character U+009B if read as UTF-8; the output must show the two bytes as two code page 437
    // characters instead.
    auto header = support::lfd_header({"\x1b]0;", "x\x07\x1b[2J\xc2\x9b", {}});
    // Sets the low byte of the length, so the header announces 100 bytes while only 3 follow.
    header[12] = 100;
    cut.insert(cut.end(), header.begin(), header.end());
    cut.insert(cut.end(), {1, 2, 3});
    dir.write("A.LFD", whole);
    dir.write("B.LFD", cut);
    const std::string missing =
        "missing = resources[1] (\\x1b]0; x\\x07\\x1b[2J\u252c\u00a2) announces 100 bytes of "
        "data; the file holds 3\n";
    result show = xw({"show", dir.file("B.LFD")});
    result diff = xw({"diff", dir.file("A.LFD"), dir.file("B.LFD")});
    for (const result* r : {&show, &diff}) {
        EXPECT_EQ(r->out.find_first_of("\x1b\x07"), std::string::npos) << r->out;
        EXPECT_EQ(r->out.find("\xc2\x9b"), std::string::npos) << r->out;
    }
    EXPECT_NE(show.out.find(missing), std::string::npos) << show.out;
    EXPECT_NE(diff.out.find("missing: (not in "), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("resources[1] (\\x1b]0; x\\x07"), std::string::npos) << diff.out;
}

TEST(XwfileLfd, DiffSeesAChangeInOpaqueData) {
    TempDir dir;
    auto a = missions_lfd();
    auto b = a;
    auto parts = lfd::parse(a);
    ASSERT_TRUE(parts.resources[2].is("VOIC"));
    // Flips a bit in the second data byte, turning 2 into 3. No length changes, so the RMAP still
    // fits and the data is the only difference for diff to find.
    b[parts.resources[2].offset + lfd::header_size + 1] ^= 1;
    dir.write("A.LFD", a);
    dir.write("B.LFD", b);
    result same = xw({"diff", dir.file("A.LFD"), dir.file("A.LFD")});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    result r = xw({"diff", dir.file("A.LFD"), dir.file("B.LFD")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("resources[2].data"), std::string::npos) << r.out;
}

}  // namespace
