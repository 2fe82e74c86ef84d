#pragma once
// The fixed parts of the pictures, palettes and sounds of LFD files, as
// field tables (media.h says where the facts come from):
//
//   picture   a DELT's box, and an ANIM frame's after its length
//   row       the head of one row of a picture
//   palette   a PLTT's first and last index
//   colour    one colour of a PLTT
//   voc       the head of Creative Voice data (a VOIC)
//   sound     a sound block's rate divisor and coding
//   silence   a silence block's length and rate divisor
//   repeat    a repeat block's count
//   font      a FONT's head: its characters, line width, height
//   film      a FILM's head
//   film_block  the head of one block of a FILM
//   command   the head of one command of a block

#include "field_table/field_table.h"

namespace lfd_media {

extern const fields::table picture_fields;
extern const fields::table row_fields;
extern const fields::table palette_fields;
extern const fields::table colour_fields;
extern const fields::table voc_fields;
extern const fields::table sound_fields;
extern const fields::table silence_fields;
extern const fields::table repeat_fields;
extern const fields::table font_fields;
extern const fields::table film_fields;
extern const fields::table film_block_fields;
extern const fields::table command_fields;

}  // namespace lfd_media
