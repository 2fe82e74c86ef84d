/*
 * Changes one named field of a loaded file from a NAME=VALUE text. The text is split at its first
 * '=', the name is resolved to a record, a field and an element, and the value is then read by the
 * field's type. In files of fixed layout the bytes are written in place; a variable file may
 * instead hand back a whole new set of bytes, and its records are then built anew. Helpers that
 * fail return nothing and leave a reason, to which the caller adds the field's name. Pointers to
 * records lead into the file's own list, so they end when that list is rebuilt.
 */
#include "xwfile/assignment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "mission_file/fields.h"
#include "pilot_file/fields.h"
#include "text/cp437.h"
#include "text/nearest.h"

namespace xwfile {

namespace {

// Changes ASCII letters alone, whatever the locale; bytes of UTF-8 or code page characters come
// back as they are.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Gives a view into the caller's text, not a copy, so that text must outlive the result. A text of
// blanks alone becomes an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The words of a value name or of what a user typed, in lower case:
// letters and digits, anything else a separator.
std::vector<std::string> words_of(std::string_view s) {
    // "Tour Is COMPLETE" gives tour, is, complete; a text with no letter or digit gives an empty
    // list.
    std::vector<std::string> out;
    std::string w;
    for (char c : s) {
        bool part = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (part) {
            w += lower(c);
        } else if (!w.empty()) {
            // After the move the content of w is unspecified; clear() makes it a known empty
            // string again.
            out.push_back(std::move(w));
            w.clear();
        }
    }
    // The last word has no separator behind it to push it out.
    if (!w.empty()) out.push_back(std::move(w));
    return out;
}

// How well typed words match a run of a name's words: 2 when each is the
// whole word, 1 when each starts its word, 0 when they match no run.
int word_match(const std::vector<std::string>& typed, const std::vector<std::string>& name) {
    // Tries the typed words at each start in the name and keeps the best grade. "is comp" against
    // "tour is complete" fails at the first word; from the second, "is" is whole and "comp" a
    // start, so the grade is 1. An empty typed list would grade 2 against any name, so the caller
    // must rule it out.
    int best = 0;
    for (size_t at = 0; typed.size() <= name.size() && at + typed.size() <= name.size(); ++at) {
        int grade = 2;
        for (size_t k = 0; k < typed.size() && grade > 0; ++k) {
            const std::string& t = typed[k];
            const std::string& n = name[at + k];
            if (t == n) continue;
            grade = n.compare(0, t.size(), t) == 0 ? 1 : 0;
        }
        best = std::max(best, grade);
    }
    return best;
}

// The whole text must agree apart from the case of ASCII letters: blanks and punctuation count
// here, unlike in word_match.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Four hex digits up to U+FFFF and six above it: 0xE9 gives U+00E9, 0x1F600 gives U+01F600.
std::string code_point_text(char32_t cp) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        hex += digits[(cp >> shift) & 15];
    std::string s = "U+" + hex;
    // The character itself where it can be shown.
    if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && !(cp >= 0x2000 && cp < 0x2070)) {
        // Control characters and the block U+2000 to U+206F, which holds zero-width and direction
        // marks, stay a bare number, since printing them would show nothing or disturb the line.
        std::string c;
        text::append_utf8(c, cp);
        s = "\"" + c + "\" (" + s + ")";
    }
    return s;
}

// Writes the first n parts back in the notation they were typed in; n must not exceed the number
// of parts. For "pages[0].duration", n = 1 gives "pages[0]".
std::string joined(const std::vector<fields::path_part>& parts, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) s += '.';
        s += parts[i].name;
        // Appended piece by piece: GCC 12 takes a literal joined to a
        // temporary for an overlapping copy in a Release build.
        for (size_t x : parts[i].indexes) {
            s += '[';
            s += std::to_string(x);
            s += ']';
        }
    }
    return s;
}

// In a variable kind, a record is found by its prefix: "pages[0]." and the
// field "duration", or the whole name for a record of one unnamed field
// ("pages[0].events[2]").
const record_ref* variable_record_for(const loaded_file& f, std::vector<fields::path_part>& parts,
                                      std::string& why) {
    std::string whole = joined(parts, parts.size());
    // A name of one part has an empty prefix, and so can match just the records whose own prefix
    // is empty.
    std::string prefix = parts.size() > 1 ? joined(parts, parts.size() - 1) + "." : "";
    const fields::path_part& last = parts.back();
    for (const record_ref& r : f.records) {
        // The indexes belong to the record's name here, not to its field, so the path is replaced
        // by an unnamed part without indexes.
        if (r.prefix == whole && r.table->fields.size() == 1 && r.table->fields[0].name[0] == 0) {
            parts = {fields::path_part{"", {}}};
            return &r;
        }
        // The last part keeps its indexes, which fields::resolve needs later to pick the element.
        if (r.prefix == prefix && fields::find(*r.table, last.name) != nullptr) {
            parts = {last};
            return &r;
        }
    }
    why = "no field of that name in the file";
    // The names the file has where this one would stand, or else anywhere
    // (a slip or two in the whole name).
    std::vector<std::string> here, anywhere;
    for (const record_ref& r : f.records) {
        for (const fields::field& fd : r.table->fields) {
            if (r.prefix == prefix && fd.name[0] != 0) here.emplace_back(fd.name);
            anywhere.push_back(fd.name[0] == 0 ? r.prefix : r.prefix + fd.name);
        }
    }
    std::vector<std::string> near_here = text::nearest_names(last.name, here);
    // What is left of the whole name after the prefix and the field's name is its indexes, put
    // back on each suggestion. For "pages[0].duratoin[2]", the 9 characters of the prefix and 8 of
    // the name are skipped, which leaves "[2]".
    std::string indexes = joined(parts, parts.size()).substr(prefix.size() + last.name.size());
    for (std::string& n : near_here) n = prefix + n + indexes;
    std::string near = text::did_you_mean(near_here);
    if (near.empty()) near = text::did_you_mean(whole, anywhere, 2);
    why += near;
    // The wanted record may lie in the part that was lost, so the reason mentions the cut.
    if (f.cut_off()) why += " (it is cut off: " + f.missing + ")";
    return nullptr;
}

// The record a reference starts in, and the path part that names the field.
const record_ref* record_for(const loaded_file& f, std::vector<fields::path_part>& parts,
                             std::string& why) {
    // On success each branch leaves a single part in `parts`, the field with its indexes;
    // find_element relies on that. The list must not be empty on entry, as its front is taken
    // unchecked.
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
        // The index is checked against the file's count before it is used to work out a position
        // in the record list.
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
    // The place is computed, so the prefix is compared as well: a list that is shorter or ordered
    // otherwise gives an error here and not a change to the wrong record.
    if (at < f.records.size() && f.records[at].prefix == prefix) {
        // The record's part has done its work; the field's part moves to the front.
        parts.erase(parts.begin());
        return &f.records[at];
    }
    why = prefix + " is not in the file";
    return nullptr;
}

// A value as show prints it may be followed by its meaning: "3  (Captain)".
// Nothing when there is none to drop.
std::optional<std::string_view> without_meaning(std::string_view v) {
    // An empty value (a run of no bytes) leaves its meaning alone.
    if (!v.empty() && v.front() == '(' && v.back() == ')') return v.substr(0, 0);
    // Cuts at the first " (" when the value ends in a bracket. In "3  (Captain)" that is at the
    // second blank, and trim drops the first, leaving "3".
    size_t at = v.find(" (");
    if (at == std::string_view::npos || v.empty() || v.back() != ')') return std::nullopt;
    return trim(v.substr(0, at));
}

// A value in double quotes: the text inside, up to the closing quote that
// no backslash escapes; what follows may only be a meaning in brackets.
std::optional<std::string_view> quoted_text(std::string_view v, std::string& why) {
    // The caller has seen the opening quote at position 0. A backslash takes the next character
    // with it, so an escaped quote does not end the text; after a trailing backslash i can pass
    // the end, hence the test with >=.
    size_t i = 1;
    while (i < v.size() && v[i] != '"') i += v[i] == '\\' ? 2 : 1;
    if (i >= v.size()) {
        why = "the text has no closing double quote";
        return std::nullopt;
    }
    std::string_view after = trim(v.substr(i + 1));
    if (!after.empty() && after.front() != '(') {
        why = "only a meaning in brackets may follow the closing quote, not " + std::string(after);
        return std::nullopt;
    }
    // The escapes are still in the text; text_bytes turns them into bytes when called with
    // `escapes` set.
    return v.substr(1, i - 1);
}

// The value 0 to 15, or -1 for any other character, which lets callers test a digit and read it in
// one step.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tries a plain integer first and the value names last. The result is not checked against the
// field's range: apply_assignment does that afterwards.
std::optional<int64_t> number_of(const fields::field& fd, std::string_view value,
                                 std::string& why) {
    std::optional<int64_t> v = fields::parse_integer(value);
    // In a signed field one byte wide with 127 as its highest value, 0xFF reads as 255, lies below
    // 256 and becomes -1. A decimal 255 is not turned round and fails the range check.
    bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    // A hex value gives the bytes as show prints unused slots: high byte first.
    if (v && hex && fd.type == fields::kind::signed_int && *v > fields::max_value(fd) &&
        *v < (int64_t{1} << (8 * fd.width)))
        v = *v - (int64_t{1} << (8 * fd.width));
    // A negative number for an unsigned field is its two's complement where
    // the table names that value: -1 is the none of a flight group word.
    if (v && *v < 0 && fd.type == fields::kind::unsigned_int) {
        // In a field two bytes wide, -1 becomes 65535, but just when the table has a name for
        // 65535; otherwise the negative number goes on to the range check.
        int64_t wrapped = *v + (int64_t{1} << (8 * fd.width));
        for (const fields::value_name& n : fd.values) {
            if (n.value == wrapped) return wrapped;
        }
    }
    if (v) return v;
    // A number too big for any integer is named as it was typed, not as none.
    std::string_view digits = value;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    // All digits and yet not parsed: the number is too long, so the message gives the field's
    // range and no search by name is made.
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        why = std::string(value) + " does not fit (" + std::to_string(fields::min_value(fd)) +
              " to " + std::to_string(fields::max_value(fd)) + ")";
        return std::nullopt;
    }
    return value_by_name(fd, value, why);
}

}  // namespace

bool has_closed_values(const fields::field& fd) {
    return fd.values.size() >= 2 && fd.describe == nullptr;
}

std::optional<int64_t> value_by_name(const fields::field& fd, std::string_view text,
                                     std::string& why) {
    std::string shown(text);
    if (fd.values.empty()) {
        why = "\"" + shown + "\" is no number";
        return std::nullopt;
    }
    // A full name wins before any part is tried. With the names "Red" and "Red 2", typing "red"
    // finds the first at once and is not reported as ambiguous.
    for (const fields::value_name& n : fd.values) {
        if (same_letters(n.name, text)) return n.value;
    }
    std::vector<std::string> typed = words_of(text);
    const fields::value_name* found = nullptr;
    std::vector<const fields::value_name*> tied;
    int best = 0;
    // Text without letters or digits has no words and would match every name with the top grade.
    if (!typed.empty()) {
        for (const fields::value_name& n : fd.values) {
            int grade = word_match(typed, words_of(n.name));
            // Keeps the names of the best grade so far: a better one empties the list, an equal
            // one joins it. Typing "red" prefers "Red Wing" (whole word, 2) to "Reddish" (start of
            // a word, 1), and one name left over is the answer.
            if (grade == 0 || grade < best) continue;
            if (grade > best) tied.clear();
            best = grade;
            tied.push_back(&n);
        }
    }
    if (tied.size() == 1) {
        found = tied.front();
        return found->value;
    }
    // Takes a list of pointers, so that the tied names and the whole table are printed alike, each
    // as its number and its name.
    auto listed = [](const auto& list) {
        std::string s;
        for (const fields::value_name* n : list)
            s += (s.empty() ? "" : ", ") + std::to_string(n->value) + " " + n->name;
        return s;
    };
    if (tied.size() > 1) {
        why = "\"" + shown + "\" could be " + listed(tied);
        return std::nullopt;
    }
    std::vector<const fields::value_name*> all;
    for (const fields::value_name& n : fd.values) all.push_back(&n);
    why = "\"" + shown + "\" is no number nor a name of one of its values (" + listed(all) + ")";
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> text_bytes(std::string_view text, size_t width, bool escapes,
                                               std::string& why) {
    std::vector<uint8_t> out;
    // The width may be SIZE_MAX, so the text's own length bounds the reserve; no character or
    // escape makes more bytes than it takes up.
    out.reserve(std::min(width, text.size()));
    for (size_t i = 0; i < text.size();) {
        if (escapes && text[i] == '\\') {
            // A backslash at the very end sees a NUL as its next character, which is no known
            // escape and leads to the error below.
            char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (next == '\\' || next == '"') {
                out.push_back(static_cast<uint8_t>(next));
                i += 2;
                continue;
            }
            int hi = next == 'x' && i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
            // lo stays -1 when hi is bad or the text ends early, so one test covers all the ways
            // to fail. In \x1F, hi is 1 and lo 15, which makes the byte 31.
            int lo = hi >= 0 && i + 3 < text.size() ? hex_digit(text[i + 3]) : -1;
            if (lo < 0) {
                why =
                    "a backslash must be followed by another, by a double quote or by x and "
                    "two hex digits";
                return std::nullopt;
            }
            out.push_back(static_cast<uint8_t>(hi * 16 + lo));
            i += 4;
            continue;
        }
        // A length of 0 after the call means that no UTF-8 character starts here; otherwise it is
        // the number of bytes to step over.
        size_t length = 0;
        char32_t cp = text::decode_utf8(text, i, length);
        if (length == 0) {
            static const char digits[] = "0123456789abcdef";
            auto b = static_cast<unsigned char>(text[i]);
            why = std::string("the byte \\x") + digits[b >> 4] + digits[b & 15] +
                  " is not UTF-8 (a byte of its own is written \\xNN in double quotes)";
            return std::nullopt;
        }
        int byte = text::unicode_to_cp437(cp);
        // A result of 0 is refused along with the negative ones, because NUL is the padding of a
        // text field. A zero byte can be given on purpose as \x00 with escapes on.
        if (byte <= 0) {
            why = "the character " + code_point_text(cp) + " is not in code page 437";
            return std::nullopt;
        }
        out.push_back(static_cast<uint8_t>(byte));
        i += length;
    }
    // The length is counted in code page bytes: an accented letter of two UTF-8 bytes takes one. A
    // text of exactly `width` bytes fits and has no NUL after it.
    if (out.size() > width) {
        why = "the text takes " + std::to_string(out.size()) + " bytes, the field holds " +
              std::to_string(width);
        return std::nullopt;
    }
    if (width != SIZE_MAX) out.resize(width, 0);
    return out;
}

// Parses the path, finds the record and then the field in its table; the first step that fails
// gives the reason. The result holds pointers into the file's records and tables and must not be
// kept once they are laid out again.
std::optional<named_element> find_element(const loaded_file& f, const std::string& name,
                                          std::string& why) {
    std::string reason;
    auto parts = fields::parse_path(name, &reason);
    if (!parts) {
        why = name + ": " + reason;
        return std::nullopt;
    }
    const record_ref* r = record_for(f, *parts, reason);
    if (r == nullptr) {
        why = name + ": " + reason;
        return std::nullopt;
    }
    fields::resolved res = fields::resolve(*r->table, parts->front(), &reason);
    if (res.f == nullptr) {
        why = name + ": " + reason;
        return std::nullopt;
    }
    return named_element{r, res.f, res.e};
}

namespace {

// The records move with the sizes: a variable file is laid out again from
// its new bytes.
bool lay_out_again(loaded_file& f, std::vector<uint8_t> bytes) {
    // Records and tables describe the old bytes, so both lists are emptied before view builds them
    // from the new ones. Every record pointer taken before this call is invalid after it. It
    // returns true so that callers can end with it.
    f.storage = std::move(bytes);
    f.records.clear();
    f.tables.clear();
    f.variable->view(f);
    return true;
}

}  // namespace

bool apply_assignment(loaded_file& f, const std::string& text, std::string& why,
                      std::vector<std::string>* warnings) {
    // The first '=' divides the text, so a value may contain further ones.
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
        why = text + ": NAME=VALUE is wanted";
        return false;
    }
    std::string name(trim(std::string_view(text).substr(0, eq)));
    // Blanks at the end are kept, because in an unquoted text field they are part of the text; the
    // other types trim them later.
    std::string_view raw = std::string_view(text).substr(eq + 1);
    // The blanks show puts around '=' are not part of the value.
    while (!raw.empty() && is_blank(raw.front())) raw.remove_prefix(1);
    std::string reason;
    std::optional<named_element> el = find_element(f, name, why);
    if (!el) return false;
    const record_ref* r = el->record;
    const fields::field& fd = *el->field;
    const fields::resolved res{el->field, el->e};
    // The table is recognised by its address, so a field called vehicle_count in another table
    // would not be caught.
    if (f.kind == file_kind::mission && r->table == &mission::header_fields &&
        (std::strcmp(fd.name, "vehicle_count") == 0 || std::strcmp(fd.name, "object_count") == 0)) {
        why = name +
              ": the count of records sets where every later record lies; change it in a dump "
              "together with the records, and write that";
        return false;
    }
    if (f.variable) {
        // A counted text goes over as its bytes, any other value as typed.
        std::string given(trim(raw));
        if (fd.type == fields::kind::counted_text) {
            std::optional<std::string_view> inside = raw;
            bool quoted = !raw.empty() && raw.front() == '"';
            if (quoted) inside = quoted_text(raw, reason);
            // assign_shown gets the first try, with the text still escaped. It has three outcomes:
            // new bytes, a refusal with a reason, or neither, and then the text goes on to the
            // general way below.
            if (inside && f.variable->assign_shown) {
                size_t index = static_cast<size_t>(r - f.records.data());
                auto bytes = f.variable->assign_shown(f, index, fd, *inside, quoted, reason);
                // Return at once: r, fd and res may refer to what has just been rebuilt.
                if (bytes) return lay_out_again(f, std::move(*bytes));
                if (!reason.empty()) {
                    why = name + ": " + reason;
                    return false;
                }
            }
            // SIZE_MAX means no padding and no limit; the bytes then travel to assign in a
            // std::string, which can also hold zero bytes.
            auto bytes = inside ? text_bytes(*inside, SIZE_MAX, quoted, reason) : std::nullopt;
            if (!bytes) {
                why = name + ": " + reason;
                return false;
            }
            given.assign(bytes->begin(), bytes->end());
        } else if (auto bare = without_meaning(given)) {
            // The view points into `given` itself, so its text is copied out before `given` is
            // overwritten.
            given = std::string(*bare);
        }
        size_t index = static_cast<size_t>(r - f.records.data());
        auto bytes = f.variable->assign(f, index, fd, res.e, given, reason);
        if (bytes) return lay_out_again(f, std::move(*bytes));
        // No bytes and no reason means that assign left the value alone; the code below then
        // writes it in place, as for the other kinds.
        if (!reason.empty()) {
            why = name + ": " + reason;
            return false;
        }
    }
    uint8_t* rec = f.record_data(*r);
    if (fd.type == fields::kind::text) {
        // In double quotes, the text as show prints it; without, as it stands.
        std::optional<std::string_view> inside = raw;
        bool quoted = !raw.empty() && raw.front() == '"';
        if (quoted) inside = quoted_text(raw, reason);
        auto bytes = inside ? text_bytes(*inside, fd.width, quoted, reason) : std::nullopt;
        if (!bytes) {
            why = name + ": " + reason;
            return false;
        }
        // text_bytes returned exactly fd.width bytes, so the padding also wipes the tail of a
        // longer old text.
        std::memcpy(rec + fields::element_offset(fd, res.e), bytes->data(), fd.width);
        return true;
    }
    std::string_view value = trim(raw);
    if (fd.type == fields::kind::reserved) {
        size_t width = file_width(f, fd);
        auto bare = without_meaning(value);
        // The value is tried as typed and then without its meaning; put_hex_run writes straight
        // into the record when it accepts one.
        if (!fields::put_hex_run(value, width, rec + fd.offset) &&
            !(bare && fields::put_hex_run(*bare, width, rec + fd.offset))) {
            why = name + ": " + fields::hex_run_wanted(width);
            return false;
        }
        return true;
    }
    // A number or a value name may stand in double quotes too; they are dropped here without any
    // reading of escapes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    std::optional<int64_t> v = number_of(fd, value, reason);
    if (!v) {
        // The whole value came first, since a value's name may itself contain brackets. The reason
        // of this second try is thrown away, so that the message still speaks of what was typed.
        // The shortened value is kept for the reading of units below.
        std::string ignored;
        if (auto bare = without_meaning(value)) {
            value = *bare;
            v = number_of(fd, value, ignored);
        }
    }
    // A value in the units show prints it in: "5 km", "20 min", "2.5 s".
    bool in_units = false;
    if (!v && fd.take) {
        v = fd.take(value, &reason);
        in_units = v.has_value();
    } else if (!v && fd.values.empty() && fields::parse_amount(value)) {
        reason = "\"" + std::string(value) + "\": " + fd.name + " takes a plain number, in no unit";
    }
    if (!v) {
        why = name + ": " + reason;
        return false;
    }
    // Covers numbers, names and amounts alike. For an amount the message gives both the typed text
    // and the number it came to.
    if (!fields::fits(fd, *v)) {
        why = name + ": " + std::string(value) +
              (in_units ? " is " + std::to_string(*v) + ", which" : std::string()) +
              " does not fit (" + std::to_string(fields::min_value(fd)) + " to " +
              std::to_string(fields::max_value(fd)) + ")";
        return false;
    }
    if (warnings != nullptr && has_closed_values(fd) && fields::meaning(fd, *v).empty())
        warnings->push_back(name + ": " + std::to_string(*v) +
                            " is none of the values it names; it is written all the same");
    // Reached after the range check, so a refused number leaves the record untouched.
    fields::put(fd, rec, res.e, *v);
    return true;
}

}  // namespace xwfile
