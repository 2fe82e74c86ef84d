/*
 * Describes the records of a briefing file as constant tables: the name, offset, width and type of
 * the fields, names for coded values, and function pairs that show a number in units and read it
 * back. Small helpers build the fields, arrays collect them, and the tables at the end refer to
 * the arrays. Fields that vary in length stand in the tables with a width of 0, which
 * fields::sized() fills in for a given record. is_derived() tells which fields are recomputed
 * instead of set.
 */
#include "briefing_file/fields.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace brf {

using fields::field;
using fields::kind;
using fields::value_name;

namespace {

// 160 units to a kilometre, as in the mission.
std::string distance_meaning(int64_t v) {
    // Adding 80, half the divisor, rounds to the nearest hundredth of a kilometre: 250 units give
    // 25080 / 160 = 156, shown as "1.56 km".
    int64_t hundredths = (std::abs(v) * 100 + 80) / 160;
    std::string s = v < 0 && hundredths != 0 ? "-" : "";
    s += std::to_string(hundredths / 100) + ".";
    s += static_cast<char>('0' + hundredths % 100 / 10);
    s += static_cast<char>('0' + hundredths % 10);
    return s + " km";
}

// 8 ticks a second.
std::string ticks_meaning(int64_t v) {
    // An eighth of a second is 125 thousandths, so a remainder from 1 to 7 makes three digits
    // without padding: 9 ticks are "1.125 s". The loop below looks for a point before it strips
    // zeros, so that 80 ticks stay "10".
    std::string s = std::to_string(v / 8);
    if (v % 8 != 0) s += "." + std::to_string(v % 8 * 125);
    while (s.find('.') != std::string::npos && s.back() == '0') s.pop_back();
    return s + " s";
}

// The same in the units shown.
std::optional<int64_t> distance_value(std::string_view text, std::string* why) {
    // Rounds to the nearest unit, so "1.25 km" gives 200 and "0.01 km", 1.6 units, gives 2.
    return fields::take_distance(text, 160, why);
}
std::optional<int64_t> ticks_value(std::string_view text, std::string* why) {
    // The time need not fall on a tick: "2.5 s" gives 20, while "0.1 s" is 0.8 of a tick and gives
    // 1.
    return fields::take_time(text, 1.0 / 8, false, why);
}
std::optional<int64_t> minutes_value(std::string_view text, std::string* why) {
    // Here the amount must come out whole: "120 s" gives 2, while "90 s" is 1.5 minutes and is
    // refused with a reason.
    return fields::take_time(text, 60, true, why);
}

std::string minutes_meaning(int64_t v) {
    if (v == 0) return "none";
    return std::to_string(v) + (v == 1 ? " minute" : " minutes");
}

// The icon types; 25 is the B-wing, which has no craft type of its own in a
// mission (a Y-wing of status 10 or more).
const value_name craft_names[] = {
    {0, "none"},
    {1, "X-wing"},
    {2, "Y-wing"},
    {3, "A-wing"},
    {4, "TIE fighter"},
    {5, "TIE interceptor"},
    {6, "TIE bomber"},
    {7, "assault gunboat"},
    {8, "transport"},
    {9, "shuttle"},
    {10, "tug"},
    {11, "container"},
    {12, "freighter"},
    {13, "Calamari cruiser"},
    {14, "Nebulon-B frigate"},
    {15, "Corellian corvette"},
    {16, "Star Destroyer"},
    {17, "TIE Advanced"},
    {18, "mine 1"},
    {19, "mine 2"},
    {20, "mine 3"},
    {21, "mine 4"},
    {22, "satellite"},
    {23, "nav buoy"},
    {24, "probe"},
    {25, "B-wing"},
};
const value_name iff_names[] = {
    {0, "default"}, {1, "Rebel"}, {2, "Imperial"}, {3, "neutral"}, {4, "neutral 2"}};
const value_name end_event_names[] = {
    {0, "capture possible"}, {1, "rescued, clear laser tower"}, {5, "hit exhaust port"}};
const value_name location_names[] = {{0, "space"}, {1, "Death Star surface"}};
const value_name no_yes[] = {{0, "no"}, {1, "yes"}};
const value_name player_names[] = {{0, "no"}, {1, "the player's"}};

constexpr field word(const char* name, size_t offset) {
    return {name, offset, 2};
}
constexpr field signed_word(const char* name, size_t offset) {
    return {name, offset, 2, kind::signed_int};
}
constexpr field count_word(const char* name) {
    return {name, 0, 2};
}

const field header[] = {word("version", 0), word("icon_count", 2), word("coordinate_set_count", 4)};

field km(const char* name, size_t offset) {
    field f = signed_word(name, offset);
    f.describe = distance_meaning;
    f.take = distance_value;
    return f;
}
const field coordinate[] = {km("x", 0), km("y", 2), km("z", 4)};

field valued(field f, std::span<const value_name> v) {
    f.values = v;
    return f;
}
const field icon[] = {
    valued(word("craft_type", 0), craft_names),
    valued(word("iff", 2), iff_names),
    word("craft_count", 4),
    word("waves", 6),
    {"name", 8, 16, kind::text},
    {"cargo", 24, 16, kind::text},
    {"special_cargo", 40, 16, kind::text},
    signed_word("special_cargo_craft", 56),
    signed_word("yaw", 58),
    signed_word("pitch", 60),
    signed_word("roll", 62),
};

const field layout_count[] = {count_word("layout_count")};
const field viewport[] = {signed_word("top", 0), signed_word("left", 2), signed_word("bottom", 4),
                          signed_word("right", 6), valued(word("visible", 8), no_yes)};
const field page_count[] = {count_word("page_count")};

field timed(field f) {
    f.describe = ticks_meaning;
    f.take = ticks_value;
    return f;
}
const field page[] = {timed(word("duration", 0)), word("word_count", 2), word("coordinate_set", 4),
                      word("layout", 6)};
// The width of 0 is a placeholder: sized() makes it 2 * n bytes for a record of n words.
field words_field(const char* name) {
    field f{name, 0, 0, kind::words};
    f.sized_by = "";
    return f;
}
const field event[] = {words_field("")};
const field rest[] = {words_field("rest")};

field minutes(field f) {
    f.describe = minutes_meaning;
    f.take = minutes_value;
    return f;
}
const field mission_header[] = {
    minutes(word("time_limit", 0)),
    valued(word("end_event", 2), end_event_names),
    word("random_seed", 4),
    valued(word("location", 6), location_names),
    {"end_messages", 8, 64, kind::text, 3},
};

// The loader reads five words, four runs of 14 bytes, then twelve words, the
// second of which marks the player's icon; nothing else of it is known.
const field icon_extra[] = {
    {"reserved_0", 0, 10, kind::reserved},   {"reserved_10", 10, 56, kind::reserved},
    {"reserved_66", 66, 2, kind::reserved},  valued(word("player", 68), player_names),
    {"reserved_70", 70, 20, kind::reserved},
};

const field tag_count[] = {count_word("tag_count")};
// The highlights carry offset 2 just as the text does; sized() then lays the fields end to end.
// For a string of 5 characters the text stands at 2, the highlights at 7, and the record takes 12
// bytes.
field counted(const char* name, kind k, const char* note = nullptr) {
    field f{name, 2, 0, k};
    f.sized_by = "length";
    f.note = note;
    return f;
}
const field tag[] = {word("length", 0), counted("text", kind::counted_text)};
const field string_count[] = {count_word("string_count")};
const field string[] = {
    word("length", 0), counted("text", kind::counted_text),
    counted("highlights", kind::reserved, "one a character, non-zero: highlighted")};

// Takes the end of the last field as the record's size, so the fields must stand in offset order
// and the last one must reach the record's end. For an icon that is 62 + 2 = 64.
template <size_t N>
constexpr size_t size_of(const field (&f)[N]) {
    return f[N - 1].offset + fields::byte_size(f[N - 1]);
}

}  // namespace

// The arrays must be defined above the tables: some are filled by ordinary functions at startup,
// which runs in order of definition within a file, and size_of() reads their offsets then.
const fields::table header_fields{"briefing header", size_of(header), header};
const fields::table coordinate_fields{"coordinate", size_of(coordinate), coordinate};
const fields::table icon_fields{"icon", size_of(icon), icon};
const fields::table layout_count_fields{"layout count", 2, layout_count};
const fields::table viewport_fields{"viewport", size_of(viewport), viewport};
const fields::table page_count_fields{"page count", 2, page_count};
const fields::table page_fields{"page", size_of(page), page};
// Where a pattern has variable fields, its size counts just the fixed part: nothing here, two
// bytes for the length word of a tag or string. The real size comes from sized().
const fields::table event_fields{"event", 0, event};
const fields::table rest_fields{"page rest", 0, rest};
const fields::table mission_header_fields{"mission header", size_of(mission_header),
                                          mission_header};
const fields::table icon_extra_fields{"icon extra", size_of(icon_extra), icon_extra};
const fields::table tag_count_fields{"tag count", 2, tag_count};
const fields::table tag_fields{"tag", 2, tag};
const fields::table string_count_fields{"string count", 2, string_count};
const fields::table string_fields{"string", 2, string};

// Holds pointers to the tables themselves, not copies, as is_derived() knows a table by its
// address.
const fields::table* const all_tables[15] = {
    &header_fields,   &coordinate_fields,     &icon_fields,       &layout_count_fields,
    &viewport_fields, &page_count_fields,     &page_fields,       &event_fields,
    &rest_fields,     &mission_header_fields, &icon_extra_fields, &tag_count_fields,
    &tag_fields,      &string_count_fields,   &string_fields,
};

// Tables are compared by address, so pass the pattern itself: the table sized() builds is a new
// object and would match none of these, giving false even for a tag's length.
bool is_derived(const fields::table& t, const fields::field& f) {
    const char* n = f.name;
    if (&t == &header_fields)
        return std::strcmp(n, "icon_count") == 0 || std::strcmp(n, "coordinate_set_count") == 0;
    if (&t == &page_fields) return std::strcmp(n, "word_count") == 0;
    if (&t == &tag_fields || &t == &string_fields) return std::strcmp(n, "length") == 0;
    return &t == &layout_count_fields || &t == &page_count_fields || &t == &tag_count_fields ||
           &t == &string_count_fields;
}

}  // namespace brf
