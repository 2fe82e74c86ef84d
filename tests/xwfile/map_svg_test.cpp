#include "xwfile/map_svg.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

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

// The boxes the labels take, from the text elements of class "label": the
// renderer's monospace advance per glyph, the baseline 3 pixels above the
// box's bottom.
std::vector<svg_rect> label_boxes(const std::string& svg) {
    std::vector<svg_rect> out;
    for (const svg_element& e : elements(svg, "text")) {
        if (!e.has_class("label")) continue;
        double x = e.num("x"), y = e.num("y");
        size_t glyphs = 0;
        for (size_t i = 0; i < e.text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(e.text[i]);
            if ((c & 0xC0) == 0x80) continue;
            if (c == '&') i = e.text.find(';', i);
            ++glyphs;
        }
        out.push_back({x, y - 10, x + static_cast<double>(glyphs) * 6.7, y + 3});
    }
    return out;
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
        {"\xe2\x82", "\u0393\u00e9", "\ufffd\ufffd"},                  // cut short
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
    std::vector<svg_rect> boxes = label_boxes(svg);
    ASSERT_GT(boxes.size(), 255u);
    for (size_t a = 0; a < boxes.size(); ++a) {
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            const svg_rect &p = boxes[a], &q = boxes[b];
            bool overlap =
                p.x0 < q.x1 - 0.5 && q.x0 < p.x1 - 0.5 && p.y0 < q.y1 - 0.5 && q.y0 < p.y1 - 0.5;
            ASSERT_FALSE(overlap) << "labels " << a << " and " << b;
        }
    }
    // The player's label is placed first, whole and bold.
    EXPECT_NE(svg.find("class=\"label player\">8 Group 8 (X-Wing x3)</text>"), std::string::npos);
    // Every group and object is in the key, whether it found room on the map or not.
    EXPECT_NE(svg.find(">255 Group 255, X-Wing x3</text>"), std::string::npos);
    EXPECT_NE(svg.find(">M255 Mine 255, mines x0</text>"), std::string::npos);
    EXPECT_NE(svg.find("No room for these labels"), std::string::npos);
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
