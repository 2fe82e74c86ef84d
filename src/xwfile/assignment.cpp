#include "xwfile/assignment.h"

#include <cstring>

#include "mission_file/fields.h"
#include "pilot_file/fields.h"

namespace xwfile {

namespace {

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto low = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (low(a[i]) != low(b[i])) return false;
    }
    return true;
}

std::string joined(const std::vector<fields::path_part>& parts, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) s += '.';
        s += parts[i].name;
        for (size_t x : parts[i].indexes) s += "[" + std::to_string(x) + "]";
    }
    return s;
}

// In a variable kind, a record is found by its prefix: "pages[0]." and the
// field "duration", or the whole name for a record of one unnamed field
// ("pages[0].events[2]").
const record_ref* variable_record_for(const loaded_file& f, std::vector<fields::path_part>& parts,
                                      std::string& why) {
    std::string whole = joined(parts, parts.size());
    std::string prefix = parts.size() > 1 ? joined(parts, parts.size() - 1) + "." : "";
    const fields::path_part& last = parts.back();
    for (const record_ref& r : f.records) {
        if (r.prefix == whole && r.table->fields.size() == 1 && r.table->fields[0].name[0] == 0) {
            parts = {fields::path_part{"", {}}};
            return &r;
        }
        if (r.prefix == prefix && fields::find(*r.table, last.name) != nullptr) {
            parts = {last};
            return &r;
        }
    }
    why = "no field of that name in the file";
    if (f.cut_off()) why += " (it is cut off: " + f.missing + ")";
    return nullptr;
}

// The record a reference starts in, and the path part that names the field.
const record_ref* record_for(const loaded_file& f, std::vector<fields::path_part>& parts,
                             std::string& why) {
    if (f.variable) return variable_record_for(f, parts, why);
    if (f.kind == file_kind::pilot) {
        if (parts.size() != 1) {
            why = "a pilot's fields take no dotted names";
            return nullptr;
        }
        return &f.first();
    }
    const fields::path_part& head = parts.front();
    if (parts.size() == 1) {
        // A header field may go without its "header." in front.
        return &f.first();
    }
    if (parts.size() != 2) {
        why = "too many dots";
        return nullptr;
    }
    std::string prefix;
    if (head.name == "header" && head.indexes.empty()) {
        prefix = "header.";
    } else if ((head.name == "vehicles" || head.name == "objects") && head.indexes.size() == 1) {
        size_t n = head.name == "vehicles" ? f.vehicle_count() : f.object_count();
        if (head.indexes[0] >= n) {
            why = head.name + "[" + std::to_string(head.indexes[0]) + "]: the file has " +
                  std::to_string(n) + " " + head.name + (n == 0 ? "" : ", from 0");
            return nullptr;
        }
        prefix = head.name + "[" + std::to_string(head.indexes[0]) + "].";
    } else {
        why = "a mission's fields are header.NAME, vehicles[N].NAME or objects[N].NAME";
        return nullptr;
    }
    // Records lie in file order: the header, the vehicles, the objects.
    size_t at = head.name == "header"     ? 0
                : head.name == "vehicles" ? 1 + head.indexes[0]
                                          : 1 + f.vehicle_count() + head.indexes[0];
    if (at < f.records.size() && f.records[at].prefix == prefix) {
        parts.erase(parts.begin());
        return &f.records[at];
    }
    why = prefix + " is not in the file";
    return nullptr;
}

}  // namespace

bool apply_assignment(loaded_file& f, const std::string& text, std::string& why) {
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
        why = text + ": NAME=VALUE is wanted";
        return false;
    }
    std::string name = text.substr(0, eq);
    std::string value = text.substr(eq + 1);
    std::string reason;
    auto parts = fields::parse_path(name, &reason);
    if (!parts) {
        why = name + ": " + reason;
        return false;
    }
    const record_ref* r = record_for(f, *parts, reason);
    if (r == nullptr) {
        why = name + ": " + reason;
        return false;
    }
    fields::resolved res = fields::resolve(*r->table, parts->front(), &reason);
    if (res.f == nullptr) {
        why = name + ": " + reason;
        return false;
    }
    const fields::field& fd = *res.f;
    if (f.kind == file_kind::mission && r->table == &mission::header_fields &&
        (std::strcmp(fd.name, "vehicle_count") == 0 || std::strcmp(fd.name, "object_count") == 0)) {
        why = name +
              ": the count of records sets where every later record lies; change it in a dump "
              "together with the records, and write that";
        return false;
    }
    if (f.variable) {
        size_t index = static_cast<size_t>(r - f.records.data());
        auto bytes = f.variable->assign(f, index, fd, res.e, value, reason);
        if (bytes) {
            // The records move with the sizes: the file is laid out again.
            f.storage = std::move(*bytes);
            f.records.clear();
            f.tables.clear();
            f.variable->view(f);
            return true;
        }
        if (!reason.empty()) {
            why = name + ": " + reason;
            return false;
        }
    }
    uint8_t* rec = f.record_data(*r);
    if (fd.type == fields::kind::text) {
        auto bytes = fields::parse_text(value, fd.width, &reason);
        if (!bytes) {
            why = name + ": " + reason;
            return false;
        }
        std::memcpy(rec + fields::element_offset(fd, res.e), bytes->data(), fd.width);
        return true;
    }
    if (fd.type == fields::kind::reserved) {
        size_t width = file_width(f, fd);
        if (!fields::put_hex_run(value, width, rec + fd.offset)) {
            why = name + ": " + fields::hex_run_wanted(width);
            return false;
        }
        return true;
    }
    std::optional<int64_t> v = fields::parse_integer(value);
    bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    // A hex value gives the bytes as show prints unused slots: high byte first.
    if (v && hex && fd.type == fields::kind::signed_int && *v > fields::max_value(fd) &&
        *v < (int64_t{1} << (8 * fd.width)))
        v = *v - (int64_t{1} << (8 * fd.width));
    if (!v) {
        for (const fields::value_name& n : fd.values) {
            if (same_letters(n.name, value)) v = n.value;
        }
    }
    if (!v) {
        why = name + ": \"" + value + "\" is no number" +
              (fd.values.empty() ? std::string() : " nor a name of one of its values");
        return false;
    }
    if (!fields::fits(fd, *v)) {
        why = name + ": " + value + " does not fit (" + std::to_string(fields::min_value(fd)) +
              " to " + std::to_string(fields::max_value(fd)) + ")";
        return false;
    }
    fields::put(fd, rec, res.e, *v);
    return true;
}

}  // namespace xwfile
