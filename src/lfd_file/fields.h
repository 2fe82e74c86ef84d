#pragma once
// The field tables of an LFD file, one per kind of record, as xwfile lays
// a file out (see lfd_file.h for the format and its sources):
//
//   header     every resource's 16 bytes: type, name, length
//   entry      one RMAP entry: a copy of a later resource's header
//   data       an opaque resource's data, one run
//   count      a TEXT resource's count of strings
//   string     a string's length
//   substring  one substring with its NUL (an unnamed text)
//   odd_string a string that does not end as a list does: its length and
//              every byte, as one counted text
//
// The lengths and counts follow from what the file holds; the tables mark
// what they size with sized_by.

#include "field_table/field_table.h"

namespace lfd {

extern const fields::table header_fields;
extern const fields::table entry_fields;
extern const fields::table data_fields;
extern const fields::table count_fields;
extern const fields::table string_fields;
extern const fields::table substring_fields;
extern const fields::table odd_string_fields;

}  // namespace lfd
