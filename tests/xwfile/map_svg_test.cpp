#include "xwfile/map_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "xwfile/loaded_file.h"
#include "xwfile/map.h"

namespace {

using namespace xwfile;

map_flight_group group(int number, const std::string& name, int x, int y, int z = 0) {
    map_flight_group g;
    g.number = number;
    g.name = name;
    g.craft = "X-Wing";
    g.count = 3;
    g.iff = 1;
    g.side = "FRIENDLY";
    g.starts[0] = {x, y, z, true};
    return g;
}

// One element of the SVG: its tag, its attributes, the text up to the next tag.
struct svg_element {
    std::string tag;
    std::map<std::string, std::string> attr;
    std::string text;
    double num(const std::string& name) const { return std::stod(attr.at(name)); }
    bool has_class(const std::string& c) const {
        auto it = attr.find("class");
        return it != attr.end() &&
               (" " + it->second + " ").find(" " + c + " ") != std::string::npos;
    }
};

// Every element of the page in order, or those of one tag.
std::vector<svg_element> elements(const std::string& svg, const std::string& tag = "") {
    std::vector<svg_element> out;
    for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        size_t p = at + 1;
        if (p >= svg.size() || !std::isalpha(static_cast<unsigned char>(svg[p]))) continue;
        svg_element e;
        while (p < svg.size() &&
               (std::isalnum(static_cast<unsigned char>(svg[p])) || svg[p] == '-'))
            e.tag += svg[p++];
        for (;;) {
            while (p < svg.size() && svg[p] == ' ') ++p;
            if (p >= svg.size() || svg[p] == '>' || svg[p] == '/' || svg[p] == '?') break;
            size_t eq = svg.find('=', p);
            std::string name = svg.substr(p, eq - p);
            size_t close = svg.find('"', eq + 2);
            e.attr[name] = svg.substr(eq + 2, close - eq - 2);
            p = close + 1;
        }
        size_t end = svg.find('>', p);
        if (end != std::string::npos && svg[end - 1] != '/') {
            e.text = svg.substr(end + 1, svg.find('<', end) - end - 1);
        }
        if (tag.empty() || e.tag == tag) out.push_back(std::move(e));
    }
    return out;
}

struct svg_rect {
    double x0, y0, x1, y1;
};

// ---- what a page covers, read back from its SVG

// The metrics the map reckons with: DejaVu Sans Mono's advance, ascent and descent in em.
constexpr double advance_em = 0.602, ascent_em = 0.76, descent_em = 0.24;

struct drawn {
    svg_rect box;
    std::string what;  // for messages: the tag and its text or position
};

// The font size of each class, from the page's own style sheet.
std::map<std::string, double> font_sizes(const std::string& svg) {
    std::map<std::string, double> sizes;
    size_t from = svg.find("<style>"), to = svg.find("</style>");
    std::string sheet = svg.substr(from, to - from);
    for (size_t at = sheet.find("\n."); at != std::string::npos; at = sheet.find("\n.", at + 1)) {
        size_t name_end = sheet.find_first_of(" .{", at + 2);
        std::string name = sheet.substr(at + 2, name_end - at - 2);
        size_t rule_end = sheet.find('}', at);
        size_t fs = sheet.find("font-size: ", at);
        if (fs < rule_end && !sizes.count(name)) sizes[name] = std::stod(sheet.substr(fs + 11));
    }
    return sizes;
}

size_t glyphs_of(const std::string& text) {
    size_t glyphs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        if (c == '&') i = text.find(';', i);
        ++glyphs;
    }
    return glyphs;
}

// Every text's box, from its position, class and glyphs.
std::vector<drawn> text_boxes(const std::string& svg) {
    std::map<std::string, double> sizes = font_sizes(svg);
    std::vector<drawn> out;
    for (const svg_element& e : elements(svg, "text")) {
        std::string cls = e.attr.count("class") ? e.attr.at("class") : "";
        cls = cls.substr(0, cls.find(' '));
        double size = sizes.count(cls) ? sizes.at(cls) : 11;
        double w = static_cast<double>(glyphs_of(e.text)) * advance_em * size;
        double x = e.num("x"), y = e.num("y");
        bool middle = cls == "scale-text" ||
                      (e.attr.count("text-anchor") && e.attr.at("text-anchor") == "middle");
        if (middle) x -= w / 2;
        out.push_back({{x, y - ascent_em * size, x + w, y + descent_em * size}, "text " + e.text});
    }
    return out;
}

// The box of a path made of M, m, l, L, h, v and z steps.
svg_rect path_box(const std::string& d) {
    svg_rect b{1e9, 1e9, -1e9, -1e9};
    double x = 0, y = 0;
    size_t i = 0;
    auto number = [&]() {
        while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
        size_t used = 0;
        double v = std::stod(d.substr(i), &used);
        i += used;
        return v;
    };
    auto add = [&]() {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
    };
    while (i < d.size()) {
        char c = d[i++];
        if (c == 'M' || c == 'L') {
            x = number(), y = number();
        } else if (c == 'm' || c == 'l') {
            x += number(), y += number();
        } else if (c == 'h') {
            x += number();
        } else if (c == 'v') {
            y += number();
        } else {
            continue;
        }
        add();
    }
    return b;
}

// The markers: circles, squares and shapes of the panels and the legend,
// without the page's and the panels' own rectangles and the arrowheads' pattern.
std::vector<drawn> marker_boxes(const std::string& svg) {
    std::vector<drawn> out;
    for (const svg_element& e : elements(svg)) {
        std::string at = e.tag + " at " + (e.attr.count("x") ? e.attr.at("x") : "") +
                         (e.attr.count("cx") ? e.attr.at("cx") : "");
        if (e.tag == "circle") {
            double r = e.num("r") + (e.attr.count("stroke-width") ? e.num("stroke-width") / 2 : 0);
            out.push_back(
                {{e.num("cx") - r, e.num("cy") - r, e.num("cx") + r, e.num("cy") + r}, at});
        } else if (e.tag == "rect" && e.attr.count("x") && !e.has_class("panel")) {
            out.push_back({{e.num("x"), e.num("y"), e.num("x") + e.num("width"),
                            e.num("y") + e.num("height")},
                           at});
        } else if (e.tag == "path" && !e.has_class("scale") &&
                   e.attr.at("d").rfind("M0 0L10 5", 0) != 0) {
            out.push_back({path_box(e.attr.at("d")), "path " + e.attr.at("d")});
        }
    }
    return out;
}

struct segment {
    double x1, y1, x2, y2;
};

// The box of the arrowhead at the end of each route: 7 strokes of 1.6 pixels.
std::vector<drawn> arrowhead_boxes(const std::string& svg) {
    std::vector<drawn> out;
    const double len = 7 * 1.6;
    for (const svg_element& e : elements(svg, "line")) {
        if (!e.attr.count("marker-end")) continue;
        double x1 = e.num("x1"), y1 = e.num("y1"), x2 = e.num("x2"), y2 = e.num("y2");
        double l = std::hypot(x2 - x1, y2 - y1);
        if (l == 0) continue;
        double ux = (x2 - x1) / l, uy = (y2 - y1) / l;
        double bx = x2 - ux * len, by = y2 - uy * len, hx = -uy * len / 2, hy = ux * len / 2;
        out.push_back({{std::min({x2, bx + hx, bx - hx}), std::min({y2, by + hy, by - hy}),
                        std::max({x2, bx + hx, bx - hx}), std::max({y2, by + hy, by - hy})},
                       "arrowhead at " + e.attr.at("x2") + "," + e.attr.at("y2")});
    }
    return out;
}

bool boxes_overlap(const svg_rect& p, const svg_rect& q) {
    // Half a pixel of give: boxes that only touch do not overprint.
    return p.x0 < q.x1 - 0.5 && q.x0 < p.x1 - 0.5 && p.y0 < q.y1 - 0.5 && q.y0 < p.y1 - 0.5;
}

// Whether the segment runs through the inside of the box.
bool crosses(const segment& s, const svg_rect& b) {
    svg_rect r{b.x0 + 0.5, b.y0 + 0.5, b.x1 - 0.5, b.y1 - 0.5};
    double t0 = 0, t1 = 1, dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1 - r.x0, r.x1 - s.x1, s.y1 - r.y0, r.y1 - s.y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// No text over a text, and no marker, arrowhead or leader line over a text.
void expect_no_overprint(const std::string& svg) {
    std::vector<drawn> texts = text_boxes(svg);
    for (size_t a = 0; a < texts.size(); ++a) {
        for (size_t b = a + 1; b < texts.size(); ++b) {
            EXPECT_FALSE(boxes_overlap(texts[a].box, texts[b].box))
                << texts[a].what << " | " << texts[b].what;
        }
    }
    for (const auto& list : {marker_boxes(svg), arrowhead_boxes(svg)}) {
        for (const drawn& m : list) {
            for (const drawn& t : texts)
                EXPECT_FALSE(boxes_overlap(m.box, t.box)) << m.what << " | " << t.what;
        }
    }
    for (const svg_element& e : elements(svg, "line")) {
        if (!e.has_class("leader")) continue;
        segment s{e.num("x1"), e.num("y1"), e.num("x2"), e.num("y2")};
        for (const drawn& t : texts)
            EXPECT_FALSE(crosses(s, t.box)) << "leader to " << e.attr.at("x2") << " | " << t.what;
    }
}

size_t count_of(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

// Every coordinate: none may be NaN or infinite, and every one lies on the page.
void expect_coordinates_on_page(const std::string& svg) {
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    for (const svg_element& e : elements(svg)) {
        for (const char* name : {"cx", "cy", "x", "y", "x1", "y1", "x2", "y2"}) {
            if (!e.attr.count(name)) continue;
            double v = e.num(name);
            EXPECT_GE(v, -20) << e.tag << " " << name;
            EXPECT_LE(v, 5000) << e.tag << " " << name;
        }
    }
}

TEST(MapSvg, HostileNamesAreEscapedAndControlBytesDrawn) {
    map_input in;
    in.title = "m<&>\"'\x01\xff.xwi";  // a file name need not be UTF-8
    in.groups.push_back(group(1, "<b>&amp;\"'\x01\x1b\x7f\xe9", 0, 0));
    map_object o;
    o.number = 1;
    o.name = "</text><script>";
    o.kind_name = "mines";
    o.kind = map_object_kind::mine;
    in.objects.push_back(o);
    std::string svg = map_svg(in);
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("</text><"), std::string::npos);
    EXPECT_EQ(svg.find('\x01'), std::string::npos);
    EXPECT_EQ(svg.find('\x1b'), std::string::npos);
    EXPECT_EQ(svg.find('\x7f'), std::string::npos);
    EXPECT_NE(svg.find("&lt;b&gt;&amp;amp;&quot;&#39;\u263a\u2190\u2302\u0398"), std::string::npos);
    EXPECT_NE(svg.find("m&lt;&amp;&gt;&quot;&#39;\u2401\ufffd.xwi"), std::string::npos);
    EXPECT_NE(svg.find("&lt;/text&gt;&lt;script&gt;"), std::string::npos);
}

TEST(MapSvg, TextForXmlTables) {
    struct Case {
        const char* in;
        const char* cp437;
        const char* utf8;
    };
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"\t\n\r", "\u25cb\u25d9\u266a", "\u2409\u240a\u240d"},
        {"\xc3\xa9", "\u251c\u2310", "\u00e9"},
        {"\xc0\xaf", "\u2514\u00bb", "\ufffd\ufffd"},                  // an overlong slash
        {"\xed\xa0\x80", "\u03c6\u00e1\u00c7", "\ufffd\ufffd\ufffd"},  // a surrogate
        {"\xc2\x85", "\u252c\u00e0", "\ufffd"},                        // C1 control
        {"a\u202eb\u2066",
         "a\u0393\u00c7\u00ab"
         "b\u0393\u00fc\u00aa",
         "a\ufffdb\ufffd"},                            // bidi
        {"\xe2\x82", "\u0393\u00e9", "\ufffd\ufffd"},  // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(xml_text_cp437(c.in), c.cp437);
        EXPECT_EQ(xml_text_utf8(c.in), c.utf8);
    }
}

TEST(MapSvg, CrowdedStartPointsGetLabelsThatDoNotOverlap) {
    // 255 groups: a ring of 40 at one place, the rest on a tight grid.
    map_input in;
    for (int i = 0; i < 255; ++i) {
        int x = i < 40 ? 0 : (i % 15) * 90;
        int y = i < 40 ? 0 : (i / 15) * 60;
        in.groups.push_back(group(i + 1, "Group " + std::to_string(i + 1), x, y));
        in.groups.back().player = i == 7;
    }
    for (int i = 0; i < 255; ++i) {
        map_object o;
        o.number = i + 1;
        o.name = "Mine " + std::to_string(i + 1);
        o.kind = map_object_kind::mine;
        o.kind_name = "mines";
        o.x = -2000 + (i % 17) * 100;
        o.y = -1500 + (i / 17) * 100;
        in.objects.push_back(o);
    }
    std::string svg = map_svg(in);
    size_t labels = 0;
    for (const svg_element& e : elements(svg, "text")) labels += e.has_class("label");
    // A label crosses nothing: those round the edges of the crowd find room.
    ASSERT_GT(labels, 100u);
    expect_no_overprint(svg);
    // The player's label is placed first, whole and bold.
    EXPECT_NE(svg.find("class=\"label player\">8 Group 8 (X-Wing x3)</text>"), std::string::npos);
    // Every group and object is in the key, whether it found room on the map or not.
    EXPECT_NE(svg.find(">255 Group 255, X-Wing x3</text>"), std::string::npos);
    EXPECT_NE(svg.find(">M255 Mine 255, mines x0</text>"), std::string::npos);
    EXPECT_NE(svg.find("No room for these labels"), std::string::npos);
    expect_coordinates_on_page(svg);
}

TEST(MapSvg, NothingIsDrawnOverAnyTextOnTheSampleMissions) {
    for (const std::string& name : support::example_names(".XWI")) {
        SCOPED_TRACE(name);
        loaded_file f = view_bytes(name, file_kind::mission, support::example_file(name));
        std::string svg = map_svg(map_input_of(f));
        expect_no_overprint(svg);
        // The page's title is the file's own name.
        EXPECT_NE(svg.find("<title>" + name + "</title>"), std::string::npos);
    }
}

TEST(MapSvg, NothingIsDrawnOverAnyTextInACrowdOf48Groups) {
    // Six packs of eight on a line, with routes through one another, mines
    // among them, and planets far off on every side.
    map_input in;
    for (int i = 0; i < 48; ++i) {
        map_flight_group g = group(i + 1, "Crowd group " + std::to_string(i + 1),
                                   (i / 8) * 500 + (i % 8) * 15, (i % 3) * 20, (i % 4) * 25);
        g.iff = i % 4;
        g.player = i == 20;
        g.craft = i % 2 ? "TIE Interceptor" : "Assault Gunboat";
        g.waypoints[0] = {2500 - (i / 8) * 500, 400 - (i % 8) * 90, (i % 5) * 40, true};
        g.hyperspace = {-600, i * 20, 0, i % 3 == 0};
        in.groups.push_back(g);
    }
    for (int i = 0; i < 12; ++i) {
        map_object o;
        o.number = i + 1;
        o.name = i < 8 ? "Field " + std::to_string(i + 1) : "";
        o.kind = i < 8 ? map_object_kind::mine : map_object_kind::planet;
        o.kind_name = i < 8 ? "mines" : "planet";
        o.count = 3;
        o.x = i < 8 ? i * 300 : (i % 2 ? 90000 : -90000);
        o.y = i < 8 ? 100 : (i < 10 ? 90000 : -90000);
        o.z = i < 8 ? -50 : (i % 2 ? -90000 : 90000);
        in.objects.push_back(o);
    }
    std::string svg = map_svg(in);
    expect_no_overprint(svg);
    // Most labels still find a place.
    size_t labels = 0;
    for (const svg_element& e : elements(svg, "text")) labels += e.has_class("label");
    EXPECT_GT(labels, 60u);
    expect_coordinates_on_page(svg);
}

TEST(MapSvg, DegenerateMissionsStillGiveAPage) {
    struct Case {
        const char* what;
        std::vector<map_flight_group> groups;
    };
    map_flight_group far_corner = group(1, "A", -32768, -32768, -32768);
    map_flight_group other_corner = group(2, "B", 32767, 32767, 32767);
    other_corner.hyperspace = {-32768, 32767, 0, true};
    const Case cases[] = {
        {"no flight groups", {}},
        {"all at one place", {group(1, "A", 5, 5), group(2, "B", 5, 5), group(3, "C", 5, 5)}},
        {"the ends of the 16-bit range", {far_corner, other_corner}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map_input in;
        in.groups = c.groups;
        std::string svg = map_svg(in);
        EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
        EXPECT_NE(svg.find(" km</text>"), std::string::npos);
        expect_coordinates_on_page(svg);
    }
    map_input none;
    EXPECT_NE(map_svg(none).find("No flight groups and no map objects"), std::string::npos);
}

TEST(MapSvg, RouteRunsThroughTheEnabledPointsInOrder) {
    map_input in;
    map_flight_group g = group(1, "Red", 0, 0);
    g.starts[1] = {900, 900, 0, true};  // another start point: not on the route
    g.waypoints[0] = {1600, 0, 0, true};
    g.waypoints[1] = {3200, 3200, 0, false};
    g.waypoints[2] = {0, 1600, 0, true};
    g.hyperspace = {-1600, -1600, 0, true};
    in.groups.push_back(g);
    std::string svg = map_svg(in);
    std::vector<svg_element> legs;
    for (const svg_element& e : elements(svg, "line")) {
        if (e.has_class("route")) legs.push_back(e);
    }
    // Three legs in each panel, then the two of the legend.
    ASSERT_EQ(legs.size(), 8u);
    for (size_t panel = 0; panel < 2; ++panel) {
        const svg_element* p = &legs[3 * panel];
        for (size_t i = 0; i + 1 < 3; ++i) {
            EXPECT_EQ(p[i].attr.at("x2"), p[i + 1].attr.at("x1"));
            EXPECT_EQ(p[i].attr.at("y2"), p[i + 1].attr.at("y1"));
        }
        EXPECT_FALSE(p[0].has_class("hyper"));
        EXPECT_FALSE(p[1].has_class("hyper"));
        EXPECT_TRUE(p[2].has_class("hyper"));  // the last leg goes to the hyperspace point
    }
    // In the top view the legs go east, then north-west, then south-west.
    EXPECT_GT(legs[0].num("x2"), legs[0].num("x1"));
    EXPECT_LT(legs[1].num("x2"), legs[0].num("x2"));
    EXPECT_LT(legs[1].num("y2"), legs[0].num("y2"));                  // north is up: smaller page y
    EXPECT_EQ(count_of(svg, "stroke-dasharray=\"2 1.5\""), 2u + 1u);  // both panels, the legend
}

TEST(MapSvg, ScaleBarMatchesTheGrid) {
    // Groups 10 km apart: the bar's length in pixels over its kilometres is
    // the distance between them over 10.
    map_input in;
    in.groups.push_back(group(1, "A", 0, 0));
    in.groups.push_back(group(2, "B", 1600, 0));
    std::string svg = map_svg(in);
    std::vector<svg_element> all = elements(svg);
    double px_per_km = 0;
    std::vector<double> xs;
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const svg_element& e = all[i];
        if (e.tag == "path" && e.has_class("scale") && px_per_km == 0) {
            // "M x y v6 h LENGTH v-6", then the text "N km".
            const std::string& d = e.attr.at("d");
            double length = std::stod(d.substr(d.find('h') + 1));
            double km = std::stod(all[i + 1].text);
            px_per_km = length / km;
        }
        if (e.tag == "circle" && e.attr.count("r") && e.attr.at("r") == "5")
            xs.push_back(e.num("cx"));
    }
    ASSERT_GT(px_per_km, 0);
    ASSERT_GE(xs.size(), 2u);
    EXPECT_NEAR((xs[1] - xs[0]) / 10, px_per_km, 0.1);
}

TEST(MapSvg, PlayerGroupStandsOutAndSidesAreInTheLegend) {
    map_input in;
    in.groups.push_back(group(1, "Red", 0, 0));
    in.groups.back().player = true;
    in.groups.push_back(group(2, "Alpha", 800, 0));
    in.groups.back().iff = 2;
    in.groups.back().side = "ENEMY";
    in.groups.push_back(group(3, "Odd", 0, 800));
    in.groups.back().iff = 9;
    std::string svg = map_svg(in);
    // The ring: in both panels and in the legend.
    EXPECT_EQ(count_of(svg, "r=\"12\" fill=\"none\" stroke=\"#e6a700\""), 3u);
    EXPECT_NE(svg.find(">IFF 1 FRIENDLY</text>"), std::string::npos);
    EXPECT_NE(svg.find(">IFF 2 ENEMY</text>"), std::string::npos);
    EXPECT_NE(svg.find(">other IFF values</text>"), std::string::npos);
    EXPECT_NE(svg.find("class=\"key player\">1 Red, X-Wing x3, player</text>"), std::string::npos);
}

}  // namespace
