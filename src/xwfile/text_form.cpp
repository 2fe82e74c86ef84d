/*
 * Turns a loaded file into lines of name, value and meaning by walking its records and the field
 * table of each, then the missing part and the tail. Each line is built at the end of the sink's
 * own text and handed over as views into it, so no strings are made for the parts. The sink
 * decides when that text is emptied: it may let lines pile up and write them in blocks, or clear
 * it after each one as text_lines does.
 */
#include "xwfile/text_form.h"

#include <algorithm>
#include <charconv>

#include "text/printable.h"

namespace xwfile {

namespace {

// The longest value, -9223372036854775808, takes 20 characters, so 24 are enough and the result
// needs no check. to_chars writes no terminating zero; the length comes from r.ptr.
void append_decimal(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// An empty run counts as all zero, so it is left out like one.
bool all_zero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// Hex lines of a tail: 32 bytes a line, each named by its file offset.
constexpr size_t tail_line_bytes = 32;

void append_hex(std::string& out, const uint8_t* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
}

// A text in double quotes; a quote inside gets a backslash, so that set
// reads the line back.
void append_quoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// One element's value as show prints it: decimal numbers, texts in double
// quotes, reserved runs in hex; unused slots as their bytes in hex.
void append_value(std::string& out, const loaded_file& f, const uint8_t* rec,
                  const fields::field& fd, fields::element e) {
    // The four kinds in the switch return at once; only numbers get past it to the unused slot
    // test and the decimal form.
    const uint8_t* at = rec + fields::element_offset(fd, e);
    switch (fd.type) {
        case fields::kind::text:
            append_quoted(out, fields::text_of(at, fd.width));
            return;
        case fields::kind::reserved:
            append_hex(out, at, file_width(f, fd));
            return;
        case fields::kind::counted_text:
            append_quoted(out, fields::counted_text_of(at, fd.width));
            return;
        case fields::kind::words:
            out += fields::words_of(at, fd.width);
            return;
        default:
            break;
    }
    if (fields::is_unused_slot(fd, e)) {
        // Values lie low byte first in the file, so the bytes are taken from the last to the
        // first: 34 12 becomes 0x1234. Testing i before the decrement ends the loop at 0 without
        // wrapping.
        out += "0x";  // high byte first, as the value is written
        for (size_t i = fd.width; i-- > 0;) append_hex(out, at + i, 1);
        return;
    }
    append_decimal(out, fields::get(fd, rec, e));
}

}  // namespace

namespace {

// Builds one line at the end of the sink's text and hands it over.
class line_builder {
  public:
    // The calls go begin, end_name, end_value, begin_meaning for each part of a meaning, finish.
    // Positions are kept as offsets, not views, because the string may move as it grows.
    explicit line_builder(line_sink& sink) : sink_(sink), t_(sink.text) {}
    std::string& text() { return t_; }
    void begin() { start_ = t_.size(); }
    void end_name() {
        name_end_ = t_.size();
        t_ += " = ";
        value_start_ = t_.size();
    }
    void end_value() {
        value_end_ = t_.size();
        // Zero stands for "no meaning yet". No real meaning starts at 0, as the name, the value
        // and "  (" come before it.
        meaning_start_ = meaning_end_ = 0;
    }
    // The first call opens the bracket, later ones join with a colon, so two parts give "  (first:
    // second)".
    void begin_meaning() {
        if (meaning_start_ != 0) {
            t_ += ": ";
            return;
        }
        t_ += "  (";
        meaning_start_ = t_.size();
    }
    void finish() {
        if (meaning_start_ != 0) {
            meaning_end_ = t_.size();
            t_ += ')';
        }
        t_ += '\n';
        // The views are taken only after the last append, which could have moved the string. The
        // sink may empty the text during the call; begin() reads the size afresh for the next
        // line.
        std::string_view all(t_);
        sink_.line(all.substr(start_, name_end_ - start_),
                   all.substr(value_start_, value_end_ - value_start_),
                   meaning_start_ != 0 ? all.substr(meaning_start_, meaning_end_ - meaning_start_)
                                       : std::string_view());
    }
    // A line with no meaning.
    void line(std::string_view name, std::string_view value) {
        begin();
        t_ += name;
        end_name();
        t_ += value;
        end_value();
        finish();
    }

  private:
    line_sink& sink_;
    std::string& t_;
    size_t start_ = 0, name_end_ = 0, value_start_ = 0, value_end_ = 0;
    size_t meaning_start_ = 0, meaning_end_ = 0;
};

void append_index(std::string& t, size_t i) {
    t += '[';
    append_decimal(t, static_cast<int64_t>(i));
    t += ']';
}

// The record a reference names: "flight group 3, \"Sentinel\"", counted from
// 1 as brenok counts them, with its name as show prints texts.
class reference_names {
  public:
    explicit reference_names(const loaded_file& f) : f_(f) {}
    void append(std::string& t, const fields::reference& ref, int64_t index) {
        t += ref.what;
        t += ' ';
        append_decimal(t, index + 1);
        // A reference to a record that is not there still gets its number, so the stored value can
        // be read from the line. Without a text field called "name" the number stands alone.
        const record_ref* r = find(ref, index);
        if (r == nullptr) {
            t += ": not in the file";
            return;
        }
        const fields::field* name = fields::find(*r->table, "name");
        if (name == nullptr || name->type != fields::kind::text) return;
        t += ", \"";
        t += fields::text_of(f_.record_data(*r) + name->offset, name->width);
        t += '"';
    }

  private:
    const record_ref* find(const fields::reference& ref, int64_t index) {
        // The place of the array's first record is kept after the first search, so later
        // references go straight to their record.
        if (first_ == npos) {
            std::string start = std::string(ref.records) + "[";
            for (size_t i = 0; i < f_.records.size(); ++i) {
                if (f_.records[i].prefix.starts_with(start)) {
                    first_ = i;
                    break;
                }
            }
            if (first_ == npos) return nullptr;
        }
        // The records of an array lie one after the other, from index 0.
        size_t at = first_ + static_cast<size_t>(index);
        // A negative index must be refused here: -1 would wrap to the record before the array,
        // which may exist.
        if (index < 0 || at >= f_.records.size()) return nullptr;
        // An index past the array's end can land on a record of another array. Comparing the whole
        // prefix, such as "x[3]." for index 3, refuses that one.
        std::string want = std::string(ref.records) + "[" + std::to_string(index) + "].";
        return f_.records[at].prefix == want ? &f_.records[at] : nullptr;
    }
    static constexpr size_t npos = static_cast<size_t>(-1);
    const loaded_file& f_;
    size_t first_ = npos;
};

}  // namespace

void emit_lines(const loaded_file& f, bool all, line_sink& sink) {
    line_builder b(sink);
    reference_names refs(f);
    for (const record_ref& r : f.records) {
        const uint8_t* rec = f.record_data(r);
        size_t whole_end = whole_fields_end(r);
        for (const fields::field& fd : r.table->fields) {
            // A field that is not whole in the file is not read. The break drops the rest of the
            // table too, so fields are expected in order of offset.
            if (fd.offset + fields::byte_size(fd) > whole_end) break;
            // A list of no words (a page whose words all make events) is
            // shown only with all, as a run of zeros is.
            if (fd.type == fields::kind::words && fd.width == 0 && !all) continue;
            if (fd.type == fields::kind::reserved) {
                std::string told =
                    f.variable && f.variable->shown ? f.variable->shown(f, r, fd) : std::string();
                // Without all, a reserved run is left out when it is zero or told elsewhere,
                // unless shown() gave a text for it. That text replaces the hex.
                if (told.empty() && !all &&
                    (all_zero(rec + fd.offset, file_width(f, fd)) ||
                     (f.variable && f.variable->told_elsewhere &&
                      f.variable->told_elsewhere(f, r, fd))))
                    continue;
                b.begin();
                b.text() += r.prefix;
                b.text() += fd.name;
                b.end_name();
                if (told.empty())
                    append_value(b.text(), f, rec, fd, {});
                else
                    b.text() += told;
                b.end_value();
                b.begin_meaning();
                b.text() += fd.note != nullptr ? fd.note : "reserved";
                b.finish();
                continue;
            }
            bool number = fields::is_number(fd);
            bool has_meanings =
                !fd.values.empty() || fd.describe != nullptr || fd.describe_in != nullptr;
            for (size_t row = 0; row < fields::row_count(fd); ++row) {
                for (size_t i = 0; i < fields::index_count(fd); ++i) {
                    fields::element e{row, i};
                    bool unused = fields::is_unused_slot(fd, e);
                    // Skipped slots leave gaps in the indexes, since i stays the real position:
                    // with slot 2 unused and zero, [1] is followed by [3].
                    if (!all && unused && all_zero(rec + fields::element_offset(fd, e), fd.width))
                        continue;
                    b.begin();
                    std::string& t = b.text();
                    t += r.prefix;
                    t += fd.name;
                    // A zero rows or count adds no index, so a field with both gets two, as in
                    // name[1][2], and a single value gets none.
                    if (fd.rows != 0) append_index(t, row);
                    if (fd.count != 0) append_index(t, i);
                    b.end_name();
                    std::string text_told =
                        fd.type == fields::kind::counted_text && f.variable && f.variable->shown
                            ? f.variable->shown(f, r, fd)
                            : std::string();
                    if (text_told.empty())
                        append_value(t, f, rec, fd, e);
                    else
                        append_quoted(t, text_told);
                    b.end_value();
                    // The name of the index comes first in the bracket; what the value means
                    // follows it after a colon.
                    if (i < fd.index_names.size()) {
                        b.begin_meaning();
                        t += fd.index_names[i];
                    }
                    std::string told =
                        f.variable && f.variable->meaning ? f.variable->meaning(f, r, fd, e) : "";
                    // One explanation at most is chosen: an unused slot first, then the file
                    // kind's own meaning, then the field's. A reference is looked up only when
                    // meaning_in has nothing to say, so a value with a meaning of its own is not
                    // taken for an index.
                    if (unused) {
                        b.begin_meaning();
                        t += "unused slot";
                    } else if (!told.empty()) {
                        b.begin_meaning();
                        t += told;
                    } else if (number && (has_meanings || fd.refers != nullptr)) {
                        int64_t v = fields::get(fd, rec, e);
                        std::string what = fields::meaning_in(fd, rec, v);
                        if (!what.empty()) {
                            b.begin_meaning();
                            t += what;
                        } else if (fd.refers != nullptr) {
                            b.begin_meaning();
                            refs.append(t, *fd.refers, v);
                        }
                    }
                    b.finish();
                }
            }
        }
    }
    // Made safe here too: what a file lacks is told with its own texts.
    if (f.cut_off()) b.line("missing", text::printable(f.missing));
    // The size line is given even for a tail of 0 bytes.
    size_t n = f.tail_size();
    const uint8_t* t = f.tail();
    std::string value;
    append_decimal(value, static_cast<int64_t>(n));
    value += n == 1 ? " byte" : " bytes";
    b.line("tail", value);
    std::string name;
    // A tail of 70 bytes at file offset 1000 gives tail@1000, tail@1032 and tail@1064, the last
    // with 6 bytes. Naming lines by offset keeps the others' names the same when a zero line is
    // left out.
    for (size_t at = 0; at < n; at += tail_line_bytes) {
        size_t len = std::min(tail_line_bytes, n - at);
        if (!all && all_zero(t + at, len)) continue;
        name = "tail@";
        append_decimal(name, static_cast<int64_t>(f.tail_offset + at));
        value.clear();
        append_hex(value, t + at, len);
        b.line(name, value);
    }
}

std::vector<text_line> text_lines(const loaded_file& f, bool all) {
    struct collect : line_sink {
        std::vector<text_line> lines;
        void line(std::string_view n, std::string_view v, std::string_view m) override {
            // The parts are copied before the text is cleared, as the views point into it.
            lines.push_back({std::string(n), std::string(v), std::string(m)});
            text.clear();
        }
    } c;
    emit_lines(f, all, c);
    // lines is a member of c, so without the move the whole list would be copied.
    return std::move(c.lines);
}

}  // namespace xwfile
