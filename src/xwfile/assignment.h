#pragma once
// Changes of named fields, as set takes them: "rank=3", "tod_status[2]=3",
// "vehicles[0].count=4", "vehicles[1].name=Red 2", "rank=Captain", and any
// line show prints ("vehicles[1].name = \"Red 2\"", "rank = 3  (Captain)").
// The values are read here for JSON documents too, so that write and set
// take the same texts and the same value names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field_table/field_table.h"
#include "xwfile/loaded_file.h"

namespace xwfile {

// One element of a file named as show names it ("vehicles[1].name",
// "tod_status[2]", "rank"; a mission's header fields with or without
// "header."). Nothing, with the reason in `why` (naming it), for a name, an
// index or a record the file does not have.
struct named_element {
    const record_ref* record = nullptr;
    const fields::field* field = nullptr;
    fields::element e;
};
std::optional<named_element> find_element(const loaded_file& f, const std::string& name,
                                          std::string& why);

// Applies one NAME=VALUE to the file's records. False, with the reason in
// `why` (naming the field), when the name, an index or the value is wrong;
// the records are then as they were. A value that fits the field but is
// none of its named values is written, with a line on `warnings`.
bool apply_assignment(loaded_file& f, const std::string& text, std::string& why,
                      std::vector<std::string>* warnings = nullptr);

// The bytes of a text field from text as a user gives it: UTF-8, each
// character turned into its code page 437 byte, NUL-padded to `width`. With
// `escapes`, \\ is a backslash, \" a double quote and \xNN the byte NN, as
// show prints them. A width of SIZE_MAX pads nothing: the bytes are as many
// as the text makes (a counted text). Nothing, with the reason in `why`, for a character the
// code page lacks, text that is not UTF-8, a bad escape or too long a text.
std::optional<std::vector<uint8_t>> text_bytes(std::string_view text, size_t width, bool escapes,
                                               std::string& why);

// The value a name stands for in a field's value table: the name in any
// case, or an unambiguous part of it made of whole words or their starts
// ("complete" for "Tour Is COMPLETE", "capt" for "Captain"). Nothing, with
// the reason in `why` when a name was meant but matches none or several.
std::optional<int64_t> value_by_name(const fields::field& fd, std::string_view text,
                                     std::string& why);

// Whether the field's values are all named, so that any other is worth a
// word: a table of two names or more and no computed meaning.
bool has_closed_values(const fields::field& fd);

}  // namespace xwfile
