// Where xwfile map puts its pictures: only where a regular file or nothing
// stands, one picture a name, a folder for a briefing's pages, and a word
// on what it wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "briefing_file/briefing_samples.h"
#include "support/scenario.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;
using xwtest::result;
using xwtest::xw;

bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A link planted where a picture goes, by another user where we are root
// (as CI is): neither the file it names nor, for a link to nothing, its
// target is written, and the link stays.
TEST(XwfileMapOutput, ALinkWhereAPictureGoesIsRefused) {
    struct Case {
        const char* what;
        const char* input;
        const char* output;  // -o
        const char* link;    // the link planted, in the test's folder
    } cases[] = {
        {"a mission's picture", "M.XWI", "link.svg", "link.svg"},
        {"a briefing's page", "B.BRF", "pages", "pages/B-page-1.svg"},
        {"a briefing's later page", "B.BRF", "pages", "pages/B-page-2.svg"},
    };
    for (const Case& c : cases) {
        for (bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dangling ? ", a link to nothing" : ""));
            TempDir dir;
            ASSERT_TRUE(dir.write("M.XWI", support::example_file("PATROL.XWI")));
            ASSERT_TRUE(dir.write("B.BRF", support::example_file("PATROL.BRF")));
            ASSERT_TRUE(dir.write("mine", {'k', 'e', 'e', 'p'}));
            ASSERT_EQ(::mkdir(dir.file("pages").c_str(), 0755), 0);
            const std::string target = dir.file(dangling ? "made" : "mine");
            ASSERT_EQ(::symlink(target.c_str(), dir.file(c.link).c_str()), 0);
            if (::geteuid() == 0) {
                ASSERT_EQ(::lchown(dir.file(c.link).c_str(), 65534, 65534), 0);
            }
            result r = xw({"map", dir.file(c.input), "-o", dir.file(c.output)});
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find("is a symbolic link"), std::string::npos) << r.err;
            EXPECT_EQ(dir.read("mine"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
            EXPECT_FALSE(dir.exists("made"));
            EXPECT_TRUE(is_link(dir.file(c.link)));
            // Every page's place is looked at before the first is written.
            EXPECT_EQ(r.err.find("wrote"), std::string::npos) << r.err;
            if (std::string(c.input) == "B.BRF") {
                EXPECT_EQ(dir.names().size(), 4u) << "nothing new beside the files";
            }
        }
    }
}

// Only a folder takes a briefing's pages; a name of one picture takes the
// one page of a briefing that has one, and is never made a folder.
TEST(XwfileMapOutput, ANameOfOnePictureIsNoFolder) {
    TempDir dir;
    ASSERT_TRUE(dir.write("B.BRF", support::example_file("PATROL.BRF")));
    brf::draft one = brf_samples::usual();
    one.pages.resize(1);
    ASSERT_TRUE(dir.write("ONE.BRF", brf::compose(one)));

    result r = xw({"map", dir.file("B.BRF"), "-o", dir.file("x.svg")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("x.svg names one picture, but"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("has 2 pages"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("x.svg"));

    r = xw({"map", dir.file("ONE.BRF"), "-o", dir.file("x.SVG")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> svg = dir.read("x.SVG");
    EXPECT_EQ(std::string(svg.begin(), svg.end()).rfind("<?xml", 0), 0u);
    EXPECT_EQ(r.err, "wrote " + dir.file("x.SVG") + "\n");

    // A file where the folder would be is left as it is.
    ASSERT_TRUE(dir.write("notes", {'n'}));
    r = xw({"map", dir.file("B.BRF"), "-o", dir.file("notes")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("notes is a file, no folder for the pages; nothing was written"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.read("notes"), std::vector<uint8_t>{'n'});

    // A folder that has such a name already takes the pages.
    ASSERT_EQ(::mkdir(dir.file("old.svg").c_str(), 0755), 0);
    r = xw({"map", dir.file("B.BRF"), "-o", dir.file("old.svg")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "wrote " + dir.file("old.svg/B-page-1.svg") + "\nwrote " +
                         dir.file("old.svg/B-page-2.svg") + "\n");
}

// What cannot take a picture is refused before the input is read, and a
// mission's map goes into no folder.
TEST(XwfileMapOutput, WhatTakesNoPictureIsRefusedBeforeTheWork) {
    TempDir dir;
    ASSERT_TRUE(dir.write("M.XWI", support::example_file("PATROL.XWI")));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.file("d").c_str(), 0755), 0);
    struct Case {
        std::string output;
        const char* said;
    } cases[] = {
        {"/dev/null",
         "/dev/null is a device; a picture goes only where a regular file or nothing "
         "stands, and it was not written"},
        {dir.file("fifo"), "is a pipe; a picture goes only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The input is missing: only the output's refusal shows the order.
        result r = xw({"map", dir.file("missing.xwi"), "-o", c.output});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("missing.xwi"), std::string::npos) << r.err;
    }
    result r = xw({"map", dir.file("M.XWI"), "-o", dir.file("d")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is a directory; a mission's map is one picture"), std::string::npos)
        << r.err;
    EXPECT_TRUE(dir.names() == (std::vector<std::string>{"M.XWI", "d", "fifo"}));

    r = xw({"map", dir.file("M.XWI"), "-o", dir.file("m.svg")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "wrote " + dir.file("m.svg") + "\n");
    r = xw({"map", dir.file("M.XWI"), "-o", "-"});
    EXPECT_EQ(r.err, "") << "the picture itself is on standard output";
}

// What a page shows in part only is noted as its pictures are written.
TEST(XwfileMapOutput, APageShownInPartIsNoted) {
    TempDir dir;
    brf::draft d = brf_samples::usual();
    d.strings[1].chars = "1$2$3$4$5$6$7$8";
    ASSERT_TRUE(dir.write("B.BRF", brf::compose(d)));
    result r = xw({"map", dir.file("B.BRF"), "-o", dir.file("pages")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("B.BRF: page 1, event 2: the caption (string 2) has 8 lines, and its "
                         "viewport holds 7: the last is not shown\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(dir.exists("pages/B-page-2.svg"));
}

}  // namespace
