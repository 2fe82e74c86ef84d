// The LFD container, its RMAP and its TEXT resources.

#include "lfd_file/lfd_file.h"

#include <gtest/gtest.h>

#include "support/lfd_builder.h"

namespace {

using support::lfd_bytes;
using support::lfd_part;
using support::nul_list;
using support::text_bytes;

// Copies exactly the characters of the view, without a terminating NUL, so "RMAPres" gives the 7
// bytes that its row expects as tail.
std::vector<uint8_t> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

// Makes a test string readable in a failure trace. The loop variable is unsigned, so 0xE9 prints
// as \xe9; a signed char would be widened to a negative int and print as ffffffe9.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

TEST(LfdContainer, ParsesResourcesAndGivesEveryByteBack) {
    auto voic = std::vector<uint8_t>{1, 2, 3, 0, 0xFF};
    auto file = lfd_bytes({{"TEXT", "tour1", text_bytes({nul_list({"A", "B"})})},
                           {"VOIC", "alarm", voic},
                           {"ZZZZ", "12345678", {}}});
    lfd::image im = lfd::parse(file);
    ASSERT_EQ(im.resources.size(), 4u);
    EXPECT_EQ(im.resources[0].type_text(), "RMAP");
    EXPECT_EQ(im.resources[0].name_text(), "resource");
    EXPECT_EQ(im.resources[1].name_text(), "tour1");
    EXPECT_EQ(im.resources[2].data, voic);
    // The offset is that of the resource's header, not of its data: 16 bytes of RMAP header, 48
    // for three RMAP entries of 16, 16 for the TEXT header, then the TEXT data.
    EXPECT_EQ(im.resources[2].offset, 16u + 48u + 16u + im.resources[1].data.size());
    // Eight characters fill the name field, bytes 4 to 11 of the header, so the name has to end
    // there without a NUL.
    EXPECT_EQ(im.resources[3].name_text(), "12345678");
    EXPECT_TRUE(im.tail.empty());
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);
    EXPECT_EQ(lfd::serialize(im), file);
    EXPECT_EQ(lfd::serialized_size(im), file.size());
}

// Files of every shape come back byte for byte, and say what they are.
TEST(LfdContainer, OddFilesRoundTrip) {
    // The offsets below rest on this layout: RMAP header at 0, its one entry at 16, VOIC header at
    // 32, data from 48 to 51.
    auto good = lfd_bytes({{"VOIC", "a", {9, 9, 9, 9}}});
    auto cut = good;
    cut.resize(cut.size() - 2);  // the last resource's data ends early
    auto header_cut = good;
    // 39 bytes are left: the whole RMAP and 7 bytes of the VOIC header, which become the tail.
    header_cut.resize(16 + 16 + 7);  // in the middle of the second header
    auto negative = good;
    // Byte 47 is the top byte of the little-endian length, so 4 becomes 0x80000004. The row
    // expects a resource that is cut off and holds the remaining bytes, with no tail.
    negative[16 + 16 + 12 + 3] = 0x80;  // length below zero
    auto padded_name = good;
    // The name "a" is at byte 36 and its NUL at 37; byte 39 does not show in the name but must
    // survive the round trip.
    padded_name[16 + 16 + 4 + 3] = 'x';  // a byte after the name's NUL
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t resources;
        size_t tail;
        bool last_cut;
    } rows[] = {
        {"empty file", {}, 0, 0, false},
        {"only an RMAP", lfd_bytes({}), 1, 0, false},
        {"fewer bytes than a header", bytes_of("RMAPres"), 0, 7, false},
        {"cut off in the data", cut, 2, 0, true},
        {"cut off in a header", header_cut, 1, 7, false},
        {"negative length", negative, 2, 0, true},
        {"bytes after the name's NUL", padded_name, 2, 0, false},
        {"bytes after the last resource",
         [&] {
             // Three bytes cannot hold a 16-byte header, so they go to the tail and the VOIC
             // before them still counts as whole.
             auto b = good;
             b.insert(b.end(), {1, 2, 3});
             return b;
         }(),
         2, 3, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        lfd::image im = lfd::parse(r.bytes);
        EXPECT_EQ(im.resources.size(), r.resources);
        EXPECT_EQ(im.tail.size(), r.tail);
        // Two rows give no resources, and back() on an empty vector is undefined.
        if (!im.resources.empty()) {
            EXPECT_EQ(im.resources.back().cut_off(), r.last_cut);
        }
        // A length that disagrees with the data must be written as it was read: recomputing it
        // would alter the rows that are cut off or negative.
        EXPECT_EQ(lfd::serialize(im), r.bytes);
    }
}

TEST(LfdContainer, DuplicatesAndRmapEntries) {
    auto file = lfd_bytes({{"TEXT", "a", text_bytes({})},
                           {"TEXT", "b", text_bytes({})},
                           {"VOIC", "a", {}},
                           {"TEXT", "a", {}}});
    lfd::image im = lfd::parse(file);
    auto d = lfd::duplicate(im);
    ASSERT_TRUE(d);
    // Indices count the RMAP as 0. Resources 1 and 4 are both TEXT "a" although their data
    // differs; resource 3 shares the name but not the type.
    EXPECT_EQ(*d, std::make_pair(size_t{1}, size_t{4}));
    EXPECT_FALSE(lfd::duplicate(lfd::parse(lfd_bytes({{"TEXT", "a", {}}, {"VOIC", "a", {}}}))));

    ASSERT_TRUE(lfd::set_data(im.resources[2], {1, 2, 3}));
    // set_data is given only the resource, so the length in the RMAP entry has to be brought up to
    // date by this separate call.
    ASSERT_TRUE(lfd::update_rmap_entry(im, 2));
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);
    // An entry of another name is the game's name for the resource: its
    // length follows, its name stays. One of another type is left alone.
    im.resources[0].data[16 + 4] = 'z';
    ASSERT_TRUE(lfd::set_data(im.resources[2], {1, 2}));
    ASSERT_TRUE(lfd::update_rmap_entry(im, 2));
    // Resource 2 has the second entry, at 16 in the RMAP data; within an entry the name starts at
    // 4 and the length at 12.
    EXPECT_EQ(im.resources[0].data[16 + 12], 2);
    EXPECT_EQ(im.resources[0].data[16 + 4], 'z');
    EXPECT_EQ(lfd::game_name_text(im, 2), "z");
    EXPECT_EQ(lfd::game_name_text(im, 1), "a");
    // The entry's type now reads "VEXT" against the resource's TEXT, so the update is refused.
    im.resources[0].data[16] = 'V';
    EXPECT_FALSE(lfd::update_rmap_entry(im, 2));
    EXPECT_FALSE(lfd::update_rmap_entry(im, 9));
}

// Each substring ends in a NUL and one more NUL ends the list. Without that last one the ending is
// no_final_nul; when the last substring lacks its own, it is unterminated. An empty substring is a
// part like any other, so "A\0\0\0" splits into "A" and "".
TEST(LfdText, SubstringsSplitAndJoinExactly) {
    using lfd::ending;
    struct row {
        // Rows with NULs give their length, since a string built from the pointer alone would stop
        // at the first one.
        std::string bytes;
        std::vector<std::string> parts;
        ending end;
    } rows[] = {
        {std::string("\0", 1), {}, ending::complete},
        {std::string("\0\0", 2), {""}, ending::complete},
        {std::string("A\0B\0\0", 5), {"A", "B"}, ending::complete},
        {std::string("A\0\0\0", 4), {"A", ""}, ending::complete},
        {std::string("\x02Red\x01 \xE9\0\0", 9), {"\x02Red\x01 \xE9"}, ending::complete},
        {std::string("X\0", 2), {"X"}, ending::no_final_nul},
        {std::string("\0A\0", 3), {"", "A"}, ending::no_final_nul},
        {"", {""}, ending::unterminated},
        {"AB", {"AB"}, ending::unterminated},
        {std::string("A\0B", 3), {"A", "B"}, ending::unterminated},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(printable(r.bytes));
        lfd::substrings s = lfd::split(r.bytes);
        EXPECT_EQ(s.parts, r.parts);
        EXPECT_EQ(s.end, r.end);
        // The parts alone do not fix the bytes: {"X"} could come from "X", "X\0" or "X\0\0". The
        // ending tells join which to write.
        EXPECT_EQ(lfd::join(s), r.bytes);
    }
}

TEST(LfdText, StringsParseWhenCountsAddUp) {
    // "odd" has no NUL at all: at this level a string is just a length and that many bytes,
    // whether or not it splits as a list.
    auto data = text_bytes({"", nul_list({"one", "two"}), "odd"});
    auto t = lfd::parse_text(data);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->strings.size(), 3u);
    EXPECT_EQ(t->strings[0], "");
    EXPECT_EQ(t->strings[2], "odd");
    EXPECT_EQ(lfd::text_data(*t), data);

    struct bad {
        const char* what;
        // Count and lengths are two bytes, low byte first. {2, 0, 1, 0, 'a'} promises two strings,
        // gives one of length 1, and ends where the second length should be.
        std::vector<uint8_t> data;
        const char* why;
    } rows[] = {
        {"no count", {1}, "too short for the count"},
        {"count past the data",
         {2, 0, 1, 0, 'a'},
         "the count says 2 strings; the data ends after 1"},
        {"length past the data", {1, 0, 5, 0, 'a'}, "string 0 is 5 bytes long; the data holds 1"},
        {"bytes after the strings", {1, 0, 1, 0, 'a', 'b'}, "1 byte follows the last of its 1"},
    };
    for (const bad& b : rows) {
        SCOPED_TRACE(b.what);
        std::string why;
        EXPECT_FALSE(lfd::parse_text(b.data, &why));
        EXPECT_NE(why.find(b.why), std::string::npos) << why;
    }
    std::string why;
    // 70000 does not fit the two-byte length; cut to 16 bits it would become 4464, so text_data
    // has to refuse it.
    lfd::text big{{std::string(70000, 'x')}};
    EXPECT_FALSE(lfd::text_data(big, &why));
    EXPECT_NE(why.find("65535"), std::string::npos) << why;
}

}  // namespace
