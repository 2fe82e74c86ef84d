// LFD files as xwfile's records: each resource's header, then its data:
// the RMAP's entries, a TEXT's count, strings and substrings, or an opaque
// run. The lengths, counts and the RMAP follow from the data when a dump is
// written back.

#include "xwfile/lfd_kind.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "lfd_file/fields.h"
#include "xwfile/media_summary.h"

namespace xwfile {

namespace {

using json = nlohmann::ordered_json;

// at("resources", 3) gives "resources[3]"; callers add the dot before a field. Record prefixes and
// error messages share this form, and lfd_shown reads the index back out of it, so a change here
// must be made there as well.
std::string at(const char* name, size_t i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// Only 1 takes the singular; 0 gives "0 bytes".
std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Appends records to the file being laid out. A record holds a pointer to its table, not a copy,
// so each table must live as long as the file's records do.
struct layout_builder {
    loaded_file& f;
    void add(const fields::table& t, const std::string& prefix, size_t offset) {
        f.records.push_back(record_ref{&t, prefix, offset, t.record_size, offset});
    }
    // For a field whose width differs from record to record, a table of that width is made on the
    // spot. f.tables shares ownership of it, which keeps the pointer that add stores valid after
    // this method returns.
    void add_sized(const fields::table& pattern, size_t size, const std::string& prefix,
                   size_t offset) {
        auto t = std::make_shared<fields::sized_table>(fields::sized(pattern, {size}));
        f.tables.push_back(t);
        add(t->t, prefix, offset);
    }
};

// Lays out a TEXT: a 2-byte count, then for each string a 2-byte length and its bytes. With the
// count at 100, a string of "Yes", NUL, "No", NUL, NUL has its length at 102 and its substrings at
// 104 (4 bytes) and 108 (3 bytes); its 8 bytes end at 111, so the next string starts at 112.
void lay_text(layout_builder& b, const lfd::text& t, const std::string& prefix, size_t offset) {
    b.add(lfd::count_fields, prefix, offset);
    size_t o = offset + 2;
    for (size_t k = 0; k < t.strings.size(); ++k) {
        const std::string& s = t.strings[k];
        std::string sp = prefix + at("strings", k) + ".";
        lfd::substrings parts = lfd::split(s);
        // A string that does not split cleanly into ended substrings is kept whole as one run, so
        // that its exact bytes come back when it is written.
        if (parts.end != lfd::ending::complete) {
            b.add_sized(lfd::odd_string_fields, s.size(), sp, o);
        } else {
            b.add(lfd::string_fields, sp, o);
            size_t p = o + 2;
            for (size_t j = 0; j < parts.parts.size(); ++j) {
                // The part leaves out the NUL that ends it; the 1 counts it back in.
                size_t w = parts.parts[j].size() + 1;
                b.add_sized(lfd::substring_fields, w, sp + at("substrings", j), p);
                p += w;
            }
        }
        // Steps by the string's own size and not by where p stopped, since the final NUL comes
        // after the last substring.
        o += 2 + s.size();
    }
}

// Parses the stored bytes and gives each resource a header record, followed by records for its
// data in the form that fits: RMAP entries, a TEXT's strings, or one opaque run. The parsed image
// is kept with the file, and the later functions here reach it through lfd_image.
void lfd_view(loaded_file& f) {
    auto im = std::make_shared<lfd::image>(lfd::parse(f.storage));
    layout_builder b{f};
    for (size_t i = 0; i < im->resources.size(); ++i) {
        const lfd::resource& r = im->resources[i];
        std::string prefix = at("resources", i) + ".";
        b.add(lfd::header_fields, prefix, r.offset);
        size_t data_at = r.offset + lfd::header_size;
        std::optional<lfd::text> t;
        // Tested first, so that a cut-off resource is never read as an RMAP or a TEXT: it falls
        // through to the opaque run below, which covers the bytes the file does hold.
        if (r.cut_off()) {
            // The header's texts as show prints them: they may be anything.
            f.missing = prefix.substr(0, prefix.size() - 1) + " (" +
                        fields::text_of(r.type.data(), r.type.size()) + " " +
                        fields::text_of(r.name.data(), r.name.size()) + ") announces " +
                        std::to_string(r.length) + " bytes of data; the file holds " +
                        std::to_string(r.data.size());
        } else if (i == 0 && r.is("RMAP") && r.data == lfd::rmap_data(*im)) {
            // Entries only for an RMAP that lists the resources: a dump's
            // entries are then made again from the resources it holds, while
            // an RMAP that does not match is kept, as data, as it is.
            for (size_t k = 0; k < r.data.size() / lfd::header_size; ++k)
                b.add(lfd::entry_fields, prefix + at("entries", k) + ".",
                      data_at + k * lfd::header_size);
            // The entries cover the data in full, so no opaque run may follow. An RMAP of no
            // entries leaves its header alone, a case lfd_from_json accepts.
            continue;
        } else if (r.is("TEXT") && (t = lfd::parse_text(r.data))) {
            lay_text(b, *t, prefix, data_at);
            continue;
        }
        // Reached by a cut-off resource, an RMAP that does not match or is not first, a TEXT that
        // does not parse, and every other type. The width is that of the data held, not the length
        // the header announces.
        b.add_sized(lfd::data_fields, r.data.size(), prefix, data_at);
    }
    // The tail is whatever the parser left over at the end, so its start is counted back from the
    // end of the file.
    f.tail_offset = f.storage.size() - im->tail.size();
    f.kind_data = im;
}

// Gives a line such as "lfd, 3 resources (2 PLTT, 1 RMAP), 900 bytes". The map puts the types in
// alphabetical order, whatever their order in the file.
std::string lfd_heading(const loaded_file& f) {
    const lfd::image& im = lfd_image(f);
    std::map<std::string, size_t> types;
    for (const lfd::resource& r : im.resources) ++types[r.type_text()];
    std::string s = "lfd, " + plural(im.resources.size(), "resource", "resources");
    if (!types.empty()) {
        std::string each;
        for (auto& [type, n] : types) {
            if (type.empty()) continue;
            // A type of letters and digits as it is; any other in quotes, so
            // that a blank or a mark cannot pass for the list's own text.
            bool plain = std::all_of(type.begin(), type.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            });
            std::string shown =
                fields::text_of(reinterpret_cast<const uint8_t*>(type.data()), type.size());
            each += (each.empty() ? "" : ", ") + std::to_string(n) + " " +
                    (plain ? shown : "\"" + shown + "\"");
        }
        // The empty type sorts first in the map; the loop passes it over so that it can be told
        // last, in words.
        if (auto none = types.find(""); none != types.end())
            each += (each.empty() ? "" : ", ") + std::to_string(none->second) + " of no type";
        s += " (" + each + ")";
    }
    if (f.cut_off()) s += ", cut off";
    return s + ", " + plural(f.storage.size(), "byte", "bytes");
}

// Refuses whatever it is given and leaves the file alone; the reason names the ways that do work.
std::optional<std::vector<uint8_t>> lfd_assign(const loaded_file&, size_t, const fields::field&,
                                               fields::element, const std::string&,
                                               std::string& why) {
    why =
        "xwfile set does not change LFD files (a new length moves every resource after it): "
        "dump the file, edit the JSON and write it, or use xwfile tour";
    return std::nullopt;
}

// Opaque data is no text to read: its size, and a checksum (FNV-1a, 64
// bits) so that a diff sees a change of any byte.
std::string lfd_shown(const loaded_file& f, const record_ref& r, const fields::field& fd) {
    if (std::strcmp(fd.name, "data") != 0) return "";
    const uint8_t* p = f.record_data(r) + fd.offset;
    uint64_t h = 0xcbf29ce484222325ULL;
    // Each byte is mixed in before the multiplication, and the product wraps at 64 bits. Both the
    // order and the constants must stay as they are, or the same data would show another checksum.
    for (size_t i = 0; i < fd.width; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    char sum[24];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
    // A picture, palette or sound says what it is first.
    std::string what;
    // The record knows its resource only through its prefix, so the index is read back from
    // "resources[N]." and checked against the image before use.
    size_t index = 0;
    if (std::sscanf(r.prefix.c_str(), "resources[%zu]", &index) == 1 &&
        index < lfd_image(f).resources.size())
        what = media_summary(lfd_image(f), index);
    return (what.empty() ? "" : what + "; ") + plural(fd.width, "byte", "bytes") + ", checksum " +
           sum;
}

// ---- from a dump

struct reader {
    // The caller's own string. It must come in empty, because lfd_from_json takes text in it as
    // the sign that a read failed.
    std::string& why;

    // Returns false so that a check can set the reason and leave in one statement.
    bool fail(const std::string& where, const std::string& what) {
        why = where + ": " + what;
        return false;
    }
    // Reads a text into a field of exactly N bytes. The copy takes N bytes, so it relies on
    // parse_text giving a full field, even for a shorter text.
    template <size_t N>
    bool fixed_text(const json& o, const char* key, const std::string& where,
                    std::array<uint8_t, N>& out) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_string())
            return fail(where + "." + key, "a text in double quotes is wanted");
        std::string reason;
        auto b = fields::parse_text(it->template get<std::string>(), N, &reason);
        if (!b) return fail(where + "." + key, reason);
        std::memcpy(out.data(), b->data(), N);
        return true;
    }
    // Nothing can mean two things: with `why` still empty the length is missing, with `why` set it
    // is wrong, as 2147483648 is. Callers must look at `why` to tell which.
    std::optional<int32_t> length_of(const json& o, const std::string& where) {
        auto it = o.find("length");
        if (it == o.end()) return std::nullopt;
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
            it->get<int64_t>() > INT32_MAX) {
            fail(where + ".length", "a 32-bit number is wanted");
            return std::nullopt;
        }
        return static_cast<int32_t>(it->get<int64_t>());
    }
    // Reads the type and name only, for resources and RMAP entries alike. The && stops at the
    // first bad field, so the reason names that one.
    bool header(const json& o, const std::string& where, lfd::resource& r) {
        if (!o.is_object()) return fail(where, "a JSON object is wanted");
        return fixed_text(o, "type", where, r.type) && fixed_text(o, "name", where, r.name);
    }
    // Builds the bytes of one string, without its length. "substrings" is looked for before
    // "text", matching the two ways lay_text lays a string out; an object with neither stands for
    // an empty list.
    std::optional<std::string> string_of(const json& s, const std::string& where) {
        if (!s.is_object()) {
            fail(where, "a JSON object with its substrings (or its text) is wanted");
            return std::nullopt;
        }
        std::string reason;
        if (auto it = s.find("substrings"); it != s.end()) {
            if (!it->is_array()) {
                fail(where + ".substrings", "an array of texts is wanted");
                return std::nullopt;
            }
            lfd::substrings parts;
            for (size_t j = 0; j < it->size(); ++j) {
                const json& p = (*it)[j];
                auto b = p.is_string()
                             ? fields::parse_counted_text(p.get<std::string>(), SIZE_MAX, &reason)
                             : std::nullopt;
                std::string name = where + "." + at("substrings", j);
                if (!b) {
                    fail(name, p.is_string() ? reason : "a text in double quotes is wanted");
                    return std::nullopt;
                }
                // Joined, such a text would come back as two: "Yes\x00No" would be read as the
                // substrings "Yes" and "No".
                if (std::find(b->begin(), b->end(), 0) != b->end()) {
                    fail(name, "a substring holds no NUL (\\x00): it ends the substring");
                    return std::nullopt;
                }
                parts.parts.emplace_back(b->begin(), b->end());
            }
            return lfd::join(parts);
        }
        if (auto it = s.find("text"); it != s.end() && it->is_string()) {
            auto b = fields::parse_counted_text(it->get<std::string>(), SIZE_MAX, &reason);
            if (!b) {
                fail(where + ".text", reason);
                return std::nullopt;
            }
            // The text of an odd string is taken as it stands; no NUL is added, since its ending
            // is what made it odd.
            return std::string(b->begin(), b->end());
        }
        // A list of no substrings: its final NUL alone.
        return std::string(1, '\0');
    }
};

// Builds an image from the document and serializes it. Each resource's data comes first and its
// length follows from that; the RMAP is made after the loop, because it lists the lengths of all
// the others. A document without "resources" counts as an empty list.
std::optional<std::vector<uint8_t>> lfd_from_json(const json& doc, std::string& why) {
    static const json none = json::array();
    auto found = doc.find("resources");
    const json* list = found == doc.end() ? &none : &*found;
    if (!list->is_array()) {
        why = "resources: an array of resources is wanted";
        return std::nullopt;
    }
    reader rd{why};
    lfd::image im;
    // One for each resource, in step with im.resources. The lengths the document gives are checked
    // here but used only for the last resource of a cut-off file.
    std::vector<std::optional<int32_t>> given_length;
    std::optional<std::vector<uint8_t>> given_entries;  // the RMAP as the document lists it
    for (size_t i = 0; i < list->size(); ++i) {
        const json& o = (*list)[i];
        std::string where = at("resources", i);
        lfd::resource r;
        if (!rd.header(o, where, r)) return std::nullopt;
        given_length.push_back(rd.length_of(o, where));
        // A resource may leave its length out, so only a reason in `why` stops the reading.
        if (!why.empty()) return std::nullopt;
        if (auto e = o.find("entries"); e != o.end()) {
            if (!e->is_array()) {
                why = where + ".entries: an array of entries is wanted";
                return std::nullopt;
            }
            for (size_t k = 0; k < e->size(); ++k) {
                lfd::resource entry;
                std::string ew = where + "." + at("entries", k);
                if (!rd.header((*e)[k], ew, entry)) return std::nullopt;
                auto n = rd.length_of((*e)[k], ew);
                // Unlike a resource, an entry has no data to take a length from, so here a missing
                // length is an error.
                if (!n) {
                    if (why.empty()) why = ew + ".length is missing";
                    return std::nullopt;
                }
                entry.length = *n;
                // An entry has the same bytes as a resource header, which is why one type serves
                // for both.
                auto h = lfd::header_of(entry);
                r.data.insert(r.data.end(), h.begin(), h.end());
            }
            // Kept as the document gave them, to be compared later with the RMAP made from the
            // resources.
            if (i == 0) given_entries = r.data;
        } else if (auto s = o.find("strings"); s != o.end()) {
            if (!s->is_array()) {
                why = where + ".strings: an array of strings is wanted";
                return std::nullopt;
            }
            lfd::text t;
            for (size_t k = 0; k < s->size(); ++k) {
                auto b = rd.string_of((*s)[k], where + "." + at("strings", k));
                if (!b) return std::nullopt;
                t.strings.push_back(std::move(*b));
            }
            std::string reason;
            auto data = lfd::text_data(t, &reason);
            if (!data) {
                why = where + ": " + reason;
                return std::nullopt;
            }
            r.data = std::move(*data);
        } else if (auto d = o.find("data"); d != o.end() && d->is_string()) {
            auto b = fields::parse_hex(d->get<std::string>());
            if (!b) {
                why = where + ".data: hex digits, two a byte, are wanted";
                return std::nullopt;
            }
            // given_entries is left unset here, so a first RMAP dumped as data, one that did not
            // match its file, is written back unchanged.
            r.data = std::move(*b);
        } else if (i == 0 && r.type == *lfd::make_type("RMAP")) {
            given_entries = r.data;  // an RMAP of no entries
        } else if (r.type == *lfd::make_type("TEXT") && o.contains("count")) {
            // With no strings the dump has a count but no "strings" member, so the count is what
            // tells an empty TEXT from one whose data was left out.
            r.data = *lfd::text_data(lfd::text{});  // a TEXT of no strings
        } else {
            why = where + ": its data is wanted (entries, strings or data)";
            return std::nullopt;
        }
        // Tested before the cast below, which would turn a larger size into a wrong length.
        if (r.data.size() > static_cast<uint64_t>(lfd::max_length)) {
            why = where + ": " + std::to_string(r.data.size()) +
                  " bytes of data; its 32-bit length holds " + std::to_string(lfd::max_length);
            return std::nullopt;
        }
        // The length comes from the data, so an edited text or data run needs no length changed by
        // hand.
        r.length = static_cast<int32_t>(r.data.size());
        im.resources.push_back(std::move(r));
    }
    // A cut-off file's last resource keeps the length it announced.
    if (doc.contains("missing") && !im.resources.empty() && given_length.back())
        im.resources.back().length = *given_length.back();
    // Only an RMAP given by its entries is made again, and only now that every length is settled,
    // including the one a cut-off resource announced.
    if (given_entries && lfd::has_rmap(im)) {
        std::vector<uint8_t> map = lfd::rmap_data(im);
        // A changed RMAP that would list two resources of one type and
        // name is refused: the game finds only the first of them.
        if (map != *given_entries) {
            // Asked only when the map has changed: a file that already held two such resources
            // still goes through a dump and back unedited. The pair holds their indexes, the
            // earlier one first.
            if (auto d = lfd::duplicate(im)) {
                why = at("resources", d->second) + " has the type and name of " +
                      at("resources", d->first) +
                      ": the RMAP would list two resources the game cannot tell apart";
                return std::nullopt;
            }
        }
        lfd::resource& head = im.resources[0];
        head.data = std::move(map);
        if (head.data.size() > static_cast<uint64_t>(lfd::max_length)) {
            why = "resources[0]: the RMAP would be longer than its 32-bit length holds";
            return std::nullopt;
        }
        // The length set in the loop was that of the document's entries; a resource added or
        // removed changes it.
        head.length = static_cast<int32_t>(head.data.size());
    }
    auto tail = doc.find("tail");
    // The tail may be left out, which means no bytes after the last resource.
    if (tail != doc.end()) {
        auto b = tail->is_string() ? fields::parse_hex(tail->get<std::string>()) : std::nullopt;
        if (!b) {
            why = "tail: hex digits, two a byte, are wanted";
            return std::nullopt;
        }
        im.tail = std::move(*b);
    }
    return lfd::serialize(im);
}

}  // namespace

// The cast is unchecked: it holds only for a file that lfd_view has laid out, since that is what
// puts an lfd::image into kind_data. The reference is good as long as the file keeps that image.
const lfd::image& lfd_image(const loaded_file& f) {
    return *static_cast<const lfd::image*>(f.kind_data.get());
}

// The members are filled by position, so the functions must stay in the order variable_kind
// declares them.
const variable_kind lfd_kind = {
    file_kind::lfd, ".lfd", lfd_view, lfd_heading, nullptr, lfd_assign, lfd_from_json, lfd_shown,
};

}  // namespace xwfile
