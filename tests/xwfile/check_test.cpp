// xwfile check: each rule against a small file that breaks exactly it, the
// samples that break none, and the command's forms and statuses.

#include "xwfile/check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "field_table/field_table.h"
#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "pilot_file/fields.h"
#include "pilot_file/layout.h"
#include "pilot_file/pilot.h"
#include "support/scenario.h"
#include "xwfile/assignment.h"
#include "xwfile/program.h"
#include "xwfile/text_form.h"
#include "xwfile/xwfile_run.h"

namespace {

using namespace xwfile;

// One record's fields set by name.
struct editor {
    // Neither member is owned. bytes points at the first byte of one record inside a fixture's
    // vector, so an editor is meant for immediate use: resizing that vector may move the storage
    // and leave the pointer behind.
    const fields::table& table;
    uint8_t* bytes;

    // Fields are looked up by name at each call. An unknown name fails the running test and writes
    // nothing, but the editor is still returned, so the rest of a chain goes on. Where a chain
    // sets one field twice, the later value stands.
    editor& set(const char* name, int64_t v, size_t index = 0) {
        const fields::field* f = fields::find(table, name);
        EXPECT_NE(f, nullptr) << name;
        if (f == nullptr) return *this;
        // A negative value for a field that is not signed wraps to the top of its range. For a
        // 16-bit word with a maximum of 65535, -1 becomes -1 + 65535 + 1 = 65535, the all-ones
        // value that means none. Signed fields keep the number as given.
        if (v < 0 && f->type != fields::kind::signed_int) v += fields::max_value(*f) + 1;
        // The pair holds two indices. The first stays 0 here and the second picks the element, so
        // a field that is no array takes the default index of 0.
        fields::put(*f, bytes, {0, index}, v);
        return *this;
    }
    // Text as long as the field fills it to the last byte and leaves no terminating zero. The
    // unterminated-text cases depend on that, with texts of exactly 16 letters.
    editor& text(const char* name, const std::string& t, size_t index = 0) {
        const fields::field* f = fields::find(table, name);
        EXPECT_NE(f, nullptr) << name;
        if (f == nullptr) return *this;
        uint8_t* at = bytes + fields::element_offset(*f, {0, index});
        // The whole field is zeroed before the copy, so a shorter text leaves no tail of a longer
        // one that stood there.
        std::fill(at, at + f->width, uint8_t{0});
        // Text longer than the field is cut at its width, which keeps the write out of the field
        // that follows.
        std::copy_n(t.begin(), std::min(t.size(), f->width), at);
        return *this;
    }
};

// A small mission as the game's tools write it, with nothing to find: the
// player's X-wings, a frigate, TIEs that come when the frigate is attacked,
// gunboats out of the frigate after two minutes, a mine field and a buoy.
struct mission_fixture {
    // Each record has its own buffer, and a test may add, drop or resize records freely. The
    // header's counts are out of step until bytes() is called.
    std::vector<std::vector<uint8_t>> groups;
    std::vector<std::vector<uint8_t>> objects;
    std::vector<uint8_t> header = std::vector<uint8_t>(mission::header_record_size);

    editor head() { return {mission::header_fields, header.data()}; }
    // Indices count from 0, as in the field names, while messages count flight groups from 1:
    // group(2) is vehicles[2] and is reported as flight group 3.
    editor group(size_t i) { return {mission::vehicle_fields, groups[i].data()}; }
    editor object(size_t i) { return {mission::object_fields, objects[i].data()}; }

    // Appends a zeroed record, gives it defaults that draw no finding and returns its editor, so
    // that a caller can chain its own values over the defaults. The references to other groups
    // need an explicit -1, because the 0 of a zeroed record would name the first group.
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
        // Without this both targets would be 0 and so point at group 0.
        g.set("primary_target", -1).set("secondary_target", -1);
        return g;
    }
    // Fields other than type and count stay 0, which for a mine field means plane 0 and no goal
    // bits.
    editor add_object(int type, int count) {
        objects.emplace_back(mission::object_record_size);
        editor o = object(objects.size() - 1);
        o.set("type", type).set("count", count);
        return o;
    }

    // The cases address records by the order in which they are added here: groups 0 to 3 are Red,
    // Tempest, Alpha and Mu, objects 0 and 1 the mine field and the buoy. Inserting a record
    // anywhere but at the end would shift what the cases change and the field names they expect.
    mission_fixture() {
        head().set("format", 2).text("end_messages", "Well done.", 0);
        // Red has neither a delay nor an arrival event, so the player is there at the start. Its
        // radar_id replaces the 2 that add_group set.
        add_group("Red", 1, 3).set("radar_id", 1).set("player_craft", 1);
        add_group("Tempest", 14, 1);
        // Alpha waits for an event of group 1 and Mu comes out of group 1, so a case that changes
        // Tempest can also touch these two.
        add_group("Alpha", 4, 2).set("arrival_event", 3).set("arrival_flight_group", 1);
        add_group("Mu", 7, 2)
            .set("arrival_delay", 2)
            .set("mothership", 1)
            .set("arrive_by_hyperspace", 0);
        // The count is the side of a square: 3 gives 3 x 3 = 9 mines. With one slot for the record
        // itself and one for the buoy, the fixture takes 11 object slots.
        add_object(18, 3);
        add_object(23, 1).text("name", "Nav Buoy");
    }

    // Builds the file image from the records as they are now. It must run after a test's changes,
    // and it overwrites whatever a test put into the two counts.
    std::vector<uint8_t> bytes() {
        head()
            .set("vehicle_count", static_cast<int64_t>(groups.size()))
            .set("object_count", static_cast<int64_t>(objects.size()));
        std::vector<uint8_t> f = header;
        // The file order is header, then flight groups, then objects. The records carry no tag, so
        // their position and the header's counts are what tell them apart.
        for (auto& g : groups) f.insert(f.end(), g.begin(), g.end());
        for (auto& o : objects) f.insert(f.end(), o.begin(), o.end());
        return f;
    }
};

// A pilot as the game leaves it on the first tour, three missions flown.
struct pilot_fixture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(pilot::pilot_size);
    // Takes the address of the bytes at the moment of the call, so call it again after a resize
    // instead of keeping its result.
    editor p() { return {pilot::pilot_fields, bytes.data()}; }
    pilot_fixture() {
        // The numbers agree with each other: three missions completed, scores in slots 0 to 2, the
        // next mission at index 3, and 100 + 200 + 300 = 600 as the total.
        p().set("rank", 2).set("kalidor", 1).set("current_tod_mission", 3);
        p().set("tod_status", 1, 0).set("tod_missions_completed", 3, 0);
        p().set("tod_1_scores", 100, 0).set("tod_1_scores", 200, 1).set("tod_1_scores", 300, 2);
        p().set("tod_total_score", 600);
    }
};

// Checks an image in memory, with no file on disk, through the same view_bytes and check_file for
// missions and pilots. The name "test" is just a label for the view.
std::vector<finding> findings_of(file_kind kind, const std::vector<uint8_t>& bytes) {
    return check_file(view_bytes("test", kind, bytes));
}

// Serves the failure messages: when a case goes wrong, it shows which findings came instead of a
// bare count.
std::string listing(const std::vector<finding>& found) {
    std::string s;
    for (const finding& f : found) {
        s += "  " + std::string(f.rule->name) + " " + f.field + ": " + f.record + ": " + f.message +
             "\n";
    }
    return s;
}

// One way to break a mission. Every finding the change gives must carry the rule named here, and
// their number must be exactly findings, so a change that also upsets a second rule fails its
// case.
struct mission_case {
    const char* rule;
    const char* field;  // of the last finding
    // Runs on a fresh fixture before its bytes are taken, so it may add or drop records without
    // touching the counts.
    std::function<void(mission_fixture&)> change;
    size_t findings = 1;
};

TEST(XwfileCheck, EachMissionRuleFindsExactlyWhatBreaksIt) {
    // Each change is kept narrow. Where a value would upset a second rule, the same lambda sets
    // the other fields that keep that rule quiet.
    const mission_case cases[] = {
        {"format", "header.format", [](auto& m) { m.head().set("format", 3); }},
        {"flight-groups", "header.vehicle_count",
         [](auto& m) {
             while (m.groups.size() < 17) m.add_group("Extra", 4, 1).set("arrival_event", 1);
             // The added groups wait for an event, and add_group left their arrival group at -1.
             // As the case for Alpha further down shows, such a group never arrives, which would
             // be a second finding. Group 1 is there from the start, so naming it leaves just the
             // count of 17, one more than the sixteen that pass.
             for (size_t i = 4; i < 17; ++i) m.group(i).set("arrival_flight_group", 1);
         }},
        {"no-craft", "vehicles[1].type", [](auto& m) { m.group(1).set("type", 0); }},
        {"craft-type", "vehicles[1].type", [](auto& m) { m.group(1).set("type", 19); }},
        {"craft-type-18", "vehicles[2].type", [](auto& m) { m.group(2).set("type", 18); }},
        {"status", "vehicles[0].status", [](auto& m) { m.group(0).set("status", 5); }},
        {"status", "vehicles[0].status", [](auto& m) { m.group(0).set("status", 15); }},
        {"status-variant", "vehicles[0].status", [](auto& m) { m.group(0).set("status", 10); }},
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
        // The player's group makes no craft: the game has no player.
        {"no-player", "vehicles[0].type", [](auto& m) { m.group(0).set("type", 0); }},
        {"player-not-at-start", "vehicles[0].arrival_delay",
         [](auto& m) { m.group(0).set("arrival_delay", 1); }},
        {"player-not-at-start", "vehicles[0].arrival_event",
         [](auto& m) { m.group(0).set("arrival_event", 1).set("arrival_flight_group", 1); }},
        {"missing-flight-group", "vehicles[2].arrival_flight_group",
         [](auto& m) { m.group(2).set("arrival_flight_group", 4); }},
        {"target-none", "vehicles[0].primary_target",
         [](auto& m) { m.group(0).set("primary_target", 4); }},
        {"target-none", "vehicles[0].secondary_target",
         [](auto& m) { m.group(0).set("secondary_target", 7); }},
        {"count-high-byte", "header.reserved_203",
         [](auto& m) { m.head().set("reserved_203", 1); }},
        // Only the last group with a player craft is the player's: the first
        // may come later.
        {"several-players", "",
         [](auto& m) {
             // With this delay Red would break player-not-at-start if it were taken for the
             // player's group. Group 1 has no delay and no event, so as the player's group it
             // breaks nothing.
             m.group(0).set("arrival_delay", 1);
             m.group(1).set("player_craft", 1);
         }},
        {"craft-at-start", "",
         [](auto& m) {
             // Five wings of 6 add 30 craft to the 3 of Red and the 1 of Tempest, so 34 are made
             // at the start. Six is still accepted by wave-size, and the nine groups are well
             // within sixteen, so no other rule speaks.
             for (int i = 0; i < 5; ++i) m.add_group("Wing", 4, 6);
         }},
        // A mine field of 8 x 8 and its record, the buoy: 66 slots.
        {"object-slots", "", [](auto& m) { m.object(0).set("count", 8); }},
        {"wave-size", "vehicles[0].count", [](auto& m) { m.group(0).set("count", 7); }},
        {"training-platform", "objects[1].type", [](auto& m) { m.object(1).set("type", 60); }},
        {"mine-plane", "objects[0].formation", [](auto& m) { m.object(0).set("formation", 7); }},
        {"backdrop-face", "objects[2].z", [](auto& m) { m.add_object(49, 1).set("z", 6); }},
        {"backdrop-face", "objects[2].z", [](auto& m) { m.add_object(34, 1).set("z", -1); }},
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
             // The two groups now name each other. Each gets a finding of its own, which is why
             // this case expects two, and the one for vehicles[3] comes last.
             m.group(2).set("arrival_flight_group", 3);
             m.group(3)
                 .set("arrival_delay", 0)
                 .set("arrival_event", 1)
                 .set("arrival_flight_group", 2);
         },
         2},
        {"never-arrives", "vehicles[3].mothership",
         [](auto& m) {
             // Mu's own event depends on Red, which is there at the start, so the event is no
             // obstacle. What stops Mu is its mothership, group 2, and the finding therefore names
             // the mothership field and not the arrival group.
             m.group(3)
                 .set("mothership", 2)
                 .set("arrival_delay", 0)
                 .set("arrival_event", 2)
                 .set("arrival_flight_group", 0);
             // Alpha still waits for an event but now names no group, so it never arrives. That is
             // the first of the two findings, and Mu's follows from it.
             m.group(2).set("arrival_flight_group", -1);
         },
         2},
        // Out of a mothership that is none, or no group of the file: no craft
        // of it is ever alive.
        {"never-arrives", "vehicles[3].mothership",
         [](auto& m) { m.group(3).set("mothership", -1); }},
        {"never-arrives", "vehicles[3].mothership",
         [](auto& m) { m.group(3).set("mothership", 9); }},
        {"never-arrives", "vehicles[3].mothership",
         [](auto& m) { m.group(3).set("mothership", 3); }},
        {"special-cargo-craft", "vehicles[0].special_cargo_craft",
         [](auto& m) { m.group(0).text("special_cargo", "Plans").set("special_cargo_craft", 4); }},
    };
    for (const mission_case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.field);
        // A new fixture for each case, so that no change carries over into the next one.
        mission_fixture m;
        c.change(m);
        std::vector<finding> found = findings_of(file_kind::mission, m.bytes());
        // This has to be an ASSERT: back() below needs at least one finding. A wrong number ends
        // the test here, and the cases after it do not run.
        ASSERT_EQ(found.size(), c.findings) << listing(found);
        for (const finding& f : found) EXPECT_STREQ(f.rule->name, c.rule) << listing(found);
        // With two findings this also checks their order, since the table names the field of the
        // last one.
        EXPECT_EQ(found.back().field, c.field) << listing(found);
    }
}

// Values the game's own missions use, and the limits themselves.
TEST(XwfileCheck, WhatTheGameAcceptsPasses) {
    // The counterpart of the table above: values at or near the edge of what a rule allows. No
    // finding may come, warnings included, so a limit set one too tight fails here and one set too
    // loose fails there.
    const std::function<void(mission_fixture&)> cases[] = {
        // The B-wing: a Y-wing of status 10 and more; the Interdictor: a Star
        // Destroyer of status 10 and more; status 4 and order 32.
        [](auto& m) { m.group(2).set("type", 2).set("status", 14); },
        [](auto& m) { m.group(1).set("type", 16).set("status", 10); },
        [](auto& m) { m.group(1).set("type", 16).set("status", 12); },
        [](auto& m) {
            // Status 4 and order 32 are the last values below those that the table above expects
            // to be reported, 5 and 33.
            m.group(0).set("status", 4);
            m.group(1).set("activity", 32);
        },
        // A time limit of 0: played as 20 minutes.
        [](auto& m) { m.head().set("time_limit", 0); },
        // A group made at the start ignores its mothership and arrival group.
        [](auto& m) { m.group(1).set("mothership", 0).set("arrive_by_hyperspace", 0); },
        [](auto& m) { m.group(1).set("arrival_flight_group", 0); },
        // By hyperspace, a later group needs no mothership.
        [](auto& m) { m.group(3).set("mothership", -1).set("arrive_by_hyperspace", 1); },
        // Sixteen groups, 28 craft at the start: the limits themselves.
        [](auto& m) {
            while (m.groups.size() < 16) m.add_group("Wave", 4, 1).set("arrival_delay", 3);
            m.group(0).set("count", 6);
            // Groups 4 to 7 lose their delay and join the start with 5 craft each. The groups
            // after them keep the delay of 3, so they count towards the sixteen but not towards
            // the craft at the start.
            for (int i = 0; i < 4; ++i) m.group(4 + i).set("count", 5).set("arrival_delay", 0);
        },
        // 64 object slots: a 7 x 7 field (50), fourteen buoys; backdrops and
        // a group of type 0 take none.
        [](auto& m) {
            m.object(0).set("count", 7).set("type", 21);
            // The thirteen added here and the fixture's own buoy make fourteen. The sum is 7 x 7 +
            // 1 + 14 = 64 slots, two below the 66 that are reported in the table above.
            for (int i = 0; i < 13; ++i) m.add_object(23, 1);
            // A count of 200 would be far over the limit if backdrops took slots. The faces 5 here
            // and 0 on the next line are the two ends of the accepted range, next to the reported
            // 6 and -1.
            m.add_object(34, 200).set("z", 5);
            m.add_object(49, 0).set("z", 0);
        },
        [](auto& m) { m.add_object(26, 20); },
        // A mine field on each defined plane, with its goal bits.
        [](auto& m) { m.object(0).set("formation", 2 | 4); },
        [](auto& m) { m.object(0).set("formation", 1 | 8); },
        // Training platforms where the player flies alone: the proving ground.
        [](auto& m) {
            // Dropping all groups but Red leaves the player alone. With the other groups present,
            // a training platform in the same place is reported. Red refers to no other group, so
            // the cut leaves no reference to a missing one.
            m.groups.resize(1);
            m.object(1).set("type", 69);
        },
        [](auto& m) { m.head().set("end_event", 5).text("end_messages", std::string(63, 'x'), 2); },
        [](auto& m) { m.group(0).set("special_cargo_craft", 3); },
        // Without a special cargo, any craft number is a way to say none.
        [](auto& m) { m.group(0).set("special_cargo_craft", 9); },
        [](auto& m) { m.group(0).set("primary_target", 1).set("secondary_target", 3); },
    };
    // The changes have no names, so a failure is traced by its position in the table, counted from
    // 0.
    int n = 0;
    for (const auto& change : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        mission_fixture m;
        change(m);
        std::vector<finding> found = findings_of(file_kind::mission, m.bytes());
        // An EXPECT, unlike the count in the test above, so one failing case does not hide the
        // ones after it.
        EXPECT_TRUE(found.empty()) << listing(found);
    }
}

TEST(XwfileCheck, CutOffAndEmptyMissionsSayOnlyThat) {
    mission_fixture m;
    std::vector<uint8_t> b = m.bytes();
    // The cuts run from one byte short of the whole file down to an empty one, so the length has
    // to be judged before a header or record is read.
    for (size_t keep : {b.size() - 1, size_t{300}, size_t{150}, size_t{0}}) {
        SCOPED_TRACE(keep);
        std::vector<finding> found =
            findings_of(file_kind::mission, std::vector<uint8_t>(b.begin(), b.begin() + keep));
        // Exactly one finding: rules about fields must not run on records that are cut off, or
        // they would report values the file does not hold.
        ASSERT_EQ(found.size(), 1u) << listing(found);
        EXPECT_STREQ(found[0].rule->name, "truncated");
        // The empty record name marks a finding about the file as a whole and not about one of its
        // records.
        EXPECT_EQ(found[0].record, "");
    }
}

// Unlike a mission case it has no count, as each change here gives one finding. An empty field
// stands for a finding about the whole file.
struct pilot_case {
    const char* rule;
    const char* field;
    std::function<void(pilot_fixture&)> change;
};

TEST(XwfileCheck, EachPilotRuleFindsExactlyWhatBreaksIt) {
    // The limits depend on the tour, and tours are numbered from 0. Tour index 2 has 14 missions
    // and index 3 has 20, so 15 and 21 are one too many. Score slots also count from 0, so slot 12
    // is the thirteenth of the first tour. A current mission of -1 is the marker of a fresh pilot,
    // which is why the negative case uses -2.
    const pilot_case cases[] = {
        {"pilot-format", "format_byte", [](auto& p) { p.p().set("format_byte", 1); }},
        {"pilot-value", "rank", [](auto& p) { p.p().set("rank", 6); }},
        {"pilot-value", "duty_status", [](auto& p) { p.p().set("duty_status", 3); }},
        {"pilot-value", "kalidor", [](auto& p) { p.p().set("kalidor", 7); }},
        {"pilot-value", "tod_status[4]", [](auto& p) { p.p().set("tod_status", 4, 4); }},
        {"current-tod", "current_tod", [](auto& p) { p.p().set("current_tod", 8); }},
        {"current-tod", "current_tod_mission",
         [](auto& p) { p.p().set("current_tod_mission", 13); }},
        {"current-tod", "current_tod_mission",
         [](auto& p) { p.p().set("current_tod", 2).set("current_tod_mission", -2); }},
        {"current-tod", "current_tod_mission",
         [](auto& p) { p.p().set("current_tod", 4).set("current_tod_mission", 25); }},
        {"missions-completed", "tod_missions_completed[2]",
         [](auto& p) { p.p().set("tod_missions_completed", 15, 2); }},
        {"missions-completed", "tod_missions_completed[3]",
         [](auto& p) { p.p().set("tod_missions_completed", 21, 3); }},
        {"tour-slot-score", "tod_1_scores[12]", [](auto& p) { p.p().set("tod_1_scores", 5, 12); }},
        {"tour-slot-score", "tod_5_scores[24]", [](auto& p) { p.p().set("tod_5_scores", 5, 24); }},
        {"tour-slot-score", "tod_6_scores[20]", [](auto& p) { p.p().set("tod_6_scores", 5, 20); }},
        {"pilot-layout", "", [](auto& p) { p.bytes.resize(1000); }},
        // The pilots of the later games of the series, by length and first byte.
        {"not-a-pilot", "",
         [](auto& p) {
             p.bytes.resize(152076);
             p.bytes[0] = 9;
         }},
        {"not-a-pilot", "",
         [](auto& p) {
             // The same length as in the pilot-layout case, where the first byte is left alone.
             // Here that byte decides that the file belongs to another game, and the layout rule
             // must then stay silent.
             p.bytes.resize(1000);
             p.bytes[0] = 9;
         }},
    };
    for (const pilot_case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.field);
        // Made anew for each case, since some of the changes resize the bytes and not just set a
        // field.
        pilot_fixture p;
        c.change(p);
        std::vector<finding> found = findings_of(file_kind::pilot, p.bytes);
        ASSERT_EQ(found.size(), 1u) << listing(found);
        EXPECT_STREQ(found[0].rule->name, c.rule);
        EXPECT_EQ(found[0].field, c.field);
    }
}

// Pilots the way the game writes them; none may give a line.
struct game_pilot {
    // Names the pilot in the trace of a failure.
    const char* what;
    std::function<void(pilot_fixture&)> make;
};

// A career through tour 5: every tour complete, tours 4 and 5 with one of
// each pair of versions flown (slots 6a or 6b, and so on), the last slot
// flown 23, the next mission 22, and a total that is no sum of the scores.
void career_through_tour_5(pilot_fixture& p) {
    // Rank 5 and kalidor 6 are the highest accepted values; the cases above report 6 and 7. The
    // total of 9999 is far below the sum of the scores, so a check that added them up would fail
    // here.
    p.p().set("rank", 5).set("kalidor", 6).set("rating", 65535).set("tod_total_score", 9999);
    // Tours count from 0, so 4 is the fifth tour.
    p.p().set("current_tod", 4).set("current_tod_mission", 22).set("tod_status_mark", 255);
    // Missions completed in each tour. The fourth and fifth have 20 missions but 24 score slots,
    // because some missions exist in two versions with a slot for each. Missions and slots must
    // not be mixed up.
    const int missions[5] = {12, 12, 14, 20, 20};
    const char* const scores[5] = {"tod_1_scores", "tod_2_scores", "tod_3_scores", "tod_4_scores",
                                   "tod_5_scores"};
    for (size_t t = 0; t < 5; ++t) {
        p.p().set("tod_status", 3, t).set("tod_medal", 1, t);
        p.p().set("tod_missions_completed", missions[t], t);
        int slots = pilot::tour_slots_in_use(static_cast<int>(t));
        // This is the index of the last slot and not a number of slots: 24 slots give 23.
        p.p().set("tod_hist_limit", slots - 1, t);
        for (int s = 0; s < slots; ++s) {
            // Of a pair, the second version of every other mission.
            bool pair_slot_unflown = t >= 3 && s % 5 == 4;
            // In tours 4 and 5 the slots 4, 9, 14 and 19 hold 0. Any other slot s holds 5000 + 131
            // * s, a different number for each slot, so a score read from the wrong slot shows up
            // as a wrong value.
            p.p().set(scores[t], pair_slot_unflown ? 0 : 5000 + 131 * s, static_cast<size_t>(s));
        }
    }
}

// Each pilot is checked twice: its bytes directly in memory, then through the command from two
// files, one for each layout. Both ways must come out without a finding.
TEST(XwfileCheck, PilotsAsTheGameWritesThemAreClean) {
    const game_pilot pilots[] = {
        {"a fresh pilot: kalidor 0, no mission of any tour, the markers at -1",
         [](auto& p) {
             // Clears what the fixture's constructor set, so that this pilot starts from zeros and
             // not from three missions flown.
             p.bytes.assign(pilot::pilot_size, 0);
             p.p().set("tod_status", 1, 0).set("tod_status_mark", 255);
             p.p().set("current_tod_mission", -1);
             for (size_t t = 0; t < 8; ++t) p.p().set("tod_hist_limit", -1, t);
         }},
        {"tours 1 to 3 complete, the total not the sum, the next mission past the last",
         [](auto& p) {
             p.p().set("rank", 5).set("kalidor", 6).set("tod_total_score", 9999);
             // The tour at index 2 has 14 missions at indices 0 to 13, so 14 is one past the last.
             // That is the state after the final mission and must be accepted.
             p.p().set("current_tod", 2).set("current_tod_mission", 14);
             const int missions[3] = {12, 12, 14};
             for (size_t t = 0; t < 3; ++t) {
                 p.p().set("tod_status", 3, t).set("tod_missions_completed", missions[t], t);
                 // The last slot flown, counted from 0: 11, 11 and 13.
                 p.p().set("tod_hist_limit", missions[t] - 1, t);
             }
             // Fourteen scores of 9000 and more add up to far over the total of 9999 set above.
             for (size_t m = 0; m < 14; ++m) p.p().set("tod_3_scores", 9000 + m, m);
         }},
        {"a career through tour 5", career_through_tour_5},
        {"a captured pilot", [](auto& p) { p.p().set("duty_status", 1).set("killed_flag", 1); }},
    };
    // One directory serves all the pilots. Each round writes both files again under the same
    // names.
    support::TempDir dir;
    for (const game_pilot& g : pilots) {
        SCOPED_TRACE(g.what);
        pilot_fixture p;
        g.make(p);
        EXPECT_TRUE(findings_of(file_kind::pilot, p.bytes).empty())
            << listing(findings_of(file_kind::pilot, p.bytes));
        // The Windows layout of the same pilot: from offset 736 on a byte lower.
        pilot::PILOT image;
        // Copies without a length check, so the fixture must still have pilot_size bytes. All the
        // pilots of this table keep that size.
        std::copy(p.bytes.begin(), p.bytes.end(), image.bytes.begin());
        pilot::stored_record w = pilot::store_record(image, pilot::file_layout::windows);
        // The length comes from the stored record and not from pilot_size, because the two layouts
        // differ in size.
        dir.write("windows.plt", std::vector<uint8_t>(w.data(), w.data() + w.size));
        dir.write("dos.plt", p.bytes);
        // The command is called as a function with string streams in place of the standard ones,
        // so its output can be compared as text.
        std::istringstream in;
        std::ostringstream out, err;
        streams io{in, out, err};
        EXPECT_EQ(run({"check", dir.file("dos.plt"), dir.file("windows.plt")}, io), 0);
        EXPECT_EQ(out.str(), "0 errors, 0 warnings in 2 files\n");
    }
}

// The 24 slots of tours 4 and 5 are named, shown as scores and reached by set.
TEST(XwfileCheck, TheSlotsOfToursFourAndFiveAreScores) {
    pilot_fixture p;
    career_through_tour_5(p);
    auto lines = text_lines(view_bytes("t.plt", file_kind::pilot, p.bytes));
    // A missing line comes back as a text of its own and not as a failure, which lets the same
    // lambda check that a slot is not shown at all.
    auto line = [&](const std::string& name) {
        for (const text_line& l : lines) {
            if (l.name == name) return l.value + "  (" + l.meaning + ")";
        }
        return std::string("(no line)");
    };
    // Slot 23 holds 5000 + 131 * 23 = 8013 and slot 5 holds 5655. The slot number is not the
    // mission number: slot 23 belongs to mission 20 and slot 5 to the first version of mission 6.
    EXPECT_EQ(line("tod_4_scores[23]"), "8013  (mission 20)");
    EXPECT_EQ(line("tod_4_scores[5]"), "5655  (mission 6a)");
    EXPECT_EQ(line("tod_5_scores[19]"), "0  (mission 17b)");
    EXPECT_EQ(line("tod_5_scores[24]"), "(no line)");  // the 25th slot, unused and 0
    EXPECT_EQ(line("kalidor"), "6  (Diamond Eyes)");

    // A second view of the same bytes, for the change. The lines above were made before it and
    // keep the old score.
    loaded_file f = view_bytes("t.plt", file_kind::pilot, p.bytes);
    std::string why;
    EXPECT_TRUE(apply_assignment(f, "tod_5_scores[23]=777", why)) << why;
    // Reads the number back from the record's bytes and not from the shown text, so the assignment
    // must have reached slot 23 itself.
    EXPECT_EQ(
        fields::value_of(pilot::pilot_fields, f.record_data(f.first()), "tod_5_scores", {0, 23}),
        777);
}

TEST(XwfileCheck, SamplesLikeTheGamesOwnAreClean) {
    for (const char* name :
         {"CONVOY.XWI", "BUSY.XWI", "MAZE.XWI", "ACE.PLT", "WINDOWS.PLT", "DOUBLE.PLT"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = support::example_file(name);
        // A sample that comes back empty stops the test here, so that it is not mistaken for a
        // mission or pilot with something wrong in it.
        ASSERT_FALSE(b.empty());
        // The kind follows from the ending in capitals; any other name in the list is a mission.
        file_kind kind =
            std::string(name).ends_with(".PLT") ? file_kind::pilot : file_kind::mission;
        std::vector<finding> found = findings_of(kind, b);
        EXPECT_TRUE(found.empty()) << listing(found);
    }
}

TEST(XwfileCheck, EveryRuleHasANameTheManualCanList) {
    std::set<std::string> names;
    for (const rule_info& r : check_rules()) {
        // insert reports false for a name already in the set, so two rules of the same name fail
        // here.
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        // Compares addresses, not contents: find_rule must return the very entry that check_rules
        // lists, so both have to work on one lasting table and not on copies.
        EXPECT_EQ(find_rule(r.name), &r);
        EXPECT_GT(r.reason.size(), 10u);
    }
    EXPECT_EQ(find_rule("no-such-rule"), nullptr);
}

// GoogleTest runs suites whose names end in DeathTest before the others, which suits tests that
// start a child process.
TEST(XwfileCheckDeathTest, ARuleNamedWithATypoStopsTheProgram) {
    // Made a std::string so that the letters are compared and not two pointers.
    EXPECT_EQ(need_rule("format").name, std::string("format"));
    // The call runs in a child process, and the pattern must match what that child writes to
    // standard error before it stops.
    EXPECT_DEATH(need_rule("formatt"), "no check rule formatt");
}

using xwtest::result;
using xwtest::xw;

// The steps build on each other's files: ok.xwi gives no finding, while broken.xwi gives one
// warning and one error. The same two serve for the plain form, the ignored rules, the JSON form
// and unreadable files.
TEST(XwfileCheck, CommandLinesFormsAndStatuses) {
    support::TempDir dir;
    mission_fixture good;
    mission_fixture bad;
    bad.group(2).set("arrival_flight_group", 6);
    // The name holds an escape sequence that clears a terminal, and a quote. The expected output
    // has the escape byte spelled out and the quote behind a backslash, so a name from a file
    // cannot act on the screen or end its own quotes early.
    bad.group(1).text("name", "T\x1b[2Jx\"");
    // Alpha and Mu depend on this group, yet the output below has just the no-craft line for it:
    // nothing is reported for Mu, and Alpha's one finding comes from its own reference to group
    // index 6.
    bad.group(1).set("type", 0);
    const std::string ok = dir.file("ok.xwi"), broken = dir.file("broken.xwi");
    dir.write("ok.xwi", good.bytes());
    dir.write("broken.xwi", bad.bytes());

    result r = xw({"check", ok});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0 errors, 0 warnings in 1 file\n");

    // The file with nothing to report gets no line of its own but is counted in the total of 2
    // files.
    r = xw({"check", ok, broken});
    EXPECT_EQ(r.status, 1);
    // The field and its value as set takes them, after the record's name.
    EXPECT_EQ(r.out, broken +
                         ": flight group 2 \"T\\x1b[2Jx\"\": vehicles[1].type = 0: the game makes "
                         "no craft for a group of type 0 [warning, no-craft]\n" +
                         broken +
                         ": flight group 3 \"Alpha\": vehicles[2].arrival_flight_group = 6: no "
                         "such flight group (4 flight groups) [error, missing-flight-group]\n"
                         "1 error, 1 warning in 2 files\n");

    // The option may be given more than once. With both rules ignored no finding is left, and the
    // status follows the findings that remain: 0.
    r = xw({"check", "--ignore", "no-craft", "--ignore", "missing-flight-group", broken});
    EXPECT_EQ(r.status, 0);
    // A rule that was dropped is still taken by --ignore.
    r = xw({"check", "--ignore", "tour-total", ok});
    EXPECT_EQ(r.status, 0) << r.err;

    r = xw({"check", "--json", broken, dir.path() + "/none.xwi"});
    EXPECT_EQ(r.status, 2);  // a file that cannot be read outweighs the findings
    EXPECT_NE(r.err.find("none.xwi"), std::string::npos);
    // Standard output must hold nothing but the JSON document, or the parse fails. The message
    // about the unreadable file therefore belongs on the error stream.
    nlohmann::json j = nlohmann::json::parse(r.out);
    // The two findings keep the order of the plain form, so index 1 is the one for flight group 3.
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[1]["file"], broken);
    EXPECT_EQ(j[1]["record"], "flight group 3 \"Alpha\"");
    EXPECT_EQ(j[1]["field"], "vehicles[2].arrival_flight_group");
    // The value is a string in the JSON too, in the form that set takes.
    EXPECT_EQ(j[1]["value"], "6");
    EXPECT_EQ(j[1]["severity"], "error");
    EXPECT_EQ(j[1]["rule"], "missing-flight-group");

    // A value that names a flight group of the file names it as show does.
    mission_fixture waits;
    // Alpha waits for an event of no group and so never arrives.
    waits.group(2).set("arrival_flight_group", -1);
    // Mu now waits for Alpha without a delay, so it has the same fate. Both findings come from one
    // rule, which is why ignoring never-arrives below is enough for status 0.
    waits.group(3).set("arrival_delay", 0).set("arrival_event", 1).set("arrival_flight_group", 2);
    dir.write("waits.xwi", waits.bytes());
    r = xw({"check", "--ignore", "never-arrives", dir.file("waits.xwi")});
    EXPECT_EQ(r.status, 0);
    r = xw({"check", dir.file("waits.xwi")});
    EXPECT_NE(r.out.find(": flight group 4 \"Mu\": vehicles[3].arrival_flight_group = 2 (flight "
                         "group 3, \"Alpha\"): that group never arrives, so this one never does "
                         "[warning, never-arrives]\n"),
              std::string::npos)
        << r.out;

    pilot_fixture pilot;
    pilot.p().set("rank", 9);
    dir.write("p.plt", pilot.bytes);
    r = xw({"check", dir.file("p.plt")});
    // A pilot file has no record names, so the field follows the file name directly. The single
    // warning also shows the singular form in the total.
    EXPECT_EQ(r.out, dir.file("p.plt") +
                         ": rank = 9: outside its table, 0 to 5 [warning, pilot-value]\n"
                         "0 errors, 1 warning in 1 file\n");

    r = xw({"check", ok, dir.file("none.xwi")});
    EXPECT_EQ(r.status, 2);
    // The unreadable file is left out of the count of files and named in brackets instead.
    EXPECT_EQ(r.out, "0 errors, 0 warnings in 1 file (1 could not be read)\n");

    // A name that was never a rule is refused, unlike tour-total above, so a typing error cannot
    // pass for a rule that is switched off.
    r = xw({"check", "--ignore", "nonsense", ok});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no rule is called nonsense"), std::string::npos);
}

// The lines of show for a file, by name: "value  (meaning)".
std::map<std::string, std::string> shown_lines(file_kind kind, const std::vector<uint8_t>& b) {
    // Joins value and meaning into one string for each field, so a test can compare both at once.
    // A field without a meaning gives its bare value, with no empty brackets.
    std::map<std::string, std::string> out;
    for (const text_line& l : text_lines(view_bytes("t", kind, b))) {
        out[l.name] = l.meaning.empty() ? l.value : l.value + "  (" + l.meaning + ")";
    }
    return out;
}

TEST(XwfileShow, ValuesReadAsTheGameReadsThem) {
    mission_fixture m;
    m.head().set("time_limit", 0);
    m.group(1).set("status", 10).set("type", 16);
    m.group(2).set("type", 2).set("status", 14).set("formation", 11);
    // Index 9 lies past the four groups and index 3 is the last of them, so one target is shown as
    // missing and the other by name. Both are numbered one higher than their index.
    m.group(0).set("primary_target", 9).set("secondary_target", 3);
    // The low bits choose the plane and the bits above them the goal: 1 | 4 = 5 reads as the side
    // plane with the goal to be destroyed.
    m.object(0).set("formation", 1 | 4);
    // Becomes objects[2], and the objects added after it take 3, 4 and 5. The expected lines below
    // rely on this order.
    m.add_object(41, 1).set("z", 7);
    m.add_object(25, 1);
    // For this type the two fields hold a time: formation the seconds and count the minutes.
    m.add_object(58, 2).set("formation", 30);
    // Here formation is a set of bits, one for each gun: 5 is binary 101, so guns 1 and 3.
    m.add_object(60, 1).set("formation", 5);
    auto lines = shown_lines(file_kind::mission, m.bytes());
    const std::pair<const char*, const char*> want[] = {
        {"header.time_limit", "0  (20 minutes: the game plays a limit of 0 as 20)"},
        {"vehicles[0].arrival_flight_group", "65535  (none)"},
        {"vehicles[0].special_cargo_craft", "65535  (none)"},
        {"vehicles[0].primary_target", "9  (flight group 10: not in the file)"},
        {"vehicles[0].secondary_target", "3  (flight group 4, \"Mu\")"},
        {"vehicles[0].type", "1  (X-Wing)"},
        {"vehicles[0].formation", "0  (Vic)"},
        {"vehicles[1].type", "16  (Interdictor: a Star Destroyer at status 10)"},
        {"vehicles[2].type", "2  (B-Wing: a Y-Wing at status 14)"},
        {"vehicles[2].status",
         "14  (half shields; a Y-Wing flies as a B-Wing, a Star Destroyer as an Interdictor)"},
        {"vehicles[2].formation", "11  (Spiral)"},
        {"vehicles[2].arrival_flight_group", "1  (flight group 2, \"Tempest\")"},
        {"vehicles[3].mothership", "1  (flight group 2, \"Tempest\")"},
        {"objects[0].type", "18  (Mine 1)"},
        {"objects[0].formation", "5  (mine plane: side (Y-Z plane); goal: must be destroyed)"},
        {"objects[0].count", "3  (3 x 3 mines)"},
        {"objects[1].type", "23  (Nav Buoy)"},
        {"objects[1].formation", "0  (no goal)"},
        {"objects[2].type", "41  (Orange Crescent 1)"},
        {"objects[2].z", "7  (face 5 (taken as 5 above 5))"},
        {"objects[3].type", "25"},  // the sources disagree on it
        {"objects[4].formation", "30  (clock: 30 seconds)"},
        {"objects[4].count", "2  (clock: 2 minutes)"},
        {"objects[5].formation", "5  (guns 1, 3)"},
        {"objects[5].count", "1  (guns inactive)"},
    };
    // The lookup adds an empty string for a name that is not there, so a missing line shows as a
    // difference in text and the remaining pairs are still compared.
    for (const auto& [name, line] : want) EXPECT_EQ(lines[name], line) << name;
}

TEST(XwfileSet, NoneOfAFlightGroupWordIsMinusOneOrItsName) {
    support::TempDir dir;
    mission_fixture m;
    // Gives the target a real group, so that setting it to none below is a change that can be
    // seen.
    m.group(0).set("primary_target", 2);
    dir.write("m.xwi", m.bytes());
    // One command with four changes covers the spellings: -1, none in small letters and NONE in
    // capitals. All of them must end up as the same 65535.
    result r = xw({"set", "--no-backup", dir.file("m.xwi"), "vehicles[2].arrival_flight_group=-1",
                   "vehicles[0].primary_target=none", "vehicles[3].mothership=NONE",
                   "vehicles[1].special_cargo_craft=-1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Read from the file on disk, so this covers the write as well as the parsing.
    auto lines = shown_lines(file_kind::mission, dir.read("m.xwi"));
    EXPECT_EQ(lines["vehicles[2].arrival_flight_group"], "65535  (none)");
    EXPECT_EQ(lines["vehicles[0].primary_target"], "65535  (none)");
    EXPECT_EQ(lines["vehicles[3].mothership"], "65535  (none)");
    EXPECT_EQ(lines["vehicles[1].special_cargo_craft"], "65535  (none)");
    // A field whose table names no all-ones value takes no negative number.
    const std::vector<uint8_t> before = dir.read("m.xwi");
    // The last entry aims at a field that does take -1: none is the one negative value it knows,
    // and -2 must not wrap to 65534.
    for (const char* change :
         {"vehicles[0].count=-1", "vehicles[0].status=-1", "vehicles[0].primary_target=-2"}) {
        SCOPED_TRACE(change);
        r = xw({"set", "--no-backup", dir.file("m.xwi"), change});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("does not fit"), std::string::npos) << r.err;
        // A refused change leaves each byte of the file as it was.
        EXPECT_EQ(dir.read("m.xwi"), before);
    }
}

// A dump from before the targets were words holds brenok's four bytes.
TEST(XwfileWrite, AnOlderDumpWithTheTargetsAsBytesWritesTheSameFile) {
    support::TempDir dir;
    mission_fixture m;
    // The second target has different low and high bytes, so the four old bytes are 1, 0, 2, 3.
    // Swapped bytes or swapped targets would give another file.
    m.group(2).set("primary_target", 1).set("secondary_target", 0x0302);
    dir.write("m.xwi", m.bytes());
    result r = xw({"dump", dir.file("m.xwi")});
    ASSERT_EQ(r.status, 0);
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(r.out);
    for (auto& v : doc["vehicles"]) {
        int p = v["primary_target"], q = v["secondary_target"];
        // An ordered object, filled in the order of the dump, so the other keys stay where they
        // were.
        nlohmann::ordered_json old = nlohmann::ordered_json::object();
        for (auto& [k, x] : v.items()) {
            // The four bytes take the place of the first target, low byte before high byte, and
            // the second target is left out. A target of none, 65535, becomes 255, 255.
            if (k == "primary_target")
                old["cmd_values"] = {p & 0xFF, p >> 8, q & 0xFF, q >> 8};
            else if (k != "secondary_target")
                old[k] = x;
        }
        v = old;
    }
    std::string text = doc.dump(2);
    dir.write("old.json", std::vector<uint8_t>(text.begin(), text.end()));
    r = xw({"write", dir.file("old.json"), dir.file("again.xwi")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The written file must match the original byte for byte, header and objects included.
    EXPECT_EQ(dir.read("again.xwi"), m.bytes());
}

TEST(XwfileSet, AnotherGamesPilotFileIsNotWrittenWithoutForce) {
    support::TempDir dir;
    std::vector<uint8_t> other(152076);
    // A varied pattern in which the first byte is 1, not the 9 of the check cases, so here the
    // length has to be enough to tell that the file is not a pilot of this game.
    for (size_t i = 0; i < other.size(); ++i) other[i] = static_cast<uint8_t>(i * 13 + 1);
    pilot_fixture p;
    dir.write("ace.plt", p.bytes);
    // The write command needs a dump as its input. This one comes from a proper pilot, so a
    // refusal can only be about the file it would replace.
    result r = xw({"dump", dir.file("ace.plt")});
    ASSERT_EQ(r.status, 0);
    dir.write("ace.json", std::vector<uint8_t>(r.out.begin(), r.out.end()));

    const std::vector<std::vector<std::string>> commands = {
        {"set", dir.file("XVT.PLT"), "rank=3"},
        {"revive", dir.file("XVT.PLT")},
        {"write", dir.file("ace.json"), dir.file("XVT.PLT")},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c[0]);
        // Put back before each command, because the forced run of the round before has changed the
        // file.
        dir.write("XVT.PLT", other);
        r = xw(c);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("does not look like an X-Wing pilot file (152076 bytes)"),
                  std::string::npos)
            << r.err;
        // A refusal must come before the first write: the bytes are unchanged and there is no
        // backup copy either.
        EXPECT_EQ(dir.read("XVT.PLT"), other);
        EXPECT_FALSE(dir.exists("XVT.PLT~"));
        std::vector<std::string> forced = c;
        // The option goes right after the command word and leaves the other arguments in their
        // order.
        forced.insert(forced.begin() + 1, "--force");
        r = xw(forced);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(dir.read("XVT.PLT"), other);
        // A backup left by the forced run would make the next round's check for no backup fail.
        std::filesystem::remove(dir.file("XVT.PLT~"));
    }
    dir.write("XVT.PLT", other);
    r = xw({"check", dir.file("XVT.PLT")});
    // A warning alone is enough for status 1; it does not take an error.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, dir.file("XVT.PLT") +
                         ": does not look like an X-Wing pilot file (152076 bytes) [warning, "
                         "not-a-pilot]\n0 errors, 1 warning in 1 file\n");
}

}  // namespace

namespace {

TEST(XwfileMap, CommandWritesTheMapAndRefusesWhatIsNoMission) {
    support::TempDir dir;
    mission_fixture m;
    dir.write("m.xwi", m.bytes());
    const std::vector<uint8_t> mission = dir.read("m.xwi");

    result r = xw({"map", dir.file("m.xwi"), "-o", dir.file("m.svg")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> svg = dir.read("m.svg");
    std::string text(svg.begin(), svg.end());
    // A search backwards from position 0 can match nowhere but at the start, so this tests how the
    // text begins.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    // Labels number the groups from 1 and give name, craft type and count. The objects are
    // numbered on their own with an M before the number, so the buoy at index 1 is M2.
    EXPECT_NE(text.find(">1 Red (X-Wing x3)</text>"), std::string::npos);
    EXPECT_NE(text.find(">M2 Nav Buoy</text>"), std::string::npos);

    r = xw({"map", dir.file("m.xwi")});  // standard output
    EXPECT_EQ(r.status, 0);
    // Without -o the same map goes to standard output, byte for byte.
    EXPECT_EQ(r.out, text);

    // The mission named as the output, under its own name or another.
    ASSERT_EQ(::link(dir.file("m.xwi").c_str(), dir.file("also.xwi").c_str()), 0);
    for (const char* out : {"m.xwi", "also.xwi"}) {
        SCOPED_TRACE(out);
        r = xw({"map", dir.file("m.xwi"), "-o", dir.file(out)});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("is the mission itself"), std::string::npos);
        EXPECT_EQ(dir.read("m.xwi"), mission);
    }

    pilot_fixture p;
    dir.write("p.plt", p.bytes);
    std::vector<uint8_t> wrong = mission;
    // A mission of the right length with its first byte changed, so it is the content that gets it
    // refused and not the size.
    wrong[0] = 3;
    dir.write("wrong.xwi", wrong);
    for (const char* in : {"p.plt", "wrong.xwi", "missing.xwi"}) {
        SCOPED_TRACE(in);
        r = xw({"map", dir.file(in), "-o", dir.file("x.svg")});
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
        // A refused input must not leave an output file behind, not even an empty one.
        EXPECT_FALSE(dir.exists("x.svg"));
    }
}

}  // namespace
