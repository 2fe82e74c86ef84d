// The field tables: every byte of each record named once, and the names and
// offsets the file formats are known by.

#include "field_table/field_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mission_file/fields.h"
#include "pilot_file/fields.h"

namespace {

// The tables are held by pointer, so the test walks the very tables the programs use. A new
// record's table has to be added here to be covered.
const fields::table* all_tables[] = {&pilot::pilot_fields, &mission::header_fields,
                                     &mission::vehicle_fields, &mission::object_fields};

// The walk carries the end of the last field along, and each field must start exactly there. A gap
// makes the offset too large and an overlap makes it too small, so one comparison catches both.
TEST(FieldTables, EveryByteOfEachRecordIsInExactlyOneFieldInOffsetOrder) {
    for (const fields::table* t : all_tables) {
        SCOPED_TRACE(t->kind_name);
        size_t at = 0;
        std::set<std::string> names;
        for (const fields::field& f : t->fields) {
            EXPECT_EQ(f.offset, at) << f.name;
            // insert() gives false in second for a name already in the set; a name used twice
            // would leave a lookup by name with two answers.
            EXPECT_TRUE(names.insert(f.name).second) << "twice: " << f.name;
            if (fields::is_number(f)) {
                EXPECT_TRUE(f.width == 1 || f.width == 2 || f.width == 4);
            }
            // A reserved field is named after its own offset, as reserved_18 is for the bytes from
            // 18 on. Moving such a field means renaming it.
            if (f.type == fields::kind::reserved) {
                EXPECT_EQ(std::string(f.name), "reserved_" + std::to_string(f.offset));
            }
            // The walk goes on from the field's own offset and not from the expected one, so a gap
            // is reported once and not again at each field after it.
            at = f.offset + fields::byte_size(f);
        }
        // The last field has to end where the record does, which catches bytes left over at the
        // end.
        EXPECT_EQ(at, t->record_size);
    }
}

// Name, offset, bytes of one element, elements: written down from the
// format's description, not from the tables.
struct known {
    const char* name;
    size_t offset;
    // For a text this is the room of the whole text: a name is one element of 16 bytes.
    size_t width;
    // For a field with two indexes this is their product, as in hist_completed, where 6 rows of 16
    // make 96.
    size_t elements;
};

// A helper that returns nothing, as ASSERT needs. When a name is not in the table, ASSERT leaves
// only this call, and the caller's loop goes on to the next field.
void expect_known(const fields::table& t, const known& k) {
    const fields::field* f = fields::find(t, k.name);
    ASSERT_NE(f, nullptr) << k.name;
    EXPECT_EQ(f->offset, k.offset) << k.name;
    EXPECT_EQ(f->width, k.width) << k.name;
    EXPECT_EQ(fields::element_count(*f), k.elements) << k.name;
}

TEST(FieldTables, PilotFieldsLieWhereThePilotFormatHasThem) {
    // Not the whole record: reserved stretches such as the one at 18 are left to the walk over all
    // tables. Neighbours check each other, as tod_1_scores at 760 with 25 scores of 4 bytes ends
    // at 860, where tod_2_scores begins.
    const known cases[] = {
        {"format_byte", 0, 1, 1},
        {"killed_flag", 1, 1, 1},
        {"duty_status", 2, 1, 1},
        {"rank", 3, 1, 1},
        {"tod_total_score", 4, 4, 1},
        {"rating", 8, 2, 1},
        {"tod_medal", 10, 1, 5},  // tours 1 to 3, and 13, 14 for tours 4 and 5
        {"kalidor", 17, 1, 1},
        {"proving_best_scores", 38, 4, 4},  // 50: the B-wing's
        {"proving_levels", 134, 1, 4},      // 137: the B-wing's
        {"last_hist_craft", 158, 1, 1},
        {"last_hist_mission", 159, 1, 1},
        {"hist_x_wing_scores", 160, 4, 16},
        {"hist_y_wing_scores", 224, 4, 16},
        {"hist_a_wing_scores", 288, 4, 16},
        {"hist_future_1_scores", 352, 4, 16},
        {"hist_future_2_scores", 416, 4, 16},
        {"hist_future_3_scores", 480, 4, 16},
        {"hist_completed", 544, 1, 96},
        {"current_tod", 640, 1, 1},
        {"current_tod_mission", 647, 1, 1},
        {"tod_status_mark", 648, 1, 1},
        {"tod_status", 736, 1, 8},
        {"tod_hist_limit", 744, 1, 8},
        {"tod_missions_completed", 752, 1, 8},
        {"tod_1_scores", 760, 4, 25},
        {"tod_2_scores", 860, 4, 25},
        {"tod_3_scores", 960, 4, 25},
        {"tod_4_scores", 1060, 4, 25},
        {"tod_5_scores", 1160, 4, 25},
        {"tod_6_scores", 1260, 4, 25},
        {"tod_7_scores", 1360, 4, 25},
        {"tod_8_scores", 1460, 4, 25},
        {"total_space_kills", 1584, 2, 1},
        {"total_surface_victories", 1588, 2, 1},
        {"vehicle_kills", 1590, 2, 24},
        {"vehicle_captures", 1638, 2, 24},
        {"lasers_fired", 1686, 4, 1},
        {"laser_craft_hits", 1690, 4, 1},
        {"laser_ground_hits", 1694, 4, 1},
        {"projectiles_fired", 1698, 2, 1},
        {"projectile_craft_hits", 1700, 2, 1},
        {"projectile_ground_hits", 1702, 2, 1},
        {"total_craft_lost", 1704, 2, 1},
    };
    for (const known& k : cases) expect_known(pilot::pilot_fields, k);
    // hist_completed[c][m] at 544 + 16c + m.
    const fields::field* hc = fields::find(pilot::pilot_fields, "hist_completed");
    // The last element: 544 + 80 + 15 is 639, one byte before current_tod at 640. An offset worked
    // out with rows and columns exchanged would not land there.
    EXPECT_EQ(fields::element_offset(*hc, {5, 15}), 544u + 16 * 5 + 15);
}

TEST(FieldTables, MissionFieldsLieWhereTheMissionFormatHasThem) {
    // The three end messages of 64 bytes run from 10 to 202, where vehicle_count stands.
    const known header[] = {
        {"format", 0, 1, 1},          {"time_limit", 2, 2, 1},     {"end_event", 4, 2, 1},
        {"random_seed", 6, 2, 1},     {"location", 8, 2, 1},       {"end_messages", 10, 64, 3},
        {"vehicle_count", 202, 1, 1}, {"object_count", 204, 1, 1},
    };
    for (const known& k : header) expect_known(mission::header_fields, k);
    // Each point list holds 7 numbers of 2 bytes, so they follow one another 14 bytes apart: 72,
    // 86, 100, 114.
    const known vehicle[] = {
        {"name", 0, 16, 1},
        {"cargo", 16, 16, 1},
        {"special_cargo", 32, 16, 1},
        {"special_cargo_craft", 48, 2, 1},
        {"type", 50, 1, 1},
        {"radar_id", 52, 1, 1},
        {"status", 54, 2, 1},
        {"count", 56, 1, 1},
        {"extra_waves", 58, 2, 1},
        {"arrival_event", 60, 2, 1},
        {"arrival_delay", 62, 2, 1},
        {"arrival_flight_group", 64, 2, 1},
        {"mothership", 66, 2, 1},
        {"arrive_by_hyperspace", 68, 2, 1},
        {"depart_by_hyperspace", 70, 2, 1},
        {"point_x", 72, 2, 7},
        {"point_y", 86, 2, 7},
        {"point_z", 100, 2, 7},
        {"point_enabled", 114, 2, 7},
        {"formation", 128, 2, 1},
        {"player_craft", 130, 2, 1},
        {"accuracy", 132, 1, 1},
        {"activity", 134, 1, 1},
        {"dock_time_or_throttle", 136, 2, 1},
        {"markings", 138, 2, 2},
        {"importance", 142, 1, 1},
        {"primary_target", 144, 2, 1},
        {"secondary_target", 146, 2, 1},
    };
    for (const known& k : vehicle) expect_known(mission::vehicle_fields, k);
    // Much like the vehicle's record up to the type at 50, but not after it: radar_id takes two
    // bytes here and one there, and offset 54 is the formation here and the status there.
    const known object[] = {
        {"name", 0, 16, 1},  {"cargo", 16, 16, 1},   {"special_cargo", 32, 16, 1},
        {"type", 50, 1, 1},  {"radar_id", 52, 2, 1}, {"formation", 54, 2, 1},
        {"count", 56, 1, 1}, {"x", 58, 2, 1},        {"y", 60, 2, 1},
        {"z", 62, 2, 1},     {"yaw", 64, 2, 1},      {"pitch", 66, 2, 1},
        {"roll", 68, 2, 1},
    };
    for (const known& k : object) expect_known(mission::object_fields, k);
}

TEST(FieldValues, NumbersAreLittleEndianWithTheirSignedness) {
    // No type is given, and the field reads as an unsigned number: that is the default for a field
    // described by its place and width alone.
    const fields::field u16{.name = "u", .offset = 1, .width = 2};
    const fields::field i16{.name = "i", .offset = 1, .width = 2, .type = fields::kind::signed_int};
    const fields::field i8{.name = "b", .offset = 0, .width = 1, .type = fields::kind::signed_int};
    // Bytes 1 and 2 are 0x34 and 0xF2. Low byte first they make 0xF234, which is 62004 unsigned
    // and -3532 signed.
    uint8_t rec[3] = {0xFF, 0x34, 0xF2};
    EXPECT_EQ(fields::get(u16, rec), 0xF234);
    EXPECT_EQ(fields::get(i16, rec), int16_t(0xF234));
    EXPECT_EQ(fields::get(i8, rec), -1);
    // The ends of each range and the first value past them. A value is checked with fits before
    // put, so nothing is cut down to the field's width unnoticed.
    EXPECT_TRUE(fields::fits(i16, -32768));
    EXPECT_FALSE(fields::fits(i16, 32768));
    EXPECT_TRUE(fields::fits(u16, 65535));
    EXPECT_FALSE(fields::fits(u16, -1));
    // The empty braces stand for the first element. -2 is 0xFFFE in 16 bits, so the low byte 0xFE
    // comes first.
    fields::put(i16, rec, {}, -2);
    EXPECT_EQ(rec[1], 0xFE);
    EXPECT_EQ(rec[2], 0xFF);
}

TEST(FieldValues, TextsComeBackByteForByte) {
    const struct {
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{'R', 'e', 'd', 0, 0, 0}, "Red"},
        {{0, 0, 0, 0, 0, 0}, ""},
        {{'a', 0, 'b', 0, 0, 0}, "a\\x00b"},
        {{'\\', 'x', 0xFF, 0x7F, '"', 0}, "\\\\x\\xff\\x7f\""},
        {{'a', 'b', 'c', 'd', 'e', 'f'}, "abcdef"},
        // Letters above ASCII as the code page's characters; 0xFF, a blank
        // that looks like a space, keeps its escape.
        {{'Z', 0x94, 0x81, 0xE1, 0xFE, 0}, "Z\u00f6\u00fc\u00df\u25a0"},
        {{0x80, 0xFF, 0xFE, 0, 0, 0}, "\u00c7\\xff\u25a0"},
        {{0xB3, 0xC4, 0xDA, 0, 0, 0}, "\u2502\u2500\u250c"},
    };
    // Each case goes both ways, from bytes to text and back. NULs at the end are padding: they are
    // not shown, and parse_text puts them back up to the size it is given. A NUL with something
    // after it has to be shown as \x00, or that something would be lost.
    for (const auto& c : cases) {
        EXPECT_EQ(fields::text_of(c.bytes.data(), c.bytes.size()), c.text);
        auto back = fields::parse_text(c.text, c.bytes.size());
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.bytes) << c.text;
    }
    std::string why;
    // Seven letters for six bytes: a text too long is refused, not cut.
    EXPECT_FALSE(fields::parse_text("abcdefg", 6, &why));
    EXPECT_NE(why.find("holds 6"), std::string::npos);
    // A backslash alone, one hex digit where two are wanted, a digit that is not hex, and a letter
    // that begins no escape.
    for (const char* bad : {"\\", "\\x1", "\\xg0", "a\\q"})
        EXPECT_FALSE(fields::parse_text(bad, 6)) << bad;
    // Letters the code page lacks, and bytes that are no UTF-8, are refused
    // rather than stored as bytes of some other character.
    const struct {
        const char* text;
        const char* why;
    } refused[] = {
        {"\u20ac", "U+20AC is not in code page 437"},
        {"a\u202e", "U+202E is not in code page 437"},
        {"ab\xc3", "byte 3 is not UTF-8"},
        {"\xf6", "byte 1 is not UTF-8"},
    };
    for (const auto& r : refused) {
        // Cleared for each case, so that a refusal which gives no reason cannot pass on the words
        // of the one before.
        why.clear();
        EXPECT_FALSE(fields::parse_text(r.text, 6, &why)) << r.text;
        EXPECT_NE(why.find(r.why), std::string::npos) << r.text << ": " << why;
    }
    // A letter takes one byte of the field.
    EXPECT_EQ(fields::parse_text("\u00f6\u00f6\u00f6\u00f6\u00f6\u00f6", 6),
              std::vector<uint8_t>(6, 0x94));
}

// parse_path looks at the form alone and resolve holds the result against a table, so a name that
// no table has still parses.
TEST(FieldPaths, NamesAndIndexesAreTakenApartAndChecked) {
    std::string why;
    auto p = fields::parse_path("vehicles[12].point_x[3]", &why);
    ASSERT_TRUE(p) << why;
    ASSERT_EQ(p->size(), 2u);
    EXPECT_EQ((*p)[0].name, "vehicles");
    // The indexes belong to the part they follow, so each part keeps its own list.
    EXPECT_EQ((*p)[0].indexes, std::vector<size_t>{12});
    EXPECT_EQ((*p)[1].indexes, std::vector<size_t>{3});
    // Nothing at all, a bracket left open, an index below zero or not a number, an empty part
    // between dots, a bracket never opened, and a space.
    for (const char* bad : {"", "rank[", "rank[-1]", "rank[x]", "a..b", "rank]", "rank x"})
        EXPECT_FALSE(fields::parse_path(bad)) << bad;

    // As many indexes are wanted as the field has dimensions: rank takes none, not even [0], and
    // hist_completed takes both. tod_status[7] is 736 + 7, and index 8 is already past its end.
    const struct {
        const char* ref;
        bool ok;
        size_t offset;
    } cases[] = {
        {"rank", true, 3},
        {"rank[0]", false, 0},
        {"tod_status[7]", true, 743},
        {"tod_status[8]", false, 0},
        {"tod_status", false, 0},
        {"hist_completed[2][4]", true, 544 + 32 + 4},
        {"hist_completed[6][0]", false, 0},
        {"hist_completed[1]", false, 0},
        {"nothing", false, 0},
    };
    for (const auto& c : cases) {
        auto parts = fields::parse_path(c.ref);
        ASSERT_TRUE(parts) << c.ref;
        fields::resolved r = fields::resolve(pilot::pilot_fields, parts->front(), &why);
        // A null f is how resolve refuses; why then holds the reason and is printed when a case
        // goes wrong.
        EXPECT_EQ(r.f != nullptr, c.ok) << c.ref << ": " << why;
        if (r.f && c.ok) {
            EXPECT_EQ(fields::element_offset(*r.f, r.e), c.offset) << c.ref;
        }
    }
}

TEST(FieldValues, ValueOfReadsANamedField) {
    // The record is all zeros, so only the two bytes set below can give the values looked for.
    std::vector<uint8_t> rec(pilot::pilot_fields.record_size);
    rec[3] = 4;
    rec[738] = 2;
    EXPECT_EQ(fields::value_of(pilot::pilot_fields, rec.data(), "rank"), 4);
    // A field with one dimension is indexed by the second number, with the first left at 0: {0, 2}
    // is the byte at 736 + 2.
    EXPECT_EQ(fields::value_of(pilot::pilot_fields, rec.data(), "tod_status", {0, 2}), 2);
    // An index past the end gives no value rather than the byte that happens to lie there, and a
    // reserved field gives none even though its bytes exist.
    EXPECT_FALSE(fields::value_of(pilot::pilot_fields, rec.data(), "tod_status", {0, 8}));
    EXPECT_FALSE(fields::value_of(pilot::pilot_fields, rec.data(), "reserved_18"));
    const fields::field* r = fields::find(pilot::pilot_fields, "rank");
    EXPECT_EQ(fields::meaning(*r, 4), "Commander");
    // A number without a meaning gives an empty text, not an error, so a caller must be ready for
    // it.
    EXPECT_EQ(fields::meaning(*r, 9), "");
}

}  // namespace

namespace {

// Variable-length records: a pattern's variable fields take their sizes in
// order, and what follows them moves up.
TEST(FieldTables, SizedTablesGiveEachVariableFieldItsSizeInOrder) {
    // In a pattern each variable field has width 0 and stands at the offset where the fixed bytes
    // before it end, so text, marks and list all stand at 2. The record size of 4 is that of the
    // two fixed numbers alone.
    static const fields::field pattern[] = {
        {"length", 0, 2},
        {"text", 2, 0, fields::kind::counted_text, 0, 0, 0, {}, nullptr, {}, nullptr, "length"},
        {"marks", 2, 0, fields::kind::reserved, 0, 0, 0, {}, nullptr, {}, nullptr, "length"},
        {"list", 2, 0, fields::kind::words, 0, 0, 0, {}, nullptr, {}, nullptr, ""},
        {"after", 2, 2},
    };
    const fields::table t{"test", 4, pattern};
    // One size for each variable field: 3 bytes of text, 3 of marks, and 2 words that take 4
    // bytes. The fields then lie at 2, 5 and 8, after lies at 12, and the record ends at 14.
    fields::sized_table s = fields::sized(t, {3, 3, 2});
    fields::sized_table copy = s;  // keeps its own fields
    for (const fields::sized_table* x : {&s, &copy}) {
        // The inner table only points at the list of fields beside it. A plain copy would go on
        // pointing into the original and dangle once that is gone, so the copy has to point at its
        // own.
        EXPECT_EQ(x->t.fields.data(), x->fields.data());
        EXPECT_EQ(x->t.record_size, 2u + 3 + 3 + 4 + 2);
        EXPECT_EQ(fields::need(x->t, "marks").offset, 5u);
        EXPECT_EQ(fields::need(x->t, "list").width, 4u);
        EXPECT_EQ(fields::need(x->t, "after").offset, 12u);
    }
    // With no sizes given, each variable field counts as empty and the fixed size is left.
    EXPECT_EQ(fields::sized(t, {}).t.record_size, 4u);
    const size_t sizes[] = {3, 3, 2};
    // The size alone, worked out without building a table, must agree with the table that was
    // built.
    EXPECT_EQ(fields::sized_record_size(t, sizes), s.t.record_size);
}

TEST(FieldTables, CountedTextsAndWordsRoundTripEveryValue) {
    struct text_case {
        std::vector<uint8_t> bytes;
        const char* shown;
    } texts[] = {
        {{}, ""},
        {{'a', 'b'}, "ab"},
        {{'a', 0, 0}, "a\\x00\\x00"},  // NULs at the end count
        {{0}, "\\x00"},
        {{'\\', 0x82, 0x02}, "\\\\\u00e9\\x02"},
    };
    // Unlike a field of fixed size, a counted text is not padded, so NULs at its end are part of
    // it and have to be shown. The 10 is a limit and not a size: two letters come back as two
    // bytes.
    for (const text_case& c : texts) {
        std::string s = fields::counted_text_of(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(s, c.shown);
        EXPECT_EQ(fields::parse_counted_text(s, 10), c.bytes) << s;
    }
    std::string why;
    EXPECT_FALSE(fields::parse_counted_text("abc", 2, &why));
    EXPECT_NE(why.find("at most 2"), std::string::npos);
    const uint8_t w[] = {0, 0, 0xFF, 0xFF, 0x29, 0, 0x00, 0x80};
    // Words are shown signed: 0xFFFF as -1, and 0x8000, stored as 00 80, as -32768.
    EXPECT_EQ(fields::words_of(w, sizeof w), "0 -1 41 -32768");
    EXPECT_EQ(fields::parse_words("0 -1 41 -32768"), std::vector<uint8_t>(w, w + sizeof w));
    // Typed words may be signed or unsigned, decimal or hex, with commas or blanks between them;
    // 65535 gives the same bytes as -1.
    EXPECT_EQ(fields::parse_words("65535, 0x29"), (std::vector<uint8_t>{0xFF, 0xFF, 0x29, 0}));
    // An empty text is a list of no words and is taken, not refused.
    EXPECT_EQ(fields::parse_words(""), std::vector<uint8_t>{});
    // The first number past each end of the 16-bit range, a word that is no number after one that
    // is, and a fraction. One bad word refuses the whole list.
    for (const char* bad : {"65536", "-32769", "1 x", "1.5"}) {
        EXPECT_FALSE(fields::parse_words(bad, &why)) << bad;
    }
}

}  // namespace

namespace {

// Numbers with their units, as set takes them.
TEST(FieldValues, AmountsAreANumberAndAWord) {
    // The number and unit of a row that is not taken are never looked at.
    struct row {
        const char* typed;
        bool taken;
        double number;
        const char* unit;
    } rows[] = {
        {"5 km", true, 5, "km"},      {"-2.5km", true, -2.5, "km"}, {"+.5 KM", true, 0.5, "km"},
        {"20\tmin", true, 20, "min"}, {"5", false, 0, ""},          {"km", false, 0, ""},
        {"5 k m", false, 0, ""},      {"1e3 km", false, 0, ""},     {"--5 km", false, 0, ""},
        {"5 km2", false, 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        // The unit comes back in small letters, and the blank before it may be a tab or left out.
        // An exponent and a second word are refused.
        auto a = fields::parse_amount(r.typed);
        ASSERT_EQ(a.has_value(), r.taken);
        // There is nothing to compare when a refusal was expected and given.
        if (!a) continue;
        EXPECT_EQ(a->number, r.number);
        EXPECT_EQ(a->unit, r.unit);
    }
    // Times in steps: to the nearest, or whole ones only.
    EXPECT_EQ(fields::take_time("0.1 s", 1.0 / 8, false, nullptr), std::optional<int64_t>(1));
    EXPECT_EQ(fields::take_time("1 minute", 1.0 / 8, false, nullptr), std::optional<int64_t>(480));
    // Half of a step of 60 seconds is refused, because the third argument asks for whole steps.
    EXPECT_FALSE(fields::take_time("30 s", 60, true, nullptr));
    // A number of 400 digits is beyond what a double can hold, so it must be refused before it is
    // turned into a whole number.
    EXPECT_FALSE(fields::take_distance(std::string(400, '9') + " km", 160, nullptr));
}

}  // namespace
