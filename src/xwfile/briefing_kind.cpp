// Briefings in xwfile: their records from briefing_file's layout, the
// meanings only the whole file gives (what an event's string says), the
// changes that move every record after them, and the file from a dump.

#include "xwfile/briefing_kind.h"

#include <nlohmann/json.hpp>

#include "xwfile/json_form.h"
#include "xwfile/marked_text.h"

namespace xwfile {

namespace {

// What the view keeps: the layout, and where each icon, tag and string is.
struct briefing_view {
    // Pieces and f.records run in parallel: record i is made from l.pieces[i]. The assign
    // functions index both with the same number, so neither list may be filtered or reordered
    // alone.
    brf::layout l;
    // Entry k is the record number of the k-th icon, tag or string. Event arguments hold k, so
    // these lists turn an argument into a record without a search.
    std::vector<size_t> icons, tags, strings;  // record indexes
};

// The cast is unchecked, so kind_data must already hold the briefing_view that briefing_view_of
// stores. The reference lasts as long as f keeps that view.
const briefing_view& view_of(const loaded_file& f) {
    return *static_cast<const briefing_view*>(f.kind_data.get());
}

// Rebuilds the records, tables and view of f from its storage, one record for each piece in file
// order. Records and tables are cleared first, so it can run again on the same f without leaving
// old entries behind.
void briefing_view_of(loaded_file& f) {
    auto v = std::make_shared<briefing_view>();
    v->l = brf::lay_out(f.storage.data(), f.storage.size());
    f.records.clear();
    f.tables.clear();
    f.records.reserve(v->l.pieces.size());
    for (const brf::piece& p : v->l.pieces) {
        const fields::table* t = p.pattern;
        // A piece with sizes of its own can't use the shared pattern's widths, so it gets a table
        // made for it. The record keeps only a raw pointer to that table; f.tables owns it and
        // must keep it as long as the record is used.
        if (!p.sizes.empty()) {
            auto s = std::make_shared<fields::sized_table>(fields::sized(*p.pattern, p.sizes));
            t = &s->t;
            f.tables.push_back(std::move(s));
        }
        size_t index = f.records.size();
        // The kind is told by the address of the pattern, not by t, because t may point to a sized
        // copy whose address matches none of the shared tables.
        if (p.pattern == &brf::icon_fields) v->icons.push_back(index);
        if (p.pattern == &brf::tag_fields) v->tags.push_back(index);
        if (p.pattern == &brf::string_fields) v->strings.push_back(index);
        f.records.push_back(record_ref{t, p.prefix, p.offset, p.size, p.offset});
    }
    f.tail_offset = v->l.end;
    f.missing = v->l.missing;
    // The move comes last because it empties v, and the lines above still read the layout through
    // it.
    f.kind_data = std::move(v);
}

std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string briefing_heading(const loaded_file& f) {
    const brf::layout& l = view_of(f).l;
    std::string s = "briefing, " + plural(l.icons, "icon", "icons") + ", " +
                    plural(l.pages, "page", "pages") + ", " +
                    plural(f.bytes.size(), "byte", "bytes");
    // The size test comes first so that a file of 0 or 1 bytes is not read past its end. The
    // version is little-endian: bytes 03 00 give 3. The parentheses are needed, since != binds
    // tighter than |.
    if (f.bytes.size() >= 2 && (f.bytes[0] | f.bytes[1] << 8) != brf::version_value)
        s += ", version " + std::to_string(f.bytes[0] | f.bytes[1] << 8) + " (not 2)";
    return s;
}

// A string's highlight bytes, where the file holds them whole; nullptr for
// a tag.
const uint8_t* highlights_of(const loaded_file& f, const record_ref& r) {
    // A tag's table has no third field, which is how it is told from a string here.
    if (r.table->fields.size() < 3) return nullptr;
    const fields::field& h = r.table->fields[2];
    // In a cut-off file the record can end inside its highlights. Reading them then would run past
    // the bytes that are there, so the string is treated as having none.
    if (h.offset + h.width > whole_fields_end(r)) return nullptr;
    return f.record_data(r) + h.offset;
}

// A tag's or string's text as show prints it and set takes it: with the
// marks of its highlighting.
std::string shown_text(const loaded_file& f, const record_ref& r, size_t longest = SIZE_MAX) {
    const fields::field& text = r.table->fields[1];
    return marked_text(f.record_data(r) + text.offset, text.width, highlights_of(f, r),
                       mark_form::line, longest);
}

// A text of the file, shortened for a line of show.
std::string quoted(const loaded_file& f, size_t record) {
    const record_ref& r = f.records[record];
    constexpr size_t longest = 40;
    // The dots depend on the text's full width in bytes, not on the length of the marked text: 40
    // bytes print without them, 41 with them, after the closing quote.
    return "\"" + shown_text(f, r, longest) + (r.table->fields[1].width > longest ? "\"..." : "\"");
}

// True for tags and strings alike. The size test must come first, since a table with a single
// field has no fields[1] to look at.
bool is_text_record(const record_ref& r) {
    return r.table->fields.size() >= 2 && r.table->fields[1].type == fields::kind::counted_text;
}

std::string briefing_shown(const loaded_file& f, const record_ref& r, const fields::field& fd) {
    // The field is recognised by its address, so fd has to be a reference into r's own table. A
    // copy of the field would compare unequal and give the empty string.
    if (!is_text_record(r) || &fd != &r.table->fields[1]) return "";
    return shown_text(f, r);
}

// A string's highlights are in the marks of its text, unless a byte is one
// the marks do not tell (other than 0 and 1).
bool briefing_told_elsewhere(const loaded_file& f, const record_ref& r, const fields::field& fd) {
    if (!is_text_record(r) || r.table->fields.size() < 3 || &fd != &r.table->fields[2])
        return false;
    const uint8_t* h = highlights_of(f, r);
    // One byte of 2 or more makes this false for the whole field, so the raw highlights are not
    // passed over as already told by the marks. Highlights the file does not hold whole give false
    // too.
    return h != nullptr && std::all_of(h, h + fd.width, [](uint8_t b) { return b <= 1; });
}

// Takes the marked text apart into characters and highlights, then has replace_text build the new
// file bytes; f itself is not changed. For a field other than the text it returns nullopt and
// leaves why alone, while a text that can't be unmarked also returns nullopt but passes why on to
// unmarked_text.
std::optional<std::vector<uint8_t>> briefing_assign_shown(const loaded_file& f, size_t record,
                                                          const fields::field& fd,
                                                          std::string_view text, bool quoted,
                                                          std::string& why) {
    const record_ref& r = f.records[record];
    if (!is_text_record(r) || &fd != &r.table->fields[1]) return std::nullopt;
    const briefing_view& v = view_of(f);
    // The piece's pattern is compared, not r.table, which may be a sized copy with another
    // address.
    bool is_string = v.l.pieces.at(record).pattern == &brf::string_fields;
    std::vector<uint8_t> chars, lights;
    if (!unmarked_text(text, is_string, quoted ? mark_form::line : mark_form::po, chars, lights,
                       why))
        return std::nullopt;
    // A string's highlights are replaced together with its characters, so the two stay the same
    // record's data; a tag has none and passes nullptr.
    return brf::replace_text(f.storage, v.l, record, chars, why, is_string ? &lights : nullptr);
}

std::string pointed(const loaded_file& f, const std::vector<size_t>& list, const char* what,
                    int16_t index) {
    std::string s = std::string(what) + "[" + std::to_string(index) + "]";
    // The index comes straight from the file and can be negative or too large. With three strings,
    // an argument of 3 gives "strings[3] (none such)" and nothing is looked up.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return s + " (none such)";
    size_t r = list[static_cast<size_t>(index)];
    // Icons are told from tags and strings by the list's storage address, so callers must pass the
    // view's own vectors, not copies. Empty lists, whose data pointers might be equal, have
    // already returned above.
    if (list.data() == view_of(f).icons.data()) {
        const fields::field& name = fields::need(brf::icon_fields, "name");
        return s + " \"" + fields::text_of(f.record_data(f.records[r]) + name.offset, name.width) +
               "\"";
    }
    return s + " " + quoted(f, r);
}

// Word 0 is the time, word 1 the opcode and the rest are arguments. Both leading words are read
// without a check, so n must be at least 2; briefing_meaning sees to that.
std::string event_meaning(const loaded_file& f, const uint8_t* w, size_t n) {
    int16_t time = fields::word_at(w, 0);
    int opcode = fields::word_at(w, 1);
    // When, in seconds and in the ticks the file counts (8 a second).
    std::string s = fields::meaning(fields::need(brf::page_fields, "duration"), time);
    s += ", " + std::to_string(time) + (time == 1 ? " tick" : " ticks");
    s += ": " + brf::opcode_name(opcode);
    const briefing_view& v = view_of(f);
    // Written as a + 2 < n because n is unsigned and n - 2 could wrap. An event of 4 words gives a
    // = 0 and 1, which read words 2 and 3.
    for (size_t a = 0; a + 2 < n; ++a) {
        int16_t arg = fields::word_at(w, a + 2);
        // The name decides how the number prints: string, tag and icon arguments are looked up in
        // the file, other named ones print as name and number, and unnamed ones as the bare
        // number.
        std::string what = brf::argument_name(opcode, a);
        s += a == 0 ? ": " : ", ";
        if (what == "string")
            s += pointed(f, v.strings, "strings", arg);
        else if (what == "tag")
            s += pointed(f, v.tags, "tags", arg);
        else if (what == "icon")
            s += pointed(f, v.icons, "icons", arg);
        else if (!what.empty())
            s += what + " " + std::to_string(arg);
        else
            s += std::to_string(arg);
    }
    return s;
}

std::string briefing_meaning(const loaded_file& f, const record_ref& r, const fields::field& fd,
                             fields::element) {
    // An event's words field has an empty name, which tells it from a page's rest. The width is in
    // bytes, so 4 is the two words event_meaning reads unconditionally, and the halving below
    // turns bytes into words.
    if (fd.type == fields::kind::words && fd.name[0] == '\0' && fd.width >= 4)
        return event_meaning(f, f.record_data(r) + fd.offset, fd.width / 2);
    return {};
}

// Matches by address, so it must be given the piece's pattern; a sized copy would fall through to
// the last answer, which is meant for the counts.
const char* derived_from(const fields::table& t) {
    if (&t == &brf::page_fields) return "the page's events and rest";
    if (&t == &brf::tag_fields || &t == &brf::string_fields) return "the text";
    return "the records of its section";
}

std::optional<std::vector<uint8_t>> briefing_assign(const loaded_file& f, size_t record,
                                                    const fields::field& fd, fields::element,
                                                    const std::string& value, std::string& why) {
    const briefing_view& v = view_of(f);
    const brf::piece& p = v.l.pieces.at(record);
    // Derived fields are caught before the type checks, so a count or length can't be set apart
    // from the data it describes.
    if (brf::is_derived(*p.pattern, fd)) {
        // Its own value again changes nothing, as for any field.
        auto v = fields::parse_integer(value);
        // Returning the storage unchanged counts as success. A value that does not parse as an
        // integer is refused below with the same message as a different number.
        if (v && *v == fields::get(fd, f.record_data(f.records[record]))) return f.storage;
        why = std::string("the value follows from ") + derived_from(*p.pattern) +
              "; it is recomputed when they change (a dump, edited and written, changes "
              "records and counts together)";
        return std::nullopt;
    }
    // The value's bytes are taken as they are, without reading marks, and no highlights are
    // passed. Marked text goes through briefing_assign_shown instead.
    if (fd.type == fields::kind::counted_text)
        return brf::replace_text(f.storage, v.l, record, {value.begin(), value.end()}, why);
    if (fd.type == fields::kind::words) {
        auto words = fields::parse_words(value, &why);
        if (!words) return std::nullopt;
        return brf::replace_words(f.storage, v.l, record, *words, why);
    }
    return std::nullopt;
}

// ---- from a dump

struct builder {
    // Records are appended in file order and never moved. Later steps read counts back from these
    // bytes and patch a page's word count in place, so the order of the add calls is the file
    // format.
    std::vector<uint8_t> out;
    std::string& why;
    bool cut;  // a dump of a cut-off file: its records end where the file did

    // Appends one whole record or, on failure, nothing, with why saying what is wrong. The page
    // calls use other to name keys of the same JSON object that are handled by separate calls.
    bool add(const fields::table& t, const json& o, const std::string& prefix,
             const std::vector<std::string>& other = {}) {
        auto rec = record_from_json(t, o, prefix, why, other);
        if (!rec) return false;
        out.insert(out.end(), rec->begin(), rec->end());
        return true;
    }
    // A count record at the top of the document; its value, or nothing
    // when absent (then `present` is false) or wrong.
    bool count(const fields::table& t, const json& doc, size_t& n, bool& present) {
        const char* name = t.fields[0].name;
        present = doc.contains(name);
        if (!present) return true;
        // In the document a count is a bare number under its own key. Wrapping it in an object
        // lets it go through add like any other record.
        json o = {{name, doc[name]}};
        if (!add(t, o, "")) return false;
        // Reads the value back from the two bytes just appended, low byte first: 03 01 gives 259.
        n = out[out.size() - 2] | out[out.size() - 1] << 8;
        return true;
    }
    // The array of a section: as long as its count says, unless cut off.
    const json* list(const json& doc, const char* key, size_t count, const char* count_name) {
        // Static, so the pointer returned for an absent section stays valid after the call. An
        // absent section therefore passes when its count is 0 or the dump is cut, and fails
        // otherwise.
        static const json empty = json::array();
        const json* a = doc.contains(key) ? &doc[key] : &empty;
        if (!a->is_array()) {
            why = std::string(key) + ": a JSON array is wanted";
            return nullptr;
        }
        // With a count of 3, four entries are refused even in a cut-off dump; two are accepted
        // only there.
        if (a->size() > count || (a->size() < count && !cut)) {
            why = std::string(key) + ": " + std::to_string(a->size()) + " entries, but " +
                  count_name + " is " + std::to_string(count) +
                  (a->size() < count ? " (only a cut-off file, whose dump says what is "
                                       "\"missing\", has fewer)"
                                     : "");
            return nullptr;
        }
        return a;
    }
};

// An empty name gives just the index, so two calls joined make a nested path such as
// "coordinates[0][2]".
std::string at(const char* name, size_t i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// Writes the file in one pass, section by section, checking each list against the count written
// before it. A list that is short but allowed ends the records there and goes straight to finish;
// any other mismatch returns nullopt with why set.
std::optional<std::vector<uint8_t>> briefing_from_json(const json& doc, std::string& why) {
    static const char* const keys[] = {
        "file",    "kind",         "header",  "coordinates",    "icons",       "layout_count",
        "layouts", "page_count",   "pages",   "mission_header", "icon_extras", "tag_count",
        "tags",    "string_count", "strings", "missing",        "tail"};
    for (auto& [k, v] : doc.items()) {
        (void)v;
        bool known = false;
        // An unknown key is refused rather than ignored, so a misspelt optional section is not
        // silently dropped.
        for (const char* key : keys) known = known || k == key;
        if (!known) {
            why = k +
                  ": a briefing document holds kind, header, coordinates, icons, layout_count, "
                  "layouts, page_count, pages, mission_header, icon_extras, tag_count, "
                  "tags, string_count, strings and tail";
            return std::nullopt;
        }
    }
    builder b{{}, why, doc.contains("missing")};
    // Stops at the first section a cut-off file lacks.
    auto finish = [&]() -> std::optional<std::vector<uint8_t>> {
        // The tail goes after whatever records were written, whether the document was complete or
        // cut off. The return moves the buffer out of b, so nothing may use b.out after this has
        // been called.
        auto it = doc.find("tail");
        if (it != doc.end()) {
            auto tail = it->is_string() ? fields::parse_hex(it->get<std::string>()) : std::nullopt;
            if (!tail) {
                why = "tail: the bytes after the records in hex, two digits a byte, are wanted";
                return std::nullopt;
            }
            b.out.insert(b.out.end(), tail->begin(), tail->end());
        }
        return std::move(b.out);
    };
    if (!doc.contains("header")) {
        if (b.cut) return finish();
        why = "header is missing";
        return std::nullopt;
    }
    if (!b.add(brf::header_fields, doc["header"], "header.")) return std::nullopt;
    // These fixed offsets work because the header is the first record in out: the icon count is in
    // bytes 2 and 3, the number of coordinate sets in bytes 4 and 5.
    size_t icons = b.out[2] | b.out[3] << 8;
    size_t sets = b.out[4] | b.out[5] << 8;
    const json* coords =
        b.list(doc, "coordinates", icons == 0 ? 0 : sets, "header.coordinate_set_count");
    if (!coords) return std::nullopt;
    for (size_t s = 0; s < coords->size(); ++s) {
        const json& set = (*coords)[s];
        if (!set.is_array() || set.size() > icons || (set.size() < icons && !b.cut)) {
            why = at("coordinates", s) + ": an array of " + std::to_string(icons) +
                  " coordinates, one for each icon, is wanted";
            return std::nullopt;
        }
        for (size_t i = 0; i < set.size(); ++i)
            if (!b.add(brf::coordinate_fields, set[i], at("coordinates", s) + at("", i) + "."))
                return std::nullopt;
        if (set.size() < icons) return finish();
    }
    // Repeats the rule for no icons. Comparing with sets alone would end a cut-off dump here when
    // it has no icons but a nonzero set count, losing the sections that follow.
    if (coords->size() < (icons == 0 ? 0 : sets)) return finish();
    const json* list = b.list(doc, "icons", icons, "header.icon_count");
    if (!list) return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i)
        if (!b.add(brf::icon_fields, (*list)[i], at("icons", i) + ".")) return std::nullopt;
    if (list->size() < icons) return finish();

    size_t n = 0;
    bool present = false;
    if (!b.count(brf::layout_count_fields, doc, n, present)) return std::nullopt;
    // The comma expression sets why and then yields nullopt, so both outcomes fit in one return.
    if (!present) return b.cut ? finish() : (why = "layout_count is missing", std::nullopt);
    if (!(list = b.list(doc, "layouts", n, "layout_count"))) return std::nullopt;
    for (size_t a = 0; a < list->size(); ++a) {
        const json& l = (*list)[a];
        const json* vp = l.is_object() && l.contains("viewports") ? &l["viewports"] : nullptr;
        if (vp == nullptr || !vp->is_array() || vp->size() > brf::viewport_count ||
            (vp->size() < brf::viewport_count && !b.cut)) {
            why = at("layouts", a) + ": {\"viewports\": [5 viewports]} is wanted";
            return std::nullopt;
        }
        for (size_t v = 0; v < vp->size(); ++v)
            if (!b.add(brf::viewport_fields, (*vp)[v],
                       at("layouts", a) + at(".viewports", v) + "."))
                return std::nullopt;
        if (vp->size() < brf::viewport_count) return finish();
    }
    if (list->size() < n) return finish();

    if (!b.count(brf::page_count_fields, doc, n, present)) return std::nullopt;
    if (!present) return b.cut ? finish() : (why = "page_count is missing", std::nullopt);
    if (!(list = b.list(doc, "pages", n, "page_count"))) return std::nullopt;
    for (size_t p = 0; p < list->size(); ++p) {
        const json& pg = (*list)[p];
        std::string prefix = at("pages", p) + ".";
        // Kept as an offset, not a pointer, because out can reallocate as events are added. It is
        // where the word count is patched once the page's length is known.
        size_t page_at = b.out.size();
        if (!b.add(brf::page_fields, pg, prefix, {"events", "rest"})) return std::nullopt;
        size_t words = 0;
        const json* events = pg.contains("events") ? &pg["events"] : nullptr;
        if (events != nullptr && !events->is_array()) {
            why = prefix + "events: an array of events, each an array of words, is wanted";
            return std::nullopt;
        }
        for (size_t e = 0; events != nullptr && e < events->size(); ++e) {
            size_t before = b.out.size();
            // The event table's field has an empty name, so the array is wrapped under an empty
            // key for add to find it.
            json o = {{"", (*events)[e]}};
            std::string name = prefix + at("events", e);
            if (!b.add(brf::event_fields, o, name + ".")) return std::nullopt;
            size_t len = (b.out.size() - before) / 2;
            // The length must match exactly. If an opcode takes one argument its event is 3 words,
            // so an array of 4 is refused; otherwise the fourth word would be read back as the
            // start of the next event.
            if (brf::event_length(b.out.data() + before, len, 0) != len) {
                why = name +
                      ": the words make no event (a time, an opcode from 0 to 41 and "
                      "its arguments); words that make none belong in the page's rest";
                return std::nullopt;
            }
            words += len;
        }
        if (!pg.contains("rest")) {
            if (b.cut) return finish();
            why = prefix + "rest is missing";
            return std::nullopt;
        }
        size_t before = b.out.size();
        if (!b.add(brf::rest_fields, pg, prefix,
                   {"duration", "word_count", "coordinate_set", "layout", "events"}))
            return std::nullopt;
        size_t rest = (b.out.size() - before) / 2;
        // Events and rest are stored as one run of words. A rest that starts with a valid event
        // would be taken for one more event when the file is read, so the split in the dump would
        // not survive.
        if (rest > 0 && brf::event_length(b.out.data() + before, rest, 0) != 0) {
            why = prefix + "rest: its first words make an event; they belong in the events";
            return std::nullopt;
        }
        words += rest;
        // The count covers events and rest together and is stored in 16 bits; a larger total would
        // lose its high bits in the patch below.
        if (words > 0xFFFF) {
            why = prefix + "events: " + std::to_string(words) + " words; a page holds 65535";
            return std::nullopt;
        }
        // Overwrites the word count that came from the dump, low byte first: 300 words are stored
        // as 2C 01. Events can thus be added or removed in a dump without counting them.
        b.out[page_at + 2] = static_cast<uint8_t>(words);
        b.out[page_at + 3] = static_cast<uint8_t>(words >> 8);
    }
    if (list->size() < n) return finish();

    if (!doc.contains("mission_header")) {
        if (b.cut) return finish();
        why = "mission_header is missing";
        return std::nullopt;
    }
    if (!b.add(brf::mission_header_fields, doc["mission_header"], "mission_header."))
        return std::nullopt;
    // This section has no count record of its own; its length is the header's icon count again.
    if (!(list = b.list(doc, "icon_extras", icons, "header.icon_count"))) return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i)
        if (!b.add(brf::icon_extra_fields, (*list)[i], at("icon_extras", i) + "."))
            return std::nullopt;
    if (list->size() < icons) return finish();

    struct texts {
        const fields::table& count;
        const fields::table& record;
        const char* key;
    };
    // Tags and strings have the same shape, a count and then the records, so one loop writes both.
    // Tags must stay first, as the bytes are appended in this order.
    for (const texts& t : {texts{brf::tag_count_fields, brf::tag_fields, "tags"},
                           texts{brf::string_count_fields, brf::string_fields, "strings"}}) {
        if (!b.count(t.count, doc, n, present)) return std::nullopt;
        if (!present) {
            if (b.cut) return finish();
            why = std::string(t.count.fields[0].name) + " is missing";
            return std::nullopt;
        }
        if (!(list = b.list(doc, t.key, n, t.count.fields[0].name))) return std::nullopt;
        for (size_t i = 0; i < list->size(); ++i) {
            size_t before = b.out.size();
            if (!b.add(t.record, (*list)[i], at(t.key, i) + ".")) return std::nullopt;
            // Subtracting 2 leaves out the length word. A string stores a highlight byte for each
            // character, so its limit is doubled: 10 characters take 10 bytes in a tag but 20 in a
            // string.
            if (b.out.size() - before - 2 >
                brf::max_length_word * (&t.record == &brf::string_fields ? 2 : 1)) {
                why = at(t.key, i) + ".text: longer than its length word holds (" +
                      std::to_string(brf::max_length_word) + ")";
                return std::nullopt;
            }
        }
        if (list->size() < n) return finish();
    }
    return finish();
}

}  // namespace

// The entries are matched by position, so their order must follow the members of variable_kind.
const variable_kind briefing_kind = {
    file_kind::briefing,   ".brf",           briefing_view_of,
    briefing_heading,      briefing_meaning, briefing_assign,
    briefing_from_json,    briefing_shown,   briefing_told_elsewhere,
    briefing_assign_shown,
};

// Returns a copy, so the caller may keep or change it without touching the view in f.
brf::layout briefing_layout(const loaded_file& f) {
    return view_of(f).l;
}

}  // namespace xwfile
