#include "xwfile/json_form.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>
#include <set>

#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "pilot_file/fields.h"
#include "pilot_file/layout.h"
#include "text/printable.h"
#include "xwfile/assignment.h"

namespace xwfile {

namespace {

const char* layout_word(pilot::file_layout l) {
    return pilot::is_windows(l) ? "windows" : "dos";
}

// A JSON text writer over a buffer that goes out in pieces. The library
// reads every document back (write, the tests, the fuzz target); writing is
// done here because building the library's tree of a mission of 255 + 255
// records costs many times the work of the file's own bytes.
class writer {
  public:
    // The depth is the nesting level the document starts at and sets the indent of its lines. The
    // stream must outlive the writer, whose destructor still writes to it.
    writer(std::ostream& to, bool compact, int depth) : to_(to), compact_(compact), depth_(depth) {}
    // Sends out what close left in the buffer; a small document goes out here in one piece.
    ~writer() { flush(); }

    void open(char bracket) {
        buf_ += bracket;
        ++depth_;
        first_ = true;
    }
    void close(char bracket) {
        --depth_;
        if (!first_) newline();
        buf_ += bracket;
        first_ = false;
        if (buf_.size() >= 1 << 16) flush();
    }
    // Starts a member of an object, or an element of an array (key empty).
    void item(std::string_view key = {}) {
        if (!first_) buf_ += ',';
        first_ = false;
        newline();
        if (!key.empty()) {
            string(key);
            buf_ += compact_ ? ":" : ": ";
        }
    }
    void number(int64_t v) {
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, v);
        buf_.append(b, static_cast<size_t>(r.ptr - b));
    }
    // A JSON string of text that is UTF-8 or plain ASCII.
    void string(std::string_view s) { escaped(s, false); }
    // A JSON string as the library writes it (its escapes, U+FFFD for what
    // is not UTF-8), for the documents whose form the library set.
    void library_string(std::string_view s) {
        bool plain = std::all_of(s.begin(), s.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (plain) {
            escaped(s, true);
        } else {
            // A file name may hold characters a terminal obeys: escaped.
            buf_ += text::json_printable(
                json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace));
        }
        if (buf_.size() >= 1 << 16) flush();
    }
    // Bytes as a string of hex digits, two a byte, written in pieces: a
    // resource of megabytes is never held as text.
    void hex(const uint8_t* p, size_t n) {
        static const char digits[] = "0123456789abcdef";
        buf_ += '"';
        constexpr size_t piece = size_t{1} << 15;
        for (size_t at = 0; at < n; at += piece) {
            size_t len = std::min(piece, n - at);
            size_t old = buf_.size();
            buf_.resize(old + 2 * len);
            char* o = buf_.data() + old;
            for (size_t i = 0; i < len; ++i) {
                *o++ = digits[p[at + i] >> 4];
                *o++ = digits[p[at + i] & 15];
            }
            if (buf_.size() >= 1 << 16) flush();
        }
        buf_ += '"';
    }
    void library_item(std::string_view key) {
        if (!first_) buf_ += ',';
        first_ = false;
        newline();
        library_string(key);
        buf_ += compact_ ? ":" : ": ";
    }
    void raw(std::string_view s) { buf_ += s; }
    void inline_separator() { buf_ += compact_ ? "," : ", "; }
    void flush() {
        to_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        buf_.clear();
    }

  private:
    // The string in double quotes with what JSON wants escaped: every
    // control character as \u00NN, or, as the library writes them, \b \f
    // \n \r \t in short. Other bytes go as they are.
    void escaped(std::string_view s, bool short_escapes) {
        static const char digits[] = "0123456789abcdef";
        size_t old = buf_.size();
        buf_.resize(old + 6 * s.size() + 2);
        char* o = buf_.data() + old;
        *o++ = '"';
        for (char c : s) {
            auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && c != '"' && c != '\\') {
                *o++ = c;
                continue;
            }
            *o++ = '\\';
            const char* brief = short_escapes ? std::strchr("\bb\ff\nn\rr\tt", c) : nullptr;
            if (u >= 0x20) {
                *o++ = c;
            } else if (brief != nullptr && c != '\0') {
                *o++ = brief[1];
            } else {
                *o++ = 'u';
                *o++ = '0';
                *o++ = '0';
                *o++ = digits[u >> 4];
                *o++ = digits[u & 15];
            }
        }
        *o++ = '"';
        buf_.resize(static_cast<size_t>(o - buf_.data()));
    }
    void newline() {
        if (compact_) return;
        buf_ += '\n';
        buf_.append(2 * static_cast<size_t>(depth_), ' ');
    }

    std::ostream& to_;
    bool compact_;
    int depth_;
    bool first_ = true;
    std::string buf_;
};

// Here rec is the start of the record, not of the field; the element's own offset comes from the
// table.
void element(writer& w, const fields::field& fd, const uint8_t* rec, fields::element e) {
    if (fd.type == fields::kind::text)
        w.string(fields::text_of(rec + fields::element_offset(fd, e), fd.width));
    else
        w.number(fields::get(fd, rec, e));
}

// A field of rows is an array of its rows; one of a single row is that row.
template <typename Row>
void rows_of(writer& w, const fields::field& fd, Row&& row) {
    if (fd.rows == 0) {
        row(0);
        return;
    }
    w.open('[');
    for (size_t r = 0; r < fd.rows; ++r) {
        w.item();
        row(r);
    }
    w.close(']');
}

void field_value(writer& w, const loaded_file& f, const fields::field& fd, const uint8_t* rec) {
    if (fd.type == fields::kind::reserved) {
        w.hex(rec + fd.offset, file_width(f, fd));
        return;
    }
    if (fd.count == 0) {
        element(w, fd, rec, {});
        return;
    }
    // Numbers of one row on one line; texts one a line.
    auto row = [&](size_t r) {
        if (fd.type == fields::kind::text) {
            w.open('[');
            for (size_t i = 0; i < fd.count; ++i) {
                w.item();
                element(w, fd, rec, {r, i});
            }
            w.close(']');
            return;
        }
        w.raw("[");
        for (size_t i = 0; i < fd.count; ++i) {
            if (i > 0) w.inline_separator();
            element(w, fd, rec, {r, i});
        }
        w.raw("]");
    };
    rows_of(w, fd, row);
}

// Writes the fields without brackets of its own, so that a pilot's fields can sit directly beside
// "layout" while record_object wraps a mission's.
void record_members(writer& w, const loaded_file& f, const record_ref& r) {
    const uint8_t* rec = f.record_data(r);
    size_t end = whole_fields_end(r);
    for (const fields::field& fd : r.table->fields) {
        // Stops at the first field the file does not hold whole. This relies on the table being in
        // order of offset. The bytes of a field held in part are not lost, as the tail starts at
        // the same point.
        if (fd.offset >= end) break;
        w.item(fd.name);
        field_value(w, f, fd, rec);
    }
}

void record_object(writer& w, const loaded_file& f, const record_ref& r) {
    w.open('{');
    record_members(w, f, r);
    w.close('}');
}

}  // namespace

namespace {

// One element's value as the variable kinds' documents hold it.
void library_element(writer& w, const fields::field& fd, const uint8_t* rec, fields::element e) {
    const uint8_t* at = rec + fields::element_offset(fd, e);
    switch (fd.type) {
        case fields::kind::text:
            w.library_string(fields::text_of(at, fd.width));
            return;
        case fields::kind::counted_text:
            w.library_string(fields::counted_text_of(at, fd.width));
            return;
        case fields::kind::reserved:
            w.hex(at, fd.width);
            return;
        case fields::kind::words:
            w.open('[');
            for (size_t i = 0; i < fd.width / 2; ++i) {
                w.item();
                w.number(fields::word_at(at, i));
            }
            w.close(']');
            return;
        default:
            w.number(fields::get(fd, rec, e));
    }
}

void library_field(writer& w, const fields::field& fd, const uint8_t* rec) {
    if (fd.count == 0 || fd.type == fields::kind::reserved) {
        library_element(w, fd, rec, {});
        return;
    }
    auto row = [&](size_t r) {
        w.open('[');
        for (size_t i = 0; i < fd.count; ++i) {
            w.item();
            library_element(w, fd, rec, {r, i});
        }
        w.close(']');
    };
    rows_of(w, fd, row);
}

// Where each value of a variable kind's document goes: a tree of the
// records' fields, not of their values, so that the document is written
// as it is walked and a big file takes little more memory than its bytes.
// Objects keep their members in the order they were first named.
struct doc_node {
    enum class shape { none, object, array, value } is = shape::none;
    // Names and nodes side by side: a pair of a node is not a complete type
    // inside the node itself, and not every standard library takes it.
    std::vector<std::string> names;
    std::vector<doc_node> members;
    std::vector<doc_node> elements;
    const uint8_t* rec = nullptr;
    const fields::field* fd = nullptr;

    static doc_node of(shape s) {
        doc_node n;
        n.is = s;
        return n;
    }
    doc_node& member(const std::string& name) {
        if (is != shape::object) *this = of(shape::object);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return members[i];
        names.push_back(name);
        members.emplace_back();
        return members.back();
    }
    doc_node& element(size_t i) {
        if (is != shape::array) *this = of(shape::array);
        while (elements.size() <= i) elements.push_back(of(shape::object));
        return elements[i];
    }
    void set(const uint8_t* r, const fields::field* f) {
        *this = of(shape::value);
        rec = r;
        fd = f;
    }

    void write_members(writer& w) const {
        for (size_t i = 0; i < names.size(); ++i) {
            w.library_item(names[i]);
            members[i].write(w);
        }
    }
    void write(writer& w) const {
        switch (is) {
            case shape::none:
                w.raw("null");
                return;
            case shape::value:
                library_field(w, *fd, rec);
                return;
            case shape::object:
                w.open('{');
                write_members(w);
                w.close('}');
                return;
            case shape::array:
                w.open('[');
                for (const doc_node& e : elements) {
                    w.item();
                    e.write(w);
                }
                w.close(']');
                return;
        }
    }
};

// A variable kind's records nest as their names do: "pages[0].events[2]"
// is the element 2 of the array "events" of the element 0 of "pages".
void variable_document(const loaded_file& f, doc_node& doc) {
    for (const record_ref& r : f.records) {
        doc_node* node = &doc;
        std::string prefix = r.prefix;
        if (!prefix.empty() && prefix.back() == '.') prefix.pop_back();
        if (!prefix.empty()) {
            auto parts = fields::parse_path(prefix);
            for (const fields::path_part& p : parts ? *parts : std::vector<fields::path_part>{}) {
                node = &node->member(p.name);
                for (size_t i : p.indexes) node = &node->element(i);
            }
        }
        const uint8_t* rec = f.record_data(r);
        for (const fields::field& fd : r.table->fields) {
            if (fd.name[0] == '\0')
                node->set(rec, &fd);
            else
                node->member(fd.name).set(rec, &fd);
        }
    }
}

}  // namespace

void dump_json(const loaded_file& f, std::ostream& to, bool compact, const std::string* file_name,
               int indent) {
    if (f.variable) {
        writer w(to, compact, indent);
        w.open('{');
        if (file_name != nullptr) {
            w.library_item("file");
            w.library_string(*file_name);
        }
        w.library_item("kind");
        w.library_string(kind_name(f.kind));
        doc_node records;
        variable_document(f, records);
        records.write_members(w);
        if (f.cut_off()) {
            w.library_item("missing");
            w.library_string(f.missing);
        }
        w.library_item("tail");
        w.hex(f.tail(), f.tail_size());
        w.close('}');
        return;
    }
    writer w(to, compact, indent);
    w.open('{');
    if (file_name != nullptr) {
        // A name need not be UTF-8: the library writes it, putting U+FFFD
        // for what is not; what a terminal would obey is escaped.
        w.item("file");
        w.library_string(*file_name);
    }
    if (f.kind == file_kind::pilot) {
        w.item("layout");
        w.string(layout_word(f.layout));
        record_members(w, f, f.first());
    } else {
        w.item("header");
        record_object(w, f, f.first());
        for (const fields::table* t : {&mission::vehicle_fields, &mission::object_fields}) {
            w.item(t == &mission::vehicle_fields ? "vehicles" : "objects");
            w.open('[');
            for (const record_ref& r : f.records) {
                if (r.table != t) continue;
                w.item();
                record_object(w, f, r);
            }
            w.close(']');
        }
    }
    if (f.cut_off()) {
        w.item("missing");
        w.string(f.missing);
    }
    w.item("tail");
    w.hex(f.tail(), f.tail_size());
    w.close('}');
}

namespace {

// Dumps made before the targets were read as two words hold their four
// bytes as "cmd_values", as brenok shows them: they still write the same file.
// Nothing when the record is not such a one.
std::optional<json> with_targets_as_words(const json& v) {
    auto old = v.is_object() ? v.find("cmd_values") : v.end();
    if (old == v.end() || v.contains("primary_target") || v.contains("secondary_target") ||
        !old->is_array() || old->size() != 4)
        return std::nullopt;
    for (const json& b : *old) {
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255)
            return std::nullopt;
    }
    const json& b = *old;
    json out = json::object();
    for (auto& [k, x] : v.items()) {
        if (k != "cmd_values") {
            out[k] = x;
            continue;
        }
        out["primary_target"] = b[0].get<int64_t>() | b[1].get<int64_t>() << 8;
        out["secondary_target"] = b[2].get<int64_t>() | b[3].get<int64_t>() << 8;
    }
    return out;
}

// Reads one record's fields from a JSON object into `rec` (record_size
// bytes). The fields given must be the record's first ones in order:
// `whole` tells whether all were there, `end` where the last one ends.
struct record_reader {
    const fields::table& table;
    std::string prefix;          // for messages: "vehicles[2]." or ""
    size_t short_run_width = 0;  // the Windows width of the pilot's short run, or 0
    // The name of the one run that has short_run_width; while this is null, each field is read at
    // its table width.
    const char* short_run = nullptr;

    bool read(const json& o, uint8_t* rec, bool& whole, size_t& end, std::string& why,
              const std::vector<std::string>& other_keys) const {
        if (!o.is_object()) {
            why = (prefix.empty() ? std::string("the document")
                                  : prefix.substr(0, prefix.size() - 1)) +
                  " must be a JSON object";
            return false;
        }
        // The members of a dump stand in the table's order: each is looked
        // for first where the last one was found.
        size_t hint = 0;
        auto field_named = [&](const std::string& k) -> const fields::field* {
            if (hint < table.fields.size() && k == table.fields[hint].name)
                return &table.fields[hint++];
            const fields::field* fd = fields::find(table, k);
            if (fd != nullptr) hint = static_cast<size_t>(fd - table.fields.data()) + 1;
            return fd;
        };
        for (auto& [k, v] : o.items()) {
            (void)v;
            if (field_named(k) != nullptr) continue;
            bool other = false;
            for (const std::string& ok : other_keys) other = other || ok == k;
            if (!other) {
                why = prefix + k + ": no field of that name in a " + table.kind_name + " record";
                return false;
            }
        }
        whole = true;
        end = 0;
        std::string first_absent;
        const auto& members = *o.get_ptr<const json::object_t*>();
        auto next = members.begin();
        for (const fields::field& fd : table.fields) {
            auto it =
                next != members.end() && next->first == fd.name ? next : members.find(fd.name);
            if (it == members.end()) {
                if (whole) first_absent = fd.name;
                whole = false;
                continue;
            }
            if (!whole) {
                why = prefix + fd.name + " is given but " + prefix + first_absent +
                      " before it is not; only a cut-off file lacks fields, and only at its end";
                return false;
            }
            next = std::next(it);
            if (!read_field(fd, it->second, rec, why)) return false;
            end = fd.offset + fields::byte_size(fd);
        }
        return true;
    }

    bool read_element(const fields::field& fd, fields::element e, const json& v, uint8_t* rec,
                      std::string& why) const {
        // Its name, for a message: most elements are read without one.
        auto name = [&] {
            std::string n = prefix + fields::element_name(fd, e);
            if (fd.name[0] == '\0' && !n.empty() && n.back() == '.') n.pop_back();
            return n;
        };
        if (fd.type == fields::kind::counted_text) {
            std::string reason;
            auto bytes = v.is_string()
                             ? fields::parse_counted_text(v.get<std::string>(), fd.width, &reason)
                             : std::nullopt;
            if (!bytes || bytes->size() != fd.width) {
                why = name() + ": " +
                      (!v.is_string() ? "a text in double quotes is wanted"
                       : !reason.empty()
                           ? reason
                           : "a text of " + std::to_string(fd.width) + " bytes is wanted");
                return false;
            }
            if (fd.width > 0) std::memcpy(rec + fd.offset, bytes->data(), fd.width);
            return true;
        }
        if (fd.type == fields::kind::words) {
            size_t n = fd.width / 2;
            if (!v.is_array() || v.size() != n) {
                why = name() + ": an array of " + std::to_string(n) + " words is wanted";
                return false;
            }
            for (size_t i = 0; i < n; ++i) {
                if (!v[i].is_number_integer() || v[i].get<int64_t>() < -32768 ||
                    v[i].get<int64_t>() > 65535) {
                    why =
                        name() + "[" + std::to_string(i) + "]: a word, -32768 to 65535, is wanted";
                    return false;
                }
                auto u = static_cast<uint16_t>(v[i].get<int64_t>());
                rec[fd.offset + 2 * i] = static_cast<uint8_t>(u);
                rec[fd.offset + 2 * i + 1] = static_cast<uint8_t>(u >> 8);
            }
            return true;
        }
        if (fd.type == fields::kind::text) {
            if (!v.is_string()) {
                why = name() + ": a text in double quotes is wanted";
                return false;
            }
            std::string reason;
            auto bytes = text_bytes(v.get<std::string>(), fd.width, true, reason);
            if (!bytes) {
                why = name() + ": " + reason;
                return false;
            }
            std::memcpy(rec + fields::element_offset(fd, e), bytes->data(), fd.width);
            return true;
        }
        int64_t value = 0;
        std::optional<uint64_t> large;  // a number above INT64_MAX as the document has it
        if (v.is_string()) {
            // A value by its name, as set takes it.
            std::string reason;
            auto named = value_by_name(fd, v.get<std::string>(), reason);
            if (!named) {
                why = name() + ": " + reason;
                return false;
            }
            value = *named;
        } else if (!v.is_number_integer()) {
            why = name() + ": a whole number is wanted" +
                  std::string(fd.values.empty() ? "" : ", or a name of one of its values");
            return false;
        } else if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            value = u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
            if (u > static_cast<uint64_t>(INT64_MAX)) large = u;
        } else {
            value = v.get<int64_t>();
        }
        if (!fields::fits(fd, value)) {
            std::string given = large ? std::to_string(*large) : std::to_string(value);
            why = name() + ": " + given + " does not fit (" +
                  std::to_string(fields::min_value(fd)) + " to " +
                  std::to_string(fields::max_value(fd)) + ")";
            return false;
        }
        fields::put(fd, rec, e, value);
        return true;
    }

    bool read_field(const fields::field& fd, const json& v, uint8_t* rec, std::string& why) const {
        auto name = [&] { return prefix + fd.name; };
        if (fd.type == fields::kind::reserved) {
            size_t width = short_run != nullptr && std::strcmp(fd.name, short_run) == 0
                               ? short_run_width
                               : fd.width;
            if (!v.is_string() ||
                !fields::put_hex_run(v.get_ref<const std::string&>(), width, rec + fd.offset)) {
                why = name() + ": " + fields::hex_run_wanted(width);
                return false;
            }
            return true;
        }
        if (fd.count == 0) return read_element(fd, {}, v, rec, why);
        // `row_name` names the row, for a message.
        auto read_row = [&](const json& a, size_t row, auto row_name) {
            if (!a.is_array() || a.size() != fd.count) {
                why =
                    row_name() + ": an array of " + std::to_string(fd.count) + " values is wanted";
                return false;
            }
            for (size_t i = 0; i < fd.count; ++i) {
                if (!read_element(fd, {row, i}, a[i], rec, why)) return false;
            }
            return true;
        };
        if (fd.rows == 0) return read_row(v, 0, name);
        if (!v.is_array() || v.size() != fd.rows) {
            why = name() + ": an array of " + std::to_string(fd.rows) + " rows is wanted";
            return false;
        }
        for (size_t r = 0; r < fd.rows; ++r) {
            auto row_name = [&] { return name() + "[" + std::to_string(r) + "]"; };
            if (!read_row(v[r], r, row_name)) return false;
        }
        return true;
    }
};

}  // namespace

std::optional<std::vector<uint8_t>> record_from_json(const fields::table& pattern, const json& o,
                                                     const std::string& prefix, std::string& why,
                                                     const std::vector<std::string>& other_keys) {
    if (!o.is_object()) {
        why = prefix.substr(0, prefix.size() - (prefix.empty() ? 0 : 1)) +
              ": a JSON object is wanted";
        return std::nullopt;
    }
    // The sizes of the variable fields, from their values.
    std::vector<size_t> sizes;
    for (const fields::field& fd : pattern.fields) {
        if (!fields::is_variable(fd)) continue;
        auto it = o.find(fd.name);
        size_t n = 0;
        if (it != o.end()) {
            if (fd.type == fields::kind::counted_text && it->is_string()) {
                auto b = fields::parse_counted_text(it->get<std::string>(), SIZE_MAX);
                n = b ? b->size() : 0;
            } else if (fd.type == fields::kind::reserved && it->is_string()) {
                n = it->get<std::string>().size() / 2;
            } else if (it->is_array()) {
                n = it->size();
            }
        }
        sizes.push_back(n);
    }
    fields::sized_table t = fields::sized(pattern, sizes);
    std::vector<uint8_t> rec(t.t.record_size);
    // What sizes a variable field is written from its size, whatever was given.
    json given = o;
    size_t next = 0;
    for (const fields::field& fd : t.fields) {
        if (!fields::is_variable(fd)) continue;
        size_t n = sizes[next++];
        if (fd.sized_by[0] == '\0') continue;
        auto& slot = given[fd.sized_by];
        if (slot.is_number_integer() && slot.get<int64_t>() != static_cast<int64_t>(n) &&
            std::any_of(t.fields.begin(), t.fields.end(), [&](const fields::field& other) {
                return &other < &fd && other.sized_by != nullptr &&
                       std::strcmp(other.sized_by, fd.sized_by) == 0;
            })) {
            why = prefix + fd.name + ": " + std::to_string(n) +
                  " bytes, but the text it goes with " + std::to_string(slot.get<int64_t>()) +
                  "; both take " + fd.sized_by;
            return std::nullopt;
        }
        slot = n;
    }
    record_reader reader{t.t, prefix};
    bool whole = false;
    size_t end = 0;
    if (!reader.read(given, rec.data(), whole, end, why, other_keys)) return std::nullopt;
    if (!whole) {
        for (const fields::field& fd : t.fields) {
            if (!given.contains(fd.name)) {
                why = prefix + fd.name + " is missing";
                break;
            }
        }
        return std::nullopt;
    }
    return rec;
}

namespace {

// An absent tail is a valid, empty one. A tail that is not a string, or not proper hex, gives
// nothing and sets why, so callers must test the result and not its size.
std::optional<std::vector<uint8_t>> tail_of(const json& doc, std::string& why) {
    auto it = doc.find("tail");
    if (it == doc.end()) return std::vector<uint8_t>{};
    auto bytes = it->is_string() ? fields::parse_hex(it->get<std::string>()) : std::nullopt;
    if (!bytes) why = "tail: the bytes after the records in hex, two digits a byte, are wanted";
    return bytes;
}

// The caller has already found "layout", which is why the iterator is used without a test.
std::optional<made_file> pilot_from_json(const json& doc, std::string& why) {
    auto lay = doc.find("layout");
    if (!lay->is_string() || (*lay != "dos" && *lay != "windows")) {
        why = "layout: \"dos\" or \"windows\" is wanted";
        return std::nullopt;
    }
    bool windows = *lay == "windows";
    pilot::PILOT image;
    record_reader reader{pilot::pilot_fields, "", pilot::windows_gap - 649, nullptr};
    if (windows) reader.short_run = pilot::windows_short_run;
    bool whole = false;
    size_t end = 0;
    if (!reader.read(doc, image.bytes.data(), whole, end, why,
                     {"layout", "tail", "missing", "file"}))
        return std::nullopt;
    auto tail = tail_of(doc, why);
    if (!tail) return std::nullopt;
    made_file m;
    if (whole) {
        // A document that says "windows" is stored as a single record; a second record, if the
        // file had one, is part of the tail.
        pilot::file_layout layout = windows ? pilot::file_layout::windows : pilot::file_layout::dos;
        pilot::stored_record h = pilot::store_record(image, layout);
        m.bytes.assign(h.data(), h.data() + h.size);
        m.bytes.insert(m.bytes.end(), tail->begin(), tail->end());
        // The length tells the layout, so it must tell the one the document gives.
        pilot::file_layout read_as = pilot::layout_of(m.bytes.size());
        if (pilot::is_windows(read_as) != windows) {
            why = "tail: a " + std::string(windows ? "Windows" : "DOS") +
                  " record with a tail of " + std::to_string(tail->size()) +
                  " bytes makes a file of " + std::to_string(m.bytes.size()) +
                  " bytes, which reads as the " + (windows ? "DOS layout" : "Windows layout") +
                  (windows ? "; a Windows record takes no tail or a second record of 1705 bytes"
                           : "");
            return std::nullopt;
        }
    } else {
        // A cut-off record: its bytes at their own offsets, then the tail.
        if (windows) {
            why = "a cut-off pilot record is given in the DOS layout";
            return std::nullopt;
        }
        // The image is in DOS order, so its first bytes up to the last field given are the file's
        // own. The tail then brings the bytes of a field that was held in part.
        m.bytes.assign(image.bytes.begin(), image.bytes.begin() + static_cast<long>(end));
        m.bytes.insert(m.bytes.end(), tail->begin(), tail->end());
        // A file of this length would no longer load as cut off: its tail bytes would be read as
        // fields of a whole record.
        if (m.bytes.size() >= pilot::windows_record_size) {
            why = "the record lacks fields but the file would be " +
                  std::to_string(m.bytes.size()) + " bytes, long enough for a whole record";
            return std::nullopt;
        }
    }
    return m;
}

std::optional<made_file> mission_from_json(const json& doc, std::string& why) {
    for (auto& [k, v] : doc.items()) {
        (void)v;
        if (k != "header" && k != "vehicles" && k != "objects" && k != "tail" && k != "missing" &&
            k != "file") {
            why = k + ": a mission document holds header, vehicles, objects and tail";
            return std::nullopt;
        }
    }
    made_file m;
    m.kind = file_kind::mission;
    const json empty = json::array();
    const json& vehicles = doc.contains("vehicles") ? doc["vehicles"] : empty;
    const json& objects = doc.contains("objects") ? doc["objects"] : empty;
    if (!vehicles.is_array() || !objects.is_array()) {
        why = "vehicles and objects must be JSON arrays";
        return std::nullopt;
    }
    bool cut = doc.contains("missing");
    std::vector<uint8_t> rec(mission::header_record_size);
    bool whole = false;
    size_t end = 0;
    record_reader header{mission::header_fields, "header."};
    if (!header.read(doc["header"], rec.data(), whole, end, why, {})) return std::nullopt;
    m.bytes.assign(rec.begin(), rec.begin() + static_cast<long>(end));
    size_t v_count = rec[mission::file_off::vehicle_count];
    size_t o_count = rec[mission::file_off::object_count];
    bool ended = !whole;  // a record cut off ends the file's records
    auto add_records = [&](const json& list, const fields::table& t, const char* what,
                           size_t count) {
        if (list.size() > count) {
            why = std::string(what) + ": " + std::to_string(list.size()) +
                  " records, but the header counts " + std::to_string(count);
            return false;
        }
        if (list.size() < count && !cut) {
            why = std::string(what) + ": " + std::to_string(list.size()) +
                  " records, but the header counts " + std::to_string(count) +
                  " (only a cut-off file, whose dump says what is \"missing\", has fewer)";
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            std::string prefix = std::string(what) + "[" + std::to_string(i) + "].";
            if (ended) {
                why = prefix.substr(0, prefix.size() - 1) + " follows a record that is cut off";
                return false;
            }
            std::vector<uint8_t> r(t.record_size);
            record_reader reader{t, prefix};
            std::optional<json> as_words;
            if (&t == &mission::vehicle_fields) as_words = with_targets_as_words(list[i]);
            const json& record = as_words ? *as_words : list[i];
            if (!reader.read(record, r.data(), whole, end, why, {})) return false;
            m.bytes.insert(m.bytes.end(), r.begin(), r.begin() + static_cast<long>(end));
            if (!whole) ended = true;
        }
        if (list.size() < count) ended = true;
        return true;
    };
    if (!add_records(vehicles, mission::vehicle_fields, "vehicles", v_count)) return std::nullopt;
    if (!add_records(objects, mission::object_fields, "objects", o_count)) return std::nullopt;
    auto tail = tail_of(doc, why);
    if (!tail) return std::nullopt;
    m.bytes.insert(m.bytes.end(), tail->begin(), tail->end());
    return m;
}

// Builds the document as the parser reads it, and refuses a key given
// twice in one object and arrays and objects nested too deep as soon as
// they are read, before a deep tree is built: one that deep would be taken
// apart by recursion.
class document_builder {
  public:
    struct twice {
        std::string where;
    };
    struct too_deep {};

    json document;

    bool null() { return put(json(nullptr)); }
    bool boolean(bool v) { return put(json(v)); }
    bool number_integer(json::number_integer_t v) { return put(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)); }
    // Texts and keys are copied, not moved: the parser's buffer has grown
    // to its longest text, and a copy takes only the room this one needs.
    bool string(json::string_t& v) { return put(json(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t& k) {
        frame& f = frames_.back();
        // Objects of a dump are small; a large one keeps its keys in a set.
        constexpr size_t searched = 32;
        bool seen;
        if (f.members.size() < searched) {
            seen = std::any_of(f.members.begin(), f.members.end(),
                               [&](const member& m) { return m.first == k; });
        } else {
            if (f.keys.empty())
                for (const member& m : f.members) f.keys.insert(m.first);
            seen = !f.keys.insert(k).second;
        }
        f.key = k;
        if (seen) throw twice{path()};
        f.members.emplace_back(k, nullptr);
        f.slot = &f.members.back().second;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

  private:
    // An object's members are gathered apart and put into it whole when it
    // ends: the library's map, whose keys are const, copies every member
    // (its texts of megabytes too) each time it grows.
    using member = std::pair<std::string, json>;
    struct frame {
        json* value;
        std::string key;       // the last key of an object
        json* slot = nullptr;  // where its value goes
        std::vector<member> members;
        std::set<std::string> keys;  // of a large object
    };

    // Where the next value goes: the document, an array's end or the
    // member the last key named.
    json* place(json&& v) {
        if (frames_.empty()) {
            document = std::move(v);
            return &document;
        }
        frame& f = frames_.back();
        if (f.value->is_array()) {
            f.value->push_back(std::move(v));
            return &f.value->back();
        }
        *f.slot = std::move(v);
        return f.slot;
    }
    bool put(json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(json&& v) {
        if (frames_.size() >= static_cast<size_t>(max_document_depth)) throw too_deep{};
        json* at = place(std::move(v));
        // Records of one kind stand side by side: room for as many members
        // as the last object at this depth had, which is never more than
        // the document holds.
        size_t depth = frames_.size();
        frames_.push_back({at, {}, nullptr, {}, {}});
        if (at->is_object() && depth < widths_.size())
            frames_.back().members.reserve(widths_[depth]);
        return true;
    }
    bool close() {
        size_t depth = frames_.size() - 1;
        frame& f = frames_.back();
        if (f.value->is_object()) {
            if (widths_.size() <= depth) widths_.resize(depth + 1);
            widths_[depth] = f.members.size();
            auto& into =
                static_cast<json::object_t::Container&>(*f.value->get_ptr<json::object_t*>());
            into.reserve(f.members.size());
            for (member& m : f.members) into.emplace_back(std::move(m.first), std::move(m.second));
        }
        frames_.pop_back();
        return true;
    }
    std::string path() const {
        std::string p;
        for (const frame& f : frames_) {
            if (f.value->is_array()) {
                // The element being read is the last one so far.
                p += "[" + std::to_string(f.value->size() - 1) + "]";
            } else {
                if (!p.empty()) p += '.';
                p += f.key;
            }
        }
        return p;
    }
    std::vector<frame> frames_;
    std::vector<size_t> widths_;  // members of the last object closed at each depth
};

// Line and column of a byte of the text, both from 1.
std::string place_of(const std::string& text, size_t byte) {
    size_t at = std::min(byte, text.size());
    size_t line = 1, line_start = 0;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') ++line, line_start = i + 1;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
}

}  // namespace

std::optional<json> parse_document(const std::string& text, std::string& why) {
    using too_deep = document_builder::too_deep;
    try {
        document_builder builder;
        json::sax_parse(text, &builder);
        return std::move(builder.document);
    } catch (const too_deep&) {
        why = "not JSON that a dump makes: arrays and objects nest more than " +
              std::to_string(max_document_depth) + " deep";
    } catch (const document_builder::twice& t) {
        why = "\"" + t.where + "\" is given twice; a key stands once in an object";
    } catch (const json::parse_error& e) {
        // The library counts the byte it stopped at from 1.
        size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        std::string cause;
        if (at >= text.size() ||
            (what.find("end of input") != std::string::npos && text[at] != '\0')) {
            cause = "the document ends before it is complete";
            at = std::min(at, text.size());
        } else if (what.find("UTF-8") != std::string::npos) {
            cause = "a text here is not UTF-8";
        } else if (what.find("control character") != std::string::npos) {
            cause = "a control character stands in a text; it is written \\u00NN";
        } else {
            unsigned char c = static_cast<unsigned char>(text[at]);
            std::string shown = c >= 0x20 && c < 0x7F
                                    ? std::string("'") + static_cast<char>(c) + "'"
                                    : "a byte " + std::to_string(c);
            cause = "this is not JSON: " + shown + " was not expected here";
        }
        why = place_of(text, at) + ": " + cause;
    } catch (const json::out_of_range&) {
        // 1e400: no number of any field, nor one the library can hold.
        why = "a number in it is too large to be read";
    }
    return std::nullopt;
}

std::optional<made_file> file_from_json(const json& doc, std::string& why) {
    if (!doc.is_object()) {
        why = "the document must be a JSON object";
        if (doc.is_array()) why += " (a dump of several files holds one for each, in an array)";
        return std::nullopt;
    }
    for (const variable_kind* v : variable_kinds()) {
        auto k = doc.find("kind");
        if (k == doc.end() || *k != kind_name(v->kind)) continue;
        auto bytes = v->from_json(doc, why);
        if (!bytes) return std::nullopt;
        return made_file{v->kind, std::move(*bytes)};
    }
    if (doc.contains("layout")) return pilot_from_json(doc, why);
    if (doc.contains("header")) return mission_from_json(doc, why);
    why =
        "neither a pilot (it has a \"layout\"), a mission (it has a \"header\") nor a file "
        "whose \"kind\" is told";
    return std::nullopt;
}

bool read_document_text(std::istream& in, std::string& text, std::string& why) {
    text.clear();
    char buf[1 << 16];
    while (in) {
        in.read(buf, sizeof buf);
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > max_document_size) {
            why = "more than " + size_text(max_document_size) +
                  ", which is more than a dump of any file xwfile reads";
            return false;
        }
    }
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace xwfile
