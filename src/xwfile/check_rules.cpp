#include "xwfile/check_rules.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "field_table/field_table.h"

namespace xwfile {

namespace {

using sv = severity;

// The order here is the order of the manual.
const std::vector<rule_info> rules = {
    // Missions: the game crashes, refuses the mission or misbehaves.
    {"format", sv::error, "the format byte is not 2"},
    {"truncated", sv::error, "the file is shorter than its record counts announce"},
    {"flight-groups", sv::error, "more than 16 flight groups"},
    {"craft-type", sv::error, "a craft type of 0 or above 18"},
    {"status", sv::error, "a status outside 0..4 and 10..14, or 10..14 on a craft not a Y-wing"},
    {"arrival-event", sv::error, "an arrival event above 6"},
    {"formation", sv::error, "a formation above 11"},
    {"ai-skill", sv::error, "an AI skill above 4"},
    {"order", sv::error, "an order above 32"},
    {"goal", sv::error, "a goal above 19"},
    {"markings", sv::error, "markings above 3"},
    {"location", sv::error, "a location above 1"},
    {"no-player", sv::error, "no flight group is the player's"},
    {"player-not-at-start", sv::error, "the player's flight group is not there at the start"},
    {"missing-flight-group", sv::error, "a reference to a flight group that does not exist"},
    // Missions: the game goes on, but not as the designer meant.
    {"craft-type-18", sv::warning, "craft type 18, which only the CD releases know"},
    {"goal-17-19", sv::warning, "a goal of 17 to 19, past the game's list"},
    {"count-high-byte", sv::warning, "a record count's high byte is not 0"},
    {"several-players", sv::warning, "more than one flight group is the player's"},
    {"craft-at-start", sv::warning, "more than 28 craft at the start"},
    {"object-slots", sv::warning, "more than 64 object slots"},
    {"wave-size", sv::warning, "more than 6 craft in a wave"},
    {"training-platform", sv::warning, "training platforms outside a proving-ground mission"},
    {"end-event", sv::warning, "an end event other than 0, 1 or 5"},
    {"message-length", sv::warning, "an end-of-mission message longer than 63 characters"},
    {"unterminated-text", sv::warning, "a text field without its terminating zero"},
    {"never-arrives", sv::warning, "a flight group that can never arrive"},
    {"special-cargo-craft", sv::warning, "the special cargo is in a craft the group lacks"},
    // Pilots.
    {"pilot-format", sv::warning, "the format byte is not 0"},
    {"pilot-layout", sv::warning, "the file is not a layout brenok and talmo read"},
    {"pilot-value", sv::warning, "a value outside its table"},
    {"current-tod", sv::warning, "the current tour or its next mission out of range"},
    {"missions-completed", sv::warning, "more missions completed than the tour has"},
    {"tour-slot-score", sv::warning, "a score in a mission slot the tour does not have"},
    {"tour-total", sv::warning, "the tour mission scores do not add up to the total"},
    // LFD resource files.
    {"no-rmap", sv::warning, "the file does not start with an RMAP resource"},
    {"rmap-mismatch", sv::error, "the RMAP does not list the resources that follow it"},
    {"lfd-cut-off", sv::error, "a resource's length runs past the end of the file"},
    {"lfd-trailing", sv::error, "bytes after the last resource, too few for a header"},
    {"duplicate-resource", sv::warning, "two resources of one type and name"},
    {"text-counts", sv::error, "a TEXT resource's count and lengths do not cover its data"},
    {"tour-lists", sv::error, "a tour's names, titles and descriptions differ in number"},
    {"tour-mission-name", sv::error, "a tour names a mission no DOS file name can hold"},
    {"tour-mission-missing", sv::error, "a tour's mission has no .XWI in the missions folder"},
    {"tour-briefing-missing", sv::warning, "a tour's mission has no .BRF in the missions folder"},
};

const rule_info& rule(std::string_view name) {
    const rule_info* r = find_rule(name);
    // Every name used below is in the table; a typo shows in the first test.
    return r ? *r : rules.front();
}

__attribute__((format(printf, 1, 2))) std::string text(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return n < 0 ? std::string()
                 : std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

// Where a finding is: a record of the mission ("flight group 3 \"Red\"",
// whose fields are "vehicles[2]. ..."), the header, the pilot, or the file
// as a whole. The texts are made only for a finding.
struct place {
    const char* what = "";   // "flight group", "object"; else the record's whole name
    const char* array = "";  // "vehicles", "objects"; else the fields' prefix
    size_t index = 0;
    std::string_view name;
    bool numbered = false;
};

place group_place(size_t i, const group_values& g) {
    return {"flight group", "vehicles", i, g.name, true};
}
place object_place(size_t i, const object_values& o) {
    return {"object", "objects", i, o.name, true};
}

// Names go to terminals and JSON as show prints texts: printable ASCII as it
// is, any other byte as \xNN, so that nothing in a file can steer a terminal.
std::string shown(std::string_view name) {
    return fields::text_of(reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

void add(std::vector<finding>& out, const place& at, const std::string& field,
         std::string_view rule_name, std::string message) {
    finding f{"", "", &rule(rule_name), std::move(message)};
    if (at.numbered) {
        f.record = std::string(at.what) + " " + std::to_string(at.index + 1) + " \"" +
                   shown(at.name) + "\"";
        if (!field.empty())
            f.field = std::string(at.array) + "[" + std::to_string(at.index) + "]." + field;
    } else {
        f.record = at.what;
        if (!field.empty()) f.field = at.array + field;
    }
    out.push_back(std::move(f));
}

std::string text_name(const text_value& t) {
    return t.index < 0 ? t.field : std::string(t.field) + "[" + std::to_string(t.index) + "]";
}

constexpr int max_groups = 16;
constexpr int craft_y_wing = 2;
constexpr int craft_known_last = 18;
constexpr int craft_floppy_last = 17;
constexpr int max_craft_at_start = 28;
constexpr int max_object_slots = 64;
constexpr int max_wave = 6;
constexpr int mine_first = 18, mine_last = 21;
constexpr int platform_first = 58, platform_last = 69;
constexpr size_t message_limit = 63;

bool is_terminated(const text_value& t) {
    return t.bytes.find('\0') != std::string::npos;
}

void check_texts(const place& at, const std::array<text_value, 3>& texts,
                 std::vector<finding>& out) {
    for (const text_value& t : texts) {
        if (!is_terminated(t)) {
            add(out, at, text_name(t), "unterminated-text",
                text("%s has no terminating zero in its %zu bytes", text_name(t).c_str(),
                     t.bytes.size()));
        }
    }
}

// A group there at the start is made where it stands; one that comes later
// comes by hyperspace or out of its mothership.
bool at_start(const group_values& g) {
    return g.arrival_event == 0 && g.arrival_delay == 0;
}
bool from_mothership(const group_values& g) {
    return !at_start(g) && !g.by_hyperspace && g.mothership != -1;
}

// Which flight groups can ever arrive: those there at the start, and those
// whose arrival group (and mothership, when they come out of one) can.
std::vector<bool> arrivals(const std::vector<group_values>& groups) {
    const int n = static_cast<int>(groups.size());
    auto exists = [&](int g) { return g >= 0 && g < n; };
    std::vector<bool> can(groups.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < groups.size(); ++i) {
            if (can[i]) continue;
            const group_values& g = groups[i];
            bool ok = g.arrival_event == 0 ||
                      (exists(g.arrival_group) && can[static_cast<size_t>(g.arrival_group)]);
            if (ok && from_mothership(g) && exists(g.mothership)) {
                ok = can[static_cast<size_t>(g.mothership)];
            }
            if (ok) can[i] = changed = true;
        }
    }
    return can;
}

void check_group(const mission_values& m, size_t i, const std::vector<bool>& can,
                 std::vector<finding>& out) {
    const group_values& g = m.groups[i];
    const int n = static_cast<int>(m.groups.size());
    auto exists = [&](int x) { return x >= 0 && x < n; };
    const place at = group_place(i, g);
    if (g.craft_type == 0 || g.craft_type > craft_known_last) {
        add(out, at, "type", "craft-type",
            text("craft type %d is unknown to the game", g.craft_type));
    } else if (g.craft_type > craft_floppy_last) {
        add(out, at, "type", "craft-type-18",
            text("craft type %d is known only to the CD releases", g.craft_type));
    }
    bool status_ok = g.status <= 4 || (g.status >= 10 && g.status <= 14);
    if (!status_ok) {
        add(out, at, "status", "status", text("status %d is outside 0..4 and 10..14", g.status));
    } else if (g.status >= 10 && g.craft_type != craft_y_wing) {
        add(out, at, "status", "status",
            text("status %d is for a Y-wing only (it makes it a B-wing)", g.status));
    }
    struct limit {
        const char* field;
        const char* rule;
        const char* what;
        int value, last;
    };
    const limit limits[] = {
        {"arrival_event", "arrival-event", "arrival event", g.arrival_event, 6},
        {"formation", "formation", "formation", g.formation, 11},
        {"accuracy", "ai-skill", "AI skill", g.ai_skill, 4},
        {"activity", "order", "order", g.order, 32},
        {"importance", "goal", "goal", g.goal, 19},
        {"markings[0]", "markings", "markings", g.markings, 3},
    };
    for (const limit& l : limits) {
        if (l.value > l.last) {
            add(out, at, l.field, l.rule, text("%s %d is above %d", l.what, l.value, l.last));
        }
    }
    if (g.goal >= 17 && g.goal <= 19) {
        add(out, at, "importance", "goal-17-19",
            text("goal %d is past the game's list, which ends at 16", g.goal));
    }
    if (g.player != 0 && (g.arrival_event != 0 || g.arrival_delay != 0)) {
        add(out, at, g.arrival_event != 0 ? "arrival_event" : "arrival_delay",
            "player-not-at-start",
            text("the player's group arrives %s, not at the start (the game stops: "
                 "\"ERROR! Player not created at start of mission\")",
                 g.arrival_event != 0 ? "on an event" : "after a delay"));
    }
    if (g.count > max_wave) {
        add(out, at, "count", "wave-size",
            text("%d craft in a wave; a formation holds %d", g.count, max_wave));
    }
    if (g.special_cargo_craft < -1 || g.special_cargo_craft > g.count) {
        add(out, at, "special_cargo_craft", "special-cargo-craft",
            text("special cargo craft %d, but the group has %d craft", g.special_cargo_craft,
                 g.count));
    }

    // References to other flight groups; -1 is none.
    struct ref {
        const char* field;
        const char* what;
        int value;
        bool used;
    };
    const ref refs[] = {
        {"arrival_flight_group", "arrival flight group", g.arrival_group,
         g.arrival_event != 0 && g.arrival_group != -1},
        {"mothership", "mothership", g.mothership, from_mothership(g)},
        {"cmd_values[0]", "primary target", g.primary_target, g.primary_target != -1},
        {"cmd_values[2]", "secondary target", g.secondary_target, g.secondary_target != -1},
    };
    for (const ref& r : refs) {
        if (r.used && !exists(r.value)) {
            add(out, at, r.field, "missing-flight-group",
                text("%s %d does not exist (%d flight group%s)", r.what, r.value + 1, n,
                     n == 1 ? "" : "s"));
        }
    }
    if (!can[i]) {
        // Only where what it waits for exists: a missing group is an error above.
        if (g.arrival_event != 0 && g.arrival_group == -1) {
            add(out, at, "arrival_flight_group", "never-arrives",
                text("arrival event %d waits on no flight group: it never arrives",
                     g.arrival_event));
        } else if (g.arrival_event != 0 && exists(g.arrival_group) &&
                   !can[static_cast<size_t>(g.arrival_group)]) {
            add(out, at, "arrival_flight_group", "never-arrives",
                text("arrival flight group %d never arrives, so this one never does",
                     g.arrival_group + 1));
        } else if (from_mothership(g) && exists(g.mothership)) {
            add(out, at, "mothership", "never-arrives",
                text("its mothership, flight group %d, never arrives, so this one never does",
                     g.mothership + 1));
        }
    }
    check_texts(at, g.texts, out);
}

}  // namespace

const std::vector<rule_info>& check_rules() {
    return rules;
}

const rule_info* find_rule(std::string_view name) {
    for (const rule_info& r : rules) {
        if (name == r.name) return &r;
    }
    return nullptr;
}

void check_mission(const mission_values& m, std::vector<finding>& out) {
    const place header{"mission header", "header.", 0, {}, false};
    const place file{};
    if (m.file_size > 0 && m.format != 2) {
        add(out, header, "format", "format", text("format byte %d, not 2", m.format));
        return;
    }
    const bool whole = m.file_size >= m.needed_size;
    if (!whole) {
        add(out, file, "", "truncated",
            text("%zu bytes, but the record counts announce %zu", m.file_size, m.needed_size));
    }
    const int n = static_cast<int>(m.groups.size());
    if (m.group_count_high != 0) {
        add(out, header, "reserved_203", "count-high-byte",
            text("the byte after the flight group count is %d: read as 16 bits the count is %d",
                 m.group_count_high, m.group_count_high * 256 + n));
    }
    if (m.object_count_high != 0) {
        add(out, header, "reserved_205", "count-high-byte",
            text("the byte after the object count is %d: read as 16 bits the count is %d",
                 m.object_count_high,
                 m.object_count_high * 256 + static_cast<int>(m.objects.size())));
    }
    if (n > max_groups) {
        add(out, header, "vehicle_count", "flight-groups",
            text("%d flight groups; the game has room for %d", n, max_groups));
    }
    if (m.location > 1) {
        add(out, header, "location", "location", text("location %d is above 1", m.location));
    }
    if (m.end_event != 0 && m.end_event != 1 && m.end_event != 5) {
        add(out, header, "end_event", "end-event",
            text("end event %d is none of 0, 1 and 5", m.end_event));
    }
    for (const text_value& t : m.header_texts) {
        size_t len = std::min(t.bytes.find('\0'), t.bytes.size());
        if (len > message_limit) {
            add(out, header, text_name(t), "message-length",
                text("%s is %s%zu characters long; the game shows %zu", text_name(t).c_str(),
                     is_terminated(t) ? "" : "at least ", len, message_limit));
        }
    }

    std::vector<bool> can = arrivals(m.groups);
    int players = 0, craft_at_start = 0;
    for (size_t i = 0; i < m.groups.size(); ++i) {
        const group_values& g = m.groups[i];
        check_group(m, i, can, out);
        if (g.player != 0) ++players;
        if (at_start(g)) craft_at_start += g.count;
    }
    // A cut-off file lacks records: who the player is cannot be told.
    if (players == 0 && whole) {
        add(out, file, "", "no-player",
            "no flight group is the player's (the game stops: \"ERROR! No player in mission\")");
    } else if (players > 1) {
        add(out, file, "", "several-players",
            text("%d flight groups are the player's; the game takes the last", players));
    }
    if (craft_at_start > max_craft_at_start) {
        add(out, file, "", "craft-at-start",
            text("%d craft at the start; the game creates the first %d", craft_at_start,
                 max_craft_at_start));
    }

    int slots = 0;
    // The proving ground's missions hold the player's craft and nothing else that flies.
    bool proving_ground = std::all_of(m.groups.begin(), m.groups.end(),
                                      [](const group_values& g) { return g.player != 0; });
    for (size_t i = 0; i < m.objects.size(); ++i) {
        const object_values& o = m.objects[i];
        const place at = object_place(i, o);
        bool mines = o.type >= mine_first && o.type <= mine_last;
        slots += mines ? o.count * o.count : std::max(o.count, 1);
        if (o.type >= platform_first && o.type <= platform_last && !proving_ground) {
            add(out, at, "type", "training-platform",
                text("training platform (type %d) in a mission with craft besides the player's",
                     o.type));
        }
        check_texts(at, o.texts, out);
    }
    if (slots > max_object_slots) {
        add(out, file, "", "object-slots",
            text("the map objects take %d slots (a mine field of N as N x N); the game has %d",
                 slots, max_object_slots));
    }
}

void check_pilot(const pilot_values& p, std::vector<finding>& out) {
    const place at{"pilot", "", 0, {}, false};
    if (!p.readable_layout) {
        add(out, place{}, "", "pilot-layout",
            text("%zu bytes is none of the pilot file layouts (1705 bytes and more)", p.file_size));
        return;
    }
    if (p.format != 0) {
        add(out, at, "format_byte", "pilot-format", text("format byte %d, not 0", p.format));
    }
    struct limit {
        const char* field;
        int value, first, last;
    };
    const limit limits[] = {
        {"rank", p.rank, 0, 5},
        {"duty_status", p.duty_status, 0, 2},
        {"kalidor", p.kalidor, 1, 6},
    };
    for (const limit& l : limits) {
        if (l.value < l.first || l.value > l.last) {
            add(out, at, l.field, "pilot-value",
                text("%s %d is outside %d..%d", l.field, l.value, l.first, l.last));
        }
    }
    for (int t = 0; t < 8; ++t) {
        if (p.tod_status[t] > 3) {
            add(out, at, "tod_status[" + std::to_string(t) + "]", "pilot-value",
                text("tod_status of tour %d is %d, outside 0..3", t + 1, p.tod_status[t]));
        }
    }
    if (p.current_tod < 0 || p.current_tod >= 8) {
        add(out, at, "current_tod", "current-tod",
            text("current_tod %d is outside 0..7", p.current_tod));
    } else {
        int count = p.tour_missions[p.current_tod];
        if (p.current_tod_mission < 0 || p.current_tod_mission >= count) {
            add(out, at, "current_tod_mission", "current-tod",
                text("current_tod_mission %d is outside 0..%d of tour %d", p.current_tod_mission,
                     count - 1, p.current_tod + 1));
        }
    }
    int64_t sum = 0;
    for (int t = 0; t < 8; ++t) {
        int count = p.tour_missions[t];
        if (p.tod_missions_completed[t] < 0 || p.tod_missions_completed[t] > count) {
            add(out, at, "tod_missions_completed[" + std::to_string(t) + "]", "missions-completed",
                text("tour %d: %d missions completed, of %d", t + 1, p.tod_missions_completed[t],
                     count));
        }
        for (int s = 0; s < 25; ++s) {
            sum += p.tod_scores[t][s];
            if (s >= count && p.tod_scores[t][s] != 0) {
                add(out, at, "tod_" + std::to_string(t + 1) + "_scores[" + std::to_string(s) + "]",
                    "tour-slot-score",
                    text("tour %d has %d missions, but slot %d holds the score %ld", t + 1, count,
                         s + 1, static_cast<long>(p.tod_scores[t][s])));
            }
        }
    }
    if (sum != static_cast<int64_t>(p.tod_total_score)) {
        add(out, at, "tod_total_score", "tour-total",
            text("tod_total_score is %lu, but the tour mission scores add up to %lld",
                 static_cast<unsigned long>(p.tod_total_score), static_cast<long long>(sum)));
    }
}

}  // namespace xwfile
