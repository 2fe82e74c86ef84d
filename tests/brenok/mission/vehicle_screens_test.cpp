// The mission editor's vehicle screens on the scripted terminal: the main
// menu, the summary, the top-of-file listing and the record edits.

#include <gtest/gtest.h>

#include "mission_file/mission_image.h"
#include "mission_fixture.h"
#include "support/screen_block.h"

namespace {

using fixture::answer;
using fixture::choose;
using fixture::full;
using fixture::Session;
using support::fit;
using support::row;
using ts::ScriptedTerminal;
namespace key = ts::key;

TEST(MainMenu, RowsAndDigitsMoveTheBar) {
    Session m;
    m.term.type("4z");  // the bar moves to 4; z begins no item
    // waiting() plays the whole script and returns the screen on which the editor then waits for a
    // key.
    const ts::CellScreen& s = m.waiting();
    // Frame at row 5, column 10: interior from (6, 11), 57 wide.
    EXPECT_WINDOW(s, (support::area{6, 11, 57}), R"(
                 MISSION EDITOR MAIN MENU


  1)  See a SUMMARY of the mission vehicles
  2)  EDIT a VEHICLE record
  3)  EDIT an OBJECT record
  4)  See a LISTING of the data at the TOP of the file
  5)  SAVE the edited/unedited file data


                        <Esc>-QUIT
             <Arrows (or Number)+Enter>-SELECT
)");
    // Item 4 in the bar, the others in the menu's colours.
    const std::string item(53, '.'), bar(53, 'b');
    // The title is in row 6 and two blank rows follow, so the items fill rows 9 to 12 and the
    // fourth line is item 4. The bar's attribute 0x03 is the menu's 0x30 with foreground and
    // background exchanged.
    EXPECT_COLOURS(s, (support::area{9, 13, 53}), item + "\n" + item + "\n" + item + "\n" + bar,
                   (std::map<char, int>{{'.', 0x30}, {'b', 0x03}}));
}

TEST(MainMenu, EscAndQuitItemLeaveWithoutMessage) {
    // Both ways out must behave alike: no output and an untouched file.
    for (bool use_item : {false, true}) {
        Session m;
        if (use_item) {
            m.term.key(key::up).key(key::enter);  // up from item 1 reaches <Esc>-QUIT
        } else {
            m.term.key(key::esc);
        }
        m.run_script();
        EXPECT_FALSE(m.run.result.exhausted);
        EXPECT_EQ(m.run.result.out, "");
        EXPECT_EQ(m.run.after, m.before);
    }
}

TEST(VehicleSummary, FirstPageRowsAndColours) {
    Session m;
    choose(m.term, '1');
    const ts::CellScreen& s = m.waiting();
    EXPECT_WINDOW(s, support::full_window, R"(
                      SUMMARY OF MISSION VEHICLE RECORDS


Summary of File:            M.XWI
Backup File:                TMP1.$$$
Number Of Vehicle Records:  3


File Record Number:      1
Vehicle Name:            Red Leader
Vehicle Type:            X-Wing
Number Of Vehicles:      1
Vehicle Importance:      This vehicle NOT CRITICAL to mission success.
Vehicle Accuracy:        Level 2 -- Ace
Vehicle ID:              FRIENDLY
Vehicle Activity:        Level 18 -- Possibly Wingman In Formation
Vehicle Commanding:      ATTACK COMMANDING through TYPE and ID, values = 0xff



           Press <Esc> to stop this summary, any other key to go on
)");
    // This cell lies in the title row; 0x17 and the prompt's 0x1D below share background 1 and
    // differ only in the foreground.
    EXPECT_EQ(s.at(1, 30).attr, 0x17);
    // The nine field lines fill rows 9 to 17 and three blank rows follow, which puts the key
    // prompt in row 21.
    EXPECT_EQ(s.at(21, 20).attr, 0x1D);
    EXPECT_EQ(s.at(0, 0).attr, 0x17);  // the frame keeps its colour
}

TEST(VehicleSummary, LaterPagesStartInTheWindowColours) {
    Session m;
    choose(m.term, '1');
    // The summary opens on record 1, and each key moves on by one record.
    m.term.key(key::space).key(key::space);  // to record 3
    const ts::CellScreen& s = m.waiting();
    EXPECT_WINDOW(s, (support::area{9, 1, 78}), R"(
File Record Number:      3
Vehicle Name:            Ghost
Vehicle Type:            UNKNOWN TYPE 0
Number Of Vehicles:      2
Vehicle Importance:      UNKNOWN TYPE 25
Vehicle Accuracy:      UNKNOWN TYPE 5
Vehicle ID:      UNKNOWN TYPE 4
Vehicle Activity:        UNKNOWN TYPE 33
Vehicle Commanding:      MAY ATTACK if ARMED FIGHTER or LARGE CRAFT
        Cmd Values:      01, 02, 03, 04



           Press <Esc> to stop this summary, any other key to go on
)");
    EXPECT_EQ(s.at(1, 30).attr, 0x17);
    // The page before ended with its prompt in 0x1D. The first field line must be back in 0x17, or
    // the prompt's colour would run on into the new page.
    EXPECT_EQ(s.at(9, 5).attr, 0x17);
    // Record 3 has ten field lines because of its command values, so the prompt sits in row 22,
    // one lower than on the first page.
    EXPECT_EQ(s.at(22, 20).attr, 0x1D);
}

TEST(VehicleSummary, EscOnFirstPageAndAnyKeyOnLastEndIt) {
    // 0 stands for Esc on the first page, and 3 for one key on each of the three pages, the last
    // of which closes the summary.
    for (int keys_after : {0, 3}) {
        SCOPED_TRACE(keys_after);
        Session m;
        choose(m.term, '1');
        if (keys_after == 0) m.term.key(key::esc);
        for (int i = 0; i < keys_after; ++i) m.term.type("x");
        const ts::CellScreen& s = m.waiting();
        EXPECT_EQ(row(s, 6, 28, 24), "MISSION EDITOR MAIN MENU");
        // Columns 23 to 56 of row 1 held the summary's title. The main menu's frame starts at row
        // 5 and cannot cover them, so blanks here mean that the window was taken down.
        EXPECT_EQ(row(s, 1, 23, 34), fit("", 34));  // the summary window is gone
    }
}

TEST(TopOfFile, CharactersAndHex) {
    auto f = fixture::standard_mission();
    // The values sit on and just outside both ends of the range shown as characters, 0x20 to 0x80.
    // They go to offsets 10 to 16, clear of the format byte and the counts, so the file still
    // loads.
    const uint8_t marks[] = {0x1F, 0x20, 0x7F, 0x80, 0x81, 0x00, 0x41};
    for (size_t i = 0; i < sizeof marks; ++i) f[10 + i] = marks[i];
    Session m(f);
    choose(m.term, '4');
    m.run_script();
    const ts::CellScreen& s = fixture::waiting_screen(m.term);
    EXPECT_EQ(full(s, 0), fit("                             ASCII TEXT EQUIVALENT", 78));
    auto shown = [&](size_t i) -> char {
        return f[i] >= 0x20 && f[i] <= 0x80 ? static_cast<char>(f[i]) : '.';
    };
    // The 202 bytes before the vehicle count are shown 70 to a line, which makes 70 + 70 + 62; the
    // min stops the last line early.
    for (int line = 0; line < 3; ++line) {
        std::string want = "    ";
        for (size_t i = 70 * line; i < std::min<size_t>(202, 70 * line + 70); ++i) want += shown(i);
        EXPECT_EQ(full(s, 2 + line), fit(want, 78)) << line;
    }
    // row takes screen positions, while full counts rows inside the window: full(s, 2) is screen
    // row 3. Byte 10 follows the border and four blanks, so it is at column 1 + 4 + 10 = 15.
    EXPECT_EQ(row(s, 3, 15, 7), ". \x7F\x80..A");
    EXPECT_EQ(full(s, 6), fit("                                HEX EQUIVALENT", 78));
    // Each hex line holds 16 bytes, so the first six marks end this line and the last one, 0x41,
    // opens the line for 0016.
    EXPECT_EQ(full(s, 8),
              fit("              0000   02 04 07 0a 0d 10 13 16 19 1c 1f 20 7f 80 81 00 ", 78));
    EXPECT_EQ(row(s, 10, 1, 21), "              0016   ");
    // 192 / 16 = 12 lines after the first, hence row 8 + 12 = 20, and 202 - 192 = 10 bytes are
    // left for it.
    EXPECT_EQ(full(s, 20), fit("              0192   41 44 47 4a 4d 50 53 56 59 5c ", 78));
    EXPECT_EQ(full(s, 22), fit("                          Hit any key to continue...", 78));
    EXPECT_EQ(s.at(2, 5).attr, 0x57);
}

// Main menu 2 and record n.
void open_record(ScriptedTerminal& t, const std::string& n) {
    choose(t, '2');
    // The number is passed as text so that tests can also type signs, nothing at all or values out
    // of range.
    answer(t, n);
}

TEST(VehicleRecord, PromptSummaryAndEditMenuRows) {
    Session m;
    choose(m.term, '2');
    {
        // The prompt needs a session of its own: waiting() plays a script to its end, and in m the
        // prompt is answered before that.
        Session p;
        choose(p.term, '2');
        const ts::CellScreen& s = p.waiting();
        // Record prompt: frame at (9, 13), interior 48 x 3 from (10, 14).
        EXPECT_EQ(row(s, 11, 14, 48), fit("  What Record do you want to edit? (1-3)   ", 48));
        EXPECT_EQ(s.at(11, 16).attr, 0x34);
    }
    // A leading plus sign is accepted, and "+3" opens record 3.
    answer(m.term, "+3");
    const ts::CellScreen& s = m.waiting();
    // Record summary: frame at (0, 0), interior 78 x 10; the edit menu's
    // frame at (11, 0), interior from (12, 1).
    EXPECT_WINDOW(s, support::full_window, R"(
File Record Number:      3
Vehicle Name:            Ghost
Vehicle Type:            UNKNOWN TYPE 0
Number Of Vehicles:      2
Vehicle Importance:      UNKNOWN TYPE 25
Vehicle Accuracy:      UNKNOWN TYPE 5
Vehicle ID:      UNKNOWN TYPE 4
Vehicle Activity:        UNKNOWN TYPE 33
Vehicle Commanding:      MAY ATTACK if ARMED FIGHTER or LARGE CRAFT
        Cmd Values:      01, 02, 03, 04
══════════════════════════════════════════════════════════════════════════════
                            MISSION EDITOR EDIT MENU

           1)     Change the vehicle TYPE
           2)     Change the NUMBER of vehicles
           3)     Change the vehicle's IMPORTANCE
           4)     Change the vehicle's SHOOTING ACCURACY
           5)     Change the vehicle's RADAR IDENTIFICATION
           6)     Change the vehicle's ACTIVITY/AGGRESSIVENESS level
           7)     Edit vehicle record STRUCTURE -- BE CAREFUL!

                                   <Esc>-QUIT
                        <Arrows (or Number)+Enter>-SELECT
)");
    EXPECT_EQ(s.at(1, 1).attr, 0x30);
    // Row 14 is the first item of the edit menu, and 0x03 is the bar's colour, so the menu opens
    // with the bar on item 1.
    EXPECT_EQ(s.at(14, 12).attr, 0x03);
}

TEST(VehicleRecord, RecordNumbersOutsideTheRangeEndTheEditing) {
    // The file has three records, so 0 and 4 are the nearest numbers outside the range. An empty
    // answer must end the editing too.
    for (const char* n : {"0", "-1", "4", "", "99999"}) {
        SCOPED_TRACE(n);
        Session m;
        open_record(m.term, n);
        const ts::CellScreen& s = m.waiting();
        EXPECT_EQ(row(s, 6, 28, 24), "MISSION EDITOR MAIN MENU");
        // The prompt stood in row 11, where the main menu now shows its third item. The row is
        // therefore searched for the prompt's words instead of being compared with blanks.
        EXPECT_EQ(row(s, 11).find("What Record"), std::string::npos);
    }
}

TEST(VehicleRecord, AnotherRecordQuestion) {
    struct Case {
        const char* reply;
        bool again;
    };
    // Only the two y replies lead to another record; an unrelated letter or an empty answer counts
    // as no.
    for (const Case& c :
         {Case{"y", true}, Case{"Y", true}, Case{"n", false}, Case{"q", false}, Case{"", false}}) {
        SCOPED_TRACE(c.reply);
        Session m;
        open_record(m.term, "1");
        m.term.key(key::esc);
        {
            // A second session stops at the question itself, which m has already answered by the
            // time its screen is read.
            Session q;
            open_record(q.term, "1");
            q.term.key(key::esc);
            const ts::CellScreen& s = q.waiting();
            EXPECT_EQ(row(s, 11, 14, 48), fit("  Do you want to edit another record? (y|n) ", 48));
        }
        answer(m.term, c.reply);
        const ts::CellScreen& s = m.waiting();
        if (c.again) {
            // Both questions appear in the same row and width, so the full text is compared to
            // tell them apart.
            EXPECT_EQ(row(s, 11, 14, 48), fit("  What Record do you want to edit? (1-3)   ", 48));
        } else {
            EXPECT_EQ(row(s, 6, 28, 24), "MISSION EDITOR MAIN MENU");
        }
    }
}

// offset counts from the start of the record, not of the file. want is an int so that -1 for
// "unchanged" cannot be confused with the byte value 255, which one case expects.
struct FieldCase {
    const char* what;
    std::vector<uint16_t> keys;  // from the edit menu of record 1 (Red Leader)
    size_t offset;
    int want;  // -1: unchanged
};

TEST(VehicleRecord, FieldEditsAndTheirRanges) {
    auto typed = [](const std::string& s) {
        std::vector<uint16_t> k;
        // The cast to uint8_t keeps a character above 0x7F from turning into a negative number on
        // its way to the key code.
        for (char c : s) k.push_back(ts::bios_code_for_char(static_cast<uint8_t>(c)));
        return k;
    };
    // The first list is taken by value, so it can be extended and returned without touching the
    // caller's.
    auto cat = [](std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const uint16_t E = key::enter, D = key::down;
    const size_t type = 50, count = 56, imp = 142, acc = 132, radid = 52, act = 134;
    // Counts from 0 to 10 are taken and others leave the byte alone; 65540 is 65536 + 4 and would
    // pass as 4 if cut to 16 bits. A count typed before Esc is still stored. Activity has no such
    // range and keeps the low byte: 300 - 256 = 44, and -1 becomes 255. In the importance menu one
    // step up from value 0 reaches the quit item and the second reaches 19. The type and
    // importance menus ignore digits, so only the arrow counts there.
    const std::vector<FieldCase> cases = {
        {"type by arrows", {'1', E, D, D, D, E}, type, 4},
        {"type menu ignores digits", cat(typed("1"), cat({E}, cat(typed("4"), {D, E}))), type, 2},
        {"type Esc keeps it", cat(typed("1"), {E, key::esc}), type, -1},
        {"count 0", cat(typed("2"), cat({E}, cat(typed("0"), {E}))), count, 0},
        {"count 10", cat(typed("2"), cat({E}, cat(typed("10"), {E}))), count, 10},
        {"count 11", cat(typed("2"), cat({E}, cat(typed("11"), {E}))), count, -1},
        {"count -1", cat(typed("2"), cat({E}, cat(typed("-1"), {E}))), count, -1},
        {"count 65540", cat(typed("2"), cat({E}, cat(typed("65540"), {E}))), count, -1},
        {"count empty", cat(typed("2"), {E, E}), count, -1},
        {"count Esc after typing", cat(typed("2"), cat({E}, cat(typed("7"), {key::esc}))), count,
         7},
        {"importance by arrows", cat(typed("3"), {E, D, D, D, D, E}), imp, 4},
        {"importance ignores digits", cat(typed("3"), cat({E}, cat(typed("5"), {D, E}))), imp, 1},
        {"importance last value", cat(typed("3"), {E, key::up, key::up, E}), imp, 19},
        {"accuracy by digit", cat(typed("4"), cat({E}, cat(typed("3"), {E}))), acc, 3},
        {"accuracy Esc", cat(typed("4"), {E, key::esc}), acc, -1},
        {"radar by digit", cat(typed("5"), cat({E}, cat(typed("2"), {E}))), radid, 2},
        {"radar quit item", cat(typed("5"), {E, key::up, E}), radid, -1},
        {"activity 40", cat(typed("6"), cat({E}, cat(typed("40"), {E}))), act, 40},
        {"activity -1", cat(typed("6"), cat({E}, cat(typed("-1"), {E}))), act, 255},
        {"activity 300", cat(typed("6"), cat({E}, cat(typed("300"), {E}))), act, 44},
        {"activity empty", cat(typed("6"), {E, E}), act, -1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh session for each case keeps earlier edits out of the comparison.
        Session m;
        open_record(m.term, "1");
        m.term.keys(c.keys);
        auto after = m.save_and_quit();
        size_t at = fixture::vehicle_byte(1, c.offset);
        if (c.want < 0) {
            // Comparing the whole file shows that a refused or abandoned edit changed no other
            // byte either.
            EXPECT_EQ(after, m.before);
        } else {
            std::vector<size_t> want;
            // A byte that already holds the wanted value is not a difference, so in that case no
            // offset may be listed.
            if (m.before[at] != c.want) want.push_back(at);
            EXPECT_EQ(fixture::changed_offsets(m.before, after), want);
            EXPECT_EQ(after[at], c.want);
        }
    }
}

TEST(VehicleRecord, NoteWindowsOverTheirMenus) {
    struct Case {
        char item;
        int note_row, note_col, width;
        const char* note;
        int menu_row;  // screen row of the menu's title
        const char* title;
    };
    // Each note is three rows above its menu's title, for example row 4 and row 7 for the type
    // menu, so both can be read at once.
    const Case cases[] = {
        {'1', 4, 12, 58, "           It originally was an UNKNOWN TYPE 0", 7, "VEHICLE TYPE MENU"},
        {'3', 3, 1, 78, "  Prevous Setting:  UNKNOWN TYPE 25", 6, "VEHICLE IMPORTANCE MENU"},
        {'4', 5, 18, 45, "  Vehicle Accuracy:  UNKNOWN TYPE 5", 8, "VEHICLE ACCURACY MENU"},
        {'5', 6, 13, 54, "  Vehicle ID:  UNKNOWN TYPE 4", 9, "VEHICLE RADAR IDENTIFICATION MENU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Session m;
        // Record 3 holds unknown values in all four fields: type 0, importance 25, accuracy 5 and
        // ID 4.
        open_record(m.term, "3");
        choose(m.term, c.item);
        const ts::CellScreen& s = m.waiting();
        EXPECT_EQ(row(s, c.note_row, c.note_col, c.width),
                  fit(c.note, static_cast<size_t>(c.width)));
        // The title's column is not fixed by the case table, so the whole row is searched.
        EXPECT_NE(row(s, c.menu_row).find(c.title), std::string::npos);
        EXPECT_EQ(s.at(c.note_row, c.note_col).attr, 0x57);
    }
}

TEST(VehicleRecord, KnownValueNotesAndMenuRows) {
    Session m;
    open_record(m.term, "2");  // Gold Two: Y-Wing, importance 1
    choose(m.term, '1');
    const ts::CellScreen& s = m.waiting();
    EXPECT_EQ(row(s, 4, 12, 58), fit("      It originally was a Y-Wing", 58));
    // Type menu: frame (6, 11), interior from (7, 12).
    EXPECT_EQ(row(s, 7, 12, 58), fit(' ' + std::string(18, ' ') + "VEHICLE TYPE MENU", 58));
    // The menu has two columns of 29 cells: 13 characters and 16 blanks on the left, 10 and 19 on
    // the right, 58 in all.
    EXPECT_EQ(row(s, 9, 12, 58),
              " 1)    X-Wing" + std::string(16, ' ') + " 10)   Tug" + std::string(19, ' '));
    // Item 9 is eight rows below item 1; only the left column is compared here.
    EXPECT_EQ(row(s, 17, 12, 29), " 9)    Shuttle" + std::string(15, ' '));
    EXPECT_EQ(row(s, 19, 12, 58), fit(std::string(22, ' ') + " <Esc>-QUIT ", 58));

    // The first script has been played out with the type menu open, so the importance menu gets a
    // new session.
    Session i;
    open_record(i.term, "2");
    choose(i.term, '3');
    const ts::CellScreen& t = i.waiting();
    EXPECT_EQ(row(t, 3, 1, 78),
              fit("  Previous Setting:   1)  " + fit("This vehicle must be DESTROYED!", 50), 78));
    // Importance menu: frame (5, 0), interior from (6, 1); columns 0 and 39.
    EXPECT_EQ(row(t, 8, 1, 78), fit(" 0) Vehicle NOT CRITICAL to mission.", 38) + " " +
                                    fit(" 10) 50% of MISSION must be completed.", 39));
    // Values 0 to 9 run down the left column from row 8, so 9 is in row 17 with 19 beside it. The
    // widths add up to 38 + 1 + 39 = 78.
    EXPECT_EQ(row(t, 17, 1, 78), fit(" 9) 50% of vehicle must be DESTROYED.", 38) + " " +
                                     fit(" 19) Vehicle must be RECOVERED.", 39));
}

TEST(VehicleRecord, SummaryShowsEachChangeAtOnce) {
    Session m;
    open_record(m.term, "1");
    choose(m.term, '6');
    answer(m.term, "40");
    choose(m.term, '2');
    answer(m.term, "9");
    const ts::CellScreen& s = m.waiting();
    // The summary's lines start at screen row 1, so the count, its fourth line, is in row 4 and
    // the activity in row 8.
    EXPECT_EQ(row(s, 4, 1, 78), fit("Number Of Vehicles:      9", 78));
    EXPECT_EQ(row(s, 8, 1, 78), fit("Vehicle Activity:        UNKNOWN TYPE 40", 78));
    // waiting() has also filled m.run, so the file can be checked even though the editor never
    // quit.
    EXPECT_EQ(m.run.after, m.before);  // nothing saved
}

TEST(VehicleRecord, ActivityScreen) {
    Session m;
    // The activity of record 1 is 18, which is where the "Previous Setting" line in the expected
    // screen comes from.
    open_record(m.term, "1");
    choose(m.term, '6');
    const ts::CellScreen& s = m.waiting();
    EXPECT_WINDOW(s, support::full_window, R"(


                   GUIDELINES FOR SETTING VEHICLE ACTIVITY



                Value = 0:        No Activity at all.
                Value = 1 - 10:   FIGHTER CRAFT ONLY!!
                                      1 = Very Mild Activity
                                     10 = Very Aggressive Activity!
                Value = 26 - 32:  LARGE VEHICLES ONLY!!
                                     26 = Very Mild Activity
                                     32 = Very Aggressive Activity!


        Previous Setting:
                18)    Level 18 -- Possibly Wingman In Formation


                Enter your selection (<Esc> to quit):



)");
}

}  // namespace
