/*
 * Turns the bytes of pictures, animations, palettes, fonts, films and sounds into structs, and the
 * structs back into bytes. The parsers compare lengths with the bytes left before they read, and
 * give up with nullopt and a sentence in `why`. They also keep what they do not interpret, such as
 * trailing bytes, original run codes and counts that disagree, so that the matching writer can put
 * it back. Between the two stand the editing steps: a picture is rendered to a canvas and rebuilt
 * from one, and a voice is flattened to samples and rebuilt from them. Both rebuilds take the old
 * object as a model and reuse its layout where the new content fits it.
 */
#include "lfd_media/media.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lfd_media/fields.h"

namespace lfd_media {

namespace {

// A null `why` means the caller does not want the reason; the parse fails the same way without it.
void say(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// No length is passed on, so the caller must first have checked that the field's bytes lie inside
// the data at `at`.
int64_t field_of(const fields::table& t, const char* name, const uint8_t* at) {
    return fields::get(fields::need(t, name), at);
}

// `start` is an offset and not a pointer because `out` may move when it grows: film_data fills in
// a block's head after it has appended the block's commands.
void put_field(const fields::table& t, const char* name, std::vector<uint8_t>& out, size_t start,
               int64_t v) {
    fields::put(fields::need(t, name), out.data() + start, {}, v);
}

// A record of a table's size at the end of `out`, zeroed, for put_field.
size_t grow(std::vector<uint8_t>& out, const fields::table& t) {
    size_t at = out.size();
    out.resize(at + t.record_size);
    return at;
}

// `bytes` must not be a view into `out` itself, since the insertion may move the storage it points
// to.
void append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::string n_of(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// ---- pictures

std::vector<uint8_t> plain_codes(std::span<const uint8_t> px) {
    // Each code is one byte: the low bit tells a run (1) from literals (0) and the upper seven
    // bits hold the count. A run is followed by its one value, literals by their pixels. So 5 5 5
    // 7 8 becomes 7 5 (a run of three) and 4 7 8 (two literals). The count has seven bits, so
    // max_code_run must not be above 127.
    std::vector<uint8_t> out;
    // Pixels before literal_from are already coded; those from there up to `i` wait to go out as
    // literals.
    size_t literal_from = 0;
    auto flush = [&](size_t to) {
        while (literal_from < to) {
            size_t n = std::min<size_t>(to - literal_from, max_code_run);
            out.push_back(static_cast<uint8_t>(n << 1));
            append(out, px.subspan(literal_from, n));
            literal_from += n;
        }
    };
    size_t i = 0;
    while (i < px.size()) {
        size_t run = 1;
        while (i + run < px.size() && px[i + run] == px[i] && run < max_code_run) ++run;
        // A run costs two bytes, so a pair gains nothing as a run and would split the literals
        // around it, which costs a further code byte.
        if (run >= 3) {
            // The waiting literals come before the run in the picture, so they have to be written
            // first.
            flush(i);
            out.push_back(static_cast<uint8_t>(run << 1 | 1));
            out.push_back(px[i]);
            i += run;
            literal_from = i;
        } else {
            // literal_from stays behind here, so short runs gather into one longer literal.
            i += run;
        }
    }
    flush(px.size());
    return out;
}

// The reverse of plain_codes, but it accepts codes it would not produce, such as runs of one. A
// code with a count of zero adds no pixels, and empty input gives an empty result, which differs
// from the nullopt for a code cut off by the end.
std::optional<std::vector<uint8_t>> decode_codes(std::span<const uint8_t> codes) {
    std::vector<uint8_t> px;
    size_t at = 0;
    while (at < codes.size()) {
        uint8_t c = codes[at++];
        size_t n = c >> 1;
        if (c & 1) {
            if (at >= codes.size()) return std::nullopt;
            px.insert(px.end(), n, codes[at++]);
        } else {
            if (codes.size() - at < n) return std::nullopt;
            append(px, codes.subspan(at, n));
            at += n;
        }
    }
    return px;
}

// Reads the box, then rows until a zero length word or the end of the data. Besides the sizes it
// checks that rows stay inside the box and do not overlap; render indexes without checks and
// picture_from counts pixels on the strength of this.
std::optional<picture> parse_picture(std::span<const uint8_t> d, std::string* why) {
    const fields::table& box = picture_fields;
    if (d.size() < box.record_size) {
        say(why, "its data is too short for the picture's box (" + n_of(d.size(), "byte", "bytes") +
                     ")");
        return std::nullopt;
    }
    picture p;
    p.left = static_cast<int16_t>(field_of(box, "left", d.data()));
    p.top = static_cast<int16_t>(field_of(box, "top", d.data()));
    p.right = static_cast<int16_t>(field_of(box, "right", d.data()));
    p.bottom = static_cast<int16_t>(field_of(box, "bottom", d.data()));
    int64_t w = p.width(), h = p.height();
    // A box that is empty both ways passes, while one that is empty in one direction only is
    // refused.
    if (w < 0 || h < 0 || (w == 0) != (h == 0)) {
        say(why, "its box runs backwards (" + std::to_string(p.left) + "," + std::to_string(p.top) +
                     " to " + std::to_string(p.right) + "," + std::to_string(p.bottom) + ")");
        return std::nullopt;
    }
    // This has to come before `drawn` is allocated, as the box alone decides that size. Both
    // factors are known not to be negative here, so the casts keep their values.
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > max_picture_pixels) {
        say(why, "its box of " + std::to_string(w) + "x" + std::to_string(h) +
                     " pixels is larger than any screen");
        return std::nullopt;
    }
    const fields::table& head = row_fields;
    size_t at = box.record_size;
    // One mark for each pixel of the box, set as rows claim them, to find a pixel drawn twice.
    std::vector<uint8_t> drawn(static_cast<size_t>(w * h), 0);
    while (true) {
        // `at` is moved on only after a length check, so it does not pass d.size() and this
        // subtraction cannot wrap.
        size_t left = d.size() - at;
        if (left == 0) {
            // The end of the data is a valid end too; the flag keeps picture_data from adding a
            // terminator that was not there.
            p.terminated = false;
            break;
        }
        // The terminator is the length word alone, so it is looked for before a whole row head is
        // asked for; fewer bytes than a head may follow it. A coded row without pixels has a
        // length word of 1 and is not taken for the end.
        if (left >= 2 && field_of(head, "length", d.data() + at) == 0) {
            at += 2;
            p.after.assign(d.begin() + static_cast<long>(at), d.end());
            break;
        }
        size_t n = p.rows.size();
        if (left < head.record_size) {
            say(why, "row " + std::to_string(n) + " is cut off in its head");
            return std::nullopt;
        }
        row r;
        int64_t length = field_of(head, "length", d.data() + at);
        // The low bit says whether the row is coded and the rest is the pixel count: 7 is a coded
        // row of three pixels, 6 a raw one.
        r.coded = length & 1;
        r.count = static_cast<uint16_t>(length >> 1);
        r.left = static_cast<int16_t>(field_of(head, "left", d.data() + at));
        r.top = static_cast<int16_t>(field_of(head, "top", d.data() + at));
        at += head.record_size;
        if (!r.coded) {
            if (d.size() - at < r.count) {
                say(why, "row " + std::to_string(n) + " of " + std::to_string(r.count) +
                             " pixels is cut off after " + std::to_string(d.size() - at));
                return std::nullopt;
            }
            r.pixels.assign(d.begin() + static_cast<long>(at),
                            d.begin() + static_cast<long>(at + r.count));
            at += r.count;
        } else {
            // The codes are kept as they were read, beside the decoded pixels, because the same
            // pixels can be coded in several ways and plain_codes need not choose the same one.
            size_t from = at;
            // A coded row does not state how many bytes its codes take; they end when the pixels
            // reach the count. The decoding is done here and not by decode_codes, which reads to
            // the end of its input.
            while (r.pixels.size() < r.count) {
                if (at >= d.size()) {
                    say(why, "row " + std::to_string(n) + " is cut off in its codes");
                    return std::nullopt;
                }
                uint8_t c = d[at++];
                size_t k = c >> 1;
                // Checked before the pixels are added, so the loop can only end with exactly
                // r.count pixels.
                if (r.pixels.size() + k > r.count) {
                    say(why, "a code of row " + std::to_string(n) + " runs past the row's end (" +
                                 std::to_string(r.pixels.size() + k) + " of " +
                                 std::to_string(r.count) + " pixels)");
                    return std::nullopt;
                }
                if (c & 1) {
                    if (at >= d.size()) {
                        say(why, "row " + std::to_string(n) + " is cut off in its codes");
                        return std::nullopt;
                    }
                    r.pixels.insert(r.pixels.end(), k, d[at++]);
                } else {
                    if (d.size() - at < k) {
                        say(why, "row " + std::to_string(n) + " is cut off in its codes");
                        return std::nullopt;
                    }
                    append(r.pixels, d.subspan(at, k));
                    at += k;
                }
            }
            r.codes.assign(d.begin() + static_cast<long>(from), d.begin() + static_cast<long>(at));
        }
        // A row without pixels draws nothing, so its position is not checked; render passes over
        // such rows for the same reason.
        if (r.count > 0) {
            if (r.top < p.top || r.top > p.bottom || r.left < p.left ||
                int64_t{r.left} + r.count - 1 > p.right) {
                say(why, "row " + std::to_string(n) + " (" + std::to_string(r.count) +
                             " pixels at " + std::to_string(r.left) + "," + std::to_string(r.top) +
                             ") lies outside the picture");
                return std::nullopt;
            }
            // The index counts line by line from the box's corner: in a picture 4 wide at 10,20 a
            // row at 12,21 starts at 1 * 4 + 2 = 6.
            size_t base = static_cast<size_t>((r.top - p.top) * w + (r.left - p.left));
            for (size_t i = 0; i < r.count; ++i) {
                if (drawn[base + i]) {
                    say(why, "row " + std::to_string(n) + " draws pixel " +
                                 std::to_string(r.left + static_cast<int64_t>(i)) + "," +
                                 std::to_string(r.top) + " that an earlier row draws");
                    return std::nullopt;
                }
                drawn[base + i] = 1;
            }
        }
        p.rows.push_back(std::move(r));
    }
    return p;
}

// A coded row is written from its codes and its pixels are ignored, so whoever changes the pixels
// must renew the codes as well, as picture_from does.
std::vector<uint8_t> picture_data(const picture& p) {
    std::vector<uint8_t> out;
    size_t b = grow(out, picture_fields);
    put_field(picture_fields, "left", out, b, p.left);
    put_field(picture_fields, "top", out, b, p.top);
    put_field(picture_fields, "right", out, b, p.right);
    put_field(picture_fields, "bottom", out, b, p.bottom);
    for (const row& r : p.rows) {
        size_t h = grow(out, row_fields);
        put_field(row_fields, "length", out, h, (int64_t{r.count} << 1) | (r.coded ? 1 : 0));
        put_field(row_fields, "left", out, h, r.left);
        put_field(row_fields, "top", out, h, r.top);
        append(out, r.coded ? r.codes : r.pixels);
    }
    // These two bytes are the zero length word that parse_picture stops at.
    if (p.terminated) out.insert(out.end(), 2, 0);
    append(out, p.after);
    return out;
}

// Draws the rows into a grid that starts at the box's corner. Rows must lie inside the box, as
// parse_picture makes sure; nothing is checked here.
canvas render(const picture& p) {
    canvas c;
    c.width = static_cast<size_t>(std::max<int64_t>(p.width(), 0));
    c.height = static_cast<size_t>(std::max<int64_t>(p.height(), 0));
    // -1 stands for a pixel no row draws. It lies outside 0 to 255, so colour 0 stays distinct
    // from an undrawn pixel.
    c.px.assign(c.width * c.height, -1);
    for (const row& r : p.rows) {
        // An empty row may lie outside the box, where its base would be meaningless.
        if (r.count == 0) continue;
        size_t base = static_cast<size_t>((r.top - p.top) * static_cast<int64_t>(c.width) +
                                          (r.left - p.left));
        for (size_t i = 0; i < r.pixels.size(); ++i) c.px[base + i] = r.pixels[i];
    }
    return c;
}

// Rebuilds a picture from a canvas in two attempts: first with the model's own rows, which keeps
// the bytes of an unchanged picture, then, if they do not match the drawn pixels, with rows made
// anew. The terminator flag and trailing bytes come from the model either way.
std::optional<picture> picture_from(const canvas& c, int64_t left, int64_t top,
                                    const picture& model, std::string* why) {
    // The box's edges are inclusive, hence the less one: 320 pixels from 0 end at 319.
    int64_t right = left + static_cast<int64_t>(c.width) - 1;
    int64_t bottom = top + static_cast<int64_t>(c.height) - 1;
    auto fits = [](int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
    if (!fits(left) || !fits(top) || !fits(right) || !fits(bottom)) {
        say(why, "a picture of " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                     " pixels at " + std::to_string(left) + "," + std::to_string(top) +
                     " reaches past 32767, where its box's 16-bit numbers end");
        return std::nullopt;
    }
    picture p;
    p.left = static_cast<int16_t>(left);
    p.top = static_cast<int16_t>(top);
    p.right = static_cast<int16_t>(right);
    p.bottom = static_cast<int16_t>(bottom);
    p.terminated = model.terminated;
    p.after = model.after;
    // Counts the drawn pixels, each comparison adding 0 or 1.
    size_t drawn = 0;
    for (int16_t v : c.px) drawn += v >= 0;
    // The model's rows, where they cover the drawn pixels exactly.
    bool same = model.left == p.left && model.top == p.top && model.right == p.right &&
                model.bottom == p.bottom;
    // The loop below proves that each pixel of the model's rows is drawn. As the rows of a parsed
    // picture do not overlap, equal totals then mean that no drawn pixel is left out: rows
    // covering 10 pixels do not serve a canvas with 12 drawn.
    size_t covered = 0;
    for (size_t k = 0; same && k < model.rows.size(); ++k) {
        const row& m = model.rows[k];
        row r = m;
        // The copy keeps the row's place, count, coded flag and codes; only its pixels are read
        // again from the canvas.
        r.pixels.clear();
        for (size_t i = 0; i < m.count; ++i) {
            int16_t v =
                c.at(static_cast<size_t>(m.left - p.left) + i, static_cast<size_t>(m.top - p.top));
            if (v < 0) {
                same = false;
                break;
            }
            r.pixels.push_back(static_cast<uint8_t>(v));
        }
        covered += m.count;
        if (!same) break;
        // Codes are renewed only where the pixels changed or the model has none, so an untouched
        // row is written with its old bytes.
        if (r.coded && (r.pixels != m.pixels || m.codes.empty())) r.codes = plain_codes(r.pixels);
        p.rows.push_back(std::move(r));
    }
    if (same && covered == drawn) return p;
    // A new layout: each run of drawn pixels on a line a row.
    p.rows.clear();
    // Marks the lines on which the model has a raw row, so that new rows there are raw too; other
    // lines get coded rows. Lines are matched by their coordinate, not by their distance from the
    // model's top, as the canvas may have been placed elsewhere.
    std::vector<bool> raw_line(c.height, false);
    for (const row& m : model.rows) {
        int64_t y = int64_t{m.top} - p.top;
        if (!m.coded && y >= 0 && static_cast<size_t>(y) < c.height) raw_line[y] = true;
    }
    for (size_t y = 0; y < c.height; ++y) {
        size_t x = 0;
        while (x < c.width) {
            if (c.at(x, y) < 0) {
                ++x;
                continue;
            }
            row r;
            r.left = static_cast<int16_t>(p.left + static_cast<int64_t>(x));
            r.top = static_cast<int16_t>(p.top + static_cast<int64_t>(y));
            r.coded = !raw_line[y];
            // A run longer than max_row_pixels goes on in a further row, because the outer loop
            // resumes at the `x` where this one stopped.
            while (x < c.width && c.at(x, y) >= 0 && r.pixels.size() < max_row_pixels)
                r.pixels.push_back(static_cast<uint8_t>(c.at(x++, y)));
            r.count = static_cast<uint16_t>(r.pixels.size());
            if (r.coded) r.codes = plain_codes(r.pixels);
            p.rows.push_back(std::move(r));
        }
    }
    return p;
}

// ---- ANIM

std::optional<animation> parse_animation(std::span<const uint8_t> d, std::string* why) {
    // The data is a 16-bit count, low byte first, then for each frame a 32-bit length and a
    // picture of that many bytes.
    if (d.size() < 2) {
        say(why, "its data is too short for the count of frames");
        return std::nullopt;
    }
    size_t count = static_cast<size_t>(d[0] | d[1] << 8);
    animation a;
    size_t at = 2;
    for (size_t i = 0; i < count; ++i) {
        if (d.size() - at < 4) {
            say(why, "the count says " + n_of(count, "frame", "frames") + "; the data ends after " +
                         std::to_string(i));
            return std::nullopt;
        }
        int32_t len =
            static_cast<int32_t>(static_cast<uint32_t>(d[at]) | d[at + 1] << 8 | d[at + 2] << 16 |
                                 static_cast<uint32_t>(d[at + 3]) << 24);
        at += 4;
        // The sign is tested first: cast to size_t, a negative length would turn into a huge one.
        if (len < 0 || d.size() - at < static_cast<size_t>(len)) {
            say(why, "frame " + std::to_string(i) + " is " + std::to_string(len) +
                         " bytes long; the data holds " + std::to_string(d.size() - at));
            return std::nullopt;
        }
        std::string reason;
        // The frame gets just its own bytes, so a picture without a terminator ends with its frame
        // and its trailing bytes stay its own.
        auto p = parse_picture(d.subspan(at, static_cast<size_t>(len)), &reason);
        if (!p) {
            say(why, "frame " + std::to_string(i) + ": " + reason);
            return std::nullopt;
        }
        a.frames.push_back(std::move(*p));
        // This is the length as read. animation_data does not use it and measures each frame
        // again, so edited frames need no update here.
        a.lengths.push_back(len);
        at += static_cast<size_t>(len);
    }
    a.after.assign(d.begin() + static_cast<long>(at), d.end());
    return a;
}

// Fails only where a number does not fit its field: more than 65535 frames, or a frame longer than
// a signed 32-bit length can tell.
std::optional<std::vector<uint8_t>> animation_data(const animation& a, std::string* why) {
    if (a.frames.size() > 0xFFFF) {
        say(why, n_of(a.frames.size(), "frame", "frames") + "; the count holds 65535");
        return std::nullopt;
    }
    std::vector<uint8_t> out{static_cast<uint8_t>(a.frames.size() & 0xFF),
                             static_cast<uint8_t>(a.frames.size() >> 8)};
    for (const picture& f : a.frames) {
        std::vector<uint8_t> data = picture_data(f);
        if (data.size() > static_cast<size_t>(INT32_MAX)) {
            say(why, "a frame is longer than its 32-bit length holds");
            return std::nullopt;
        }
        uint32_t n = static_cast<uint32_t>(data.size());
        // Low byte first: a length of 258 is written as 2 1 0 0.
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(n >> (8 * k)));
        append(out, data);
    }
    append(out, a.after);
    return out;
}

// ---- palettes

std::optional<palette> parse_palette(std::span<const uint8_t> d, std::string* why) {
    const fields::table& t = palette_fields;
    if (d.size() < t.record_size) {
        say(why, "its data is too short for the palette's range");
        return std::nullopt;
    }
    palette p;
    p.first = static_cast<uint8_t>(field_of(t, "first", d.data()));
    p.last = static_cast<uint8_t>(field_of(t, "last", d.data()));
    if (p.last < p.first) {
        say(why, "its range runs backwards (" + std::to_string(p.first) + " to " +
                     std::to_string(p.last) + ")");
        return std::nullopt;
    }
    // Both ends belong to the range, so 32 to 47 is 16 colours. Counting in size_t lets the full
    // range of 0 to 255 give 256.
    size_t n = size_t{p.last} - p.first + 1;
    const fields::table& c = colour_fields;
    if (d.size() - t.record_size < n * c.record_size) {
        say(why, "its range of " + n_of(n, "colour", "colours") + " (" + std::to_string(p.first) +
                     " to " + std::to_string(p.last) + ") runs past its data");
        return std::nullopt;
    }
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* at = d.data() + t.record_size + i * c.record_size;
        p.set.push_back({static_cast<uint8_t>(field_of(c, "red", at)),
                         static_cast<uint8_t>(field_of(c, "green", at)),
                         static_cast<uint8_t>(field_of(c, "blue", at))});
    }
    p.after.assign(d.begin() + static_cast<long>(t.record_size + n * c.record_size), d.end());
    return p;
}

// The range and the colours are written without being compared. `set` must hold last - first + 1
// colours, or a later parse takes its bounds from the range and misreads what follows.
std::vector<uint8_t> palette_data(const palette& p) {
    std::vector<uint8_t> out;
    size_t h = grow(out, palette_fields);
    put_field(palette_fields, "first", out, h, p.first);
    put_field(palette_fields, "last", out, h, p.last);
    for (const rgb& c : p.set) {
        size_t at = grow(out, colour_fields);
        put_field(colour_fields, "red", out, at, c.r);
        put_field(colour_fields, "green", out, at, c.g);
        put_field(colour_fields, "blue", out, at, c.b);
    }
    append(out, p.after);
    return out;
}

const colours& vga_colours() {
    // Built on the first call and shared from then on; the language makes this initialisation
    // happen once even with several threads.
    static const colours table = [] {
        colours c{};
        // The DAC's 6-bit levels, widened to 8 bits.
        auto wide = [](int v) { return static_cast<uint8_t>((v * 255 + 31) / 63); };
        auto set = [&](size_t i, int r, int g, int b) { c[i] = {wide(r), wide(g), wide(b)}; };
        // The seventh colour has its green at 21 and not 42, which makes it brown and not a dark
        // yellow.
        static const int ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
        for (size_t i = 0; i < 16; ++i) set(i, ega[i][0], ega[i][1], ega[i][2]);
        static const int grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
        for (size_t i = 0; i < 16; ++i) set(16 + i, grey[i], grey[i], grey[i]);
        // Each strength and lightness: five levels from the lowest to the
        // highest, walked round the 24 hues from blue.
        static const int levels[9][5] = {
            {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
            {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
            {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
        // For each hue, the level (0 to 4) of red, green and blue.
        static const int hue[24][3] = {
            {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
            {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
            {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
        // The 9 rows of levels times 24 hues fill 216 entries, 32 to 247. Entry 32 + 24 * row +
        // hue follows from the loops' order: 56 is the second row's first hue, with levels 31, 31
        // and 63.
        size_t i = 32;
        for (const auto& l : levels)
            for (const auto& h : hue) set(i++, l[h[0]], l[h[1]], l[h[2]]);
        return c;  // 248 to 255 stay black
    }();
    return table;
}

// Lays the palette over a copy, so `base` stays as it was and palettes can be applied one after
// another. Colours that would fall past the table are dropped: ten of them from 250 on would set
// 250 to 255 and lose four.
colours with(const colours& base, const palette& p) {
    colours c = base;
    for (size_t i = 0; i < p.set.size() && p.first + i < c.size(); ++i) c[p.first + i] = p.set[i];
    return c;
}

// ---- fonts

std::optional<font> parse_font(std::span<const uint8_t> d, std::string* why) {
    // After the head come one width byte for each character, then the glyphs, all of the same size
    // whatever their widths say.
    const fields::table& t = font_fields;
    if (d.size() < t.record_size) {
        say(why,
            "its data is too short for the font's head (" + n_of(d.size(), "byte", "bytes") + ")");
        return std::nullopt;
    }
    font f;
    f.first = static_cast<uint16_t>(field_of(t, "first", d.data()));
    f.last = static_cast<uint16_t>(field_of(t, "last", d.data()));
    f.bits = static_cast<uint16_t>(field_of(t, "bits_per_line", d.data()));
    f.height = static_cast<uint16_t>(field_of(t, "height", d.data()));
    f.word4 = static_cast<uint16_t>(field_of(t, "word4", d.data()));
    f.pad = static_cast<uint16_t>(field_of(t, "pad", d.data()));
    if (f.last < f.first) {
        say(why, "its characters run backwards (" + std::to_string(f.first) + " to " +
                     std::to_string(f.last) + ")");
        return std::nullopt;
    }
    // Glyph lines have to be whole bytes, since line_bytes() is used below to size the glyphs and
    // in font_pixel to find a line.
    if (f.bits == 0 || f.bits % 8 != 0 || f.bits > max_font_bits) {
        say(why, "its glyphs' lines of " + std::to_string(f.bits) +
                     " bits are not whole bytes from 8 to " + std::to_string(max_font_bits));
        return std::nullopt;
    }
    size_t n = size_t{f.last} - f.first + 1;
    size_t at = t.record_size;
    if (d.size() - at < n) {
        say(why, "the widths of its " + n_of(n, "character", "characters") + " run past its data");
        return std::nullopt;
    }
    f.widths.assign(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + n));
    at += n;
    size_t glyph = size_t{f.height} * f.line_bytes();
    // Dividing the bytes left avoids multiplying two numbers from the data. 100 glyphs of 16 bytes
    // with 1590 bytes left give 99, which is too few. A font of height 0 has glyphs of no bytes:
    // the max avoids a division by zero and the right side becomes 0, so it passes.
    if ((d.size() - at) / std::max<size_t>(glyph, 1) < (glyph ? n : 0)) {
        say(why, "its " + n_of(n, "glyph", "glyphs") + " of " + n_of(glyph, "byte", "bytes") +
                     " each run past its data");
        return std::nullopt;
    }
    // With a glyph size of 0 this still adds an empty glyph for each character, so `glyphs` and
    // `widths` keep the same length.
    for (size_t k = 0; k < n; ++k, at += glyph)
        f.glyphs.emplace_back(d.begin() + static_cast<long>(at),
                              d.begin() + static_cast<long>(at + glyph));
    f.after.assign(d.begin() + static_cast<long>(at), d.end());
    return f;
}

// The head's numbers are written as they stand, so whoever adds or removes characters must keep
// `last`, `widths` and `glyphs` in step.
std::vector<uint8_t> font_data(const font& f) {
    std::vector<uint8_t> out;
    size_t h = grow(out, font_fields);
    put_field(font_fields, "first", out, h, f.first);
    put_field(font_fields, "last", out, h, f.last);
    put_field(font_fields, "bits_per_line", out, h, f.bits);
    put_field(font_fields, "height", out, h, f.height);
    put_field(font_fields, "word4", out, h, f.word4);
    put_field(font_fields, "pad", out, h, f.pad);
    append(out, f.widths);
    for (const auto& g : f.glyphs) append(out, g);
    append(out, f.after);
    return out;
}

// `k` counts from the font's first character and is not a character code. The leftmost pixel is a
// byte's highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5. The indexes are not checked.
bool font_pixel(const font& f, size_t k, size_t y, size_t x) {
    return f.glyphs[k][y * f.line_bytes() + x / 8] >> (7 - x % 8) & 1;
}

void set_font_pixel(font& f, size_t k, size_t y, size_t x, bool on) {
    uint8_t& b = f.glyphs[k][y * f.line_bytes() + x / 8];
    // The same bit order as in font_pixel: x = 10 gives 0x80 >> 2, which is 0x20.
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    b = static_cast<uint8_t>(on ? b | bit : b & ~bit);
}

// ---- films

namespace {

struct named_command {
    uint16_t code;
    const char* name;
};
// The codes have gaps. parse_film does not consult this table, so a command whose code is not
// listed is still read and kept.
const named_command command_names[] = {
    {2, "END"},     {3, "TIME"},  {4, "MOVE"},     {5, "SPEED"},   {6, "LAYER"},   {7, "FRAME"},
    {8, "ANIMATE"}, {9, "CUE"},   {10, "VAR"},     {11, "WINDOW"}, {13, "SWITCH"}, {15, "PALETTE"},
    {18, "CUT"},    {20, "LOOP"}, {24, "PRELOAD"}, {25, "SOUND"},  {28, "STEREO"},
};

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

const char* command_name(uint16_t code) {
    // Gives null for a code without a name, so the caller has to test before printing. The string
    // is a literal and needs no freeing.
    for (const auto& c : command_names)
        if (c.code == code) return c.name;
    return nullptr;
}

std::optional<uint16_t> command_code(std::string_view name) {
    // The name has to match exactly, capitals included.
    for (const auto& c : command_names)
        if (name == c.name) return c.code;
    return std::nullopt;
}

// Reads the head, then as many blocks as it states, each split into commands. A block that does
// not fit the data fails the parse, while bytes inside a block that do not form a command are kept
// in `rest`.
std::optional<film> parse_film(std::span<const uint8_t> d, std::string* why) {
    const fields::table& t = film_fields;
    if (d.size() < t.record_size) {
        say(why, "its data is too short for the film's head");
        return std::nullopt;
    }
    film f;
    f.magic = static_cast<uint16_t>(field_of(t, "magic", d.data()));
    f.length = static_cast<uint16_t>(field_of(t, "length", d.data()));
    size_t n = static_cast<size_t>(field_of(t, "blocks", d.data()));
    if (f.magic != film_magic) {
        say(why, "its first word is " + std::to_string(f.magic) + ", not a film's 4");
        return std::nullopt;
    }
    const fields::table& bt = film_block_fields;
    const fields::table& ct = command_fields;
    size_t at = t.record_size;
    for (size_t k = 0; k < n; ++k) {
        if (d.size() - at < bt.record_size) {
            say(why, "block " + std::to_string(k) + " of " + std::to_string(n) +
                         " is cut off in its head");
            return std::nullopt;
        }
        const uint8_t* h = d.data() + at;
        film_block b;
        std::memcpy(b.type.data(), h, b.type.size());
        std::memcpy(b.name.data(), h + b.type.size(), b.name.size());
        uint64_t total = static_cast<uint64_t>(field_of(bt, "total_length", h));
        b.block_type = static_cast<uint16_t>(field_of(bt, "block_type", h));
        uint16_t count = static_cast<uint16_t>(field_of(bt, "commands", h));
        uint16_t length = static_cast<uint16_t>(field_of(bt, "block_length", h));
        // A total shorter than the head would put `end` before the first command and make the
        // subtraction in the loop below wrap.
        if (total < bt.record_size || total > d.size() - at) {
            say(why, "block " + std::to_string(k) + " is " + std::to_string(total) +
                         " bytes long, which " +
                         (total < bt.record_size
                              ? "does not hold its head"
                              : "runs past the data (" + std::to_string(d.size() - at) + " left)"));
            return std::nullopt;
        }
        size_t end = at + static_cast<size_t>(total);
        size_t c = at + bt.record_size;
        while (end - c >= ct.record_size) {
            size_t len = static_cast<size_t>(field_of(ct, "length", d.data() + c));
            // An impossible length ends the commands without failing. It also stops a length of 0,
            // on which `c` would not move on.
            if (len < ct.record_size || len > end - c) break;
            film_command cmd;
            cmd.code = static_cast<uint16_t>(field_of(ct, "command", d.data() + c));
            // The bytes after the command's head are taken as 16-bit words, low byte first. Five
            // bytes after a head of even size make two words and one byte over, which goes into
            // `odd`.
            for (size_t p = ct.record_size; p + 2 <= len; p += 2)
                cmd.params.push_back(u16(d.data() + c + p));
            if (len % 2) cmd.odd = d[c + len - 1];
            b.commands.push_back(std::move(cmd));
            c += len;
        }
        b.rest.assign(d.begin() + static_cast<long>(c), d.begin() + static_cast<long>(end));
        // The stored count and length are kept only where they disagree with what was read. Left
        // empty, they tell film_data to work them out, so commands can be added to an ordinary
        // block without touching either.
        if (count != b.commands.size()) b.count = count;
        if (length != total - bt.record_size) b.length = length;
        f.blocks.push_back(std::move(b));
        at = end;
    }
    f.after.assign(d.begin() + static_cast<long>(at), d.end());
    return f;
}

// Writes each block's head first as zeros and fills in its lengths once the commands are out and
// the size is known. On failure the partly built bytes are dropped.
std::optional<std::vector<uint8_t>> film_data(const film& f, std::string* why) {
    if (f.blocks.size() > 0xFFFF) {
        say(why, n_of(f.blocks.size(), "block", "blocks") + "; the count holds 65535");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    size_t h = grow(out, film_fields);
    put_field(film_fields, "magic", out, h, f.magic);
    put_field(film_fields, "length", out, h, f.length);
    put_field(film_fields, "blocks", out, h, static_cast<int64_t>(f.blocks.size()));
    const fields::table& bt = film_block_fields;
    const fields::table& ct = command_fields;
    for (size_t k = 0; k < f.blocks.size(); ++k) {
        const film_block& b = f.blocks[k];
        size_t bh = grow(out, bt);
        std::memcpy(out.data() + bh, b.type.data(), b.type.size());
        std::memcpy(out.data() + bh + b.type.size(), b.name.data(), b.name.size());
        put_field(bt, "block_type", out, bh, b.block_type);
        for (const film_command& c : b.commands) {
            size_t len = ct.record_size + 2 * c.params.size() + (c.odd ? 1 : 0);
            if (len > 0xFFFF) {
                say(why, "a command of block " + std::to_string(k) + " is " + std::to_string(len) +
                             " bytes long; its length holds 65535");
                return std::nullopt;
            }
            size_t ch = grow(out, ct);
            put_field(ct, "length", out, ch, static_cast<int64_t>(len));
            put_field(ct, "command", out, ch, c.code);
            for (uint16_t p : c.params) {
                out.push_back(static_cast<uint8_t>(p & 0xFF));
                out.push_back(static_cast<uint8_t>(p >> 8));
            }
            if (c.odd) out.push_back(*c.odd);
        }
        append(out, b.rest);
        // Measured from the block's head on, so it takes in the head, the commands and `rest`.
        size_t total = out.size() - bh;
        // Only a length worked out here has to fit 16 bits; one kept from the parse is written as
        // it is, whatever the block's size.
        if (total > 0xFFFF + bt.record_size && !b.length) {
            say(why, "block " + std::to_string(k) + " is " + std::to_string(total) +
                         " bytes long; its length less its head holds 65535");
            return std::nullopt;
        }
        put_field(bt, "total_length", out, bh, static_cast<int64_t>(total));
        // The mask only keeps the number within its field for the moment: a block with too many
        // commands and no kept count is refused just below.
        put_field(bt, "commands", out, bh,
                  b.count ? *b.count : static_cast<int64_t>(b.commands.size() & 0xFFFF));
        put_field(bt, "block_length", out, bh,
                  b.length ? *b.length : static_cast<int64_t>(total - bt.record_size));
        if (!b.count && b.commands.size() > 0xFFFF) {
            say(why, "block " + std::to_string(k) + " has " + std::to_string(b.commands.size()) +
                         " commands; the count holds 65535");
            return std::nullopt;
        }
    }
    append(out, f.after);
    return out;
}

// ---- sounds

namespace {

const char voc_signature[] = "Creative Voice File\x1a";
// The text's 19 characters and its 0x1A byte; the literal's closing zero is not part of the
// signature.
constexpr size_t voc_signature_size = 20;

uint32_t size24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16;
}

// Samples a block stands for in the WAV: a sound's, a silence's length.
size_t samples_in(const voc_block& b) {
    // A sound block starts with two bytes, the rate divisor and the coding, which are not samples.
    if (b.type == 1) return b.body.size() >= 2 ? b.body.size() - 2 : 0;
    if (b.type == 2) return b.body.size();
    // A silence stores its length less one, so 99 stands for 100 samples.
    if (b.type == 3 && b.body.size() >= silence_fields.record_size)
        return static_cast<size_t>(field_of(silence_fields, "length", b.body.data())) + 1;
    return 0;
}

}  // namespace

// Reads the head and then blocks of a type byte, a 24-bit size and a body. The blocks' contents
// are not judged here: a voice that parses may still be one that plain_sound refuses.
std::optional<voice> parse_voice(std::span<const uint8_t> d, std::string* why) {
    const fields::table& t = voc_fields;
    if (d.size() < t.record_size || std::memcmp(d.data(), voc_signature, voc_signature_size) != 0) {
        say(why, "its data does not start as Creative Voice data (\"Creative Voice File\")");
        return std::nullopt;
    }
    size_t header = static_cast<size_t>(field_of(t, "header_size", d.data()));
    if (header < t.record_size || header > d.size()) {
        say(why, "its header size of " + std::to_string(header) + " bytes is not from " +
                     std::to_string(t.record_size) + " to the data's " + std::to_string(d.size()));
        return std::nullopt;
    }
    voice v;
    // The whole stated header is kept, so one longer than the known fields is written back with
    // its extra bytes.
    v.head.assign(d.begin(), d.begin() + static_cast<long>(header));
    size_t at = header;
    while (true) {
        if (at == d.size()) {
            v.terminated = false;
            break;
        }
        uint8_t type = d[at];
        // The terminator is a lone zero byte without a size, so it is handled before the four
        // bytes of a block's start are asked for.
        if (type == 0) {
            v.after.assign(d.begin() + static_cast<long>(at + 1), d.end());
            break;
        }
        size_t n = v.blocks.size();
        if (type > 9) {
            say(why, "block " + std::to_string(n) + " (at byte " + std::to_string(at) +
                         ") is of an unknown type, " + std::to_string(type));
            return std::nullopt;
        }
        if (d.size() - at < 4) {
            say(why, "block " + std::to_string(n) + " is cut off in its size");
            return std::nullopt;
        }
        size_t size = size24(d.data() + at + 1);
        at += 4;
        if (d.size() - at < size) {
            say(why, "block " + std::to_string(n) + " (type " + std::to_string(type) + ") of " +
                         std::to_string(size) + " bytes is cut off after " +
                         std::to_string(d.size() - at));
            return std::nullopt;
        }
        v.blocks.push_back({type, std::vector<uint8_t>(d.begin() + static_cast<long>(at),
                                                       d.begin() + static_cast<long>(at + size))});
        at += size;
    }
    return v;
}

// Only three bytes of each size are written, so a body has to be shorter than 2^24 bytes.
// voice_from limits the blocks it makes by max_block_size.
std::vector<uint8_t> voice_data(const voice& v) {
    std::vector<uint8_t> out = v.head;
    for (const voc_block& b : v.blocks) {
        uint32_t n = static_cast<uint32_t>(b.body.size());
        out.push_back(b.type);
        for (int k = 0; k < 3; ++k) out.push_back(static_cast<uint8_t>(n >> (8 * k)));
        append(out, b.body);
    }
    if (v.terminated) out.push_back(0);
    append(out, v.after);
    return out;
}

// Tells whether samples() gives a true picture of the voice: 8-bit, unpacked, with each
// continuation after a sound block. It stops at the first block that does not fit and names it in
// `why`.
bool plain_sound(const voice& v, std::string* why) {
    bool sound = false;
    uint64_t total = 0;
    for (size_t i = 0; i < v.blocks.size(); ++i) {
        const voc_block& b = v.blocks[i];
        std::string at = "block " + std::to_string(i);
        if (b.type == 8 || b.type == 9) {
            say(why, at + " is of type " + std::to_string(b.type) +
                         " (stereo or new-style sound), which a plain 8-bit sound is not");
            return false;
        }
        if (b.type == 1) {
            if (b.body.size() < sound_fields.record_size) {
                say(why, at + " is a sound block too short for its rate and coding");
                return false;
            }
            int64_t coding = field_of(sound_fields, "coding", b.body.data());
            if (coding != 0) {
                say(why, at + " is coded " + std::to_string(coding) +
                             " (packed samples), not 8 bits a sample");
                return false;
            }
            sound = true;
        }
        // A continuation block has no rate or coding of its own, so it needs a sound block
        // somewhere before it.
        if (b.type == 2 && !sound) {
            say(why, at + " continues a sound that has not started");
            return false;
        }
        if (b.type == 3 && b.body.size() < silence_fields.record_size) {
            say(why, at + " is a silence block too short for its length");
            return false;
        }
        total += samples_in(b);
    }
    // A silence of a few bytes can stand for thousands of samples, so the total is limited by what
    // samples() would build and not by the size of the data.
    if (total > max_voice_samples) {
        say(why, "its " + std::to_string(total) + " samples are more than are shown");
        return false;
    }
    return true;
}

// Strings the blocks together in order, with silences written out as silence_sample. What each
// block adds must agree with samples_in, because voice_from uses those counts to find a block's
// place in the samples.
std::vector<uint8_t> samples(const voice& v) {
    std::vector<uint8_t> s;
    for (const voc_block& b : v.blocks) {
        if (b.type == 1 && b.body.size() >= 2) s.insert(s.end(), b.body.begin() + 2, b.body.end());
        if (b.type == 2) append(s, b.body);
        if (b.type == 3) s.insert(s.end(), samples_in(b), silence_sample);
    }
    return s;
}

// The first sound block speaks for the whole voice; a different rate in a later block is not
// noticed.
uint8_t divisor_of(const voice& v) {
    for (const voc_block& b : v.blocks)
        if (b.type == 1 && !b.body.empty()) return b.body[0];
    return 166;  // 11,111 samples a second, as the game's voices have it
}

// The divisor is at most 255, so the division is by 1 to 256 and cannot be by zero. 166 gives
// 1000000 / 90, rounded to 11111.
uint32_t rate_of(uint8_t divisor) {
    return static_cast<uint32_t>(std::lround(1000000.0 / (256 - divisor)));
}

// Finds the nearest divisor, so the rate may shift a little: 11000 gives 165, which rate_of turns
// into 10989. A rate of 0, or one whose divisor falls outside a byte, such as 3800, gives nullopt.
std::optional<uint8_t> divisor_for(uint32_t rate) {
    if (rate == 0) return std::nullopt;
    long d = 256 - std::lround(1000000.0 / rate);
    if (d < 0 || d > 255) return std::nullopt;
    return static_cast<uint8_t>(d);
}

// A voice with a valid head and no blocks yet, for use where there is no model to take a head
// from.
voice plain_voice() {
    voice v;
    v.head.assign(voc_signature, voc_signature + voc_signature_size);
    v.head.resize(voc_fields.record_size);
    put_field(voc_fields, "header_size", v.head, 0, voc_fields.record_size);
    put_field(voc_fields, "version", v.head, 0, 0x010A);
    // The check word is the version's complement plus 0x1234, cut to 16 bits: 0x010A gives 0xFEF5
    // + 0x1234, which leaves 0x1129.
    put_field(voc_fields, "check", v.head, 0, (~0x010A + 0x1234) & 0xFFFF);
    return v;
}

std::optional<voice> voice_from(const voice& model, std::span<const uint8_t> s, uint8_t divisor,
                                std::string* why) {
    // The model's own samples: its blocks again, their samples from s.
    std::vector<uint8_t> own = samples(model);
    // The model's blocks have fixed sizes and their own rate, so they can be used again only for
    // the same number of samples at the same divisor.
    if (own.size() == s.size() && divisor == divisor_of(model)) {
        bool same_silence = true;
        size_t at = 0;
        for (const voc_block& b : model.blocks) {
            size_t n = samples_in(b);
            // A silence block stores just a length and no samples. If the new samples are not
            // silent over its stretch, the model's blocks cannot express them and the voice is
            // built anew below.
            if (b.type == 3)
                for (size_t i = 0; i < n && same_silence; ++i)
                    same_silence = s[at + i] == silence_sample;
            at += n;
        }
        if (same_silence) {
            voice v = model;
            at = 0;
            for (voc_block& b : v.blocks) {
                size_t n = samples_in(b);
                size_t skip = b.type == 1 ? 2 : 0;
                // Only the samples are replaced; a sound block's two leading bytes stay, as do
                // silences and blocks that hold no samples.
                if (b.type == 1 || b.type == 2)
                    std::copy(s.begin() + static_cast<long>(at),
                              s.begin() + static_cast<long>(at + n),
                              b.body.begin() + static_cast<long>(skip));
                at += n;
            }
            return v;
        }
    }
    // The two bytes for rate and coding count towards the block's size, so they come off the
    // number of samples it can hold.
    if (s.size() > max_block_size - sound_fields.record_size) {
        say(why, "sample " + std::to_string(max_block_size - sound_fields.record_size) +
                     " and those after it do not fit: a sound block holds " +
                     std::to_string(max_block_size - sound_fields.record_size) + " samples");
        return std::nullopt;
    }
    voice v;
    v.head = model.head.empty() ? plain_voice().head : model.head;
    v.terminated = true;
    v.after = model.after;
    // One sound block, coding 0, takes all the samples. The model's division into blocks is lost
    // here, along with its silences and any blocks without samples, while its head and trailing
    // bytes stay.
    voc_block b{1, {divisor, 0}};
    append(b.body, s);
    v.blocks.push_back(std::move(b));
    return v;
}

}  // namespace lfd_media
