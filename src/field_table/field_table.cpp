/*
 * Reads, writes, names and parses the fields of binary records, driven by tables of field
 * descriptions. get() and put() move little-endian numbers between a record and 64-bit integers,
 * while the text, word and hex functions turn bytes into printable text and back. parse_path()
 * splits a typed path, and resolve() checks one part of it against a table to give a field and
 * element. sized() makes the table for a record with variable fields. Parsers return an empty
 * result for bad input, and those that take `why` put the reason there unless it is null.
 */
#include "field_table/field_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/cp437.h"
#include "text/nearest.h"

namespace fields {

const field* find(const table& t, std::string_view name) {
    for (const field& f : t.fields) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

// Ends the program when the name is missing, so use it for names fixed in the code; for a typed
// name find() gives null instead.
const field& need(const table& t, const char* name) {
    const field* f = find(t, name);
    if (f == nullptr) {
        std::fprintf(stderr, "the %s field table has no field %s\n", t.kind_name, name);
        std::abort();
    }
    return *f;
}

int64_t get(const field& f, const uint8_t* record, element e) {
    const uint8_t* p = record + element_offset(f, e);
    uint64_t u = 0;
    for (size_t i = 0; i < f.width; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
    // A negative value is brought down by 2 to the power of its bits: FE FF in two bytes reads as
    // 65534, has the sign bit 0x8000 set and becomes 65534 - 65536 = -2. At 8 bytes the final cast
    // does this already, and the shift would push the bit out.
    if (f.type == kind::signed_int && f.width < 8) {
        uint64_t sign = uint64_t{1} << (8 * f.width - 1);
        if (u & sign) return static_cast<int64_t>(u) - static_cast<int64_t>(sign << 1);
    }
    return static_cast<int64_t>(u);
}

int64_t min_value(const field& f) {
    if (f.type != kind::signed_int) return 0;
    return -(int64_t{1} << (8 * f.width - 1));
}

int64_t max_value(const field& f) {
    if (f.type == kind::signed_int) return (int64_t{1} << (8 * f.width - 1)) - 1;
    return (int64_t{1} << (8 * f.width)) - 1;
}

bool fits(const field& f, int64_t value) {
    return is_number(f) && value >= min_value(f) && value <= max_value(f);
}

// Stores the low bytes of the value without a range check, so 65536 would land in two bytes as 0;
// fits() tells beforehand. A negative value needs no special case: -2 is stored as FE FF.
void put(const field& f, uint8_t* record, element e, int64_t value) {
    uint8_t* p = record + element_offset(f, e);
    uint64_t u = static_cast<uint64_t>(value);
    for (size_t i = 0; i < f.width; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

std::optional<int64_t> value_of(const table& t, const uint8_t* record, std::string_view name,
                                element e) {
    const field* f = find(t, name);
    if (f == nullptr || !is_number(*f)) return std::nullopt;
    // get() does not check the element, so one past the field's end has to be stopped here.
    if (e.row >= row_count(*f) || e.index >= index_count(*f)) return std::nullopt;
    return get(*f, record, e);
}

std::string meaning(const field& f, int64_t value) {
    for (const value_name& v : f.values) {
        if (v.value == value) return v.name;
    }
    if (f.describe != nullptr) return f.describe(value);
    return {};
}

// describe_in() is given the whole record, so it can take other fields into account; when it
// returns nothing, the plain meaning is used.
std::string meaning_in(const field& f, const uint8_t* record, int64_t value) {
    if (f.describe_in != nullptr) {
        std::string s = f.describe_in(record, value);
        if (!s.empty()) return s;
    }
    return meaning(f, value);
}

std::string index_name(const field& f, element e) {
    if (e.index < f.index_names.size()) return f.index_names[e.index];
    return {};
}

// decode_text() can turn the output back: a backslash is doubled, and bytes without a plain
// picture become \x and two digits. 0xFF is among these: in code page 437 it is a no-break space
// and would look like an ordinary one.
void append_text_byte(std::string& out, uint8_t c) {
    if (c == '\\') {
        out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
    } else if (c >= 0x80 && c < 0xFF) {
        text::append_utf8(out, text::cp437_to_unicode[c]);
    } else {
        static const char digits[] = "0123456789abcdef";
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    }
}

// Drops the zeros at the end but keeps one inside: 41 00 42 00 00 gives "A\x00B". The number of
// dropped zeros is lost, so a text whose length is stored needs counted_text_of().
std::string text_of(const uint8_t* bytes, size_t width) {
    size_t end = width;
    while (end > 0 && bytes[end - 1] == 0) --end;
    std::string out;
    out.reserve(end);
    for (size_t i = 0; i < end; ++i) append_text_byte(out, bytes[i]);
    return out;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void say(std::string* why, std::string text) {
    if (why != nullptr) *why = std::move(text);
}

}  // namespace

namespace {

// The bytes a text stands for, unpadded.
std::optional<std::vector<uint8_t>> decode_text(std::string_view text, std::string* why) {
    std::vector<uint8_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == '\\') {
                out.push_back('\\');
                ++i;
                continue;
            }
            // hi stays -1 when the x or the first digit is missing, and then lo does too, so one
            // test of lo covers every failure, a text that ends too early included. "\x41" gives 4
            // * 16 + 1 = 65.
            int hi = i + 2 < text.size() && text[i + 1] == 'x' ? hex_digit(text[i + 2]) : -1;
            int lo = hi >= 0 && i + 3 < text.size() ? hex_digit(text[i + 3]) : -1;
            if (lo < 0) {
                say(why, "a backslash must be followed by another or by x and two hex digits");
                return std::nullopt;
            }
            out.push_back(static_cast<uint8_t>(hi * 16 + lo));
            i += 3;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            out.push_back(static_cast<uint8_t>(c));
            continue;
        }
        size_t length = 0;
        char32_t cp = text::decode_utf8(text, i, length);
        int byte = length == 0 ? -1 : text::unicode_to_cp437(cp);
        if (byte <= 0) {
            // Named by its number: the character may be one that must not
            // reach a terminal.
            char shown[16];
            std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(cp));
            say(why, length == 0
                         ? "byte " + std::to_string(i + 1) + " is not UTF-8"
                         : std::string("the character ") + shown + " is not in code page 437");
            return std::nullopt;
        }
        out.push_back(static_cast<uint8_t>(byte));
        i += length - 1;
    }
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> parse_text(std::string_view text, size_t width,
                                               std::string* why) {
    auto out = decode_text(text, why);
    if (!out) return std::nullopt;
    // Counts the decoded bytes, not those typed: an accented letter is two bytes of UTF-8 but
    // takes one in the field. A text that fills the field exactly is accepted and leaves no
    // closing zero.
    if (out->size() > width) {
        say(why, "the text takes " + std::to_string(out->size()) + " bytes, the field holds " +
                     std::to_string(width));
        return std::nullopt;
    }
    out->resize(width, 0);
    return out;
}

sized_table sized(const table& pattern, std::initializer_list<size_t> sizes) {
    return sized(pattern, std::span<const size_t>(sizes.begin(), sizes.size()));
}

// Lays the fields end to end, ignoring the pattern's offsets, and hands the sizes out to the
// variable fields in order. A tag with sizes {5} gets its length word at 0 and its text at 2 with
// width 5, 7 bytes in all.
sized_table sized(const table& pattern, std::span<const size_t> sizes) {
    sized_table s;
    s.fields.assign(pattern.fields.begin(), pattern.fields.end());
    size_t next = 0, at = 0;
    for (field& f : s.fields) {
        f.offset = at;
        if (is_variable(f)) {
            // Missing sizes count as 0 and surplus ones are ignored, without an error, so the
            // caller must pass one for every variable field.
            size_t n = next < sizes.size() ? sizes[next] : 0;
            ++next;
            if (f.type == kind::words)
                f.width = 2 * n;
            else if (is_number(f))
                f.count = n;
            else
                f.width = n;
        }
        at += byte_size(f);
    }
    s.t = {pattern.kind_name, at, s.fields};
    return s;
}

// Adds up the same sizes as sized() without building a table, so the two must be changed together.
// A page rest of 3 words gives 6; a string with {5, 5} gives 2 + 5 + 5 = 12.
size_t sized_record_size(const table& pattern, std::span<const size_t> sizes) {
    size_t next = 0, at = 0;
    for (const field& f : pattern.fields) {
        if (!is_variable(f)) {
            at += byte_size(f);
            continue;
        }
        size_t n = next < sizes.size() ? sizes[next] : 0;
        ++next;
        if (f.type == kind::words)
            at += 2 * n;
        else if (is_number(f))
            at += n * f.width * row_count(f);
        else
            at += n * element_count(f);
    }
    return at;
}

// Zeros at the end belong to a text whose length is stored, so they are written out: 41 00 gives
// "A\x00". text_of() leaves them off, and the last loop adds back as many as it dropped.
std::string counted_text_of(const uint8_t* bytes, size_t width) {
    std::string out = text_of(bytes, width);
    size_t end = width;
    while (end > 0 && bytes[end - 1] == 0) --end;
    for (size_t i = end; i < width; ++i) out += "\\x00";
    return out;
}

// Not padded, unlike the result of parse_text(): the number of bytes returned is the text's own
// length.
std::optional<std::vector<uint8_t>> parse_counted_text(std::string_view text, size_t max,
                                                       std::string* why) {
    auto out = decode_text(text, why);
    if (!out) return std::nullopt;
    if (out->size() > max) {
        say(why, "the text takes " + std::to_string(out->size()) + " bytes, at most " +
                     std::to_string(max) + " fit");
        return std::nullopt;
    }
    return out;
}

// `i` counts words, not bytes. The cast through an unsigned word makes FF FF come out as -1.
int16_t word_at(const uint8_t* bytes, size_t i) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
}

std::string words_of(const uint8_t* bytes, size_t width) {
    std::string out;
    for (size_t i = 0; i < width / 2; ++i) {
        if (i > 0) out += ' ';
        out += std::to_string(word_at(bytes, i));
    }
    return out;
}

// Spaces and commas in any number separate the words, so "1, 2" gives two of them. An empty text
// gives an empty list, which is a valid result and not a failure.
std::optional<std::vector<uint8_t>> parse_words(std::string_view text, std::string* why) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
        if (i == text.size()) break;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
        std::string_view w = text.substr(start, i - start);
        auto v = parse_integer(w);
        // Both readings of a word are accepted: -1 and 65535 are stored as the same FF FF, which
        // words_of() shows as -1.
        if (!v || *v < -32768 || *v > 65535) {
            say(why, "\"" + std::string(w) + "\" is no 16-bit word (-32768 to 65535)");
            return std::nullopt;
        }
        auto u = static_cast<uint16_t>(*v);
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

std::string hex_of(const uint8_t* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

// Takes bare digits in either case, with no prefix or spaces. An empty string gives an empty list,
// not a failure.
std::optional<std::vector<uint8_t>> parse_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = hex_digit(hex[2 * i]);
        int lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

bool put_hex_run(std::string_view hex, size_t width, uint8_t* at) {
    auto bytes = parse_hex(hex);
    // A run of the wrong length is refused before anything is written, so the record stays as it
    // was on failure.
    if (!bytes || bytes->size() != width) return false;
    std::copy(bytes->begin(), bytes->end(), at);
    return true;
}

std::string hex_run_wanted(size_t width) {
    return std::to_string(width) + " bytes in hex (" + std::to_string(2 * width) +
           " digits) are wanted";
}

// Reads names with any number of indexes, joined by points: "icons[3].name" gives icons with index
// 3, then name without one. Whether a field of that name exists is left to resolve().
std::optional<std::vector<path_part>> parse_path(std::string_view text, std::string* why) {
    std::vector<path_part> parts;
    size_t i = 0;
    auto is_name_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    while (true) {
        path_part part;
        size_t start = i;
        while (i < text.size() && is_name_char(text[i])) ++i;
        if (i == start) {
            say(why, "a name is missing in \"" + std::string(text) + "\"");
            return std::nullopt;
        }
        part.name = std::string(text.substr(start, i - start));
        while (i < text.size() && text[i] == '[') {
            size_t close = text.find(']', i);
            if (close == std::string_view::npos) {
                say(why, "a [ without its ] in \"" + std::string(text) + "\"");
                return std::nullopt;
            }
            std::string_view digits = text.substr(i + 1, close - i - 1);
            size_t value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (ec == std::errc::result_out_of_range && end == digits.data() + digits.size()) {
                // A number all the same, as typed: far past any field's end.
                say(why, "the index [" + std::string(digits) + "] is past the end of every field");
                return std::nullopt;
            }
            // Refuses "[]", "[2x]" and "[-1]"; from_chars takes no sign for an unsigned number.
            if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
                say(why, "the index [" + std::string(digits) + "] is not a number from 0 on");
                return std::nullopt;
            }
            part.indexes.push_back(value);
            i = close + 1;
        }
        parts.push_back(std::move(part));
        if (i == text.size()) break;
        if (text[i] != '.') {
            say(why,
                "unexpected \"" + std::string(1, text[i]) + "\" in \"" + std::string(text) + "\"");
            return std::nullopt;
        }
        ++i;
    }
    return parts;
}

// On failure the result is empty and `why` says what is wrong. The number of indexes must be
// exactly what the field takes, so a whole array or row cannot be named here.
resolved resolve(const table& t, const path_part& part, std::string* why) {
    const field* f = find(t, part.name);
    if (f == nullptr) {
        std::vector<std::string> names;
        for (const field& g : t.fields)
            if (g.name[0] != 0) names.emplace_back(g.name);
        say(why, "no field named " + part.name + " in a " + t.kind_name + " record" +
                     text::did_you_mean(part.name, names));
        return {};
    }
    int depth = index_depth(*f);
    if (static_cast<int>(part.indexes.size()) != depth) {
        if (depth == 0)
            say(why, part.name + " is one value and takes no index");
        else if (depth == 1)
            say(why, part.name + " takes one index, 0 to " + std::to_string(f->count - 1));
        else
            say(why, part.name + " takes two indexes, [0 to " + std::to_string(f->rows - 1) +
                         "][0 to " + std::to_string(f->count - 1) + "]");
        return {};
    }
    element e;
    if (depth == 1) e.index = part.indexes[0];
    if (depth == 2) {
        e.row = part.indexes[0];
        e.index = part.indexes[1];
    }
    if (e.row >= row_count(*f) || e.index >= index_count(*f)) {
        say(why, "index out of range: " + part.name + " has " +
                     (depth == 2 ? std::to_string(f->rows) + " rows of " : std::string()) +
                     std::to_string(f->count) + " elements, from 0");
        return {};
    }
    return {f, e};
}

std::string element_name(const field& f, element e) {
    std::string s = f.name;
    auto index = [&s](size_t i) {
        s += '[';
        s += std::to_string(i);
        s += ']';
    };
    if (f.rows != 0) index(e.row);
    if (f.count != 0) index(e.index);
    return s;
}

std::vector<element> elements_of(const field& f) {
    std::vector<element> out;
    out.reserve(element_count(f));
    for (size_t r = 0; r < row_count(f); ++r) {
        for (size_t i = 0; i < index_count(f); ++i) out.push_back({r, i});
    }
    return out;
}

std::optional<int64_t> parse_integer(std::string_view text) {
    bool negative = false;
    std::string_view s = text;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // The sign has been taken off before the prefix, so "-0x10" gives -16. A bare "0x" is too
    // short to count as a prefix and then fails as a decimal number.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    uint64_t u = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), u, base);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    // Stops what an int64_t cannot hold before the cast. The lowest value accepted is therefore
    // -INT64_MAX, and the negation below cannot overflow.
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    int64_t v = static_cast<int64_t>(u);
    return negative ? -v : v;
}

namespace {

// A number of that many steps, or nothing when it is too far from one.
std::optional<int64_t> steps_of(double steps, bool whole, const char* what, std::string_view text,
                                std::string* why) {
    // Up to about 9.007e15 a double holds whole numbers exactly, so within this limit the cast of
    // the rounded value loses nothing.
    if (!std::isfinite(steps) || std::fabs(steps) > 9.0e15) {
        say(why, "that is far beyond any value");
        return std::nullopt;
    }
    double nearest = std::round(steps);
    if (whole && std::fabs(steps - nearest) > 1e-9) {
        say(why, "\"" + std::string(text) + "\" is no whole number of " + what);
        return std::nullopt;
    }
    return static_cast<int64_t>(nearest);
}

}  // namespace

// Splits "2.5 s" into 2.5 and "s". The number ends at the first letter, so "1e3 s" and "inf s" are
// refused; so is a bare number, as it has no unit.
std::optional<amount> parse_amount(std::string_view text) {
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0;
    while (i < text.size() && !letter(text[i]) && text[i] != ' ' && text[i] != '\t') ++i;
    std::string_view number = text.substr(0, i);
    // from_chars accepts a leading minus but not a plus.
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    amount a;
    auto [stop, ec] = std::from_chars(number.data(), number.data() + number.size(), a.number);
    if (number.empty() || ec != std::errc{} || stop != number.data() + number.size())
        return std::nullopt;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    for (; i < text.size(); ++i) {
        if (!letter(text[i])) return std::nullopt;
        a.unit += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    if (a.unit.empty()) return std::nullopt;
    return a;
}

std::optional<int64_t> take_distance(std::string_view text, int per_km, std::string* why) {
    auto a = parse_amount(text);
    if (!a || a->unit != "km") {
        say(why, "\"" + std::string(text) + "\" is no number, nor a distance in km (\"5 km\")");
        return std::nullopt;
    }
    return steps_of(a->number * per_km, false, "", text, why);
}

std::optional<double> seconds_typed(std::string_view text, std::string* why) {
    static constexpr std::string_view seconds[] = {"s", "sec", "secs", "second", "seconds"};
    static constexpr std::string_view minutes[] = {"min", "mins", "minute", "minutes"};
    auto a = parse_amount(text);
    // Also false when the amount could not be parsed, so both kinds of failure reach the message
    // below.
    auto in = [&](const auto& list) {
        return a && std::find(std::begin(list), std::end(list), a->unit) != std::end(list);
    };
    if (in(seconds)) return a->number;
    if (in(minutes)) return a->number * 60;
    say(why, "\"" + std::string(text) +
                 "\" is no number, nor a time in seconds or minutes (\"2.5 s\", "
                 "\"20 min\")");
    return std::nullopt;
}

// "20 min" with a step of 60 gives 1200 / 60 = 20. With `whole`, an amount between two steps is
// refused; otherwise it goes to the nearest one.
std::optional<int64_t> take_time(std::string_view text, double step_seconds, bool whole,
                                 std::string* why) {
    auto s = seconds_typed(text, why);
    if (!s) return std::nullopt;
    return steps_of(*s / step_seconds, whole, step_seconds == 60 ? "minutes" : "steps", text, why);
}

}  // namespace fields
