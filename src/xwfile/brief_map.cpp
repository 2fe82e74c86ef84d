/*
 * Draws a briefing as SVG pictures, one for each page. The pieces of the file are first gathered
 * into lists of viewports, coordinates, icons, tags and strings; then the events of each page are
 * played in order, and the state they end in is what the picture shows. While they play, texts too
 * long for their viewport and tags placed off the map are noted as troubles. Those checks use the
 * same line and map arithmetic as the drawing, so a change to one must keep the other in step. At
 * the end the target names are checked before a folder is made or a picture written.
 */
#include "xwfile/brief_map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>

#include "briefing_file/briefing.h"
#include "field_table/field_table.h"
#include "host_io/host_io.h"
#include "text/printable.h"
#include "xwfile/briefing_kind.h"
#include "xwfile/command.h"
#include "xwfile/map_svg.h"

namespace xwfile {

namespace {

// Viewport coordinates are used as pixels of this screen without any scaling.
constexpr int screen_w = 640, screen_h = 480;
// Both the wrapping of texts and the count of lines that fit rest on these two sizes; line_h is
// also the font size of the picture.
constexpr int char_w = 6, line_h = 10;  // the briefing font, near enough
// A page scale of 256 draws one map unit as one pixel; at 64, 1,024 units take 256 pixels.
constexpr int map_unit_scale = 256;     // map units to pixels: scale / 256

// A side other than 0 is used as given; 0 is replaced by one chosen from the type. Type 5 with
// side 0 becomes side 2 and is drawn red. Any side but 1 and 2 gets the last colour.
const char* iff_colour(int iff, int type) {
    // The default side by craft, as the game gives it.
    if (iff == 0) {
        if (type == 1 || type == 2 || type == 3 || type == 13 || type == 14 || type == 25)
            iff = 1;
        else if ((type >= 4 && type <= 8) || type == 16 || type == 17)
            iff = 2;
        else
            iff = 3;
    }
    switch (iff) {
        case 1:
            return "#3c3";
        case 2:
            return "#e33";
        default:
            return "#48f";
    }
}

// One line of text: its bytes and highlight bytes, cut at a line break.
struct text_line {
    // chars and lights run in parallel, one highlight byte to each character, so whatever is cut
    // from one must be cut from the other.
    std::string chars;
    std::vector<uint8_t> lights;
    bool centred = false;
};

// The lines of a text as the game breaks them: at '$' and NUL, two NULs
// end it, and words wrap at the viewport's width.
std::vector<text_line> lines_of(const brief_text& t, size_t width_chars) {
    // Starts with one line, so that out.back() exists from the first character; an empty text
    // therefore gives one empty line.
    std::vector<text_line> out(1);
    for (size_t i = 0; i < t.chars.size(); ++i) {
        char c = t.chars[i];
        if (c == 0 && i + 1 < t.chars.size() && t.chars[i + 1] == 0) break;
        if (c == '$' || c == 0) {
            out.emplace_back();
            continue;
        }
        out.back().chars += c;
        // A text may have fewer highlight bytes than characters, or none, as tags do; the missing
        // ones count as 0 and keep the lengths equal.
        out.back().lights.push_back(i < t.highlights.size() ? t.highlights[i] : 0);
    }
    std::vector<text_line> wrapped;
    for (text_line& l : out) {
        // A leading '>' asks for a centred line and is not shown. It is removed before the
        // wrapping, so it takes no room, and every piece of a wrapped line stays centred.
        l.centred = !l.chars.empty() && l.chars[0] == '>';
        if (l.centred) {
            l.chars.erase(0, 1);
            l.lights.erase(l.lights.begin());
        }
        while (width_chars > 0 && l.chars.size() > width_chars) {
            // The search includes the position just past the width, so a word that ends exactly at
            // the limit still fits. With a width of 10, "hello world again" breaks at the blank at
            // 5.
            size_t cut = l.chars.rfind(' ', width_chars);
            // No blank to break at, or one at the very start: the line is cut hard at the width.
            // The cut is thus never 0 and each round shortens the line, which ends the loop.
            if (cut == std::string::npos || cut == 0) cut = width_chars;
            text_line head{l.chars.substr(0, cut),
                           {l.lights.begin(), l.lights.begin() + static_cast<long>(cut)},
                           l.centred};
            wrapped.push_back(std::move(head));
            // The blank at the break disappears; after a hard cut in a word nothing is skipped.
            size_t skip = cut < l.chars.size() && l.chars[cut] == ' ' ? cut + 1 : cut;
            l.chars.erase(0, skip);
            l.lights.erase(l.lights.begin(), l.lights.begin() + static_cast<long>(skip));
        }
        wrapped.push_back(std::move(l));
    }
    return wrapped;
}

// A line as tspans: highlighted runs in their own colour; the bytes 0x02
// and 0x01 highlight up to the line's end, as the game draws them.
void put_line(std::string& out, const text_line& l, const char* plain) {
    // `lit` is the colour of the run being collected, `marked` the state switched on by 0x02 and
    // off by 0x01. A run is written out before its colour changes, so each tspan has one colour.
    bool lit = false, marked = false;
    std::string run;
    auto flush = [&](bool was) {
        if (run.empty()) return;
        svg_printf(out, "<tspan fill=\"%s\">", was ? "#7ff" : plain);
        out += xml_text_cp437(run);
        out += "</tspan>";
        run.clear();
    };
    for (size_t i = 0; i < l.chars.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(l.chars[i]);
        bool next_marked = marked;
        if (c == 0x02) next_marked = true;
        if (c == 0x01) next_marked = false;
        // The two control bytes end the current run and are not drawn themselves.
        if (c == 0x02 || c == 0x01) {
            flush(lit);
            marked = next_marked;
            lit = marked || l.lights[i] != 0;
            continue;
        }
        bool now = marked || l.lights[i] != 0;
        // The old run must be flushed with the old colour before `lit` takes its new value.
        if (now != lit) flush(lit);
        lit = now;
        run += static_cast<char>(c);
    }
    flush(lit);
}

// The characters a line of a text viewport takes.
size_t chars_across(const brief_viewport& v) {
    // Leaves a margin of 4 pixels on each side: a viewport 200 wide takes (200 - 8) / 6 = 32
    // characters. The result is at least 1, since lines_of takes 0 as "do not wrap".
    return static_cast<size_t>(std::max(1, (v.right - v.left - 8) / char_w));
}

// The lines a text viewport shows: the first sits a margin and a line below
// its top, and no line goes below its bottom.
size_t lines_down(const brief_viewport& v) {
    // Must agree with the loop in put_text. A height of 44 gives (44 - 4) / 10 = 4 lines, and
    // there the baselines fall at 14, 24, 34 and 44 below the top, the last just on the bottom.
    int h = v.bottom - v.top;
    return h < 4 || v.right <= v.left ? 0 : static_cast<size_t>((h - 4) / line_h);
}

// The lines of a text up to its last one with anything in it.
size_t lines_used(const std::vector<text_line>& lines) {
    // Empty lines at the end lose nothing when they do not fit, so a text that ends in '$' is not
    // reported for them.
    size_t n = lines.size();
    while (n > 0 && lines[n - 1].chars.empty()) --n;
    return n;
}

void put_text(std::string& out, const brief_viewport& v, const brief_text& t, const char* role) {
    int w = v.right - v.left, h = v.bottom - v.top;
    // A viewport without area, or with its edges the wrong way round, draws nothing, not even its
    // frame.
    if (w <= 0 || h <= 0) return;
    svg_printf(out, "<g class=\"%s\">\n", role);
    svg_printf(
        out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#102\" stroke=\"#446\"/>\n",
        v.left, v.top, w, h);
    std::vector<text_line> lines = lines_of(t, chars_across(v));
    // y is the baseline of the line, not its top, so the first one lies a whole line below the
    // margin.
    int y = v.top + 4 + line_h;
    for (const text_line& l : lines) {
        if (y > v.bottom) break;
        if (l.centred)
            svg_printf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">", v.left + w / 2, y);
        else
            svg_printf(out, "<text x=\"%d\" y=\"%d\">", v.left + 4, y);
        put_line(out, l, l.centred ? "#ff3" : "#ddd");
        out += "</text>\n";
        y += line_h;
    }
    out += "</g>\n";
}

// Where a point of the map lands on the screen, the map centred and zoomed
// as given.
double screen_x(const brief_viewport& v, int center_x, int scale, int x) {
    // The centre of the map falls in the middle of the viewport. With the middle at 100 and a
    // scale of 128, a point 512 units right of the centre lands at 100 + 512 * 128 / 256 = 356.
    // The cast comes before the product, so the multiplication is not done in int.
    return v.left + (v.right - v.left) / 2 +
           static_cast<double>(x - center_x) * scale / map_unit_scale;
}
double screen_y(const brief_viewport& v, int center_y, int scale, int y) {
    return v.top + (v.bottom - v.top) / 2 +
           static_cast<double>(y - center_y) * scale / map_unit_scale;
}

void put_map(std::string& out, const brief_page& p, const brief_viewport& v) {
    int w = v.right - v.left, h = v.bottom - v.top;
    if (w <= 0 || h <= 0) return;
    auto sx = [&](int x) { return screen_x(v, p.center_x, p.scale, x); };
    auto sy = [&](int y) { return screen_y(v, p.center_y, p.scale, y); };
    out += "<g class=\"map\">\n";
    // The drawing below may run past the viewport; this clip path cuts it at the edge. Its id is
    // fixed, which works because a picture holds one map.
    svg_printf(out,
               "<clipPath id=\"mapclip\"><rect x=\"%d\" y=\"%d\" width=\"%d\" "
               "height=\"%d\"/></clipPath>\n",
               v.left, v.top, w, h);
    svg_printf(
        out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#001\" stroke=\"#446\"/>\n",
        v.left, v.top, w, h);
    out += "<g clip-path=\"url(#mapclip)\">\n";
    // A grid line every 1,024 map units, as far as the viewport shows.
    double step = 1024.0 * p.scale / map_unit_scale;
    // Lines closer than 8 pixels would fill the map, so none are drawn. The test also keeps a
    // scale of 0 or below away from the loops, which would not end with such a step.
    if (step >= 8) {
        // The grid is tied to the map's zero point. From there it steps back to the left and top
        // edges or beyond, and the loops then draw towards the right and the bottom.
        double gx = sx(0), gy = sy(0);
        while (gx > v.left) gx -= step;
        while (gy > v.top) gy -= step;
        for (double x = gx; x <= v.right; x += step)
            svg_printf(out, "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#123\"/>\n",
                       x, v.top, x, v.bottom);
        for (double y = gy; y <= v.bottom; y += step)
            svg_printf(out, "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#123\"/>\n",
                       v.left, y, v.right, y);
    }
    for (size_t i = 0; i < p.icons.size(); ++i) {
        const brief_icon& c = p.icons[i];
        double x = sx(c.x), y = sy(c.y);
        // A triangle 10 wide and 8 high whose tip lies 5 pixels above the icon's point; the title
        // carries the icon's index and name.
        svg_printf(out,
                   "<g class=\"icon\"><title>icons[%zu] %s</title><path d=\"M%.1f %.1fl5 8h-10z\" "
                   "fill=\"%s\"/>",
                   i, xml_text_cp437(c.name).c_str(), x, y - 5, iff_colour(c.iff, c.type));
        if (c.player)
            svg_printf(out,
                       "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"9\" fill=\"none\" stroke=\"#fc3\"/>", x,
                       y);
        out += "</g>\n";
    }
    for (int m : p.markers) {
        // A marker names an icon by its index, and the file may hold one that no icon has.
        if (m < 0 || static_cast<size_t>(m) >= p.icons.size()) continue;
        const brief_icon& c = p.icons[static_cast<size_t>(m)];
        // A square of 20 pixels with the icon's point in its middle.
        svg_printf(
            out,
            "<rect class=\"marker\" x=\"%.1f\" y=\"%.1f\" width=\"20\" height=\"20\" fill=\"none\" "
            "stroke=\"#ff3\" stroke-width=\"1.5\"/>\n",
            sx(c.x) - 10, sy(c.y) - 10);
    }
    // Tags come last, so that their text lies over the icons and markers.
    for (const brief_tag& t : p.tags) {
        svg_printf(out, "<text class=\"tag\" x=\"%.1f\" y=\"%.1f\" fill=\"#9f9\">", sx(t.x),
                   sy(t.y));
        out += xml_text_cp437(t.text);
        out += "</text>\n";
    }
    out += "</g>\n</g>\n";
}

}  // namespace

std::string trouble_text(const brief_trouble& t) {
    if (t.tag)
        return "tag " + std::to_string(t.index) + " \"" +
               fields::text_of(reinterpret_cast<const uint8_t*>(t.text.data()), t.text.size()) +
               "\" stands at " + std::to_string(t.x) + ", " + std::to_string(t.y) +
               ", off the map as the page shows it then: it is drawn out of sight";
    // Needs more lines than room, or the unsigned difference would wrap round; briefing_pages
    // reports a text just in that case. With 7 lines and room for 5 the message ends in "the last
    // 2 are not shown".
    size_t lost = t.lines - t.room;
    return std::string(t.title ? "the title" : "the caption") + " (string " +
           std::to_string(t.index) + ") has " + std::to_string(t.lines) +
           " lines, and its viewport holds " + std::to_string(t.room) + ": " +
           (lost == 1 ? std::string("the last is") : "the last " + std::to_string(lost) + " are") +
           " not shown";
}

std::string brief_page_svg(const brief_page& p) {
    std::string out;
    svg_printf(
        out,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d "
        "%d\" "
        "font-family=\"monospace\" font-size=\"%d\">\n",
        screen_w, screen_h, screen_w, screen_h, line_h);
    // The title is built from the file's name and goes out as UTF-8, while the texts inside the
    // briefing are code page 437 and take the other function.
    out += "<title>" + xml_text_utf8(p.title) + "</title>\n";
    svg_printf(out, "<rect width=\"%d\" height=\"%d\" fill=\"#000\"/>\n", screen_w, screen_h);
    // Without a layout the viewports were never filled in, so the page gets a message in place of
    // its map and texts.
    if (!p.has_layout) {
        svg_printf(
            out,
            "<text x=\"320\" y=\"240\" text-anchor=\"middle\" fill=\"#e33\">page %d: its layout "
            "is not in the file</text>\n",
            p.number);
    } else {
        // The map is drawn first; title and caption lie over it where the viewports overlap.
        if (p.map_page) put_map(out, p, p.viewports[brf::map_viewport]);
        if (p.viewports[0].visible) put_text(out, p.viewports[0], p.title_text, "title");
        if (p.viewports[1].visible) put_text(out, p.viewports[1], p.caption_text, "caption");
    }
    out += "</svg>\n";
    return out;
}

// Goes over the pieces twice, because a page refers by index to layouts, coordinate sets, tags and
// strings that may lie anywhere in the file.
std::vector<brief_page> briefing_pages(const loaded_file& f, const std::string& name) {
    const brf::layout l = briefing_layout(f);
    const uint8_t* b = f.storage.data();
    auto word = [&](size_t at) { return fields::word_at(b + at, 0); };
    // The records each page needs, by index.
    std::vector<std::array<brief_viewport, 5>> layouts;
    std::vector<std::vector<std::pair<int, int>>> sets(l.coordinate_sets);
    std::vector<brief_icon> icons;
    std::vector<brief_text> tags, strings;
    for (const brf::piece& p : l.pieces) {
        size_t at = p.offset;
        // Each pair is added at the end of its set, so the n-th pair of a set is the position of
        // the n-th icon.
        if (p.pattern == &brf::coordinate_fields && static_cast<size_t>(p.page) < sets.size())
            sets[static_cast<size_t>(p.page)].push_back({word(at), word(at + 2)});
        if (p.pattern == &brf::viewport_fields) {
            // The viewport with index 0 opens a new layout and the following ones fill it; this
            // needs the viewports of a layout to lie together, the first one in front.
            if (p.index == 0) layouts.emplace_back();
            layouts.back()[static_cast<size_t>(p.index)] = {word(at), word(at + 2), word(at + 4),
                                                            word(at + 6), word(at + 8) != 0};
        }
        if (p.pattern == &brf::icon_fields) {
            brief_icon c;
            c.type = word(at);
            c.iff = word(at + 2);
            const char* n = reinterpret_cast<const char*>(b + at + 8);
            // A name that fills all 16 bytes has no NUL, so the search for its end stops there.
            c.name.assign(n, strnlen(n, 16));
            icons.push_back(std::move(c));
        }
        // The icon must have been read already; an extra record without an icon is passed over.
        if (p.pattern == &brf::icon_extra_fields && static_cast<size_t>(p.index) < icons.size())
            icons[static_cast<size_t>(p.index)].player = word(at + brf::player_offset) != 0;
        if (p.pattern == &brf::tag_fields || p.pattern == &brf::string_fields) {
            size_t n = p.sizes[0];
            brief_text t;
            // The characters start after a word of 2 bytes. A string has as many highlight bytes
            // right behind them: with n = 5, characters at 2 to 6 and highlights at 7 to 11.
            t.chars.assign(reinterpret_cast<const char*>(b + at + 2), n);
            if (p.pattern == &brf::string_fields)
                t.highlights.assign(b + at + 2 + n, b + at + 2 + 2 * n);
            (p.pattern == &brf::tag_fields ? tags : strings).push_back(std::move(t));
        }
    }
    std::vector<brief_page> out;
    // An index of -1, for nothing shown, or one past the list gives an empty text, so callers need
    // no test of their own.
    auto text_at = [](const std::vector<brief_text>& list, int i) {
        return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)]
                                                              : brief_text{};
    };
    for (size_t i = 0; i < l.pieces.size(); ++i) {
        const brf::piece& p = l.pieces[i];
        if (p.pattern != &brf::page_fields) continue;
        brief_page pg;
        pg.number = p.page + 1;
        pg.title = name + ", page " + std::to_string(pg.number);
        // Both indexes are taken as unsigned words; a number with no set or layout behind it fails
        // the size tests below and is not used as an index.
        size_t set = static_cast<uint16_t>(word(p.offset + 4));
        size_t layout = static_cast<uint16_t>(word(p.offset + 6));
        pg.has_layout = layout < layouts.size();
        if (pg.has_layout) pg.viewports = layouts[layout];
        pg.map_page = pg.has_layout && pg.viewports[brf::map_viewport].visible;
        pg.icons = icons;
        for (size_t c = 0; c < pg.icons.size(); ++c) {
            // An icon for which the set has no position, or whose set does not exist, is placed at
            // 0, 0.
            bool have = set < sets.size() && c < sets[set].size();
            pg.icons[c].x = have ? sets[set][c].first : 0;
            pg.icons[c].y = have ? sets[set][c].second : 0;
        }
        // -1 marks a free slot, for markers and tags as for the title and caption.
        std::array<int, 4> markers{-1, -1, -1, -1};
        std::array<int, 4> tag_slots{-1, -1, -1, -1};
        std::array<std::pair<int, int>, 4> tag_at{};
        int title = -1, caption = -1;
        // What was noted on this page already: each text and tag once.
        std::set<std::pair<int, int>> noted;
        auto note = [&](brief_trouble t, int kind, const brf::piece& ev) {
            // The key is the kind (0 title, 1 caption, 2 tag) and the number, so the first event
            // to cause a trouble is the one reported. A string shown both as title and as caption
            // can be noted twice.
            if (!noted.insert({kind, t.index}).second) return;
            t.event = ev.index + 1;
            t.field = ev.prefix;
            t.words = fields::words_of(b + ev.offset, 2 * ev.sizes[0]);
            pg.troubles.push_back(std::move(t));
        };
        // A text shown in a viewport with too little room for its lines.
        auto check_text = [&](int string, bool is_title, const brf::piece& ev) {
            const brief_viewport& v = pg.viewports[is_title ? 0 : 1];
            brief_text t = text_at(strings, string);
            // Nothing can be lost where the viewport is hidden or the text empty.
            if (!pg.has_layout || !v.visible || t.chars.empty()) return;
            size_t used = lines_used(lines_of(t, chars_across(v)));
            size_t room = lines_down(v);
            if (used <= room) return;
            brief_trouble x;
            x.title = is_title;
            // Strings are counted from 0 in the file and from 1 in messages; tags and events are
            // treated the same way.
            x.index = string + 1;
            x.text = t.chars;
            x.lines = used;
            x.room = room;
            note(std::move(x), is_title ? 0 : 1, ev);
        };
        // The tags shown, where the map as it stands now puts them.
        auto check_tag = [&](size_t k, const brf::piece& ev) {
            int tag = tag_slots[k];
            if (!pg.map_page || tag < 0 || static_cast<size_t>(tag) >= tags.size()) return;
            if (tags[static_cast<size_t>(tag)].chars.empty()) return;  // nothing to be seen
            const brief_viewport& v = pg.viewports[brf::map_viewport];
            double x = screen_x(v, pg.center_x, pg.scale, tag_at[k].first);
            double y = screen_y(v, pg.center_y, pg.scale, tag_at[k].second);
            // A tag whose point lies on the edge counts as on the map. Just the point is tested,
            // not how far the text runs.
            if (x >= v.left && x <= v.right && y >= v.top && y <= v.bottom) return;
            brief_trouble t;
            t.tag = true;
            t.index = tag + 1;
            t.text = tags[static_cast<size_t>(tag)].chars;
            t.x = tag_at[k].first;
            t.y = tag_at[k].second;
            note(std::move(t), 2, ev);
        };
        // The events of a page lie directly behind its page piece; the first piece of another page
        // or pattern ends them.
        for (size_t e = i + 1; e < l.pieces.size() && l.pieces[e].page == p.page &&
                               l.pieces[e].pattern == &brf::event_fields;
             ++e) {
            const uint8_t* w = b + l.pieces[e].offset;
            // Word 1 of an event is its operation, and its arguments start at word 2.
            int op = fields::word_at(w, 1);
            auto arg = [&](size_t k) { return static_cast<int>(fields::word_at(w, 2 + k)); };
            if (op == brf::op::title) check_text(arg(0), true, l.pieces[e]);
            if (op == brf::op::caption || op == brf::op::caption_2)
                check_text(arg(0), false, l.pieces[e]);
            if (op == brf::op::clear_text) title = caption = -1;
            if (op == brf::op::title) title = arg(0);
            if (op == brf::op::caption || op == brf::op::caption_2) caption = arg(0);
            // Moves and zooms act at once, so the order of events counts: a later tag is checked
            // against the new centre and scale.
            if (op == brf::op::move_map) {
                pg.center_x = arg(0);
                pg.center_y = arg(1);
            }
            // An argument of 128 gives a scale of 256, one pixel to a map unit.
            if (op == brf::op::zoom_map) pg.scale = 2 * arg(0);
            if (op == brf::op::clear_markers) markers.fill(-1);
            // The slot is the distance from the first marker operation, which relies on the four
            // having consecutive numbers; the tags below do the same.
            if (op >= brf::op::marker_1 && op <= brf::op::marker_4)
                markers[static_cast<size_t>(op - brf::op::marker_1)] = arg(0);
            if (op == brf::op::clear_tags) tag_slots.fill(-1);
            if (op >= brf::op::tag_1 && op <= brf::op::tag_4) {
                tag_slots[static_cast<size_t>(op - brf::op::tag_1)] = arg(0);
                tag_at[static_cast<size_t>(op - brf::op::tag_1)] = {arg(1), arg(2)};
            }
            // Where a tag is drawn, with the map as it stands then; a map
            // moved away from it later is the page's own doing.
            if (op >= brf::op::tag_1 && op <= brf::op::tag_4)
                check_tag(static_cast<size_t>(op - brf::op::tag_1), l.pieces[e]);
        }
        // What is left after the last event is drawn; a text or tag cleared on the way does not
        // appear, though its trouble stays noted.
        pg.title_text = text_at(strings, title);
        pg.caption_text = text_at(strings, caption);
        for (int m : markers)
            if (m >= 0) pg.markers.push_back(m);
        for (size_t k = 0; k < 4; ++k) {
            if (tag_slots[k] < 0) continue;
            pg.tags.push_back(
                {text_at(tags, tag_slots[k]).chars, tag_at[k].first, tag_at[k].second});
        }
        out.push_back(std::move(pg));
    }
    return out;
}

// Reports and nothing more: the pages are drawn whatever it finds.
void note_troubles(const std::string& path, const std::vector<brief_page>& pages, streams& io) {
    for (const brief_page& p : pages)
        for (const brief_trouble& t : p.troubles)
            complain(io, path + ": page " + std::to_string(p.number) + ", event " +
                             std::to_string(t.event) + ": " + trouble_text(t));
}

namespace {

bool ends_in_svg(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    // std::tolower needs a value in the range of unsigned char, so a byte above 0x7F is cast
    // before the call.
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".svg";
}

}  // namespace

// All checks come first, then the folder is made, then the troubles are told and the pictures
// written. A refusal in the checks therefore leaves the disk as it was.
int briefing_map(const loaded_file& f, const std::string& path, const std::string& dir,
                 streams& io) {
    if (dir.empty() || dir == "-") {
        complain(io, "a briefing's map is a picture a page: give the folder they go into, -o DIR");
        return exit_trouble;
    }
    if (f.cut_off())
        complain(io, text::printable(path) + " is cut off (" + f.missing +
                         "); the pages it holds whole are drawn");
    namespace fs = std::filesystem;
    std::string base = fs::path(path).filename().string();
    size_t dot = base.rfind('.');
    // Drops the last extension for the picture names; a name whose sole dot is in front stays
    // whole. From "a.b.c" the base is "a.b" and the first picture "a.b-page-1.svg".
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    std::vector<brief_page> pages = briefing_pages(f, base);
    if (pages.empty()) {
        complain(io, text::printable(path) + " has no pages to draw");
        return exit_trouble;
    }
    host_io::probe_result there = host_io::probe(dir);
    bool folder_there = there.kind == host_io::entry_kind::directory;
    // A name of one picture takes the one page of a briefing that has one;
    // it is never made a folder.
    bool one_picture = !folder_there && ends_in_svg(dir);
    if (one_picture && pages.size() > 1) {
        complain(io, dir + " names one picture, but " + path + " has " +
                         std::to_string(pages.size()) +
                         " pages: give the folder they go into, -o DIR; nothing was written");
        return exit_trouble;
    }
    // Something that is no folder stands under this name. An existing file ending in .svg does not
    // come here; picture_may_go decides about it below.
    if (!one_picture && !folder_there && there.exists()) {
        complain(io, dir + " is " + (there.text.empty() ? "a file" : there.text) +
                         ", no folder for the pages; nothing was written");
        return exit_trouble;
    }
    // dir is not empty, as the first test of the function made sure, so back() may be called.
    std::string folder = dir.back() == '/' ? dir : dir + "/";
    std::vector<std::string> targets;
    for (const brief_page& p : pages)
        targets.push_back(
            one_picture ? dir : folder + base + "-page-" + std::to_string(p.number) + ".svg");
    // Every picture's place is looked at before the first is written.
    for (const std::string& t : targets) {
        if (!picture_may_go(t, io)) return exit_trouble;
        // Compares the files and not just their names, so that the briefing is not overwritten
        // when it is reached by another path.
        if (host_io::same_file(path, t)) {
            complain(io, t + " is the briefing itself; it was not written");
            return exit_trouble;
        }
    }
    std::error_code ec;
    // Makes the last level alone: the parent folder has to exist. ec tells why it failed, when
    // there is a system error to name.
    if (!one_picture && !folder_there && !fs::create_directory(dir, ec)) {
        complain(io,
                 dir + " is no folder and cannot be made one" + (ec ? ": " + ec.message() : ""));
        return exit_trouble;
    }
    note_troubles(path, pages, io);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The first picture that cannot be saved ends the run; those written before it stay.
        if (!save_picture(targets[i], brief_page_svg(pages[i]), io)) return exit_trouble;
        io.err << "wrote " << text::printable(targets[i]) << "\n";
    }
    return exit_ok;
}

}  // namespace xwfile
