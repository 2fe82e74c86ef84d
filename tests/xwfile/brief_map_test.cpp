// xwfile map of a briefing: each page played to its end and drawn.

#include "xwfile/brief_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "briefing_file/briefing_samples.h"
#include "support/scenario.h"
#include "xwfile/program.h"

namespace {

using namespace xwfile;

std::vector<brief_page> pages_of(const brf::draft& d) {
    return briefing_pages(view_bytes("M.BRF", file_kind::briefing, brf::compose(d)), "M");
}

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(XwfileBriefMap, EachPageIsPlayedToItsEnd) {
    brf::draft d = brf_samples::usual();
    // Page 1 ends with a marker on icon 2 and two tags; the title cleared and set again.
    d.pages[0].words = {0,  11, 0,  4, 22, 1,  8,  21, 9,  23, 2,  10, 27,  0,  50,
                        60, 12, 30, 1, 70, 80, 14, 16, 40, 40, 20, 15, -30, 20, 24,
                        10, 26, 11, 3, 28, 26, 30, 27, 1,  5,  5,  32, 41};
    auto pages = pages_of(d);
    ASSERT_EQ(pages.size(), 2u);
    const brief_page& p = pages[0];
    EXPECT_EQ(p.title, "M, page 1");
    EXPECT_TRUE(p.map_page);
    EXPECT_EQ(p.markers, std::vector<int>{2});
    EXPECT_EQ(p.scale, 80);
    EXPECT_EQ(p.center_x, -30);
    EXPECT_EQ(p.center_y, 20);
    ASSERT_EQ(p.tags.size(), 1u);  // the tags were cleared, then tag 1 "Target" set again
    EXPECT_EQ(p.tags[0].text, "Target");
    EXPECT_EQ(p.title_text.chars, "Report back.");
    EXPECT_TRUE(p.caption_text.chars.empty());
    ASSERT_EQ(p.icons.size(), 3u);
    EXPECT_EQ(p.icons[1].x, 400);  // the page's coordinate set, 1
    EXPECT_TRUE(p.icons[0].player);
    EXPECT_FALSE(pages[1].map_page);
    EXPECT_EQ(pages[1].title_text.chars, "Text page");
}

TEST(XwfileBriefMap, TheSvgShowsTextsHighlightsCentredLinesIconsMarkersAndTags) {
    brf::draft d = brf_samples::usual();
    d.pages[0].words.resize(d.pages[0].words.size() - 6);  // no clearing at the end
    d.strings[0].chars = "<b>&\x01";                       // markup and a control byte
    auto pages = pages_of(d);
    std::string svg = brief_page_svg(pages[0]);
    EXPECT_NE(svg.find("<title>M, page 1</title>"), std::string::npos);
    EXPECT_NE(svg.find("&lt;b&gt;&amp;"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    // ">Patrol": a centred yellow line; the highlighted words in their colour.
    EXPECT_NE(svg.find("text-anchor=\"middle\"><tspan fill=\"#ff3\">Patrol</tspan>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<tspan fill=\"#7ff\">nav buoy</tspan>"), std::string::npos) << svg;
    EXPECT_EQ(count(svg, "class=\"icon\""), 3u);
    EXPECT_EQ(count(svg, "class=\"marker\""), 1u);
    EXPECT_NE(svg.find("class=\"tag\""), std::string::npos);
    EXPECT_NE(svg.find(">Red group</text>"), std::string::npos);
    // A text page has no map; a page whose layout is missing says so.
    std::string text_page = brief_page_svg(pages[1]);
    EXPECT_EQ(text_page.find("class=\"map\""), std::string::npos);
    EXPECT_NE(text_page.find("class=\"caption\""), std::string::npos);
    d.pages[1].layout = 7;
    EXPECT_NE(brief_page_svg(pages_of(d)[1]).find("its layout is not in the file"),
              std::string::npos);
}

// The texts and tags a page shows in part: the lines as the picture breaks
// them against the lines its viewport holds (the usual caption's, 7; the
// title's, 2), and a tag against the map as it stands when it is drawn.
TEST(XwfileBriefMap, WhatAPageShowsInPartIsFoundAsItsEventsPlay) {
    using draft = brf::draft;
    struct Case {
        const char* what;
        std::function<void(draft&)> change;
        std::string found;  // trouble_text of the one trouble, or "" for none
    } cases[] = {
        {"seven lines fill the caption", [](draft& d) { d.strings[1].chars = "1$2$3$4$5$6$7"; },
         ""},
        {"empty lines at the end take no room",
         [](draft& d) { d.strings[1].chars = "1$2$3$4$5$6$7$$$"; }, ""},
        {"an eighth line does not fit", [](draft& d) { d.strings[1].chars = "1$2$3$4$5$6$7$8"; },
         "the caption (string 2) has 8 lines, and its viewport holds 7: the last is not shown"},
        {"a line wider than the viewport wraps",
         [](draft& d) {
             d.strings[1].chars =
                 "1$2$3$4$5$6$" + std::string(60, 'a') + " " + std::string(60, 'b');
         },
         "the caption (string 2) has 8 lines, and its viewport holds 7: the last is not shown"},
        {"a title of three lines", [](draft& d) { d.strings[0].chars = "A$B$C"; },
         "the title (string 1) has 3 lines, and its viewport holds 2: the last is not shown"},
        {"a viewport not shown holds nothing to find",
         [](draft& d) {
             d.strings[1].chars = "1$2$3$4$5$6$7$8";
             d.layouts[0][1].visible = 0;
         },
         ""},
        {"a tag drawn off the map", [](draft& d) { d.pages[0].words[20] = 5000; },
         "tag 1 \"Red group\" stands at 5000, -40, off the map as the page shows it then: it is "
         "drawn out of sight"},
        {"a tag the map moves away from later",
         [](draft& d) {
             d.pages[0].words.insert(d.pages[0].words.begin() + 22, {48, 15, 9000, 0});
         },
         ""},
        {"a tag drawn after the map moved away",
         [](draft& d) {
             d.pages[0].words.insert(d.pages[0].words.begin() + 17, {36, 15, 9000, 0});
         },
         "tag 1 \"Red group\" stands at 120, -40, off the map as the page shows it then: it is "
         "drawn out of sight"},
        {"an empty tag shows nothing",
         [](draft& d) {
             d.tags[0].clear();
             d.pages[0].words[20] = 5000;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draft d = brf_samples::usual();
        c.change(d);
        std::vector<brief_trouble> found;
        for (const brief_page& p : pages_of(d))
            found.insert(found.end(), p.troubles.begin(), p.troubles.end());
        if (c.found.empty()) {
            EXPECT_TRUE(found.empty()) << trouble_text(found[0]);
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(trouble_text(found[0]), c.found);
    }
}

TEST(XwfileBriefMap, TheCommandWritesOnePictureAPageIntoAFolder) {
    support::TempDir dir;
    dir.write("M1.BRF", brf::compose(brf_samples::usual()));
    std::istringstream in;
    std::ostringstream out, err;
    streams io{in, out, err};
    EXPECT_EQ(run({"map", dir.file("M1.BRF"), "-o", dir.file("pages")}, io), 0) << err.str();
    EXPECT_TRUE(dir.exists("pages/M1-page-1.svg"));
    EXPECT_TRUE(dir.exists("pages/M1-page-2.svg"));
    EXPECT_EQ(run({"map", dir.file("M1.BRF")}, io), 2);
    EXPECT_NE(err.str().find("-o DIR"), std::string::npos) << err.str();
}

}  // namespace
