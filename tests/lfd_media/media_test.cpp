// The pictures, palettes and sounds of LFD resources, coded and decoded.

#include "lfd_media/media.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/media_builder.h"

namespace {

using namespace lfd_media;
using bytes = std::vector<uint8_t>;

using support::add_row;
using support::with_end;
// Edges are inclusive and run left, top, right, bottom: box(0, 0, 3, 1) is 4 pixels wide and 2
// lines high, while box(0, 0, -1, -1) holds no pixel at all.
bytes box(int l, int t, int r, int bo) {
    return support::delt_box(l, t, r, bo);
}
// The low byte goes first, so in the animation test a[0] is the low byte of the frame count and
// a[2] that of the first frame's length.
void put16(bytes& b, int v) {
    support::put_le16(b, v);
}
// The left operand is taken by value and grown, so the caller's bytes stay as they were and sums
// can be chained.
bytes operator+(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A code byte holds a pixel count above its lowest bit. The bit is set for a repeat, followed by
// one pixel, and clear for a literal, followed by all its pixels. So 7 is 3 * 2 + 1, three of the
// next pixel, and 4 is 2 * 2, two pixels as they stand. Seven bits are left for the count, hence
// the limit of 127.
TEST(PlainCodes, RunsOfThreeRepeatAndTheRestIsLiteral) {
    struct tc {
        const char* what;
        bytes pixels;
        bytes codes;
    } cases[] = {
        {"nothing", {}, {}},
        {"two equal stay literal", {5, 5}, {4, 5, 5}},
        {"three equal repeat", {5, 5, 5}, {7, 5}},
        {"literal, run, literal", {1, 2, 9, 9, 9, 9, 3}, {4, 1, 2, 9, 9, 2, 3}},
        {"a run of 130 is one of 127 and one of 3", bytes(130, 4), {255, 4, 7, 4}},
        {"a run of 128 leaves one pixel literal", bytes(128, 4), {255, 4, 2, 4}},
    };
    // Both directions are checked, as a coder and decoder that share a mistake would still agree
    // with each other. Decoding nothing must give an empty result, not a failure.
    for (const auto& c : cases) {
        EXPECT_EQ(plain_codes(c.pixels), c.codes) << c.what;
        auto back = decode_codes(c.codes);
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(*back, c.pixels) << c.what;
    }
    // A literal longer than 127 pixels is split.
    bytes ramp;
    // Neighbours differ by one, so no run can form and the whole ramp has to go out as literals.
    for (int i = 0; i < 200; ++i) ramp.push_back(static_cast<uint8_t>(i));
    bytes codes = plain_codes(ramp);
    // 200 pixels plus two code bytes. The first literal has its code at 0 and its 127 pixels at 1
    // to 127, so the code for the remaining 73 sits at 128.
    EXPECT_EQ(codes.size(), 202u);
    EXPECT_EQ(codes[0], 127 << 1);
    EXPECT_EQ(codes[128], 73 << 1);
    EXPECT_EQ(*decode_codes(codes), ramp);
    EXPECT_FALSE(decode_codes(bytes{7}));        // a repeat without its pixel
    EXPECT_FALSE(decode_codes(bytes{6, 1, 2}));  // a literal of 3 with 2
}

// Each case makes two round trips: from data to picture and back, then through the rendered pixels
// with the parsed picture as the layout to follow. The second must also restore what pixels cannot
// tell: the order of the rows, which are coded, a missing end mark and the bytes after it.
TEST(Picture, EveryShapeGivesItsBytesBack) {
    struct tc {
        const char* what;
        bytes data;
        size_t rows;
    } cases[] = {
        {"empty picture", with_end(box(0, 0, -1, -1)), 0},
        {"box with no rows", with_end(box(10, 20, 13, 21)), 0},
        {"coded rows",
         [] {
             bytes b = box(0, 0, 3, 1);
             add_row(b, 4, true, 0, 0, {9, 7});           // one repeat of 4
             // Code 5 is a repeat of two, where plain_codes would write one literal, {8, 1, 2, 3,
             // 3}. The row therefore survives the trip through pixels only if its old codes are
             // kept.
             add_row(b, 4, true, 0, 1, {4, 1, 2, 5, 3});  // literal 2, repeat 2
             return with_end(b);
         }(),
         2},
        {"raw rows",
         [] {
             bytes b = box(0, 0, 2, 0);
             add_row(b, 3, false, 0, 0, {1, 2, 3});
             return with_end(b);
         }(),
         1},
        {"a row that starts further in, rows out of order, two on one line",
         [] {
             bytes b = box(-5, -5, 4, 4);
             add_row(b, 2, false, 1, 3, {1, 2});
             add_row(b, 3, true, -5, -5, {7, 8});
             add_row(b, 2, false, -2, 3, {3, 4});
             return with_end(b);
         }(),
         3},
        {"no end mark",
         [] {
             bytes b = box(0, 0, 0, 0);
             add_row(b, 1, false, 0, 0, {6});
             // The picture has to remember that no end mark was read, or writing it would add one.
             return b;
         }(),
         1},
        {"bytes after the end mark",
         [] {
             bytes b = with_end(box(0, 0, 0, 0));
             // These bytes draw nothing and add no row, yet have to be carried along to be written
             // back.
             b.insert(b.end(), {0xAA, 0xBB, 0xCC});
             return b;
         }(),
         0},
    };
    for (const auto& c : cases) {
        std::string why;
        auto p = parse_picture(c.data, &why);
        ASSERT_TRUE(p) << c.what << ": " << why;
        EXPECT_EQ(p->rows.size(), c.rows) << c.what;
        EXPECT_EQ(picture_data(*p), c.data) << c.what;
        // Made again from its own pixels, it is the same picture.
        auto again = picture_from(render(*p), p->left, p->top, *p, &why);
        ASSERT_TRUE(again) << c.what << ": " << why;
        EXPECT_EQ(picture_data(*again), c.data) << c.what;
    }
}

// Each reason is matched as a part of the message, so the words around it may change, but not the
// row numbers, counts and positions inside it.
TEST(Picture, WhatCannotBeShownIsRefusedWithTheReason) {
    struct tc {
        const char* what;
        bytes data;
        const char* reason;
    } cases[] = {
        {"too short for the box", {1, 2, 3}, "too short for the picture's box"},
        {"box backwards", with_end(box(5, 0, 2, 0)), "runs backwards"},
        {"a row outside the box",
         [] {
             bytes b = box(0, 0, 3, 3);
             // The row covers x 2, 3 and 4, and the right edge is 3.
             add_row(b, 3, false, 2, 0, {1, 2, 3});
             return with_end(b);
         }(),
         "row 0 (3 pixels at 2,0) lies outside the picture"},
        {"a row below the box",
         [] {
             bytes b = box(0, 0, 3, 3);
             add_row(b, 1, false, 0, 4, {1});
             return with_end(b);
         }(),
         "lies outside the picture"},
        {"a code past the row's end",
         [] {
             bytes b = box(0, 0, 3, 0);
             // Code 9 repeats its pixel 4 times in a row whose head announces 3.
             add_row(b, 3, true, 0, 0, {9, 1});
             return with_end(b);
         }(),
         "runs past the row's end (4 of 3 pixels)"},
        {"two rows on one pixel",
         [] {
             bytes b = box(0, 0, 3, 0);
             add_row(b, 2, false, 0, 0, {1, 2});
             // The first row covers x 0 and 1, this one 1 and 2. Both lie inside the box, so the
             // shared pixel is the sole reason to refuse. With one row to a pixel, an edited
             // canvas can be put back into its rows without doubt about which row owns what.
             add_row(b, 2, false, 1, 0, {3, 4});
             return with_end(b);
         }(),
         "row 1 draws pixel 1,0 that an earlier row draws"},
        {"a raw row cut off",
         [] {
             bytes b = box(0, 0, 3, 0);
             add_row(b, 4, false, 0, 0, {1, 2});
             // No end mark is added here, since its bytes would be taken for the missing pixels.
             return b;
         }(),
         "row 0 of 4 pixels is cut off after 2"},
        {"a row head cut off",
         [] {
             bytes b = box(0, 0, 3, 0);
             b.insert(b.end(), {3, 0, 0});
             return b;
         }(),
         "cut off in its head"},
        {"a box larger than any screen", with_end(box(-32768, -32768, 32767, 32767)),
         "larger than any screen"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_picture(c.data, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

// Rebuilding keeps the old rows while the same pixels are drawn, and codes again just those whose
// colours changed. Where the drawn pixels themselves change, new rows are cut for that line, raw
// or coded as the line was before.
TEST(Picture, EditedPixelsAreCodedAgainKeepingRawLinesRaw) {
    bytes b = box(10, 0, 14, 1);
    add_row(b, 5, false, 10, 0, {1, 2, 3, 4, 5});
    add_row(b, 5, true, 10, 1, {11, 7});  // repeat of 5
    auto p = parse_picture(with_end(b));
    ASSERT_TRUE(p);
    canvas c = render(*p);
    // Same layout, new pixels: the rows stay, the coded one is coded again.
    c.px[5 + 2] = 9;
    auto q = picture_from(c, 10, 0, *p);
    ASSERT_TRUE(q);
    ASSERT_EQ(q->rows.size(), 2u);
    EXPECT_FALSE(q->rows[0].coded);
    // 7 7 9 7 7: no run of three, one literal.
    EXPECT_EQ(q->rows[1].codes, (bytes{10, 7, 7, 9, 7, 7}));
    // A hole in the first line: two raw rows there; the second line coded.
    c.px[2] = -1;
    q = picture_from(c, 10, 0, *p);
    ASSERT_TRUE(q);
    ASSERT_EQ(q->rows.size(), 3u);
    EXPECT_EQ(q->rows[0].left, 10);
    EXPECT_EQ(q->rows[0].count, 2);
    EXPECT_FALSE(q->rows[0].coded);
    EXPECT_EQ(q->rows[1].left, 13);
    EXPECT_FALSE(q->rows[1].coded);
    EXPECT_TRUE(q->rows[2].coded);
    // The new rows must also pass the reader's own checks: inside the box and without overlap.
    EXPECT_TRUE(parse_picture(picture_data(*q)));
    // A box past the 16-bit numbers is refused.
    std::string why;
    // The canvas is 5 pixels wide, so a left edge of 32765 would put the right edge at 32769.
    EXPECT_FALSE(picture_from(c, 32765, 0, *p, &why));
    EXPECT_NE(why.find("32767"), std::string::npos) << why;
}

TEST(Picture, NonPlainCodesAreKeptWhileTheirPixelsStand) {
    bytes b = box(0, 0, 3, 0);
    add_row(b, 4, true, 0, 0, {2, 1, 2, 1, 2, 1, 2, 1});  // four literals of one
    auto p = parse_picture(with_end(b));
    ASSERT_TRUE(p);
    // plain_codes would give {9, 1} here. Were the two equal, the next check could not tell kept
    // codes from newly made ones.
    EXPECT_NE(p->rows[0].codes, plain_codes(p->rows[0].pixels));
    auto same = picture_from(render(*p), 0, 0, *p);
    EXPECT_EQ(picture_data(*same), with_end(b));
    canvas c = render(*p);
    // The pixels become 2 1 1 1, coded as a literal of one (2, 2) and a repeat of three (7, 1).
    // One changed pixel costs the row all its old codes.
    c.px[0] = 2;
    auto edited = picture_from(c, 0, 0, *p);
    EXPECT_EQ(edited->rows[0].codes, (bytes{2, 2, 7, 1}));
}

TEST(Animation, OneAndManyFramesAndLengthsThatDoNotAddUp) {
    auto frame = [](int colour) {
        bytes f = box(0, 0, 1, 0);
        add_row(f, 2, false, 0, 0, {static_cast<uint8_t>(colour), 1});
        return with_end(f);
    };
    // An animation is a count of frames, then for each frame its length, a zero word and the bytes
    // of a picture.
    auto anim = [](const std::vector<bytes>& frames) {
        bytes a;
        put16(a, static_cast<int>(frames.size()));
        for (const bytes& f : frames) {
            put16(a, static_cast<int>(f.size()));
            put16(a, 0);
            a.insert(a.end(), f.begin(), f.end());
        }
        return a;
    };
    // An animation without frames is valid and consists of its count alone.
    for (size_t n : {0u, 1u, 5u}) {
        std::vector<bytes> frames;
        for (size_t i = 0; i < n; ++i) frames.push_back(frame(static_cast<int>(i)));
        bytes a = anim(frames);
        auto parsed = parse_animation(a);
        ASSERT_TRUE(parsed) << n;
        EXPECT_EQ(parsed->frames.size(), n);
        EXPECT_EQ(*animation_data(*parsed), a) << n;
    }
    std::string why;
    bytes a = anim({frame(1), frame(2)});
    a[0] = 3;  // three frames said, two there
    EXPECT_FALSE(parse_animation(a, &why));
    EXPECT_NE(why.find("the count says 3 frames; the data ends after 2"), std::string::npos) << why;
    a = anim({frame(1)});
    a[2] = 200;  // a length past the data
    EXPECT_FALSE(parse_animation(a, &why));
    EXPECT_NE(why.find("frame 0 is 200 bytes long"), std::string::npos) << why;
}

TEST(Palette, RangeColoursAndWhatFollowsComeBack) {
    // First and last index, both inclusive, then three bytes a colour: 0x20 to 0x22 makes 3
    // colours in 9 bytes, and the last three bytes are left over.
    bytes d{0x20, 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0x10, 0x11};  // rotators after
    std::string why;
    auto p = parse_palette(d, &why);
    ASSERT_TRUE(p) << why;
    EXPECT_EQ(p->set.size(), 3u);
    EXPECT_EQ(p->set[2], (rgb{7, 8, 9}));
    EXPECT_EQ(p->after, (bytes{0, 0x10, 0x11}));
    EXPECT_EQ(palette_data(*p), d);
    // The palette is laid over the base colours by index: set[1] lands on 0x21, while 0x23, one
    // past the range, keeps its base colour.
    colours c = with(vga_colours(), *p);
    EXPECT_EQ(c[0x21], (rgb{4, 5, 6}));
    EXPECT_EQ(c[0x23], vga_colours()[0x23]);
    EXPECT_FALSE(parse_palette(bytes{5, 4, 0}, &why));
    EXPECT_NE(why.find("runs backwards (5 to 4)"), std::string::npos) << why;
    // 0 to 255 makes 256 colours, or 768 bytes, where three follow. The number 256 does not fit
    // the byte that the indexes come in.
    EXPECT_FALSE(parse_palette(bytes{0, 255, 1, 2, 3}, &why));
    EXPECT_NE(why.find("256 colours (0 to 255) runs past its data"), std::string::npos) << why;
}

// VGA colour parts have 6 bits and are spread here over 0 to 255: 42 becomes 170, 21 becomes 85
// and 63 becomes 255. Colour 6 has its green halved, which makes it brown and not dark yellow. The
// grey ramp ends at 31, and the hues start at 32 with blue.
TEST(Palette, VgaColours) {
    const colours& v = vga_colours();
    EXPECT_EQ(v[1], (rgb{0, 0, 170}));
    EXPECT_EQ(v[6], (rgb{170, 85, 0}));
    EXPECT_EQ(v[15], (rgb{255, 255, 255}));
    EXPECT_EQ(v[31], (rgb{255, 255, 255}));
    EXPECT_EQ(v[32], (rgb{0, 0, 255}));
    EXPECT_EQ(v[40], (rgb{255, 0, 0}));
    EXPECT_EQ(v[48], (rgb{0, 255, 0}));
    EXPECT_EQ(v[247].b, 65);
    EXPECT_EQ(v[248], (rgb{0, 0, 0}));
}

// With end set to false the terminator is left off, which the tests need for data that stops
// inside a block.
bytes voc(const std::vector<std::pair<uint8_t, bytes>>& blocks, bool end = true) {
    return support::voc_of(blocks, end);
}

TEST(Voice, BlocksComeBackAndSilenceIsSilence) {
    // A type 1 body opens with the rate divisor and the coding, here 166 and 0 for plain samples;
    // three samples follow.
    bytes sound{166, 0, 10, 20, 30};
    // Type 2 continues the sound before it and has no head of its own, so both bytes are samples.
    bytes more{40, 50};
    // The length is stored less one, low byte first, and the divisor follows it.
    bytes silence{3, 0, 166};  // four samples
    bytes d = voc({{6, {2, 0}},
                   {1, sound},
                   {3, silence},
                   {4, {1, 0}},
                   {2, more},
                   {7, {}},
                   {5, {'h', 'i', 0}}});
    std::string why;
    auto v = parse_voice(d, &why);
    ASSERT_TRUE(v) << why;
    // The terminator is not counted as a block.
    EXPECT_EQ(v->blocks.size(), 7u);
    EXPECT_EQ(voice_data(*v), d);
    EXPECT_TRUE(plain_sound(*v, &why)) << why;
    // Silence reads as 128, the middle of unsigned 8-bit sound. The repeat marked by types 6 and 7
    // is not played out, so its samples appear once.
    EXPECT_EQ(samples(*v), (bytes{10, 20, 30, 128, 128, 128, 128, 40, 50}));
    EXPECT_EQ(divisor_of(*v), 166);
    // 1000000 / (256 - 166) is 11111.1, cut to a whole number.
    EXPECT_EQ(rate_of(166), 11111u);
    // The same samples: the same blocks.
    auto same = voice_from(*v, samples(*v), 166);
    EXPECT_EQ(voice_data(*same), d);
    // New samples where the sound was: still the same blocks, new bytes.
    bytes s = samples(*v);
    s[0] = 99;
    auto kept = voice_from(*v, s, 166);
    EXPECT_EQ(kept->blocks.size(), 7u);
    // Index 2 is the first sample, behind the divisor and the coding.
    EXPECT_EQ(kept->blocks[1].body[2], 99);
    // Sound where there was silence, or another length: one block.
    s[4] = 1;
    auto one = voice_from(*v, s, 166);
    ASSERT_EQ(one->blocks.size(), 1u);
    EXPECT_EQ(one->blocks[0].type, 1);
    EXPECT_EQ(one->blocks[0].body.size(), s.size() + 2);
    // An unterminated file comes back unterminated.
    bytes open_end = voc({{1, sound}}, false);
    EXPECT_EQ(voice_data(*parse_voice(open_end)), open_end);
}

TEST(Voice, BrokenDataIsRefusedWithTheReason) {
    struct tc {
        const char* what;
        bytes data;
        const char* reason;
    } cases[] = {
        {"no header", {1, 2, 3}, "does not start as Creative Voice data"},
        {"an unknown block", voc({{12, {1}}}), "block 0 (at byte 26) is of an unknown type, 12"},
        {"a block cut off",
         [] {
             bytes d = voc({{1, {166, 0, 1, 2, 3}}}, false);
             // The size still says 5 while 3 bytes of the body remain. With a terminator at the
             // end, the cut would not take two bytes off the body.
             d.resize(d.size() - 2);
             return d;
         }(),
         "block 0 (type 1) of 5 bytes is cut off after 3"},
        {"a size cut off",
         [] {
             bytes d = voc({}, false);
             // A block's type and one byte of its three-byte size.
             d.insert(d.end(), {1, 5});
             return d;
         }(),
         "cut off in its size"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_voice(c.data, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    std::string why;
    // Sound in another coding still parses, and so can be carried along; it is plain_sound that
    // turns it down.
    auto packed = parse_voice(voc({{1, {166, 1, 0x12}}}));
    ASSERT_TRUE(packed);
    EXPECT_FALSE(plain_sound(*packed, &why));
    EXPECT_NE(why.find("coded 1"), std::string::npos) << why;
}

TEST(Voice, RatesAndASoundTooLongForItsBlock) {
    // The divisor is 256 - 1000000 / rate, rounded: 22050 gives 256 - 45.35, so 211. A rate of
    // 3000 would need 333 taken from 256, which leaves no divisor.
    EXPECT_EQ(divisor_for(11111), 166);
    EXPECT_EQ(divisor_for(22050), 211);
    EXPECT_FALSE(divisor_for(3000));
    EXPECT_FALSE(divisor_for(0));
    std::string why;
    // The divisor and the coding take two bytes of the block, so max_block_size - 2 samples fit
    // and this is one too many. The message names the index of the first sample left out.
    bytes huge(max_block_size - 1, 128);
    EXPECT_FALSE(voice_from(plain_voice(), huge, 166, &why));
    EXPECT_NE(why.find("sample 16777213 and those after it do not fit"), std::string::npos) << why;
    huge.resize(max_block_size - 2);
    EXPECT_TRUE(voice_from(plain_voice(), huge, 166));
}

TEST(Font, EveryShapeGivesItsBytesBack) {
    using support::font_of;
    bytes widths8 = {1, 2, 3, 4, 5, 6, 7, 8};
    bytes lines8;
    // Eight glyphs of two one-byte lines; the cast drops the bits shifted above the eighth.
    for (int i = 0; i < 8 * 2; ++i) lines8.push_back(static_cast<uint8_t>(0xFF << (i % 8)));
    struct tc {
        const char* what;
        bytes data;
        size_t glyphs;
    } cases[] = {
        {"one glyph, the '#' of six lines",
         font_of('#', 8, 6, {6}, {0x48, 0xFC, 0x48, 0xFC, 0x48, 0}), 1},
        {"widths 1 to 8, two lines each", font_of(32, 8, 2, widths8, lines8), 8},
        {"16 bits a line, wider than 8", font_of(65, 16, 1, {9, 16}, {0xFF, 0x80, 0xAA, 0x55}), 2},
        {"a width past the line's bits", font_of(0, 8, 1, {12}, {0x81}), 1},
        {"no lines", font_of(10, 8, 0, {3, 3}, {}), 2},
        {"the unknown word and bytes after",
         [] {
             bytes f = font_of(48, 8, 1, {4}, {0xF0}, 0x1234);
             f[10] = 7;  // the two bytes the notes say are 0
             f.insert(f.end(), {1, 2, 3});
             return f;
         }(),
         1},
    };
    for (const auto& c : cases) {
        std::string why;
        auto f = parse_font(c.data, &why);
        ASSERT_TRUE(f) << c.what << ": " << why;
        EXPECT_EQ(f->count(), c.glyphs) << c.what;
        EXPECT_EQ(font_data(*f), c.data) << c.what;
    }
    // Pixels read most significant bit leftmost, across a line's bytes.
    auto hash = parse_font(cases[0].data);
    std::string line;
    for (size_t x = 0; x < 8; ++x) line += font_pixel(*hash, 0, 1, x) ? 'X' : '.';
    EXPECT_EQ(line, "XXXXXX..");
    auto wide = parse_font(cases[2].data);
    // The line is 0xFF, 0x80: pixel 8 is the top bit of the second byte, and pixel 9 is clear.
    EXPECT_TRUE(font_pixel(*wide, 0, 0, 8));
    EXPECT_FALSE(font_pixel(*wide, 0, 0, 9));
    EXPECT_TRUE(font_pixel(*wide, 1, 0, 15));
    // x 15 is the lowest bit of the second byte, so 0x55 becomes 0x54 and the first byte stays.
    set_font_pixel(*wide, 1, 0, 15, false);
    EXPECT_EQ(wide->glyphs[1], (bytes{0xAA, 0x54}));
}

TEST(Font, WhatCannotBeReadIsRefusedWithTheReason) {
    using support::font_of;
    bytes backwards = font_of(66, 8, 1, {1}, {0});
    // Byte 2 belongs to the last character. The builder is given the first character and the
    // widths, so a backwards range has to be patched in.
    backwards[2] = 60;
    struct tc {
        const char* what;
        bytes data;
        const char* reason;
    } cases[] = {
        {"a cut head", {1, 0, 2, 0}, "too short for the font's head"},
        {"characters backwards", backwards, "its characters run backwards (66 to 60)"},
        {"lines of 12 bits", font_of(0, 12, 1, {1}, {0, 0}),
         "lines of 12 bits are not whole bytes"},
        {"lines of no bits", font_of(0, 0, 1, {1}, {}), "lines of 0 bits"},
        {"widths cut off",
         [] {
             // With no lines there are no glyph bytes, so the byte taken off is the third width.
             bytes f = font_of(0, 8, 0, {1, 1, 1}, {});
             f.pop_back();
             return f;
         }(),
         "the widths of its 3 characters run past its data"},
        {"glyphs cut off", font_of(0, 16, 2, {1, 1}, {0, 0, 0, 0, 0, 0, 0}),
         "its 2 glyphs of 4 bytes each run past its data"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_font(c.data, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(Film, EveryCommandAndWhatTheNotesDoNotExplainComeBack) {
    using support::command_of;
    using support::film_block_of;
    using support::film_of;
    // Every command the notes name, and one they do not.
    bytes all;
    int codes[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 18, 20, 24, 25, 28, 12, 2};
    // -1 is stored as 0xFFFF, which shows that parameters keep all their 16 bits.
    for (int c : codes) all = all + command_of(c, {c, -1});
    // Length, code and one parameter make 6 bytes, so a length of 7 takes in the byte added below.
    bytes odd = command_of(3, {7});
    odd[0] = 7;  // a length of 7: one byte past the parameter
    odd.push_back(0xEE);
    bytes lengths = film_block_of("DELT", "map", 3, 9, command_of(2, {}));
    lengths[20] = 99;  // its length disagrees with its total length; its count with its commands
    struct tc {
        const char* what;
        bytes data;
        size_t blocks;
        size_t commands;  // of the first block
    } cases[] = {
        {"a view and a picture",
         film_of(120,
                 {film_block_of("VIEW", "UNTITLED", 2, 2, command_of(3, {5}) + command_of(2, {})),
                  film_block_of("DELT", "map", 3, 1, command_of(2, {}))}),
         2, 2},
        {"every command", film_of(1, {film_block_of("ANIM", "doors", 3, 18, all)}), 1, 18},
        {"an odd length", film_of(1, {film_block_of("VOIC", "hello", 5, 1, odd)}), 1, 1},
        {"bytes in a block that are no command",
         film_of(1, {film_block_of("PLTT", "p", 4, 1, command_of(2, {}) + bytes{9, 0, 1})}), 1, 1},
        {"lengths and counts that disagree", film_of(1, {lengths}), 1, 1},
        {"no blocks, nothing after", bytes{4, 0, 0, 0, 0, 0}, 0, 0},
        {"bytes after the END block", film_of(1, {}) + bytes{1, 2, 3}, 0, 0},
    };
    for (const auto& c : cases) {
        std::string why;
        auto f = parse_film(c.data, &why);
        ASSERT_TRUE(f) << c.what << ": " << why;
        ASSERT_EQ(f->blocks.size(), c.blocks) << c.what;
        // A film without blocks has no first block to look at.
        if (c.blocks) {
            EXPECT_EQ(f->blocks[0].commands.size(), c.commands) << c.what;
        }
        auto back = film_data(*f, &why);
        ASSERT_TRUE(back) << c.what << ": " << why;
        EXPECT_EQ(*back, c.data) << c.what;
    }
    auto every = parse_film(cases[1].data);
    EXPECT_EQ(every->blocks[0].commands[1].code, 4);
    EXPECT_EQ(every->blocks[0].commands[1].params, (std::vector<uint16_t>{4, 0xFFFF}));
    EXPECT_STREQ(command_name(28), "STEREO");
    EXPECT_EQ(command_name(12), nullptr);
    EXPECT_EQ(parse_film(cases[2].data)->blocks[0].commands[0].odd, 0xEE);
    EXPECT_EQ(parse_film(cases[3].data)->blocks[0].rest, (bytes{9, 0, 1}));
    // The stored length and count are kept because they disagree with the block's contents;
    // writing the film back needs them.
    auto disagree = parse_film(cases[4].data);
    EXPECT_EQ(disagree->blocks[0].length, 99);
    EXPECT_EQ(disagree->blocks[0].count, 9);
    // A command added to a block: its lengths and count follow.
    auto view = parse_film(cases[0].data);
    view->blocks[0].commands.insert(view->blocks[0].commands.begin(), film_command{6, {2}, {}});
    // Writing works out the lengths and the count from the commands. A stale number would show up
    // after reading as a set count or length.
    auto grown = parse_film(*film_data(*view));
    EXPECT_EQ(grown->blocks[0].commands.size(), 3u);
    EXPECT_FALSE(grown->blocks[0].count);
    EXPECT_FALSE(grown->blocks[0].length);
    // The second block is found through the first one's total length, so its name proves that this
    // length grew too.
    EXPECT_EQ(grown->blocks[1].name, view->blocks[1].name);
}

TEST(Film, WhatTheNotesCannotReadIsRefusedWithTheReason) {
    using support::command_of;
    using support::film_block_of;
    using support::film_of;
    bytes long_block = film_of(1, {film_block_of("VIEW", "UNTITLED", 2, 1, command_of(2, {}))});
    // The film's head is 6 bytes long, and the block's total length starts 12 bytes into the
    // block.
    long_block[6 + 12] = 200;  // a total length past the data
    bytes short_block = long_block;
    // Such a length ends inside the block's own head, so the next block would start there as well.
    short_block[6 + 12] = 21;  // a total length that does not hold the head
    struct tc {
        const char* what;
        bytes data;
        const char* reason;
    } cases[] = {
        {"no head", {4, 0, 0}, "too short for the film's head"},
        {"another magic", {5, 0, 0, 0, 0, 0}, "its first word is 5, not a film's 4"},
        {"a block cut off", {4, 0, 0, 0, 1, 0, 'V', 'I'}, "block 0 of 1 is cut off in its head"},
        {"a total length past the data", long_block, "block 0 is 200 bytes long, which runs past"},
        {"a total length short of the head", short_block, "does not hold its head"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_film(c.data, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

}  // namespace
