#pragma once
// The pictures, palettes and sounds of LFD resources: resource data in,
// indexed pixels, colours and samples out, and back, byte for byte. Pure:
// no files, no PNG or WAV here (xwfile writes those with libpng and
// libsndfile above this).
//
// What is known of the formats (the public resource notes of the LFD
// formats, DELT, ANIM and PLTT; the Creative Voice file notes):
//   - DELT: the picture's box, four 16-bit signed numbers left, top,
//     right, bottom (right and bottom inclusive), then rows, each a 16-bit
//     length (bit 0: coded; the other bits: its count of pixels), its left
//     and top on the screen, and its pixels: raw, one byte a pixel, or
//     coded, each code a byte whose bit 0 says repeat (the next byte, as
//     many times as the code's other bits say) or literal (that many bytes
//     follow). A length of 0 ends the rows. Rows may start further in than
//     the box, share a line and come in any order; what no row draws is
//     transparent.
//   - ANIM: a 16-bit count of frames, then each frame as a 32-bit length
//     and a DELT's data.
//   - PLTT: the first and the last index it sets (one byte each), a red,
//     green and blue byte for each index of that range, then what follows
//     (a zero byte in the notes; kept as it is).
//   - VOIC: a Creative Voice file: a header (the signature, its size,
//     version and check), then blocks, each a type byte and a 24-bit size
//     (the end block: its type alone). Sound data (type 1): a rate divisor
//     (rate = 1,000,000 / (256 - divisor)), the coding (0: 8-bit unsigned)
//     and the samples; more sound (2): samples; silence (3): its length in
//     samples less one and a divisor; marker (4), text (5), repeat (6, a
//     count), end of repeat (7), extended (8), new-style sound (9).
//   - FONT: the first and last character, the bits of each glyph's line
//     (8: a byte a line), the glyphs' height, a word of unknown meaning
//     and two bytes; then a width (a byte) for each character; then each
//     glyph, a line after another, a set bit a drawn pixel, the most
//     significant bit of the line's first byte leftmost.
//   - FILM: a magic word (4), the film's length in ticks and its count of
//     blocks; each block its type and name (4 and 8 bytes), its total
//     length (32 bits, its head of 22 bytes and its commands), what kind
//     of block it is, its count of commands and its length less the head;
//     then its commands, each its length (its head of 4 bytes and its
//     parameters), what it does and 16-bit parameters. After the blocks
//     an END block's head, and what follows it.
//
// Whatever a picture or sound cannot carry (the rows' places and kinds, the
// codes where they are not the plain rule's, the block split) is kept in
// the records below, so that the data is made again exactly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lfd_media {

// ---- pictures (DELT, and the frames of an ANIM)

// A run of a picture's pixels on one line.
struct row {
    int16_t left = 0;
    int16_t top = 0;
    uint16_t count = 0;  // pixels, at most max_row_pixels
    bool coded = false;  // repeats and literals, else one byte a pixel
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> codes;  // a coded row's codes, as in the data
};
inline constexpr uint16_t max_row_pixels = 0x7FFF;
inline constexpr int max_code_run = 127;

struct picture {
    int16_t left = 0, top = 0, right = -1, bottom = -1;
    std::vector<row> rows;
    bool terminated = true;      // the rows end with a length of 0
    std::vector<uint8_t> after;  // bytes after the end of the rows
    int64_t width() const { return int64_t{right} - left + 1; }
    int64_t height() const { return int64_t{bottom} - top + 1; }
};

// The largest picture shown: far beyond the game's screens.
inline constexpr uint64_t max_picture_pixels = uint64_t{8} << 20;

// A picture that can be shown and made again; nothing, with the reason in
// `why`, when its data is cut off, a code runs past its row's end, a row
// lies outside the box, two rows draw one pixel, or the box is empty the
// wrong way round or too big.
std::optional<picture> parse_picture(std::span<const uint8_t> data, std::string* why = nullptr);
std::vector<uint8_t> picture_data(const picture& p);

// The codes of the plain rule: a run of three or more equal pixels is a
// repeat, everything else literal, at most 127 pixels a code.
std::vector<uint8_t> plain_codes(std::span<const uint8_t> pixels);
// The pixels codes stand for; nothing when a code is cut off.
std::optional<std::vector<uint8_t>> decode_codes(std::span<const uint8_t> codes);

// A picture's pixels, row by row from its box's top left; -1 where no row draws.
struct canvas {
    size_t width = 0;
    size_t height = 0;
    std::vector<int16_t> px;
    int16_t at(size_t x, size_t y) const { return px[y * width + x]; }
};
canvas render(const picture& p);

// A picture from (edited) pixels, placed at left and top. The rows of
// `model` are kept where the drawn pixels are exactly where they lie (and a
// row's codes where they still stand for its pixels); otherwise each run
// of drawn pixels on a line is a row, raw where the model had a raw row on
// that line. Nothing, with the reason, when the box does not fit 16 bits.
std::optional<picture> picture_from(const canvas& c, int64_t left, int64_t top,
                                    const picture& model, std::string* why = nullptr);

// ---- ANIM

struct animation {
    std::vector<picture> frames;
    std::vector<int32_t> lengths;  // each frame's length field
    std::vector<uint8_t> after;    // bytes after the last frame
};
std::optional<animation> parse_animation(std::span<const uint8_t> data, std::string* why = nullptr);
// Nothing, with the reason, when there are more frames than the count holds.
std::optional<std::vector<uint8_t>> animation_data(const animation& a, std::string* why = nullptr);

// ---- palettes

struct rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const rgb&) const = default;
};
using colours = std::array<rgb, 256>;

struct palette {
    uint8_t first = 0, last = 0;
    std::vector<rgb> set;        // last - first + 1 colours
    std::vector<uint8_t> after;  // bytes after the colours
};
std::optional<palette> parse_palette(std::span<const uint8_t> data, std::string* why = nullptr);
std::vector<uint8_t> palette_data(const palette& p);

// The VGA's 256 colours after a mode switch: 16 colours, 16 greys, then
// 24 hues at three strengths and three lightnesses, then black.
const colours& vga_colours();
// The colours a picture is shown in: `base` with the palette's range set.
colours with(const colours& base, const palette& p);

// ---- fonts

struct font {
    uint16_t first = 0, last = 0;
    uint16_t bits = 8;  // of a glyph's line, a multiple of 8
    uint16_t height = 0;
    uint16_t word4 = 0;
    uint16_t pad = 0;
    std::vector<uint8_t> widths;               // last - first + 1
    std::vector<std::vector<uint8_t>> glyphs;  // height lines of bits / 8 bytes each
    std::vector<uint8_t> after;                // bytes after the last glyph
    size_t line_bytes() const { return bits / 8u; }
    size_t count() const { return widths.size(); }
};
inline constexpr uint16_t max_font_bits = 256;

// Nothing, with the reason, when the head is cut off, the characters run
// backwards, the line's bits are no multiple of 8 (or 0, or past
// max_font_bits), or the widths or glyphs run past the data.
std::optional<font> parse_font(std::span<const uint8_t> data, std::string* why = nullptr);
std::vector<uint8_t> font_data(const font& f);

// Whether pixel x of line y of glyph k is drawn.
bool font_pixel(const font& f, size_t k, size_t y, size_t x);
void set_font_pixel(font& f, size_t k, size_t y, size_t x, bool on);

// ---- films

struct film_command {
    uint16_t code = 0;
    std::vector<uint16_t> params;
    std::optional<uint8_t> odd;  // a last byte, where the length is odd
};
struct film_block {
    std::array<uint8_t, 4> type{};
    std::array<uint8_t, 8> name{};
    uint16_t block_type = 0;
    std::vector<film_command> commands;
    std::vector<uint8_t> rest;  // what of the block is no command
    // The fields as they were where they disagree with the commands.
    std::optional<uint16_t> count;   // of commands
    std::optional<uint16_t> length;  // the block's, less its head
};
struct film {
    uint16_t magic = 4;
    uint16_t length = 0;  // ticks
    std::vector<film_block> blocks;
    std::vector<uint8_t> after;  // the END block and what follows
};
inline constexpr uint16_t film_magic = 4;

// What a command code does, by the notes ("TIME"); nullptr for a code
// they do not name.
const char* command_name(uint16_t code);
std::optional<uint16_t> command_code(std::string_view name);

// Nothing, with the reason, when the magic is not 4, a block's head is
// cut off or its total length does not hold its head or runs past the data.
std::optional<film> parse_film(std::span<const uint8_t> data, std::string* why = nullptr);
// Nothing, with the reason, when a block or a command is longer than its
// length field holds, or there are more blocks than the count holds.
std::optional<std::vector<uint8_t>> film_data(const film& f, std::string* why = nullptr);

// ---- sounds (VOIC)

struct voc_block {
    uint8_t type = 0;
    std::vector<uint8_t> body;  // what follows its type and size
};
struct voice {
    std::vector<uint8_t> head;  // the header, as its size field says
    std::vector<voc_block> blocks;
    bool terminated = true;      // the blocks end with an end block
    std::vector<uint8_t> after;  // bytes after the end block
};
// Creative Voice data; nothing, with the reason, when the header is not
// one, a block is cut off or of an unknown type.
std::optional<voice> parse_voice(std::span<const uint8_t> data, std::string* why = nullptr);
std::vector<uint8_t> voice_data(const voice& v);

inline constexpr uint32_t max_block_size = 0xFFFFFF;
inline constexpr uint64_t max_voice_samples = uint64_t{16} << 20;
inline constexpr uint8_t silence_sample = 0x80;

// Whether the sound is one plain 8-bit mono sound a WAV file holds exactly;
// the reason when not (a coding other than 8 bits, stereo or new-style
// blocks, more samples than are shown).
bool plain_sound(const voice& v, std::string* why = nullptr);
// Its samples, silence as silence_sample; its rate divisor (the first sound
// block's).
std::vector<uint8_t> samples(const voice& v);
uint8_t divisor_of(const voice& v);
// Samples a second for a divisor, rounded; and the divisor whose rate is
// nearest a rate (nothing outside the rates a divisor gives).
uint32_t rate_of(uint8_t divisor);
std::optional<uint8_t> divisor_for(uint32_t rate);

// The sound made again from (edited) samples: the model's blocks where the
// samples are the model's own (same count, silence where it had silence);
// else the model's header and one sound block at `divisor`. Nothing, with
// the reason naming the first sample that does not fit, when the samples
// are more than one block holds.
std::optional<voice> voice_from(const voice& model, std::span<const uint8_t> s, uint8_t divisor,
                                std::string* why = nullptr);
// A new sound of one block (a VOIC made from nothing but a WAV).
voice plain_voice();

}  // namespace lfd_media
