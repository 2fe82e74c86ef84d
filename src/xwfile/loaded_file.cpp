/*
 * Turns a path or a stream into a loaded_file, and a loaded_file back into bytes. Reading goes
 * through load_file or load_stream, then detect_kind unless the kind is forced, then view_bytes,
 * which sets storage, records, tail_offset and missing as one consistent set. Briefings and LFD
 * files branch off there to the view of their variable_kind, while pilots and missions are laid
 * out in place. rebuild goes the other way and joins the records' bytes from storage to the tail.
 * Failure to read or to tell the kind comes back as an empty optional, with the reason in an out
 * parameter.
 */
#include "xwfile/loaded_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <iterator>

#include "briefing_file/briefing.h"
#include "host_io/host_io.h"
#include "mission_file/fields.h"
#include "mission_file/mission_image.h"
#include "pilot_file/fields.h"
#include "xwfile/briefing_kind.h"
#include "xwfile/lfd_kind.h"

namespace xwfile {

namespace {

// Serves both directions, kind to word and word to kind, and its order is the order kind_names
// lists. A kind without a row here prints as "?" and cannot be parsed.
const std::pair<file_kind, const char*> kind_words[] = {
    {file_kind::pilot, "pilot"},
    {file_kind::mission, "mission"},
    {file_kind::briefing, "briefing"},
    {file_kind::lfd, "lfd"},
};

}  // namespace

const char* kind_name(file_kind k) {
    for (auto& [kind, word] : kind_words)
        if (kind == k) return word;
    return "?";
}

// LFD is the one kind written in capitals and with "an"; the other words all take "a".
std::string a_kind_file(file_kind k) {
    return k == file_kind::lfd ? "an LFD file" : std::string("a ") + kind_name(k) + " file";
}

// The match is exact and case counts: "lfd" is a kind, "LFD" is not.
std::optional<file_kind> parse_kind(std::string_view text) {
    for (auto& [kind, word] : kind_words)
        if (text == word) return kind;
    return std::nullopt;
}

std::string kind_names(const char* between) {
    std::string s;
    // The separator goes in front of each word but the first, which gives
    // "pilot|mission|briefing|lfd" for "|".
    for (auto& [kind, word] : kind_words) s += (s.empty() ? "" : between) + std::string(word);
    return s;
}

const std::vector<const variable_kind*>& variable_kinds() {
    // Built on the first call and holding addresses, so it does not matter whether the kinds,
    // defined in other files, are initialized before or after this one. Its order is the order in
    // which detect_kind tries their extensions.
    static const std::vector<const variable_kind*> list = {&briefing_kind, &lfd_kind};
    return list;
}

// The nullptr for a pilot or a mission is what sends view_bytes on to its fixed layouts.
const variable_kind* variable_kind_of(file_kind k) {
    for (const variable_kind* v : variable_kinds())
        if (v->kind == k) return v;
    return nullptr;
}

pilot::PILOT loaded_file::pilot_image() const {
    pilot::PILOT p;
    // storage already holds the image of a pilot file, whatever the file's own layout, so a plain
    // copy is enough. The smaller of the two sizes bounds it on both sides.
    std::memcpy(p.bytes.data(), storage.data(), std::min(storage.size(), p.bytes.size()));
    return p;
}

// Reads bytes, not storage, so the count is that of the file as read even after the count byte in
// storage was changed. The count is one byte, at most 255.
size_t loaded_file::vehicle_count() const {
    if (kind != file_kind::mission || bytes.size() <= mission::file_off::vehicle_count) return 0;
    return bytes[mission::file_off::vehicle_count];
}

size_t loaded_file::object_count() const {
    if (kind != file_kind::mission || bytes.size() <= mission::file_off::object_count) return 0;
    return bytes[mission::file_off::object_count];
}

namespace {

// Changes ASCII letters only and ignores the locale, so other bytes of a path stay as they are.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

bool ends_with(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    // The length is tested first: with a shorter s the subtraction would wrap around.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Whether the bytes hold a mission: the format byte, and room for the
// header, the counts and every record they announce.
bool looks_like_mission(const std::vector<uint8_t>& b) {
    // The size test must stay in front, since b[0] and both counts are read without another check.
    // Bytes beyond the last record are accepted and later become the tail.
    if (b.size() < mission::file_off::records || b[0] != mission::format_value) return false;
    size_t v = b[mission::file_off::vehicle_count];
    size_t o = b[mission::file_off::object_count];
    return b.size() >= mission::object_offset(v, o);
}

// A briefing starts with the same 2 as a mission. Its sections, read from
// their counts, end exactly where the file does, where a mission's records
// almost never do; a file that is whole as either is taken as a mission, as
// before there were briefings.
bool looks_like_briefing(const std::vector<uint8_t>& b) {
    if (b.size() < 6 || b[0] != mission::format_value || b[1] != 0) return false;
    brf::layout l = brf::lay_out(b.data(), b.size());
    if (l.cut_off() || l.end != b.size()) return false;
    // Too short to hold a mission's counts, so it cannot be whole as a mission and the two reads
    // below would run past the end.
    if (b.size() < mission::file_off::records) return true;
    size_t v = b[mission::file_off::vehicle_count];
    size_t o = b[mission::file_off::object_count];
    return mission::object_offset(v, o) != b.size();
}

bool looks_like_pilot(const std::vector<uint8_t>& b) {
    return b.size() >= pilot::windows_record_size && b[0] == 0;
}

// Both ends are inclusive, so callers pass the end of a range less one.
std::string range_text(size_t from, size_t to) {
    return "bytes " + std::to_string(from) + " to " + std::to_string(to);
}

// The first field of a record that the file lacks, as a name.
std::string first_missing_field(const record_ref& r) {
    // Walks the table in its order and stops at the first field that ends beyond present. With 10
    // bytes present, a field of 4 bytes at offset 8 ends at 12 and is named "(in part)"; one at
    // offset 10 is named without it.
    for (const fields::field& f : r.table->fields) {
        if (f.offset + fields::byte_size(f) > r.present) {
            std::string n = r.prefix + f.name;
            if (f.offset < r.present) n += " (in part)";
            return n;
        }
    }
    return r.prefix + "(none)";
}

// The missions of the series' later games, as their public notes tell
// them: a first word of -1 (TIE Fighter's, "two FFs"), 12, 14 or 18 (the
// PlatformID of X-Wing vs. TIE Fighter, its Balance of Power and X-Wing
// Alliance), and the name ending .tie they all share.
struct later_mission {
    int first_word;
    const char* game;
};
constexpr later_mission later_missions[] = {
    {-1, "a TIE Fighter mission"},
    {12, "an X-Wing vs. TIE Fighter mission"},
    {14, "a Balance of Power mission (of X-Wing vs. TIE Fighter)"},
    {18, "an X-Wing Alliance mission"},
};

}  // namespace

std::string other_game_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    bool named = ends_with(lower(path), ".tie");
    // Joins two bytes, low byte first, and narrows them to a signed word: FF FF gives 65535, then
    // -1, which is how it meets the table's -1. The 0 for a shorter file is not compared, as the
    // loop skips such files.
    int first = bytes.size() >= 2 ? static_cast<int16_t>(bytes[0] | bytes[1] << 8) : 0;
    for (const later_mission& m : later_missions) {
        if (bytes.size() < 2 || m.first_word != first) continue;
        // Only TIE Fighter's two FFs say so without the name: the others'
        // small numbers begin many a file.
        if (named || m.first_word == -1)
            return std::string(m.game) + " (its first word is " + std::to_string(first) +
                   "), not a file of X-Wing";
    }
    // The name alone is enough here: the first word was none of those in the table, or the file
    // has no two bytes.
    if (named)
        return "named as a mission of a later game of the series (.tie), not a file of X-Wing";
    return {};
}

// Stops at the first field that does not fit, so it relies on a table in ascending offsets. With
// fields ending at 2, 4 and 8 and 6 bytes present the result is 4. view_bytes starts the tail
// there, so rebuild passes the two bytes of the partial field through unchanged.
size_t whole_fields_end(const record_ref& r) {
    size_t end = 0;
    for (const fields::field& f : r.table->fields) {
        size_t e = f.offset + fields::byte_size(f);
        if (e > r.present) break;
        end = e;
    }
    return end;
}

// A name with a known extension decides before any byte is looked at, so a .plt file is a pilot
// whatever it holds. The reason is written only when nothing matched.
std::optional<file_kind> detect_kind(const std::string& path, const std::vector<uint8_t>& bytes,
                                     std::string& why) {
    std::string name = lower(path);
    if (ends_with(name, ".plt")) return file_kind::pilot;
    if (ends_with(name, ".xwi")) return file_kind::mission;
    for (const variable_kind* v : variable_kinds())
        if (ends_with(name, v->extension)) return v->kind;
    // Comes before the mission test, which accepts extra bytes at the end and could therefore
    // claim a briefing whose bytes at the count offsets happen to be small.
    if (looks_like_briefing(bytes)) return file_kind::briefing;
    if (looks_like_mission(bytes)) return file_kind::mission;
    if (looks_like_pilot(bytes)) return file_kind::pilot;
    // An LFD file starts with the RMAP that lists its resources.
    if (bytes.size() >= lfd::header_size && std::memcmp(bytes.data(), "RMAP", 4) == 0)
        return file_kind::lfd;
    // The empty case must be first because the others read bytes[0]. The two "too few" messages
    // hold because a file with that first byte and enough bytes has already returned above.
    if (bytes.empty())
        why = "the file is empty";
    else if (bytes[0] == mission::format_value)
        why = "its first byte is a mission's, but its " + std::to_string(bytes.size()) +
              " bytes are too few for the records its header announces";
    else if (bytes[0] == 0)
        why = "its first byte is a pilot's, but its " + std::to_string(bytes.size()) +
              " bytes are fewer than a pilot record's " +
              std::to_string(pilot::windows_record_size);
    else
        why = "its first byte is " + std::to_string(bytes[0]) +
              ", neither a pilot's (0) nor a mission's (2)";
    // A stream has no name that could tell.
    why += path.empty() ? "; give --type " + kind_names()
                        : "; name it .plt, .xwi, .brf or .lfd, or give --type " + kind_names();
    return std::nullopt;
}

loaded_file view_bytes(std::string path, file_kind kind, std::vector<uint8_t> bytes) {
    loaded_file f;
    f.path = std::move(path);
    f.kind = kind;
    f.bytes = std::move(bytes);
    // Taken from f.bytes, since the parameter was moved from just above.
    size_t size = f.bytes.size();
    if (const variable_kind* v = variable_kind_of(kind)) {
        f.variable = v;
        // Filled before the view runs, because the view lays its records over storage.
        f.storage = f.bytes;
        v->view(f);
        return f;
    }
    if (kind == file_kind::pilot) {
        f.layout = pilot::layout_of(size);
        // Brings the file's bytes into the image's layout; from here on, the record's offsets are
        // those of the image, not of the file.
        pilot::PILOT p = pilot::load_record(f.bytes.data(), size, f.layout);
        f.storage.assign(p.bytes.begin(), p.bytes.end());
        // A file too short for a Windows record is a cut-off DOS record:
        // its bytes sit at the image's own offsets.
        size_t head = pilot::head_size(f.layout);
        record_ref r{&pilot::pilot_fields, "", 0, pilot::pilot_size, 0};
        // Bytes past the record's head in this layout are the tail; the smaller value keeps the
        // offset inside the file.
        f.tail_offset = std::min(head, size);
        if (f.layout == pilot::file_layout::too_short) {
            // Set before the calls below, as both first_missing_field and whole_fields_end read
            // r.present. With an image of 1706 bytes, a file of 1000 lacks bytes 1000 to 1705.
            r.present = size;
            f.missing = range_text(size, pilot::pilot_size - 1) + ": " + first_missing_field(r) +
                        " and every field after it";
            f.tail_offset = whole_fields_end(r);
        }
        f.records.push_back(r);
        return f;
    }
    using namespace mission;
    // Both counts depend on f.kind and f.bytes, set above. They are 0 when the file ends before
    // them.
    size_t v = f.vehicle_count();
    size_t o = f.object_count();
    size_t end = object_offset(v, o);
    f.storage = f.bytes;
    // Grows storage with zeros up to the end of the announced records, so that record_data of a
    // cut-off record can be read over its full size. A file longer than that keeps its extra
    // bytes.
    f.storage.resize(std::max(end, size), 0);
    auto add = [&](const fields::table* t, std::string prefix, size_t at) {
        // With 100 bytes in the file, a record of 50 at 80 has 20 present, and one at 120 has 0.
        // The comparison comes first because size - at would wrap for the second.
        size_t present = size > at ? std::min(size - at, t->record_size) : 0;
        f.records.push_back(record_ref{t, std::move(prefix), at, present, at});
    };
    // Records are added in file order. The search for the first cut record and the use of back()
    // for the last one below depend on it.
    add(&header_fields, "header.", 0);
    for (size_t i = 0; i < v; ++i)
        add(&vehicle_fields, "vehicles[" + std::to_string(i) + "].", vehicle_offset(i));
    for (size_t i = 0; i < o; ++i)
        add(&object_fields, "objects[" + std::to_string(i) + "].", object_offset(v, i));
    f.tail_offset = std::min(end, size);
    if (size < end) {
        // Records the file holds none of are left out; the first one cut
        // off says where the file ends.
        auto first_cut = std::find_if(f.records.begin(), f.records.end(),
                                      [](const record_ref& r) { return !r.whole(); });
        // Taken before the erase, which can move or remove the record that first_cut points to.
        std::string what = first_missing_field(*first_cut);
        // The header stays, if only as a record with nothing in it.
        f.records.erase(std::remove_if(f.records.begin() + 1, f.records.end(),
                                       [](const record_ref& r) { return r.present == 0; }),
                        f.records.end());
        f.missing = range_text(size, end - 1) + ": " + what + " and everything after it";
        // The last record kept is the one the file ends in or right after, so the tail begins
        // behind its last whole field.
        f.tail_offset = f.records.back().file_offset + whole_fields_end(f.records.back());
        if (size < header_record_size)
            f.missing += " (the header is cut off before its records are counted)";
    }
    return f;
}

std::string size_text(uint64_t bytes) {
    auto grouped = [](uint64_t v) {
        std::string digits = std::to_string(v), out;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A comma goes where the digits left are a multiple of three: in 1320 that is before
            // the second digit, giving 1,320.
            if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
            out += digits[i];
        }
        return out;
    };
    std::string exact = grouped(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 10000) return exact;
    // From 10000 up the loop runs at least once, so u is a valid index afterwards, and it stops at
    // EB. 10000 becomes "9.8 KB (10,000 bytes)", with a decimal below 10; 67108864 becomes "64 MB
    // (67,108,864 bytes)".
    double v = static_cast<double>(bytes);
    int u = -1;
    while (v >= 1024 && u < 5) v /= 1024, ++u;
    char b[32];
    std::snprintf(b, sizeof b, v < 10 ? "%.1f %s" : "%.0f %s", v, units[u]);
    return std::string(b) + " (" + exact + ")";
}

std::optional<host_io::file_start> read_input(const std::string& path, uint64_t max_size,
                                              input_refusal& why, host_io::hold how) {
    using host_io::entry_kind;
    host_io::file_start start;
    host_io::outcome o = host_io::read_whole(path, max_size, start, how);
    if (o.ok()) return start;
    // Clears what an earlier call may have left; the cause is then unreadable unless a case below
    // sets another.
    why = input_refusal{};
    // EFBIG marks a file over max_size. The stamp in start is used although the read failed, as it
    // carries the size for the message.
    if (o.st == host_io::status::read_failed && o.error == EFBIG) {
        why.why = input_refusal::cause::too_large;
        why.size = start.stamp.size;
        return std::nullopt;
    }
    // A failed open is probed again to tell a pipe, device or socket from a plain failure such as
    // a missing file.
    if (o.st == host_io::status::open_failed) {
        host_io::probe_result p = host_io::probe(path);
        if (p.kind == entry_kind::pipe || p.kind == entry_kind::device ||
            p.kind == entry_kind::socket || p.kind == entry_kind::other) {
            why.why = input_refusal::cause::not_regular;
            why.text = p.text.empty() ? "not a file" : p.text;
            return std::nullopt;
        }
    }
    why.text = host_io::describe(o);
    return std::nullopt;
}

std::optional<loaded_file> load_file(const std::string& path, std::optional<file_kind> forced,
                                     std::string& why, host_io::hold how) {
    input_refusal refused;
    auto read = read_input(path, max_file_size, refused, how);
    if (!read) {
        switch (refused.why) {
            case input_refusal::cause::too_large:
                why = path + ": the file is " + size_text(refused.size) +
                      ", more than any pilot or mission file; xwfile reads files of up to " +
                      size_text(max_file_size);
                break;
            case input_refusal::cause::not_regular:
                why = path + ": not a regular file (" + refused.text + ")";
                break;
            case input_refusal::cause::unreadable:
                why = path + ": " + refused.text;
                break;
        }
        return std::nullopt;
    }
    host_io::file_start start = std::move(*read);
    // A forced kind skips detection entirely, so bytes that do not suit it are still viewed, as a
    // cut-off file if they are too few.
    std::optional<file_kind> kind = forced;
    if (!kind) {
        std::string reason;
        kind = detect_kind(path, start.bytes, reason);
        if (!kind) {
            std::string other = other_game_file(path, start.bytes);
            why = path + ": " +
                  (other.empty() ? "not a pilot, mission, briefing or LFD file: " + reason
                                 : other +
                                       "; xwfile reads X-Wing's pilot, mission, briefing "
                                       "and LFD files");
            return std::nullopt;
        }
    }
    loaded_file f = view_bytes(path, *kind, std::move(start.bytes));
    // A moved-from vector has no specified contents; clearing it makes sure f.source carries no
    // second copy of the bytes.
    start.bytes.clear();
    f.source = std::move(start);
    return f;
}

std::optional<loaded_file> load_stream(std::istream& in, const std::string& name,
                                       std::optional<file_kind> forced, std::string& why) {
    // Read in pieces up to one byte beyond the limit: /dev/zero ends too.
    std::vector<uint8_t> bytes;
    char buf[1 << 16];
    // The limit is a multiple of the buffer, so full reads can land exactly on it; the loop then
    // reads once more, which shows whether the stream goes on.
    while (in && bytes.size() <= max_file_size) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the fail state, but gcount still tells how
        // many bytes arrived, and they must be kept.
        bytes.insert(bytes.end(), buf, buf + in.gcount());
    }
    // Only bad() counts as an error, since the end of the stream sets the fail state too.
    if (in.bad()) {
        why = shown_name(name) + ": could not be read";
        return std::nullopt;
    }
    if (bytes.size() > max_file_size) {
        why = shown_name(name) + ": more than " + size_text(max_file_size) +
              ", more than any pilot or mission file; xwfile reads files of up to that size";
        return std::nullopt;
    }
    std::optional<file_kind> kind = forced;
    if (!kind) {
        std::string reason;
        // A stream has no name to tell its kind: only its bytes do.
        kind = detect_kind("", bytes, reason);
        if (!kind) {
            // Without a name, a first word of -1 is the one sign that can give a result here.
            std::string other = other_game_file("", bytes);
            why = shown_name(name) + ": " +
                  (other.empty() ? "not a pilot, mission, briefing or LFD file: " + reason
                                 : other +
                                       "; xwfile reads X-Wing's pilot, mission, briefing "
                                       "and LFD files");
            return std::nullopt;
        }
    }
    // source keeps its defaults, as a stream has no stamp or lock to hand on.
    return view_bytes(name, *kind, std::move(bytes));
}

std::string shown_name(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

std::vector<uint8_t> rebuild(const loaded_file& f) {
    // For a variable kind, storage is the whole file with its tail, so nothing is joined.
    if (f.variable) return f.storage;
    std::vector<uint8_t> out;
    if (f.kind == file_kind::pilot) {
        // Converts the image back to the file's layout. The smaller size below stops a cut-off
        // file at its last whole field, and the partial bytes follow from the tail.
        pilot::stored_record h = pilot::store_record(f.pilot_image(), f.layout);
        out.assign(h.data(), h.data() + std::min(h.size, f.tail_offset));
    } else {
        out.assign(f.storage.begin(), f.storage.begin() + static_cast<long>(f.tail_offset));
    }
    // For pilots and missions the tail comes from bytes, so a change made in storage beyond
    // tail_offset is not written. A mission with records up to 500 and 520 bytes in all takes 500
    // from storage and 20 from here.
    out.insert(out.end(), f.tail(), f.tail() + f.tail_size());
    return out;
}

std::string heading(const loaded_file& f) {
    if (f.variable) return f.variable->heading(f);
    std::string s = kind_name(f.kind);
    if (f.kind == file_kind::pilot) {
        switch (f.layout) {
            case pilot::file_layout::windows:
            case pilot::file_layout::windows_double:
                s += ", Windows layout";
                break;
            case pilot::file_layout::dos:
                s += ", DOS layout";
                break;
            case pilot::file_layout::too_short:
                s += ", cut off";
                break;
        }
    } else {
        s += ", " + std::to_string(f.vehicle_count()) + " vehicles, " +
             std::to_string(f.object_count()) + " objects";
    }
    s += ", " + std::to_string(f.bytes.size()) + (f.bytes.size() == 1 ? " byte" : " bytes");
    // The editors refuse such a file; it is shown all the same.
    uint8_t want = f.kind == file_kind::pilot ? 0 : mission::format_value;
    // The emptiness test guards the read of the first byte.
    if (!f.bytes.empty() && f.bytes[0] != want)
        s += ", format byte " + std::to_string(f.bytes[0]) + " (not " + std::to_string(want) + ")";
    return s;
}

}  // namespace xwfile

namespace xwfile {

// The file holds one byte less than the table's width for a single run of a pilot in a Windows
// layout, found by its name; any other field has the width its table gives.
size_t file_width(const loaded_file& f, const fields::field& fd) {
    if (f.kind == file_kind::pilot && pilot::is_windows(f.layout) &&
        std::string_view(fd.name) == pilot::windows_short_run)
        return fd.width - 1;
    return fd.width;
}

}  // namespace xwfile
