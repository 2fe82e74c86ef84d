/*
 * Turns the media resources of an LFD image into short English text, and tells apart those whose
 * data does not parse. One entry point describes a single resource, another lists what changed
 * between two of the same type, and a third gives a problem code with the parser's reason. Each
 * picks a branch by resource type, hands the raw bytes to the matching lfd_media parser, and words
 * the parsed result with the small helpers of the unnamed namespace. Nothing is kept between
 * calls, so the entry points can be called in any order. An empty string or nullopt means there is
 * nothing to say.
 */
#include "xwfile/media_summary.h"

#include <algorithm>
#include <cstdio>

#include "field_table/field_table.h"
#include "lfd_media/media.h"

namespace xwfile {

namespace {

namespace lm = lfd_media;

// Only exactly 1 takes the singular, so the results read "0 rows", "1 row", "2 rows".
std::string n_of(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string box_text(const lm::picture& p) {
    return std::to_string(p.width()) + "x" + std::to_string(p.height()) + " at " +
           std::to_string(p.left) + "," + std::to_string(p.top);
}

// Counts the rows flagged as coded and names the mix only when there is one: 10 rows with 4 coded
// give "10 rows (4 coded, 6 raw)", while 10 coded ones give "10 rows, all coded".
std::string rows_text(const lm::picture& p) {
    size_t coded = 0;
    for (const lm::row& r : p.rows) coded += r.coded;
    std::string s = n_of(p.rows.size(), "row", "rows");
    // Has to come before the next test: with no rows, coded and the row count are both 0, and the
    // text would claim "all coded".
    if (p.rows.empty()) return s;
    if (coded == p.rows.size()) return s + (p.rows.size() == 1 ? ", coded" : ", all coded");
    if (coded == 0) return s + (p.rows.size() == 1 ? ", raw" : ", all raw");
    return s + " (" + std::to_string(coded) + " coded, " + std::to_string(p.rows.size() - coded) +
           " raw)";
}

// The indices a picture draws with: what a palette must set for it. (Which
// palette a picture is shown in depends on the rest of the file; this line
// is the picture's own, so that diff sees only what changed in it.)
std::string indices_of(const std::vector<const lm::picture*>& pictures) {
    // Both start just outside the range of a byte, so the first pixel replaces them both, and hi
    // stays negative only if no row of the pictures holds a pixel.
    int lo = 256, hi = -1;
    for (const lm::picture* p : pictures)
        for (const lm::row& r : p->rows)
            for (uint8_t v : r.pixels) lo = std::min<int>(lo, v), hi = std::max<int>(hi, v);
    if (hi < 0) return "no pixels drawn";
    return lo == hi ? "colour index " + std::to_string(lo)
                    : "colour indices " + std::to_string(lo) + " to " + std::to_string(hi);
}

// The text for a sound block's type number, used to list the blocks in file order. Numbers outside
// 1 to 9 give "unknown", so the result is never null.
const char* block_name(uint8_t type) {
    switch (type) {
        case 1:
            return "sound";
        case 2:
            return "more sound";
        case 3:
            return "silence";
        case 4:
            return "marker";
        case 5:
            return "text";
        case 6:
            return "repeat";
        case 7:
            return "end of repeat";
        case 8:
            return "extended";
        case 9:
            return "new-style sound";
        default:
            return "unknown";
    }
}

// The pixels that differ between two pictures, on the screen they share.
void picture_changes(const lm::picture& a, const lm::picture& b, const std::string& what,
                     std::string& out) {
    // The box is reported on its own, since a picture can move or change size while many of its
    // pixels stay the same on the screen.
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
        out += what + "box " + box_text(a) + " -> " + box_text(b) + "\n";
    // Both pictures are rendered first, so the comparison is of pixels and not of the way their
    // rows are stored.
    lm::canvas ca = lm::render(a), cb = lm::render(b);
    int64_t left = std::min(a.left, b.left), top = std::min(a.top, b.top);
    // The area scanned is the smallest rectangle around both canvases, with right and bottom
    // exclusive: canvases at left 10, width 5 and at left 12, width 6 give x from 10 up to but not
    // including 18. The casts keep the sums signed, so a negative left or top does not wrap.
    int64_t right = std::max<int64_t>(a.left + static_cast<int64_t>(ca.width),
                                      b.left + static_cast<int64_t>(cb.width));
    int64_t bottom = std::max<int64_t>(a.top + static_cast<int64_t>(ca.height),
                                       b.top + static_cast<int64_t>(cb.height));
    // Looks up a screen position in one canvas by taking off that picture's own left and top.
    // Outside the canvas the answer is -1, so the two pictures can be asked about the same
    // position even where only one of them reaches.
    auto at = [](const lm::picture& p, const lm::canvas& c, int64_t x, int64_t y) -> int {
        int64_t cx = x - p.left, cy = y - p.top;
        if (cx < 0 || cy < 0 || cx >= static_cast<int64_t>(c.width) ||
            cy >= static_cast<int64_t>(c.height))
            return -1;
        return c.at(static_cast<size_t>(cx), static_cast<size_t>(cy));
    };
    uint64_t n = 0;
    // The bounds start inside out, so the first differing pixel sets all four. They mean something
    // only when n is above 0, which is the only case that prints them.
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (int64_t y = top; y < bottom; ++y) {
        for (int64_t x = left; x < right; ++x) {
            if (at(a, ca, x, y) == at(b, cb, x, y)) continue;
            ++n;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (n > 0) {
        out += what + n_of(n, "pixel differs", "pixels differ") + ", within " + std::to_string(x0) +
               "," + std::to_string(y0) + " to " + std::to_string(x1) + "," + std::to_string(y1) +
               "\n";
    } else if (lm::picture_data(a) != lm::picture_data(b)) {
        // Reached only when no position differs but the encoded data does, so a change that cannot
        // be seen on the screen still gets a line.
        out += what + "the same pixels, coded otherwise (" + rows_text(a) + " -> " + rows_text(b) +
               ")\n";
    }
}

}  // namespace

// The gate for media_differences and media_problem: a type not listed here gets no text from
// either, even if media_summary describes it, as it does FILM. A type added here also needs its
// own branch in both.
bool is_media(const lfd::resource& r) {
    return r.is("DELT") || r.is("ANIM") || r.is("PLTT") || r.is("VOIC") || r.is("FONT");
}

// One line about the resource at index, or an empty string when it is cut off, does not parse or
// is of a type without a branch here. An index past the end throws, as the lookup uses at().
std::string media_summary(const lfd::image& im, size_t index) {
    const lfd::resource& r = im.resources.at(index);
    if (r.cut_off()) return "";
    if (r.is("DELT")) {
        auto p = lm::parse_picture(r.data);
        if (!p) return "";
        return "picture " + box_text(*p) + ", " + rows_text(*p) + ", " + indices_of({&*p});
    }
    if (r.is("ANIM")) {
        auto a = lm::parse_animation(r.data);
        if (!a) return "";
        std::string s = "animation of " + n_of(a->frames.size(), "frame", "frames");
        // Only the first 8 frames are spelled out, to keep the line short; "; ..." marks the rest.
        // The colour indices below still cover every frame.
        for (size_t k = 0; k < a->frames.size() && k < 8; ++k)
            s += (k == 0 ? ": " : "; ") + box_text(a->frames[k]) + ", " + rows_text(a->frames[k]);
        if (a->frames.size() > 8) s += "; ...";
        // These pointers refer to the frames inside a, which must stay alive and unchanged until
        // indices_of has returned.
        std::vector<const lm::picture*> all;
        for (const lm::picture& f : a->frames) all.push_back(&f);
        return s + "; " + indices_of(all);
    }
    if (r.is("PLTT")) {
        auto p = lm::parse_palette(r.data);
        if (!p) return "";
        std::string s = "palette of indices " + std::to_string(p->first) + " to " +
                        std::to_string(p->last) + " (" + n_of(p->set.size(), "colour", "colours") +
                        ")";
        // Bytes kept after the colours are mentioned, so that they do not go unnoticed in the
        // summary.
        if (!p->after.empty()) s += ", then " + n_of(p->after.size(), "byte", "bytes");
        return s;
    }
    if (r.is("FILM")) {
        auto f = lm::parse_film(r.data);
        if (!f) return "";
        std::string s = "film of " + n_of(f->length, "tick", "ticks") + ", " +
                        n_of(f->blocks.size(), "block", "blocks");
        // The same limit of 8 as for the frames of an animation, while the count before the list
        // is of all blocks.
        for (size_t k = 0; k < f->blocks.size() && k < 8; ++k) {
            const lm::film_block& b = f->blocks[k];
            s += (k == 0 ? ": " : "; ") + fields::text_of(b.type.data(), b.type.size()) + " " +
                 fields::text_of(b.name.data(), b.name.size()) + " (" +
                 n_of(b.commands.size(), "command", "commands") + ")";
        }
        if (f->blocks.size() > 8) s += "; ...";
        return s;
    }
    if (r.is("FONT")) {
        auto f = lm::parse_font(r.data);
        if (!f) return "";
        // Equal extremes collapse to one number: a font with all widths 8 reads "8 wide", one with
        // widths from 3 to 8 reads "3 to 8 wide".
        auto [lo, hi] = std::minmax_element(f->widths.begin(), f->widths.end());
        std::string widths = *lo == *hi
                                 ? std::to_string(*lo) + " wide"
                                 : std::to_string(*lo) + " to " + std::to_string(*hi) + " wide";
        return "font of characters " + std::to_string(f->first) + " to " + std::to_string(f->last) +
               " (" + std::to_string(f->count()) + "), " + n_of(f->height, "pixel", "pixels") +
               " high, " + widths + ", " + std::to_string(f->bits) + " bits a line";
    }
    if (r.is("VOIC")) {
        auto v = lm::parse_voice(r.data);
        if (!v) return "";
        std::string blocks;
        for (const lm::voc_block& b : v->blocks)
            blocks += (blocks.empty() ? "" : ", ") + std::string(block_name(b.type));
        // The terminator is a flag and not an entry in blocks, so it is added to the list by hand
        // here and to the count below. One sound block with a terminator reads "2 blocks: sound,
        // end".
        if (v->terminated) blocks += blocks.empty() ? "end" : ", end";
        std::string why;
        // Rate and length are worked out only for sounds that pass this test; for others the
        // blocks and the reason are all that is given.
        if (!lm::plain_sound(*v, &why)) return "sound (" + blocks + "), not plain 8-bit: " + why;
        uint32_t rate = lm::rate_of(lm::divisor_of(*v));
        size_t n = lm::samples(*v).size();
        char secs[32];
        // The cast makes this a floating-point division; whole numbers would drop the fraction.
        // 22050 samples at 11025 Hz give "2.00".
        std::snprintf(secs, sizeof secs, "%.2f", static_cast<double>(n) / rate);
        return "sound " + std::to_string(rate) + " Hz, " + secs + " s (" +
               n_of(n, "sample", "samples") + "), " +
               n_of(v->blocks.size() + v->terminated, "block", "blocks") + ": " + blocks;
    }
    return "";
}

// One line for each kind of change, each ended by a newline. A branch speaks only when both sides
// parse, so an empty result does not prove that the data is equal.
std::string media_differences(const lfd::resource& a, const lfd::resource& b) {
    if (a.type != b.type || a.data == b.data || !is_media(a)) return "";
    std::string out;
    if (a.is("DELT")) {
        auto pa = lm::parse_picture(a.data), pb = lm::parse_picture(b.data);
        if (pa && pb) picture_changes(*pa, *pb, "", out);
    } else if (a.is("ANIM")) {
        auto fa = lm::parse_animation(a.data), fb = lm::parse_animation(b.data);
        if (fa && fb) {
            if (fa->frames.size() != fb->frames.size())
                out += n_of(fa->frames.size(), "frame", "frames") + " -> " +
                       std::to_string(fb->frames.size()) + "\n";
            // Frames are paired by position, up to the shorter animation. Extra frames show only
            // in the count above, and a frame inserted early shifts all the pairs after it.
            for (size_t k = 0; k < fa->frames.size() && k < fb->frames.size(); ++k)
                picture_changes(fa->frames[k], fb->frames[k], "frame " + std::to_string(k) + ": ",
                                out);
        }
    } else if (a.is("PLTT")) {
        auto pa = lm::parse_palette(a.data), pb = lm::parse_palette(b.data);
        if (pa && pb) {
            if (pa->first != pb->first || pa->last != pb->last)
                out += "indices " + std::to_string(pa->first) + " to " + std::to_string(pa->last) +
                       " -> " + std::to_string(pb->first) + " to " + std::to_string(pb->last) +
                       "\n";
            // Both palettes are applied to the same VGA colours, so two full tables of 256 can be
            // compared index by index even when the palettes cover different ranges.
            lm::colours ca = lm::with(lm::vga_colours(), *pa),
                        cb = lm::with(lm::vga_colours(), *pb);
            std::string which;
            size_t n = 0;
            for (size_t i = 0; i < 256; ++i) {
                if (ca[i] == cb[i]) continue;
                // n counts every difference, but only the first 10 indices are listed: 12
                // differing colours give the count 12, ten indices and ", ...".
                if (++n <= 10) which += (which.empty() ? "" : ", ") + std::to_string(i);
            }
            if (n > 10) which += ", ...";
            if (n > 0) out += n_of(n, "colour differs", "colours differ") + ": " + which + "\n";
        }
    } else if (a.is("FONT")) {
        auto fa = lm::parse_font(a.data), fb = lm::parse_font(b.data);
        if (fa && fb) {
            if (fa->first != fb->first || fa->last != fb->last)
                out += "characters " + std::to_string(fa->first) + " to " +
                       std::to_string(fa->last) + " -> " + std::to_string(fb->first) + " to " +
                       std::to_string(fb->last) + "\n";
            if (fa->height != fb->height)
                out += std::to_string(fa->height) + " pixels high -> " +
                       std::to_string(fb->height) + "\n";
            // The characters both hold, by their codes.
            std::string glyphs, widths;
            size_t ng = 0, nw = 0;
            // The overlap of the two character ranges: 32 to 126 and 48 to 90 give 48 to 90. If
            // they do not overlap, from is above to and the loop does not run.
            uint32_t from = std::max(fa->first, fb->first), to = std::min(fa->last, fb->last);
            // Fonts of different heights are not compared character by character; the height line
            // above stands for the change.
            for (uint32_t c = from; c <= to && fa->height == fb->height; ++c) {
                // Widths and glyphs are stored from each font's first character, so one code can
                // have two positions: 65 is entry 33 in a font starting at 32 and entry 17 in one
                // starting at 48.
                size_t ka = c - fa->first, kb = c - fb->first;
                // The increment comes after the test, so nw rises only for widths that differ, and
                // goes on rising after the list has reached 10.
                if (fa->widths[ka] != fb->widths[kb] && ++nw <= 10)
                    widths += (widths.empty() ? "" : ", ") + std::to_string(c);
                bool same = true;
                // Lines are compared over the larger bit count, and a column beyond the narrower
                // font counts as unset. A font that only gained blank columns thus has the same
                // glyphs. The bound is tested before font_pixel is called, so it is never asked
                // for a column past the line.
                for (size_t y = 0; same && y < fa->height; ++y)
                    for (size_t x = 0; same && x < std::max(fa->bits, fb->bits); ++x)
                        same = (x < fa->bits && lm::font_pixel(*fa, ka, y, x)) ==
                               (x < fb->bits && lm::font_pixel(*fb, kb, y, x));
                if (!same && ++ng <= 10) glyphs += (glyphs.empty() ? "" : ", ") + std::to_string(c);
            }
            if (nw > 0)
                out += n_of(nw, "width differs", "widths differ") + ": " + widths +
                       (nw > 10 ? ", ..." : "") + "\n";
            if (ng > 0)
                out += n_of(ng, "glyph differs", "glyphs differ") + ": " + glyphs +
                       (ng > 10 ? ", ..." : "") + "\n";
        }
    } else if (a.is("VOIC")) {
        auto va = lm::parse_voice(a.data), vb = lm::parse_voice(b.data);
        // Rates and samples are compared only when both sounds are plain; otherwise the result
        // stays empty.
        if (va && vb && lm::plain_sound(*va) && lm::plain_sound(*vb)) {
            std::vector<uint8_t> sa = lm::samples(*va), sb = lm::samples(*vb);
            uint32_t ra = lm::rate_of(lm::divisor_of(*va)), rb = lm::rate_of(lm::divisor_of(*vb));
            if (ra != rb) out += std::to_string(ra) + " Hz -> " + std::to_string(rb) + " Hz\n";
            if (sa.size() != sb.size())
                out += n_of(sa.size(), "sample", "samples") + " -> " + std::to_string(sb.size()) +
                       "\n";
            // Compares the length both sounds share. The text gives the first and last differing
            // sample, not an unbroken run: differences at 5, 9 and 20 read "3 samples differ, from
            // sample 5 to 20".
            size_t n = 0, first = 0, last = 0;
            for (size_t i = 0; i < std::min(sa.size(), sb.size()); ++i) {
                if (sa[i] == sb[i]) continue;
                if (n++ == 0) first = i;
                last = i;
            }
            if (n > 0)
                out += n_of(n, "sample differs", "samples differ") + ", from sample " +
                       std::to_string(first) + " to " + std::to_string(last) + "\n";
            // The terminator counts as a block, as in media_summary, so adding or dropping it
            // shows as a change in number.
            size_t na = va->blocks.size() + va->terminated, nb = vb->blocks.size() + vb->terminated;
            if (na != nb) out += n_of(na, "block", "blocks") + " -> " + std::to_string(nb) + "\n";
        }
    }
    return out;
}

// A code and the parser's reason for a resource whose data does not parse. Cut-off resources and
// types outside is_media give nullopt, as does data that parses.
std::optional<media_problem_text> media_problem(const lfd::resource& r) {
    if (r.cut_off() || !is_media(r)) return std::nullopt;
    std::string why;
    if (r.is("DELT") && !lm::parse_picture(r.data, &why))
        return media_problem_text{"picture-rows", why};
    if (r.is("ANIM") && !lm::parse_animation(r.data, &why)) {
        // The code for an animation depends on the wording of the parser's reason: "row" or "box"
        // in it points to a picture inside a frame, anything else to the frames themselves.
        // Rewording those messages can change the code returned here.
        bool rows = why.find("row") != std::string::npos || why.find("box") != std::string::npos;
        return media_problem_text{rows ? "picture-rows" : "anim-frames", why};
    }
    if (r.is("PLTT") && !lm::parse_palette(r.data, &why))
        return media_problem_text{"palette-range", why};
    // Data that does not even start as Creative Voice data is not judged:
    // only sound data whose blocks are broken.
    static const char sig[] = "Creative Voice File";
    // The array also holds the closing zero of the literal, which is left out of both the length
    // and the comparison. The size is tested first, so that std::equal does not read past the end
    // of short data.
    bool voc =
        r.data.size() >= sizeof sig - 1 && std::equal(sig, sig + sizeof sig - 1, r.data.begin());
    if (r.is("VOIC") && voc && !lm::parse_voice(r.data, &why))
        return media_problem_text{"voc-blocks", why};
    return std::nullopt;
}

}  // namespace xwfile
