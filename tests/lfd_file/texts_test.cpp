// An LFD file's texts for translators: listed by name, put back all or
// nothing.

#include "lfd_file/texts.h"

#include <gtest/gtest.h>

#include "support/lfd_builder.h"

namespace {

using support::lfd_bytes;
using support::nul_list;
using support::text_bytes;

// The tests address these by index: 0 is the RMAP, 1 tour1, 2 the VOIC, 3 credits, 4 broken. The
// last claims five strings and has none, so it does not parse as a text.
std::vector<uint8_t> sample() {
    return lfd_bytes({{"TEXT", "tour1",
                       text_bytes({nul_list({"M1"}), nul_list({"Title"}), nul_list({"a", "b"})})},
                      {"VOIC", "v", {1, 2}},
                      {"TEXT", "credits", text_bytes({nul_list({"Made by", "us"}), "odd"})},
                      {"TEXT", "broken", {5, 0}}});
}

// Left out are string 0 of tour1, "odd", which is no NUL-terminated list, and the resources that
// do not parse as TEXT. String 0 of credits is listed, so the exception for the first string is
// tied to tours.
TEST(LfdTexts, EveryReadableSubstringButTheTourFileNames) {
    auto entries = lfd::text_entries(lfd::parse(sample()));
    std::vector<std::string> got;
    for (const auto& e : entries) got.push_back(lfd::entry_name(e.at) + "=" + e.bytes);
    EXPECT_EQ(got, (std::vector<std::string>{
                       "resources[1].strings[1].substrings[0]=Title",
                       "resources[1].strings[2].substrings[0]=a",
                       "resources[1].strings[2].substrings[1]=b",
                       "resources[3].strings[0].substrings[0]=Made by",
                       "resources[3].strings[0].substrings[1]=us",
                   }));
    EXPECT_EQ(entries[3].resource, "credits");
    // An entry name is the key by which a text finds its way back, so parsing must invert it
    // exactly and refuse even a trailing blank.
    for (const auto& e : entries) EXPECT_EQ(lfd::parse_entry_name(lfd::entry_name(e.at)), e.at);
    for (const char* bad : {"resources[1].strings[2]", "resources[x].strings[0].substrings[0]",
                            "resources[1].strings[2].substrings[0] ", ""})
        EXPECT_FALSE(lfd::parse_entry_name(bad)) << bad;
}

TEST(LfdTexts, TranslationsPutBackWithLengthsAndRmap) {
    lfd::image im = lfd::parse(sample());
    // A place is resource, string, substring, each from 0. "Title" grows from 5 bytes to 15, so
    // the string's length, the resource's length and its RMAP entry all have to follow.
    ASSERT_TRUE(lfd::apply_texts(im, {{{1, 1, 0}, "Der lange Titel"}, {{3, 0, 1}, "uns"}}));
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);
    auto t = lfd::parse_text(im.resources[1].data);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->strings[1], nul_list({"Der lange Titel"}));
    EXPECT_EQ(t->strings[0], nul_list({"M1"}));
    EXPECT_EQ(lfd::parse_text(im.resources[3].data)->strings[1], "odd");

    struct row {
        const char* what;
        // "past the substrings" asks for substring 2 of a list holding "a" and "b", the first
        // index that does not exist.
        lfd::text_change change;
        const char* why;
    } rows[] = {
        {"a NUL", {{1, 1, 0}, std::string("a\0b", 3)}, "holds no NUL"},
        {"a tour's file name", {{1, 0, 0}, "X"}, "no such text"},
        {"past the substrings", {{1, 2, 2}, "X"}, "no such text"},
        {"an odd string", {{3, 1, 0}, "X"}, "no such text"},
        {"opaque data", {{2, 0, 0}, "X"}, "no TEXT resource there"},
        {"a TEXT that does not read", {{4, 0, 0}, "X"}, "no TEXT resource there"},
        {"too long", {{1, 2, 0}, std::string(70000, 'x')}, "65535"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        lfd::image before = im;
        std::string why;
        // The valid change comes first on purpose: code that applied changes one by one would have
        // written "changed" before it met the bad one, and the comparison below would show it.
        EXPECT_FALSE(lfd::apply_texts(im, {{{1, 1, 0}, "changed"}, r.change}, &why));
        EXPECT_NE(why.find(r.why), std::string::npos) << why;
        EXPECT_EQ(lfd::serialize(im), lfd::serialize(before));
    }
}

}  // namespace
