// The whole viewer on the scripted terminal: files in, keys in, screens and
// files out.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "host_io/host_io.h"
#include "pilot_file/pilot.h"
#include "support/scenario.h"
#include "support/screen_block.h"
#include "talmo/viewer.h"
#include "textscreen/keys.h"

namespace {

using support::TempDir;
using ts::CellScreen;
using ts::ScriptedTerminal;
namespace key = ts::key;
namespace off = pilot::off;

uint16_t ch(char c) {
    return ts::bios_code_for_char(static_cast<uint8_t>(c));
}

// Builds the pilot record that many tests start from: the whole record is filled with a running
// pattern, then the fields that the screens show get known values. The pattern makes stray writes
// visible, because tests compare whole files and a byte changed outside the expected fields would
// no longer match. It has to come first, as it would otherwise wipe the fields.
std::vector<uint8_t> sample_bytes() {
    using namespace pilot;
    PILOT p;
    // The sum is cut to a byte, so the pattern wraps: byte 20 holds 20 * 13 + 5 = 265, stored as
    // 9. Byte 0 holds 5 and not 0, so a file of these bytes passes as a pilot file by its length,
    // not by its first byte.
    for (size_t i = 0; i < pilot_size; ++i) p.bytes[i] = static_cast<uint8_t>(i * 13 + 5);
    set_u8(p, off::killed_flag, 1);
    set_u8(p, off::duty_status, 0);
    set_u8(p, off::rank, 3);
    set_u32(p, off::tod_total_score, static_cast<uint32_t>(-42));
    set_u16(p, off::rating, 40000);
    set_u32(p, off::proving_best_scores + 0, 5400);
    set_u32(p, off::proving_best_scores + 4, 3100);
    set_u32(p, off::proving_best_scores + 8, 1200);
    set_u8(p, off::proving_levels + 0, 8);
    set_u8(p, off::proving_levels + 1, 7);
    set_u8(p, off::proving_levels + 2, 2);
    set_u8(p, off::last_hist_craft, 1);
    set_u8(p, off::last_hist_mission, 3);
    for (int c = 0; c < 6; ++c) {
        for (int m = 0; m < 16; ++m) {
            // The scores tell the cells apart: craft 2, mission 1 holds 1000 * 3 + 10 = 3010,
            // which a list of the wrong craft or row could not show.
            set_u32(p, hist_score_offset(c, m), static_cast<uint32_t>(1000 * (c + 1) + 10 * m));
            set_u8(p, hist_completed_offset(c, m), m < 2 ? 1 : 0);
        }
    }
    set_u8(p, off::current_tod, 1);
    set_u8(p, off::current_tod_mission, 4);
    for (int t = 0; t < 8; ++t) {
        // Just the first tour has a status other than 0, so a test can see another one being
        // woken. A limit of 0xFF shows as "No Hist" on the whole tour; the first tour gets 0
        // below, which opens its first mission.
        set_u8(p, off::tod_status + t, t == 0 ? 3 : 0);
        set_u8(p, off::tod_hist_limit + t, 0xFF);
        set_u8(p, off::tod_missions_completed + t, 0);
        for (int m = 0; m < 25; ++m)
            set_u32(p, tod_score_offset(t, m), static_cast<uint32_t>(100 * t + m));
    }
    set_u8(p, off::tod_missions_completed + 0, 3);
    set_u8(p, off::tod_hist_limit + 0, 0);
    return std::vector<uint8_t>(p.bytes.begin(), p.bytes.end());
}

// Runs in the scratch directory, as a user would from the pilots' one.
struct in_directory {
    std::filesystem::path old;
    // The old directory is kept before the change, and the destructor goes back to it even when
    // the run throws. The working directory belongs to the whole process, and the scratch
    // directory is deleted later, so the process must not be left standing in it.
    explicit in_directory(const std::string& d) : old(std::filesystem::current_path()) {
        std::filesystem::current_path(d);
    }
    ~in_directory() { std::filesystem::current_path(old); }
};

// One run of the viewer with its scratch directory and key script. A test writes its files and
// queues its keys, calls run, then looks at the result, the files and the screens. opens and
// asked_assume record what the program asked of the display, and display_ok with refusal sets the
// answer it gets.
struct Scenario {
    TempDir dir;
    ScriptedTerminal term;
    bool display_ok = true;
    int opens = 0;
    bool asked_assume = false;
    talmo::display_refusal refusal{"the terminal is 70x20", true};

    support::RunResult run(const std::vector<std::string>& args) {
        std::vector<const char*> argv{"talmo"};
        for (auto& a : args) argv.push_back(a.c_str());
        in_directory here(dir.path());
        return support::run_captured([&] {
            return talmo::talmo_main(
                static_cast<int>(argv.size()), argv.data(),
                [&](bool assume, talmo::display_refusal* refusal) -> ts::Terminal* {
                    ++opens;
                    asked_assume = assume;
                    // The display opens when it suits the program or when the user assumed it;
                    // otherwise the reason goes out through the pointer and null says there is no
                    // terminal. The parameter hides the member of the same name, hence this->
                    // below.
                    if (display_ok || assume) return &term;
                    *refusal = this->refusal;
                    return nullptr;
                });
        });
    }
    // Prefers the screen left visible and falls back on the last frame when there is none. Tests
    // that stop in the middle of a run, with the script used up, ask the terminal for its last
    // frame themselves.
    const CellScreen& last() const {
        return term.left_visible() ? *term.left_visible() : term.last_frame();
    }
};

// The console window inside the frame and its margin: window rows 1 to 22
// are screen rows 2 to 23.
constexpr support::area console_window{2, 2, 76};
constexpr support::area whole_screen{0, 0, 80};
// The attributes of the summary and the lists: labels and read-only values,
// fields, the field under the cursor, names and badges.
const std::map<char, int> legend{{'.', 0x1F}, {'Y', 0x1E}, {'G', 0x12}, {'R', 0x14}};

// Window coordinates (1-based, inside the frame) into the page.
std::string text_at(const CellScreen& s, int col, int row, int width) {
    // One is added to both coordinates because the frame takes row 0 and column 0: window column
    // 40, row 1 is screen column 41, row 2. In a line of a console_window block the same cell is
    // character 39, counted from 0.
    return s.row_text(row + 1, col + 1, width);
}
uint8_t attr_at(const CellScreen& s, int col, int row) {
    return s.at(row + 1, col + 1).attr;
}

// Column and row of the first cell of the nine fields, in the order the cursor visits them: rank,
// experience, captured, killed, the three maze levels, then tour and mission of the Next TOD row.
// The index here is the field number in the tests below, so 7 is the tour and 8 the mission.
const int field_place[9][2] = {{40, 1}, {15, 2}, {15, 3},  {40, 3}, {15, 5},
                               {15, 6}, {15, 7}, {15, 10}, {18, 10}};

// Finds the field under the cursor by its colour, 0x12 against 0x1E for the others. The result is
// the field's number, -1 when no field is green, -2 for two green ones and -3 for a field in some
// other colour, so a drawing fault cannot pass as a cursor position.
int green_field(const CellScreen& s) {
    int found = -1;
    for (int f = 0; f < 9; ++f) {
        uint8_t a = attr_at(s, field_place[f][0], field_place[f][1]);
        if (a == 0x12) {
            if (found >= 0) return -2;  // two cursors
            found = f;
        } else if (a != 0x1E) {
            return -3;
        }
    }
    return found;
}

// Esc is the first key, so this is the summary as first drawn, with nothing edited. The argument
// "ace" opens ACE.PLT: the ending is added and the case does not matter. Indexes stored from 0 are
// shown from 1, so tour 1, mission 4 reads "2  5".
TEST(TalmoSummary, FrameRowsAndColours) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    sc.term.key(key::esc);
    auto r = sc.run({"ace"});
    ASSERT_FALSE(r.exhausted);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    ASSERT_NE(sc.term.left_visible(), nullptr);
    const CellScreen& s = sc.last();
    EXPECT_WINDOW(s, whole_screen, R"(
┌───── TALMO Ver 1.0  ──────────────────────────────────── Career Records ─────┐
│                                                                              │
│ Pilot         ACE        Rank          Captain    TOD Points    -42          │
│ Exp Points    40000      Rating        Veteran                               │
│ Captured      No         Killed        Yes                                   │
│                                                                              │
│ Maze X        8          Best Score    5400       Badge Earned               │
│ Maze Y        7          Best Score    3100                                  │
│ Maze A        2          Best Score    1200                                  │
│                                                                              │
│ Last Hist     2  4       Prisoners From Kessel                               │
│ Next TOD      2  5       Protect Captured Sattelites                         │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────── ACE.PLT ─────────────────────────────────────────────────────────────┘
)");
    // The bottom right cell, where a terminal that wraps would scroll, is checked by itself with
    // its colour; the text block above looks at characters alone.
    EXPECT_EQ(s.at(24, 79), (ts::Cell{0xD9, 0x1F}));
    EXPECT_EQ(s.at(0, 0).attr, 0x1F);

    // The cursor on the rank; the rating's name and the badges in red, red
    // blanks where no badge was earned; the mission name goes with field 8.
    EXPECT_EQ(green_field(s), 0);
    // A block of ten lines checks ten rows and leaves those below alone. A field is coloured over
    // its full width, not just under its text: the rank has ten cells for the seven letters of
    // "Captain". The last historical mission has dots, as it is shown but is no field.
    EXPECT_COLOURS(s, console_window, R"(
.......................................GGGGGGGGGG...........................
..............YYYYYY...................RRRRRRRRRR...........................
..............YYY......................YYY..................................
............................................................................
..............YYYY................................RRRRRRRRRRRR..............
..............YYYY................................RRRRRRRRRRRR..............
..............YYYY................................RRRRRRRRRRRR..............
............................................................................
............................................................................
..............YY.YY......YYYYYYYYYYYYYYYYYYYYYYYYYYYYYY.....................
)",
                   legend);
    EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});  // nothing written
}

// Puts stored indexes past the ends of their tables, to show that the viewer draws blanks for
// them. Mission 3 of the last historical entry is in range and still shows as 4, but its name goes
// with the craft and is blank. The Next TOD row loses tour, mission and name together.
TEST(TalmoSummary, ValuesOutsideTheTablesShowBlankFields) {
    Scenario sc;
    auto bytes = sample_bytes();
    // Ranks run from 0 to 5, craft from 0 to 5 and tours from 0 to 7, so 9, 7 and 0xF0 lie
    // outside. Read as a signed byte, 0xF0 is -16, an index below the table instead of above it.
    bytes[off::rank] = 9;
    bytes[off::duty_status] = 2;
    bytes[off::last_hist_craft] = 7;
    bytes[off::current_tod] = 0xF0;
    bytes[off::current_tod_mission] = 40;
    sc.dir.write("ACE.PLT", bytes);
    sc.term.key(key::esc);
    auto r = sc.run({"ace"});
    const CellScreen& s = sc.last();
    // No rank, no captured text; indexes outside their ranges show as blank
    // fields, not run together.
    EXPECT_WINDOW(s, console_window, R"(
Pilot         ACE        Rank                     TOD Points    -42
Exp Points    40000      Rating        Veteran
Captured                 Killed        Yes

Maze X        8          Best Score    5400       Badge Earned
Maze Y        7          Best Score    3100
Maze A        2          Best Score    1200

Last Hist        4
Next TOD












)");
    EXPECT_EQ(attr_at(s, 26, 10), 0x1E);  // the blank name field is drawn
}

// Runs a fresh viewer for each key list and finds the cursor by its colour. Down, right, P and M
// go to the next field, up, K and H to the one before, and both ends hold: twelve downs from field
// 0 stop at 8.
TEST(TalmoSummary, FieldCursorWithArrowsAndLetters) {
    const struct {
        std::vector<uint16_t> keys;
        int field;
    } cases[] = {
        {{}, 0},
        {{key::down}, 1},
        {{key::right, key::right}, 2},
        {{ch('P'), ch('M'), ch('P')}, 3},
        {{key::up}, 0},  // no move above the first
        {{ch('H'), ch('K')}, 0},
        {{key::down, key::down, key::down, key::up}, 2},
        {{key::down, key::down, key::down, ch('K'), ch('H')}, 1},
        {std::vector<uint16_t>(12, key::down), 8},  // and none below the last
        {{ch('p'), ch('m'), ch('d')}, 0},           // lower-case letters mean nothing
        {{key::page_down, key::home, key::f1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keys.size() << " keys to field " << c.field);
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        sc.term.keys(c.keys).key(key::esc);
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(green_field(sc.last()), c.field);
        // An ordinary save leaves a backup, so its absence shows that moving the cursor did not
        // count as an edit.
        EXPECT_FALSE(sc.dir.exists("ACE.PBK"));
    }
}

// The full way of an edit: keys change the record in memory, then Esc writes the bytes as read to
// ACE.PBK and the edited record to ACE.PLT. Whole files are compared, so a change outside the
// three bytes set below fails the test.
TEST(TalmoSummary, EditAndEscSavesBothFiles) {
    Scenario sc;
    auto original = sample_bytes();
    sc.dir.write("ACE.PLT", original);
    // Down and "+" twice: experience up by 2000; "*" on field 0 then.
    sc.term.keys({key::down, ch('+'), ch('+'), key::up, ch('*'), key::esc});
    auto r = sc.run({"ace"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    auto saved = sc.dir.read("ACE.PLT");
    auto expected = original;
    // Two steps of 1000 take 40000 to 42000, which is 0xA410 and is stored low byte first: 0x10,
    // then 0xA4. As a signed 16-bit value it would be negative, so the screen below also shows
    // that it is read as unsigned.
    expected[off::rating] = static_cast<uint8_t>(42000 & 0xFF);
    expected[off::rating + 1] = static_cast<uint8_t>(42000 >> 8);
    expected[off::rank] = 5;
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(sc.dir.read("ACE.PBK"), original);
    EXPECT_EQ(sc.dir.names(), (std::vector<std::string>{"ACE.PBK", "ACE.PLT"}));
    EXPECT_WINDOW(sc.last(), console_window, R"(
Pilot         ACE        Rank          General    TOD Points    -42
Exp Points    42000      Rating        Veteran
Captured      No         Killed        Yes

Maze X        8          Best Score    5400       Badge Earned
Maze Y        7          Best Score    3100
Maze A        2          Best Score    1200

Last Hist     2  4       Prisoners From Kessel
Next TOD      2  5       Protect Captured Sattelites












)");
}

// At rank 5 a "+" has nowhere to go and the record stays as it was, yet the key marks it as
// edited. Esc therefore saves: both files hold the same bytes, and the backup exists.
TEST(TalmoSummary, AnEditKeyCountsEvenWithoutAChange) {
    Scenario sc;
    auto bytes = sample_bytes();
    bytes[off::rank] = 5;
    sc.dir.write("ACE.PLT", bytes);
    sc.term.keys({ch('+'), key::esc});
    auto r = sc.run({"ace"});
    EXPECT_EQ(sc.dir.read("ACE.PLT"), bytes);
    EXPECT_EQ(sc.dir.read("ACE.PBK"), bytes);
}

// A tour change may pull the mission back or give it another tour's name:
// the mission field shows what is stored, in the colours of a field off the
// cursor.
TEST(TalmoSummary, ATourChangeRedrawsTheMission) {
    // Tour and mission are stored from 0 and shown from 1. Going from tour index 2 to 1 pulls
    // mission 13 back to 11, as that tour has twelve missions, and the row reads "2  12". "*" and
    // "/" lead to the last and the first tour; a mission that fits the new tour keeps its number
    // and takes the new name.
    const struct {
        int tour, mission;
        char key;
        int tour_after, mission_after;
        const char* row;
    } cases[] = {
        {2, 13, '-', 1, 11, "Next TOD      2  12      Protect Princess Leia"},
        {0, 4, '*', 7, 4, "Next TOD      8  5       TOP 8 OP 5"},
        {3, 19, '/', 0, 11, "Next TOD      1  12      Recover Explosive Warhead"},
        {1, 4, '+', 2, 4, "Next TOD      3  5       Intercept and Capture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Scenario sc;
        auto bytes = sample_bytes();
        bytes[off::current_tod] = static_cast<uint8_t>(c.tour);
        bytes[off::current_tod_mission] = static_cast<uint8_t>(c.mission);
        sc.dir.write("ACE.PLT", bytes);
        std::vector<uint16_t> keys(7, key::down);
        keys.push_back(ch(c.key));
        sc.term.keys(keys);
        // No Esc in this script: the viewer runs out of keys on the summary, and its last frame
        // shows the redraw with the cursor still on the tour.
        auto r = sc.run({"ace"});
        ASSERT_TRUE(r.exhausted);
        const CellScreen& s = sc.term.last_frame();
        EXPECT_EQ(text_at(s, 1, 10, 76), support::fit(c.row, 76));
        EXPECT_EQ(green_field(s), 7);
        EXPECT_EQ(attr_at(s, 26, 10), 0x1E);
        EXPECT_EQ(attr_at(s, 55, 10), 0x1E);

        // A second run with the same keys and an Esc shows what is stored, as the first one
        // stopped before saving.
        Scenario sd;
        sd.dir.write("ACE.PLT", bytes);
        keys.push_back(key::esc);
        sd.term.keys(keys);
        sd.run({"ace"});
        auto saved = sd.dir.read("ACE.PLT");
        ASSERT_EQ(saved.size(), pilot::pilot_size);
        EXPECT_EQ(saved[off::current_tod], c.tour_after);
        EXPECT_EQ(saved[off::current_tod_mission], c.mission_after);
    }
}

// A stored level wider than two cells leaves none of its digits behind.
TEST(TalmoSummary, AWideMazeLevelLeavesNoDigitsBehind) {
    // A level is a signed byte: 200 shows as -56 and 246 as -10. An edit key moves the value and
    // the result is held to 0..20: 127 and "+" give 20, 200 and "+" give 0, and 246 goes to 0 with
    // the first "*" and to 10 with the second. The screen and the file must agree on it.
    const struct {
        uint8_t stored;
        const char* shown;
        std::vector<uint16_t> keys;
        const char* after;
        uint8_t stored_after;
    } cases[] = {
        {127, "127 ", {ch('+')}, "20         Best Score    3100       Badge Earned", 20},
        {200, "-56 ", {ch('+')}, "0          Best Score    3100", 0},
        {0x80, "-128", {ch('*')}, "0          Best Score    3100", 0},
        {100, "100 ", {ch('/')}, "20         Best Score    3100       Badge Earned", 20},
        {246, "-10 ", {ch('*'), ch('*')}, "10         Best Score    3100       Badge Earned", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Scenario sc;
        auto bytes = sample_bytes();
        bytes[off::proving_levels + 1] = c.stored;
        sc.dir.write("ACE.PLT", bytes);
        std::vector<uint16_t> keys(5, key::down);  // Maze Y
        sc.term.keys(keys).keys(c.keys).key(key::esc);
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 0);
        ASSERT_GE(sc.term.frames().size(), 2u);
        EXPECT_EQ(text_at(sc.term.frames().front(), 15, 6, 4), c.shown);
        const CellScreen& s = sc.last();
        // The whole row of 76 cells is compared, so the "7" of "127" left standing behind "20"
        // would be seen, and so would a badge drawn for the wrong level.
        EXPECT_EQ(text_at(s, 1, 6, 76), support::fit(std::string("Maze Y        ") + c.after, 76));
        EXPECT_EQ(sc.dir.read("ACE.PLT")[off::proving_levels + 1], c.stored_after);
    }
}

// Two edits are made first, so there is something to lose. The discard key then ends the program
// with status 0, without a question and without a backup, and the pilot file keeps its bytes.
TEST(TalmoSummary, DiscardWithDOrF10WritesNothing) {
    for (uint16_t discard : {ch('D'), key::f10}) {
        SCOPED_TRACE(ts::key_name(discard));
        Scenario sc;
        auto bytes = sample_bytes();
        sc.dir.write("ACE.PLT", bytes);
        sc.term.keys({ch('+'), key::down, ch('*'), discard});
        auto r = sc.run({"ace"});
        EXPECT_FALSE(r.exhausted);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sc.dir.read("ACE.PLT"), bytes);
        EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
        ASSERT_NE(sc.term.left_visible(), nullptr);
    }
}

// Walks over file lengths from nothing to 70000 bytes to pin down what a save makes of them. The
// program edits the one record in front; the rest of a long file is carried over, and a short file
// is filled up with zeros to a whole record.
TEST(TalmoSummary, ShortFileSavedWithZeroTailLongerFileKeepsItsBytes) {
    for (size_t size : {size_t{0}, size_t{100}, size_t{1704}, size_t{1706}, size_t{1800},
                        size_t{3412}, size_t{70000}}) {
        SCOPED_TRACE(size);
        Scenario sc;
        std::vector<uint8_t> bytes(size);
        // i % 251 + 1 runs from 1 to 251 and is not 0, so the zeros of a filled tail cannot be
        // mistaken for bytes of the file.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251 + 1);
        if (size != 0) bytes[0] = 0;  // a pilot file's format byte, whatever its length
        sc.dir.write("ACE.PLT", bytes);
        sc.term.keys({ch('-'), key::esc});
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 0);
        // A short file comes back as a whole record with a zero tail; a
        // longer one keeps its length and every byte after the record.
        std::vector<uint8_t> as_read = bytes;
        // The backup too has the filled record: for a file of 100 bytes it has the full length,
        // with zeros after the first 100.
        if (as_read.size() < pilot::pilot_size) as_read.resize(pilot::pilot_size, 0);
        EXPECT_EQ(sc.dir.read("ACE.PBK"), as_read);
        std::vector<uint8_t> edited = as_read;
        // Mirrors the edit: the byte is read as signed, lowered by one and held to 0..5. The empty
        // file has rank 0, which stays 0; a stored 200 would be read as -56 and also end at 0.
        edited[off::rank] = static_cast<uint8_t>(
            std::clamp<int>(static_cast<int8_t>(as_read[off::rank]) - 1, 0, 5));
        EXPECT_EQ(sc.dir.read("ACE.PLT"), edited);
    }
}

TEST(TalmoStartup, CommandLineAndNameErrors) {
    // The status tells the cases apart: 0 when help was asked for without a name, 1 when no usable
    // name was given, 3 for an unknown option. Options are judged before names, so "/x" stops the
    // run although ACE.PLT exists, and the first unknown one is named, in capitals. With two names
    // the last counts, and a name with an ending of its own gets no ".PLT".
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
    } cases[] = {
        {{}, 1, "Only Imperial spies fail to give their names\n"},
        {{"/a"}, 1, "Only Imperial spies fail to give their names\n"},
        {{"/a", "-help", "/?"}, 0, "Only Imperial spies fail to give their names\n"},
        {{"/?"}, 0, "Only Imperial spies fail to give their names\n"},
        {{"/x", "ace"}, 3, "FATAL ERROR:  Invalid input supplied:  /X\n"},
        {{"ace", "/no"}, 3, "FATAL ERROR:  Invalid input supplied:  /NO\n"},
        {{"ace", "-Quiet", "/x"}, 3, "FATAL ERROR:  Invalid input supplied:  -QUIET\n"},
        // Control bytes of an argument never reach the terminal as they are.
        {{"/x\x1b]0;T\x07"}, 3, "FATAL ERROR:  Invalid input supplied:  /X\u2190]0;T\u2022\n"},
        {{"/h", "nobody"}, 1, "Only Imperial spies give a non-existant name\n"},
        {{"nobody"}, 1, "Only Imperial spies give a non-existant name\n"},
        {{"ace", "nobody"}, 1, "Only Imperial spies give a non-existant name\n"},
        {{"ACE.PBK"}, 1, "Only Imperial spies give a non-existant name\n"},
        // Names that exist but are no pilot file say only what they are;
        // links that lead nowhere are names of nothing, and say why.
        {{"dir"}, 1, "DIR.PLT is a directory.\n"},
        {{"fifo"}, 1, "FIFO.PLT is a pipe.\n"},  // and no wait for a writer
        {{"null"}, 1, "NULL.PLT is a device.\n"},
        {{"loop"}, 1, "Only Imperial spies give a non-existant name\nLOOP.PLT is a link loop.\n"},
        {{"gone"},
         1,
         "Only Imperial spies give a non-existant name\nGONE.PLT is a link to nothing.\n"},
        {{"d\x1b[2J"}, 1, "D\u2190[2J.PLT is a directory.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.args.size() << " arguments: " << c.out);
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        std::filesystem::create_directory(sc.dir.file("DIR.PLT"));
        ::mkfifo(sc.dir.file("FIFO.PLT").c_str(), 0644);
        ::symlink("/dev/null", sc.dir.file("NULL.PLT").c_str());
        ::symlink("LOOP.PLT", sc.dir.file("LOOP.PLT").c_str());
        ::symlink("nowhere", sc.dir.file("GONE.PLT").c_str());
        std::filesystem::create_directory(sc.dir.file("d\x1b[2J.plt"));
        auto r = sc.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(sc.opens, 0);  // no screen was asked for
        EXPECT_EQ(sc.dir.read("ACE.PLT"), sample_bytes());
    }
}

// The display is refused here by the callback in Scenario::run. The program must turn the reason
// into its fatal error, begin it with a capital, and offer /ASSUME when the second member of the
// refusal says that it helps.
TEST(TalmoStartup, DisplayRefusedUnlessAssumed) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    sc.display_ok = false;
    auto r = sc.run({"ace"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out,
              "FATAL ERROR:  Incompatible video display system\n"
              "The terminal is 70x20; /ASSUME starts talmo on it all the same.\n");
    EXPECT_FALSE(sc.asked_assume);

    // A cause that ASSUME does not help is named alone.
    Scenario sn;
    sn.dir.write("ACE.PLT", sample_bytes());
    sn.display_ok = false;
    sn.refusal = {"standard output is not a terminal", false};
    auto rn = sn.run({"ace"});
    EXPECT_EQ(rn.status, 3);
    EXPECT_EQ(
        rn.out,
        "FATAL ERROR:  Incompatible video display system\nStandard output is not a terminal.\n");

    // These five spellings must reach the opener as assume, /NOASSUME, /assume=no and a bare slash
    // among them. The display is refused without it, so status 0 after one opening shows that the
    // flag alone let the run go on.
    for (const char* assume : {"/assume", "-a", "/NOASSUME", "/assume=no", "/"}) {
        SCOPED_TRACE(assume);
        Scenario sa;
        sa.dir.write("ACE.PLT", sample_bytes());
        sa.display_ok = false;
        sa.term.key(key::esc);
        auto ra = sa.run({"ace", assume});
        EXPECT_EQ(ra.status, 0);
        EXPECT_EQ(ra.out, "");
        EXPECT_TRUE(sa.asked_assume);
        EXPECT_EQ(sa.opens, 1);
    }
}

// Two names are given and the second wins. It is written with a backslash and in lower case, yet
// finds Pilots/Ace.Plt: the kind of separator and the case of directory and file do not matter.
TEST(TalmoStartup, TheLastNameCountsAndCaseDoesNot) {
    Scenario sc;
    std::filesystem::create_directories(sc.dir.file("Pilots"));
    auto bytes = sample_bytes();
    sc.dir.write("first.plt", bytes);
    sc.dir.write("Pilots/Ace.Plt", bytes);
    sc.dir.write("Pilots/ace.pbk", {1, 2, 3});  // an earlier backup, in its own case
    sc.term.keys({ch('+'), key::esc});
    auto r = sc.run({"first", "pilots\\ace"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The older backup is found in its own case too and replaced by the bytes as read; a second
    // file named ACE.PBK beside it would show in the listing below.
    EXPECT_EQ(sc.dir.read("Pilots/ace.pbk"), bytes);
    EXPECT_NE(sc.dir.read("Pilots/Ace.Plt"), bytes);
    EXPECT_EQ(sc.dir.read("first.plt"), bytes);
    std::vector<std::string> in_pilots;
    for (auto& e : std::filesystem::directory_iterator(sc.dir.file("Pilots")))
        in_pilots.push_back(e.path().filename().string());
    std::sort(in_pilots.begin(), in_pilots.end());
    EXPECT_EQ(in_pilots, (std::vector<std::string>{"Ace.Plt", "ace.pbk"}));
    EXPECT_WINDOW(sc.last(), whole_screen, R"(
┌───── TALMO Ver 1.0  ──────────────────────────────────── Career Records ─────┐
│                                                                              │
│ Pilot         ACE        Rank          Commander  TOD Points    -42          │
│ Exp Points    40000      Rating        Veteran                               │
│ Captured      No         Killed        Yes                                   │
│                                                                              │
│ Maze X        8          Best Score    5400       Badge Earned               │
│ Maze Y        7          Best Score    3100                                  │
│ Maze A        2          Best Score    1200                                  │
│                                                                              │
│ Last Hist     2  4       Prisoners From Kessel                               │
│ Next TOD      2  5       Protect Captured Sattelites                         │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────── PILOTS\ACE.PLT ──────────────────────────────────────────────────────┘
)");
}

// Names are shown as the PC showed them: UTF-8 as code page characters, a
// control byte as its picture; the frame stays whole.
TEST(TalmoStartup, NamesShownAsThePcShowedThem) {
    // One name in four forms: on disk, on the command line, in the bottom border and in the pilot
    // field. The o with dots becomes the one byte 0x94 and is not made a capital, a character the
    // code page lacks becomes a question mark, and control bytes stay as they are in the cells.
    struct Case {
        const char* what;
        std::string file, argument, border, name;
    } cases[] = {
        {"UTF-8 letter", "pil\xC3\xB6t.plt", "pil\xC3\xB6t", " PIL\x94T.PLT ", "PIL\x94T  "},
        {"not in the code page", "\xE2\x82\xAC.plt", "\xE2\x82\xAC", " ?.PLT ", "?   "},
        {"line feed", "new\nline.plt", "new\nline", " NEW\nLINE.PLT ", "NEW\nLINE  "},
        {"escape", "x\x1b[2J.plt", "x\x1b[2J", " X\x1b[2J.PLT ", "X\x1b[2J  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario sc;
        sc.dir.write(c.file, sample_bytes());
        sc.term.keys({ch('+'), key::esc});
        auto r = sc.run({c.argument});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(sc.dir.read(c.file), sample_bytes()) << "the file named was saved";
        const CellScreen& s = sc.last();
        // One cell more than the name is read: the line character 0xC4 right after it shows that
        // the name took one cell for each byte and did not shift the border.
        EXPECT_EQ(s.row_text(24, 9, static_cast<int>(c.border.size()) + 1), c.border + "\xC4");
        EXPECT_EQ(text_at(s, 15, 1, static_cast<int>(c.name.size())), c.name);
        EXPECT_EQ(s.row_text(0, 0, 1), "\xDA") << "the frame did not scroll";
        EXPECT_EQ(text_at(s, 1, 2, 10), "Exp Points");
        EXPECT_EQ(s.row_text(24, 79), "\xD9");
    }
}

// A first argument that begins with a slash could be read as an option; a path that leads to a
// file must be taken as a name, while "/a" after it is still an option.
TEST(TalmoStartup, APathFromTheRootIsANameNotAnOption) {
    Scenario sc;
    std::filesystem::create_directories(sc.dir.file("Pilots"));
    sc.dir.write("Pilots/ace.plt", sample_bytes());
    sc.term.keys({ch('+'), key::esc});
    // The scratch directory's own name has a dot, so ".PLT" is not added.
    std::string absolute = sc.dir.file("Pilots/ace.plt");
    ASSERT_EQ(absolute[0], '/');
    auto r = sc.run({absolute, "/a"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // With no older backup to match, the backup's name is made in capitals, even beside a
    // lower-case pilot file.
    EXPECT_EQ(sc.dir.read("Pilots/ACE.PBK"), sample_bytes());
    EXPECT_NE(sc.dir.read("Pilots/ace.plt"), sample_bytes());
    EXPECT_EQ(text_at(sc.last(), 15, 1, 4), "ACE ");
}

// The path given has 76 characters with its ending, too many for the border, where "..." and the
// last 36 take 39 cells. Just what is shown is shortened: the file must still open, and its backup
// must land in the deep directory.
TEST(TalmoStartup, ALongPathOpensAndShowsItsEnd) {
    Scenario sc;
    std::string deep = "a_rather_long_directory_name/another_long_directory_name";
    std::filesystem::create_directories(sc.dir.file(deep));
    sc.dir.write(deep + "/squadron_leader.plt", sample_bytes());
    sc.term.keys({ch('+'), key::esc});
    auto r = sc.run({deep + "/squadron_leader"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(sc.dir.exists(deep + "/SQUADRON_LEADER.PBK"));
    // Nine characters of the name, and the end of the path in the frame.
    EXPECT_WINDOW(sc.last(), whole_screen, R"(
┌───── TALMO Ver 1.0  ──────────────────────────────────── Career Records ─────┐
│                                                                              │
│ Pilot         SQUADRON_  Rank          Commander  TOD Points    -42          │
│ Exp Points    40000      Rating        Veteran                               │
│ Captured      No         Killed        Yes                                   │
│                                                                              │
│ Maze X        8          Best Score    5400       Badge Earned               │
│ Maze Y        7          Best Score    3100                                  │
│ Maze A        2          Best Score    1200                                  │
│                                                                              │
│ Last Hist     2  4       Prisoners From Kessel                               │
│ Next TOD      2  5       Protect Captured Sattelites                         │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────── ...G_DIRECTORY_NAME/SQUADRON_LEADER.PLT ─────────────────────────────┘
)");
}

// Two ways to fail before the pilot file is touched. The "n" at the end answers the question
// whether to try again, after which the program gives up with status 1 and a message.
TEST(TalmoSave, AFailedWriteLeavesThePilotFileWhole) {
    // The backup cannot be written: nothing is.
    {
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        // A directory in the place of the backup cannot be replaced by a file, by root neither, so
        // the case holds whoever runs the tests.
        std::filesystem::create_directory(sc.dir.file("ACE.PBK"));
        sc.term.keys({ch('+'), key::esc, ch('n')});
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Unable to save changes\n");
        EXPECT_EQ(sc.dir.read("ACE.PLT"), sample_bytes());
        EXPECT_EQ(sc.dir.names(), (std::vector<std::string>{"ACE.PBK", "ACE.PLT"}));
    }
    // The disk takes only part of a file: the short write is seen, the
    // partial file removed, the pilot file as it was.
    {
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        sc.term.keys({ch('+'), key::esc, ch('n')});
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        // 1000 bytes are less than a record, so the whole file cannot go in. The sample file was
        // written before the limit was set, and the limit goes up again before the results are
        // checked.
        small.rlim_cur = 1000;
        auto old_handler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        auto r = sc.run({"ace"});
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, old_handler);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Unable to save changes\n");
        EXPECT_EQ(sc.dir.read("ACE.PLT"), sample_bytes());
        EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
    }
}

// The last line of the window, as text.
std::string last_line(const CellScreen& s) {
    return text_at(s, 1, 22, 76);
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Whether a question stood on the last line (and, when longer, on the row
// above it, broken at a blank) while the program waited.
bool was_asked(const Scenario& sc, const std::string& question) {
    // The frames are searched and not the final screen, since an answered question may be wiped. A
    // longer question is joined again with one blank: "... Save" above and "anyway? (y/n)" below
    // make "... Save anyway? (y/n)". This needs row 21 to be blank otherwise, as it is on the
    // summary but not under a tour of twenty missions.
    for (const CellScreen& f : sc.term.frames()) {
        std::string above = trimmed(text_at(f, 1, 21, 76));
        std::string shown =
            above.empty() ? trimmed(last_line(f)) : above + " " + trimmed(last_line(f));
        if (shown == trimmed(question)) return true;
    }
    return false;
}

using support::as_ordinary_user;

TEST(TalmoSave, ADirectoryThatTakesNoNewFileHasThePilotWrittenInPlaceAndNoBackup) {
    // Both files exist and may be written; only the directory is read-only.
    // A backup is always a new file: the older one is never written over, so
    // the save asks to go on without one.
    const std::string question =
        "ACE.PBK cannot be written (Permission denied). Save ACE.PLT without a backup? (y/n)";
    Scenario sc;
    std::vector<uint8_t> long_file = sample_bytes();
    // 2000 bytes are no pilot file's length, so the format byte is set to 0 to spare the question
    // about a foreign file. The tail of 0x5A shows whether the write in place cuts the file.
    long_file.resize(2000, 0x5A);
    long_file[off::format_byte] = 0;
    sc.dir.write("ACE.PLT", long_file);
    sc.dir.write("ACE.PBK", std::vector<uint8_t>(100, 9));
    ::chmod(sc.dir.file("ACE.PLT").c_str(), 0666);
    ::chmod(sc.dir.file("ACE.PBK").c_str(), 0666);
    ::chmod(sc.dir.path().c_str(), 0555);
    // The modes set above let a user without root's rights enter the directory, which mkdtemp made
    // for its owner alone, and write both files, while nothing can be created beside them.
    sc.term.keys({ch('+'), key::esc, ch('y')});
    // The status, or 100 more when anything was printed, 200 more when the
    // question was not asked.
    int status = as_ordinary_user([&] {
        // As root this runs in a child process: its copies of r and of the frames are lost when it
        // ends, so the checks are folded into the one number that comes back.
        support::RunResult r = sc.run({"ace"});
        return r.status + (r.out.empty() ? 0 : 100) + (was_asked(sc, question) ? 0 : 200);
    });
    ::chmod(sc.dir.path().c_str(), 0755);
    EXPECT_EQ(status, 0);
    // The pilot file keeps every byte after the record, written in place.
    std::vector<uint8_t> edited = long_file;
    edited[off::rank] = 4;
    EXPECT_EQ(sc.dir.read("ACE.PBK"), std::vector<uint8_t>(100, 9));
    EXPECT_EQ(sc.dir.read("ACE.PLT"), edited);
    EXPECT_EQ(sc.dir.names(), (std::vector<std::string>{"ACE.PBK", "ACE.PLT"}));
}

TEST(TalmoSave, ADirectoryThatTakesNoBackupFileAsksToSaveWithoutOne) {
    const std::string question =
        "ACE.PBK cannot be written (Permission denied). Save ACE.PLT without a backup? (y/n)";
    std::vector<uint8_t> edited = sample_bytes();
    edited[off::rank] = 4;
    // Here there is no older backup, so the question comes from the failed creation alone. "y"
    // accepts going without one and gives status 0; "n" counts as a save that did not happen and
    // gives 1.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        ::chmod(sc.dir.file("ACE.PLT").c_str(), 0666);
        ::chmod(sc.dir.path().c_str(), 0555);
        sc.term.keys({ch('+'), key::esc, ch(yes ? 'y' : 'n')});
        // The status, 100 more when the question was not asked, 200 more
        // when the output is not what the answer calls for.
        int status = as_ordinary_user([&] {
            support::RunResult r = sc.run({"ace"});
            bool out_ok = r.out == (yes ? "" : "Unable to save changes\n");
            return r.status + (was_asked(sc, question) ? 0 : 100) + (out_ok ? 0 : 200);
        });
        ::chmod(sc.dir.path().c_str(), 0755);
        // y: the pilot file written over where it is; n: nothing written.
        EXPECT_EQ(status, yes ? 0 : 1);
        EXPECT_EQ(sc.dir.read("ACE.PLT"), yes ? edited : sample_bytes());
        EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
    }
}

TEST(TalmoSave, APilotNamedAsItsOwnBackupIsNotSaved) {
    // A backup under the pilot file's own name would overwrite the one copy of the old bytes. The
    // cases reach that by name, in two spellings, and by a hard link, where two names lead to one
    // file and a compare of names would miss it.
    struct Case {
        const char* on_disk;
        const char* argument;
        const char* link;  // another name of the same file, or nullptr
    };
    const Case cases[] = {
        {"ACE.PBK", "ace.pbk", nullptr},
        {"Ace.Pbk", "Ace.Pbk", nullptr},
        {"ACE.PLT", "ace", "ACE.PBK"},  // the backup name is a second link
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Scenario sc;
        sc.dir.write(c.on_disk, sample_bytes());
        if (c.link) ::link(sc.dir.file(c.on_disk).c_str(), sc.dir.file(c.link).c_str());
        auto names = sc.dir.names();
        // No answer is queued: the refusal comes without a question. A question would use up the
        // script, leave the status at -1 and fail the test.
        sc.term.keys({ch('+'), key::esc});
        auto r = sc.run({c.argument});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Unable to save changes\n");
        EXPECT_EQ(sc.dir.read(c.on_disk), sample_bytes());
        EXPECT_EQ(sc.dir.names(), names);
    }
}

// Makes writes fail with ENOSPC at a chosen point of the key script. The three parts are a retry
// that succeeds, a retry that fails and is given up, and a backup that went in while the pilot
// file did not.
TEST(TalmoSave, AFullDiskAsksToTryAgainAndKeepsTheEdit) {
    std::vector<uint8_t> edited = sample_bytes();
    edited[off::rank] = 4;
    const std::string question = support::fit(
        "Unable to save changes: ACE.PBK: No space left on device. Try again? (y/n)", 76);
    // Answered y, with room made meanwhile: both files are written.
    {
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        sc.term.keys({ch('+')});
        const host_io::testing::failing_writes writes;
        // The failure starts between the edit and Esc, so loading the file is not disturbed and
        // the first attempt to save is the one that fails.
        sc.term.then([&] { writes.start(ENOSPC, 1); }).key(key::esc);
        sc.term.key(ch('x')).key(ch('y'));  // other keys are not an answer
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(was_asked(sc, question));
        EXPECT_EQ(last_line(sc.last()), std::string(76, ' '))
            << "a save that went through asks nothing";
        EXPECT_EQ(sc.dir.read("ACE.PBK"), sample_bytes());
        EXPECT_EQ(sc.dir.read("ACE.PLT"), edited);
    }
    // Answered n: nothing is written, and the status says so.
    {
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        sc.term.keys({ch('+')});
        const host_io::testing::failing_writes writes;
        sc.term.then([&] { writes.start(ENOSPC, 100); }).key(key::esc);
        sc.term.key(ch('y')).key(ch('n'));  // the second try fails as well
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Unable to save changes\n");
        EXPECT_EQ(sc.dir.read("ACE.PLT"), sample_bytes());
        EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
    }
    // The backup went in, the pilot file did not fit beside it: the backup
    // being whole, the pilot file is written over itself, unasked.
    {
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        sc.term.keys({ch('+')});
        const host_io::testing::failing_writes writes;
        sc.term.then([&] { writes.start(ENOSPC, 1, 1); }).key(key::esc);
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sc.dir.read("ACE.PBK"), sample_bytes());
        EXPECT_EQ(sc.dir.read("ACE.PLT"), edited);
    }
}

TEST(TalmoSave, AFileChangedBehindOurBackIsWrittenOnlyWhenTheUserSaysSo) {
    std::vector<uint8_t> theirs = sample_bytes();
    theirs[off::tod_total_score] ^= 0x55;  // the game wrote a mission's score
    const std::string question =
        support::fit("The file was changed by another program since it was read. Save? (y/n)", 76);
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        sc.term.keys({ch('+')});
        // The other program's write is placed after the edit and before Esc, so the viewer has
        // read the old bytes by then and must notice the change when it saves.
        sc.term.then([&] { sc.dir.write("ACE.PLT", theirs); }).key(key::esc);
        sc.term.key(ch(yes ? 'Y' : 'N'));
        auto r = sc.run({"ace"});
        EXPECT_TRUE(was_asked(sc, question));
        if (yes) {
            EXPECT_EQ(last_line(sc.last()), std::string(76, ' '))
                << "the question goes once answered";
            // Built from the bytes first read: saying yes puts the loaded record with its edit
            // over the score the other program wrote.
            std::vector<uint8_t> edited = sample_bytes();
            edited[off::rank] = 4;
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(sc.dir.read("ACE.PLT"), edited);
            EXPECT_EQ(sc.dir.read("ACE.PBK"), sample_bytes())
                << "the backup holds the file as read";
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "Unable to save changes\n");
            EXPECT_EQ(sc.dir.read("ACE.PLT"), theirs);
            EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
        }
    }
}

TEST(TalmoSave, ASaveAfterTheFileWasReplacedGivesBackTheFileAsLoaded) {
    // 3410 bytes is a length of the Windows layout, not of the record loaded here. The save must
    // go by the layout, length and tail known from loading, not by what lies there now.
    std::vector<uint8_t> theirs(3410);
    for (size_t i = 0; i < theirs.size(); ++i) theirs[i] = static_cast<uint8_t>(i * 7 + 1);
    theirs[0] = 0;
    std::vector<uint8_t> edited = sample_bytes();
    edited[off::rank] = 4;
    for (bool renamed : {true, false}) {
        SCOPED_TRACE(renamed ? "renamed over" : "written over");
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        sc.term.keys({ch('+')});
        // Renaming puts a new file under the name, while writing cuts and refills the one that was
        // read. A program that still holds the old file open could read its bytes after the first
        // but not after the second; both must end the same.
        sc.term.then([&] {
            if (renamed) {
                sc.dir.write("NEW", theirs);
                ::rename(sc.dir.file("NEW").c_str(), sc.dir.file("ACE.PLT").c_str());
            } else {
                sc.dir.write("ACE.PLT", theirs);
            }
        });
        sc.term.key(key::esc).key(ch('y'));  // save all the same
        auto r = sc.run({"ace"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sc.dir.read("ACE.PLT"), edited) << "the loaded layout, length and tail";
        EXPECT_EQ(sc.dir.read("ACE.PBK"), sample_bytes()) << "the backup holds the bytes read";
    }
    // A file too long to be held in memory, written over where it lies: its
    // bytes as read are gone, and nothing is written.
    std::vector<uint8_t> long_file = sample_bytes();
    // With 5000 bytes the tail has to come from the file again when saving. Writing over it in
    // place destroys that tail, so "y" to the change question leads to a failure, and "n" then
    // ends the tries.
    long_file.resize(5000, 0x5A);
    long_file[off::format_byte] = 0;
    std::vector<uint8_t> long_theirs(5000, 0x33);
    Scenario sc;
    sc.dir.write("ACE.PLT", long_file);
    sc.term.keys({ch('+')});
    sc.term.then([&] { sc.dir.write("ACE.PLT", long_theirs); });
    sc.term.key(key::esc).key(ch('y')).key(ch('n'));
    auto r = sc.run({"ace"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(was_asked(
        sc, support::fit("Unable to save changes: ACE.PLT: File changed in place. Try again? (y/n)",
                         76)));
    EXPECT_EQ(sc.dir.read("ACE.PLT"), long_theirs);
    EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
}

TEST(TalmoSave, AFileThatDoesNotLookLikeAPilotFileIsWrittenOnlyWhenTheUserSaysSo) {
    // This length is not one of a pilot file and the pattern starts at 0x31, so neither the length
    // nor the first byte speaks for the file.
    std::vector<uint8_t> foreign(152076);
    for (size_t i = 0; i < foreign.size(); ++i) foreign[i] = static_cast<uint8_t>(i % 97 + 0x31);
    const std::string question =
        "ACE.PLT does not look like an X-Wing pilot file (152076 bytes). Save anyway? (y/n)";
    for (char answer : {'y', 'n'}) {
        SCOPED_TRACE(answer);
        Scenario sc;
        sc.dir.write("ACE.PLT", foreign);
        sc.term.keys({ch('+'), key::esc, ch(answer)});
        auto r = sc.run({"ace"});
        EXPECT_TRUE(was_asked(sc, question));
        if (answer == 'y') {
            EXPECT_EQ(r.status, 0);
            auto saved = sc.dir.read("ACE.PLT");
            EXPECT_EQ(saved.size(), foreign.size());
            EXPECT_NE(saved, foreign);
            EXPECT_EQ(sc.dir.read("ACE.PBK"), foreign);
            EXPECT_EQ(text_at(sc.last(), 1, 21, 76) + last_line(sc.last()),
                      std::string(2 * 76, ' '))
                << "both rows of the question are cleared once answered";
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "Unable to save changes\n");
            EXPECT_EQ(sc.dir.read("ACE.PLT"), foreign);
            EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
        }
    }
    // A pilot file's length, or its first byte 0: saved unasked.
    for (size_t size : {size_t{1705}, size_t{1706}, size_t{3410}, size_t{3412}, size_t{2000}}) {
        SCOPED_TRACE(size);
        Scenario sc;
        std::vector<uint8_t> bytes(size, 0x31);
        // The first four lengths pass with a first byte of 0x31; 2000 is no such length and passes
        // by the 0 alone. No answer is queued, so a question would leave the script exhausted.
        if (size == 2000) bytes[0] = 0;
        sc.dir.write("ACE.PLT", bytes);
        sc.term.keys({ch('+'), key::esc});
        auto r = sc.run({"ace"});
        EXPECT_FALSE(r.exhausted);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sc.dir.read("ACE.PBK"), bytes);
    }
}

// A name in a question is drawn as the PC drew it: a line feed in it is a
// picture, not a move, and the frame stays whole.
TEST(TalmoSave, ANameInAQuestionMovesNothing) {
    std::vector<uint8_t> foreign(2000, 0x31);
    Scenario sc;
    sc.dir.write("new\nline.plt", foreign);
    sc.term.keys({ch('+'), key::esc, ch('n')});
    auto r = sc.run({"new\nline"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(sc.dir.read("new\nline.plt"), foreign);
    bool seen = false;
    for (const CellScreen& f : sc.term.frames()) {
        // With this name the text up to "Save" has 71 characters and "anyway?" would make 79, more
        // than the 76 of a row, so the break falls before it. Frames without this last line do not
        // show the question and are passed over.
        if (trimmed(last_line(f)) != "anyway? (y/n)") continue;
        seen = true;
        EXPECT_EQ(trimmed(text_at(f, 1, 21, 76)),
                  "new\nline.plt does not look like an X-Wing pilot file (2000 bytes). Save");
        EXPECT_EQ(f.row_text(0, 0, 1), "\xDA") << "the frame did not scroll";
        EXPECT_EQ(text_at(f, 1, 2, 10), "Exp Points");
        EXPECT_EQ(f.row_text(24, 79), "\xD9");
    }
    // Without this a run that did not ask would pass, as the checks inside the loop would not be
    // reached.
    EXPECT_TRUE(seen);
}

TEST(TalmoSave, TheBackupIsReadableByNoOneThePilotFileIsNot) {
    // An older backup, ours or a stranger's that anyone may write, is never
    // written over: the backup is a new file with the pilot file's mode and
    // group, and our own.
    enum older { none, ours, strangers };
    // A plain new file under the mask set below would get mode 0644 and show a 0600 pilot to
    // everyone, so the mode must be carried over. Both modes are tried with no older backup, with
    // one of ours and with a stranger's.
    for (mode_t mode : {0600, 0640}) {
        SCOPED_TRACE(mode);
        for (older existing : {none, ours, strangers}) {
            SCOPED_TRACE(existing);
            if (existing == strangers && ::geteuid() != 0) continue;
            Scenario sc;
            sc.dir.write("ACE.PLT", sample_bytes());
            ::chmod(sc.dir.file("ACE.PLT").c_str(), mode);
            struct stat before {};
            if (existing != none) {
                sc.dir.write("ACE.PBK", sample_bytes());
                ::chmod(sc.dir.file("ACE.PBK").c_str(), existing == ours ? 0644 : 0666);
                if (existing == strangers) {
                    ASSERT_EQ(::chown(sc.dir.file("ACE.PBK").c_str(), 65534, 65534), 0);
                }
                ::stat(sc.dir.file("ACE.PBK").c_str(), &before);
            }
            // A fixed mask makes the outcome the same whatever the tester's own mask is; it is put
            // back right after the run, before a failed assertion can leave the test.
            mode_t old = ::umask(022);
            sc.term.keys({ch('+'), key::esc});
            auto r = sc.run({"ace"});
            ::umask(old);
            EXPECT_EQ(r.status, 0);
            struct stat st {
            }, pilot{};
            ASSERT_EQ(::stat(sc.dir.file("ACE.PBK").c_str(), &st), 0);
            ASSERT_EQ(::stat(sc.dir.file("ACE.PLT").c_str(), &pilot), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(st.st_gid, pilot.st_gid);
            if (existing != none) {
                // The inodes differ when the backup is a new file put in the old one's place;
                // writing into the old one would keep its inode, and with it a stranger's
                // ownership.
                EXPECT_NE(st.st_ino, before.st_ino) << "the older backup written over";
            }
            EXPECT_EQ(pilot.st_mode & 07777, mode);
        }
    }
}

TEST(TalmoSave, AReadOnlyPilotFileIsNotWrittenWhoeverAsks) {
    // Once as a user without root's rights and once as whoever runs the tests, since mode 0444
    // does not stop root's writes and the program has to respect it by itself.
    for (bool ordinary : {true, false}) {
        SCOPED_TRACE(ordinary);
        Scenario sc;
        sc.dir.write("ACE.PLT", sample_bytes());
        ::chmod(sc.dir.file("ACE.PLT").c_str(), 0444);
        ::chmod(sc.dir.path().c_str(), 0777);
        if (ordinary && ::geteuid() == 0) {
            // As the owner that user could change the mode, and the open directory would allow a
            // new file under the old name; the refusal must come from the mode of the file.
            int r = ::chown(sc.dir.file("ACE.PLT").c_str(), 65534, 65534);
            (void)r;
        }
        sc.term.keys({ch('+'), key::esc, ch('n')});
        auto attempt = [&] {
            support::RunResult r = sc.run({"ace"});
            // rfind with position 0 looks for the text at the start of the line and nowhere else.
            // The question is still on the last screen after "n".
            bool asked =
                last_line(sc.last()).rfind(
                    "Unable to save changes: ACE.PLT: Permission denied. Try again?", 0) == 0;
            return r.out == "Unable to save changes\n" && asked ? r.status : 100 + r.status;
        };
        int status = ordinary ? as_ordinary_user(attempt) : attempt();
        ::chmod(sc.dir.path().c_str(), 0755);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(sc.dir.read("ACE.PLT"), sample_bytes());
    }
}

TEST(TalmoSave, KeepsThePermissionsOfThePilotFile) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    chmod(sc.dir.file("ACE.PLT").c_str(), 0640);
    sc.term.keys({ch('+'), key::esc});
    auto r = sc.run({"ace"});
    EXPECT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(stat(sc.dir.file("ACE.PLT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// ---- Mission lists ----

TEST(TalmoLists, HistoricalScreenCellsAndKeys) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    // "<" opens the historical list from the summary. Two steps down put the cursor on the third
    // mission, and the script ends there, so the list is the last frame. The scores 1000 to 1050
    // are those of craft 0, whose list has six missions.
    sc.term.keys({ch('<'), key::down, key::down});
    auto r = sc.run({"ace"});
    ASSERT_TRUE(r.exhausted);  // still on the list
    const CellScreen& s = sc.term.last_frame();
    EXPECT_WINDOW(s, console_window, R"(
X-Wing                Historical Missions

Dev's Sidestep                    1000           Completed
Wingmen Are Important             1010           Completed
Sattelites Near Coruscant         1020           Not Completed
Beat the Odds                     1030           Not Completed
Rescue at Mon Calamari            1040           Not Completed
Farlander's First Flight          1050           Not Completed














)");
    // The marks are fields, the cursor on the third row.
    EXPECT_COLOURS(s, console_window, R"(
............................................................................
............................................................................
.................................................YYYYYYYYYYYYY..............
.................................................YYYYYYYYYYYYY..............
.................................................GGGGGGGGGGGGG..............
.................................................YYYYYYYYYYYYY..............
.................................................YYYYYYYYYYYYY..............
.................................................YYYYYYYYYYYYY..............
............................................................................
............................................................................
)",
                   legend);
    EXPECT_EQ(s.row_text(0, 0, 1), "\xDA");  // the frame stays
}

// Follows the craft shown and the cursor row through a long key script, once on the screen and
// once in the saved file. Paging keeps the row where the new list has it; a row past the end of
// the new list is pulled back to its last one.
TEST(TalmoLists, HistoricalMarksAndThePersistentRow) {
    Scenario sc;
    auto bytes = sample_bytes();
    sc.dir.write("ACE.PLT", bytes);
    sc.term.keys({ch('<'),        ch('*'),   key::down,      ch('/'),        key::down, key::down,
                  ch('+'),        ch('+'),   key::page_down, key::page_down, key::down, key::down,
                  key::down,      key::down,
                  key::down,       // A-Wing, row 6
                  key::page_down,  // Future 1 keeps row 6
                  key::down,      key::down, key::down,      key::down,      key::down, key::down,
                  key::down,     // row 13
                  key::page_up,  // A-Wing: row 6 again
                  key::esc,       ch('<')});
    auto r = sc.run({"ace"});
    ASSERT_TRUE(r.exhausted);
    const CellScreen& s = sc.term.last_frame();
    EXPECT_WINDOW(s, console_window, R"(
A-Wing                Historical Missions

Repair Depot Raid                 3000           Completed
Agressor Squadron Training        3010           Completed
Intercept TIE Run                 3020           Not Completed
Attack Run on Freighters          3030           Not Completed
Protect Rebel Starfighters        3040           Not Completed
Deep Space Reconnaissance         3050           Not Completed














)");
    // Missions start at window row 3, so the sixth stands in row 8. Column 50 is the first cell of
    // the mark.
    EXPECT_EQ(attr_at(s, 50, 8), 0x12);
    EXPECT_EQ(attr_at(s, 50, 7), 0x1E);

    Scenario sd;
    sd.dir.write("ACE.PLT", bytes);
    // Marks are set and not switched: "+" twice leaves a mission completed, and "-" or "/" clears
    // it. Four steps up from row 4 stop at row 1, and six pages on from the first craft stop at
    // the sixth.
    sd.term.keys({ch('<'),        ch('*'),        key::down,      ch('/'),        key::down,
                  key::down,      ch('+'),        ch('+'),        key::up,        key::up,
                  key::up,        key::up,        ch('-'),  // row 1 again
                  key::page_up,   ch('/'),                  // nothing before X-Wing
                  key::page_down, key::page_down, key::page_down, key::page_down, key::page_down,
                  key::page_down, key::down,      ch('*'),  // Future 3, row 2
                  key::esc,       key::esc});
    auto rd = sd.run({"ace"});
    EXPECT_EQ(rd.status, 0);
    auto saved = sd.dir.read("ACE.PLT");
    auto expected = bytes;
    expected[pilot::hist_completed_offset(0, 0)] = 0;
    expected[pilot::hist_completed_offset(0, 1)] = 0;
    expected[pilot::hist_completed_offset(0, 3)] = 1;
    expected[pilot::hist_completed_offset(5, 1)] = 1;
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(sd.dir.read("ACE.PBK"), bytes);
}

TEST(TalmoLists, HistoricalFutureCraftHasSixteenRows) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    std::vector<uint16_t> keys{ch('<'), key::page_down, key::page_down, key::page_down};
    // Twenty steps for sixteen rows, so the cursor must stop at the last one, which is window row
    // 18.
    for (int i = 0; i < 20; ++i) keys.push_back(key::down);
    sc.term.keys(keys);
    auto r = sc.run({"ace"});
    const CellScreen& s = sc.term.last_frame();
    EXPECT_WINDOW(s, console_window, R"(
Future 1              Historical Missions

Future 1/1                        4000           Completed
Future 1/2                        4010           Completed
Future 1/3                        4020           Not Completed
Future 1/4                        4030           Not Completed
Future 1/5                        4040           Not Completed
Future 1/6                        4050           Not Completed
Future 1/7                        4060           Not Completed
Future 1/8                        4070           Not Completed
Future 1/9                        4080           Not Completed
Future 1/10                       4090           Not Completed
Future 1/11                       4100           Not Completed
Future 1/12                       4110           Not Completed
Future 1/13                       4120           Not Completed
Future 1/14                       4130           Not Completed
Future 1/15                       4140           Not Completed
Future 1/16                       4150           Not Completed




)");
    EXPECT_EQ(attr_at(s, 50, 18), 0x12);
}

TEST(TalmoLists, TourScreenCellsAndMarks) {
    Scenario sc;
    auto bytes = sample_bytes();
    sc.dir.write("ACE.PLT", bytes);
    // The tour list opens at the first tour although the pilot's current tour is the second. The
    // marks of completed missions come from one count: with 3 the first three rows say
    // "Completed". The last column comes from a limit that includes its own index: 0 opens the
    // first mission.
    sc.term.keys({ch('=')});
    auto r = sc.run({"ace"});
    ASSERT_TRUE(r.exhausted);
    const CellScreen& s = sc.term.last_frame();
    EXPECT_WINDOW(s, console_window, R"(
TOD 1: A New Ally            Tour of Duty Missions

Destroy Imperial Convoy           0              Completed           Hist
ID Reconnaissance Mission         1              Completed           No Hist
Fly Point During Evacuation       2              Completed           No Hist
Protect Medical Frigate           3              Not Completed       No Hist
Ambush Imperial Supply Convoy     4              Not Completed       No Hist
Raid for R2 Units                 5              Not Completed       No Hist
Recover Stolen X-Wings            6              Not Completed       No Hist
Rescue Sullustan Tech Staff       7              Not Completed       No Hist
Diplomatic Summit at Sullustan    8              Not Completed       No Hist
Rescue Sullustan Leader           9              Not Completed       No Hist
Capture Staff at Cygnus           10             Not Completed       No Hist
Recover Explosive Warhead         11             Not Completed       No Hist








)");
    EXPECT_COLOURS(s, console_window, R"(
............................................................................
............................................................................
.................................................GGGGGGGGG...........YYYYYYY
.................................................YYYYYYYYY...........YYYYYYY
.................................................YYYYYYYYY...........YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
.................................................YYYYYYYYYYYYY.......YYYYYYY
............................................................................
)",
                   legend);

    // Completed 3: "+" on the 8th row gives 8, "-" on the 3rd gives 3, "-"
    // on the 1st gives 1; in the Hist column "+" on the 5th row gives 4.
    // "*" and "/" mean nothing here. Tour 2 is woken by a "-".
    Scenario sd;
    sd.dir.write("ACE.PLT", bytes);
    std::vector<uint16_t> keys{ch('=')};
    for (int i = 0; i < 7; ++i) keys.push_back(key::down);
    keys.push_back(ch('+'));
    for (int i = 0; i < 5; ++i) keys.push_back(key::up);
    keys.insert(keys.end(), {ch('-'), key::up, key::up, ch('-'), ch('*'), ch('/')});
    keys.insert(keys.end(), {key::right, key::down, key::down, key::down, key::down, ch('+'),
                             key::page_down, key::left, ch('-'), key::esc, key::esc});
    sd.term.keys(keys);
    auto rd = sd.run({"ace"});
    EXPECT_EQ(rd.status, 0);
    auto expected = bytes;
    expected[off::tod_missions_completed + 0] = 1;
    // The count is a number of missions and the limit an index from 0, so the fifth row is stored
    // as 4 here, while the eighth row went into the count as 8.
    expected[off::tod_hist_limit + 0] = 4;
    expected[off::tod_missions_completed + 1] = 0;  // "-" never raises
    // An edit key on a tour of status 0 sets it to 1, even where the count itself did not change.
    expected[off::tod_status + 1] = 1;
    EXPECT_EQ(sd.dir.read("ACE.PLT"), expected);
}

// On a tour list these two keys are no edit keys: Esc leaves without writing. This differs from a
// "+" on the summary that changes nothing, which does lead to a save.
TEST(TalmoLists, TourStarAndSlashSetNoChange) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    sc.term.keys({ch('='), ch('*'), ch('/'), key::right, ch('*'), key::esc, key::esc});
    auto r = sc.run({"ace"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sc.dir.names(), std::vector<std::string>{"ACE.PLT"});
}

TEST(TalmoLists, TourPagesKeepTheColumnAndClampTheRow) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    std::vector<uint16_t> keys{ch('='), key::page_up, key::right};
    // More steps than there are pages and rows, so both ends are reached and held. From row 20 of
    // tour 8 five pages up lead to tour 3, where the row is pulled back to 14, the last.
    for (int i = 0; i < 30; ++i) keys.push_back(key::page_down);  // tour 8
    for (int i = 0; i < 25; ++i) keys.push_back(key::down);       // its 20th row
    keys.push_back(key::page_up);
    keys.push_back(key::page_up);
    keys.push_back(key::page_up);
    keys.push_back(key::page_up);
    keys.push_back(key::page_up);  // tour 3: 14 rows
    sc.term.keys(keys);
    auto r = sc.run({"ace"});
    ASSERT_TRUE(r.exhausted);
    const CellScreen& s = sc.term.last_frame();
    EXPECT_WINDOW(s, console_window, R"(
TOD 3: The Gathering Storm   Tour of Duty Missions

Guard Weapons Transfer            200            Not Completed       No Hist
Destroy Repair Dock               201            Not Completed       No Hist
Capture Military Transport        202            Not Completed       No Hist
Scramble!                         203            Not Completed       No Hist
Intercept and Capture             204            Not Completed       No Hist
Destroy Imperial Base             205            Not Completed       No Hist
Destroy Priam's Escort            206            Not Completed       No Hist
Capture the Frigate Priam         207            Not Completed       No Hist
Capture Ethar I and II            208            Not Completed       No Hist
Guard Vital Supply Depot          209            Not Completed       No Hist
Defend the Independence           210            Not Completed       No Hist
Begin Death Star Assault          211            Not Completed       No Hist
Attack Death Star Surface         212            Not Completed       No Hist
Death Star Trench Run             213            Not Completed       No Hist






)");
    // Mission 14 stands in window row 16. The green cell at column 70 is in the last column and
    // the yellow one at 50 in the other, so the cursor kept its column.
    EXPECT_EQ(attr_at(s, 70, 16), 0x12);
    EXPECT_EQ(attr_at(s, 50, 16), 0x1E);
}

TEST(TalmoLists, TheLastRowOfALongTourDoesNotScroll) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    // Three pages on is the fourth tour. Its twenty missions start in window row 3 and fill it
    // down to row 22, the last above the frame; one line feed too many would push the title up and
    // show in the block.
    sc.term.keys({ch('='), key::page_down, key::page_down, key::page_down});
    auto r = sc.run({"ace"});
    EXPECT_WINDOW(sc.term.last_frame(), whole_screen, R"(
┌───── TALMO Ver 1.0  ──────────────────────────────────── Career Records ─────┐
│                                                                              │
│ TOD 4: Future 1              Tour of Duty Missions                           │
│                                                                              │
│ TOD 4 OP 1                        300            Not Completed       No Hist │
│ TOD 4 OP 2                        301            Not Completed       No Hist │
│ TOD 4 OP 3                        302            Not Completed       No Hist │
│ TOD 4 OP 4                        303            Not Completed       No Hist │
│ TOP 4 OP 5                        304            Not Completed       No Hist │
│ TOD 4 OP 6                        305            Not Completed       No Hist │
│ TOD 4 OP 7                        306            Not Completed       No Hist │
│ TOD 4 OP 8                        307            Not Completed       No Hist │
│ TOD 4 OP 9                        308            Not Completed       No Hist │
│ TOP 4 OP 10                       309            Not Completed       No Hist │
│ TOD 4 OP 11                       310            Not Completed       No Hist │
│ TOD 4 OP 12                       311            Not Completed       No Hist │
│ TOD 4 OP 13                       312            Not Completed       No Hist │
│ TOD 4 OP 14                       313            Not Completed       No Hist │
│ TOP 4 OP 15                       314            Not Completed       No Hist │
│ TOD 4 OP 16                       315            Not Completed       No Hist │
│ TOD 4 OP 17                       316            Not Completed       No Hist │
│ TOD 4 OP 18                       317            Not Completed       No Hist │
│ TOD 4 OP 19                       318            Not Completed       No Hist │
│ TOP 4 OP 20                       319            Not Completed       No Hist │
└──────── ACE.PLT ─────────────────────────────────────────────────────────────┘
)");
}

TEST(TalmoLists, EqualsAndLessThanHandOverThroughTheSummary) {
    Scenario sc;
    sc.dir.write("ACE.PLT", sample_bytes());
    sc.term.keys({ch('<'), ch('=')});
    auto r = sc.run({"ace"});
    ASSERT_TRUE(r.exhausted);
    EXPECT_EQ(text_at(sc.term.last_frame(), 1, 1, 6), "TOD 1:");
    // The frame just before the tour list is still the historical one: going through the summary
    // draws no frame of its own.
    EXPECT_EQ(text_at(sc.term.frames()[sc.term.frames().size() - 2], 23, 1, 19),
              "Historical Missions");

    Scenario sd;
    sd.dir.write("ACE.PLT", sample_bytes());
    // The lists take each other's place and do not pile up: after four changes one Esc is enough
    // to be back on the summary, where the step down goes from field 0 to 1.
    sd.term.keys({ch('='), ch('<'), ch('='), ch('<'), key::esc, key::down});
    auto rd = sd.run({"ace"});
    ASSERT_TRUE(rd.exhausted);
    // Back on the summary with the same field highlighted.
    EXPECT_EQ(text_at(sd.term.last_frame(), 1, 1, 5), "Pilot");
    EXPECT_EQ(green_field(sd.term.last_frame()), 1);
}

// ---- Pilot files of the Windows release ----

// The first frame that shows `text` at window row `row`, from column 1.
const CellScreen* frame_with(const ScriptedTerminal& term, int row, const std::string& text) {
    // The result points into the terminal's frames, so it must not be used once the terminal is
    // gone. A text that no frame shows gives null, which the callers assert against before use.
    for (const auto& f : term.frames()) {
        if (text_at(f, 1, row, static_cast<int>(text.size())) == text) return &f;
    }
    return nullptr;
}

// A Windows pilot and a double file of two Windows records: the screens show
// the first record's values, the edits land at the Windows offsets, and both
// files keep their length, the backup every byte as read.
TEST(TalmoWindows, EditsLandInTheFilesOwnLayout) {
    for (const char* name : {"WINDOWS.PLT", "DOUBLE.PLT"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> original = support::example_file(name);
        // 1705 bytes are one Windows record and 3410 are two; a changed sample file would be
        // noticed here, before the fixed offsets below lose their meaning.
        ASSERT_EQ(original.size(), std::string(name) == "WINDOWS.PLT" ? 1705u : 3410u);
        Scenario sc;
        sc.dir.write("WIN.PLT", original);
        // Experience up by 1000; on the tour list, tour 1's third mission
        // completed; on tour 2, its third mission open as historical, which
        // wakes the tour.
        sc.term.keys({key::down, ch('+'), ch('='), key::down, key::down, ch('+'), key::page_down,
                      key::right, ch('+'), key::esc, key::esc});
        auto r = sc.run({"win"});
        EXPECT_FALSE(r.exhausted);
        EXPECT_EQ(r.status, 0);

        // The first frame comes before the edits, so experience reads 14000 here and 15000 in the
        // saved file.
        const CellScreen* summary = frame_with(sc.term, 1, "Pilot         WIN");
        ASSERT_NE(summary, nullptr);
        // Dead to the editor (2), which has no text here; killed to the viewer.
        EXPECT_WINDOW(*summary, console_window, R"(
Pilot         WIN        Rank          Flight Off TOD Points    81365
Exp Points    14000      Rating        Rookie
Captured                 Killed        Yes

Maze X        4          Best Score    2650
Maze Y        3          Best Score    1875
Maze A        0          Best Score    0

Last Hist     1  3       Sattelites Near Coruscant
Next TOD      1  3       Fly Point During Evacuation












)");
        const CellScreen* tour = frame_with(sc.term, 1, "TOD 1: A New Ally");
        ASSERT_NE(tour, nullptr);
        EXPECT_WINDOW(*tour, console_window, R"(
TOD 1: A New Ally            Tour of Duty Missions

Destroy Imperial Convoy           42248          Completed           Hist
ID Reconnaissance Mission         39117          Completed           Hist
Fly Point During Evacuation       0              Not Completed       No Hist
Protect Medical Frigate           0              Not Completed       No Hist
Ambush Imperial Supply Convoy     0              Not Completed       No Hist
Raid for R2 Units                 0              Not Completed       No Hist
Recover Stolen X-Wings            0              Not Completed       No Hist
Rescue Sullustan Tech Staff       0              Not Completed       No Hist
Diplomatic Summit at Sullustan    0              Not Completed       No Hist
Rescue Sullustan Leader           0              Not Completed       No Hist
Capture Staff at Cygnus           0              Not Completed       No Hist
Recover Explosive Warhead         0              Not Completed       No Hist








)");

        std::vector<uint8_t> expected = original;
        // 15000 is 0x3A98, stored low byte first as 0x98 and 0x3A. The offsets are written as
        // numbers because the Windows record has a layout of its own, which the off constants used
        // above do not describe. For the double file the second record is part of expected and
        // must stay as it was.
        expected[8] = static_cast<uint8_t>(15000 & 0xFF);  // rating
        expected[9] = static_cast<uint8_t>(15000 >> 8);
        expected[751] = 3;  // tour 1 missions completed
        expected[744] = 2;  // tour 2 historical limit
        expected[736] = 1;  // tour 2 status, woken
        EXPECT_EQ(sc.dir.read("WIN.PLT"), expected);
        EXPECT_EQ(sc.dir.read("WIN.PBK"), original);
    }
}

}  // namespace
