#pragma once
// The field tables of the briefing file (.brf), one per kind of record, in
// the order the game's loader reads them:
//
//   header        version (2), icon count N, coordinate-set count C
//   coordinates   C sets of N {x, y, z}: where each icon stands in that set
//   icons         N records of 64 bytes: the briefing's own flight groups
//   layout_count  L, then L layouts of 5 viewports (title, caption, two
//                 unused, map), each {top, left, bottom, right, visible}
//   page_count    P, then P pages: duration, W (words of events), the
//                 coordinate set and the layout it shows, then W words
//   mission_header  200 bytes: time limit, end event, seed, location and
//                 the three end messages, as in the mission
//   icon_extras   N records of 90 bytes; the word at 68 marks the player's icon
//   tag_count     T, then T tags {length, characters}
//   string_count  S, then S strings {length, characters, as many highlight bytes}
//
// Sources: MikeG621/Platform, Mission_XWING95.txt, section "BRF FILE FORMAT"
// (the names of the sections and most fields), and elyosh/OpenXW,
// src/xw/frontend/brief.c, brief_LoadBriefingFile and the readers it calls
// (the order, the icon extra data, the capacities). Where they disagree the
// loader is followed: the icon's three angles are named as the mission's
// objects name them (yaw, pitch, roll), and a string holds at most 511
// characters, the loader's buffer less its NUL.
//
// The counts, lengths and word counts are fields like any other, but they
// follow from what the file holds; the tables mark the texts and lists they
// size with sized_by.

#include "field_table/field_table.h"

namespace brf {

extern const fields::table header_fields;
extern const fields::table coordinate_fields;
extern const fields::table icon_fields;
extern const fields::table layout_count_fields;
extern const fields::table viewport_fields;
extern const fields::table page_count_fields;
extern const fields::table page_fields;
extern const fields::table event_fields;  // one unnamed field: the event's words
extern const fields::table rest_fields;   // a page's words that make no event
extern const fields::table mission_header_fields;
extern const fields::table icon_extra_fields;
extern const fields::table tag_count_fields;
extern const fields::table tag_fields;
extern const fields::table string_count_fields;
extern const fields::table string_fields;

// Every table, in file order.
extern const fields::table* const all_tables[15];

// Whether a field's value follows from what the file holds (a count, a
// length, a page's word count), so that set leaves it to be recomputed.
bool is_derived(const fields::table& t, const fields::field& f);

}  // namespace brf
