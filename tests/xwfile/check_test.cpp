// xwfile check: each rule against a small file that breaks exactly it, the
// samples that break none, and the command's forms and statuses.

#include "xwfile/check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "field_table/field_table.h"
#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "pilot_file/fields.h"
#include "support/scenario.h"
#include "xwfile/program.h"

namespace {

using namespace xwfile;

// One record's fields set by name.
struct editor {
    const fields::table& table;
    // Points into a record owned by the fixture, so an editor must not be used once that record
    // has been removed.
    uint8_t* bytes;

    editor& set(const char* name, int64_t v, size_t index = 0) {
        const fields::field* f = fields::find(table, name);
        EXPECT_NE(f, nullptr) << name;
        // The expectation above does not stop the test, so a wrong name must return here before
        // the null field is used. The chain of calls can still go on.
        if (f == nullptr) return *this;
        // A negative number for an unsigned field is wrapped to its bit pattern: where the largest
        // value is 255, -1 becomes 255. This lets tests write -1 for "none" whatever the field's
        // type.
        if (v < 0 && f->type != fields::kind::signed_int) v += fields::max_value(*f) + 1;
        fields::put(*f, bytes, {0, index}, v);
        return *this;
    }
    editor& text(const char* name, const std::string& t, size_t index = 0) {
        const fields::field* f = fields::find(table, name);
        EXPECT_NE(f, nullptr) << name;
        if (f == nullptr) return *this;
        uint8_t* at = bytes + fields::element_offset(*f, {0, index});
        // Clears the whole element first, so a shorter text leaves no tail of the old one.
        std::fill(at, at + f->width, uint8_t{0});
        // Text as long as the field, or longer, fills it with no terminating zero. The
        // unterminated-text cases depend on this.
        std::copy_n(t.begin(), std::min(t.size(), f->width), at);
        return *this;
    }
};

// A small mission as the game's tools write it, with nothing to find: the
// player's X-wings, a frigate, TIEs that come when the frigate is attacked,
// gunboats out of the frigate after two minutes, a mine field and a buoy.
struct mission_fixture {
    // Records stay separate until bytes() joins them, so a test can add, change or drop one
    // without working out offsets.
    std::vector<std::vector<uint8_t>> groups;
    std::vector<std::vector<uint8_t>> objects;
    std::vector<uint8_t> header = std::vector<uint8_t>(mission::header_record_size);

    editor head() { return {mission::header_fields, header.data()}; }
    // Counts from 0, as the group references inside the records do; the program's messages count
    // flight groups from 1.
    editor group(size_t i) { return {mission::vehicle_fields, groups[i].data()}; }
    editor object(size_t i) { return {mission::object_fields, objects[i].data()}; }

    // Gives a new group values that break no rule by themselves, so a case need only set what it
    // is about. The returned editor overrides these defaults.
    editor add_group(const char* name, int type, int count) {
        groups.emplace_back(mission::vehicle_record_size);
        editor g = group(groups.size() - 1);
        g.text("name", name)
            .set("type", type)
            .set("radar_id", 2)
            .set("count", count)
            .set("arrival_flight_group", -1)
            .set("mothership", -1)
            .set("arrive_by_hyperspace", 1)
            .set("depart_by_hyperspace", 1)
            .set("special_cargo_craft", -1)
            .set("accuracy", 2)
            .set("activity", 10)
            .set("point_enabled", 1, 0);
        // 0xFF refers to no group. Left at zero, these would name the first group.
        for (size_t b = 0; b < 4; ++b) g.set("cmd_values", 0xFF, b);
        return g;
    }
    editor add_object(int type, int count) {
        objects.emplace_back(mission::object_record_size);
        editor o = object(objects.size() - 1);
        o.set("type", type).set("count", count);
        return o;
    }

    // The order fixes the indices used in the cases: Red 0, Tempest 1, Alpha 2 and Mu 3, then the
    // mines 0 and the buoy 1 among the objects. New entries belong at the end.
    mission_fixture() {
        head().set("format", 2).text("end_messages", "Well done.", 0);
        add_group("Red", 1, 3).set("radar_id", 1).set("player_craft", 1);
        add_group("Tempest", 14, 1);
        add_group("Alpha", 4, 2).set("arrival_event", 3).set("arrival_flight_group", 1);
        add_group("Mu", 7, 2)
            .set("arrival_delay", 2)
            .set("mothership", 1)
            .set("arrive_by_hyperspace", 0);
        add_object(18, 3);
        add_object(23, 1).text("name", "Nav Buoy");
    }

    // The counts are written last, from the vectors, so they agree with the records however a case
    // has changed them. A count set by hand would be overwritten here.
    std::vector<uint8_t> bytes() {
        head()
            .set("vehicle_count", static_cast<int64_t>(groups.size()))
            .set("object_count", static_cast<int64_t>(objects.size()));
        std::vector<uint8_t> f = header;
        for (auto& g : groups) f.insert(f.end(), g.begin(), g.end());
        for (auto& o : objects) f.insert(f.end(), o.begin(), o.end());
        return f;
    }
};

// A pilot whose numbers agree: on the first tour, three missions flown.
struct pilot_fixture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(pilot::pilot_size);
    editor p() { return {pilot::pilot_fields, bytes.data()}; }
    pilot_fixture() {
        p().set("rank", 2).set("kalidor", 1).set("current_tod_mission", 3);
        // Three missions completed on the first tour agree with the current mission index of 3 set
        // above.
        p().set("tod_status", 1, 0).set("tod_missions_completed", 3, 0);
        p().set("tod_1_scores", 100, 0).set("tod_1_scores", 200, 1).set("tod_1_scores", 300, 2);
        // The sum of the three mission scores: 100 + 200 + 300.
        p().set("tod_total_score", 600);
    }
};

// Checks bytes in memory, so these cases need no file on disk.
std::vector<finding> findings_of(file_kind kind, const std::vector<uint8_t>& bytes) {
    return check_file(view_bytes("test", kind, bytes));
}

// Attached to failed expectations, so that a wrong number of findings also shows which rules fired
// and where.
std::string listing(const std::vector<finding>& found) {
    std::string s;
    for (const finding& f : found) {
        s += "  " + std::string(f.rule->name) + " " + f.field + ": " + f.record + ": " + f.message +
             "\n";
    }
    return s;
}

struct mission_case {
    const char* rule;
    const char* field;  // of the last finding
    // Applied to a fresh fixture, so it describes the whole difference from a mission with no
    // findings.
    std::function<void(mission_fixture&)> change;
    size_t findings = 1;
};

// The exact number matters as much as the rule's name: a change that also upsets a second rule
// fails. That is why several cases set another field too, to keep the other rules quiet.
TEST(XwfileCheck, EachMissionRuleFindsExactlyWhatBreaksIt) {
    const mission_case cases[] = {
        {"format", "header.format", [](auto& m) { m.head().set("format", 3); }},
        {"flight-groups", "header.vehicle_count",
         [](auto& m) {
             while (m.groups.size() < 17) m.add_group("Extra", 4, 1).set("arrival_event", 1);
             // A group that waits for an event with no group named never arrives. Pointing the
             // extra ones at Tempest leaves their number, 17, as the one thing to find.
             for (size_t i = 4; i < 17; ++i) m.group(i).set("arrival_flight_group", 1);
         }},
        {"craft-type", "vehicles[1].type", [](auto& m) { m.group(1).set("type", 0); }},
        {"craft-type", "vehicles[1].type", [](auto& m) { m.group(1).set("type", 19); }},
        {"craft-type-18", "vehicles[2].type", [](auto& m) { m.group(2).set("type", 18); }},
        {"status", "vehicles[0].status", [](auto& m) { m.group(0).set("status", 5); }},
        {"status", "vehicles[0].status", [](auto& m) { m.group(0).set("status", 10); }},
        {"arrival-event", "vehicles[2].arrival_event",
         [](auto& m) { m.group(2).set("arrival_event", 7); }},
        {"formation", "vehicles[2].formation", [](auto& m) { m.group(2).set("formation", 12); }},
        {"ai-skill", "vehicles[2].accuracy", [](auto& m) { m.group(2).set("accuracy", 5); }},
        {"order", "vehicles[2].activity", [](auto& m) { m.group(2).set("activity", 33); }},
        {"goal", "vehicles[2].importance", [](auto& m) { m.group(2).set("importance", 20); }},
        {"goal-17-19", "vehicles[2].importance", [](auto& m) { m.group(2).set("importance", 17); }},
        {"markings", "vehicles[2].markings[0]", [](auto& m) { m.group(2).set("markings", 4); }},
        {"location", "header.location", [](auto& m) { m.head().set("location", 2); }},
        {"no-player", "", [](auto& m) { m.group(0).set("player_craft", 0); }},
        {"player-not-at-start", "vehicles[0].arrival_delay",
         [](auto& m) { m.group(0).set("arrival_delay", 1); }},
        {"player-not-at-start", "vehicles[0].arrival_event",
         [](auto& m) { m.group(0).set("arrival_event", 1).set("arrival_flight_group", 1); }},
        {"missing-flight-group", "vehicles[2].arrival_flight_group",
         [](auto& m) { m.group(2).set("arrival_flight_group", 4); }},
        {"missing-flight-group", "vehicles[3].mothership",
         [](auto& m) { m.group(3).set("mothership", 9); }},
        {"missing-flight-group", "vehicles[0].cmd_values[0]",
         [](auto& m) { m.group(0).set("cmd_values", 4, 0).set("cmd_values", 0, 1); }},
        {"missing-flight-group", "vehicles[0].cmd_values[2]",
         [](auto& m) { m.group(0).set("cmd_values", 7, 2).set("cmd_values", 0, 3); }},
        {"count-high-byte", "header.reserved_203",
         [](auto& m) { m.head().set("reserved_203", 1); }},
        {"several-players", "", [](auto& m) { m.group(1).set("player_craft", 1); }},
        {"craft-at-start", "",
         [](auto& m) {
             // Adds 30 craft to Red's 3 and Tempest's 1, making 34 at the start. Nine groups of at
             // most 6 craft stay within the limits on groups and wave size.
             for (int i = 0; i < 5; ++i) m.add_group("Wing", 4, 6);
         }},
        {"object-slots", "", [](auto& m) { m.object(0).set("count", 8); }},
        {"wave-size", "vehicles[0].count", [](auto& m) { m.group(0).set("count", 7); }},
        {"training-platform", "objects[1].type", [](auto& m) { m.object(1).set("type", 60); }},
        {"end-event", "header.end_event", [](auto& m) { m.head().set("end_event", 2); }},
        {"message-length", "header.end_messages[1]",
         [](auto& m) { m.head().text("end_messages", std::string(64, 'A'), 1); }},
        {"unterminated-text", "vehicles[1].cargo",
         [](auto& m) { m.group(1).text("cargo", "Sixteen letters!"); }},
        {"unterminated-text", "objects[1].name",
         [](auto& m) { m.object(1).text("name", "Navigation Buoy1"); }},
        {"never-arrives", "vehicles[2].arrival_flight_group",
         [](auto& m) { m.group(2).set("arrival_flight_group", -1); }},
        // Alpha waits on Mu, which waits on Alpha: neither comes.
        {"never-arrives", "vehicles[3].arrival_flight_group",
         [](auto& m) {
             // Mu's delay is cleared and an event set in its place, so that each of the two
             // depends on the other. Both are reported, and the expected field is Mu's because it
             // comes last.
             m.group(2).set("arrival_flight_group", 3);
             m.group(3)
                 .set("arrival_delay", 0)
                 .set("arrival_event", 1)
                 .set("arrival_flight_group", 2);
         },
         2},
        {"never-arrives", "vehicles[3].mothership",
         [](auto& m) {
             // Mu is to come out of Alpha. Its own event refers to Red, which is there from the
             // start, so the mothership is the one thing that keeps it away.
             m.group(3)
                 .set("mothership", 2)
                 .set("arrival_delay", 0)
                 .set("arrival_event", 2)
                 .set("arrival_flight_group", 0);
             // With no group to wait on, Alpha never arrives and gives the first finding; Mu,
             // inside it, gives the second.
             m.group(2).set("arrival_flight_group", -1);
         },
         2},
        {"special-cargo-craft", "vehicles[0].special_cargo_craft",
         [](auto& m) { m.group(0).set("special_cargo_craft", 4); }},
    };
    for (const mission_case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.field);
        mission_fixture m;
        c.change(m);
        std::vector<finding> found = findings_of(file_kind::mission, m.bytes());
        // Must be fatal, because taking the last finding of an empty list below would be
        // undefined.
        ASSERT_EQ(found.size(), c.findings) << listing(found);
        for (const finding& f : found) EXPECT_STREQ(f.rule->name, c.rule) << listing(found);
        EXPECT_EQ(found.back().field, c.field) << listing(found);
    }
}

// Each change sits close to one that breaks a rule, which guards against rules that are too
// strict. The expected result is no finding at all, not just none of a certain rule.
TEST(XwfileCheck, WhatTheRulesLetPass) {
    const std::function<void(mission_fixture&)> cases[] = {
        // The B-wing: a Y-wing of status 10 and more.
        [](auto& m) { m.group(2).set("type", 2).set("status", 14); },
        // A group made at the start ignores its mothership and arrival group.
        [](auto& m) { m.group(1).set("mothership", 0).set("arrive_by_hyperspace", 0); },
        [](auto& m) { m.group(1).set("arrival_flight_group", 0); },
        // Sixteen groups, 28 craft at the start, 64 slots: the limits themselves.
        [](auto& m) {
            while (m.groups.size() < 16) m.add_group("Wave", 4, 1).set("arrival_delay", 3);
            // Six is the largest wave that passes; 7 breaks the wave-size rule.
            m.group(0).set("count", 6);
            // The added groups begin at index 4 and were given a delay of 3. These four are moved
            // to the start and the other eight still come later.
            for (int i = 0; i < 4; ++i) m.group(4 + i).set("count", 5).set("arrival_delay", 0);
        },
        [](auto& m) { m.object(0).set("count", 7).set("type", 21); },
        // Training platforms where the player flies alone: the proving ground.
        [](auto& m) {
            // Leaves only Red, which refers to no other group, so dropping the rest creates no
            // dangling reference.
            m.groups.resize(1);
            m.object(1).set("type", 69);
        },
        [](auto& m) { m.head().set("end_event", 5).text("end_messages", std::string(63, 'x'), 2); },
        [](auto& m) { m.group(0).set("special_cargo_craft", 3); },
    };
    // These cases have no names, so a failure is traced by its position, counted from 0.
    int n = 0;
    for (const auto& change : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        mission_fixture m;
        change(m);
        std::vector<finding> found = findings_of(file_kind::mission, m.bytes());
        EXPECT_TRUE(found.empty()) << listing(found);
    }
}

TEST(XwfileCheck, CutOffAndEmptyMissionsSayOnlyThat) {
    mission_fixture m;
    std::vector<uint8_t> b = m.bytes();
    // One byte short, two deeper cuts and an empty file. None may lead to findings about records
    // that are only partly there.
    for (size_t keep : {b.size() - 1, size_t{300}, size_t{150}, size_t{0}}) {
        SCOPED_TRACE(keep);
        std::vector<finding> found =
            findings_of(file_kind::mission, std::vector<uint8_t>(b.begin(), b.begin() + keep));
        ASSERT_EQ(found.size(), 1u) << listing(found);
        EXPECT_STREQ(found[0].rule->name, "truncated");
        // The finding concerns the file as a whole, so it names no record.
        EXPECT_EQ(found[0].record, "");
    }
}

struct pilot_case {
    const char* rule;
    const char* field;
    std::function<void(pilot_fixture&)> change;
};

// As with missions, one change may give one finding only. The score in slot 12 therefore comes
// with a total of 605, since 600 + 5 keeps the tour-total rule satisfied. Index 12 is already out
// of range on the first tour, which has missions 0 to 11.
TEST(XwfileCheck, EachPilotRuleFindsExactlyWhatBreaksIt) {
    const pilot_case cases[] = {
        {"pilot-format", "format_byte", [](auto& p) { p.p().set("format_byte", 1); }},
        {"pilot-value", "rank", [](auto& p) { p.p().set("rank", 6); }},
        {"pilot-value", "duty_status", [](auto& p) { p.p().set("duty_status", 3); }},
        {"pilot-value", "kalidor", [](auto& p) { p.p().set("kalidor", 0); }},
        {"pilot-value", "kalidor", [](auto& p) { p.p().set("kalidor", 7); }},
        {"pilot-value", "tod_status[4]", [](auto& p) { p.p().set("tod_status", 4, 4); }},
        {"current-tod", "current_tod", [](auto& p) { p.p().set("current_tod", 8); }},
        {"current-tod", "current_tod_mission",
         [](auto& p) { p.p().set("current_tod_mission", 12); }},
        {"current-tod", "current_tod_mission",
         [](auto& p) { p.p().set("current_tod", 2).set("current_tod_mission", -1); }},
        {"missions-completed", "tod_missions_completed[2]",
         [](auto& p) { p.p().set("tod_missions_completed", 15, 2); }},
        {"tour-slot-score", "tod_1_scores[12]",
         [](auto& p) { p.p().set("tod_1_scores", 5, 12).set("tod_total_score", 605); }},
        {"tour-total", "tod_total_score", [](auto& p) { p.p().set("tod_total_score", 601); }},
        {"pilot-layout", "", [](auto& p) { p.bytes.resize(1000); }},
    };
    for (const pilot_case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.field);
        pilot_fixture p;
        c.change(p);
        std::vector<finding> found = findings_of(file_kind::pilot, p.bytes);
        ASSERT_EQ(found.size(), 1u) << listing(found);
        EXPECT_STREQ(found[0].rule->name, c.rule);
        EXPECT_EQ(found[0].field, c.field);
    }
    // An unchanged pilot must give nothing, or the single findings above could not be put down to
    // their changes.
    pilot_fixture clean;
    EXPECT_TRUE(findings_of(file_kind::pilot, clean.bytes).empty());
    // The last mission of tour 3 (index 13) is in range; tour 3 has 14.
    clean.p().set("current_tod", 2).set("current_tod_mission", 13);
    EXPECT_TRUE(findings_of(file_kind::pilot, clean.bytes).empty());
}

TEST(XwfileCheck, SamplesLikeTheGamesOwnAreClean) {
    for (const char* name : {"CONVOY.XWI", "BUSY.XWI", "MAZE.XWI", "WINDOWS.PLT", "DOUBLE.PLT"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = support::example_file(name);
        // Stops at a sample that could not be loaded, so that it is not mistaken for a finding
        // about its contents.
        ASSERT_FALSE(b.empty());
        file_kind kind =
            std::string(name).ends_with(".PLT") ? file_kind::pilot : file_kind::mission;
        std::vector<finding> found = findings_of(kind, b);
        EXPECT_TRUE(found.empty()) << listing(found);
    }
}

TEST(XwfileCheck, EveryRuleHasANameTheManualCanList) {
    std::set<std::string> names;
    for (const rule_info& r : check_rules()) {
        // The second member is false when the name is already in the set, which exposes a
        // duplicate.
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        // Compares addresses: the lookup has to return the entry of the same table, not a copy of
        // it.
        EXPECT_EQ(find_rule(r.name), &r);
        EXPECT_GT(std::strlen(r.reason), 10u);
    }
    EXPECT_EQ(find_rule("no-such-rule"), nullptr);
}

struct result {
    // Not one of the statuses the tests expect, so a result that was never filled in cannot pass
    // as one.
    int status = -1;
    std::string out, err;
};

// Runs the command inside the test process with string streams in place of the standard ones. The
// input is empty, and output and errors are kept apart.
result xw(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    streams io{in, out, err};
    result r;
    r.status = run(args, io);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(XwfileCheck, CommandLinesFormsAndStatuses) {
    support::TempDir dir;
    mission_fixture good;
    mission_fixture bad;
    // Index 6 counts from 0, so the message speaks of flight group 7; the mission has four.
    bad.group(2).set("arrival_flight_group", 6);
    // Puts an escape sequence and a quote in a name. The report must show the escape byte as the
    // visible text \x1b, so that printing it cannot drive the terminal; the quote appears
    // unchanged.
    bad.group(1).text("name", "T\x1b[2Jx\"");
    bad.group(1).set("type", 0);
    const std::string ok = dir.file("ok.xwi"), broken = dir.file("broken.xwi");
    dir.write("ok.xwi", good.bytes());
    dir.write("broken.xwi", bad.bytes());

    result r = xw({"check", ok});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0 errors, 0 warnings in 1 file\n");

    r = xw({"check", ok, broken});
    // Status 1 stands for errors found, even though the first file has none. The summary adds up
    // both files.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, broken +
                         ": flight group 2 \"T\\x1b[2Jx\"\": craft type 0 is unknown to the game "
                         "[error, craft-type]\n" +
                         broken +
                         ": flight group 3 \"Alpha\": arrival flight group 7 does not exist (4 "
                         "flight groups) [error, missing-flight-group]\n"
                         "2 errors, 0 warnings in 2 files\n");

    // With both rules that fire left out, the same broken file gives status 0.
    r = xw({"check", "--ignore", "craft-type", "--ignore", "missing-flight-group", broken});
    EXPECT_EQ(r.status, 0);

    r = xw({"check", "--json", broken, dir.path() + "/none.xwi"});
    EXPECT_EQ(r.status, 2);  // a file that cannot be read outweighs the findings
    EXPECT_NE(r.err.find("none.xwi"), std::string::npos);
    // Parsing the whole output also shows that the message about the unreadable file went to the
    // error stream and did not spoil the JSON.
    nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[1]["file"], broken);
    EXPECT_EQ(j[1]["record"], "flight group 3 \"Alpha\"");
    EXPECT_EQ(j[1]["field"], "vehicles[2].arrival_flight_group");
    EXPECT_EQ(j[1]["severity"], "error");
    EXPECT_EQ(j[1]["rule"], "missing-flight-group");

    // The unreadable file is left out of the file count and mentioned separately.
    r = xw({"check", ok, dir.file("none.xwi")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "0 errors, 0 warnings in 1 file (1 could not be read)\n");

    // A misspelt rule name is refused, since passing over it would leave the user believing a rule
    // was switched off.
    r = xw({"check", "--ignore", "nonsense", ok});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no rule is called nonsense"), std::string::npos);
}

}  // namespace

namespace {

// The unnamed namespace reopened here is the same one as above, so the fixtures and the command
// runner are at hand.
TEST(XwfileMap, CommandWritesTheMapAndRefusesWhatIsNoMission) {
    support::TempDir dir;
    mission_fixture m;
    dir.write("m.xwi", m.bytes());
    // Kept to show later that a refused command left the mission as it was.
    const std::vector<uint8_t> mission = dir.read("m.xwi");

    result r = xw({"map", dir.file("m.xwi"), "-o", dir.file("m.svg")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> svg = dir.read("m.svg");
    std::string text(svg.begin(), svg.end());
    // A match at position 0 means the text begins with the XML declaration.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    // Labels count from 1: Red, index 0, is 1, and the buoy, object index 1, is M2.
    EXPECT_NE(text.find(">1 Red (X-Wing x3)</text>"), std::string::npos);
    EXPECT_NE(text.find(">M2 Nav Buoy</text>"), std::string::npos);

    r = xw({"map", dir.file("m.xwi")});  // standard output
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, text);

    // The mission named as the output, under its own name or another.
    ASSERT_EQ(::link(dir.file("m.xwi").c_str(), dir.file("also.xwi").c_str()), 0);
    // The second name is a hard link to the same file, so comparing paths would miss it; the
    // command has to recognise the file itself.
    for (const char* out : {"m.xwi", "also.xwi"}) {
        SCOPED_TRACE(out);
        r = xw({"map", dir.file("m.xwi"), "-o", dir.file(out)});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("is the mission itself"), std::string::npos);
        // Holds only if the refusal comes before the output is opened for writing, which would
        // empty the mission.
        EXPECT_EQ(dir.read("m.xwi"), mission);
    }

    pilot_fixture p;
    dir.write("p.plt", p.bytes);
    std::vector<uint8_t> wrong = mission;
    wrong[0] = 3;
    dir.write("wrong.xwi", wrong);
    // A pilot file, a mission whose first byte was changed and a file that does not exist.
    for (const char* in : {"p.plt", "wrong.xwi", "missing.xwi"}) {
        SCOPED_TRACE(in);
        r = xw({"map", dir.file(in), "-o", dir.file("x.svg")});
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
        // A failed run must not leave an output file behind, not even an empty one.
        EXPECT_FALSE(dir.exists("x.svg"));
    }
}

}  // namespace
