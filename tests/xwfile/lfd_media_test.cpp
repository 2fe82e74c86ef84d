// xwfile lfd export and import: an LFD file out to PNG, GIMP palette, WAV,
// JSON and bytes, and back byte for byte; edited files coded again; what a
// resource cannot hold refused, with nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "lfd_file/lfd_file.h"
#include "support/lfd_builder.h"
#include "support/media_builder.h"
#include "support/scenario.h"
#include "xwfile/media_codecs.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::add_row;
using support::delt_box;
using support::lfd_bytes;
using support::lfd_part;
using support::media_bytes;
using support::nul_list;
using support::TempDir;
using support::text_bytes;
using support::voc_of;
using support::with_end;
using xwtest::xw;

media_bytes coded_picture() {
    media_bytes b = delt_box(10, 20, 17, 22);
    // An odd code is a run of half its value and an even one that many pixels as they stand: 9 is
    // four of colour 1, 2 is the single pixel 2, and 5 is two of colour 5, seven in all.
    add_row(b, 7, true, 10, 20, {9, 1, 2, 2, 5, 5});  // 4 x 1, 2, 2 x 5 (not the plain rule)
    // It carries on where the first row stops, at 10 + 7, so one line is made of two rows. The
    // export has to remember such a split, as the picture alone does not show it.
    add_row(b, 1, true, 17, 20, {2, 6});
    add_row(b, 3, false, 12, 21, {7, 8, 9});  // further in, raw
    add_row(b, 2, false, 16, 21, {1, 1});     // a second row on that line
    // 17 is a run of eight, the whole line in one code.
    add_row(b, 8, true, 10, 22, {17, 40});
    return with_end(b);
}

// A frame of 4x2 whose colours follow from c, so that the frames of an animation can be told
// apart. The cast is needed because c + 1 is an int, which braces do not narrow.
media_bytes small_frame(uint8_t c) {
    media_bytes f = delt_box(0, 0, 3, 1);
    add_row(f, 4, true, 0, 0, {9, c});
    add_row(f, 2, false, 1, 1, {c, static_cast<uint8_t>(c + 1)});
    return with_end(f);
}

media_bytes palette_with_rotators() {
    // The range of indices, first and last, both included: 16 to 19, four colours.
    media_bytes p{0x10, 0x13};
    // The values go up by 20, so colour 17, the second, is 60, 80, 100; later tests look for it by
    // those numbers.
    for (int i = 0; i < 4 * 3; ++i) p.push_back(static_cast<uint8_t>(i * 20));
    // These bytes are no colours and must come back untouched.
    p.insert(p.end(), {0, 2, 0x10, 0x12});  // what follows the colours
    return p;
}

media_bytes voice_with_everything() {
    // 166 is the divisor of the rate, 1000000 / (256 - 166) = 11111 samples a second, and 0 says
    // plain 8-bit samples.
    media_bytes sound{166, 0};
    // A saw from 108 to 147 round the middle value 128.
    for (int i = 0; i < 300; ++i) sound.push_back(static_cast<uint8_t>(128 + (i % 40) - 20));
    // Seven blocks, of which three make sound: 300 samples, a silence whose length is stored one
    // less (99 for 100), and 4 more. The repeat is not played out in the count, so the total is
    // 404.
    return voc_of({{6, {3, 0}},
                   {1, sound},
                   {3, {99, 0, 166}},
                   {2, {1, 2, 3, 4}},
                   {7, {}},
                   {4, {1, 0}},
                   {5, {'o', 'k', 0}}});
}

// A file with a resource of every kind the export knows, and some it does not.
media_bytes every_shape() {
    media_bytes cut = coded_picture();
    // Byte 5 is the high byte of the right edge: 17 becomes 0x8011, or -32751, left of the left
    // edge at 10.
    cut[5] = 0x80;  // a box that runs backwards: kept as bytes
    // The tests name resources by number. The RMAP is number 0, so the first part here is number
    // 1; a new part goes at the end, or the numbers in the tests move.
    return lfd_bytes({
        {"PLTT", "brief", palette_with_rotators()},
        {"DELT", "map", coded_picture()},
        {"DELT", "empty", with_end(delt_box(0, 0, -1, -1))},
        {"DELT", "odd", cut},
        {"ANIM", "one", support::anim_of({small_frame(0x11)})},
        {"ANIM", "doors",
         support::anim_of({small_frame(0x10), small_frame(0x11), small_frame(0x12)})},
        {"VOIC", "alarm", voice_with_everything()},
        {"VOIC", "packed", voc_of({{1, {166, 1, 0x12, 0x34}}})},
        {"VOIC", "broken", {1, 2, 3}},
        {"TEXT", "tour1", text_bytes({nul_list({"M1", "M2"}), nul_list({"First", "Second"})})},
        {"CRFT", "xwing", {1, 2, 3, 4, 5}},
        {"DELT", "map", small_frame(3)},  // same name: a file of its own
        {"FILM", "../../x", {0, 1}},      // a name no file may take as it is
        {"SHIP", std::string("a\x01\xff", 3), {9}},
    });
}

// A folder of its own for each export. The folder out inside it is not made here: the export makes
// it.
struct exported {
    TempDir dir;
    std::string out() const { return dir.file("out"); }
    std::string in(const std::string& name) const { return dir.file("out/" + name); }
};

// It reads the file anew at each call, so it shows what is on disk at that moment.
nlohmann::json manifest(const exported& e) {
    std::ifstream in(e.in("resources.json"));
    return nlohmann::json::parse(in);
}

// It leaves a.lfd, the folder out and b.lfd behind in e, and the tests go on from there to edit
// the export and import it again. It uses EXPECT because ASSERT cannot be used in a function that
// returns a value.
media_bytes round_trip(const media_bytes& file, exported& e, const std::string& extra = "") {
    EXPECT_TRUE(e.dir.write("a.lfd", file));
    std::vector<std::string> args = {"lfd", "export", e.dir.file("a.lfd"), e.out()};
    if (!extra.empty()) args.insert(args.end(), {"--palette", extra});
    auto r = xw(args);
    EXPECT_EQ(r.status, 0) << r.err;
    auto back = xw({"lfd", "import", e.out(), e.dir.file("b.lfd")});
    EXPECT_EQ(back.status, 0) << back.err;
    return e.dir.read("b.lfd");
}

TEST(LfdMedia, AnUntouchedExportGivesTheFileBackByteForByte) {
    // Besides whole files, these are ones whose bytes do not follow from their resources: an RMAP
    // that disagrees, bytes left over, a last resource cut short. The export has to keep what it
    // could not work out again.
    std::vector<std::pair<const char*, media_bytes>> files = {
        {"every shape", every_shape()},
        {"no RMAP", lfd_bytes({{"DELT", "a", coded_picture()}}, false)},
        {"an RMAP that lists something else",
         [] {
             auto f = lfd_bytes({{"DELT", "a", coded_picture()}});
             // The RMAP's own header takes 16 bytes and its first entry begins with 4 bytes of
             // type, so byte 20 is the first letter of the name.
             f[16 + 4] = 'b';  // the entry's name
             return f;
         }()},
        {"bytes after the last resource",
         [] {
             auto f = lfd_bytes({{"VOIC", "v", voice_with_everything()}});
             f.insert(f.end(), {7, 7, 7});
             return f;
         }()},
        {"the last resource cut off",
         [] {
             auto f = lfd_bytes({{"DELT", "a", coded_picture()}});
             // The length in the header stays as it was, so it now promises three bytes more than
             // there are.
             for (int i = 0; i < 3; ++i) f.pop_back();
             return f;
         }()},
        {"a row of no pixels outside the box",
         [] {
             media_bytes b = delt_box(0, 5, 1, 5);
             // This row draws nothing and lies at -7,0, outside the box, so no pixel of the
             // picture tells of it; only the manifest can bring it back.
             add_row(b, 0, true, -7, 0, {});
             add_row(b, 2, false, 0, 5, {1, 2});
             return lfd_bytes({{"DELT", "a", with_end(b)}});
         }()},
        {"nothing but an RMAP", lfd_bytes({})},
        {"no bytes", {}},
    };
    for (auto& [what, file] : files) {
        // A new folder for each file, so that nothing exported from the one before is left to be
        // imported.
        exported e;
        EXPECT_EQ(round_trip(file, e), file) << what;
    }
}

TEST(LfdMedia, EachResourceIsAFileOfItsKind) {
    exported e;
    round_trip(every_shape(), e);
    auto m = manifest(e);
    auto& list = m["resources"];
    // The 14 parts and the RMAP in front of them.
    ASSERT_EQ(list.size(), 15u);
    // Names are the type and the resource's name. A second DELT called map gets _2, and a byte a
    // file name should not hold becomes % and two hex digits. An empty name here means that no
    // single file is looked for: the RMAP has none, and an animation has one for each frame.
    std::vector<std::pair<size_t, std::string>> files = {
        {0, ""},  // the RMAP is made again
        {1, "PLTT_brief.png"},
        {2, "DELT_map.png"},
        {3, "DELT_empty.png"},
        {4, "DELT_odd.bin"},
        {6, ""},
        {7, "VOIC_alarm.wav"},
        {8, "VOIC_packed.voc"},
        {9, "VOIC_broken.bin"},
        {10, "TEXT_tour1.json"},
        {11, "CRFT_xwing.bin"},
        {12, "DELT_map_2.png"},
        {13, "FILM_%2E%2E%2F%2E%2E%2Fx.bin"},
        {14, "SHIP_a%01%FF.bin"},
    };
    for (auto& [i, name] : files) {
        if (name.empty()) continue;
        EXPECT_EQ(list[i]["file"], name) << i;
        EXPECT_TRUE(std::filesystem::exists(e.in(name))) << name;
    }
    EXPECT_EQ(list[0]["as"], "rmap");
    EXPECT_EQ(list[1]["gpl"], "PLTT_brief.gpl");
    // The four bytes after the colours, in hex, as neither a PNG nor a GIMP palette has a place
    // for them.
    EXPECT_EQ(list[1]["after"], "00021012");
    // The pictures are coloured by the PLTT of their own file, named by its number.
    EXPECT_EQ(list[2]["palette"], "resource:1");
    // Each row is its column, its line, its count of pixels and how it was stored, in the order of
    // the file.
    EXPECT_EQ(list[2]["rows"],
              nlohmann::json::parse(R"([[10,20,7,"coded"],[17,20,1,"coded"],[12,21,3,"raw"],)"
                                    R"([16,21,2,"raw"],[10,22,8,"coded"]])"));
    EXPECT_EQ(list[4]["why"], "its box runs backwards (10,20 to -32751,22)");
    EXPECT_EQ(list[6]["frames"].size(), 3u);
    EXPECT_EQ(list[6]["frames"][2]["file"], "ANIM_doors.frame002.png");
    // Worked out from the divisor 166 and rounded down.
    EXPECT_EQ(list[7]["rate"], 11111);
    // The block that ends the sound is not listed, so there are seven, where show counts eight.
    EXPECT_EQ(list[7]["blocks"].size(), 7u);
    // Its sound block says coding 1, not plain samples, so it is kept as a VOC and the manifest
    // says why.
    EXPECT_NE(list[8]["why"].get<std::string>().find("coded 1"), std::string::npos);
    // The picture in its PNG: its size, its palette, the undrawn pixels clear.
    std::string why;
    auto png = xwfile::read_png(e.dir.read("out/DELT_map.png"), 1 << 20, why);
    ASSERT_TRUE(png) << why;
    EXPECT_EQ(png->width, 8u);
    EXPECT_EQ(png->height, 3u);
    ASSERT_TRUE(png->indexed);
    // Pixels lie line by line from the top left, so index 0 is 10,20 with colour 1, and index 4,
    // after the run of four, has colour 2.
    EXPECT_EQ(png->index[0], 1);
    EXPECT_EQ(png->index[4], 2);
    EXPECT_EQ(png->palette[0x11], (lfd_media::rgb{60, 80, 100}));  // the file's own PLTT
    // Index 8 is the start of the second line. Transparency belongs to palette entries, so a pixel
    // is clear when its entry has alpha 0.
    EXPECT_EQ(png->alpha[png->index[8 + 0]], 0);                   // 10,21: no row draws it
    EXPECT_EQ(png->alpha[png->index[8 + 2]], 255);
    // The sound: one channel, 8 bits, its rate, silence as silence.
    auto wav = xwfile::read_sound(e.dir.read("out/VOIC_alarm.wav"), 1 << 20, why);
    ASSERT_TRUE(wav) << why;
    EXPECT_EQ(wav->rate, 11111u);
    EXPECT_FALSE(wav->converted);
    EXPECT_EQ(wav->samples.size(), 300u + 100 + 4);
    // The first sample of the silence; 128 is the middle, and so stillness, in unsigned 8-bit
    // sound.
    EXPECT_EQ(wav->samples[300], 128);
    // The index shows every picture and plays every sound.
    auto page = e.dir.read("out/index.html");
    std::string html(page.begin(), page.end());
    for (const char* s :
         {"src=\"DELT_map.png\"", "src=\"ANIM_doors.frame001.png\"",
          "<audio controls preload=\"auto\" src=\"VOIC_alarm.wav\"", "src=\"PLTT_brief.png\""})
        EXPECT_NE(html.find(s), std::string::npos) << s;
    EXPECT_EQ(html.find("a\x01"), std::string::npos);  // names as safe text
    // The file's own name already has % signs in it, so in a link each is written %25; otherwise a
    // browser would look for a name with the bytes 01 and FF.
    EXPECT_NE(html.find("href=\"SHIP_a%2501%25FF.bin\""), std::string::npos) << html;
}

TEST(LfdMedia, EditedPicturesPalettesAndSoundsGoBackIn) {
    exported e;
    media_bytes file = every_shape();
    round_trip(file, e);
    std::string why;
    // A pixel of the picture in another colour of its palette, through a
    // PNG whose palette is not the exported one (as an editor writes it).
    auto png = xwfile::read_png(e.dir.read("out/DELT_map.png"), 1 << 20, why);
    // The colours the export used: the VGA ones with the file's own palette laid over indices 16
    // to 19.
    lfd_media::colours shuffled = lfd_media::with(
        lfd_media::vga_colours(), *lfd_media::parse_palette(palette_with_rotators()));
    lfd_media::canvas c;
    c.width = png->width;
    c.height = png->height;
    // Entries 1 and 200 change places, and below the pixels of index 1 take 200. The picture looks
    // the same while its indices differ, so the import has to match by colour and not by index.
    std::swap(shuffled[1], shuffled[200]);
    for (size_t i = 0; i < png->index.size(); ++i) {
        uint8_t k = png->index[i];
        // -1 marks a pixel that no row draws; it must stay clear to agree with the rows in the
        // manifest.
        c.px.push_back(png->alpha[k] == 0 ? int16_t{-1} : static_cast<int16_t>(k == 1 ? 200 : k));
    }
    c.px[1] = 0x12;  // 11,20 was colour 1
    ASSERT_TRUE(e.dir.write("out/DELT_map.png", xwfile::indexed_png(c, shuffled, 255)));
    // A colour of the palette, in its GIMP palette.
    auto gpl = e.dir.read("out/PLTT_brief.gpl");
    std::string g(gpl.begin(), gpl.end());
    // The palette file lines its numbers up in three columns, so the text is 11 characters long
    // and so is the one put in its place.
    size_t at = g.find(" 60  80 100");
    ASSERT_NE(at, std::string::npos) << g;
    g.replace(at, 11, "  1   2   3");
    ASSERT_TRUE(e.dir.write("out/PLTT_brief.gpl", media_bytes(g.begin(), g.end())));
    // A sound at another rate.
    media_bytes samples(1000, 128);
    // One sample off the middle, so that the result can be told from mere silence.
    samples[10] = 255;
    ASSERT_TRUE(e.dir.write("out/VOIC_alarm.wav", xwfile::wav_of(samples, 22050)));

    auto r = xw({"lfd", "import", e.out(), e.dir.file("c.lfd")});
    ASSERT_EQ(r.status, 0) << r.err;
    lfd::image was = lfd::parse(file), now = lfd::parse(e.dir.read("c.lfd"));
    ASSERT_EQ(now.resources.size(), was.resources.size());
    // The resources that were not edited. The frames of number 5 are drawn in colour 17, which the
    // palette edit changes, and still keep their bytes.
    for (size_t i : {3u, 4u, 5u, 6u, 8u, 9u, 10u, 11u, 12u, 13u, 14u})
        EXPECT_EQ(now.resources[i].data, was.resources[i].data) << i;
    // The picture: the same rows, the first coded again by the plain rule.
    auto p = lfd_media::parse_picture(now.resources[2].data);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rows[0].pixels, (media_bytes{1, 0x12, 1, 1, 2, 5, 5}));
    // 14 is seven pixels as they stand. The row once had runs of one pair and four alike; after
    // the edit no three alike are left side by side, so no run is made.
    EXPECT_EQ(p->rows[0].codes,
              (media_bytes{14, 1, 0x12, 1, 1, 2, 5, 5}));  // no run of three: literal
    // Coding anew is done row by row: a row whose pixels are the same keeps the codes it came
    // with.
    EXPECT_EQ(p->rows[1].codes, (media_bytes{2, 6}));      // untouched: its codes as they were
    EXPECT_FALSE(p->rows[2].coded);
    EXPECT_EQ(p->rows[3].left, 16);
    auto pal = lfd_media::parse_palette(now.resources[1].data);
    EXPECT_EQ(pal->set[1], (lfd_media::rgb{1, 2, 3}));
    // Editing the colours leaves the bytes behind them alone.
    EXPECT_EQ(pal->after, (media_bytes{0, 2, 0x10, 0x12}));
    // The sound: one block at its rate, the samples as they were edited.
    auto v = lfd_media::parse_voice(now.resources[7].data);
    // An edited sound becomes one block: the repeat, the silence, the marker and the text are
    // gone.
    ASSERT_EQ(v->blocks.size(), 1u);
    // 1000000 / 22050 is about 45, and 256 - 45 is 211.
    EXPECT_EQ(v->blocks[0].body[0], 211);
    EXPECT_EQ(lfd_media::samples(*v), samples);
    // The lengths and the RMAP follow.
    EXPECT_EQ(now.resources[0].data, lfd::rmap_data(now));
    EXPECT_EQ(now.resources[7].length, static_cast<int32_t>(now.resources[7].data.size()));
}

TEST(LfdMedia, WhatAResourceCannotHoldIsRefusedAndNothingIsWritten) {
    // Each case puts bytes in the place of one exported file, and no bytes take the file away. The
    // rate of 2000 is refused because 1000000 / 2000 is 500, more than the 256 that a divisor of
    // one byte is taken from.
    struct tc {
        const char* what;
        std::string file;
        media_bytes bytes;
        const char* reason;
    } cases[] = {
        {"a colour outside the palette", "DELT_map.png",
         [] {
             lfd_media::canvas c{2, 1, {0, 1}};
             lfd_media::colours odd = lfd_media::vga_colours();
             // Near to colours of the palette but equal to none: a colour is not moved to the
             // nearest one. 1, 2, 254 is #0102fe in the message.
             odd[1] = {1, 2, 254};
             return xwfile::indexed_png(c, odd, std::nullopt);
         }(),
         "DELT_map.png: pixel 1,0 is #0102fe, a colour outside its palette (resource:1)"},
        {"no PNG", "DELT_map.png", {1, 2, 3}, "DELT_map.png: it is no PNG file"},
        {"a picture past the 16-bit box", "DELT_map.png",
         [] {
             // The box keeps its left edge at 10, so a picture 40000 wide would end at 40009, past
             // the largest signed 16-bit number.
             lfd_media::canvas c{40000, 1, std::vector<int16_t>(40000, 3)};
             return xwfile::indexed_png(c, lfd_media::vga_colours(), std::nullopt);
         }(),
         "reaches past 32767"},
        {"a stereo sound", "VOIC_alarm.wav",
         [] {
             // Two channels of 8 bits: a WAV's head, by the RIFF layout.
             media_bytes w = {'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W', 'A', 'V', 'E',
                              'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   2,   0,
                              0x11, 0x2B, 0,   0,   0x22, 0x56, 0, 0, 2,   0,   8,   0,
                              'd',  'a',  't', 'a', 4,    0,    0, 0, 1,   2,   3,   4};
             return w;
         }(),
         "VOIC_alarm.wav: it has 2 channels"},
        {"a rate no block holds", "VOIC_alarm.wav", xwfile::wav_of(media_bytes(10, 1), 2000),
         "its rate of 2000 samples a second is none"},
        {"a missing file", "TEXT_tour1.json", {}, "TEXT_tour1.json: it cannot be read"},
        {"a manifest naming a file elsewhere", "resources.json",
         [] {
             // The name would lead out of the folder, to the very file the import writes. Only
             // plain names are followed.
             std::string m = R"({"resources":[{"type":"CRFT","name":"x","size":1,"as":"bytes",)"
                             R"("file":"../a.lfd"}]})";
             return media_bytes(m.begin(), m.end());
         }(),
         "\"../a.lfd\" is no plain file name in the folder"},
        {"a manifest of nothing", "resources.json", {'[', ']'}, "an export's manifest"},
    };
    for (const auto& c : cases) {
        exported e;
        round_trip(every_shape(), e);
        if (c.bytes.empty())
            std::filesystem::remove(e.in(c.file));
        else
            ASSERT_TRUE(e.dir.write("out/" + c.file, c.bytes)) << c.what;
        media_bytes before = e.dir.read("a.lfd");
        // The import is aimed at a.lfd, which is there and holds good bytes, so a file begun
        // before the fault was found would show.
        auto r = xw({"lfd", "import", e.out(), e.dir.file("a.lfd")});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("was not written"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(e.dir.read("a.lfd"), before) << c.what;
        // No backup either: the refusal has to come before the first step of the writing.
        EXPECT_FALSE(e.dir.exists("a.lfd~")) << c.what;
    }
}

TEST(LfdMedia, ImportKeepsABackupAndLeavesASameFileAlone) {
    exported e;
    round_trip(every_shape(), e);
    auto r = xw({"lfd", "import", e.out(), e.dir.file("a.lfd")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(e.dir.exists("a.lfd~"));  // the same bytes: nothing written
    // One changed resource makes the result differ, and only then are a backup and a write due.
    ASSERT_TRUE(e.dir.write("out/CRFT_xwing.bin", {9}));
    r = xw({"lfd", "import", e.out(), e.dir.file("a.lfd")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The backup holds the file as it was before this import.
    EXPECT_EQ(e.dir.read("a.lfd~"), every_shape());
    EXPECT_EQ(lfd::parse(e.dir.read("a.lfd")).resources[11].data, (media_bytes{9}));
}

TEST(LfdMedia, ThePaletteAskedForAndWhatIsNoFolder) {
    exported e;
    // A palette of two colours, indices 0 to 1, with one byte after them.
    ASSERT_TRUE(
        e.dir.write("pal.lfd", lfd_bytes({{"PLTT", "night", {0, 1, 9, 9, 9, 8, 8, 8, 0}}})));
    media_bytes file = lfd_bytes({{"DELT", "a", coded_picture()}});
    // The name after the colon picks the PLTT out of the file.
    EXPECT_EQ(round_trip(file, e, e.dir.file("pal.lfd") + ":night"), file);
    auto m = manifest(e);
    // The label holds the palette file's name without its folder, so a manifest does not depend on
    // where that file lay.
    std::string label = "file:pal.lfd:night";
    EXPECT_EQ(m["resources"][1]["palette"], label);
    // The colours themselves go into the manifest as hex, two digits for each byte: 9, 9, 9 and 8,
    // 8, 8 come first. The import is given only the folder and no palette file.
    EXPECT_EQ(m["palettes"][label].get<std::string>().substr(0, 12), "090909080808");
    auto r = xw({"lfd", "export", e.dir.file("a.lfd"), e.out(), "--palette",
                 e.dir.file("pal.lfd") + ":day"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has no PLTT named day (it has night)"), std::string::npos) << r.err;
    // The place to export to is a file that is there, which cannot be made into a folder.
    r = xw({"lfd", "export", e.dir.file("a.lfd"), e.dir.file("pal.lfd")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
    // A folder in the place of one of the files: nothing is written.
    std::filesystem::remove_all(e.out());
    // This makes out as well, with a folder under the name the picture's PNG would take.
    std::filesystem::create_directories(e.in("DELT_a.png"));
    r = xw({"lfd", "export", e.dir.file("a.lfd"), e.out()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("DELT_a.png is a directory, where the export writes a file"),
              std::string::npos)
        << r.err;
    // The names are looked at before the first file is written, so not even the manifest is there.
    EXPECT_FALSE(e.dir.exists("out/resources.json"));
    r = xw({"lfd", "import", e.dir.file("nowhere"), e.dir.file("x.lfd")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a folder lfd export wrote"), std::string::npos) << r.err;
    EXPECT_FALSE(e.dir.exists("x.lfd"));
}

TEST(LfdMedia, TheRealFile) {
    // A file from outside the repository; without it the test is skipped and does not fail.
    const std::string real = "/work/shared/real/BATTLE1.LFD";
    if (!std::filesystem::exists(real)) GTEST_SKIP() << real << " is not here";
    std::ifstream in(real, std::ios::binary);
    // The extra brackets round the first argument keep the line from being read as the declaration
    // of a function.
    media_bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    exported e;
    EXPECT_EQ(round_trip(file, e), file);
    auto m = manifest(e);
    // Every coded row is the plain rule's: no codes kept beside the picture.
    EXPECT_EQ(m["resources"][2]["as"], "picture");
    // When the rows are whole coded lines, two words stand for the list that the made-up picture
    // above needs.
    EXPECT_EQ(m["resources"][2]["rows"], "coded lines");
    EXPECT_FALSE(m["resources"][2].contains("codes"));
}

}  // namespace

namespace {

TEST(LfdMedia, ShowGivesSizesRowsPalettesAndSounds) {
    TempDir dir;
    ASSERT_TRUE(dir.write("a.lfd", every_shape()));
    auto r = xw({"show", dir.file("a.lfd")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Pieces of lines are looked for, not whole ones. They follow from the builders: 404 samples
    // at 11111 a second are 0.036 s, shown as 0.04, and the coded and raw rows of the picture are
    // those of coded_picture.
    for (const char* line :
         {"resources[1].data = palette of indices 16 to 19 (4 colours), then 4 bytes; ",
          "resources[2].data = picture 8x3 at 10,20, 5 rows (3 coded, 2 raw), colour indices 1 "
          "to 40; ",
          "resources[3].data = picture 0x0 at 0,0, 0 rows, no pixels drawn; ",
          "resources[6].data = animation of 3 frames: 4x2 at 0,0, 2 rows (1 coded, 1 raw); 4x2",
          "resources[7].data = sound 11111 Hz, 0.04 s (404 samples), 8 blocks: repeat, sound, "
          "silence, more sound, end of repeat, marker, text, end; ",
          "resources[8].data = sound (sound, end), not plain 8-bit: block 0 is coded 1"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(LfdMedia, DiffNamesPixelsColoursAndSamples) {
    TempDir dir;
    media_bytes pic = coded_picture();
    media_bytes moved = pic;
    // The picture's end mark takes the last two bytes, so the third from the end is the colour of
    // the run of eight.
    moved[pic.size() - 3] = 41;  // the last row's colour: 8 pixels
    media_bytes pal = palette_with_rotators();
    media_bytes pal2 = pal;
    // Two bytes of range and the three of colour 16 come before it.
    pal2[2 + 3] = 1;  // colour 17's red
    media_bytes voice = voice_with_everything();
    media_bytes voice2 = voice;
    // 26 bytes of file header, 6 of the repeat block, 4 of the sound block's own header, and its
    // divisor and coding; sample 5 comes after those.
    voice2[26 + 6 + 4 + 2 + 5] ^= 1;  // sample 5, in the sound block after the repeat
    ASSERT_TRUE(dir.write(
        "a.lfd", lfd_bytes({{"DELT", "m", pic}, {"PLTT", "p", pal}, {"VOIC", "v", voice}})));
    ASSERT_TRUE(dir.write(
        "b.lfd", lfd_bytes({{"DELT", "m", moved}, {"PLTT", "p", pal2}, {"VOIC", "v", voice2}})));
    auto r = xw({"diff", dir.file("a.lfd"), dir.file("b.lfd")});
    // 1 says that the files differ, 2 would be trouble. The RMAPs are equal, as no length has
    // changed.
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* line : {"resources[1]: 8 pixels differ, within 10,22 to 17,22\n",
                             "resources[2]: 1 colour differs: 17\n",
                             "resources[3]: 1 sample differs, from sample 5 to 5\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(LfdMedia, CheckFindsWhatCannotBeShown) {
    media_bytes outside = delt_box(0, 0, 3, 0);
    // Three pixels from column 2 reach column 4, and the box ends at 3.
    add_row(outside, 3, false, 2, 0, {1, 2, 3});
    media_bytes overrun = delt_box(0, 0, 3, 0);
    // 7 is a run of three in a row that says it has two pixels.
    add_row(overrun, 2, true, 0, 0, {7, 1});
    media_bytes frame = with_end(delt_box(0, 0, 0, 0));
    media_bytes short_anim = support::anim_of({frame, frame});
    // The first byte is the low byte of the count of frames; it now says 3 while two follow.
    short_anim[0] = 3;
    // In the case of the palette, indices 0 to 255 would need 768 bytes of colours, and four are
    // there.
    struct tc {
        const char* what;
        lfd_part part;
        const char* rule;
        const char* message;
    } cases[] = {
        {"a row outside",
         {"DELT", "a", with_end(outside)},
         "picture-rows",
         "lies outside the picture"},
        {"a run past a row's end",
         {"DELT", "a", with_end(overrun)},
         "picture-rows",
         "runs past the row's end (3 of 2 pixels)"},
        {"frames that do not add up",
         {"ANIM", "a", short_anim},
         "anim-frames",
         "the count says 3 frames; the data ends after 2"},
        {"a palette range past its colours",
         {"PLTT", "a", {0, 255, 1, 2, 3, 0}},
         "palette-range",
         "its range of 256 colours (0 to 255) runs past its data"},
        {"a VOC block of unknown type",
         {"VOIC", "a", voc_of({{11, {1}}})},
         "voc-blocks",
         "unknown type, 11"},
        {"a VOC block cut off",
         {"VOIC", "a",
          [] {
              media_bytes v = voc_of({{1, {166, 0, 1, 2, 3}}}, false);
              // The block says it holds 5 bytes and 4 are left. It is built without an end block,
              // so that the byte taken away is the sound's own.
              v.pop_back();
              return v;
          }()},
         "voc-blocks",
         "cut off after 4"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_TRUE(dir.write("a.lfd", lfd_bytes({c.part})));
        auto r = xw({"check", "--json", dir.file("a.lfd")});
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        auto found = nlohmann::json::parse(r.out);
        // Exactly one finding: a single fault must not set off other rules as well.
        ASSERT_EQ(found.size(), 1u) << c.what << ": " << r.out;
        EXPECT_EQ(found[0]["rule"], c.rule) << c.what;
        EXPECT_NE(found[0]["message"].get<std::string>().find(c.message), std::string::npos)
            << c.what << ": " << found[0]["message"];
    }
}

}  // namespace

namespace {

TEST(LfdMedia, AManifestIsNoWayToAskForMemory) {
    exported e;
    round_trip(every_shape(), e);
    auto m = manifest(e);
    // 16777213 is the most samples one block can have: a length of 24 bits, less the two bytes of
    // divisor and coding. Each block passes by itself, and only the sum of the three is too much.
    nlohmann::json block = {{"type", 1}, {"divisor", 166}, {"samples", 16777213}};
    m["resources"][7]["blocks"] = nlohmann::json::array({block, block, block});
    std::string text = m.dump();
    ASSERT_TRUE(e.dir.write("out/resources.json", media_bytes(text.begin(), text.end())));
    auto r = xw({"lfd", "import", e.out(), e.dir.file("c.lfd")});
    EXPECT_EQ(r.status, 2);
    // The sum has to be checked before room is made for the samples, since a few lines of text
    // could otherwise ask for any amount.
    EXPECT_NE(r.err.find("resources[7].blocks: more than 16777216 samples in all"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(e.dir.exists("c.lfd"));
}

}  // namespace

namespace {

using support::font_of;

media_bytes fonts_file() {
    // Each glyph's line takes whole bytes, the leftmost pixel in the highest bit. 0xA0 is 1, 0, 1
    // for the three columns of 'A'; in 0x41 the columns are 0, 1, 0, and the last bit lies past
    // the width.
    return lfd_bytes({
        // 'A' 3 wide with a bit past its width on its second line, 'B' 1 wide.
        {"FONT", "small", font_of('A', 8, 2, {3, 1}, {0xA0, 0x41, 0x80, 0x00})},
        {"FONT", "wide", font_of(32, 16, 1, {10, 16, 0}, {0xFF, 0xC0, 0x80, 0x01, 0, 0})},
        {"FONT", "empty", font_of(0, 8, 0, {2}, {})},
        {"FONT", "over", font_of(0, 8, 1, {12}, {0x81})},  // wider than its line's bits
        {"FONT", "odd", font_of(0, 12, 1, {1}, {0, 0})},   // lines of no whole bytes
    });
}

// The strip's pixels: 1 drawn, 0 undrawn, 2 neither.
std::vector<int> strip_of(const media_bytes& file) {
    std::string why;
    auto png = xwfile::read_png(file, 1 << 20, why);
    EXPECT_TRUE(png && png->indexed) << why;
    std::vector<int> px;
    // With no picture the list is empty, so the comparisons that follow fail without reading
    // through an empty optional.
    if (!png) return px;
    for (uint8_t k : png->index) {
        // Alpha is asked first: a clear pixel counts as undrawn whatever its colour.
        if (png->alpha[k] == 0)
            px.push_back(0);
        else
            px.push_back(png->palette[k] == lfd_media::rgb{0, 0, 0} ? 1 : 2);
    }
    return px;
}

// A strip as an editor might write it: its own palette, in its own order,
// black drawn (index 0) and white not (1), nothing transparent.
media_bytes strip_png(size_t w, size_t h, const std::vector<int16_t>& px,
                      lfd_media::rgb third = {255, 0, 0}) {
    // The array is filled with zeros first, so entries past the third are black too; the pixels
    // given here use 0 to 2.
    lfd_media::colours c{};
    c[0] = {0, 0, 0};
    c[1] = {255, 255, 255};
    c[2] = third;
    return xwfile::indexed_png(lfd_media::canvas{w, h, px}, c, std::nullopt, 3);
}

TEST(LfdMedia, FontsAreStripsOfTheirGlyphsAndComeBack) {
    exported e;
    media_bytes file = fonts_file();
    EXPECT_EQ(round_trip(file, e), file);
    auto list = manifest(e)["resources"];
    EXPECT_EQ(list[1]["as"], "font");
    EXPECT_EQ(list[1]["file"], "FONT_small.png");
    EXPECT_EQ(list[1]["widths"], nlohmann::json::parse("[3,1]"));
    // The bits past the width, in hex, a byte for each line: nothing on the first line of
    // character 65 and 01 on the second. The strip is only as wide as the glyph and cannot show
    // them.
    EXPECT_EQ(list[1]["past_width"], nlohmann::json::parse(R"({"65":"0001"})"));
    EXPECT_EQ(list[2]["bits_per_line"], 16);
    EXPECT_EQ(list[5]["as"], "bytes");
    // Lines of 12 bits do not fill whole bytes, so this font stays as bytes.
    EXPECT_NE(list[5]["why"].get<std::string>().find("12 bits"), std::string::npos);
    // One row of glyphs, each its width wide, the font's height high.
    EXPECT_EQ(strip_of(e.dir.read("out/FONT_small.png")),
              (std::vector<int>{1, 0, 1, 1, 0, 1, 0, 0}));
    std::vector<int> wide = strip_of(e.dir.read("out/FONT_wide.png"));
    // 10 + 16 + 0 columns; a glyph of no width takes no room in the strip.
    ASSERT_EQ(wide.size(), 26u);
    EXPECT_EQ(std::count(wide.begin(), wide.begin() + 10, 1), 10);
    EXPECT_EQ(wide[10], 1);
    // 0x80 0x01 sets the first and the last of 16 columns, which lie at 10 and 25 of the strip.
    EXPECT_EQ(wide[25], 1);
    // The font has no height, but a PNG cannot have a side of 0, so one undrawn pixel stands for
    // it.
    EXPECT_EQ(strip_of(e.dir.read("out/FONT_empty.png")), (std::vector<int>{0}));
    // The glyph is 12 wide and its line has 8 bits: 0x81 draws columns 0 and 7, and the four
    // columns past the bits are left undrawn.
    EXPECT_EQ(strip_of(e.dir.read("out/FONT_over.png")),
              (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));

    auto show = xw({"show", e.dir.file("a.lfd")});
    EXPECT_NE(show.out.find("resources[1].data = font of characters 65 to 66 (2), 2 pixels high, "
                            "1 to 3 wide, 8 bits a line; "),
              std::string::npos)
        << show.out;
}

TEST(LfdMedia, AnEditedFontStripGoesBackInAndStrayPixelsAreRefused) {
    exported e;
    media_bytes file = fonts_file();
    round_trip(file, e);
    // 'A' gains the pixel at 1,0; the bit past its width stays.
    ASSERT_TRUE(e.dir.write("out/FONT_small.png", strip_png(4, 2, {0, 0, 0, 0, 1, 0, 1, 1})));
    auto r = xw({"lfd", "import", e.out(), e.dir.file("c.lfd")});
    ASSERT_EQ(r.status, 0) << r.err;
    lfd::image was = lfd::parse(file), now = lfd::parse(e.dir.read("c.lfd"));
    // The first line of 'A' goes from 0xA0 to 0xE0. The second is still 0x41, although the strip
    // shows nothing of its last bit.
    EXPECT_EQ(now.resources[1].data, font_of('A', 8, 2, {3, 1}, {0xE0, 0x41, 0x80, 0x00}));
    for (size_t i : {2u, 3u, 4u, 5u}) EXPECT_EQ(now.resources[i].data, was.resources[i].data) << i;
    auto d = xw({"diff", e.dir.file("a.lfd"), e.dir.file("c.lfd")});
    EXPECT_NE(d.out.find("resources[1]: 1 glyph differs: 65\n"), std::string::npos) << d.out;

    // The place is given twice, as a pixel of the strip and as a column of a character: 'A' is 3
    // wide, so pixel 3,1 is column 0 of 'B'. Drawing in columns 10 and 11 of the wide glyph is
    // refused, as its line has no bits for them.
    struct tc {
        const char* what;
        std::string file;
        media_bytes png;
        const char* reason;
    } cases[] = {
        {"a third colour", "FONT_small.png", strip_png(4, 2, {1, 1, 1, 1, 1, 1, 2, 1}),
         "FONT_small.png: pixel 2,1 (character 65 'A', column 2) is #ff0000 alpha 255"},
        {"a grey", "FONT_small.png", strip_png(4, 2, {1, 1, 1, 1, 1, 1, 1, 2}, {128, 128, 128}),
         "FONT_small.png: pixel 3,1 (character 66 'B', column 0) is #808080"},
        {"drawn past the line's bits", "FONT_over.png",
         strip_png(12, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}),
         "FONT_over.png: pixel 10,0 (character 0, column 10) is drawn past the 8 bits of the "
         "glyph's line"},
        {"a strip of another size", "FONT_small.png", strip_png(5, 2, std::vector<int16_t>(10, 1)),
         "FONT_small.png: the strip is 5x2 pixels; the widths (4 pixels in all) and the height "
         "want 4x2"},
    };
    for (const auto& c : cases) {
        // A new export for each case, so the strip spoilt by one case is not there for the next.
        exported f;
        round_trip(file, f);
        ASSERT_TRUE(f.dir.write("out/" + c.file, c.png)) << c.what;
        auto bad = xw({"lfd", "import", f.out(), f.dir.file("a.lfd")});
        EXPECT_EQ(bad.status, 2) << c.what;
        EXPECT_NE(bad.err.find(c.reason), std::string::npos) << c.what << ": " << bad.err;
        EXPECT_EQ(f.dir.read("a.lfd"), file) << c.what;
    }
}

}  // namespace

namespace {

using support::command_of;
using support::film_block_of;
using support::film_of;

// The first operand is taken by value and added to, so a chain of commands joins from left to
// right and leaves the operands as they were.
media_bytes operator+(media_bytes a, const media_bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

media_bytes films_file() {
    media_bytes odd = command_of(12, {1});
    // The first word of a command is its length, itself included. A command with one parameter is
    // 6 bytes long; with the byte added below it is 7, which makes no whole number of words.
    odd[0] = 7;  // an unnamed command of odd length
    odd.push_back(0xEE);
    // The second block has three bytes after its END, and the second film begins with 5 where 4 is
    // wanted, so the one film tests what is kept beside the commands and the other what is not
    // taken apart at all.
    return lfd_bytes({
        {"FILM", "scene",
         film_of(120,
                 {film_block_of("VIEW", "UNTITLED", 2, 2, command_of(3, {5}) + command_of(2, {})),
                  film_block_of("DELT", "map", 3, 3,
                                command_of(4, {-10, 20, 0, 0}) + odd + command_of(2, {}) +
                                    media_bytes{1, 2, 3})})},
        {"FILM", "odd", {5, 0, 0, 0, 0, 0}},  // no film the notes describe
    });
}

TEST(LfdMedia, FilmsAreJsonOfTheirBlocksAndCommandsAndComeBack) {
    exported e;
    media_bytes file = films_file();
    EXPECT_EQ(round_trip(file, e), file);
    auto list = manifest(e)["resources"];
    EXPECT_EQ(list[1]["as"], "film");
    EXPECT_EQ(list[1]["file"], "FILM_scene.json");
    EXPECT_EQ(list[2]["as"], "bytes");
    EXPECT_EQ(list[2]["why"], "its first word is 5, not a film's 4");
    auto in = e.dir.read("out/FILM_scene.json");
    auto film = nlohmann::json::parse(in.begin(), in.end());
    EXPECT_EQ(film["length"], 120);
    // A command with a name is a list, the name first and its parameters after it.
    EXPECT_EQ(film["blocks"][0]["commands"], nlohmann::json::parse(R"([["TIME",5],["END"]])"));
    EXPECT_EQ(film["blocks"][1]["name"], "map");
    // A command without a name is an object with its number, and the byte that fills no word is
    // kept in hex under odd.
    EXPECT_EQ(film["blocks"][1]["commands"],
              nlohmann::json::parse(R"([["MOVE",-10,20,0,0],)"
                                    R"({"command":12,"params":[1],"odd":"ee"},["END"]])"));
    // What follows the last command in the block, in hex.
    EXPECT_EQ(film["blocks"][1]["rest"], "010203");
    EXPECT_EQ(film["end"]["name"], "UNTITLED");
    EXPECT_EQ(film["end"]["rest"], "000001000200");

    auto show = xw({"show", e.dir.file("a.lfd")});
    EXPECT_NE(show.out.find("resources[1].data = film of 120 ticks, 2 blocks: VIEW UNTITLED (2 "
                            "commands); DELT map (3 commands); "),
              std::string::npos)
        << show.out;

    // A command added and a parameter changed: the block's lengths and count follow.
    film["blocks"][0]["commands"].insert(film["blocks"][0]["commands"].begin(),
                                         nlohmann::json::parse(R"(["LAYER",7])"));
    // Entry 0 of a command is its name, so entry 1 is its first parameter: MOVE goes from -10 to
    // 30.
    film["blocks"][1]["commands"][0][1] = 30;
    std::string text = film.dump();
    ASSERT_TRUE(e.dir.write("out/FILM_scene.json", media_bytes(text.begin(), text.end())));
    auto r = xw({"lfd", "import", e.out(), e.dir.file("c.lfd")});
    ASSERT_EQ(r.status, 0) << r.err;
    lfd::image now = lfd::parse(e.dir.read("c.lfd"));
    media_bytes odd = command_of(12, {1});
    odd[0] = 7;
    odd.push_back(0xEE);
    // The expected film is built from nothing with the new command in it and a count of 3, so
    // lengths left at their old values would show.
    EXPECT_EQ(
        now.resources[1].data,
        film_of(120, {film_block_of("VIEW", "UNTITLED", 2, 3,
                                    command_of(6, {7}) + command_of(3, {5}) + command_of(2, {})),
                      film_block_of("DELT", "map", 3, 3,
                                    command_of(4, {30, 20, 0, 0}) + odd + command_of(2, {}) +
                                        media_bytes{1, 2, 3})}));
    EXPECT_EQ(now.resources[2].data, lfd::parse(file).resources[2].data);
    // The film has grown, so the RMAP has to give its new length.
    EXPECT_EQ(now.resources[0].data, lfd::rmap_data(now));

    // What no film holds is refused, naming the file and the place.
    struct tc {
        // The edit takes the place of the first command. Parameters may be typed signed or
        // unsigned, hence the range from -32768 to 65535; 70000 fits neither.
        const char* what;
        const char* edit;
        const char* reason;
    } cases[] = {
        {"a command the notes do not name", R"(["JUMP",1])",
         "FILM_scene.json: blocks[0].commands[0]: \"JUMP\" is no command; they are END, TIME"},
        {"a parameter past 16 bits", R"(["TIME",70000])",
         "FILM_scene.json: blocks[0].commands[0]: its parameters are numbers from -32768 to 65535"},
        {"no command at all", R"([])", "blocks[0].commands[0]: [COMMAND, parameters...] is wanted"},
    };
    for (const auto& c : cases) {
        // A copy of the good film for each case, so that the only fault in the file is the one
        // just put in.
        auto bad = film;
        bad["blocks"][0]["commands"][0] = nlohmann::json::parse(c.edit);
        std::string t = bad.dump();
        ASSERT_TRUE(e.dir.write("out/FILM_scene.json", media_bytes(t.begin(), t.end())));
        auto refused = xw({"lfd", "import", e.out(), e.dir.file("a.lfd")});
        EXPECT_EQ(refused.status, 2) << c.what;
        EXPECT_NE(refused.err.find(c.reason), std::string::npos) << c.what << ": " << refused.err;
        // The target still holds the first film's bytes: the import that worked went to c.lfd.
        EXPECT_EQ(e.dir.read("a.lfd"), file) << c.what;
    }
}

}  // namespace
