#pragma once
// The picture of a mission: a top view (X across, Y up) and a side view (X
// across, Z up) at one scale, every flight group's start point as a marker
// in its side's colour with its route drawn after it, the map objects as
// their own markers, a scale bar in kilometres, a legend and a numbered key.
//
// Pure: plain records in, SVG text out. Names are taken as the file's own
// bytes (code page 437) and are escaped here, whatever they hold.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace xwfile {

// Appends printf-formatted text to an SVG being built, at most 511 bytes a
// call: the numbers and short words of its attributes.
__attribute__((format(printf, 2, 3))) void svg_printf(std::string& out, const char* fmt, ...);

// The game's distance unit: 160 to a kilometre.
inline constexpr double units_per_km = 160.0;

struct map_point {
    int x = 0, y = 0, z = 0;
    bool enabled = false;
};

struct map_flight_group {
    int number = 0;     // as the key and the checks count them, from 1
    std::string name;   // the file's bytes
    std::string craft;  // the craft type's name
    int count = 0;
    int iff = 0;       // chooses the colour
    std::string side;  // the IFF value's name, for the legend
    bool player = false;
    // Where it may appear (the first enabled start point is where it is
    // drawn), then where it flies, in order, and where it leaves.
    std::array<map_point, 3> starts{};
    std::array<map_point, 3> waypoints{};
    map_point hyperspace;
};

enum class map_object_kind { mine, satellite, buoy, probe, planet, platform, other };

struct map_object {
    int number = 0;
    std::string name;  // the file's bytes
    std::string kind_name;
    map_object_kind kind = map_object_kind::other;
    int count = 0;
    int x = 0, y = 0, z = 0;
};

struct map_input {
    std::string title;  // the file's name as given: any bytes
    std::vector<map_flight_group> groups;
    std::vector<map_object> objects;
};

std::string map_svg(const map_input& in);

// Text made safe for XML character data and attribute values. Code page
// bytes become their glyphs (control bytes their PC pictures, which XML
// allows where it refuses the bytes themselves).
std::string xml_text_cp437(const std::string& bytes);
// The same for text that should be UTF-8 (a file name): bytes that do not
// form UTF-8 become U+FFFD, control characters their pictures; C1 and bidi
// controls and the line and paragraph separators become U+FFFD too, so that
// a name cannot turn the picture's text around.
std::string xml_text_utf8(const std::string& text);

}  // namespace xwfile
