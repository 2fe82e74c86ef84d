#include "xwfile/map_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "text/cp437.h"
#include "text/printable.h"

namespace xwfile {

void svg_printf(std::string& out, const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    out.append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

namespace {

// ---- text

void append_escaped(std::string& out, char32_t cp) {
    switch (cp) {
        case '&':
            out += "&amp;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        case '"':
            out += "&quot;";
            return;
        case '\'':
            out += "&#39;";
            return;
        default:
            break;
    }
    // XML 1.0 has no place for C0 controls (even as references), DEL or the
    // C1 range: they are drawn as the pictures of the control characters.
    if (cp < 0x20) cp = 0x2400 + cp;
    if (cp == 0x7F) cp = 0x2421;
    if (cp >= 0x80 && cp < 0xA0) cp = 0xFFFD;
    text::append_utf8(out, cp);
}

// At most `limit` glyphs of a name; a cut name ends in an ellipsis.
std::string short_name(const std::string& bytes, size_t limit) {
    // The limit counts raw bytes, and each CP437 byte is one glyph. Cutting before the conversion
    // keeps an entity or a UTF-8 sequence from being split. With limit 20, a 25-byte name gives 19
    // glyphs and the ellipsis. The limit must be at least 1, or limit - 1 wraps round.
    if (bytes.size() <= limit) return xml_text_cp437(bytes);
    return xml_text_cp437(bytes.substr(0, limit - 1)) + "\u2026";
}

// A text and a number, built by appending: GCC 12 misreads a literal joined
// to a temporary string as an overlapping copy in optimised builds.
std::string joined(const char* text, long long n) {
    std::string s = text;
    s += std::to_string(n);
    return s;
}

// ---- colours and shapes

struct side_style {
    // Also the colour of the side's routes and of their arrowheads.
    const char* fill;
    // Outlines the markers and colours the small marks at waypoints, hyperspace points and
    // alternative starts.
    const char* dark;
};

// IFF 0 to 3, then one colour for any other value.
constexpr side_style side_styles[] = {
    {"#8c8c8c", "#4d4d4d"}, {"#2ca02c", "#17601a"}, {"#d62728", "#861718"},
    {"#1f77b4", "#124a70"}, {"#9467bd", "#5a3d78"},
};
// Index of the catch-all colour. It must remain the last entry of side_styles, as side_index sends
// everything outside 0 to 3 here.
constexpr size_t other_side = 4;

// The result is always a valid index into side_styles: 2 stays 2, while -1 and 7 both give 4. The
// same index names the arrow markers that map_svg defines.
size_t side_index(int iff) {
    return iff >= 0 && iff < static_cast<int>(other_side) ? static_cast<size_t>(iff) : other_side;
}

const char* const player_ring = "#e6a700";

struct object_style {
    map_object_kind kind;
    const char* legend;
    const char* colour;
};

// The order here is the order of the legend's rows. The last entry doubles as the fallback of
// style_of, so "other object" must stay at the end.
constexpr object_style object_styles[] = {
    {map_object_kind::mine, "mines", "#a0522d"},
    {map_object_kind::satellite, "satellite", "#138d9a"},
    {map_object_kind::buoy, "buoy", "#138d9a"},
    {map_object_kind::probe, "probe", "#138d9a"},
    {map_object_kind::planet, "planet", "#3b6fb6"},
    {map_object_kind::platform, "training platform", "#e07000"},
    {map_object_kind::other, "other object", "#707070"},
};

const object_style& style_of(map_object_kind kind) {
    for (const object_style& s : object_styles) {
        if (s.kind == kind) return s;
    }
    return object_styles[std::size(object_styles) - 1];
}

void object_shape(std::string& out, map_object_kind kind, double x, double y) {
    const char* c = style_of(kind).colour;
    switch (kind) {
        case map_object_kind::mine:
            svg_printf(out,
                       "<path d=\"M%.1f %.1fl8 8m0 -8l-8 8\" stroke=\"%s\" stroke-width=\"2\" "
                       "fill=\"none\"/>\n",
                       x - 4, y - 4, c);
            break;
        case map_object_kind::satellite:
            svg_printf(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"8\" height=\"8\" fill=\"%s\"/>\n",
                       x - 4, y - 4, c);
            break;
        case map_object_kind::buoy:
            svg_printf(out, "<path d=\"M%.1f %.1fl5 5l-5 5l-5 -5z\" fill=\"%s\"/>\n", x, y - 5, c);
            break;
        case map_object_kind::probe:
            svg_printf(out,
                       "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"#fff\" "
                       "stroke=\"%s\" stroke-width=\"2\"/>\n",
                       x - 3.5, y - 3.5, c);
            break;
        case map_object_kind::planet:
            svg_printf(out,
                       "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"9\" fill=\"#dbe7f6\" stroke=\"%s\" "
                       "stroke-width=\"2\"/>\n",
                       x, y, c);
            break;
        case map_object_kind::platform:
            svg_printf(out, "<path d=\"M%.1f %.1fl6 10h-12z\" fill=\"%s\"/>\n", x, y - 6, c);
            break;
        case map_object_kind::other:
            svg_printf(out,
                       "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"none\" "
                       "stroke=\"%s\" stroke-width=\"1.5\"/>\n",
                       x - 3.5, y - 3.5, c);
            break;
    }
}

double object_radius(map_object_kind kind) {
    // A planet's circle has radius 9 and a stroke 2 wide, half of it outside: 10.
    return kind == map_object_kind::planet ? 10 : 6;
}

void group_marker(std::string& out, const map_flight_group& g, double x, double y) {
    const side_style& s = side_styles[side_index(g.iff)];
    if (g.player) {
        svg_printf(out,
                   "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"12\" fill=\"none\" stroke=\"%s\" "
                   "stroke-width=\"3.5\"/>\n",
                   x, y, player_ring);
    }
    svg_printf(out,
               "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%d\" fill=\"%s\" stroke=\"%s\" "
               "stroke-width=\"1.5\"/>\n",
               x, y, g.player ? 7 : 5, s.fill, s.dark);
}

double group_radius(const map_flight_group& g) {
    // The player's ring reaches 12 + 3.5 / 2 = 13.75 and a plain disc 5 + 1.5 / 2 = 5.75; both are
    // rounded up. Change these along with group_marker.
    return g.player ? 14 : 6;
}

// ---- page layout

constexpr double page_width = 1400;
constexpr double margin = 24;
constexpr double panel_width = 1000;
constexpr double top_height = 640;
constexpr double side_height = 300;
constexpr double top_y = 84;
constexpr double side_y = top_y + top_height + 44;
constexpr double legend_x = margin + panel_width + 28;
constexpr double key_y = side_y + side_height + 44;
constexpr double key_column_width = (page_width - 2 * margin) / 4;
constexpr double key_line = 15;
// A route's arrowhead: 7 of its 1.6-pixel strokes long and wide.
constexpr double arrow_length = 7 * 1.6;
// Room for the tick labels along the panel's left edge.
constexpr double tick_room = 30;
// The face the page asks for first, DejaVu Sans Mono (its stand-ins are as
// wide): every glyph advances 0.602 em, and what a line shows reaches
// 0.76 em above its baseline and 0.24 em below. Every text's box is
// reckoned from these, so that nothing is drawn over one.
constexpr double advance_em = 0.602;
constexpr double ascent_em = 0.76;
constexpr double descent_em = 0.24;
constexpr double label_size = 11;  // .label
constexpr double tick_size = 9;    // .tick
constexpr double scale_size = 11;  // .scale-text
constexpr double label_pad = 1.5;  // the labels' halo
constexpr double label_height = (ascent_em + descent_em) * label_size + 2 * label_pad;
constexpr size_t label_name_limit = 20;
constexpr size_t key_name_limit = 28;
constexpr double title_size = 18;

struct rect {
    double x0, y0, x1, y1;
    bool overlaps(const rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    rect grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

// The glyphs of escaped text: an entity or a UTF-8 sequence is one.
size_t glyph_count(const std::string& text) {
    size_t glyphs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        if (c == '&') i = text.find(';', i);
        ++glyphs;
    }
    return glyphs;
}

double text_width(const std::string& escaped, double size) {
    return static_cast<double>(glyph_count(escaped)) * advance_em * size;
}

// The box of a line of text that starts at x on its baseline.
rect text_box(double x, double baseline, const std::string& escaped, double size) {
    return {x, baseline - ascent_em * size, x + text_width(escaped, size),
            baseline + descent_em * size};
}

struct point {
    double x, y;
};

// Whether the segment from a to b passes through the box (Liang-Barsky).
bool segment_crosses(point a, point b, const rect& r) {
    double t0 = 0, t1 = 1;
    double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.x0, r.x1 - a.x, a.y - r.y0, r.y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 >= t1) return false;
    }
    return true;
}

// What is already drawn in one panel, in a grid of buckets so that a test
// looks only at its neighbours: boxes (texts, markers, arrowheads) and the
// leader lines. A leader line may cross a marker but no text and no
// arrowhead; a new text may cover nothing.
class occupancy {
  public:
    enum class kind { marker, text, arrow };

    occupancy(double x, double y, double w, double h) : ox_(x), oy_(y), w_(w), h_(h) { grid(40); }

    // Whether the box is clear of every box and leader line.
    bool is_free(const rect& r) const {
        return each_bucket(r, [&](size_t b) {
            for (size_t i : buckets_[b]) {
                const item& it = items_[i];
                if (!it.box.overlaps(r)) continue;
                if (!it.line || segment_crosses(it.a, it.b, r)) return false;
            }
            return true;
        });
    }

    // Whether a leader line from a to b crosses no text and no arrowhead.
    bool line_is_free(point a, point b) const {
        rect span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        return each_bucket(span, [&](size_t bk) {
            // Only the buckets the line passes through can hold what it crosses.
            if (!segment_crosses(a, b, bucket_box(bk))) return true;
            for (size_t i : buckets_[bk]) {
                const item& it = items_[i];
                if (it.line || it.what == kind::marker) continue;
                if (segment_crosses(a, b, it.box)) return false;
            }
            return true;
        });
    }

    void take(const rect& r, kind what) { add({r, what, false, {}, {}}); }
    void take_line(point a, point b) {
        add({{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
             kind::text,
             true,
             a,
             b});
    }

  private:
    // A busy panel gets finer buckets, so that a test looks at about as
    // many things whatever the number of records.
    static constexpr double finest_cell = 20;
    static constexpr size_t items_per_bucket = 4;

    struct item {
        rect box;
        kind what;
        bool line;
        point a, b;
    };

    void add(const item& it) {
        size_t id = items_.size();
        items_.push_back(it);
        if (items_.size() > items_per_bucket * buckets_.size() && cell_ / 2 >= finest_cell) {
            grid(cell_ / 2);
            return;
        }
        put(id);
    }
    void put(size_t id) {
        each_bucket(items_[id].box, [&](size_t b) {
            buckets_[b].push_back(id);
            return true;
        });
    }
    // Buckets of that size, with every item in them.
    void grid(double cell) {
        cell_ = cell;
        cols_ = static_cast<int>(w_ / cell) + 1;
        rows_ = static_cast<int>(h_ / cell) + 1;
        buckets_.assign(static_cast<size_t>(cols_ * rows_), {});
        for (size_t id = 0; id < items_.size(); ++id) put(id);
    }

    // Calls f with the index of each bucket a rectangle touches, until it
    // gives false: a test stops at the first thing in the way, since most
    // places tried for a label are taken. False when f stopped it.
    template <class F>
    bool each_bucket(const rect& r, F f) const {
        int c0 = clamp_col(r.x0), c1 = clamp_col(r.x1);
        int r0 = clamp_row(r.y0), r1 = clamp_row(r.y1);
        for (int row = r0; row <= r1; ++row) {
            for (int col = c0; col <= c1; ++col)
                if (!f(static_cast<size_t>(row * cols_ + col))) return false;
        }
        return true;
    }
    // A bucket's area, a little larger, and unbounded beyond the grid's
    // edges, where the buckets at the edge take what lies outside.
    rect bucket_box(size_t b) const {
        constexpr double far = 1e18, slack = 1;
        int row = static_cast<int>(b) / cols_, col = static_cast<int>(b) % cols_;
        return {col == 0 ? -far : ox_ + col * cell_ - slack,
                row == 0 ? -far : oy_ + row * cell_ - slack,
                col == cols_ - 1 ? far : ox_ + (col + 1) * cell_ + slack,
                row == rows_ - 1 ? far : oy_ + (row + 1) * cell_ + slack};
    }
    int clamp_col(double x) const {
        return std::clamp(static_cast<int>(std::floor((x - ox_) / cell_)), 0, cols_ - 1);
    }
    int clamp_row(double y) const {
        return std::clamp(static_cast<int>(std::floor((y - oy_) / cell_)), 0, rows_ - 1);
    }

    double ox_, oy_, w_, h_;
    double cell_ = 40;
    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<size_t>> buckets_;
    std::vector<item> items_;
};

// One thing to mark in a panel, where it is on the page.
struct mark {
    // The centre of the marker, with the radius its label must keep away from.
    double x, y, radius;
    std::string label;  // escaped
    std::string brief;  // escaped: the number and name, when the label finds no room
    std::string tag;    // escaped: the number alone, when neither does
    bool bold;
};

// Puts each mark's label beside it where it covers nothing drawn: next to
// the marker first, then further out with a leader line that crosses no
// text, then only the mark's number. Returns the tags of the marks left
// without one.
std::vector<std::string> place_labels(std::string& out, const std::vector<mark>& marks,
                                      const rect& panel, occupancy& taken) {
    // Beside the marker first, then round it; further out, more directions.
    static constexpr double dirs[16][2] = {
        {1, 0},    {-1, 0},    {0, -1},  {0, 1},    {1, -1},   {-1, -1},   {1, 1},   {-1, 1},
        {0.5, -1}, {-0.5, -1}, {0.5, 1}, {-0.5, 1}, {1, -0.5}, {-1, -0.5}, {1, 0.5}, {-1, 0.5}};
    // One form and one distance for every mark before the next: every label
    // that fits beside its marker is put there before any goes further out
    // and draws a leader line that would keep others away.
    struct pass {
        int form;  // the label, its brief form, its tag
        int first_ring, last_ring;
    };
    static constexpr pass passes[] = {{0, 0, 0},  {1, 0, 0}, {0, 1, 11},
                                      {1, 1, 11}, {2, 0, 0}, {2, 1, 11}};
    std::vector<bool> placed(marks.size(), false);
    auto try_place = [&](const mark& m, const std::string& text, int ring) {
        double w = text_width(text, label_size) + 2 * label_pad, h = label_height;
        double d = m.radius + 2 + ring * 16;
        // Further out, also a list beside the marker: the labels of marks at
        // one place stand one under another, each leader at a corner.
        size_t stacked = ring == 0 ? 0 : 4;
        for (size_t k = 0; k < (ring == 0 ? 8 : std::size(dirs)) + stacked; ++k) {
            rect r{};
            if (k < (ring == 0 ? 8 : std::size(dirs))) {
                const auto& dir = dirs[k];
                // The label's edge nearest the marker sits `d` away from it.
                double ax = m.x + dir[0] * d, ay = m.y + dir[1] * d;
                double x0 = dir[0] > 0 ? ax : dir[0] < 0 ? ax - w : ax - w / 2;
                double y0 = dir[1] > 0 ? ay : dir[1] < 0 ? ay - h : ay - h / 2;
                r = {x0, y0, x0 + w, y0 + h};
            } else {
                size_t side = k - std::size(dirs);
                // Clear of the widest marker that may share the place: the player's ring.
                double gap = std::max(m.radius, 14.0) + 2;
                double x0 = side < 2 ? m.x + gap : m.x - gap - w;
                double y0 = m.y - h / 2 + (side % 2 == 0 ? 1 : -1) * ring * h;
                r = {x0, y0, x0 + w, y0 + h};
            }
            if (r.x0 < panel.x0 || r.y0 < panel.y0 || r.x1 > panel.x1 || r.y1 > panel.y1) continue;
            if (!taken.is_free(r)) continue;
            // The leader starts at the marker's rim and ends at the label's edge.
            point end{std::clamp(m.x, r.x0, r.x1), std::clamp(m.y, r.y0, r.y1)};
            double len = std::hypot(end.x - m.x, end.y - m.y);
            double rim = std::min(1.0, m.radius / std::max(len, 1e-9));
            point start{m.x + (end.x - m.x) * rim, m.y + (end.y - m.y) * rim};
            bool leader = ring > 0;
            if (leader && !taken.line_is_free(start, end)) continue;
            taken.take(r, occupancy::kind::text);
            if (leader) {
                taken.take_line(start, end);
                svg_printf(
                    out,
                    "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"leader\"/>\n",
                    start.x, start.y, end.x, end.y);
            }
            svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"label%s\">%s</text>\n",
                       r.x0 + label_pad, r.y1 - label_pad - descent_em * label_size,
                       m.bold ? " player" : "", text.c_str());
            return true;
        }
        return false;
    };
    for (const pass& p : passes) {
        for (int ring = p.first_ring; ring <= p.last_ring; ++ring) {
            for (size_t i = 0; i < marks.size(); ++i) {
                const mark& m = marks[i];
                if (placed[i] || (p.form == 1 && m.brief == m.label)) continue;
                const std::string& text = p.form == 0 ? m.label : p.form == 1 ? m.brief : m.tag;
                placed[i] = try_place(m, text, ring);
            }
        }
    }
    std::vector<std::string> unplaced;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!placed[i]) unplaced.push_back(marks[i].tag);
    }
    return unplaced;
}

// Rounds up to 1, 2 or 5 times a power of ten: 1.375 gives 2, 3.2 gives 5 and 0.46 gives 0.5. The
// argument must be above zero for the logarithm.
double nice_step(double at_least) {
    double p = std::pow(10.0, std::floor(std::log10(at_least)));
    for (double f : {1.0, 2.0, 5.0, 10.0}) {
        if (f * p >= at_least) return f * p;
    }
    // Reached only if rounding in log10 or pow leaves p a little too small.
    return 10 * p;
}

std::string km_text(double km) {
    if (std::fabs(km) < 1e-9) km = 0;  // never "-0"
    char buf[32];
    // A value within rounding error of a whole number is printed as one, so sums of grid steps do
    // not show stray decimals.
    if (std::fabs(km - std::round(km)) < 1e-9) {
        std::snprintf(buf, sizeof buf, "%.0f", km);
    } else {
        std::snprintf(buf, sizeof buf, "%g", km);
    }
    return buf;
}

struct extent {
    // The bounds start crossed, so the first add sets both, and lo > hi afterwards means that
    // nothing was added. map_svg uses the same test.
    double lo = std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::lowest();
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // A span of at least a kilometre, so that one point alone still shows a map.
    double span() const { return lo > hi ? units_per_km : std::max(hi - lo, units_per_km); }
    // An empty extent is centred on the origin, which keeps the starting values out of the sum.
    double centre() const { return lo > hi ? 0 : (lo + hi) / 2; }
};

// Where a flight group appears: its first enabled start point, or its first
// start point when none is enabled.
size_t start_index(const map_flight_group& g) {
    for (size_t i = 0; i < g.starts.size(); ++i) {
        if (g.starts[i].enabled) return i;
    }
    return 0;
}

// The route: the waypoints, then the hyperspace point; the flag marks the last.
std::vector<std::pair<const map_point*, bool>> route_of(const map_flight_group& g) {
    // The pointers refer into g, so the result must not outlive the group. Disabled points are
    // left out, and the line then runs straight to the next enabled one.
    std::vector<std::pair<const map_point*, bool>> r;
    for (const map_point& p : g.waypoints) {
        if (p.enabled) r.push_back({&p, false});
    }
    if (g.hyperspace.enabled) r.push_back({&g.hyperspace, true});
    return r;
}

struct view {
    double px, py, height;  // the panel's top left corner and height
    // Both panels get the same scale, so a distance in one can be compared with the other.
    double scale;           // pixels per unit
    double cx, cv;          // the world point at the panel's centre
    bool side;              // Z rather than Y upwards

    double sx(double x) const { return px + panel_width / 2 + (x - cx) * scale; }
    // World values grow upwards and page values downwards, hence the minus. In the top view, the
    // centre cv lands on 84 + 320 = 404 and larger values go above it.
    double sy(double v) const { return py + height / 2 - (v - cv) * scale; }
    double vertical(const map_point& p) const { return side ? p.z : p.y; }
};

// Group 3 named RED, with two craft of "type 40", reads "3 RED (type 40 x2)". A count of 1 is left
// out, while 0 is shown as x0.
std::string group_label(const map_flight_group& g) {
    std::string s = std::to_string(g.number) + " " + short_name(g.name, label_name_limit) + " (" +
                    xml_text_cp437(g.craft);
    if (g.count != 1) s += joined(" x", g.count);
    return s + ")";
}

std::string object_label(const map_object& o) {
    std::string s = joined("M", o.number) + " ";
    // An unnamed object goes by its kind: the second object, if it is a buoy without a name, reads
    // "M2 navigation buoy".
    s += o.name.empty() ? xml_text_cp437(o.kind_name) : short_name(o.name, label_name_limit);
    if (o.count > 1) s += joined(" x", o.count);
    return s;
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& t : v) s += (s.empty() ? "" : ", ") + t;
    return s;
}

// One panel: frame, grid, routes, markers, labels. Returns the tags of the
// labels that found no room.
std::vector<std::string> draw_panel(std::string& out, const map_input& in, const view& v,
                                    double grid_units, const char* title) {
    const rect panel{v.px, v.py, v.px + panel_width, v.py + v.height};
    using kind = occupancy::kind;
    occupancy taken(v.px, v.py, panel_width, v.height);
    // Drawn in this order, each part made as its room is known.
    std::string routes, markers, scale, ticks, labels;

    // Routes under everything else; their arrowheads and points are kept clear.
    for (const map_flight_group& g : in.groups) {
        size_t si = side_index(g.iff);
        const map_point& s = g.starts[start_index(g)];
        double x = v.sx(s.x), y = v.sy(v.vertical(s));
        for (auto [pp, hyper] : route_of(g)) {
            const map_point& p = *pp;
            double nx = v.sx(p.x), ny = v.sy(v.vertical(p));
            svg_printf(routes,
                       "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                       "class=\"route%s\" marker-end=\"url(#arrow%zu)\"/>\n",
                       x, y, nx, ny, side_styles[si].fill, hyper ? " hyper" : "", si);
            // The arrowhead: its tip at the point, its base a head's length back.
            double len = std::hypot(nx - x, ny - y);
            if (len > 0) {
                double ux = (nx - x) / len, uy = (ny - y) / len;
                double bx = nx - ux * arrow_length, by = ny - uy * arrow_length;
                double hx = -uy * arrow_length / 2, hy = ux * arrow_length / 2;
                taken.take(rect{std::min({nx, bx + hx, bx - hx}), std::min({ny, by + hy, by - hy}),
                                std::max({nx, bx + hx, bx - hx}), std::max({ny, by + hy, by - hy})}
                               .grown(1),
                           kind::arrow);
            }
            if (hyper) {
                svg_printf(routes,
                           "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"#fff\" "
                           "stroke=\"%s\" stroke-width=\"1.5\"/>\n",
                           nx - 3.5, ny - 3.5, side_styles[si].dark);
                taken.take({nx - 5, ny - 5, nx + 5, ny + 5}, kind::marker);
            } else {
                svg_printf(routes, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2.5\" fill=\"%s\"/>\n", nx,
                           ny, side_styles[si].dark);
                taken.take({nx - 3, ny - 3, nx + 3, ny + 3}, kind::marker);
            }
            x = nx;
            y = ny;
        }
        // The other start points the group may appear at.
        for (size_t i = 0; i < g.starts.size(); ++i) {
            const map_point& p = g.starts[i];
            if (!p.enabled || i == start_index(g)) continue;
            double px = v.sx(p.x), py = v.sy(v.vertical(p));
            svg_printf(routes,
                       "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"#fff\" stroke=\"%s\" "
                       "stroke-width=\"1.5\" stroke-dasharray=\"2 1.5\"/>\n",
                       px, py, side_styles[si].dark);
            taken.take({px - 5, py - 5, px + 5, py + 5}, kind::marker);
        }
    }

    std::vector<mark> marks;
    // A mark off the map stays inside the panel, clear of the tick labels
    // along its bottom and left edges.
    const double strip = (ascent_em + descent_em) * tick_size + 6;
    for (const map_object& o : in.objects) {
        double r = object_radius(o.kind);
        double x = v.sx(o.x), y = v.sy(v.side ? o.z : o.y);
        double cx = std::clamp(x, panel.x0 + r + 2, panel.x1 - r - 2);
        double cy = std::clamp(y, panel.y0 + r + 2, panel.y1 - r - 2);
        bool off = cx != x || cy != y;
        if (off) {
            cx = std::clamp(cx, panel.x0 + r + 2 + tick_room, panel.x1 - r - 2);
            cy = std::clamp(cy, panel.y0 + r + 2, panel.y1 - r - 2 - strip);
        }
        object_shape(markers, o.kind, cx, cy);
        taken.take({cx - r, cy - r, cx + r, cy + r}, kind::marker);
        std::string tag = joined("M", o.number);
        std::string brief =
            tag + " " +
            (o.name.empty() ? xml_text_cp437(o.kind_name) : short_name(o.name, label_name_limit));
        const char* beyond = off ? " (off the map)" : "";
        marks.push_back({cx, cy, r, object_label(o) + beyond, brief + beyond, tag, false});
    }
    // The player's group last, so that it is drawn over anything at its place.
    std::vector<const map_flight_group*> order;
    for (const map_flight_group& g : in.groups) {
        if (!g.player) order.push_back(&g);
    }
    for (const map_flight_group& g : in.groups) {
        if (g.player) order.push_back(&g);
    }
    std::vector<mark> group_marks;
    for (const map_flight_group* g : order) {
        const map_point& s = g->starts[start_index(*g)];
        double x = v.sx(s.x), y = v.sy(v.vertical(s));
        group_marker(markers, *g, x, y);
        double r = group_radius(*g);
        taken.take({x - r, y - r, x + r, y + r}, kind::marker);
        std::string tag = std::to_string(g->number);
        mark m{x,   y,        r, group_label(*g), tag + " " + short_name(g->name, label_name_limit),
               tag, g->player};
        // The player's label is placed first: it gets the best place.
        if (g->player) {
            group_marks.insert(group_marks.begin(), m);
        } else {
            group_marks.push_back(m);
        }
    }
    marks.insert(marks.begin(), group_marks.begin(), group_marks.end());

    // The scale bar in the first corner that nothing is drawn in.
    double bar = grid_units * v.scale;
    std::string bar_text = km_text(grid_units / units_per_km) + " km";
    double bar_w = std::max(bar, text_width(bar_text, scale_size)) + 8;
    const double corners[4][2] = {{panel.x0 + 40, panel.y1 - 26 - strip / 2},
                                  {panel.x1 - 40 - bar_w, panel.y1 - 26 - strip / 2},
                                  {panel.x0 + 40, panel.y0 + 40},
                                  {panel.x1 - 40 - bar_w, panel.y0 + 40}};
    double bx = corners[0][0], by = corners[0][1];
    for (const auto& c : corners) {
        rect r{c[0] - 4, c[1] - 24, c[0] + bar_w, c[1] + 4};
        if (taken.is_free(r)) {
            bx = c[0];
            by = c[1];
            break;
        }
    }
    svg_printf(scale,
               "<path d=\"M%.1f %.1fv6h%.1fv-6\" class=\"scale\"/>\n"
               "<text x=\"%.1f\" y=\"%.1f\" class=\"scale-text\">%s</text>\n",
               bx, by - 6, bar, bx + bar / 2, by - 10, bar_text.c_str());
    taken.take({bx - 4, by - 24, bx + bar_w, by + 4}, kind::text);

    // Grid lines every `grid_units`, with their distance in km at the edges
    // where no marker, arrowhead or the scale bar stands.
    std::string grid;
    auto tick = [&](double x, double baseline, const std::string& t) {
        rect r = text_box(x, baseline, t, tick_size).grown(1);
        if (r.x1 > panel.x1 || r.y0 < panel.y0 || !taken.is_free(r)) return;
        taken.take(r, kind::text);
        svg_printf(ticks, "<text x=\"%.1f\" y=\"%.1f\" class=\"tick\">%s</text>\n", x, baseline,
                   t.c_str());
    };
    double half_w = panel_width / 2 / v.scale, half_h = v.height / 2 / v.scale;
    for (double g = std::ceil((v.cx - half_w) / grid_units) * grid_units; g <= v.cx + half_w;
         g += grid_units) {
        double x = v.sx(g);
        svg_printf(grid,
                   "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid%s\"/>\n", x,
                   v.py, x, v.py + v.height, std::fabs(g) < grid_units / 2 ? " axis" : "");
        tick(x + 2, v.py + v.height - 4, km_text(g / units_per_km) + (g == 0 ? " km" : ""));
    }
    for (double g = std::ceil((v.cv - half_h) / grid_units) * grid_units; g <= v.cv + half_h;
         g += grid_units) {
        double y = v.sy(g);
        svg_printf(grid,
                   "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid%s\"/>\n",
                   v.px, y, v.px + panel_width, y, std::fabs(g) < grid_units / 2 ? " axis" : "");
        // Not in the strip of the bottom edge's ticks.
        if (y - 3 < panel.y1 - strip) tick(v.px + 3, y - 3, km_text(g / units_per_km));
    }

    std::vector<std::string> unplaced = place_labels(labels, marks, panel, taken);

    svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"panel-title\">%s</text>\n", v.px, v.py - 8,
               title);
    svg_printf(out,
               "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" class=\"panel\"/>\n",
               v.px, v.py, panel_width, v.height);
    svg_printf(out,
               "<svg x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" overflow=\"hidden\">\n",
               v.px, v.py, panel_width, v.height);
    svg_printf(out, "<g transform=\"translate(%.1f %.1f)\">\n", -v.px, -v.py);
    out += grid;
    out += ticks;
    out += "</g>\n</svg>\n";
    out += scale;
    out += routes;
    out += markers;
    out += labels;
    return unplaced;
}

void legend_row(std::string& out, double y, const std::string& text) {
    svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"legend\">%s</text>\n", legend_x + 32,
               y + 4, text.c_str());
}

double draw_legend(std::string& out, const map_input& in) {
    double y = top_y + 6;
    svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"panel-title\">Legend</text>\n", legend_x,
               top_y - 8);
    // The sides present, in IFF order, each with the name the file gives it.
    bool shown[std::size(side_styles)] = {};
    std::vector<const map_flight_group*> sides;
    for (const map_flight_group& g : in.groups) {
        size_t si = side_index(g.iff);
        if (shown[si]) continue;
        shown[si] = true;
        sides.push_back(&g);
    }
    std::sort(sides.begin(), sides.end(), [](const map_flight_group* a, const map_flight_group* b) {
        return side_index(a->iff) < side_index(b->iff);
    });
    for (const map_flight_group* g : sides) {
        map_flight_group sample = *g;
        sample.player = false;
        group_marker(out, sample, legend_x + 10, y);
        std::string side = side_index(g->iff) == other_side
                               ? std::string("other IFF values")
                               : joined("IFF ", g->iff) + " " + xml_text_cp437(g->side);
        legend_row(out, y, side);
        y += 20;
    }
    for (const map_flight_group& g : in.groups) {
        if (!g.player) continue;
        group_marker(out, g, legend_x + 10, y + 4);
        legend_row(out, y + 4, "the player&#39;s flight group");
        y += 30;
        break;
    }
    // Only the kinds of mark the map has.
    auto any_group = [&](auto pred) {
        return std::any_of(in.groups.begin(), in.groups.end(), pred);
    };
    bool other_starts = any_group([](const map_flight_group& g) {
        int n = 0;
        for (const map_point& p : g.starts) n += p.enabled;
        return n > 1;  // the first enabled one is where the group is drawn
    });
    bool waypoints = any_group([](const map_flight_group& g) {
        return std::any_of(g.waypoints.begin(), g.waypoints.end(),
                           [](const map_point& p) { return p.enabled; });
    });
    bool hyperspace = any_group([](const map_flight_group& g) { return g.hyperspace.enabled; });
    if (other_starts) {
        svg_printf(out,
                   "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"#fff\" stroke=\"#4d4d4d\" "
                   "stroke-width=\"1.5\" stroke-dasharray=\"2 1.5\"/>\n",
                   legend_x + 10, y);
        legend_row(out, y, "another start point");
        y += 20;
    }
    if (waypoints) {
        svg_printf(out,
                   "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#8c8c8c\" "
                   "class=\"route\" marker-end=\"url(#arrow0)\"/>\n"
                   "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2.5\" fill=\"#4d4d4d\"/>\n",
                   legend_x, y, legend_x + 20, y, legend_x + 20, y);
        legend_row(out, y, "route to a waypoint");
        y += 20;
    }
    if (hyperspace) {
        svg_printf(out,
                   "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#8c8c8c\" "
                   "class=\"route hyper\" marker-end=\"url(#arrow0)\"/>\n"
                   "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"#fff\" "
                   "stroke=\"#4d4d4d\" stroke-width=\"1.5\"/>\n",
                   legend_x, y, legend_x + 20, y, legend_x + 16.5, y - 3.5);
        legend_row(out, y, "to the hyperspace point");
        y += 20;
    }
    y += 4;
    for (const object_style& s : object_styles) {
        bool present = std::any_of(in.objects.begin(), in.objects.end(),
                                   [&](const map_object& o) { return o.kind == s.kind; });
        if (!present) continue;
        object_shape(out, s.kind, legend_x + 10, y);
        legend_row(out, y, s.legend);
        y += 22;
    }
    y += 10;
    const char* notes[] = {
        "Top view: X across, Y up.",    "Side view: X across, Z up.", "Both at one scale; grid",
        "lines at the scale bar&#39;s", "length. 160 units = 1 km.",  "Numbers: flight groups;",
        "M numbers: map objects",       "(see the key below).",
    };
    for (const char* n : notes) {
        svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"note\">%s</text>\n", legend_x, y, n);
        y += 15;
    }
    return y;
}

// The class names here are the ones written by the put calls above and below; a renamed class
// loses its style without any error. paint-order draws the pale outline of a label beneath its
// letters, which keeps them readable over lines.
const char* const style_sheet =
    "<style>\n"
    ".panel { fill: #fbfbf8; stroke: #444; stroke-width: 1 }\n"
    ".grid { stroke: #dedede; stroke-width: 1 }\n"
    ".grid.axis { stroke: #b4b4b4 }\n"
    ".tick { font-size: 9px; fill: #999 }\n"
    ".route { stroke-width: 1.6; fill: none; opacity: 0.8 }\n"
    ".route.hyper { stroke-dasharray: 6 4 }\n"
    ".leader { stroke: #777; stroke-width: 0.8 }\n"
    ".label { font-size: 11px; fill: #111; paint-order: stroke; stroke: #fbfbf8;"
    " stroke-width: 3px; stroke-linejoin: round }\n"
    ".label.player { font-weight: bold; fill: #7a4f00 }\n"
    ".scale { stroke: #111; stroke-width: 2; fill: none }\n"
    ".scale-text { font-size: 11px; text-anchor: middle; fill: #111 }\n"
    ".title { font-size: 18px; font-weight: bold; fill: #111 }\n"
    ".panel-title { font-size: 13px; font-weight: bold; fill: #333 }\n"
    ".legend { font-size: 12px; fill: #222 }\n"
    ".note { font-size: 11px; fill: #555 }\n"
    ".key { font-size: 11px; fill: #222 }\n"
    ".key.player { font-weight: bold; fill: #7a4f00 }\n"
    "</style>\n";

}  // namespace

std::string xml_text_cp437(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (unsigned char b : bytes) {
        // The PC glyphs of the control bytes are what brenok shows for them.
        append_escaped(out, b == 0 ? char32_t{0x2400} : text::cp437_to_unicode[b]);
    }
    return out;
}

std::string xml_text_utf8(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are no characters.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))) ok = false;
        if (!ok) {
            append_escaped(out, 0xFFFD);
            ++i;
            continue;
        }
        // Nor has a picture a place for what turns or breaks its text.
        if (cp == 0xFFFE || cp == 0xFFFF || text::is_hidden_control(cp)) cp = 0xFFFD;
        i += len;
        append_escaped(out, cp);
    }
    return out;
}

std::string map_svg(const map_input& in) {
    // The world's extent over every point drawn, so that one scale fits all.
    extent ex, ey, ez;
    for (const map_flight_group& g : in.groups) {
        auto add = [&](const map_point& p) { ex.add(p.x), ey.add(p.y), ez.add(p.z); };
        add(g.starts[start_index(g)]);
        for (const map_point& p : g.starts) {
            if (p.enabled) add(p);
        }
        for (auto [p, hyper] : route_of(g)) add(*p);
    }
    // Planets are backdrops, far off as a rule: they would shrink the action
    // to a dot. Those outside the map are drawn at its edge.
    for (const map_object& o : in.objects) {
        if (o.kind != map_object_kind::planet) ex.add(o.x), ey.add(o.y), ez.add(o.z);
    }
    if (ex.lo > ex.hi) {
        for (const map_object& o : in.objects) ex.add(o.x), ey.add(o.y), ez.add(o.z);
    }
    // A tenth of each panel stays free around the points, for the labels.
    const double fill = 0.8;
    double scale = std::min({panel_width * fill / ex.span(), top_height * fill / ey.span(),
                             side_height * fill / ez.span()});
    double grid = nice_step(110 / scale / units_per_km) * units_per_km;

    const size_t columns = 4;
    size_t entries = in.groups.size() + in.objects.size();
    size_t rows = std::max<size_t>(1, (entries + columns - 1) / columns);

    // The page is drawn first and given its frame last, once its height is known.
    std::string out;
    out.reserve(4096 + entries * 1200);
    // A long name is cut to the page's width.
    std::string title = xml_text_utf8(in.title);
    const size_t title_room =
        static_cast<size_t>((page_width - 2 * margin) / (advance_em * title_size));
    if (glyph_count(title) > title_room) {
        size_t keep = 0, glyphs = 0;
        while (keep < title.size() && glyphs < title_room - 1) {
            unsigned char c = static_cast<unsigned char>(title[keep]);
            size_t len = c == '&'    ? title.find(';', keep) - keep + 1
                         : c < 0x80  ? 1
                         : c >= 0xF0 ? 4
                         : c >= 0xE0 ? 3
                                     : 2;
            keep += len;
            ++glyphs;
        }
        title = title.substr(0, keep) + "\u2026";
    }
    svg_printf(out, "<text x=\"%.1f\" y=\"30\" class=\"title\">%s</text>\n", margin, title.c_str());
    svg_printf(
        out,
        "<text x=\"%.1f\" y=\"48\" class=\"note\">%zu flight group%s, %zu map object%s</text>\n",
        margin, in.groups.size(), in.groups.size() == 1 ? "" : "s", in.objects.size(),
        in.objects.size() == 1 ? "" : "s");

    view top{margin, top_y, top_height, scale, ex.centre(), ey.centre(), false};
    view side{margin, side_y, side_height, scale, ex.centre(), ez.centre(), true};
    std::vector<std::string> left_top = draw_panel(out, in, top, grid, "Top view (X, Y)");
    std::vector<std::string> left_side = draw_panel(out, in, side, grid, "Side view (X, Z)");
    if (entries == 0) {
        svg_printf(out,
                   "<text x=\"%.1f\" y=\"%.1f\" class=\"legend\" text-anchor=\"middle\">"
                   "No flight groups and no map objects</text>\n",
                   margin + panel_width / 2, top_y + top_height / 2 - 20);
    }
    draw_legend(out, in);

    // The key: every flight group and map object by its number, in columns.
    svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"panel-title\">Key</text>\n", margin,
               key_y);
    size_t n = 0;
    auto key_entry = [&](const std::string& text, bool player) {
        double x = margin + static_cast<double>(n / rows) * key_column_width;
        double y = key_y + 20 + static_cast<double>(n % rows) * key_line;
        svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"key%s\">%s</text>\n", x, y,
                   player ? " player" : "", text.c_str());
        ++n;
    };
    // A name takes what its column leaves it, so that no entry runs into the next.
    const size_t key_room = static_cast<size_t>((key_column_width - 8) / (advance_em * 11));
    auto key_name = [&](const std::string& name, const std::string& rest) {
        size_t used = glyph_count(rest);
        size_t room = used + 4 < key_room ? key_room - used : 4;
        return short_name(name, std::min(key_name_limit, room));
    };
    for (const map_flight_group& g : in.groups) {
        std::string rest = ", " + xml_text_cp437(g.craft) + joined(" x", g.count);
        if (g.player) rest += ", player";
        std::string number = std::to_string(g.number) + " ";
        key_entry(number + key_name(g.name, number + rest) + rest, g.player);
    }
    for (const map_object& o : in.objects) {
        std::string number = joined("M", o.number) + " ";
        std::string rest = xml_text_cp437(o.kind_name) + joined(" x", o.count);
        if (!o.name.empty()) rest = ", " + rest;
        std::string t = number;
        if (!o.name.empty()) t += key_name(o.name, number + rest);
        key_entry(t + rest, false);
    }
    double foot = key_y + 20 + static_cast<double>(rows) * key_line + 10;
    // The marks left without a label, a line of numbers at a time.
    auto footnote = [&](const char* where, const std::vector<std::string>& tags) {
        const size_t per_line = 24;
        for (size_t i = 0; i < tags.size(); i += per_line) {
            std::vector<std::string> part(
                tags.begin() + static_cast<std::ptrdiff_t>(i),
                tags.begin() + static_cast<std::ptrdiff_t>(std::min(i + per_line, tags.size())));
            svg_printf(out, "<text x=\"%.1f\" y=\"%.1f\" class=\"note\">%s%s</text>\n", margin,
                       foot, i == 0 ? where : "", join(part).c_str());
            foot += 15;
        }
    };
    footnote("No room for these labels in the top view (see the key): ", left_top);
    footnote("No room for these labels in the side view (see the key): ", left_side);
    double height = foot + 16;

    std::string page;
    page.reserve(out.size() + 4096);
    svg_printf(page,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
               "viewBox=\"0 0 %.0f %.0f\" font-family=\"DejaVu Sans Mono, monospace\">\n",
               page_width, height, page_width, height);
    page += "<title>";
    page += xml_text_utf8(in.title);
    page += "</title>\n";
    page += style_sheet;
    page += "<defs>\n";
    for (size_t i = 0; i < std::size(side_styles); ++i) {
        svg_printf(page,
                   "<marker id=\"arrow%zu\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
                   "markerWidth=\"7\" markerHeight=\"7\" orient=\"auto\">"
                   "<path d=\"M0 0L10 5L0 10z\" fill=\"%s\"/></marker>\n",
                   i, side_styles[i].fill);
    }
    page += "</defs>\n";
    svg_printf(page, "<rect width=\"%.0f\" height=\"%.0f\" fill=\"#fff\"/>\n", page_width, height);
    page += out;
    page += "</svg>\n";
    return page;
}

}  // namespace xwfile
