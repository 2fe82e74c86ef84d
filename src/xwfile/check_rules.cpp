/*
 * Holds the table of check rules and applies those for missions and pilots to values already read
 * from a file, appending a finding for each breach. Findings point at their entry in the table,
 * reached by name through need_rule, so the table is constant and lives as long as the program.
 * check_mission goes from the header to the flight groups to the map objects; it works out the
 * player and which groups can arrive before judging the groups one by one, as both depend on the
 * whole list. A wrong mission format or an unfit pilot file ends the checks at once, since the
 * other values would then mean nothing. The limits are named constants, shared by the rules' texts
 * and the tests, so that the two cannot drift apart.
 */
#include "xwfile/check_rules.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "briefing_file/briefing.h"
#include "field_table/field_table.h"
#include "lfd_file/tour.h"
#include "mission_file/mission_image.h"
#include "mission_file/mission_values.h"

namespace xwfile {

namespace {

using sv = severity;

// printf into a std::string. The attribute lets the compiler check the arguments against the
// format. vsnprintf returns the length it would have needed, hence the min: a text of 300
// characters comes out as its first 255, and a failed conversion gives an empty string.
__attribute__((format(printf, 1, 2))) std::string text(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return n < 0 ? std::string()
                 : std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

// What the game has room for and the last value of each of its lists: the
// rules' texts below and the checks take their numbers from here.
constexpr int max_groups = 16;
// Compared with the sum over all groups present at the start, not with a single group.
constexpr int max_craft_at_start = 28;
constexpr int max_wave = 6;
// A size_t, as it is compared with string lengths and printed with %zu.
constexpr size_t message_limit = 63;
constexpr int craft_type_last = 18;  // types above are map objects
constexpr int arrival_event_last = 6;
constexpr int formation_last = 11;
// Taken from the mission field values, as are the next two, so an entry added there moves the
// limit here and in the rule's text.
constexpr int ai_skill_last = mission::acc_last;
constexpr int order_last = mission::act_last;
constexpr int goal_last = mission::imp_last;
constexpr int goal_list_last = 16;  // the goals past it are in the editor's list only
constexpr int markings_last = 3;
constexpr int location_last = 1;
constexpr int pilot_format_value = 0;

// The order here is the order of the manual, which says for each rule where
// its fact comes from and how sure it is.
const std::vector<rule_info> rules = {
    // Missions: the game crashes, refuses the mission or misbehaves.
    {"format", sv::error, text("the format byte is not %d", mission::format_value)},
    {"truncated", sv::error, "the file is shorter than its record counts announce"},
    {"flight-groups", sv::error, text("more than %d flight groups", max_groups)},
    {"craft-type", sv::error, text("a flight group of a type above %d: no craft", craft_type_last)},
    {"arrival-event", sv::error, text("an arrival event above %d", arrival_event_last)},
    {"formation", sv::error, text("a formation above %d", formation_last)},
    {"ai-skill", sv::error, text("an AI skill above %d", ai_skill_last)},
    {"order", sv::error, text("an order above %d", order_last)},
    {"goal", sv::error, text("a goal above %d", goal_last)},
    {"markings", sv::error, text("markings above %d", markings_last)},
    {"location", sv::error, text("a location above %d", location_last)},
    {"no-player", sv::error, "no flight group is the player's, or the player's has no craft"},
    {"player-not-at-start", sv::error, "the player's flight group is not there at the start"},
    {"missing-flight-group", sv::error, "an arrival flight group that does not exist"},
    // Missions: the game goes on, but not as the designer meant.
    {"no-craft", sv::warning, "a flight group of craft type 0, which the game never makes"},
    {"craft-type-18", sv::warning,
     text("craft type %d, read differently by the sources", craft_type_last)},
    {"status", sv::warning, "a status with no meaning in the game's list"},
    {"status-variant", sv::warning,
     text("status %d and above on a craft with no variant", mission::variant_status)},
    {"goal-17-19", sv::warning,
     text("a goal of %d to %d, past the game's list", goal_list_last + 1, goal_last)},
    {"count-high-byte", sv::warning, "a record count's high byte is not 0"},
    {"several-players", sv::warning, "more than one flight group is the player's"},
    {"craft-at-start", sv::warning, text("more than %d craft at the start", max_craft_at_start)},
    {"object-slots", sv::warning, text("more than %d object slots", mission::max_object_slots)},
    {"wave-size", sv::warning, text("more than %d craft in a wave", max_wave)},
    {"training-platform", sv::warning, "training platforms outside a proving-ground mission"},
    {"mine-plane", sv::warning,
     text("a mine field of plane %d, which the game places at random", mission::mine_plane_mask)},
    {"backdrop-face", sv::warning,
     text("a backdrop's face above %d, which the game takes as %d", mission::backdrop_face_last,
          mission::backdrop_face_last)},
    {"end-event", sv::warning, "an end event other than 0, 1 or 5"},
    {"message-length", sv::warning,
     text("an end-of-mission message longer than %zu characters", message_limit)},
    {"unterminated-text", sv::warning, "a text field without its terminating zero"},
    {"target-none", sv::warning, "a target past the flight groups, which the game reads as none"},
    {"never-arrives", sv::warning, "a flight group that can never arrive"},
    {"special-cargo-craft", sv::warning, "the special cargo is in a craft the group lacks"},
    // Pilots.
    {"not-a-pilot", sv::warning, "the file looks like another game's pilot file"},
    {"pilot-layout", sv::warning, "the file is not a layout brenok and talmo read"},
    {"pilot-format", sv::warning, text("the format byte is not %d", pilot_format_value)},
    {"pilot-value", sv::warning, "a value outside its table"},
    {"current-tod", sv::warning, "the current tour or its mission out of range"},
    {"missions-completed", sv::warning, "more missions completed than the tour has"},
    {"tour-slot-score", sv::warning, "a score in a mission slot the tour does not have"},
    // Briefings: what the game's loader has room for and can read.
    {"briefing-truncated", sv::error, "the file ends inside a section"},
    {"briefing-version", sv::warning, text("the version word is not %d", brf::version_value)},
    {"briefing-icons", sv::error, text("more than %zu icons", brf::max_icons)},
    {"briefing-coordinate-sets", sv::error,
     text("more than %zu coordinate sets", brf::max_coordinate_sets)},
    {"briefing-layouts", sv::error, text("more than %zu layouts", brf::max_layouts)},
    {"briefing-pages", sv::error, text("more than %zu pages", brf::max_pages)},
    {"briefing-page-words", sv::error,
     text("more than %zu words of events on a page", brf::max_page_words)},
    {"briefing-tags", sv::error, text("more than %zu tags", brf::max_tags)},
    {"briefing-tag-length", sv::error,
     text("a tag longer than %zu characters", brf::max_tag_length)},
    {"briefing-strings", sv::error, text("more than %zu strings", brf::max_strings)},
    {"briefing-string-length", sv::error,
     text("a string longer than %zu characters", brf::max_string_length)},
    {"briefing-opcode", sv::error, text("an event's opcode is %zu or more", brf::opcode_count)},
    {"briefing-arguments", sv::error, "an event without all of its arguments"},
    {"briefing-index", sv::error,
     "a string, tag, icon, layout or coordinate set that does not exist"},
    {"briefing-zoom", sv::error, "a zoom of 0, which the game divides by"},
    // What a page shows in part only: the game draws it all the same.
    {"briefing-text-fit", sv::warning,
     "a title or caption with more lines than its viewport holds"},
    {"briefing-tag-off-map", sv::warning, "a tag drawn where the map does not reach"},
    // A mission and its briefing: the game does not need them to agree.
    {"briefing-icon", sv::warning, "an icon that shows no flight group or object of the mission"},
    {"briefing-player", sv::warning, "the player's icon is not the player's flight group"},
    {"briefing-header", sv::warning, "the briefing's copy of the mission header differs"},
    // LFD resource files.
    {"no-rmap", sv::warning, "the file does not start with an RMAP resource"},
    {"rmap-mismatch", sv::error, "the RMAP does not list the resources that follow it"},
    {"rmap-name", sv::warning, "a resource's name differs from its RMAP entry's"},
    {"lfd-cut-off", sv::error, "a resource's length runs past the end of the file"},
    {"lfd-trailing", sv::error, "bytes after the last resource, too few for a header"},
    {"duplicate-resource", sv::warning, "two resources of one type and name"},
    {"text-counts", sv::error, "a TEXT resource's count and lengths do not cover its data"},
    {"picture-rows", sv::error,
     "a picture's rows lie outside it, overlap, run past their ends or are cut off"},
    {"anim-frames", sv::error, "an animation's count and frame lengths do not add up"},
    {"palette-range", sv::error, "a palette's index range runs backwards or past its colours"},
    {"voc-blocks", sv::error, "a sound's Creative Voice blocks are of unknown types or cut off"},
    {"tour-lists", sv::error, "a tour's names, titles and descriptions differ in number"},
    {"tour-operations", sv::error, "a tour has fewer missions than the game's operations"},
    {"tour-unplayed", sv::warning, "a tour's mission that no operation of the game plays"},
    {"tour-title", sv::warning,
     text("a tour's mission title of more than %zu characters or with a control byte",
          lfd::max_title_length)},
    {"tour-mission-name", sv::error, "a tour names a mission no DOS file name can hold"},
    {"tour-mission-missing", sv::error, "a tour's mission has no .XWI in the missions folder"},
    {"tour-briefing-missing", sv::warning, "a tour's mission has no .BRF in the missions folder"},
};

// Dropped because game-made files broke them: the total TOD score is not the
// sum of the tour scores in any pilot the game wrote.
constexpr std::string_view retired_rules[] = {"tour-total"};

// Where a finding is: a record of the mission ("flight group 3 \"Red\"",
// whose fields are "vehicles[2]. ..."), the header, the pilot, or the file
// as a whole. The texts are made only for a finding.
struct place {
    const char* what = "";   // "flight group", "object"; else the record's whole name
    const char* array = "";  // "vehicles", "objects"; else the fields' prefix
    // Counted from 0, as the field path has it; the record's name adds 1, so the two forms of one
    // place differ by one.
    size_t index = 0;
    // Borrowed from the values being checked; a place must not outlive them.
    std::string_view name;
    // Chooses between the two readings of what and array: a numbered record with an index, or a
    // fixed name with a prefix.
    bool numbered = false;
};

// Keeps a view of the group's name, so the group must stay where it is while the place is in use.
place group_place(size_t i, const group_values& g) {
    return {"flight group", "vehicles", i, g.name, true};
}
place object_place(size_t i, const object_values& o) {
    return {"object", "objects", i, o.name, true};
}

// Names go to terminals and JSON as show prints texts: letters as the code
// page's characters, control bytes as \xNN, so that nothing in a file can
// steer a terminal.
std::string shown(std::string_view name) {
    return fields::text_of(reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

// A finding on a field: its value as show prints it, then what is wrong.
void add(std::vector<finding>& out, const place& at, const std::string& field, std::string value,
         std::string_view rule_name, std::string message) {
    // The braces follow the order of the members: record, field, value, value_note, rule, message.
    // The file is left empty, which the check command reads as the file being checked.
    finding f{"", "", std::move(value), "", &need_rule(rule_name), std::move(message)};
    if (at.numbered) {
        // A record has many findings: its name is made printable once.
        static std::string last_name, last_shown;
        // Keyed by the name alone: two records of the same name have the same printable text, so a
        // hit is right for either. The two strings are shared by all calls, which supposes that
        // findings are made on one thread.
        if (at.name != last_name) {
            last_name = at.name;
            last_shown = shown(at.name);
        }
        f.record =
            std::string(at.what) + " " + std::to_string(at.index + 1) + " \"" + last_shown + "\"";
        f.named_record = true;
        if (!field.empty())
            f.field = std::string(at.array) + "[" + std::to_string(at.index) + "]." + field;
    } else {
        // Without a number, array is simply put before the field: "header." and "format" give
        // header.format, while the pilot's empty prefix leaves rank as it is.
        f.record = at.what;
        if (!field.empty()) f.field = at.array + field;
    }
    // A value is printed only behind its field, so without a field it is dropped.
    if (f.field.empty()) f.value.clear();
    out.push_back(std::move(f));
}

// For numbers. A plain int, the literal 0 included, lands here and not on the string version
// above, because a conversion between numbers is preferred to one that constructs a std::string.
void add(std::vector<finding>& out, const place& at, const std::string& field, int64_t value,
         std::string_view rule_name, std::string message) {
    add(out, at, field, std::to_string(value), rule_name, std::move(message));
}

// A finding on the file as a whole.
void add_file(std::vector<finding>& out, std::string_view rule_name, std::string message) {
    // An empty place gives neither record nor field, so the line shows just the path and the
    // message.
    add(out, place{}, "", std::string(), rule_name, std::move(message));
}

// Index -1 marks a text that is no array element: name stays name, while the second closing
// message becomes end_messages[1].
std::string text_name(const text_value& t) {
    return t.index < 0 ? t.field : std::string(t.field) + "[" + std::to_string(t.index) + "]";
}

std::string quoted(const text_value& t) {
    std::string s(1, '"');
    s += shown(t.bytes);
    s += '"';
    return s;
}

// A flight group word as the file holds it: -1 reads back as 65535.
int64_t word(int v) {
    return static_cast<uint16_t>(v);
}

// The flight group a value names, as show names it.
std::string group_note(const std::vector<group_values>& groups, int g) {
    // The index must be that of an existing group, as it is used without a test; callers ask
    // exists first. The note counts from 1, so index 4 reads "flight group 5".
    return text("flight group %d, \"%s\"", g + 1,
                shown(groups[static_cast<size_t>(g)].name).c_str());
}

std::string groups_text(int n) {
    return text("%d flight group%s", n, n == 1 ? "" : "s");
}

bool is_terminated(const text_value& t) {
    return t.bytes.find('\0') != std::string::npos;
}

void check_texts(const place& at, const std::array<text_value, 3>& texts,
                 std::vector<finding>& out) {
    for (const text_value& t : texts) {
        // A text that fills its field to the last byte is reported here even if it reads well,
        // because the terminator has no room left.
        if (!is_terminated(t)) {
            add(out, at, text_name(t), quoted(t), "unterminated-text",
                text("no terminating zero in its %zu bytes: the game reads on into the next field",
                     t.bytes.size()));
        }
    }
}

// A group there at the start is made where it stands; one that comes later
// comes by hyperspace or, with arrive_by_hyperspace 0, out of its
// mothership, which needs a craft of the mothership's group alive then.
bool at_start(const group_values& g) {
    // Both must be 0: event 0 with a delay of 1 is already a later arrival.
    return g.arrival_event == 0 && g.arrival_delay == 0;
}
// by_hyperspace is not looked at for a group that is there at the start, since such a group needs
// no way in.
bool from_mothership(const group_values& g) {
    return !at_start(g) && !g.by_hyperspace;
}

// Which flight groups can ever arrive: those there at the start, and those
// whose arrival group (and mothership, when they come out of one) can.
std::vector<bool> arrivals(const std::vector<group_values>& groups) {
    // Works by repetition until nothing changes. All groups begin as unable to arrive, and a pass
    // marks those whose conditions are met by groups marked already. If group 0 waits on 1, 1 on
    // 2, and 2 is there at the start, the passes mark 2, then 1, then 0, and a fourth finds
    // nothing new. Groups that wait on each other in a circle are never marked. Marks are not
    // taken back, so the loop ends.
    const int n = static_cast<int>(groups.size());
    // Also false for -1, so "none" never counts as a group that can arrive.
    auto exists = [&](int g) { return g >= 0 && g < n; };
    std::vector<bool> can(groups.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < groups.size(); ++i) {
            if (can[i]) continue;
            const group_values& g = groups[i];
            // Event 0 waits on no group, so its arrival group is not looked at, even if a delay
            // follows.
            bool ok = g.arrival_event == 0 ||
                      (exists(g.arrival_group) && can[static_cast<size_t>(g.arrival_group)]);
            // An extra condition, not an alternative: a group that waits on an event and comes out
            // of a mothership needs both groups. One with event 0 and a delay needs the mothership
            // alone.
            if (ok && from_mothership(g)) {
                ok = exists(g.mothership) && can[static_cast<size_t>(g.mothership)];
            }
            if (ok) can[i] = changed = true;
        }
    }
    return can;
}

// Judges one flight group, with what was worked out over all of them: can says which groups ever
// arrive, player is the index of the player's group or -1. The checks are mostly independent, so
// one group may bring several findings, in the order of the tests below.
void check_group(const mission_values& m, size_t i, const std::vector<bool>& can, int player,
                 std::vector<finding>& out) {
    const group_values& g = m.groups[i];
    const int n = static_cast<int>(m.groups.size());
    auto exists = [&](int x) { return x >= 0 && x < n; };
    const place at = group_place(i, g);
    // The player's group is left out because check_mission reports its type 0 as no-player, an
    // error; a warning here would say the same thing twice.
    if (g.craft_type == 0 && static_cast<int>(i) != player) {
        add(out, at, "type", 0, "no-craft", "the game makes no craft for a group of type 0");
    } else if (g.craft_type == craft_type_last) {
        add(out, at, "type", g.craft_type, "craft-type-18",
            "a mine in the game's table of types, a B-wing in another engine's reading: "
            "which the game makes is not known");
    } else if (g.craft_type > craft_type_last) {
        add(out, at, "type", g.craft_type, "craft-type",
            text("not a craft: type %d is a map object (%s) in the game's table, and a flight "
                 "group makes craft",
                 g.craft_type, mission::group_name(mission::group_of(g.craft_type))));
    }
    // Taking the variant offset off lets one test serve both ranges: 12 leaves 2 and passes, 15
    // leaves 5 and fails. The remainder alone would let 20 through as 0, so the upper end is
    // tested as well.
    const int base_status = g.status % mission::variant_status;
    if (g.status > mission::variant_status + 4 || base_status > 4) {
        // A status without meaning is reported as such and not tested for a variant too. Craft
        // type 0 is exempt from the variant test, as the game makes no craft that would need a
        // model.
        add(out, at, "status", g.status, "status",
            "no meaning in the game's list (0 to 4, and 10 to 14 for the variants)");
    } else if (g.status >= mission::variant_status && g.craft_type != mission::y_wing &&
               g.craft_type != mission::star_destroyer && g.craft_type != 0) {
        add(out, at, "status", g.status, "status-variant",
            "only a Y-wing (as a B-wing) and a Star Destroyer (as an Interdictor) have a variant "
            "at status 10 and above; for this craft the game loads no model unless another "
            "group uses it below 10");
    }
    // One row for each value that needs just an upper limit: the field as the finding names it,
    // its rule, the plural for the message, and the two numbers compared. A new limit of this sort
    // is a new row.
    struct limit {
        const char* field;
        const char* rule;
        const char* what;
        int value, last;
    };
    const limit limits[] = {
        {"arrival_event", "arrival-event", "arrival events", g.arrival_event, arrival_event_last},
        {"formation", "formation", "formations", g.formation, formation_last},
        {"accuracy", "ai-skill", "AI skills", g.ai_skill, ai_skill_last},
        {"activity", "order", "orders", g.order, order_last},
        {"importance", "goal", "goals", g.goal, goal_last},
        {"markings[0]", "markings", "markings", g.markings, markings_last},
    };
    for (const limit& l : limits) {
        if (l.value > l.last) {
            add(out, at, l.field, l.value, l.rule,
                text("the game's %s run from 0 to %d", l.what, l.last));
        }
    }
    // The gap between two limits: goals from 17 up to goal_last pass the error test above but lie
    // past the game's own list. Anything above goal_last has had its error there and is not warned
    // about again.
    if (g.goal > goal_list_last && g.goal <= goal_last) {
        add(out, at, "importance", g.goal, "goal-17-19",
            text("past the game's list of goals, which ends at %d", goal_list_last));
    }
    // The finding names what holds the group back: the event when it is not 0, otherwise the
    // delay, which must then be the reason at_start failed. With both set, only the event is
    // shown.
    if (static_cast<int>(i) == player && !at_start(g)) {
        add(out, at, g.arrival_event != 0 ? "arrival_event" : "arrival_delay",
            g.arrival_event != 0 ? g.arrival_event : g.arrival_delay, "player-not-at-start",
            text("the player's group arrives %s, not at the start (the game stops: "
                 "\"ERROR! Player not created at start of mission\")",
                 g.arrival_event != 0 ? "on an event" : "after a delay"));
    }
    if (g.count > max_wave) {
        add(out, at, "count", g.count, "wave-size", text("a formation holds %d craft", max_wave));
    }
    // Skipped when the group has no special cargo or names no craft (-1). With a count of 3 the
    // numbers 0 to 3 pass and 4 is reported; a negative one other than -1 is reported too, printed
    // as the unsigned word in the file.
    if (g.special_cargo && g.special_cargo_craft != -1 &&
        (g.special_cargo_craft < 0 || g.special_cargo_craft > g.count)) {
        add(out, at, "special_cargo_craft", word(g.special_cargo_craft), "special-cargo-craft",
            text("the group has %d craft, so no craft carries the special cargo", g.count));
    }

    // The game waits on the arrival group's state, kept for 16 groups: one
    // the file lacks holds whatever the last mission left there.
    if (g.arrival_event != 0 && g.arrival_group != -1 && !exists(g.arrival_group)) {
        add(out, at, "arrival_flight_group", word(g.arrival_group), "missing-flight-group",
            "no such flight group (" + groups_text(n) + ")");
    }
    // Targets at or past the count become none as the mission is loaded.
    const struct {
        // The two targets follow the same rule, so the loop differs only in the field it names. -1
        // is a proper way to have no target and is passed over.
        const char* field;
        int value;
    } targets[] = {{"primary_target", g.primary_target}, {"secondary_target", g.secondary_target}};
    for (const auto& t : targets) {
        if (t.value != -1 && !exists(t.value)) {
            add(out, at, t.field, word(t.value), "target-none",
                "no such flight group (" + groups_text(n) + "): the game takes it as none");
        }
    }
    // Looks for the reason behind arrivals' verdict. The branches exclude one another, so a group
    // gets at most one never-arrives finding, and what it waits on is considered before the
    // mothership it comes out of.
    if (!can[i]) {
        // Only where what it waits for exists: a missing group is an error above.
        if (g.arrival_event != 0 && g.arrival_group == -1) {
            add(out, at, "arrival_flight_group", word(g.arrival_group), "never-arrives",
                text("arrival event %d waits on no flight group: it never arrives",
                     g.arrival_event));
        } else if (g.arrival_event != 0 && exists(g.arrival_group) &&
                   !can[static_cast<size_t>(g.arrival_group)]) {
            // The index goes out as it is and the note adds the name, so the line reads like
            // arrival_flight_group = 4 (flight group 5, "Blue").
            add(out, at, "arrival_flight_group", g.arrival_group, "never-arrives",
                "that group never arrives, so this one never does");
            // back() is the finding add has just appended, so nothing may be added between the two
            // lines.
            out.back().value_note = group_note(m.groups, g.arrival_group);
        } else if (from_mothership(g)) {
            // The cases run from no mothership, through a number that names none, to the group
            // itself; the comparison with i is made only once the index is known to exist.
            std::string why;
            if (g.mothership == -1)
                why = "it comes out of a mothership (arrive_by_hyperspace 0) and has none";
            else if (!exists(g.mothership))
                why = "its mothership is no flight group (" + groups_text(n) + ")";
            else if (static_cast<size_t>(g.mothership) == i)
                why = "it would come out of itself";
            else
                why = "its mothership never arrives";
            // word turns the number back into what the file holds, so a missing mothership shows
            // as 65535 and not as -1.
            add(out, at, "mothership", word(g.mothership), "never-arrives",
                why +
                    ": the game makes it only while a craft of the mothership's group is "
                    "alive, so it never arrives");
            // Only an existing group has a name to show, and group_note would index past the list
            // for any other.
            if (exists(g.mothership)) out.back().value_note = group_note(m.groups, g.mothership);
        }
    }
    check_texts(at, g.texts, out);
}

}  // namespace

// Hands out the table itself, not a copy, so the addresses of its entries equal those that
// find_rule returns and findings hold.
const std::vector<rule_info>& check_rules() {
    return rules;
}

// Gives null for an unknown name, which suits names typed by a user; code that names a rule of its
// own goes through need_rule.
const rule_info* find_rule(std::string_view name) {
    // Every finding names its rule: looked up by hash, not along the list.
    static const std::unordered_map<std::string_view, const rule_info*> by_name = [] {
        std::unordered_map<std::string_view, const rule_info*> m;
        // The map holds views of the names and pointers to the entries. Both stay good because the
        // vector is constant and its elements do not move.
        for (const rule_info& r : rules) m.emplace(r.name, &r);
        return m;
    }();
    auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
}

// For names written in the code: an unknown one is a programming error, so it stops the program
// with the name on standard error instead of giving a finding without a rule. That happens when
// the finding is made, not at start-up.
const rule_info& need_rule(std::string_view name) {
    const rule_info* r = find_rule(name);
    if (r == nullptr) {
        // The view need not end in NUL, so its length goes along with the pointer.
        std::fprintf(stderr, "xwfile has no check rule %.*s\n", static_cast<int>(name.size()),
                     name.data());
        std::abort();
    }
    return *r;
}

// Asked by --ignore after find_rule has failed, to tell a rule that has been dropped from one that
// never was.
bool is_retired_rule(std::string_view name) {
    return std::find(std::begin(retired_rules), std::end(retired_rules), name) !=
           std::end(retired_rules);
}

// Appends to out and leaves what is there alone. Errors do not stop it, save for a wrong format
// byte: a mission that is too short or has too many groups is still checked in every record that
// could be read.
void check_mission(const mission_values& m, std::vector<finding>& out) {
    const place header{"mission header", "header.", 0, {}, false};
    // An empty file has no format byte to be wrong; it goes on and is reported as truncated
    // instead.
    if (m.file_size > 0 && m.format != mission::format_value) {
        add(out, header, "format", m.format, "format",
            text("not %d, the format byte of every mission file", mission::format_value));
        return;
    }
    // Bytes past the needed size are no fault here. The flag is used again below, where a missing
    // record could be the player's.
    const bool whole = m.file_size >= m.needed_size;
    if (!whole) {
        add_file(out, "truncated",
                 text("%zu bytes, but the record counts announce %zu", m.file_size, m.needed_size));
    }
    // The groups that were read in full, which in a cut-off file may be fewer than the header
    // says.
    const int n = static_cast<int>(m.groups.size());
    // The byte is shown as two hex digits, while the message works out the 16-bit count: a high
    // byte of 1 with 3 groups makes 1 * 256 + 3 = 259.
    if (m.group_count_high != 0) {
        add(out, header, "reserved_203", text("%02x", m.group_count_high), "count-high-byte",
            text("the byte after the flight group count: read as 16 bits the count is %d",
                 m.group_count_high * 256 + n));
    }
    if (m.object_count_high != 0) {
        add(out, header, "reserved_205", text("%02x", m.object_count_high), "count-high-byte",
            text("the byte after the object count: read as 16 bits the count is %d",
                 m.object_count_high * 256 + static_cast<int>(m.objects.size())));
    }
    if (n > max_groups) {
        add(out, header, "vehicle_count", n, "flight-groups",
            text("the game has room for %d flight groups", max_groups));
    }
    if (m.location > location_last) {
        add(out, header, "location", m.location, "location",
            "neither 0 (space) nor 1 (the Death Star surface)");
    }
    if (m.end_event != 0 && m.end_event != 1 && m.end_event != 5) {
        add(out, header, "end_event", m.end_event, "end-event",
            "none of 0, 1 and 5, the end events the game's missions use");
    }
    for (const text_value& t : m.header_texts) {
        // Without a NUL, find returns npos, the largest size_t, and min falls back to the full
        // width. That is then only a lower bound, hence "at least": a field of 64 bytes without a
        // terminator is at least 64 characters long, one more than the limit.
        size_t len = std::min(t.bytes.find('\0'), t.bytes.size());
        if (len > message_limit) {
            add(out, header, text_name(t), quoted(t), "message-length",
                text("%s%zu characters long; the game shows %zu",
                     is_terminated(t) ? "" : "at least ", len, message_limit));
        }
    }

    // The game takes the last group with a player craft as the player's.
    int player = -1, players = 0;
    // Each hit overwrites the one before, so the last group with a player craft is left in player,
    // while players counts them all. With none, player stays -1.
    for (size_t i = 0; i < m.groups.size(); ++i) {
        if (m.groups[i].player != 0) {
            player = static_cast<int>(i);
            ++players;
        }
    }
    // Computed once for the whole list, because whether one group arrives may hang on any other.
    std::vector<bool> can = arrivals(m.groups);
    int craft_at_start = 0;
    for (size_t i = 0; i < m.groups.size(); ++i) {
        const group_values& g = m.groups[i];
        check_group(m, i, can, player, out);
        // Counts craft, not groups, and leaves out type 0, of which the game makes none. Groups
        // that come later do not count.
        if (at_start(g) && g.craft_type != 0) craft_at_start += g.count;
    }
    // A cut-off file lacks records: who the player is cannot be told.
    if (players == 0 && whole) {
        add_file(out, "no-player",
                 "no flight group is the player's (the game stops: \"ERROR! No player in "
                 "mission\")");
    } else if (player >= 0 && m.groups[static_cast<size_t>(player)].craft_type == 0) {
        // Reached also when the file is cut off, as long as one of the groups read is the
        // player's: that group's type is known even if later records are missing.
        add(out, group_place(static_cast<size_t>(player), m.groups[static_cast<size_t>(player)]),
            "type", 0, "no-player",
            "the player's flight group (the last with a player craft) has craft type 0, so the "
            "game makes no craft for the player");
    }
    if (players > 1) {
        add_file(out, "several-players",
                 text("%d flight groups are the player's; the game takes the last, flight group "
                      "%d",
                      players, player + 1));
    }
    if (craft_at_start > max_craft_at_start) {
        add_file(out, "craft-at-start",
                 text("%d craft at the start; the game has room for %d", craft_at_start,
                      max_craft_at_start));
    }

    // The sum over all objects; one record can take many slots, so the number of records alone
    // would not show that the room is used up.
    int slots = 0;
    // The proving ground's missions hold the player's craft and nothing else that flies.
    bool proving_ground = std::all_of(m.groups.begin(), m.groups.end(),
                                      [](const group_values& g) { return g.player != 0; });
    for (size_t i = 0; i < m.objects.size(); ++i) {
        const object_values& o = m.objects[i];
        const place at = object_place(i, o);
        const mission::type_group kind = mission::group_of(o.type);
        slots += mission::object_slots(o.type, o.count);
        // all_of is true for an empty list, so a mission without any flight group passes for a
        // proving ground and its platforms are not reported.
        if (kind == mission::type_group::platform && !proving_ground) {
            add(out, at, "type", o.type, "training-platform",
                "a training platform in a mission with craft besides the player's");
        }
        // Tests that every bit of the mask is set; other bits of the formation make no difference.
        // Only mines are asked, as the formation is not read as a plane for other types.
        if (kind == mission::type_group::mine &&
            (o.formation & mission::mine_plane_mask) == mission::mine_plane_mask) {
            add(out, at, "formation", o.formation, "mine-plane",
                text("mine plane %d: the game sets no plane for it and places the mines from "
                     "whatever it last computed",
                     mission::mine_plane_mask));
        }
        // z was stored unsigned, so this one comparison also catches negative values. The cast in
        // the finding restores the sign: 65535 is shown as -1.
        if (kind == mission::type_group::backdrop && o.z > mission::backdrop_face_last) {
            add(out, at, "z", static_cast<int16_t>(o.z), "backdrop-face",
                text("a backdrop's z is its face of the sky, 0 to %d: the game takes it as %d",
                     mission::backdrop_face_last, mission::backdrop_face_last));
        }
        check_texts(at, o.texts, out);
    }
    // The room is shared by all objects, so the total is judged once, after the last of them, and
    // the finding belongs to the file and not to one record.
    if (slots > mission::max_object_slots) {
        add_file(out, "object-slots",
                 text("the map objects take %d slots (each record one, and one more per "
                      "asteroid or mine); the game has %d and drops the rest",
                      slots, mission::max_object_slots));
    }
}

// The two tests at the top are gates: a file of another game or of no known layout brings one
// finding and nothing more. Past them every value is checked, whatever the others gave.
void check_pilot(const pilot_values& p, std::vector<finding>& out) {
    const place at{"pilot", "", 0, {}, false};
    if (p.foreign) {
        add_file(out, "not-a-pilot",
                 text("does not look like an X-Wing pilot file (%zu bytes)", p.file_size));
        return;
    }
    if (!p.readable_layout) {
        add_file(
            out, "pilot-layout",
            text("%zu bytes is none of the pilot file layouts (1705 bytes and more)", p.file_size));
        return;
    }
    // Unlike the mission's format byte this does not end the checks; the remaining values are
    // still judged.
    if (p.format != pilot_format_value) {
        add(out, at, "format_byte", p.format, "pilot-format",
            text("not %d; brenok refuses the file", pilot_format_value));
    }
    struct limit {
        const char* field;
        int value, first, last;
    };
    // Both ends are part of the table: a rank of 5 passes and 6 is reported.
    const limit limits[] = {
        {"rank", p.rank, 0, 5},
        {"duty_status", p.duty_status, 0, 2},
        {"kalidor", p.kalidor, 0, 6},
    };
    for (const limit& l : limits) {
        if (l.value < l.first || l.value > l.last) {
            add(out, at, l.field, l.value, "pilot-value",
                text("outside its table, %d to %d", l.first, l.last));
        }
    }
    for (int t = 0; t < 8; ++t) {
        if (p.tod_status[t] > 3) {
            // Tours count from 0 in the field's name and from 1 in the message, so tod_status[2]
            // belongs to "tour 3".
            add(out, at, "tod_status[" + std::to_string(t) + "]", p.tod_status[t], "pilot-value",
                text("tour %d: outside its table, 0 to 3", t + 1));
        }
    }
    // This has to come before the mission is judged, because current_tod is used as the index into
    // tour_slots; a value outside 0 to 7 would read past the array.
    if (p.current_tod < 0 || p.current_tod >= 8) {
        add(out, at, "current_tod", p.current_tod, "current-tod", "outside the tours, 0 to 7");
    } else {
        // The game keeps a slot or a count here, up to the tour's slots, and
        // -1 (255) for none.
        int slots = p.tour_slots[p.current_tod];
        // The number of slots itself is allowed, since a count may stand here: a tour of 12 slots
        // accepts -1 to 12, and 13 is reported.
        if (p.current_tod_mission < -1 || p.current_tod_mission > slots) {
            add(out, at, "current_tod_mission", p.current_tod_mission, "current-tod",
                text("outside -1 to %d, the slots of tour %d", slots, p.current_tod + 1));
        }
    }
    for (int t = 0; t < 8; ++t) {
        // The number of missions, not of slots: a tour can have a different number of each, and
        // completed missions are held against the former.
        int count = p.tour_missions[t];
        if (p.tod_missions_completed[t] < 0 || p.tod_missions_completed[t] > count) {
            add(out, at, "tod_missions_completed[" + std::to_string(t) + "]",
                p.tod_missions_completed[t], "missions-completed",
                text("tour %d has %d missions", t + 1, count));
        }
        // Starts at the first slot the tour does not fill, so scores in its own slots are not
        // judged. With 12 slots, indexes 12 to 24 must be 0, and a score at index 12 is reported
        // as tod_1_scores[12], slot 13, for the first tour.
        for (int s = p.tour_slots[t]; s < 25; ++s) {
            if (p.tod_scores[t][s] != 0) {
                add(out, at, "tod_" + std::to_string(t + 1) + "_scores[" + std::to_string(s) + "]",
                    p.tod_scores[t][s], "tour-slot-score",
                    text("tour %d fills %d slots, and this is slot %d", t + 1, p.tour_slots[t],
                         s + 1));
            }
        }
    }
}

}  // namespace xwfile
