/*
 * Turns the resources of an LFD file into a folder of everyday files with a JSON manifest and an
 * HTML index, and builds an LFD file from such a folder. export_lfd tries the parser for each type
 * and falls back to raw bytes with a reason; what an everyday file cannot hold goes into the
 * manifest entry. import_lfd sends each entry, by its "as" word, to a method of importer and
 * settles the RMAP once the lengths are known. Keys written on one side are read by name on the
 * other, so they must change in pairs.
 */
#include "xwfile/media_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "field_table/field_table.h"
#include "lfd_media/media.h"
#include "xwfile/json_form.h"
#include "xwfile/loaded_file.h"
#include "xwfile/media_codecs.h"

namespace xwfile {

namespace {

using json = nlohmann::ordered_json;
namespace lm = lfd_media;

std::string hex(std::span<const uint8_t> b) {
    return fields::hex_of(b.data(), b.size());
}

template <size_t N>
std::string text_of(const std::array<uint8_t, N>& a) {
    return fields::text_of(a.data(), N);
}

// Letters, digits, _ and - stay, and any other byte becomes % and two hex digits, so a dot or a
// slash in a resource's name does not reach the file name: A.B gives A%2EB. Each character it
// gives is one that plain_file_name accepts.
std::string safe_part(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            // Room for the %, two digits and the NUL. c is unsigned, so it is never printed with
            // more than two digits.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The double quote is escaped as well, because the result also stands inside alt attributes in
// double quotes. A single quote is left alone, so the result does not suit an attribute in single
// quotes.
std::string html(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A file's name as a link: its % (the escape of the bytes a name could not
// hold) escaped again, so that the browser finds the name as it stands.
std::string url(const std::string& name) {
    // A file named A%2EB.png is linked as A%252EB.png; with the plain name the browser would look
    // for A.B.png.
    std::string out;
    for (char c : name) out += c == '%' ? std::string("%25") : std::string(1, c);
    return out;
}

// The rows of a picture in the manifest: the common shape (every line one
// row across the whole box, top to bottom, all of one kind) in a word,
// any other as a list of [left, top, pixels, kind].
json rows_of(const lm::picture& p) {
    // True only when there are as many rows as the height and each is in its place: with a top of
    // 10, row 3 must have top 13 and the full width. An empty list is never whole, so rows[0]
    // exists where it is used. importer::model makes the rows again from the box alone when it
    // reads the word.
    bool whole = !p.rows.empty() && static_cast<int64_t>(p.rows.size()) == p.height();
    for (size_t k = 0; whole && k < p.rows.size(); ++k) {
        const lm::row& r = p.rows[k];
        whole = r.left == p.left && r.top == p.top + static_cast<int64_t>(k) &&
                r.count == p.width() && r.coded == p.rows[0].coded;
    }
    if (whole) return p.rows[0].coded ? "coded lines" : "raw lines";
    json list = json::array();
    for (const lm::row& r : p.rows)
        list.push_back({r.left, r.top, r.count, r.coded ? "coded" : "raw"});
    return list;
}

// The manifest keys and the PNG of one picture. The caller adds the file's name and merges entry
// into the object of the resource or of the animation's frame.
struct picture_out {
    json entry;
    std::vector<uint8_t> png;
};

picture_out export_picture(const lm::picture& p, const lm::colours& colours,
                           const std::string& palette_label) {
    lm::canvas c = lm::render(p);
    std::vector<bool> used(256, false);
    for (int16_t v : c.px)
        if (v >= 0) used[static_cast<size_t>(v)] = true;
    std::optional<uint8_t> transparent;
    // Takes the highest index that no drawn pixel uses, so that an undrawn pixel cannot be
    // mistaken for a drawn one. With all 256 in use there is none: undrawn pixels are then written
    // as index 0, and importer::picture tells them apart by the rows.
    for (int i = 255; i >= 0 && !transparent; --i)
        if (!used[static_cast<size_t>(i)]) transparent = static_cast<uint8_t>(i);
    picture_out out;
    json& e = out.entry;
    e["palette"] = palette_label;
    e["left"] = p.left;
    e["top"] = p.top;
    e["width"] = p.width();
    e["height"] = p.height();
    e["transparent"] = transparent ? json(*transparent) : json(nullptr);
    e["rows"] = rows_of(p);
    json codes = json::object();
    for (size_t k = 0; k < p.rows.size(); ++k) {
        const lm::row& r = p.rows[k];
        // Codes are kept, under the row's number, only where they differ from what plain_codes
        // gives for the same pixels. Codes that follow the plain rule are left out of the
        // manifest.
        if (r.coded && r.codes != lm::plain_codes(r.pixels))
            codes[std::to_string(k)] = hex(r.codes);
    }
    if (!codes.empty()) e["codes"] = codes;
    // Left out in the common case; the importer reads a missing "terminated" as true and a missing
    // "after" as no bytes.
    if (!p.terminated) e["terminated"] = false;
    if (!p.after.empty()) e["after"] = hex(p.after);
    out.png = indexed_png(c, colours, transparent);
    return out;
}

std::string gpl_of(const lm::palette& p, const std::string& name) {
    // The importer knows a colour line by its leading number, so no line of the head may begin
    // with a digit. It counts the colours by their order, and the index written behind each is for
    // the reader: the first line of a palette from 32 to 63 says Index 32.
    std::string s = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
    for (size_t i = 0; i < p.set.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", p.set[i].r, p.set[i].g,
                      p.set[i].b, p.first + i);
        s += line;
    }
    return s;
}

// The palette as a 16x16 picture, pixel i of colour i; indices outside the
// palette's range are transparent.
std::vector<uint8_t> palette_png(const lm::palette& p) {
    // Colour i is at column i % 16 of row i / 16, so colour 37 is at 5,2. importer::palette relies
    // on this layout to read the picture back.
    lm::canvas c;
    c.width = c.height = 16;
    c.px.resize(256);
    for (size_t i = 0; i < 256; ++i)
        c.px[i] = i < p.first || i > p.last ? int16_t{-1} : static_cast<int16_t>(i);
    // An index outside the range stands for the see-through ones; with
    // every index in range there is none.
    std::optional<uint8_t> clear;
    // A range of 16 to 255 leaves index 0 free for the see-through pixels, a range of 0 to 31
    // leaves 255.
    if (p.first > 0)
        clear = 0;
    else if (p.last < 255)
        clear = 255;
    return indexed_png(c, lm::with(lm::vga_colours(), p), clear);
}

// Hands out file names that are unique within one export. A name that differs from a taken one
// only in case counts as taken, since the two would be one file where the file system ignores
// case. The second VOIC_A.wav becomes VOIC_A_2.wav and the third VOIC_A_3.wav; the same stem with
// another ending does not clash.
struct namer {
    std::set<std::string> taken;
    std::string name(const std::string& stem, const std::string& ext) {
        std::string s = stem;
        for (int n = 2; taken.count(lower(s + ext)); ++n) s = stem + "_" + std::to_string(n);
        taken.insert(lower(s + ext));
        return s + ext;
    }
};

std::string describe_box(const lm::picture& p) {
    return std::to_string(p.width()) + "x" + std::to_string(p.height()) + " at " +
           std::to_string(p.left) + "," + std::to_string(p.top);
}

// A font's strip: its glyphs side by side, index 1 (black) a drawn pixel,
// index 0 (white, transparent) an undrawn one.
constexpr lm::rgb font_ink{0, 0, 0};
// The importer compares the strip's pixels with these two colours exactly, so a changed value here
// would make it refuse strips exported before.
constexpr lm::rgb font_paper{255, 255, 255};

std::string character_name(size_t c) {
    std::string s = "character " + std::to_string(c);
    // Printable ASCII other than the space is shown beside its number: 65 gives character 65 'A',
    // while 32 gives the number alone.
    if (c >= 33 && c <= 126) s += std::string(" '") + static_cast<char>(c) + "'";
    return s;
}

// Summed in 64 bits and judged only by strip_too_big: 65536 characters of width 255 come to
// 16711680 pixels, far more than a strip may have.
uint64_t strip_width(const lm::font& f) {
    uint64_t w = 0;
    for (uint8_t x : f.widths) w += x;
    return w;
}

// Whether a strip is too big for the PNG reader's limits; the reason if so.
bool strip_too_big(uint64_t w, uint64_t h, std::string& why) {
    // The limit on the width lies just below the 65536 pixels a side that read_png takes, so an
    // exported strip can be read again. The width is tested first, which keeps the product with a
    // 16-bit height well inside 64 bits.
    if (w <= 0xFFFF && w * h <= lm::max_picture_pixels) return false;
    why = "its strip of glyphs, " + std::to_string(w) + "x" + std::to_string(h) +
          " pixels, is larger than a picture of the game";
    return true;
}

struct font_out {
    json entry;
    std::vector<uint8_t> png;
};

std::optional<font_out> export_font(const lm::font& f, std::string& why) {
    uint64_t w = strip_width(f);
    if (strip_too_big(w, f.height, why)) return std::nullopt;
    lm::canvas c;
    c.width = static_cast<size_t>(w);
    c.height = f.height;
    // The strip starts wholly undrawn, and only the bits that are set are written into it, as
    // index 1.
    c.px.assign(c.width * c.height, -1);
    json past = json::object();
    size_t x0 = 0;
    for (size_t k = 0; k < f.count(); ++k) {
        size_t width = f.widths[k];
        // Starts as a copy of the whole glyph and has each bit inside the width cleared in the
        // loop, so that only the bits to the right of it remain.
        std::vector<uint8_t> bits_past = f.glyphs[k];  // what a strip cannot show
        bool any = false;
        for (size_t y = 0; y < f.height; ++y) {
            for (size_t x = 0; x < f.bits; ++x) {
                bool on = lm::font_pixel(f, k, y, x);
                // The leftmost pixel is the top bit of its byte. For x = 10 this is byte 1 of the
                // line, and the mask below is 0x80 >> 2 = 0x20.
                uint8_t& b = bits_past[y * f.line_bytes() + x / 8];
                if (x < width) {
                    if (on) c.px[y * c.width + x0 + x] = 1;
                    b = static_cast<uint8_t>(b & ~(0x80 >> (x % 8)));
                } else {
                    any = any || on;
                }
            }
        }
        // Written only if some bit past the width is set, and under the character's number rather
        // than its position: with first 32, glyph 33 is listed as 65.
        if (any) past[std::to_string(f.first + k)] = hex(bits_past);
        // Moves on by the full width even where that is more than f.bits. The columns past f.bits
        // then stay undrawn, and the strip still has the width that strip_width gives.
        x0 += width;
    }
    font_out out;
    json& e = out.entry;
    e["first"] = f.first;
    e["last"] = f.last;
    e["bits_per_line"] = f.bits;
    e["height"] = f.height;
    e["word4"] = f.word4;
    e["pad"] = f.pad;
    e["widths"] = f.widths;
    if (!past.empty()) e["past_width"] = past;
    if (!f.after.empty()) e["after"] = hex(f.after);
    lm::colours colours{};
    colours[0] = font_paper;
    colours[1] = font_ink;
    // Undrawn pixels take index 0, which is transparent and also white, so a program that ignores
    // transparency shows black glyphs on white. The palette holds just these two colours.
    out.png = indexed_png(c, colours, 0, 2);
    return out;
}

// A film as its own JSON file: its head's words, each block with its
// commands by name (an unnamed one by its code) and their parameters,
// then the END block. What the commands do not explain is kept beside
// them: the block's bytes that are no command, a count or length that
// disagrees with the commands, a command's odd last byte.
constexpr char end_mark[] = "END";

json film_json(const lm::film& f) {
    json doc = json::object();
    doc["kind"] = "lfd film";
    doc["magic"] = f.magic;
    doc["length"] = f.length;
    json blocks = json::array();
    for (const lm::film_block& b : f.blocks) {
        json be = json::object();
        be["type"] = text_of(b.type);
        be["name"] = text_of(b.name);
        be["block_type"] = b.block_type;
        json cmds = json::array();
        for (const lm::film_command& c : b.commands) {
            const char* name = lm::command_name(c.code);
            // The importer takes either form, so a code without a name is kept as its number.
            json what = name ? json(name) : json(c.code);
            json params = json::array();
            // Shown as signed numbers, so 0xFFFF is written as -1. The importer masks with 0xFFFF
            // and gets the same 16 bits again.
            for (uint16_t p : c.params) params.push_back(static_cast<int16_t>(p));
            // The odd byte needs a key of its own, so such a command is an object; the others are
            // a flat list with the command first and its parameters after it.
            if (c.odd) {
                uint8_t odd = *c.odd;
                cmds.push_back({{"command", what}, {"params", params}, {"odd", hex({&odd, 1})}});
            } else {
                json list = json::array({what});
                for (auto& p : params) list.push_back(p);
                cmds.push_back(list);
            }
        }
        be["commands"] = cmds;
        if (b.count) be["count"] = *b.count;
        if (b.length) be["block_length"] = *b.length;
        if (!b.rest.empty()) be["rest"] = hex(b.rest);
        blocks.push_back(be);
    }
    doc["blocks"] = blocks;
    const std::vector<uint8_t>& a = f.after;
    // The four bytes compared take in the NUL that ends end_mark. An END block has 4 bytes of
    // type, 8 of name and then the rest, so 12 are needed to split it; anything else after the
    // blocks is kept as plain hex.
    if (a.size() >= 12 && std::memcmp(a.data(), end_mark, 4) == 0) {
        doc["end"] = {{"name", fields::text_of(a.data() + 4, 8)},
                      {"rest", hex(std::span(a).subspan(12))}};
    } else if (!a.empty()) {
        doc["after"] = hex(a);
    }
    return doc;
}

// The film's JSON with each command on a line of its own.
std::string film_text(json doc) {
    // Each command is dumped by itself into lines, and a string of the byte 0x01 and its number
    // takes its place in the document. The document is then dumped with indents and each such mark
    // replaced by its line. doc is taken by value, so the caller's film is not altered.
    std::vector<std::string> lines;
    for (json& b : doc["blocks"])
        for (json& c : b["commands"]) {
            lines.push_back(c.dump(-1, ' ', false, json::error_handler_t::replace));
            c = "\x01" + std::to_string(lines.size() - 1);
        }
    std::string t = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    std::string out;
    size_t at = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string mark = "\"\\u0001" + std::to_string(k) + "\"";
        // The marks stand in the text in the order of their numbers, so each search can begin
        // where the last one ended.
        size_t found = t.find(mark, at);
        if (found == std::string::npos) return t;  // no mark lost: never so
        out.append(t, at, found - at);
        out += lines[k];
        at = found + mark.size();
    }
    out.append(t, at, std::string::npos);
    return out;
}

}  // namespace

// Lets through only names that stay within one folder: no slash or backslash is allowed, and the
// ban on a leading dot rules out "." and ".." too. The importer asks it about a name from the
// manifest before the folder reader sees that name.
bool plain_file_name(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.' || c == '%';
        if (!ok) return false;
    }
    return true;
}

// There is no failing return: a resource that a parser refuses is kept as bytes, with the reason
// in its entry. The files come in the order of the resources, then the manifest and the index.
std::optional<std::vector<out_file>> export_lfd(const lfd::image& im, const std::string& source,
                                                const std::optional<chosen_palette>& palette,
                                                std::string& why) {
    std::vector<out_file> files;
    namer names;
    // The two fixed names are put in before the first resource is named.
    names.taken.insert(manifest_name);
    names.taken.insert("index.html");
    json doc = json::object();
    doc["kind"] = "lfd media";
    doc["source"] = source;
    // The pictures' colours: the one asked for, else the file's first PLTT, else the VGA's.
    lm::colours colours = lm::vga_colours();
    std::string label = "vga";
    if (palette) {
        colours = palette->colours;
        label = "file:" + palette->label;
        std::vector<uint8_t> all;
        // The chosen palette is in no resource, so the manifest carries it whole: 256 colours of
        // three bytes, 768 bytes in hex. importer::colours_for insists on that size.
        for (const lm::rgb& c : colours) all.insert(all.end(), {c.r, c.g, c.b});
        doc["palettes"][label] = hex(all);
    } else {
        for (size_t i = 0; i < im.resources.size(); ++i) {
            const lfd::resource& r = im.resources[i];
            // The first PLTT that parses is used, and one that is cut off or unreadable is passed
            // over. The label holds its index in the list of resources, by which colours_for finds
            // its entry again.
            if (!r.is("PLTT") || r.cut_off()) continue;
            if (auto p = lm::parse_palette(r.data)) {
                colours = lm::with(colours, *p);
                label = "resource:" + std::to_string(i);
                break;
            }
        }
    }
    std::string page;
    json list = json::array();
    for (size_t i = 0; i < im.resources.size(); ++i) {
        const lfd::resource& r = im.resources[i];
        json e = json::object();
        e["type"] = text_of(r.type);
        e["name"] = text_of(r.name);
        e["size"] = r.data.size();
        // Written only where the length in the header disagrees with the bytes that are there;
        // import_lfd otherwise takes "size" for both. The sign is tested first, as the cast would
        // make a negative length a huge one.
        if (r.length < 0 || static_cast<size_t>(r.length) != r.data.size()) e["length"] = r.length;
        std::string type = r.type_text(), name = r.name_text();
        // A resource without a name takes its index, so an unnamed VOIC at index 2 becomes
        // VOIC_resource2.
        std::string stem = safe_part(type) + "_" +
                           (name.empty() ? "resource" + std::to_string(i) : safe_part(name));
        std::string shown_name = html(text_of(r.type) + " " + text_of(r.name));
        std::string cell;  // what the index shows of it
        std::string reason;
        // The common way out for each resource that is not converted. It sees reason by reference,
        // so it records whatever the parser that refused has written there.
        auto keep_bytes = [&](const char* ext) {
            e["as"] = "bytes";
            if (!reason.empty()) e["why"] = reason;
            std::string file = names.name(stem, ext);
            e["file"] = file;
            files.push_back({file, r.data});
            cell = "<a href=\"" + url(file) + "\">" + html(file) + "</a> " +
                   std::to_string(r.data.size()) + " bytes" +
                   (reason.empty() ? "" : " (" + html(reason) + ")");
        };
        if (r.cut_off()) {
            reason = "it is cut off";
            keep_bytes(".bin");
        } else if (i == 0 && r.is("RMAP") && r.data == lfd::rmap_data(im)) {
            // Only an RMAP equal to the one rmap_data would build is left out of the folder. One
            // that differs matches none of the types below and is kept as bytes, so its
            // differences are not lost.
            e["as"] = "rmap";
            cell = "the list of the resources (made again from them)";
        } else if (r.is("DELT")) {
            if (auto p = lm::parse_picture(r.data, &reason)) {
                picture_out po = export_picture(*p, colours, label);
                std::string file = names.name(stem, ".png");
                e["as"] = "picture";
                e["file"] = file;
                // The keys go straight into the resource's own entry beside "file", which is where
                // importer::picture looks for them.
                for (auto& [k, v] : po.entry.items()) e[k] = v;
                files.push_back({file, std::move(po.png)});
                // Shown at twice its width. The minimum of 1 gives a picture of no width something
                // to show.
                cell = "<img src=\"" + url(file) + "\" alt=\"" + shown_name +
                       "\" style=\"width:" + std::to_string(std::max<int64_t>(p->width(), 1) * 2) +
                       "px;image-rendering:pixelated\"> " + describe_box(*p);
            } else {
                keep_bytes(".bin");
            }
        } else if (r.is("ANIM")) {
            if (auto a = lm::parse_animation(r.data, &reason)) {
                e["as"] = "animation";
                json frames = json::array();
                for (size_t k = 0; k < a->frames.size(); ++k) {
                    picture_out po = export_picture(a->frames[k], colours, label);
                    char n[32];
                    // Each frame is a picture of its own with its own box, rows and transparent
                    // index. The number has three digits at least, as in ANIM_X.frame007.png, so
                    // the files sort in playing order up to 1000 frames.
                    std::snprintf(n, sizeof n, ".frame%03zu", k);
                    std::string file = names.name(stem + n, ".png");
                    json fe = json::object();
                    fe["file"] = file;
                    for (auto& [key, v] : po.entry.items()) fe[key] = v;
                    frames.push_back(fe);
                    files.push_back({file, std::move(po.png)});
                    cell += "<img src=\"" + url(file) + "\" alt=\"frame " + std::to_string(k) +
                            "\" style=\"width:" +
                            std::to_string(std::max<int64_t>(a->frames[k].width(), 1) * 2) +
                            "px;image-rendering:pixelated\"> ";
                }
                e["frames"] = frames;
                if (!a->after.empty()) e["after"] = hex(a->after);
                cell += std::to_string(a->frames.size()) + " frames";
            } else {
                keep_bytes(".bin");
            }
        } else if (r.is("PLTT")) {
            if (auto p = lm::parse_palette(r.data, &reason)) {
                std::string file = names.name(stem, ".png");
                // Named apart from the PNG, so the two stems can differ where one of the names was
                // already taken; the manifest holds both names in full.
                std::string gpl = names.name(stem, ".gpl");
                e["as"] = "palette";
                e["file"] = file;
                e["gpl"] = gpl;
                e["first"] = p->first;
                e["last"] = p->last;
                // The colours go into the manifest as well as into the two files.
                // importer::palette needs them to see which file was changed, and colours_for
                // needs them to read the pictures that were drawn with this palette.
                std::vector<uint8_t> set;
                for (const lm::rgb& c : p->set) set.insert(set.end(), {c.r, c.g, c.b});
                e["colours"] = hex(set);
                if (!p->after.empty()) e["after"] = hex(p->after);
                files.push_back({file, palette_png(*p)});
                std::string g = gpl_of(*p, name.empty() ? stem : name);
                files.push_back({gpl, std::vector<uint8_t>(g.begin(), g.end())});
                cell = "<img src=\"" + url(file) + "\" alt=\"" + shown_name +
                       "\" style=\"width:128px;image-rendering:pixelated\"> indices " +
                       std::to_string(p->first) + " to " + std::to_string(p->last) +
                       ", <a href=\"" + url(gpl) + "\">" + html(gpl) + "</a>";
            } else {
                keep_bytes(".bin");
            }
        } else if (r.is("VOIC")) {
            auto v = lm::parse_voice(r.data, &reason);
            // The parser and plain_sound write into the same reason, so a refusal by either is
            // explained in the entry.
            if (v && lm::plain_sound(*v, &reason)) {
                std::string file = names.name(stem, ".wav");
                uint8_t d = lm::divisor_of(*v);
                std::vector<uint8_t> s = lm::samples(*v);
                e["as"] = "sound";
                e["file"] = file;
                e["rate"] = lm::rate_of(d);
                e["head"] = hex(v->head);
                json blocks = json::array();
                for (const lm::voc_block& b : v->blocks) {
                    json be = {{"type", b.type}};
                    if (b.type == 1) {
                        be["divisor"] = b.body[0];
                        // The body of a type 1 block begins with two bytes that are no samples,
                        // the first of them the divisor: 1002 bytes hold 1000 samples. A type 2
                        // block is samples throughout. importer::sound builds the bodies by the
                        // same rule.
                        be["samples"] = b.body.size() - 2;
                    } else if (b.type == 2) {
                        be["samples"] = b.body.size();
                    } else {
                        be["body"] = hex(b.body);
                    }
                    blocks.push_back(be);
                }
                e["blocks"] = blocks;
                if (!v->terminated) e["terminated"] = false;
                if (!v->after.empty()) e["after"] = hex(v->after);
                files.push_back({file, wav_of(s, lm::rate_of(d))});
                char secs[32];
                std::snprintf(secs, sizeof secs, "%.2f",
                              static_cast<double>(s.size()) / lm::rate_of(d));
                cell = "<audio controls preload=\"auto\" src=\"" + url(file) + "\"></audio> " +
                       std::to_string(lm::rate_of(d)) + " Hz, " + secs + " s";
            } else {
                // A voice that parses but is no plain sound keeps the ending .voc; data that does
                // not parse gets .bin.
                keep_bytes(v ? ".voc" : ".bin");
            }
        } else if (auto film = r.is("FILM") ? lm::parse_film(r.data, &reason) : std::nullopt) {
            std::string file = names.name(stem, ".json");
            e["as"] = "film";
            e["file"] = file;
            std::string t = film_text(film_json(*film));
            files.push_back({file, std::vector<uint8_t>(t.begin(), t.end())});
            cell = "<a href=\"" + url(file) + "\">" + html(file) + "</a> " +
                   std::to_string(film->blocks.size()) + " blocks, " +
                   std::to_string(film->length) + " ticks";
        } else if (r.is("FONT")) {
            auto f = lm::parse_font(r.data, &reason);
            // Both steps write into the same reason, so the entry tells whether the data or the
            // size of the strip was the trouble.
            auto fo = f ? export_font(*f, reason) : std::nullopt;
            if (fo) {
                std::string file = names.name(stem, ".png");
                e["as"] = "font";
                e["file"] = file;
                for (auto& [k, v] : fo->entry.items()) e[k] = v;
                files.push_back({file, std::move(fo->png)});
                cell = "<img src=\"" + url(file) + "\" alt=\"" + shown_name + "\" style=\"width:" +
                       std::to_string(std::max<uint64_t>(strip_width(*f), 1) * 2) +
                       "px;image-rendering:pixelated;background:#fff\"> " +
                       std::to_string(f->count()) + " characters, " + std::to_string(f->height) +
                       " high";
            } else {
                keep_bytes(".bin");
            }
        } else if (r.is("TEXT") && lfd::parse_text(r.data, &reason)) {
            // The text as dump writes a file of this one resource.
            lfd::image one;
            one.resources.push_back(r);
            // The TEXT is wrapped as the only resource of an LFD image, so the ordinary JSON dump
            // can write it. importer::text unwraps it again and refuses more than one resource.
            std::vector<uint8_t> bytes = lfd::serialize(one);
            loaded_file f = view_bytes(stem, file_kind::lfd, bytes);
            std::ostringstream text;
            dump_json(f, text);
            text << "\n";
            std::string file = names.name(stem, ".json");
            e["as"] = "text";
            e["file"] = file;
            std::string t = text.str();
            files.push_back({file, std::vector<uint8_t>(t.begin(), t.end())});
            cell = "<a href=\"" + url(file) + "\">" + html(file) + "</a>";
        } else {
            // By now reason holds what parse_text wrote for a TEXT or parse_film for a FILM, and
            // is empty for a type that has no branch above.
            if (r.is("TEXT")) reason = "its strings do not add up: " + reason;
            keep_bytes(".bin");
        }
        list.push_back(e);
        page += "<tr><td>" + std::to_string(i) + "</td><td>" + shown_name + "</td><td>" + cell +
                "</td></tr>\n";
    }
    doc["resources"] = list;
    if (!im.tail.empty()) doc["tail"] = hex(im.tail);
    // Bytes that are not UTF-8 are written as the replacement character; with the default handler
    // dump would throw on them.
    std::string m = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    files.push_back({manifest_name, std::vector<uint8_t>(m.begin(), m.end())});
    // text_of comes first and spells out control bytes; html then escapes what a browser would
    // read as markup.
    std::string title =
        html(fields::text_of(reinterpret_cast<const uint8_t*>(source.data()), source.size()));
    std::string h = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                    "</title></head>\n<body>\n<h1>" + title +
                    "</h1>\n<table>\n<tr><th>#</th><th>resource</th><th></th></tr>\n" + page +
                    "</table>\n</body></html>\n";
    files.push_back({"index.html", std::vector<uint8_t>(h.begin(), h.end())});
    (void)why;
    return files;
}

// ---- import

namespace {

// Turns one manifest entry at a time into the data of a resource. The methods that build data give
// an empty optional on failure with the message already in why, so a caller only passes the
// failure on. It holds references, so the reader, the caller's why and the parsed manifest must
// outlive it.
struct importer {
    const folder_reader& read;
    std::string& why;
    const json& doc;

    bool fail(const std::string& text) {
        why = text;
        return false;
    }

    // Reads the file an entry names, once the name has passed plain_file_name. After a success
    // e[key] is known to be a string, and the methods below rely on that when they fetch the name
    // again for their messages.
    std::optional<std::vector<uint8_t>> file(const json& e, const char* key,
                                             const std::string& where) {
        auto it = e.find(key);
        if (it == e.end() || !it->is_string()) {
            fail(std::string(manifest_name) + ": " + where + "." + key + ": a file name is wanted");
            return std::nullopt;
        }
        std::string name = it->get<std::string>();
        if (!plain_file_name(name)) {
            // The refused name goes through text_of, as it may hold bytes that should not be
            // printed as they are.
            fail(std::string(manifest_name) + ": " + where + "." + key + ": \"" +
                 fields::text_of(reinterpret_cast<const uint8_t*>(name.data()), name.size()) +
                 "\" is no plain file name in the folder");
            return std::nullopt;
        }
        std::string reason;
        auto b = read(name, reason);
        if (!b) fail(name + ": " + reason);
        return b;
    }

    // Both ends of the range are allowed. The callers chain their calls, each made only if the one
    // before gave a value, so the first message is not overwritten and testing the last result
    // covers the chain.
    std::optional<int64_t> number(const json& e, const char* key, const std::string& where,
                                  int64_t lo, int64_t hi) {
        auto it = e.find(key);
        if (it == e.end() || !it->is_number_integer() || it->get<int64_t>() < lo ||
            it->get<int64_t>() > hi) {
            fail(std::string(manifest_name) + ": " + where + "." + key + ": a number from " +
                 std::to_string(lo) + " to " + std::to_string(hi) + " is wanted");
            return std::nullopt;
        }
        return it->get<int64_t>();
    }

    // A missing key gives no bytes unless needed is set, because the exporter leaves out what is
    // empty. A key that is there must be good hex in either case.
    std::optional<std::vector<uint8_t>> hex_of(const json& e, const char* key,
                                               const std::string& where, bool needed = false) {
        auto it = e.find(key);
        if (it == e.end()) {
            if (needed) fail(std::string(manifest_name) + ": " + where + "." + key + " is missing");
            return needed ? std::nullopt
                          : std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{});
        }
        auto b = it->is_string() ? fields::parse_hex(it->get<std::string>()) : std::nullopt;
        if (!b)
            fail(std::string(manifest_name) + ": " + where + "." + key +
                 ": hex digits, two a byte, are wanted");
        return b;
    }

    // A value that is no boolean counts as missing and gives dflt without an error.
    bool flag(const json& e, const char* key, bool dflt) {
        auto it = e.find(key);
        return it != e.end() && it->is_boolean() ? it->get<bool>() : dflt;
    }

    // Finds the 256 colours the picture was exported with, by its label. A PLTT is taken from the
    // colours in its manifest entry and not from its PNG or .gpl, so a palette and its pictures
    // can be edited together without shifting the pictures' indices.
    std::optional<lm::colours> colours_for(const json& e, const std::string& where,
                                           const json& list) {
        auto it = e.find("palette");
        std::string label = it != e.end() && it->is_string() ? it->get<std::string>() : "";
        if (label == "vga") return lm::vga_colours();
        if (label.rfind("resource:", 0) == 0) {
            // The 9 is the length of "resource:". A number that is bad or outside the list falls
            // through to the message at the end.
            auto n = fields::parse_integer(label.substr(9));
            if (n && *n >= 0 && static_cast<size_t>(*n) < list.size()) {
                const json& pe = list[static_cast<size_t>(*n)];
                // The palette as it was exported: the picture's indices are its.
                auto first = number(pe, "first", where, 0, 255);
                auto last = first ? number(pe, "last", where, *first, 255) : std::nullopt;
                auto set = last ? hex_of(pe, "colours", where, true) : std::nullopt;
                if (!set) return std::nullopt;
                // Both ends belong to the range: 16 to 31 is 16 colours and needs 48 bytes.
                if (set->size() != static_cast<size_t>(*last - *first + 1) * 3) {
                    fail(std::string(manifest_name) + ": " + where +
                         ": its palette's colours do not fill its range");
                    return std::nullopt;
                }
                lm::palette p;
                p.first = static_cast<uint8_t>(*first);
                p.last = static_cast<uint8_t>(*last);
                for (size_t i = 0; i < set->size(); i += 3)
                    p.set.push_back({(*set)[i], (*set)[i + 1], (*set)[i + 2]});
                return lm::with(lm::vga_colours(), p);
            }
        }
        if (label.rfind("file:", 0) == 0) {
            auto ps = doc.find("palettes");
            if (ps != doc.end() && ps->is_object() && ps->contains(label)) {
                auto b = (*ps)[label].is_string()
                             ? fields::parse_hex((*ps)[label].get<std::string>())
                             : std::nullopt;
                // 256 colours of three bytes each, as export_lfd wrote them.
                if (b && b->size() == 768) {
                    lm::colours c{};
                    for (size_t i = 0; i < 256; ++i)
                        c[i] = {(*b)[3 * i], (*b)[3 * i + 1], (*b)[3 * i + 2]};
                    return c;
                }
            }
        }
        fail(std::string(manifest_name) + ": " + where +
             ".palette: \"vga\", \"resource:N\" (a PLTT) " +
             "or a palette the manifest lists is wanted");
        return std::nullopt;
    }

    // The rows as exported, with the codes that are not the plain rule's.
    std::optional<lm::picture> model(const json& e, const std::string& where) {
        // Gives the picture's box and rows without looking at the PNG. Only rows with kept codes
        // get pixels here; picture passes the model on to picture_from together with the canvas it
        // has read.
        lm::picture m;
        auto left = number(e, "left", where, INT16_MIN, INT16_MAX);
        auto top = left ? number(e, "top", where, INT16_MIN, INT16_MAX) : std::nullopt;
        auto w = top ? number(e, "width", where, 0, 0x10000) : std::nullopt;
        auto h = w ? number(e, "height", where, 0, 0x10000) : std::nullopt;
        if (!h) return std::nullopt;
        m.left = static_cast<int16_t>(*left);
        m.top = static_cast<int16_t>(*top);
        // right and bottom are the last column and line inside the box, so left 10 and width 320
        // give 329, and a width of 0 gives a right of left - 1.
        m.right = static_cast<int16_t>(*left + *w - 1);
        m.bottom = static_cast<int16_t>(*top + *h - 1);
        m.terminated = flag(e, "terminated", true);
        auto after = hex_of(e, "after", where);
        if (!after) return std::nullopt;
        m.after = std::move(*after);
        const json& rows = e.contains("rows") ? e["rows"] : json();
        if (rows.is_string()) {
            bool coded = rows.get<std::string>() == "coded lines";
            if (!coded && rows.get<std::string>() != "raw lines") {
                fail(std::string(manifest_name) + ": " + where +
                     ".rows: \"coded lines\", \"raw lines\" or a list of rows is wanted");
                return std::nullopt;
            }
            // The word stands for one row a line from top downwards, each from the left edge and
            // as wide as the picture, as rows_of found them.
            for (int64_t y = 0; y < *h; ++y)
                m.rows.push_back({m.left,
                                  static_cast<int16_t>(*top + y),
                                  static_cast<uint16_t>(std::min<int64_t>(*w, lm::max_row_pixels)),
                                  coded,
                                  {},
                                  {}});
        } else if (rows.is_array()) {
            for (size_t k = 0; k < rows.size(); ++k) {
                const json& r = rows[k];
                std::string rw = where + ".rows[" + std::to_string(k) + "]";
                bool ok = r.is_array() && r.size() == 4 && r[0].is_number_integer() &&
                          r[1].is_number_integer() && r[2].is_number_integer() && r[3].is_string();
                // A malformed row has ok false already and gets zeros here, so a wrong type is
                // never read. The numbers stay 64 bits wide until they are checked, so the casts
                // to 16 bits below lose nothing.
                int64_t x = ok ? r[0].get<int64_t>() : 0, y = ok ? r[1].get<int64_t>() : 0,
                        n = ok ? r[2].get<int64_t>() : 0;
                // A row of no pixels draws nothing and may stand anywhere.
                bool inside =
                    n == 0 ? x >= INT16_MIN && x <= INT16_MAX && y >= INT16_MIN && y <= INT16_MAX
                           : x >= *left && y >= *top && y < *top + *h && x + n <= *left + *w;
                ok = ok && inside && n >= 0 && n <= lm::max_row_pixels &&
                     (r[3] == "coded" || r[3] == "raw");
                if (!ok) {
                    fail(
                        std::string(manifest_name) + ": " + rw +
                        ": [left, top, pixels, \"coded\" or \"raw\"] inside the picture is wanted");
                    return std::nullopt;
                }
                m.rows.push_back({static_cast<int16_t>(x),
                                  static_cast<int16_t>(y),
                                  static_cast<uint16_t>(n),
                                  r[3] == "coded",
                                  {},
                                  {}});
            }
        } else {
            fail(std::string(manifest_name) + ": " + where + ".rows is missing");
            return std::nullopt;
        }
        // The key is a row's number. Each entry sets both the codes and the pixels they decode to,
        // so the row carries what it drew at export; codes that do not decode are refused.
        if (auto c = e.find("codes"); c != e.end() && c->is_object()) {
            for (auto& [k, v] : c->items()) {
                auto n = fields::parse_integer(k);
                auto b = v.is_string() ? fields::parse_hex(v.get<std::string>()) : std::nullopt;
                auto px = b ? lm::decode_codes(*b) : std::nullopt;
                if (!n || *n < 0 || static_cast<size_t>(*n) >= m.rows.size() || !px) {
                    fail(std::string(manifest_name) + ": " + where + ".codes." + k +
                         ": a coded row's codes in hex are wanted");
                    return std::nullopt;
                }
                m.rows[static_cast<size_t>(*n)].codes = std::move(*b);
                m.rows[static_cast<size_t>(*n)].pixels = std::move(*px);
            }
        }
        return m;
    }

    // Finds a palette index for each pixel of the PNG and hands the canvas to picture_from with
    // the exported rows. Alpha 0 means undrawn, 255 drawn, and anything between is refused. It
    // serves whole pictures and single frames alike; list is the manifest's resources in both
    // cases, for the palette's label.
    std::optional<std::vector<uint8_t>> picture(const json& e, const std::string& where,
                                                const json& list) {
        auto m = model(e, where);
        if (!m) return std::nullopt;
        auto colours = colours_for(e, where, list);
        if (!colours) return std::nullopt;
        auto bytes = file(e, "file", where);
        if (!bytes) return std::nullopt;
        std::string name = e["file"].get<std::string>();
        std::string reason;
        auto png = read_png(*bytes, lm::max_picture_pixels, reason);
        if (!png) {
            fail(name + ": " + reason);
            return std::nullopt;
        }
        lm::canvas c;
        // indexed_png writes an empty picture as one pixel, so a PNG of 1x1 may stand for a
        // picture of no width.
        bool empty = m->width() == 0 && png->width == 1 && png->height == 1;
        c.width = png->width;
        c.height = png->height;
        c.px.assign(c.width * c.height, -1);
        std::optional<uint8_t> transparent;
        // Only whether there is such an index matters below; which pixels are undrawn is told by
        // their alpha.
        if (auto t = e.find("transparent"); t != e.end() && t->is_number_integer())
            transparent = static_cast<uint8_t>(t->get<int64_t>() & 0xFF);
        // True while the PNG's palette still equals the exported colours as far as it goes, so its
        // indices can be taken as they are. This keeps equal colours apart: if 0 and 16 are the
        // same colour, a search by colour would turn 16 into 0.
        bool direct = png->indexed;
        for (size_t i = 0; direct && i < png->palette.size(); ++i)
            direct = png->palette[i] == (*colours)[i];
        std::map<std::tuple<uint8_t, uint8_t, uint8_t>, uint8_t> by_colour;
        // Going down from 255 lets the lowest index win where a colour is repeated, since each
        // store overwrites the one before it.
        for (int i = 255; i >= 0; --i) {
            const lm::rgb& k = (*colours)[static_cast<size_t>(i)];
            by_colour[{k.r, k.g, k.b}] = static_cast<uint8_t>(i);
        }
        for (size_t y = 0; y < c.height; ++y) {
            for (size_t x = 0; x < c.width; ++x) {
                size_t i = y * c.width + x;
                std::string at = name + ": pixel " + std::to_string(x) + "," + std::to_string(y);
                uint8_t alpha;
                lm::rgb rgb;
                if (png->indexed) {
                    uint8_t k = png->index[i];
                    if (k >= png->palette.size()) {
                        fail(at + " is of index " + std::to_string(k) +
                             ", which the PNG's palette does not hold");
                        return std::nullopt;
                    }
                    alpha = png->alpha[k];
                    rgb = png->palette[k];
                    // Only an opaque pixel takes the short way; one of the transparent index has
                    // alpha 0 and must go on to be left undrawn.
                    if (direct && alpha == 255) {
                        c.px[i] = k;
                        continue;
                    }
                } else {
                    const uint8_t* p = &png->rgba[4 * i];
                    rgb = {p[0], p[1], p[2]};
                    alpha = p[3];
                }
                if (alpha == 0) continue;
                if (alpha != 255) {
                    fail(at + " is partly transparent (alpha " + std::to_string(alpha) +
                         "); a pixel is drawn or not");
                    return std::nullopt;
                }
                // Reached by true-colour PNGs and by those whose palette was rearranged, for
                // instance by an editor that saves only the colours in use. The colour must match
                // exactly; no nearest one is chosen.
                auto found = by_colour.find({rgb.r, rgb.g, rgb.b});
                if (found == by_colour.end()) {
                    char col[8];
                    std::snprintf(col, sizeof col, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
                    fail(at + " is " + col + ", a colour outside its palette (" +
                         e["palette"].get<std::string>() + ")");
                    return std::nullopt;
                }
                c.px[i] = found->second;
            }
        }
        if (empty && c.px[0] < 0) c = lm::canvas{};
        // A picture exported with every index in use has no transparent
        // one: what its rows did not draw stays undrawn.
        if (!transparent && direct && static_cast<int64_t>(c.width) == m->width() &&
            static_cast<int64_t>(c.height) == m->height()) {
            // Such a PNG shows undrawn pixels as opaque index 0, so they came in as drawn. The
            // pixels no row covers are set back to -1 here. The size test above is needed because
            // the rows are placed by the exported box, and a canvas of another size would be
            // indexed wrongly.
            std::vector<bool> in(c.px.size(), false);
            for (const lm::row& r : m->rows)
                for (size_t k = 0; k < r.count; ++k)
                    in[static_cast<size_t>(r.top - m->top) * c.width +
                       static_cast<size_t>(r.left - m->left) + k] = true;
            for (size_t i = 0; i < c.px.size(); ++i)
                if (!in[i]) c.px[i] = -1;
        }
        auto p = lm::picture_from(c, m->left, m->top, *m, &reason);
        if (!p) {
            fail(name + ": " + reason);
            return std::nullopt;
        }
        return lm::picture_data(*p);
    }

    // Both the PNG and the .gpl may have been edited, and the colours in the manifest serve as the
    // original to compare them with. The range itself comes from the manifest only.
    std::optional<std::vector<uint8_t>> palette(const json& e, const std::string& where) {
        auto first = number(e, "first", where, 0, 255);
        auto last = first ? number(e, "last", where, *first, 255) : std::nullopt;
        auto set = last ? hex_of(e, "colours", where, true) : std::nullopt;
        auto after = set ? hex_of(e, "after", where) : std::nullopt;
        if (!after) return std::nullopt;
        size_t n = static_cast<size_t>(*last - *first + 1);
        if (set->size() != n * 3) {
            fail(std::string(manifest_name) + ": " + where + ".colours: " + std::to_string(n) +
                 " colours, three bytes each, are wanted");
            return std::nullopt;
        }
        lm::palette p;
        p.first = static_cast<uint8_t>(*first);
        p.last = static_cast<uint8_t>(*last);
        p.after = std::move(*after);
        for (size_t i = 0; i < n; ++i)
            p.set.push_back({(*set)[3 * i], (*set)[3 * i + 1], (*set)[3 * i + 2]});
        const std::vector<lm::rgb> was = p.set;
        auto bytes = file(e, "file", where);
        if (!bytes) return std::nullopt;
        std::string name = e["file"].get<std::string>();
        std::string reason;
        auto png = read_png(*bytes, 256, reason);
        // palette_png draws 16x16, so 256 pixels are the most to accept, and with both sides at 16
        // each index has its pixel.
        if (!png || png->width != 16 || png->height != 16) {
            fail(name + ": " + (png ? "a palette is 16x16 pixels, one an index" : reason));
            return std::nullopt;
        }
        std::vector<lm::rgb> from_png(n);
        for (size_t i = 0; i < n; ++i) {
            // The pixel is found by the game's index and not by the place in the set: with first
            // 32, colour 0 of the set is pixel 32, at 0,2. Alpha is not looked at, and pixels
            // outside the range are ignored.
            size_t k = p.first + i;
            from_png[i] =
                png->indexed
                    ? png->palette.at(png->index[k] < png->palette.size() ? png->index[k] : 0)
                    : lm::rgb{png->rgba[4 * k], png->rgba[4 * k + 1], png->rgba[4 * k + 2]};
        }
        // The GIMP palette beside it, where there is one: a colour changed
        // in either file is taken; changed in both, they must agree.
        std::vector<std::optional<lm::rgb>> from_gpl(n);
        std::string gpl_name;
        // The .gpl is optional: if it is not named or cannot be read, from_gpl stays empty and the
        // PNG alone decides.
        if (auto g = e.find("gpl"); g != e.end() && g->is_string() && plain_file_name(*g)) {
            gpl_name = g->get<std::string>();
            std::string r2;
            if (auto gb = read(gpl_name, r2)) {
                std::istringstream in(std::string(gb->begin(), gb->end()));
                std::string line;
                size_t k = 0;
                while (std::getline(in, line)) {
                    unsigned r, gg, b;
                    // Colour lines begin with a number; the others are its head and notes.
                    size_t lead = line.find_first_not_of(" \t");
                    if (lead == std::string::npos ||
                        !std::isdigit(static_cast<unsigned char>(line[lead])))
                        continue;
                    // What follows the third number, such as the colour's name, is ignored, so a
                    // colour belongs to its place in the file and not to the index written beside
                    // it.
                    if (std::sscanf(line.c_str(), "%u %u %u", &r, &gg, &b) != 3) continue;
                    if (r > 255 || gg > 255 || b > 255) {
                        fail(gpl_name + ": colour " + std::to_string(p.first + k) +
                             " has a part above 255");
                        return std::nullopt;
                    }
                    // Lines beyond the n-th are not stored but still counted, so the message below
                    // can tell how many there are.
                    if (k < n)
                        from_gpl[k] = lm::rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(gg),
                                              static_cast<uint8_t>(b)};
                    ++k;
                }
                if (k != n) {
                    fail(gpl_name + ": " + std::to_string(k) + " colours; the palette sets " +
                         std::to_string(n) + " (" + std::to_string(p.first) + " to " +
                         std::to_string(p.last) + ")");
                    return std::nullopt;
                }
            }
        }
        for (size_t i = 0; i < n; ++i) {
            // A colour of 10,10,10 that is unchanged in the PNG and 20,20,20 in the .gpl becomes
            // 20,20,20. The same new value in both is taken, and two different new values are
            // refused.
            bool png_changed = from_png[i] != was[i];
            bool gpl_changed = from_gpl[i] && *from_gpl[i] != was[i];
            if (png_changed && gpl_changed && from_png[i] != *from_gpl[i]) {
                fail(name + " and " + gpl_name + " give colour " + std::to_string(p.first + i) +
                     " two different new values");
                return std::nullopt;
            }
            if (png_changed)
                p.set[i] = from_png[i];
            else if (gpl_changed)
                p.set[i] = *from_gpl[i];
        }
        return lm::palette_data(p);
    }

    // Builds a voice with the exported blocks at their old sizes and zeros for samples, has
    // plain_sound check it, and only then reads the sound file and gives its samples to
    // voice_from.
    std::optional<std::vector<uint8_t>> sound(const json& e, const std::string& where) {
        auto head = hex_of(e, "head", where, true);
        auto after = head ? hex_of(e, "after", where) : std::nullopt;
        if (!after) return std::nullopt;
        lm::voice model;
        model.head = std::move(*head);
        model.after = std::move(*after);
        model.terminated = flag(e, "terminated", true);
        const json& blocks = e.contains("blocks") ? e["blocks"] : json();
        if (!blocks.is_array()) {
            fail(std::string(manifest_name) + ": " + where + ".blocks: a list of blocks is wanted");
            return std::nullopt;
        }
        uint64_t total = 0;  // samples the blocks hold: never more than are shown
        for (size_t k = 0; k < blocks.size(); ++k) {
            std::string bw = where + ".blocks[" + std::to_string(k) + "]";
            auto type = number(blocks[k], "type", bw, 1, 9);
            if (!type) return std::nullopt;
            lm::voc_block b{static_cast<uint8_t>(*type), {}};
            if (*type == 1) {
                auto d = number(blocks[k], "divisor", bw, 0, 255);
                auto n =
                    d ? number(blocks[k], "samples", bw, 0, lm::max_block_size - 2) : std::nullopt;
                if (!n) return std::nullopt;
                // Counted before the body is allocated. The break leaves total above the limit,
                // and the test after the loop turns that into the error.
                if ((total += static_cast<uint64_t>(*n)) > lm::max_voice_samples) break;
                // Two bytes more than the samples: the divisor, set below, and the byte after it,
                // which stays 0.
                b.body.assign(static_cast<size_t>(*n) + 2, 0);
                b.body[0] = static_cast<uint8_t>(*d);
            } else if (*type == 2) {
                auto n = number(blocks[k], "samples", bw, 0, lm::max_block_size);
                if (!n) return std::nullopt;
                if ((total += static_cast<uint64_t>(*n)) > lm::max_voice_samples) break;
                b.body.assign(static_cast<size_t>(*n), 0);
            } else {
                auto body = hex_of(blocks[k], "body", bw, true);
                if (!body) return std::nullopt;
                b.body = std::move(*body);
            }
            model.blocks.push_back(std::move(b));
        }
        if (total > lm::max_voice_samples) {
            fail(std::string(manifest_name) + ": " + where + ".blocks: more than " +
                 std::to_string(lm::max_voice_samples) + " samples in all");
            return std::nullopt;
        }
        if (!lm::plain_sound(model, &why)) {
            // plain_sound has put its reason into why, and the place in the manifest is set in
            // front of it.
            why = std::string(manifest_name) + ": " + where + ": " + why;
            return std::nullopt;
        }
        auto bytes = file(e, "file", where);
        if (!bytes) return std::nullopt;
        std::string name = e["file"].get<std::string>();
        std::string reason;
        auto s = read_sound(*bytes, lm::max_voice_samples, reason);
        if (!s) {
            fail(name + ": " + reason);
            return std::nullopt;
        }
        uint8_t d = lm::divisor_of(model);
        // While the rate is the exported one, the old divisor is kept exactly. Another rate needs
        // a divisor that comes within 2 percent of it: at 11025 samples a second it may be 220.5
        // off.
        if (s->rate != lm::rate_of(d)) {
            auto nd = lm::divisor_for(s->rate);
            if (!nd || std::abs(static_cast<double>(lm::rate_of(*nd)) - s->rate) > s->rate * 0.02) {
                fail(name + ": its rate of " + std::to_string(s->rate) +
                     " samples a second is none the game's sound blocks hold (they hold " +
                     std::to_string(lm::rate_of(0)) + " to 1000000, coarser upwards: " +
                     "resample it, e.g. sox IN.wav -r 11111 OUT.wav)");
                return std::nullopt;
            }
            d = *nd;
        }
        auto v = lm::voice_from(model, s->samples, d, &reason);
        if (!v) {
            fail(name + ": " + reason);
            return std::nullopt;
        }
        return lm::voice_data(*v);
    }

    // The reverse of film_json: fills an lm::film from the film's own JSON and has film_data write
    // it. The lambdas below do the work of number and hex_of, whose messages would name the
    // manifest.
    std::optional<std::vector<uint8_t>> film(const json& e, const std::string& where) {
        auto bytes = file(e, "file", where);
        if (!bytes) return std::nullopt;
        std::string name = e["file"].get<std::string>();
        std::string reason;
        auto d = parse_document(std::string(bytes->begin(), bytes->end()), reason);
        if (!d) {
            fail(name + ": " + reason);
            return std::nullopt;
        }
        // Its errors name the film's file, not the manifest.
        auto bad = [&](const std::string& at,
                       const std::string& what) -> std::optional<std::vector<uint8_t>> {
            fail(name + ": " + at + ": " + what);
            return std::nullopt;
        };
        auto word = [&](const json& o, const char* key, const std::string& at, int64_t lo,
                        int64_t hi) -> std::optional<int64_t> {
            auto it = o.find(key);
            if (it == o.end() || !it->is_number_integer() || it->get<int64_t>() < lo ||
                it->get<int64_t>() > hi) {
                fail(name + ": " + at + key + ": a number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + " is wanted");
                return std::nullopt;
            }
            return it->get<int64_t>();
        };
        // A missing key gives no bytes, as in hex_of, since film_json leaves out what is empty.
        auto hex_in = [&](const json& o, const char* key,
                          const std::string& at) -> std::optional<std::vector<uint8_t>> {
            auto it = o.find(key);
            if (it == o.end()) return std::vector<uint8_t>{};
            auto b = it->is_string() ? fields::parse_hex(it->get<std::string>()) : std::nullopt;
            if (!b) fail(name + ": " + at + key + ": hex digits, two a byte, are wanted");
            return b;
        };
        if (!d->is_object() || !d->contains("blocks") || !(*d)["blocks"].is_array())
            return bad("the film", "an object with its list of blocks is wanted");
        lm::film f;
        auto magic = word(*d, "magic", "", 0, 0xFFFF);
        auto length = magic ? word(*d, "length", "", 0, 0xFFFF) : std::nullopt;
        if (!length) return std::nullopt;
        f.magic = static_cast<uint16_t>(*magic);
        f.length = static_cast<uint16_t>(*length);
        const json& blocks = (*d)["blocks"];
        for (size_t k = 0; k < blocks.size(); ++k) {
            const json& b = blocks[k];
            std::string at = "blocks[" + std::to_string(k) + "].";
            // The place is kept with its final dot for the keys that follow; a message about the
            // block itself drops it.
            if (!b.is_object()) return bad(at.substr(0, at.size() - 1), "an object is wanted");
            lm::film_block fb;
            // Both fields have a fixed width, and memcpy copies that many bytes, so the widths
            // here must match the arrays of film_block.
            for (auto [key, width] : {std::pair{"type", size_t{4}}, std::pair{"name", size_t{8}}}) {
                auto it = b.find(key);
                auto t = it != b.end() && it->is_string()
                             ? fields::parse_text(it->get<std::string>(), width, &reason)
                             : std::nullopt;
                if (!t)
                    return bad(at + key,
                               it != b.end() && it->is_string() ? reason : "a text is wanted");
                std::memcpy(std::string_view(key) == "type" ? fb.type.data() : fb.name.data(),
                            t->data(), width);
            }
            auto bt = word(b, "block_type", at, 0, 0xFFFF);
            if (!bt) return std::nullopt;
            fb.block_type = static_cast<uint16_t>(*bt);
            // film_json writes the count and the length only where the film had them set, so a
            // missing key must leave the optional empty rather than 0.
            if (b.contains("count")) {
                auto c = word(b, "count", at, 0, 0xFFFF);
                if (!c) return std::nullopt;
                fb.count = static_cast<uint16_t>(*c);
            }
            if (b.contains("block_length")) {
                auto l = word(b, "block_length", at, 0, 0xFFFF);
                if (!l) return std::nullopt;
                fb.length = static_cast<uint16_t>(*l);
            }
            auto rest = hex_in(b, "rest", at);
            if (!rest) return std::nullopt;
            fb.rest = std::move(*rest);
            const json& cmds = b.contains("commands") ? b["commands"] : json();
            if (!cmds.is_array()) return bad(at + "commands", "a list of commands is wanted");
            for (size_t c = 0; c < cmds.size(); ++c) {
                std::string cw = at + "commands[" + std::to_string(c) + "]";
                const json& cmd = cmds[c];
                lm::film_command fc;
                const json* what = nullptr;
                json params = json::array();
                // The two shapes film_json writes: a list with the command first, or an object
                // with "params" and perhaps the odd byte. Both end up in what and params, so the
                // checks below are shared.
                if (cmd.is_array() && !cmd.empty()) {
                    what = &cmd[0];
                    for (size_t p = 1; p < cmd.size(); ++p) params.push_back(cmd[p]);
                } else if (cmd.is_object() && cmd.contains("command")) {
                    what = &cmd["command"];
                    if (cmd.contains("params")) params = cmd["params"];
                    auto odd = hex_in(cmd, "odd", cw + ".");
                    if (!odd) return std::nullopt;
                    if (odd->size() > 1) return bad(cw + ".odd", "one byte is wanted");
                    if (odd->size() == 1) fc.odd = (*odd)[0];
                } else {
                    return bad(cw, "[COMMAND, parameters...] is wanted");
                }
                if (what->is_string()) {
                    auto code = lm::command_code(what->get<std::string>());
                    if (!code) {
                        std::string known;
                        // The message lists the names among codes 0 to 63; a command without one
                        // must be given as a number.
                        for (uint16_t n = 0; n < 64; ++n)
                            if (const char* s = lm::command_name(n))
                                known += (known.empty() ? "" : ", ") + std::string(s);
                        return bad(cw, "\"" + what->get<std::string>() +
                                           "\" is no command; they are " + known +
                                           ", or a number for another");
                    }
                    fc.code = *code;
                } else if (what->is_number_integer() && what->get<int64_t>() >= 0 &&
                           what->get<int64_t>() <= 0xFFFF) {
                    fc.code = static_cast<uint16_t>(what->get<int64_t>());
                } else {
                    return bad(cw, "a command's name or a number from 0 to 65535 is wanted");
                }
                if (!params.is_array()) return bad(cw + ".params", "a list of numbers is wanted");
                for (const json& p : params) {
                    // Signed and unsigned spellings are both taken: -1 and 65535 give the same
                    // 0xFFFF.
                    if (!p.is_number_integer() || p.get<int64_t>() < INT16_MIN ||
                        p.get<int64_t>() > 0xFFFF)
                        return bad(cw, "its parameters are numbers from -32768 to 65535");
                    fc.params.push_back(static_cast<uint16_t>(p.get<int64_t>() & 0xFFFF));
                }
                fb.commands.push_back(std::move(fc));
            }
            f.blocks.push_back(std::move(fb));
        }
        if (auto end = d->find("end"); end != d->end()) {
            // An "end" that is no object is treated like one without a name and refused below.
            auto it = end->is_object() ? end->find("name") : end->end();
            auto n = it != end->end() && it->is_string()
                         ? fields::parse_text(it->get<std::string>(), 8, &reason)
                         : std::nullopt;
            if (!n) return bad("end.name", "the END block's name, 8 bytes at most, is wanted");
            auto rest = hex_in(*end, "rest", "end.");
            if (!rest) return std::nullopt;
            // The 4 takes in the NUL after END, so the mark and the name make up the 12 bytes that
            // film_json split off. "after" is read only when there is no "end", as the two fill
            // the same field.
            f.after.assign(end_mark, end_mark + 4);
            f.after.insert(f.after.end(), n->begin(), n->end());
            f.after.insert(f.after.end(), rest->begin(), rest->end());
        } else {
            auto after = hex_in(*d, "after", "");
            if (!after) return std::nullopt;
            f.after = std::move(*after);
        }
        auto data = lm::film_data(f, &reason);
        if (!data) fail(name + ": " + reason);
        return data;
    }

    // The bits of a glyph come from two places: those past its width from "past_width" in the
    // manifest, those inside it from the strip. The numbers are checked first, because they size
    // the glyphs and decide how large the strip must be.
    std::optional<std::vector<uint8_t>> font(const json& e, const std::string& where) {
        auto first = number(e, "first", where, 0, 0xFFFF);
        auto last = first ? number(e, "last", where, *first, 0xFFFF) : std::nullopt;
        auto bits = last ? number(e, "bits_per_line", where, 8, lm::max_font_bits) : std::nullopt;
        // The bits are addressed by whole bytes a line, so a line cannot end inside a byte.
        if (bits && *bits % 8 != 0) {
            fail(std::string(manifest_name) + ": " + where +
                 ".bits_per_line: a multiple of 8 is wanted");
            return std::nullopt;
        }
        auto height = bits ? number(e, "height", where, 0, 0xFFFF) : std::nullopt;
        auto word4 = height ? number(e, "word4", where, 0, 0xFFFF) : std::nullopt;
        auto pad = word4 ? number(e, "pad", where, 0, 0xFFFF) : std::nullopt;
        auto after = pad ? hex_of(e, "after", where) : std::nullopt;
        if (!after) return std::nullopt;
        lm::font f;
        f.first = static_cast<uint16_t>(*first);
        f.last = static_cast<uint16_t>(*last);
        f.bits = static_cast<uint16_t>(*bits);
        f.height = static_cast<uint16_t>(*height);
        f.word4 = static_cast<uint16_t>(*word4);
        f.pad = static_cast<uint16_t>(*pad);
        f.after = std::move(*after);
        size_t n = static_cast<size_t>(*last - *first + 1);
        const json& widths = e.contains("widths") ? e["widths"] : json();
        // The count is settled before the loop, which stops at the first bad width, so widths[k]
        // exists wherever it is read.
        bool ok = widths.is_array() && widths.size() == n;
        for (size_t k = 0; ok && k < n; ++k)
            ok = widths[k].is_number_integer() && widths[k].get<int64_t>() >= 0 &&
                 widths[k].get<int64_t>() <= 255;
        if (!ok) {
            fail(std::string(manifest_name) + ": " + where + ".widths: " + std::to_string(n) +
                 " widths from 0 to 255, one a character, are wanted");
            return std::nullopt;
        }
        for (size_t k = 0; k < n; ++k) f.widths.push_back(widths[k].get<uint8_t>());
        size_t glyph = f.height * f.line_bytes();
        f.glyphs.assign(n, std::vector<uint8_t>(glyph, 0));
        uint64_t w = strip_width(f);
        std::string reason;
        // The same test as at export, made before the PNG is read, so a manifest with widths that
        // no strip could show is refused for that reason.
        if (strip_too_big(w, f.height, reason)) {
            fail(std::string(manifest_name) + ": " + where + ": " + reason);
            return std::nullopt;
        }
        // The bits past each glyph's width, as exported.
        if (auto p = e.find("past_width"); p != e.end()) {
            if (!p->is_object()) {
                fail(std::string(manifest_name) + ": " + where +
                     ".past_width: an object of characters is wanted");
                return std::nullopt;
            }
            for (auto& [key, v] : p->items()) {
                auto c = fields::parse_integer(key);
                auto b = v.is_string() ? fields::parse_hex(v.get<std::string>()) : std::nullopt;
                // The character must lie in the font's range before first is taken off to give an
                // index, and the hex must be one whole glyph, since the loop reads from each of
                // its lines.
                if (!c || *c < f.first || *c > f.last || !b || b->size() != glyph) {
                    fail(std::string(manifest_name) + ": " + where + ".past_width." + key +
                         ": a character of the font and its glyph's " + std::to_string(glyph) +
                         " bytes in hex are wanted");
                    return std::nullopt;
                }
                size_t k = static_cast<size_t>(*c - f.first);
                // x starts at the width, so bits inside the glyph are left to the strip even if
                // the hex sets them. The shift takes the leftmost pixel from the top bit: x = 10
                // reads byte 1 shifted right by 5.
                for (size_t y = 0; y < f.height; ++y)
                    for (size_t x = f.widths[k]; x < f.bits; ++x)
                        lm::set_font_pixel(f, k, y, x,
                                           (*b)[y * f.line_bytes() + x / 8] >> (7 - x % 8) & 1);
            }
        }
        auto bytes = file(e, "file", where);
        if (!bytes) return std::nullopt;
        std::string name = e["file"].get<std::string>();
        auto png = read_png(*bytes, lm::max_picture_pixels, reason);
        if (!png) {
            fail(name + ": " + reason);
            return std::nullopt;
        }
        // An empty strip was written as one pixel, so 1x1 is wanted for it, and the font is then
        // made without looking at that pixel.
        bool empty = w == 0 || f.height == 0;
        size_t want_w = empty ? 1 : static_cast<size_t>(w), want_h = empty ? 1 : f.height;
        if (png->width != want_w || png->height != want_h) {
            fail(name + ": the strip is " + std::to_string(png->width) + "x" +
                 std::to_string(png->height) + " pixels; the widths (" + std::to_string(w) +
                 " pixels in all) and the height want " + std::to_string(want_w) + "x" +
                 std::to_string(want_h));
            return std::nullopt;
        }
        if (empty) return lm::font_data(f);
        size_t x0 = 0, k = 0;
        // The strip is read by columns so that k and x0, the glyph and its left edge, only move
        // forward. The inner loop also steps over glyphs of width 0, and it stops in time because
        // x is less than the sum of the widths. With widths 3, 0 and 5, column 3 moves x0 to 3 and
        // k to 2.
        for (size_t x = 0; x < png->width; ++x) {
            while (x >= x0 + f.widths[k]) x0 += f.widths[k++];
            size_t col = x - x0;
            for (size_t y = 0; y < png->height; ++y) {
                size_t i = y * png->width + x;
                lm::rgb rgb;
                uint8_t alpha;
                if (png->indexed) {
                    uint8_t ix = png->index[i];
                    if (ix >= png->palette.size()) {
                        fail(name + ": pixel " + std::to_string(x) + "," + std::to_string(y) +
                             " is of index " + std::to_string(ix) +
                             ", which the PNG's palette does not hold");
                        return std::nullopt;
                    }
                    rgb = png->palette[ix];
                    alpha = png->alpha[ix];
                } else {
                    rgb = {png->rgba[4 * i], png->rgba[4 * i + 1], png->rgba[4 * i + 2]};
                    alpha = png->rgba[4 * i + 3];
                }
                std::string at = name + ": pixel " + std::to_string(x) + "," + std::to_string(y) +
                                 " (" + character_name(f.first + k) + ", column " +
                                 std::to_string(col) + ")";
                bool drawn = alpha == 255 && rgb == font_ink;
                // Undrawn is alpha 0 of whatever colour, or opaque white. Anything else that is
                // not opaque black is refused, such as the grey an editor leaves when it smooths
                // an edge.
                if (!drawn && alpha != 0 && !(alpha == 255 && rgb == font_paper)) {
                    char col_text[40];
                    std::snprintf(col_text, sizeof col_text, "#%02x%02x%02x alpha %u", rgb.r, rgb.g,
                                  rgb.b, alpha);
                    fail(at + " is " + col_text +
                         ": a glyph's pixel is black (drawn) or white or transparent (not)");
                    return std::nullopt;
                }
                if (!drawn) continue;
                // A character may be wider than a line has bits; its columns past them must stay
                // undrawn, as the glyph has no place to store them.
                if (col >= f.bits) {
                    fail(at + " is drawn past the " + std::to_string(f.bits) +
                         " bits of the glyph's line");
                    return std::nullopt;
                }
                lm::set_font_pixel(f, k, y, col, true);
            }
        }
        return lm::font_data(f);
    }

    // Unwraps the one resource that export_lfd dumped. Only its data is taken: the type and the
    // name come from the manifest, so changing them in this JSON has no effect.
    std::optional<std::vector<uint8_t>> text(const json& e, const std::string& where) {
        auto bytes = file(e, "file", where);
        if (!bytes) return std::nullopt;
        std::string name = e["file"].get<std::string>();
        std::string reason;
        auto d = parse_document(std::string(bytes->begin(), bytes->end()), reason);
        auto made = d ? file_from_json(*d, reason) : std::nullopt;
        if (!made || made->kind != file_kind::lfd) {
            fail(name + ": " + (made ? "it describes no LFD file" : reason));
            return std::nullopt;
        }
        lfd::image one = lfd::parse(made->bytes);
        if (one.resources.size() != 1 || !one.tail.empty()) {
            fail(name + ": one resource, the TEXT, is wanted; it holds " +
                 std::to_string(one.resources.size()));
            return std::nullopt;
        }
        return std::move(one.resources[0].data);
    }
};

}  // namespace

// Stops at the first entry that is wrong and gives no partial file. The data of all resources is
// made first and the RMAP settled after it, because the map holds the other resources' lengths.
std::optional<std::vector<uint8_t>> import_lfd(const folder_reader& read, std::string& why) {
    std::string reason;
    auto mb = read(manifest_name, reason);
    if (!mb) {
        why = std::string(manifest_name) + ": " + reason;
        return std::nullopt;
    }
    auto doc = parse_document(std::string(mb->begin(), mb->end()), reason);
    if (!doc || !doc->is_object() || !doc->contains("resources") ||
        !(*doc)["resources"].is_array()) {
        why = std::string(manifest_name) + ": " +
              (doc ? "an export's manifest, with its list of resources, is wanted" : reason);
        return std::nullopt;
    }
    // Shares why, so what its methods report reaches the caller without being copied.
    importer in{read, why, *doc};
    const json& list = (*doc)["resources"];
    lfd::image im;
    // The lengths as exported, one a resource, by which the entries of a kept RMAP are recognised
    // further down.
    std::vector<int64_t> old_length;
    std::vector<bool> same_size;
    int rmap = -1;  // 0: made again from the resources; 1: kept, its lengths follow
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        std::string where = "resources[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            why = std::string(manifest_name) + ": " + where + ": a JSON object is wanted";
            return std::nullopt;
        }
        lfd::resource r;
        for (auto [key, width] :
             {std::pair{"type", lfd::type_size}, std::pair{"name", lfd::name_size}}) {
            auto it = e.find(key);
            auto b = it != e.end() && it->is_string()
                         ? fields::parse_text(it->get<std::string>(), width, &reason)
                         : std::nullopt;
            if (!b) {
                why = std::string(manifest_name) + ": " + where + "." + key + ": " +
                      (it != e.end() && it->is_string() ? reason : "a text is wanted");
                return std::nullopt;
            }
            std::memcpy(std::string_view(key) == "type" ? r.type.data() : r.name.data(), b->data(),
                        width);
        }
        auto size = in.number(e, "size", where, 0, lfd::max_length);
        if (!size) return std::nullopt;
        // "size" is the number of bytes exported and "length" what the header said; a "length" of
        // its own is there only where the two disagreed.
        int64_t length = *size;
        if (e.contains("length")) {
            auto l = in.number(e, "length", where, INT32_MIN, INT32_MAX);
            if (!l) return std::nullopt;
            length = *l;
        }
        std::string as = e.contains("as") && e["as"].is_string() ? e["as"].get<std::string>() : "";
        std::optional<std::vector<uint8_t>> data;
        if (as == "rmap") {
            if (i != 0) {
                why = std::string(manifest_name) + ": " + where +
                      ": only the first resource is the RMAP";
                return std::nullopt;
            }
            rmap = 0;
            // Left empty for now, as rmap_data needs the other resources; it is filled in after
            // the loop.
            data = std::vector<uint8_t>{};
        } else if (as == "bytes") {
            data = in.file(e, "file", where);
            // An RMAP exported as bytes was cut off or differed from the one made from the
            // resources, so it is patched below and not built anew.
            if (i == 0 && r.type == *lfd::make_type("RMAP")) rmap = 1;
        } else if (as == "picture") {
            data = in.picture(e, where, list);
        } else if (as == "animation") {
            const json& frames = e.contains("frames") ? e["frames"] : json();
            if (!frames.is_array()) {
                why = std::string(manifest_name) + ": " + where +
                      ".frames: a list of frames is wanted";
                return std::nullopt;
            }
            lm::animation a;
            for (size_t k = 0; k < frames.size(); ++k) {
                std::string fw = where + ".frames[" + std::to_string(k) + "]";
                if (!frames[k].is_object()) {
                    why = std::string(manifest_name) + ": " + fw + ": a JSON object is wanted";
                    return std::nullopt;
                }
                auto fd = in.picture(frames[k], fw, list);
                // picture gives the bytes of a resource, while an animation holds parsed pictures,
                // so each frame is parsed again.
                auto p = fd ? lm::parse_picture(*fd) : std::nullopt;
                if (!p) return std::nullopt;
                a.frames.push_back(std::move(*p));
            }
            auto after = in.hex_of(e, "after", where);
            if (!after) return std::nullopt;
            a.after = std::move(*after);
            data = lm::animation_data(a, &reason);
            if (!data) why = std::string(manifest_name) + ": " + where + ": " + reason;
        } else if (as == "palette") {
            data = in.palette(e, where);
        } else if (as == "sound") {
            data = in.sound(e, where);
        } else if (as == "film") {
            data = in.film(e, where);
        } else if (as == "font") {
            data = in.font(e, where);
        } else if (as == "text") {
            data = in.text(e, where);
        } else {
            why = std::string(manifest_name) + ": " + where +
                  ".as: rmap, bytes, picture, animation, palette, sound, font, film or text is "
                  "wanted";
            return std::nullopt;
        }
        if (!data) return std::nullopt;
        // Tested before the casts to a 32-bit length below, which would otherwise cut the number.
        if (data->size() > static_cast<uint64_t>(lfd::max_length)) {
            why = std::string(manifest_name) + ": " + where + ": " + std::to_string(data->size()) +
                  " bytes of data; the 32-bit length holds " + std::to_string(lfd::max_length);
            return std::nullopt;
        }
        old_length.push_back(length);
        same_size.push_back(data->size() == static_cast<uint64_t>(*size));
        // While the size is unchanged the old length is written back, even one that disagreed with
        // the data, so an untouched resource keeps its header. A new size gets its true length.
        r.length =
            same_size.back() ? static_cast<int32_t>(length) : static_cast<int32_t>(data->size());
        r.data = std::move(*data);
        im.resources.push_back(std::move(r));
    }
    if (rmap == 0) {
        im.resources[0].data = lfd::rmap_data(im);
        // The loop saw only the empty data of the RMAP, so its own length is set here as well.
        im.resources[0].length = static_cast<int32_t>(im.resources[0].data.size());
    } else if (rmap == 1) {
        // A kept RMAP: an entry that gave its resource's length gives the new one.
        std::vector<uint8_t>& map = im.resources[0].data;
        // Entry k - 1 of the map is for resource k, as the RMAP does not list itself. The loop
        // ends when either the resources or the whole entries in the map run out.
        for (size_t k = 1; k < im.resources.size() && k * lfd::header_size <= map.size(); ++k) {
            // The length is at byte 12 of an entry, lowest byte first: 10 27 00 00 is 0x2710, or
            // 10000.
            uint8_t* len = map.data() + (k - 1) * lfd::header_size + 12;
            int32_t was = static_cast<int32_t>(static_cast<uint32_t>(len[0]) | len[1] << 8 |
                                               len[2] << 16 | static_cast<uint32_t>(len[3]) << 24);
            // An entry that did not give its resource's length at export is left as it was, so an
            // oddity in the map is not smoothed out.
            if (was != old_length[k]) continue;
            uint32_t now = static_cast<uint32_t>(im.resources[k].length);
            for (int b = 0; b < 4; ++b) len[b] = static_cast<uint8_t>(now >> (8 * b));
        }
    }
    // A missing "tail" gives no bytes, as export_lfd writes the key only where the file had some
    // after its last resource.
    auto tail = in.hex_of(*doc, "tail", "the manifest");
    if (!tail) return std::nullopt;
    im.tail = std::move(*tail);
    return lfd::serialize(im);
}

}  // namespace xwfile
