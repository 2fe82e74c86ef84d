// xwfile check on briefings: each rule against a briefing that breaks
// exactly it, and a mission checked together with its briefing.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "briefing_file/briefing_samples.h"
#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "support/scenario.h"
#include "xwfile/check.h"
#include "xwfile/program.h"
#include "xwfile/xwfile_run.h"

namespace {

using namespace xwfile;
using support::TempDir;

// Collapses the findings to the set of rule names, so a rule that fires several times counts once.
// Tests that care about the number look at the vector itself.
std::set<std::string> rules_of(const std::vector<finding>& found) {
    std::set<std::string> s;
    for (const finding& f : found) s.insert(f.rule->name);
    return s;
}

// One line per finding, streamed into failed assertions so that the unexpected rule and field can
// be read from the test's output.
std::string listing(const std::vector<finding>& found) {
    std::string s;
    for (const finding& f : found)
        s += "  " + std::string(f.rule->name) + " " + f.field + " = " + f.value + ": " + f.message +
             "\n";
    return s;
}

// Runs the check on bytes in memory. The kind is given outright and no file exists, so M.BRF is
// only the name the findings carry.
std::vector<finding> findings(const std::vector<uint8_t>& bytes) {
    return check_file(view_bytes("M.BRF", file_kind::briefing, bytes));
}

TEST(XwfileCheckBriefing, EachRuleHasABriefingThatBreaksExactlyIt) {
    // The unchanged sample must give no finding. Each case below alters one copy of it and expects
    // a single rule, so a finding here would turn up in all of them.
    ASSERT_EQ(findings(brf::compose(brf_samples::usual())).size(), 0u)
        << listing(findings(brf::compose(brf_samples::usual())));
    using draft = brf::draft;
    // Each case names the rule, the change that breaks it and the field blamed. Indexes into words
    // count across the whole page: events[5] of page 0, 40 27 0 120 -40, begins at word 17, so
    // words[19] is its tag index and words[21] its y. words[16] is the icon index of events[4],
    // and 3 is past the icons 0 to 2.
    struct rule_case {
        const char* rule;
        std::function<void(draft&)> change;
        const char* field;  // where the finding is
    } cases[] = {
        {"briefing-version", [](draft& d) { d.version = 3; }, "header.version"},
        {"briefing-icons",
         [](draft& d) {
             // Every coordinate set has to grow along with the icon list, so that the number of
             // icons is the only thing wrong.
             d.icons.resize(41, d.icons[1]);
             for (auto& s : d.coordinate_sets) s.resize(41);
         },
         "header.icon_count"},
        {"briefing-coordinate-sets", [](draft& d) { d.coordinate_sets.resize(5); },
         "header.coordinate_set_count"},
        {"briefing-layouts", [](draft& d) { d.layouts.resize(5, d.layouts[0]); }, "layout_count"},
        {"briefing-pages", [](draft& d) { d.pages.resize(9, d.pages[1]); }, "page_count"},
        {"briefing-page-words",
         [](draft& d) {
             // Adds 400 words as 200 valid events, each at tick 0 with event 1, the wait for a
             // click. They go in front, so the times still rise and no rule but the one on size
             // can fire.
             for (int i = 0; i < 200; ++i)
                 d.pages[1].words.insert(d.pages[1].words.begin(), {0, 1});
         },
         "pages[1].word_count"},
        {"briefing-tags", [](draft& d) { d.tags.resize(33, "T"); }, "tag_count"},
        {"briefing-tag-length", [](draft& d) { d.tags[1] = std::string(64, 't'); },
         "tags[1].length"},
        {"briefing-strings",
         [](draft& d) {
             // The added entries are a one-character text with no highlights, harmless in
             // themselves, so only the number of strings is at fault.
             d.strings.resize(33, {"S", {}});
         },
         "string_count"},
        {"briefing-string-length", [](draft& d) { d.strings[3].chars = std::string(512, 's'); },
         "strings[3].length"},
        {"briefing-opcode",
         [](draft& d) {
             // Puts time 9 and the unknown event 42 before the page's last two words. Decoding
             // stops there, so the finding names the rest and not an event.
             d.pages[1].words.insert(d.pages[1].words.end() - 2, {9, 42});
         },
         "pages[1].rest"},
        {"briefing-arguments",
         [](draft& d) {
             // Event 27 takes three arguments and only one follows, so the page runs out of words
             // inside the event and these words become its rest.
             d.pages[1].words.insert(d.pages[1].words.end(), {9, 27, 1});
         },
         "pages[1].rest"},
        {"briefing-arguments", [](draft& d) { d.pages[1].words.push_back(9); }, "pages[1].rest"},
        {"briefing-index", [](draft& d) { d.pages[1].words[2] = 4; }, "pages[1].events[0]"},
        {"briefing-index", [](draft& d) { d.pages[0].words[31 - 15] = 3; }, "pages[0].events[4]"},
        {"briefing-index", [](draft& d) { d.pages[0].words[19] = -1; }, "pages[0].events[5]"},
        {"briefing-index", [](draft& d) { d.pages[0].layout = 2; }, "pages[0].layout"},
        {"briefing-index", [](draft& d) { d.pages[1].coordinate_set = 2; },
         "pages[1].coordinate_set"},
        {"briefing-zoom", [](draft& d) { d.pages[0].words[12] = 0; }, "pages[0].events[3]"},
        {"briefing-text-fit", [](draft& d) { d.strings[3].chars = "A$B$C$D$E$F$G$H"; },
         "pages[1].events[1]"},
        {"briefing-tag-off-map", [](draft& d) { d.pages[0].words[21] = -4000; },
         "pages[0].events[5]"},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.field);
        // A fresh sample for every case, so that no change carries over into the next.
        draft d = brf_samples::usual();
        c.change(d);
        auto found = findings(brf::compose(d));
        // Comparing whole sets fails both when the expected rule is silent and when a second rule
        // fires as a side effect.
        EXPECT_EQ(rules_of(found), std::set<std::string>{c.rule}) << listing(found);
        // Must stop the test when nothing was found, since the next check reads found[0].
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].field, c.field) << listing(found);
        // The name must also be found by a lookup in the checker's own rules, not just appear on a
        // finding.
        EXPECT_NE(find_rule(c.rule), nullptr);
    }
    // A cut-off file: where it ends, and nothing else it cannot know.
    auto bytes = brf::compose(brf_samples::usual());
    // From a few bytes in to a single byte short. Lists that are missing or half there must not
    // raise the rules on counts and indexes as well.
    for (size_t n : {size_t{3}, size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
        auto found =
            findings(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        EXPECT_EQ(rules_of(found), std::set<std::string>{"briefing-truncated"}) << n << "\n"
                                                                                << listing(found);
    }
}

// A mission as the usual briefing shows it: Red (the player's X-wings),
// Alpha (TIE fighters), Blue (B-wings: Y-wings of status 10).
std::vector<uint8_t> mission_for_usual() {
    // The craft groups that the icons are compared with, by name, type and player. Blue has type 2
    // with status 10, which the sample's B-wing icon, craft type 25, has to match.
    struct group {
        const char* name;
        int type, status, player;
    } groups[] = {{"Red", 1, 0, 1}, {"Alpha", 4, 0, 0}, {"Blue", 2, 10, 0}};
    // Starts as a header of zeros, so the fields not set below are 0 and the text fields are
    // empty.
    std::vector<uint8_t> m(mission::header_record_size);
    // Writes one number by field name through the table, so the offsets and widths come from the
    // same description of the format that the table gives its other users.
    auto put = [](const fields::table& t, uint8_t* rec, const char* name, int64_t v) {
        fields::put(fields::need(t, name), rec, {}, v);
    };
    put(mission::header_fields, m.data(), "format", 2);
    put(mission::header_fields, m.data(), "time_limit", 15);
    // Has to equal the number of groups appended below; the two are not tied together in code.
    put(mission::header_fields, m.data(), "vehicle_count", 3);
    std::string end = "Well done";
    // Fills only the first of the end messages. The zeros after it end the text and leave the
    // others empty, which is why an "Extra" in end_messages[2] of the briefing counts as a
    // difference.
    std::copy(
        end.begin(), end.end(),
        m.begin() + static_cast<long>(fields::need(mission::header_fields, "end_messages").offset));
    for (const group& g : groups) {
        // A new zeroed record for each group, with the name at its very start and ended by the
        // zeros that follow.
        std::vector<uint8_t> v(mission::vehicle_record_size);
        std::string name = g.name;
        std::copy(name.begin(), name.end(), v.begin());
        put(mission::vehicle_fields, v.data(), "type", g.type);
        put(mission::vehicle_fields, v.data(), "status", g.status);
        put(mission::vehicle_fields, v.data(), "player_craft", g.player);
        m.insert(m.end(), v.begin(), v.end());
    }
    return m;
}

using xwtest::result;
using xwtest::xw;

// Checks a mission against a briefing in memory. check_pair adds its findings to the vector it is
// given, which starts empty here, so the result holds nothing but the findings of the pair.
std::vector<finding> pair_findings(const brf::draft& d, const std::vector<uint8_t>& mission) {
    std::vector<finding> out;
    check_pair(view_bytes("M.XWI", file_kind::mission, mission),
               view_bytes("M.BRF", file_kind::briefing, brf::compose(d)), "M.BRF", out);
    return out;
}

TEST(XwfileCheckBriefing, AMissionAndItsBriefingAreCheckedTogether) {
    auto mission = mission_for_usual();
    // As with the single briefing, the matching pair must be quiet first, or the cases below could
    // not expect one finding each.
    ASSERT_EQ(pair_findings(brf_samples::usual(), mission).size(), 0u)
        << listing(pair_findings(brf_samples::usual(), mission));
    using draft = brf::draft;
    struct pair_case {
        const char* rule;
        std::function<void(draft&)> change;
        const char* field;
    } cases[] = {
        {"briefing-icon", [](draft& d) { d.icons[1].name = "Beta"; }, "icons[1].name"},
        {"briefing-icon", [](draft& d) { d.icons[1].craft_type = 5; }, "icons[1].craft_type"},
        // The B-wing icon shows a Y-wing of status 10 or more, and only that.
        {"briefing-icon", [](draft& d) { d.icons[2].craft_type = 2; }, "icons[2].craft_type"},
        {"briefing-player",
         [](draft& d) {
             // Both flags change, so there is still exactly one player icon, but it is now
             // Alpha's, whose group is not the player's in the mission.
             d.icons[0].player = false;
             d.icons[1].player = true;
         },
         "icon_extras[1].player"},
        {"briefing-header", [](draft& d) { d.time_limit = 20; }, "mission_header.time_limit"},
        {"briefing-header", [](draft& d) { d.location = 1; }, "mission_header.location"},
        {"briefing-header", [](draft& d) { d.end_event = 5; }, "mission_header.end_event"},
        {"briefing-header", [](draft& d) { d.end_messages[2] = "Extra"; },
         "mission_header.end_messages[2]"},
    };
    for (const pair_case& c : cases) {
        SCOPED_TRACE(c.field);
        draft d = brf_samples::usual();
        c.change(d);
        auto found = pair_findings(d, mission);
        EXPECT_EQ(rules_of(found), std::set<std::string>{c.rule}) << listing(found);
        // Stricter than the set of rules above it: the one change must be reported once, and
        // found[0] is read next.
        ASSERT_EQ(found.size(), 1u) << listing(found);
        EXPECT_EQ(found[0].field, c.field);
        EXPECT_EQ(found[0].file, "M.BRF");
        // A briefing that disagrees with its mission is a warning and not an error.
        EXPECT_EQ(found[0].rule->level, severity::warning);
    }
}

TEST(XwfileCheckBriefing, CheckOfAMissionFindsItsBriefingBesideItInAnyCase) {
    TempDir dir;
    dir.write("M1.XWI", mission_for_usual());
    brf::draft d = brf_samples::usual();
    // The mission says 15, so this one field must be reported, and only if the briefing is found
    // under m1.brf although the mission is called M1.XWI.
    d.time_limit = 30;
    dir.write("m1.brf", brf::compose(d));
    result r = xw({"check", "--ignore", "no-craft", dir.file("M1.XWI")});
    EXPECT_NE(r.out.find(dir.file("m1.brf") +
                         ": mission_header.time_limit = 30: the mission's is 15 [warning, "
                         "briefing-header]\n"),
              std::string::npos)
        << r.out << r.err;
    // With --no-briefing the mission is checked without its neighbour, so the same difference must
    // go unmentioned.
    result alone = xw({"check", "--no-briefing", "--ignore", "no-craft", dir.file("M1.XWI")});
    EXPECT_EQ(alone.out.find("briefing-header"), std::string::npos) << alone.out;
    result ignored = xw({"check", "--ignore", "briefing-header", dir.file("M1.XWI")});
    EXPECT_EQ(ignored.out.find("briefing-header"), std::string::npos) << ignored.out;
    // A briefing checked alone.
    result b = xw({"check", dir.file("m1.brf")});
    // The time limit still differs from the mission's in the same folder, yet nothing is reported:
    // checking a briefing does not go looking for its mission.
    EXPECT_EQ(b.status, 0) << b.out << b.err;
    EXPECT_EQ(b.out, "0 errors, 0 warnings in 1 file\n");
}

}  // namespace
