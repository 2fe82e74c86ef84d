#include "xwfile/text_form.h"

#include <algorithm>
#include <charconv>

namespace xwfile {

namespace {

std::string decimal(int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool all_zero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// Hex lines of a tail: 32 bytes a line, each named by its file offset.
constexpr size_t tail_line_bytes = 32;

}  // namespace

std::string value_text(const loaded_file& f, const record_ref& r, const fields::field& fd,
                       fields::element e) {
    const uint8_t* rec = f.record_data(r);
    const uint8_t* at = rec + fields::element_offset(fd, e);
    switch (fd.type) {
        case fields::kind::text:
            return "\"" + fields::text_of(at, fd.width) + "\"";
        case fields::kind::reserved:
            return fields::hex_of(at, file_width(f, fd));
        default:
            break;
    }
    if (fields::is_unused_slot(fd, e)) {
        // Raw bytes, high first, as the value is written.
        std::string s = "0x";
        for (size_t i = fd.width; i-- > 0;) s += fields::hex_of(at + i, 1);
        return s;
    }
    return decimal(fields::get(fd, rec, e));
}

std::vector<text_line> text_lines(const loaded_file& f, bool all) {
    std::vector<text_line> lines;
    for (const record_ref& r : f.records) {
        const uint8_t* rec = f.record_data(r);
        size_t whole_end = whole_fields_end(r);
        for (const fields::field& fd : r.table->fields) {
            if (fd.offset >= whole_end) break;
            if (fd.type == fields::kind::reserved) {
                if (!all && all_zero(rec + fd.offset, file_width(f, fd))) continue;
                lines.push_back({r.prefix + fd.name, value_text(f, r, fd, {}), "reserved"});
                continue;
            }
            for (fields::element e : fields::elements_of(fd)) {
                size_t off = fields::element_offset(fd, e);
                bool unused = fields::is_unused_slot(fd, e);
                if (!all && unused && all_zero(rec + off, fd.width)) continue;
                text_line line{r.prefix + fields::element_name(fd, e), value_text(f, r, fd, e), {}};
                std::string idx = fields::index_name(fd, e);
                std::string what;
                if (unused)
                    what = "unused slot";
                else if (fields::is_number(fd))
                    what = fields::meaning(fd, fields::get(fd, rec, e));
                if (!idx.empty() && !what.empty())
                    line.meaning = idx + ": " + what;
                else
                    line.meaning = idx.empty() ? what : idx;
                lines.push_back(std::move(line));
            }
        }
    }
    if (f.cut_off()) lines.push_back({"missing", f.missing, {}});
    size_t n = f.tail_size();
    const uint8_t* t = f.tail();
    lines.push_back({"tail", decimal(static_cast<int64_t>(n)) + (n == 1 ? " byte" : " bytes"), {}});
    for (size_t at = 0; at < n; at += tail_line_bytes) {
        size_t len = std::min(tail_line_bytes, n - at);
        if (!all && all_zero(t + at, len)) continue;
        lines.push_back({"tail@" + decimal(static_cast<int64_t>(f.tail_offset + at)),
                         fields::hex_of(t + at, len),
                         {}});
    }
    return lines;
}

void append_line(std::string& out, const text_line& line) {
    out += line.name;
    out += " = ";
    out += line.value;
    if (!line.meaning.empty()) {
        out += "  (";
        out += line.meaning;
        out += ")";
    }
    out += '\n';
}

}  // namespace xwfile
