// xwfile map MISSION [-o FILE]: the mission from above and from the side, as SVG.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host_io/host_io.h"
#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "mission_file/mission_values.h"
#include "text/printable.h"
#include "xwfile/brief_map.h"
#include "xwfile/commands_list.h"
#include "xwfile/map.h"
#include "xwfile/map_svg.h"

namespace xwfile {

namespace {

using fields::field;
using fields::need;

// The element of a point field whose index has that name ("waypoint 2").
size_t point_index(const field& f, const char* name) {
    // The comparison goes through string_view so that it looks at the characters, not at the
    // addresses of two C strings. A name that is not found means the field table and this code
    // disagree, which no input can mend, so the search ends in abort and callers need not test the
    // result.
    for (size_t i = 0; i < f.index_names.size(); ++i) {
        if (std::string_view(f.index_names[i]) == name) return i;
    }
    std::fprintf(stderr, "xwfile: the point fields have no point %s\n", name);
    std::abort();
}

// The text ends at the first NUL or at the field's width, whichever comes first. A name that fills
// its field has no NUL, and without the width test the scan would run on into the next field.
std::string text_field(const uint8_t* rec, const field& f) {
    const char* p = reinterpret_cast<const char*>(rec + f.offset);
    size_t n = 0;
    while (n < f.width && p[n] != '\0') ++n;
    return std::string(p, n);
}

// The marker of an object, by the group of its type in the mission table.
map_object_kind kind_of(mission::type_group g) {
    // A backdrop becomes a planet, and that changes more than its marker: map_svg leaves planets
    // out of the extent that sets the scale, unless nothing else is there to measure. Groups not
    // listed here fall to the plain "other" marker.
    switch (g) {
        case mission::type_group::mine:
            return map_object_kind::mine;
        case mission::type_group::satellite:
            return map_object_kind::satellite;
        case mission::type_group::buoy:
            return map_object_kind::buoy;
        case mission::type_group::probe:
            return map_object_kind::probe;
        case mission::type_group::backdrop:
            return map_object_kind::planet;
        case mission::type_group::platform:
            return map_object_kind::platform;
        default:
            return map_object_kind::other;
    }
}

}  // namespace

// Walks the records once and sorts them by their table into groups and objects. The field lookups
// are static, so they are made on the first call and serve every later record and call.
map_input map_input_of(const loaded_file& f) {
    const fields::table& v = mission::vehicle_fields;
    const fields::table& o = mission::object_fields;
    static const field& name = need(v, "name");
    static const field& type = need(v, "type");
    static const field& count = need(v, "count");
    static const field& iff = need(v, "radar_id");
    static const field& player = need(v, "player_craft");
    static const field& px = need(v, "point_x");
    static const field& py = need(v, "point_y");
    static const field& pz = need(v, "point_z");
    static const field& pe = need(v, "point_enabled");
    static const field& o_name = need(o, "name");
    static const field& o_type = need(o, "type");
    static const field& o_count = need(o, "count");
    static const field& ox = need(o, "x");
    static const field& oy = need(o, "y");
    static const field& oz = need(o, "z");
    // The indexes come from the names of point_x alone but are used on point_y, point_z and
    // point_enabled too, so the four fields must list their points in the same order.
    static const size_t starts[3] = {point_index(px, "start 1"), point_index(px, "start 2"),
                                     point_index(px, "start 3")};
    static const size_t waypoints[3] = {point_index(px, "waypoint 1"),
                                        point_index(px, "waypoint 2"),
                                        point_index(px, "waypoint 3")};
    static const size_t hyperspace = point_index(px, "hyperspace");

    map_input in;
    // The file's own name: where it was read from is no part of the picture.
    in.title = f.path == "-" ? std::string("standard input")
                             : std::filesystem::path(f.path).filename().string();
    // Groups and objects are numbered apart, each from 1, and the map tells them apart as "1" and
    // "M1". A number is given only after the test for a whole record, so a skipped record uses
    // none up.
    int groups = 0, objects = 0;
    for (const record_ref& r : f.records) {
        // A record the file holds only in part is left off the map.
        if (!r.whole()) continue;
        const uint8_t* rec = f.record_data(r);
        // A record's type is told by the address of its table, not by its contents. Records of any
        // table but these two are passed over.
        if (r.table == &v) {
            map_flight_group g;
            g.number = ++groups;
            g.name = text_field(rec, name);
            int t = static_cast<int>(fields::get(type, rec));
            g.craft = fields::meaning_in(type, rec, t);
            // A craft type without a known meaning still gets a label, made from its number: 200
            // would read "type 200".
            if (g.craft.empty()) g.craft = "type " + std::to_string(t);
            g.count = static_cast<int>(fields::get(count, rec));
            g.iff = static_cast<int>(fields::get(iff, rec));
            g.side = fields::meaning(iff, g.iff);
            g.player = fields::get(player, rec) != 0;
            auto point = [&](size_t i) {
                return map_point{static_cast<int>(fields::get(px, rec, {0, i})),
                                 static_cast<int>(fields::get(py, rec, {0, i})),
                                 static_cast<int>(fields::get(pz, rec, {0, i})),
                                 fields::get(pe, rec, {0, i}) != 0};
            };
            // Slot i holds point i + 1. The order matters to the drawing: start_index takes the
            // first enabled start, and route_of joins the waypoints in slot order.
            for (size_t i = 0; i < 3; ++i) {
                g.starts[i] = point(starts[i]);
                g.waypoints[i] = point(waypoints[i]);
            }
            // The game starts a group at start 1 whether it is enabled or not,
            // and picks start 2 or 3 at random where they are.
            g.starts[0].enabled = true;
            g.hyperspace = point(hyperspace);
            in.groups.push_back(std::move(g));
        } else if (r.table == &o) {
            map_object m;
            m.number = ++objects;
            m.name = text_field(rec, o_name);
            int t = static_cast<int>(fields::get(o_type, rec));
            const char* type_name = mission::type_name(t);
            // type_name may give null for a number it does not know, so the pointer is tested
            // before a string is made from it.
            m.kind_name = type_name ? type_name : "object type " + std::to_string(t);
            m.kind = kind_of(mission::group_of(t));
            m.count = static_cast<int>(fields::get(o_count, rec));
            m.x = static_cast<int>(fields::get(ox, rec));
            m.y = static_cast<int>(fields::get(oy, rec));
            m.z = static_cast<int>(fields::get(oz, rec));
            in.objects.push_back(std::move(m));
        }
    }
    return in;
}

namespace {

// The options are bound in setup and filled by the parser. After that prepare looks at the output
// path alone, and run does the checks that need the file's contents.
class map_command : public command {
  public:
    const char* name() const override { return "map"; }
    const char* summary() const override {
        return "a mission from above and from the side, as an SVG picture";
    }
    void setup(CLI::App& sub) override {
        // CLI11 keeps references to file_ and output_ and writes to them when it parses, so this
        // object must still exist then.
        sub.add_option("MISSION", file_, "a mission file, or a briefing")->required();
        sub.add_option("-o,--output", output_,
                       "where the SVG goes (- or none: standard output); for a briefing, the "
                       "folder its pages go into")
            ->type_name("FILE");
    }
    needs needed() const override { return wants::reads_all | wants::takes_type; }
    std::vector<std::string> inputs() const override { return {file_}; }
    std::optional<int> prepare(streams& io) override {
        // Where the picture cannot go is said before any work is done: a
        // device, a pipe, a link. A folder is for a briefing's pages.
        if (output_.empty() || output_ == "-") return std::nullopt;
        // Whether the input is a briefing is not known yet, so a directory passes here; run turns
        // it down once the file proves to be a mission.
        if (host_io::probe(output_).kind == host_io::entry_kind::directory) return std::nullopt;
        if (!picture_may_go(output_, io)) return exit_trouble;
        return std::nullopt;
    }
    int run(std::vector<loaded_file>& files, streams& io) override {
        const loaded_file& f = files[0];
        // Briefings leave before the directory test below, since for them a directory is a proper
        // output.
        if (f.kind == file_kind::briefing) return briefing_map(f, file_, output_, io);
        if (f.kind != file_kind::mission) {
            complain(io, file_ + " is " + a_kind_file(f.kind) + "; a map is made of a mission");
            return exit_trouble;
        }
        static const fields::field& format = need(mission::header_fields, "format");
        int64_t fmt = fields::get(format, f.record_data(f.first()));
        // An empty file has no format byte to complain of, so it is let past this test.
        if (!f.bytes.empty() && fmt != mission::format_value) {
            complain(io,
                     file_ + ": format byte " + std::to_string(fmt) + ", not 2: no mission file");
            return exit_trouble;
        }
        const bool to_file = !output_.empty() && output_ != "-";
        if (to_file && host_io::probe(output_).kind == host_io::entry_kind::directory) {
            complain(io, output_ + " is a directory; a mission's map is one picture, -o FILE");
            return exit_trouble;
        }
        // A slip of the keyboard must not put a picture over the mission.
        if (to_file && host_io::same_file(file_, output_)) {
            complain(io, output_ + " is the mission itself; it was not written");
            return exit_trouble;
        }
        // A cut file is no failure: the complaint is made, the map is drawn from the whole
        // records, and the status can still be exit_ok.
        if (f.cut_off()) {
            complain(io, file_ + " is cut off (" + f.missing +
                             "); the map shows the records it holds whole");
        }
        std::string svg = map_svg(map_input_of(f));
        if (!to_file) {
            // The status here does not tell whether the write worked. The stream is main's own
            // buffer, and main flushes it after the run and turns a failed write into
            // exit_trouble.
            io.out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
            return exit_ok;
        }
        if (!save_picture(output_, svg, io)) return exit_trouble;
        // The note goes to the error stream, which keeps standard output for the picture alone.
        io.err << "wrote " << text::printable(output_) << "\n";
        return exit_ok;
    }

  private:
    std::string file_;
    std::string output_;
};

}  // namespace

// The class is local to this file, so other files can get the command only through this function;
// the caller owns it.
std::unique_ptr<command> make_map_command() {
    return std::make_unique<map_command>();
}

}  // namespace xwfile
