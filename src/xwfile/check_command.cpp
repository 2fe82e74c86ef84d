// xwfile check FILE...: what the game will choke on in a mission, and what
// does not add up in a pilot, one line per finding, as compilers print them.

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "host_io/file_lookup.h"
#include "host_io/host_io.h"
#include "lfd_file/tour.h"
#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "pilot_file/fields.h"
#include "pilot_file/layout.h"
#include "pilot_file/pilot.h"
#include "text/nearest.h"
#include "text/printable.h"
#include "xwfile/check.h"
#include "xwfile/commands_list.h"
#include "xwfile/lfd_kind.h"

namespace xwfile {

namespace {

using fields::field;
using fields::need;

// The words that name another flight group (or a craft) hold -1 for none.
int signed_word(int64_t v) {
    // The cast to 16 bits comes first, so a stored 65535 comes out as -1 while 3 stays 3. The
    // group checks compare with -1 to tell "none" from a number that names no group.
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// Binds every field the mission rules read to its entry in the field tables, so offsets and widths
// stay in the tables alone. The three table references must stay first: members are initialised in
// the order they are declared, and each later one is looked up through h, v or o.
struct mission_fields {
    const fields::table& h = mission::header_fields;
    const fields::table& v = mission::vehicle_fields;
    const fields::table& o = mission::object_fields;
    const field& format = need(h, "format");
    const field& end_event = need(h, "end_event");
    const field& location = need(h, "location");
    const field& end_messages = need(h, "end_messages");
    const field& vehicle_count = need(h, "vehicle_count");
    const field& object_count = need(h, "object_count");
    // The table calls these two bytes reserved; check_mission takes them for the high bytes of the
    // two record counts and wants 0 in both.
    const field& count_high_1 = need(h, "reserved_203");
    const field& count_high_2 = need(h, "reserved_205");
    const field& name = need(v, "name");
    const field& cargo = need(v, "cargo");
    const field& special_cargo = need(v, "special_cargo");
    const field& special_cargo_craft = need(v, "special_cargo_craft");
    const field& type = need(v, "type");
    const field& status = need(v, "status");
    const field& count = need(v, "count");
    const field& arrival_event = need(v, "arrival_event");
    const field& arrival_delay = need(v, "arrival_delay");
    const field& arrival_group = need(v, "arrival_flight_group");
    const field& mothership = need(v, "mothership");
    const field& by_hyperspace = need(v, "arrive_by_hyperspace");
    const field& formation = need(v, "formation");
    const field& player = need(v, "player_craft");
    const field& ai_skill = need(v, "accuracy");
    const field& order = need(v, "activity");
    const field& markings = need(v, "markings");
    const field& goal = need(v, "importance");
    const field& primary_target = need(v, "primary_target");
    const field& secondary_target = need(v, "secondary_target");
    const field& o_name = need(o, "name");
    const field& o_cargo = need(o, "cargo");
    const field& o_special_cargo = need(o, "special_cargo");
    const field& o_type = need(o, "type");
    const field& o_count = need(o, "count");
    const field& o_formation = need(o, "formation");
    const field& o_z = need(o, "z");
};

const mission_fields& mission_fields_used() {
    // Built at the first call and kept, so the lookups by name run once however many missions are
    // checked, and not during static initialisation, when the tables of another translation unit
    // might not exist yet.
    static const mission_fields m;
    return m;
}

// The view spans the full width of the field, terminator or not, and borrows the record's memory:
// it is good only as long as the loaded file is.
std::string_view bytes_of(const uint8_t* rec, const field& f, fields::element e = {}) {
    return {reinterpret_cast<const char*>(rec + fields::element_offset(f, e)), f.width};
}

// The field up to its first NUL. Without one, find returns npos and substr keeps the full width,
// so a name that fills its field stops at the field's end and does not run into the next.
std::string_view name_of(const uint8_t* rec, const field& f) {
    std::string_view b = bytes_of(rec, f);
    return b.substr(0, b.find('\0'));
}

int value(const field& f, const uint8_t* rec, fields::element e = {}) {
    return static_cast<int>(fields::get(f, rec, e));
}

}  // namespace

// Turns the raw records into the plain numbers and texts that check_mission judges. It judges
// nothing itself: values out of range are passed on as they are, and the only records left out are
// those that are not whole.
mission_values mission_values_of(const loaded_file& f) {
    const mission_fields& F = mission_fields_used();
    mission_values m;
    const uint8_t* h = f.record_data(f.first());
    m.file_size = f.bytes.size();
    // The offset of the object one past the last is where the records end, so it is the length the
    // header's counts ask for. check_mission compares it with the real size.
    m.needed_size = mission::object_offset(f.vehicle_count(), f.object_count());
    m.format = value(F.format, h);
    m.end_event = value(F.end_event, h);
    m.location = value(F.location, h);
    m.group_count_high = value(F.count_high_1, h);
    m.object_count_high = value(F.count_high_2, h);
    // Each message keeps its index, so that a finding can name end_messages[1]; the single texts
    // further down carry -1 instead and are named without brackets.
    for (size_t i = 0; i < fields::index_count(F.end_messages); ++i) {
        m.header_texts.push_back(
            {F.end_messages.name, static_cast<int>(i), bytes_of(h, F.end_messages, {0, i})});
    }
    m.groups.reserve(f.vehicle_count());
    m.objects.reserve(f.object_count());
    for (const record_ref& r : f.records) {
        // A record the file does not hold in full is left out, so groups and objects may be fewer
        // than the header's counts. check_mission counts the groups it gets here and reports the
        // shortfall by the file size.
        if (!r.whole()) continue;
        const uint8_t* rec = f.record_data(r);
        // The tables are told apart by address, not by content: a record belongs to the vehicles
        // when it points to the very table F.v refers to. A record of neither table, such as the
        // header, falls through both branches.
        if (r.table == &F.v) {
            group_values g;
            g.name = name_of(rec, F.name);
            g.craft_type = value(F.type, rec);
            g.status = value(F.status, rec);
            g.count = value(F.count, rec);
            g.arrival_event = value(F.arrival_event, rec);
            g.arrival_delay = value(F.arrival_delay, rec);
            g.arrival_group = signed_word(value(F.arrival_group, rec));
            g.mothership = signed_word(value(F.mothership, rec));
            g.by_hyperspace = value(F.by_hyperspace, rec) != 0;
            g.formation = value(F.formation, rec);
            g.player = value(F.player, rec);
            g.ai_skill = value(F.ai_skill, rec);
            g.order = value(F.order, rec);
            // Only the first element is read, which is why check_group reports it as markings[0].
            g.markings = value(F.markings, rec, {0, 0});
            g.goal = value(F.goal, rec);
            g.primary_target = signed_word(value(F.primary_target, rec));
            g.secondary_target = signed_word(value(F.secondary_target, rec));
            g.special_cargo_craft = signed_word(value(F.special_cargo_craft, rec));
            // The first byte decides: a field that starts with NUL holds no special cargo,
            // whatever bytes follow, and check_group then does not ask which craft carries it.
            g.special_cargo = rec[F.special_cargo.offset] != 0;
            // The texts go along at full width, unlike g.name, which is cut at the NUL:
            // check_texts has to see whether there is a terminator at all.
            g.texts = {{{F.name.name, -1, bytes_of(rec, F.name)},
                        {F.cargo.name, -1, bytes_of(rec, F.cargo)},
                        {F.special_cargo.name, -1, bytes_of(rec, F.special_cargo)}}};
            m.groups.push_back(std::move(g));
        } else if (r.table == &F.o) {
            object_values o;
            o.name = name_of(rec, F.o_name);
            o.type = value(F.o_type, rec);
            o.count = value(F.o_count, rec);
            o.formation = value(F.o_formation, rec);
            // As an unsigned number a negative z becomes a large one, -1 for example 65535, so a
            // single "above the last face" test in check_mission catches both ends. The finding
            // casts it back before printing.
            o.z = static_cast<uint16_t>(value(F.o_z, rec));
            o.texts = {{{F.o_name.name, -1, bytes_of(rec, F.o_name)},
                        {F.o_cargo.name, -1, bytes_of(rec, F.o_cargo)},
                        {F.o_special_cargo.name, -1, bytes_of(rec, F.o_special_cargo)}}};
            m.objects.push_back(std::move(o));
        }
    }
    return m;
}

// Reads the values without asking first whether the file is fit to be a pilot. The two flags set
// here, foreign and readable_layout, are what check_pilot tests before anything else, and it
// returns on either, so the other values of an unfit file lead to no findings.
pilot_values pilot_values_of(const loaded_file& f) {
    const fields::table& t = pilot::pilot_fields;
    static const field& format = need(t, "format_byte");
    static const field& duty = need(t, "duty_status");
    static const field& rank = need(t, "rank");
    static const field& kalidor = need(t, "kalidor");
    static const field& tod_status = need(t, "tod_status");
    static const field& current_tod = need(t, "current_tod");
    static const field& current_mission = need(t, "current_tod_mission");
    static const field& completed = need(t, "tod_missions_completed");
    // Pointers, because an array cannot hold references. Index 0 is tour 1, as in the arrays of
    // pilot_values.
    static const field* const scores[8] = {
        &need(t, "tod_1_scores"), &need(t, "tod_2_scores"), &need(t, "tod_3_scores"),
        &need(t, "tod_4_scores"), &need(t, "tod_5_scores"), &need(t, "tod_6_scores"),
        &need(t, "tod_7_scores"), &need(t, "tod_8_scores"),
    };
    pilot_values p;
    const uint8_t* rec = f.record_data(f.first());
    p.file_size = f.bytes.size();
    p.readable_layout = f.layout != pilot::file_layout::too_short;
    // The emptiness test must come first, as bytes[0] does not exist in an empty file. Such a file
    // is therefore not called foreign.
    p.foreign = !f.bytes.empty() && pilot::looks_foreign(f.bytes.size(), f.bytes[0]);
    p.format = value(format, rec);
    p.duty_status = value(duty, rec);
    p.rank = value(rank, rec);
    p.kalidor = value(kalidor, rec);
    p.current_tod = value(current_tod, rec);
    p.current_tod_mission = value(current_mission, rec);
    for (size_t tour = 0; tour < 8; ++tour) {
        p.tod_status[tour] = value(tod_status, rec, {0, tour});
        p.tod_missions_completed[tour] = value(completed, rec, {0, tour});
        const field& s = *scores[tour];
        p.tour_missions[tour] = pilot::tour_missions_in_use(static_cast<int>(tour));
        // Slots and missions are two different bounds: tour_slots limits the scores and the
        // current mission, tour_missions the completed ones. A score field whose in_use is 0
        // counts as used over its full length.
        p.tour_slots[tour] = static_cast<int>(s.in_use ? s.in_use : fields::index_count(s));
        // Scores past the tour's slots are read too, since check_pilot looks there for values that
        // should be 0. The 25 keeps the index inside the row of 25 that check_pilot walks.
        for (size_t m = 0; m < fields::index_count(s) && m < 25; ++m) {
            p.tod_scores[tour][m] = static_cast<int32_t>(fields::get(s, rec, {0, m}));
        }
    }
    return p;
}

// Picks the rules by the kind of file; whatever is neither briefing, LFD nor mission is judged as
// a pilot. The lookup matters for LFD files alone and may be null, in which case the missions a
// tour names are not searched for.
std::vector<finding> check_file(const loaded_file& f, const mission_lookup* missions) {
    std::vector<finding> out;
    if (f.kind == file_kind::briefing) return check_briefing(f);
    if (f.kind == file_kind::lfd) {
        check_lfd(lfd_image(f), missions, out);
    } else if (f.kind == file_kind::mission) {
        check_mission(mission_values_of(f), out);
    } else {
        check_pilot(pilot_values_of(f), out);
    }
    return out;
}

namespace {

bool is_directory(const std::string& path) {
    return host_io::probe(path).kind == host_io::entry_kind::directory;
}

bool is_file(const std::string& path) {
    return host_io::probe(path).kind == host_io::entry_kind::regular;
}

}  // namespace

// A folder given by the user wins and is returned untested, since prepare has tested it. Otherwise
// the default is used if it is a directory. An empty result means that there is nowhere to look,
// and the caller must then pass no lookup.
std::string missions_folder(const std::string& lfd_path, const std::string& given) {
    // Standard input lies in no folder.
    if (!given.empty() || lfd_path == "-") return given;
    std::string folder = host_io::host_directory(lfd_path);
    // The two parts are joined without a slash between them, so host_directory has to end its
    // result in one: GAME/RESOURCE/MISSIONS.LFD leads to GAME/RESOURCE/../MISSION.
    std::string beside = host_io::find_host_path(folder + "../MISSION");
    return is_directory(beside) ? beside : std::string();
}

// Tells for one mission name whether its two files are there. An entry that exists but is no
// regular file, such as a directory, counts as missing, and its description goes back along with
// the answer so that the finding can explain itself.
mission_files mission_files_in(const std::string& folder, const std::string& name) {
    // Only names that valid_mission_name passed come here: no directory in them.
    std::string dir = folder + (folder.empty() || folder.back() == '/' ? "" : "/");
    mission_files out;
    // Called once per extension. When nothing of that name exists it returns early and leaves both
    // outputs as mission_files made them.
    auto look = [&](const char* ext, bool& is, std::string& there) {
        std::string found = host_io::find_in_any_case(dir, name + ext);
        if (found.empty()) return;
        host_io::probe_result p = host_io::probe(dir + found);
        is = p.kind == host_io::entry_kind::regular;
        if (!is) there = found + " is " + (p.text.empty() ? "no file" : p.text);
    };
    // Both are looked up, whatever the first one gives; check_tours decides which of the two
    // absences is worth a finding.
    look(".XWI", out.xwi, out.xwi_there);
    look(".BRF", out.brf, out.brf_there);
    return out;
}

namespace {

const char* severity_name(severity s) {
    return s == severity::error ? "error" : "warning";
}

// The briefing of a mission M.XWI: M.BRF beside it, in any case; empty
// when there is none.
std::string briefing_beside(const std::string& mission_path) {
    // The lower-case copy serves only to test the ending. The stem is cut from the path as given,
    // because the directory part may be case-sensitive.
    std::string lower;
    for (char c : mission_path)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The length test guards the subtraction: for a path of three characters size() - 4 would wrap
    // round to a huge position, and compare would throw.
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".xwi") != 0) return {};
    std::string stem = mission_path.substr(0, mission_path.size() - 4);
    // The two usual spellings are probed directly; the search through the directory below is left
    // for mixed ones such as .Brf.
    for (const char* ext : {".BRF", ".brf"}) {
        if (is_file(stem + ext)) return stem + ext;
    }
    // The search wants a directory and a bare name, so the stem is split at the directory's
    // length: "m/T1" with "m/" leaves "T1". What it finds must still be a regular file, or the
    // mission counts as having no briefing.
    std::string dir = host_io::host_directory(stem);
    std::string found = host_io::find_in_any_case(dir, stem.substr(dir.size()) + ".brf");
    return !found.empty() && is_file(dir + found) ? dir + found : std::string();
}

// Collects findings over all the files of one run. The calls build on each other: setup binds the
// options, prepare turns the ignored names into skip_, each adds one file's findings to the output
// and the counters, and finish prints what is left and makes the exit code from the totals. An
// object therefore serves one run.
class check_command : public command {
  public:
    const char* name() const override { return "check"; }
    const char* summary() const override {
        return "what the game will choke on in a mission, what does not add up in a pilot";
    }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", files_, "pilot, mission or briefing files")->required();
        sub.add_flag("--json", json_, "the findings as a JSON array, for scripts");
        sub.add_flag("--no-briefing", no_briefing_,
                     "check a mission M.XWI alone, not with the briefing M.BRF beside it");
        sub.add_option("--ignore", ignored_, "skip the rule of that name (man xwfile lists them)")
            ->type_name("RULE");
        sub.add_option("--missions", missions_,
                       "the folder of the missions the tours name (default: MISSION beside the "
                       "LFD file's folder)")
            ->type_name("DIR");
    }
    needs needed() const override { return wants::reads_each | wants::takes_type; }
    std::vector<std::string> inputs() const override { return files_; }
    // Tests the options that CLI11 cannot judge. Returning nullopt lets the command go on; a value
    // is the exit code to stop with.
    std::optional<int> prepare(streams& io) override {
        // Without this stop a mistyped folder would make every mission of every tour look missing.
        if (!missions_.empty() && !is_directory(missions_)) {
            complain(io, "--missions: " + missions_ + " is no folder");
            return exit_trouble;
        }
        for (const std::string& r : ignored_) {
            const rule_info* rule = find_rule(r);
            // A retired name is accepted and does nothing, so a command line that still ignores
            // such a rule keeps working. There is no entry to put into skip_.
            if (rule == nullptr && is_retired_rule(r)) continue;
            if (rule == nullptr) {
                std::vector<std::string> names;
                for (const rule_info& x : check_rules()) names.emplace_back(x.name);
                complain(io, "--ignore: no rule is called " + text::printable(r) +
                                 text::did_you_mean(r, names) + " (man xwfile lists them)");
                return exit_trouble;
            }
            // Findings and skip_ both point into the one rule table, so comparing the pointers in
            // each is enough and no names are compared there.
            skip_.insert(rule);
        }
        return std::nullopt;
    }
    // Checks one loaded file. The index i must be its place in files_, as the path for messages
    // and for the folders beside the file is taken from there.
    int each(loaded_file& f, size_t i, streams& io) override {
        const std::string& path = files_[i];
        std::string folder =
            f.kind == file_kind::lfd ? missions_folder(path, missions_) : std::string();
        // The lambda holds folder by reference; that works because lookup is used only inside this
        // call, while folder still exists.
        mission_lookup lookup = [&folder](const std::string& name) {
            return mission_files_in(folder, name);
        };
        // An empty folder becomes a null lookup, so the tours are still checked for their own
        // faults but no mission is called missing for want of a place to look.
        std::vector<finding> found = check_file(f, folder.empty() ? nullptr : &lookup);
        // An LFD file without tours has no missions to look for and is not counted, so the closing
        // note appears only where something was left undone.
        if (f.kind == file_kind::lfd && folder.empty() && !lfd::tours_of(lfd_image(f)).empty())
            ++unlooked_;
        // A mission with its briefing: where they disagree.
        std::string brf_path =
            f.kind == file_kind::mission && !no_briefing_ ? briefing_beside(path) : "";
        // A mission without a briefing is no finding. One that cannot be loaded brings a
        // complaint, but the mission's own findings are still printed.
        if (!brf_path.empty()) {
            std::string why;
            auto b = load_file(brf_path, file_kind::briefing, why);
            if (b)
                check_pair(f, *b, brf_path, found);
            else
                complain(io, why + " (the briefing of " + text::printable(path) +
                                 " is not checked with it)");
        }
        const std::string shown_path = text::printable(path);
        for (const finding& x : found) {
            // Ignored findings drop out before the counters, so they change neither the totals nor
            // the exit code.
            if (skip_.count(x.rule)) continue;
            const std::string shown = x.file.empty() ? shown_path : text::printable(x.file);
            ++(x.rule->level == severity::error ? errors_ : warnings_);
            if (json_) {
                // The list gets the path as given, not the printable form; finish escapes the
                // dumped text as a whole. The value stays a string here, whatever type the field
                // has.
                list_.push_back({{"file", x.file.empty() ? path : x.file},
                                 {"record", x.record},
                                 {"field", x.field},
                                 {"value", x.value},
                                 {"severity", severity_name(x.rule->level)},
                                 {"rule", x.rule->name},
                                 {"message", x.message}});
                continue;
            }
            // The field and its value as set takes them, so that the fix can
            // be typed straight in; a numbered record's name before it.
            out_ += shown;
            out_ += ": ";
            // The record is left out when the field already says where the finding is, as in
            // header.format. A whole line reads: M.XWI: flight group 3 "Red":
            // vehicles[2].formation = 12: the game's formations run from 0 to 11 [error,
            // formation].
            if (!x.record.empty() && (x.named_record || x.field.empty())) out_ += x.record + ": ";
            if (!x.field.empty()) {
                out_ += x.field + " = " + x.value;
                if (!x.value_note.empty()) out_ += " (" + x.value_note + ")";
                out_ += ": ";
            }
            out_ += x.message;
            out_ += " [";
            out_ += severity_name(x.rule->level);
            out_ += ", ";
            out_ += x.rule->name;
            out_ += "]\n";
        }
        // Past 65536 bytes the text is written out, which bounds the memory a long run needs. With
        // --json the findings gather in list_ instead, and out_ stays empty until finish.
        if (out_.size() > 1 << 16) flush(io, out_);
        return exit_ok;
    }
    // Must come after the last file: a JSON array can only be closed once, and the count line
    // needs the final totals.
    int finish(int, size_t unreadable, streams& io) override {
        if (json_) {
            // File names need not be UTF-8: what is not comes out as U+FFFD.
            // and C1 and bidi controls are escaped.
            out_ += text::json_printable(
                list_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
            out_ += '\n';
        } else {
            // Files that could not be read are taken off the number checked and named in a note of
            // their own.
            out_ +=
                count_line(errors_, warnings_, files_.size() - unreadable, unreadable, unlooked_);
        }
        flush(io, out_);
        // An unreadable file outranks findings, as the result is then incomplete. Warnings alone
        // are enough for exit_different.
        if (unreadable > 0) return exit_trouble;
        return errors_ + warnings_ > 0 ? exit_different : exit_ok;
    }

  private:
    // Writes by length, not up to a NUL, and empties the buffer so that the next piece starts
    // fresh.
    static void flush(streams& io, std::string& out) {
        io.out.write(out.data(), static_cast<std::streamsize>(out.size()));
        out.clear();
    }
    // Builds the last line of the text output, for example "1 error, 2 warnings in 3 files (1
    // could not be read)". The parentheses appear only when there is a note.
    static std::string count_line(size_t errors, size_t warnings, size_t files, size_t unreadable,
                                  size_t unlooked) {
        auto n = [](size_t v, const char* one, const char* many) {
            return std::to_string(v) + " " + (v == 1 ? one : many);
        };
        std::string s = n(errors, "error", "errors") + ", " + n(warnings, "warning", "warnings") +
                        " in " + n(files, "file", "files");
        std::vector<std::string> notes;
        if (unreadable > 0) notes.push_back(std::to_string(unreadable) + " could not be read");
        // A check that could not look for the tours' missions says so: "0
        // errors" would vouch for missions nobody looked at.
        if (unlooked > 0)
            notes.push_back(
                std::string(files == 1 ? "the tours' missions" : "the tours' missions of ") +
                (files == 1 ? "" : n(unlooked, "file", "files")) +
                " not looked for: no MISSION folder beside the file's folder; --missions DIR "
                "names one");
        // The first note opens the parenthesis and later ones follow a semicolon; the closing one
        // is added once, after the loop.
        for (size_t i = 0; i < notes.size(); ++i) s += (i == 0 ? " (" : "; ") + notes[i];
        if (!notes.empty()) s += ")";
        return s + "\n";
    }

    std::vector<std::string> files_;
    std::vector<std::string> ignored_;
    std::string missions_;
    bool json_ = false;
    bool no_briefing_ = false;
    // Rules to leave out, as pointers into the rule table; filled by prepare and only read
    // afterwards.
    std::set<const rule_info*> skip_;
    size_t errors_ = 0, warnings_ = 0;
    size_t unlooked_ = 0;  // LFD files with tours whose missions were not looked for
    // Made an array from the start: a default json value is null, and a run without findings would
    // print null where scripts expect [].
    nlohmann::json list_ = nlohmann::json::array();
    std::string out_;  // printed in pieces
};

}  // namespace

// The class lives in an unnamed namespace, so this is the way for other code to get one.
std::unique_ptr<command> make_check_command() {
    return std::make_unique<check_command>();
}

}  // namespace xwfile
