// xwfile on briefings: every byte through dump and write, set, show and diff.

#include <gtest/gtest.h>

#include <sstream>

#include "briefing_file/briefing_samples.h"
#include "support/scenario.h"
#include "xwfile/loaded_file.h"
#include "xwfile/program.h"
#include "xwfile/text_form.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;

using xwtest::result;
using xwtest::xw;

// Returns all the sample shapes followed by nine prefixes of the first one, the shortest empty and
// the longest lacking a single byte, each under a name that carries its length, such as cut40.BRF.
std::vector<brf_samples::sample> with_cut_ones() {
    auto s = brf_samples::every_shape();
    // This has to be a copy: the push_back calls below may move the elements of s, which would
    // leave a reference to s[0].bytes dangling while prefixes are still being taken from it.
    auto usual = s[0].bytes;
    // Each length must stay within the sample, so it needs at least 700 bytes. The last two follow
    // its size: for 1000 bytes they would be 960 and 999.
    for (size_t n : {size_t{0}, size_t{1}, size_t{5}, size_t{6}, size_t{40}, size_t{300},
                     size_t{700}, usual.size() - 40, usual.size() - 1}) {
        s.push_back({"cut" + std::to_string(n) + ".BRF",
                     std::vector<uint8_t>(usual.begin(), usual.begin() + static_cast<long>(n))});
    }
    return s;
}

TEST(XwfileBriefing, WriteOfADumpGivesBackEveryByte) {
    TempDir dir;
    // The cut files must pass too: a dump has to succeed and carry whatever bytes there are, even
    // when the briefing ends early.
    for (const auto& s : with_cut_ones()) {
        SCOPED_TRACE(s.name);
        dir.write(s.name, s.bytes);
        result d = xw({"dump", dir.file(s.name)});
        ASSERT_EQ(d.status, 0) << d.err;
        // The dump's output is handed to the second run as its input, and "-" tells write to read
        // it from there instead of from a named file.
        result w = xw({"write", "-", dir.file("copy.brf")}, d.out);
        ASSERT_EQ(w.status, 0) << w.err;
        EXPECT_EQ(dir.read("copy.brf"), s.bytes);
        // The compact form must carry as much as the full one, so it goes through the same round
        // trip into the same copy.
        result c = xw({"dump", "--compact", dir.file(s.name)});
        w = xw({"write", "--no-backup", "-", dir.file("copy.brf")}, c.out);
        ASSERT_EQ(w.status, 0) << w.err;
        EXPECT_EQ(dir.read("copy.brf"), s.bytes);
    }
    // Several files: an array, each document with its name.
    result d = xw({"dump", dir.file("usual.brf"), dir.file("empty.brf")});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.out.front(), '[');
}

// Reads each value through the library in the form the text lines give it, then hands them all
// back through the command. Bytes stay equal only if parsing a value is the exact inverse of
// printing it and recomputed lengths come out as they were.
TEST(XwfileBriefing, SetOfEveryShownValueToItselfGivesBackEveryByte) {
    TempDir dir;
    for (const auto& s : brf_samples::every_shape()) {
        SCOPED_TRACE(s.name);
        dir.write(s.name, s.bytes);
        std::string why;
        // No kind is passed, so the loader has to tell from the sample's name that this is a
        // briefing.
        auto f = xwfile::load_file(dir.file(s.name), std::nullopt, why);
        ASSERT_TRUE(f) << why;
        std::vector<std::string> args = {"set", "--no-backup", dir.file(s.name)};
        for (const xwfile::text_line& l : xwfile::text_lines(*f, true)) {
            // rfind with position 0 is a prefix test: lines whose names begin with "tail" are not
            // passed to set.
            if (l.name.rfind("tail", 0) == 0) continue;
            args.push_back(l.name + "=" + l.value);
        }
        // All assignments go in one call, so they must also be accepted together, not just one by
        // one.
        result r = xw(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.read(s.name), s.bytes);
        // A backup would carry the file's name with "~" appended; --no-backup must leave none
        // behind.
        EXPECT_FALSE(dir.exists(s.name + "~"));
    }
}

TEST(XwfileBriefing, ShowDecodesEachEventOnItsLine) {
    TempDir dir;
    dir.write("M1.BRF", brf::compose(brf_samples::usual()));
    result r = xw({"show", dir.file("M1.BRF")});
    ASSERT_EQ(r.status, 0) << r.err;
    // An event's words are its time in ticks, its event number and then its arguments. Eight ticks
    // make a second, so 16 15 100 -50 is at 2 s, event 15, with x 100 and y -50, and a duration of
    // 240 is 30 s.
    for (const char* line : {
             "briefing, 3 icons, 2 pages, ",
             "icons[2].craft_type = 25  (B-wing)\n",
             "pages[0].duration = 240  (30 s)\n",
             "pages[0].events[0] = 0 11 0  (0 s, 0 ticks: title: strings[0] \"Operation "
             "Patrol\")\n",
             "pages[0].events[2] = 16 15 100 -50  (2 s, 16 ticks: move map: x 100, y -50)\n",
             "pages[0].events[4] = 32 22 0  (4 s, 32 ticks: marker 1: icons[0] \"Red\")\n",
             "pages[0].events[5] = 40 27 0 120 -40  (5 s, 40 ticks: tag 1: tags[0] \"Red group\", "
             "x 120, "
             "y -40)\n",
             "pages[0].events[8] = 232 41  (29 s, 232 ticks: end)\n",
             "pages[1].events[2] = 8 1  (1 s, 8 ticks: wait for click)\n",
             // The highlighting as marks, the game's own and the file's.
             "strings[1].text = \">Patrol$Fly to the {b}{h}nav buoy{/h}{/b} and wait.\"\n",
             "icon_extras[0].player = 1  (the player's)\n",
         }) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin:\n" << r.out;
    }
    // A page's rest and an index past the list.
    brf::draft d = brf_samples::usual();
    // The first three words decode as tick 3 (3 / 8 = 0.375 s), event 11 and string index 9, which
    // lies past the list but still shows. After them 5 77 would be tick 5 and event 77; that is no
    // known event, so decoding stops and 5 77 1 is shown as the rest.
    d.pages[1].words = {3, 11, 9, 5, 77, 1};
    dir.write("M2.BRF", brf::compose(d));
    r = xw({"show", dir.file("M2.BRF")});
    EXPECT_NE(
        r.out.find(
            "pages[1].events[0] = 3 11 9  (0.375 s, 3 ticks: title: strings[9] (none such))\n"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("pages[1].rest = 5 77 1\n"), std::string::npos) << r.out;
}

TEST(XwfileBriefing, SetRecomputesLengthsAndRefusesWhatTheLayoutCannotHold) {
    TempDir dir;
    auto before = brf::compose(brf_samples::usual());
    dir.write("M1.BRF", before);
    // Four changes in one call. The new text has 32 characters, so its length must become 32
    // without being named. The new event takes five words: time 0, event 27 and three arguments.
    result r = xw({"set", "--no-backup", dir.file("M1.BRF"), "icons[2].name=Tiger",
                   "strings[3].text=Report back to the Independence.", "pages[0].duration=200",
                   "pages[1].events[0]=0 27 1 10 10"});
    ASSERT_EQ(r.status, 0) << r.err;
    result show = xw({"show", dir.file("M1.BRF")});
    // The second event must still read 0 12 3 after the first one changed size, which shows that
    // the words behind a replaced event are moved and not overwritten.
    for (const char* line : {"icons[2].name = \"Tiger\"\n", "strings[3].length = 32\n",
                             "pages[0].duration = 200  (25 s)\n", "pages[1].word_count = 12\n",
                             "pages[1].events[1] = 0 12 3  "}) {
        EXPECT_NE(show.out.find(line), std::string::npos) << line << "\n" << show.out;
    }
    // get prints the bare values one to a line in the order asked for, without the names and
    // quotes that show adds.
    result got = xw({"get", dir.file("M1.BRF"), "strings[3].text", "pages[1].events[0]"});
    EXPECT_EQ(got.out, "Report back to the Independence.\n0 27 1 10 10\n") << got.err;
    // The file as it stands after the accepted changes; every refused change below must leave
    // exactly these bytes.
    auto changed = dir.read("M1.BRF");
    // A change that must fail, with a part of the message it must give. 32768 characters are one
    // more than a signed 16-bit length can hold, event 11 comes without its one argument, lengths
    // and counts cannot be set directly, and icons[3] is one past the three icons.
    struct refused {
        std::string change;
        const char* says;
    } bad[] = {
        {"strings[0].text=" + std::string(32768, 'x'), "length word"},
        {"pages[0].events[0]=0 11", "1 argument word"},
        {"pages[0].events[0]=0 50 1", "no event"},
        {"tags[0].length=3", "follows from the text"},
        {"header.icon_count=2", "follows from"},
        {"pages[0].word_count=1", "follows from the page's events"},
        {"strings[0].highlights=00", "bytes in hex"},
        {"icons[3].name=X", "no field of that name"},
        {"pages[0].events[99]=0 41", "no field of that name"},
    };
    for (const refused& b : bad) {
        SCOPED_TRACE(b.change.substr(0, 40));
        // A valid change comes first in each call. If set saved changes as it went, the new icon
        // name would reach the file before the bad one failed, so the comparison below proves that
        // it is all or nothing.
        r = xw({"set", "--no-backup", dir.file("M1.BRF"), "icons[0].name=Changed", b.change});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("M1.BRF"), changed);
    }
}

TEST(XwfileBriefing, SetTakesHighlightingAsMarksAndATextWithoutThemHasNone) {
    TempDir dir;
    dir.write("M1.BRF", brf::compose(brf_samples::usual()));
    auto highlights = [&](const char* field) { return xw({"get", dir.file("M1.BRF"), field}).out; };
    // Expected highlights hold two hex digits per stored byte. In "Fly {h}to{/h}" the fifth and
    // sixth bytes are 01. The marks {b} and {/b} are stored as one byte each, so {h}{b}A{/b}{/h}
    // gives 010101, and the unquoted \x01 adds four plain characters, 00000000. Doubling a brace,
    // as in {{now}, stores one.
    const struct {
        const char* change;
        const char* shown;  // the show line after it
        const char* highlights;
    } cases[] = {
        // Without marks the old highlighting is gone, not kept by position.
        {"strings[1].text=Fly to the freighters", "strings[1].text = \"Fly to the freighters\"",
         "000000000000000000000000000000000000000000\n"},
        {"strings[1].text=\"Fly {h}to{/h} the {b}fr\u00e8ighters{/b} {{now}\"",
         "strings[1].text = \"Fly {h}to{/h} the {b}fr\u00e8ighters{/b} {{now}\"",
         "0000000001010000000000000000000000000000000000000000000000\n"},
        // Unquoted as in double quotes; a mark may hold the game's own.
        {"strings[1].text={h}{b}A{/b}{/h}\\x01", "strings[1].text = \"{h}{b}A{/b}{/h}\\\\x01\"",
         "01010100000000\n"},
        {"strings[1].text=\"{h}\\x00{/h}\\x02\"", "strings[1].text = \"{h}\\x00{/h}\\x02\"",
         "0100\n"},
        {"tags[0].text=\"{b}Red{/b}\"", "tags[0].text = \"{b}Red{/b}\"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        result r = xw({"set", "--no-backup", dir.file("M1.BRF"), c.change});
        ASSERT_EQ(r.status, 0) << r.err;
        result show = xw({"show", dir.file("M1.BRF")});
        EXPECT_NE(show.out.find(std::string(c.shown) + "\n"), std::string::npos) << show.out;
        // The tag case has no highlights to compare, which its null pointer says.
        if (c.highlights != nullptr) {
            EXPECT_EQ(highlights("strings[1].highlights"), c.highlights);
            // Marks that say every highlight byte leave the hex line out.
            EXPECT_EQ(show.out.find("strings[1].highlights"), std::string::npos);
        }
        // The line shown, pasted after set, gives the same bytes.
        auto now = dir.read("M1.BRF");
        // The pasted line has spaces around its equals sign, so set must accept those as well as
        // the tight form.
        ASSERT_EQ(xw({"set", "--no-backup", dir.file("M1.BRF"), c.shown}).status, 0);
        EXPECT_EQ(dir.read("M1.BRF"), now);
    }
    // A highlight byte the marks cannot tell keeps its hex line.
    ASSERT_EQ(xw({"set", "--no-backup", dir.file("M1.BRF"), "strings[1].highlights=ff00"}).status,
              0);
    // The last strings[1] case left two bytes of text, so two highlight bytes fit. The marks stand
    // for 01 and 00 only, and ff is neither.
    EXPECT_NE(xw({"show", dir.file("M1.BRF")}).out.find("strings[1].highlights = ff00"),
              std::string::npos);

    auto kept = dir.read("M1.BRF");
    const struct {
        const char* change;
        const char* says;
    } refused[] = {
        {"strings[1].text=\"{h}open\"",
         "strings[1].text: the marks do not pair: {h} is not closed"},
        {"strings[1].text=\"shut{/h}\"", "{/h} without its opening"},
        {"strings[1].text=\"{h}a{h}b{/h}\"", "{h} inside another"},
        {"strings[1].text=\"{x}\"", "unknown mark {x}"},
        {"strings[1].text=\"a{\"", "unknown mark {"},
        {"tags[0].text=\"{h}Red{/h}\"", "a tag has no highlighting"},
        {"strings[1].text=\"\u20ac\"", "U+20AC is not in code page 437"},
        {"strings[1].text=\"a\\q\"", "a backslash must be followed"},
    };
    // Each refusal must come before anything is written, so the bytes are compared after every one
    // and not just at the end.
    for (const auto& b : refused) {
        SCOPED_TRACE(b.change);
        result r = xw({"set", "--no-backup", dir.file("M1.BRF"), b.change});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("M1.BRF"), kept);
    }
}

TEST(XwfileBriefing, DiffNamesTheFieldsThatDifferWithBothValues) {
    TempDir dir;
    brf::draft d = brf_samples::usual();
    dir.write("A.BRF", brf::compose(d));
    // The new text is one character shorter, 15 against 16, so the derived length must appear as a
    // difference of its own beside the text.
    d.strings[0].chars = "Operation Storm";
    d.icons[1].craft_type = 5;
    dir.write("B.BRF", brf::compose(d));
    result r = xw({"diff", dir.file("A.BRF"), dir.file("B.BRF")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("icons[1].craft_type: 4 (TIE fighter) -> 5 (TIE interceptor)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("strings[0].text: \"Operation Patrol\" -> \"Operation Storm\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("strings[0].length: 16 -> 15\n"), std::string::npos) << r.out;
    // diff's status tells the outcome: 1 above, where the files differ, and 0 here for a file
    // against itself.
    EXPECT_EQ(xw({"diff", dir.file("A.BRF"), dir.file("A.BRF")}).status, 0);
}

TEST(XwfileBriefing, ABriefingIsKnownByItsNameInAnyCaseOrByType) {
    TempDir dir;
    auto b = brf::compose(brf_samples::usual());
    for (const char* name : {"M1.BRF", "m1.brf", "M1.Brf"}) {
        dir.write(name, b);
        result r = xw({"show", dir.file(name)});
        // rfind at position 0 asks whether the output begins with the word, so an error or another
        // kind of file cannot match by containing it further on.
        EXPECT_EQ(r.out.rfind("briefing, ", 0), 0u) << name << ": " << r.out << r.err;
    }
    // This name says nothing about the kind, so --type has to supply it; an unknown type must be
    // answered with the list of known ones.
    dir.write("briefing.dat", b);
    result r = xw({"show", "--type", "briefing", dir.file("briefing.dat")});
    EXPECT_EQ(r.out.rfind("briefing, ", 0), 0u) << r.err;
    r = xw({"show", "--type", "nothing", dir.file("briefing.dat")});
    EXPECT_NE(r.err.find("pilot, mission, briefing"), std::string::npos) << r.err;
}

}  // namespace
