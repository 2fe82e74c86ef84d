/*
 * Turns the records of a loaded file into named lines of text. emit_lines walks the records, their
 * fields and each field's elements, builds name, value and meaning in three strings that it keeps
 * reusing, and hands views of them to a sink. After the records come a line for what is missing,
 * if the file is cut off, then the size of the tail and its bytes in hex. text_lines runs the same
 * walk with a sink that gathers a list, and append_line joins the three parts of one line.
 */
#include "xwfile/text_form.h"

#include <algorithm>
#include <charconv>

namespace xwfile {

namespace {

// The longest int64_t, -9223372036854775808, takes 20 characters, so the buffer is large enough
// and to_chars cannot fail. It writes no NUL, so r.ptr marks the end.
void append_decimal(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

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

// One element's value as show prints it: decimal numbers, texts in double
// quotes, reserved runs in hex; unused slots as their bytes in hex.
void append_value(std::string& out, const loaded_file& f, const uint8_t* rec,
                  const fields::field& fd, fields::element e) {
    const uint8_t* at = rec + fields::element_offset(fd, e);
    switch (fd.type) {
        case fields::kind::text:
            out += '"';
            out += fields::text_of(at, fd.width);
            out += '"';
            return;
        case fields::kind::reserved:
            // The length comes from file_width, not fd.width; emit_lines tests the same length for
            // zeros.
            append_hex(out, at, file_width(f, fd));
            return;
        default:
            break;
    }
    // Texts and reserved runs have returned by now, so the hex form is for the remaining kinds.
    if (fields::is_unused_slot(fd, e)) {
        out += "0x";  // high byte first, as the value is written
        // Counts from width - 1 down to 0: the bytes 34 12 of a two-byte slot give 0x1234.
        for (size_t i = fd.width; i-- > 0;) append_hex(out, at + i, 1);
        return;
    }
    append_decimal(out, fields::get(fd, rec, e));
}

}  // namespace

void emit_lines(const loaded_file& f, bool all, line_sink& sink) {
    std::string name, value, meaning;
    for (const record_ref& r : f.records) {
        const uint8_t* rec = f.record_data(r);
        size_t whole_end = whole_fields_end(r);
        for (const fields::field& fd : r.table->fields) {
            // Leaving the loop here relies on the table listing its fields by rising offset.
            if (fd.offset >= whole_end) break;
            name.assign(r.prefix);
            name += fd.name;
            // Each element cuts the name back to this length before it adds its own indices.
            size_t base = name.size();
            if (fd.type == fields::kind::reserved) {
                if (!all && all_zero(rec + fd.offset, file_width(f, fd))) continue;
                value.clear();
                append_value(value, f, rec, fd, {});
                sink.line(name, value, "reserved");
                continue;
            }
            bool number = fields::is_number(fd);
            bool has_meanings = !fd.values.empty() || fd.describe != nullptr;
            for (size_t row = 0; row < fields::row_count(fd); ++row) {
                for (size_t i = 0; i < fields::index_count(fd); ++i) {
                    fields::element e{row, i};
                    bool unused = fields::is_unused_slot(fd, e);
                    if (!all && unused && all_zero(rec + fields::element_offset(fd, e), fd.width))
                        continue;
                    name.resize(base);
                    // A dimension of 0 gets no brackets; with both set, row 1 and index 3 give
                    // "[1][3]".
                    if (fd.rows != 0) {
                        name += '[';
                        append_decimal(name, static_cast<int64_t>(row));
                        name += ']';
                    }
                    if (fd.count != 0) {
                        name += '[';
                        append_decimal(name, static_cast<int64_t>(i));
                        name += ']';
                    }
                    value.clear();
                    append_value(value, f, rec, fd, e);
                    meaning.clear();
                    if (i < fd.index_names.size()) meaning = fd.index_names[i];
                    // An unused slot is called that even where its number would have a meaning. An
                    // index name comes first, joined as "index name: meaning".
                    if (unused || (number && has_meanings)) {
                        std::string what = unused ? std::string("unused slot")
                                                  : fields::meaning(fd, fields::get(fd, rec, e));
                        if (!what.empty()) {
                            if (!meaning.empty()) meaning += ": ";
                            meaning += what;
                        }
                    }
                    sink.line(name, value, meaning);
                }
            }
        }
    }
    if (f.cut_off()) sink.line("missing", f.missing, {});
    size_t n = f.tail_size();
    const uint8_t* t = f.tail();
    value.clear();
    append_decimal(value, static_cast<int64_t>(n));
    value += n == 1 ? " byte" : " bytes";
    sink.line("tail", value, {});
    // A tail of 70 bytes gives lines of 32, 32 and 6. Names use the offset in the file, so a
    // skipped zero line does not shift the later ones.
    for (size_t at = 0; at < n; at += tail_line_bytes) {
        size_t len = std::min(tail_line_bytes, n - at);
        if (!all && all_zero(t + at, len)) continue;
        name = "tail@";
        append_decimal(name, static_cast<int64_t>(f.tail_offset + at));
        value.clear();
        append_hex(value, t + at, len);
        sink.line(name, value, {});
    }
}

std::vector<text_line> text_lines(const loaded_file& f, bool all) {
    struct collect : line_sink {
        std::vector<text_line> lines;
        void line(std::string_view n, std::string_view v, std::string_view m) override {
            // The views point into strings that emit_lines overwrites for the next line, so the
            // list needs copies.
            lines.push_back({std::string(n), std::string(v), std::string(m)});
        }
    } c;
    emit_lines(f, all, c);
    // lines is a member of c, not a local variable, so without the move it would be copied.
    return std::move(c.lines);
}

void append_line(std::string& out, std::string_view name, std::string_view value,
                 std::string_view meaning) {
    out += name;
    out += " = ";
    out += value;
    if (!meaning.empty()) {
        out += "  (";
        out += meaning;
        out += ')';
    }
    out += '\n';
}

}  // namespace xwfile
