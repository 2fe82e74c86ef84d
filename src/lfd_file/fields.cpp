/*
 * Describes the records of an LFD file as constant tables. Each array gives its fields' names,
 * offsets, widths and kinds, and each table wraps one array with a title and the record's fixed
 * byte count. Header and RMAP entry share one array, since an entry is a copy of a header.
 */
#include "lfd_file/fields.h"

namespace lfd {

namespace {

using fields::field;
using fields::kind;

const field header[] = {
    {"type", 0, 4, kind::text},
    {"name", 4, 8, kind::text},
    {"length", 12, 4, kind::signed_int},
};

field variable(field f, const char* sized_by) {
    f.sized_by = sized_by;
    return f;
}

const field data[] = {
    variable({"data", 0, 0, kind::reserved, 0, 0, 0, {}, nullptr, {}, "data"}, "")};
const field count[] = {{"count", 0, 2, kind::unsigned_int}};
const field string_head[] = {{"length", 0, 2, kind::unsigned_int}};
// The substring's NUL is the last byte of its text, which drops it.
const field substring[] = {variable({"", 0, 0, kind::text}, "")};
// The text starts at 2, right behind the two-byte length that sizes it: a length of 5 makes a
// record of 7 bytes.
const field odd_string[] = {{"length", 0, 2, kind::unsigned_int},
                            variable({"text", 2, 0, kind::counted_text}, "length")};

}  // namespace

const fields::table header_fields{"resource", 16, header};
const fields::table entry_fields{"rmap entry", 16, header};
const fields::table data_fields{"data", 0, data};
const fields::table count_fields{"text", 2, count};
const fields::table string_fields{"string", 2, string_head};
const fields::table substring_fields{"substring", 0, substring};
const fields::table odd_string_fields{"string", 2, odd_string};

}  // namespace lfd
