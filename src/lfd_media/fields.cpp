#include "lfd_media/fields.h"

namespace lfd_media {

namespace {

using fields::field;
using fields::kind;

const field picture[] = {
    {"left", 0, 2, kind::signed_int},
    {"top", 2, 2, kind::signed_int},
    {"right", 4, 2, kind::signed_int},
    {"bottom", 6, 2, kind::signed_int},
};
// Bit 0 of the length: the row is coded (repeats and literals); the other
// bits: its pixels.
const field row[] = {
    {"length", 0, 2, kind::unsigned_int},
    {"left", 2, 2, kind::signed_int},
    {"top", 4, 2, kind::signed_int},
};
const field palette[] = {
    {"first", 0, 1, kind::unsigned_int},
    {"last", 1, 1, kind::unsigned_int},
};
const field colour[] = {
    {"red", 0, 1, kind::unsigned_int},
    {"green", 1, 1, kind::unsigned_int},
    {"blue", 2, 1, kind::unsigned_int},
};
const field voc[] = {
    {"signature", 0, 19, kind::text},           {"eof", 19, 1, kind::unsigned_int},
    {"header_size", 20, 2, kind::unsigned_int}, {"version", 22, 2, kind::unsigned_int},
    {"check", 24, 2, kind::unsigned_int},
};
// After a block's type byte and its 24-bit size.
const field sound[] = {
    {"divisor", 0, 1, kind::unsigned_int},
    {"coding", 1, 1, kind::unsigned_int},
};
const field silence[] = {
    {"length", 0, 2, kind::unsigned_int},
    {"divisor", 2, 1, kind::unsigned_int},
};
const field repeat[] = {{"count", 0, 2, kind::unsigned_int}};
// What the fourth word means is not known: kept as it is.
const field font[] = {
    {"first", 0, 2, kind::unsigned_int},         {"last", 2, 2, kind::unsigned_int},
    {"bits_per_line", 4, 2, kind::unsigned_int}, {"height", 6, 2, kind::unsigned_int},
    {"word4", 8, 2, kind::unsigned_int},         {"pad", 10, 2, kind::unsigned_int},
};
// The count of blocks leaves out the END block after them.
const field film[] = {
    {"magic", 0, 2, kind::unsigned_int},
    {"length", 2, 2, kind::unsigned_int},
    {"blocks", 4, 2, kind::unsigned_int},
};
// The total length counts this head; the block's length does not.
const field film_block[] = {
    {"type", 0, 4, kind::text},
    {"name", 4, 8, kind::text},
    {"total_length", 12, 4, kind::unsigned_int},
    {"block_type", 16, 2, kind::unsigned_int},
    {"commands", 18, 2, kind::unsigned_int},
    {"block_length", 20, 2, kind::unsigned_int},
};
// The length counts this head; 16-bit parameters follow.
const field command[] = {
    {"length", 0, 2, kind::unsigned_int},
    {"command", 2, 2, kind::unsigned_int},
};

}  // namespace

const fields::table picture_fields{"picture", 8, picture};
const fields::table row_fields{"row", 6, row};
const fields::table palette_fields{"palette", 2, palette};
const fields::table colour_fields{"colour", 3, colour};
const fields::table voc_fields{"voc", 26, voc};
const fields::table sound_fields{"sound", 2, sound};
const fields::table silence_fields{"silence", 3, silence};
const fields::table repeat_fields{"repeat", 2, repeat};
const fields::table font_fields{"font", 12, font};
const fields::table film_fields{"film", 6, film};
const fields::table film_block_fields{"film_block", 22, film_block};
const fields::table command_fields{"command", 4, command};

}  // namespace lfd_media
