#pragma once
// Field tables: one table per kind of record (the pilot record, the mission
// header, a vehicle record, an object record) names every byte of it. A
// field is a number, an array of numbers (one or two indexes, from 0 as in
// the file), a text, or a reserved run whose meaning is not known. The tables
// live beside the layouts they describe (pilot_file/fields.h,
// mission_file/fields.h); this module holds what they are made of and how a
// value is read and written through them. No I/O here.
//
// Reading a field's value by name from a record:
//
//     const uint8_t* rec = image.bytes.data();               // a PILOT image
//     std::optional<int64_t> r = fields::value_of(pilot::pilot_fields, rec, "rank");
//     auto t = fields::value_of(pilot::pilot_fields, rec, "tod_status", {0, 2});  // tod_status[2]
//
// or, to look the field up once and read many records:
//
//     const fields::field* f = fields::find(mission::vehicle_fields, "count");
//     int64_t n = fields::get(*f, vehicle_record.data());
//
// A reference written as text ("tod_status[2]", "hist_completed[1][4]") is
// taken apart by parse_path and resolve. An element is {row, index}: row is
// the first index of a two-index field and 0 for every other field.
//
// Variable-length files (briefings, LFD) are made of records whose size
// follows from their own bytes: a text of as many bytes as its length word
// says, an array of as many words as a count says, a list of words. Such a
// file's module keeps one pattern table per kind of record, whose variable
// fields name what sizes them (sized_by), and lays the file out as records,
// each with a table of its own made by sized() with that record's sizes:
//
//     // {length, text[length], highlights[length]}: one size, for both runs
//     fields::sized_table t = fields::sized(brf::string_fields, {length});
//
// Every other function of this kit then works on such a table as on a fixed one.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fields {

enum class kind : uint8_t {
    unsigned_int,  // 1, 2 or 4 bytes, little-endian
    signed_int,    // 1, 2 or 4 bytes, little-endian, two's complement
    text,          // `width` bytes of text, NUL-padded (see text_of)
    reserved,      // `width` bytes of unknown meaning, kept as they are
    counted_text,  // `width` bytes of text, every one of them counted: no padding
    words,         // one element of width / 2 little-endian 16-bit words, a list
};

// The meaning of one value of a field ("Captain" for a rank of 3).
struct value_name {
    int64_t value;
    const char* name;
};

// A meaning computed from the value, for fields whose values have no table
// (a rating's name, a delay in minutes or seconds). Empty when there is none.
using describe_fn = std::string (*)(int64_t value);
// A meaning that depends on other fields of the same record (an object's
// formation word means one thing for a mine and another for a training
// platform). Empty when it has none; the value names then apply.
using describe_in_fn = std::string (*)(const uint8_t* record, int64_t value);

// The other way: a value typed in the units the meaning shows ("5 km",
// "20 min", "2.5 s") as the field's number; nothing, with the reason in
// `why`, for a text in none of its units. See take_distance and take_time.
using take_fn = std::optional<int64_t> (*)(std::string_view text, std::string* why);

// A field whose value names another record of the file by its index from 0
// (a flight group): the records' array ("vehicles") and what a line calls
// one ("flight group").
struct reference {
    const char* records;
    const char* what;
};

struct field {
    const char* name;
    size_t offset;  // of the first element, from the start of the record
    size_t width;   // bytes of one element: 1, 2 or 4 for numbers; the length of a text or run
    kind type = kind::unsigned_int;
    size_t count = 0;   // 0: one value; n: an array of n elements, name[0] .. name[n-1]
    size_t rows = 0;    // 0: one index; r: r rows of `count` elements, name[row][i]
    size_t in_use = 0;  // elements of each row that are always shown; the others (unused
                        // slots) only when they are not zero. 0: all are in use.
    std::span<const value_name> values = {};
    describe_fn describe = nullptr;
    std::span<const char* const> index_names = {};  // names of the last index (craft, tour...)
    const char* note = nullptr;                     // a word on the field, for listings
    // A variable field: its width (a text or a run) or its count (an array),
    // or for words its width, is set per record by sized(). The name is the
    // field of the same record that holds the size ("length"), or "" when
    // the size follows from elsewhere (another record, an opcode).
    const char* sized_by = nullptr;
    describe_in_fn describe_in = nullptr;
    const reference* refers = nullptr;
    take_fn take = nullptr;  // a value in the units `describe` shows them in
};

// The table of one kind of record. Its fields lie in offset order and cover
// every byte of the record exactly once.
struct table {
    const char* kind_name;  // "pilot", "header", "vehicle", "object"
    size_t record_size;
    std::span<const field> fields;
};

// A table of one record of a variable-length file: the pattern's fields
// with this record's sizes. Copying keeps the copy's span on its own fields.
struct sized_table {
    std::vector<field> fields;
    table t{};
    sized_table() = default;
    sized_table(const sized_table& o)
        : fields(o.fields), t{o.t.kind_name, o.t.record_size, fields} {}
    sized_table& operator=(const sized_table& o) {
        fields = o.fields;
        t = {o.t.kind_name, o.t.record_size, fields};
        return *this;
    }
};
// The pattern's fields in order, the variable ones (sized_by set) taking the
// sizes one after the other: a byte width for a text or run, a count of
// elements for an array, a count of words for words. Later fields move up.
sized_table sized(const table& pattern, std::initializer_list<size_t> sizes);
sized_table sized(const table& pattern, std::span<const size_t> sizes);
// The record size sized() would give, without making the table.
size_t sized_record_size(const table& pattern, std::span<const size_t> sizes);
inline constexpr bool is_variable(const field& f) {
    return f.sized_by != nullptr;
}

// Which element of a field: row is 0 unless the field has rows.
struct element {
    size_t row = 0;
    size_t index = 0;
};

inline constexpr bool is_number(const field& f) {
    return f.type == kind::unsigned_int || f.type == kind::signed_int;
}
inline constexpr size_t row_count(const field& f) {
    return f.rows == 0 ? 1 : f.rows;
}
inline constexpr size_t index_count(const field& f) {
    return f.count == 0 ? 1 : f.count;
}
inline constexpr size_t element_count(const field& f) {
    return row_count(f) * index_count(f);
}
// How many indexes a reference to one element takes: 0, 1 or 2.
inline constexpr int index_depth(const field& f) {
    return f.rows != 0 ? 2 : (f.count != 0 ? 1 : 0);
}
// Bytes the whole field takes in the record.
inline constexpr size_t byte_size(const field& f) {
    return element_count(f) * f.width;
}
inline constexpr size_t element_offset(const field& f, element e) {
    return f.offset + (e.row * index_count(f) + e.index) * f.width;
}
// An element beyond the field's in-use part: shown only when not zero.
inline constexpr bool is_unused_slot(const field& f, element e) {
    return f.in_use != 0 && e.index >= f.in_use;
}

// The field of that name, or nullptr.
const field* find(const table& t, std::string_view name);
// The field of a name the code itself gives: the tables name every one, and
// the tests look each up, so a missing name cannot go unseen (it aborts).
const field& need(const table& t, const char* name);

// The value of a number element of the record.
int64_t get(const field& f, const uint8_t* record, element e = {});
// Whether the value fits the field's width and signedness.
bool fits(const field& f, int64_t value);
// The smallest and largest value the field holds.
int64_t min_value(const field& f);
int64_t max_value(const field& f);
// Stores a value that fits, little-endian.
void put(const field& f, uint8_t* record, element e, int64_t value);

// The value of the named number field, or nothing for an unknown name, a
// field that is no number or an element outside it.
std::optional<int64_t> value_of(const table& t, const uint8_t* record, std::string_view name,
                                element e = {});

// What a value means: its name in the field's value table, or the computed
// meaning; empty when it has none.
std::string meaning(const field& f, int64_t value);
// The same in its record, where the field has a meaning that depends on the
// record's other fields.
std::string meaning_in(const field& f, const uint8_t* record, int64_t value);
// The name of an element's index ("TIE FIGHTER" for vehicle_kills[3]), or empty.
std::string index_name(const field& f, element e);

// Texts as one printable line that gives back every byte: the characters
// up to the last non-NUL byte, printable ASCII as it is, a backslash as two,
// a byte from 0x80 to 0xFE as its code page 437 letter in UTF-8 ("\x94" is
// o with diaeresis), any other byte (a control byte, a NUL between
// characters, 0xFF, whose glyph is a blank that would pass for a space) as
// \xNN. The NUL bytes after the last character are the padding and are left
// out.
std::string text_of(const uint8_t* bytes, size_t width);
// One byte of a text in that form.
void append_text_byte(std::string& out, uint8_t byte);
// The bytes of a text in that form, NUL-padded to width: \\, \xNN, a UTF-8
// character as its code page 437 byte and an ASCII byte as itself. Nothing,
// with the reason in `why`, when it is longer than the field, a \x is
// malformed, or the text is not UTF-8 or has a character the code page lacks.
std::optional<std::vector<uint8_t>> parse_text(std::string_view text, size_t width,
                                               std::string* why = nullptr);

// A counted text in that form: every byte counts, so NUL bytes at its end
// are \x00 too; and back, of any length up to `max`.
std::string counted_text_of(const uint8_t* bytes, size_t width);
std::optional<std::vector<uint8_t>> parse_counted_text(std::string_view text, size_t max,
                                                       std::string* why = nullptr);

// Words as signed decimal numbers with one space between; and back, each
// number from -32768 to 65535 (above 32767 taken as its 16-bit pattern).
std::string words_of(const uint8_t* bytes, size_t width);
std::optional<std::vector<uint8_t>> parse_words(std::string_view text, std::string* why = nullptr);
// The i-th word of a run, signed.
int16_t word_at(const uint8_t* bytes, size_t i);

// Bytes as lower-case hex digits, two a byte, and back; parse_hex gives
// nothing for an odd count or a character that is no hex digit.
std::string hex_of(const uint8_t* bytes, size_t n);
std::optional<std::vector<uint8_t>> parse_hex(std::string_view hex);
// A run of `width` bytes given in hex, put at `at`; false, with nothing
// written, when the digits are not exactly that many bytes. hex_run_wanted
// says what was wanted.
bool put_hex_run(std::string_view hex, size_t width, uint8_t* at);
std::string hex_run_wanted(size_t width);

// A reference as text: names joined by dots, each with its indexes,
// "vehicles[0].point_x[3]". Spaces are not allowed.
struct path_part {
    std::string name;
    std::vector<size_t> indexes;
};
// The parts, or nothing, with the reason in `why`, when the text is no reference.
std::optional<std::vector<path_part>> parse_path(std::string_view text, std::string* why = nullptr);

// A field and one element of it, from a name with its indexes. A field of
// one index takes one, of two indexes two, a single value none. Fails
// (nullptr, with the reason in `why`) for an unknown name or a wrong index.
struct resolved {
    const field* f = nullptr;
    element e;
};
resolved resolve(const table& t, const path_part& part, std::string* why = nullptr);

// The name of one element as text: "rank", "tod_status[2]", "hist_completed[1][4]".
std::string element_name(const field& f, element e);

// Every element of a field, in file order.
std::vector<element> elements_of(const field& f);

// Parses a whole decimal number (or 0x hex) as written on a command line.
std::optional<int64_t> parse_integer(std::string_view text);

// A number and its unit as typed: "5 km", "-2.5km", "20 min"; the unit in
// lower case. Nothing for a text that is not a decimal number and a word.
struct amount {
    double number = 0;
    std::string unit;
};
std::optional<amount> parse_amount(std::string_view text);
// A distance typed in km, as units of which `per_km` make a kilometre, to
// the nearest unit.
std::optional<int64_t> take_distance(std::string_view text, int per_km, std::string* why);
// A time typed in seconds or minutes ("2.5 s", "20 min"), as so many steps
// of `step_seconds`. `whole`: a time between two steps is refused; else it
// goes to the nearest.
std::optional<int64_t> take_time(std::string_view text, double step_seconds, bool whole,
                                 std::string* why);
// The seconds of a time typed in seconds or minutes; nothing, with the
// reason, for any other text.
std::optional<double> seconds_typed(std::string_view text, std::string* why);

}  // namespace fields
