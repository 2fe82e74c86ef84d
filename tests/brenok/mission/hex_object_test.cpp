// The record hex editor and the object editor on the scripted terminal.

#include <gtest/gtest.h>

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

// Goes from the main menu to a vehicle record and opens its hex editor. This only adds keys to the
// script; nothing runs until the test calls waiting() or save_and_quit().
void vehicle_hex(ScriptedTerminal& t, const char* record) {
    choose(t, '2');
    answer(t, record);
    choose(t, '7');
}

// Stops in the record's edit menu, from where the tests choose 1 for the type, 2 for the number or
// 3 for the hex editor.
void object_record(ScriptedTerminal& t, const char* record) {
    choose(t, '3');
    choose(t, '2');
    answer(t, record);
}

TEST(HexEditor, VehicleScreen) {
    Session m;
    vehicle_hex(m.term, "1");
    const ts::CellScreen& s = m.waiting();
    // The row labels are decimal offsets, and the record is 148 bytes long: nine rows of 16 and
    // one of 4. The fixture fills bytes 60 to 131 of the first vehicle with their own offsets, so
    // 3c stands at 60 and 83 at 131.
    EXPECT_WINDOW(s, (support::area{3, 1, 78}), R"(
                                   HEX EDITOR
                                VEHICLE RECORD 1



              0000   52 65 64 20 4c 65 61 64 65 72 00 00 00 00 00 00
              0016   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
              0032   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
              0048   00 00 01 00 01 00 00 00 01 00 00 00 3c 3d 3e 3f
              0064   40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f
              0080   50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f
              0096   60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f
              0112   70 71 72 73 74 75 76 77 78 79 7a 7b 7c 7d 7e 7f
              0128   80 81 82 83 02 00 12 00 00 00 00 00 00 00 00 00
              0144   ff ff ff ff

            Enter BYTE OFFSET to change (<Esc> to quit):
)");
    EXPECT_EQ(s.at(4, 40).attr, 0x57);
}

TEST(HexEditor, ObjectScreenAndValuePrompt) {
    Session m;
    object_record(m.term, "2");
    choose(m.term, '3');
    answer(m.term, "56");
    const ts::CellScreen& s = m.waiting();
    // The hex editor shows the name's bytes as they are: a NUL, then "buoy". From offset 58 on the
    // fixture stores 0x80 + offset + 1 for the second object, so the row at 48 has bb at 58, and
    // the last byte, at 69, is c6. Offset 56 holds the number of objects, 1, which the prompt
    // repeats as 01.
    EXPECT_WINDOW(s, (support::area{3, 1, 78}), R"(
                                  HEX EDITOR
                                OBJECT RECORD 2





              0000   00 62 75 6f 79 00 00 00 00 00 00 00 00 00 00 00
              0016   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
              0032   00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
              0048   00 00 17 00 00 00 00 00 01 00 bb bc bd be bf c0
              0064   c1 c2 c3 c4 c5 c6



            Enter BYTE OFFSET to change (<Esc> to quit):  56

             Offset 56 has a value of 01, ENTER a
                  new LOWER-CASE HEX BYTE value (<Esc> to quit):
)");
}

TEST(HexEditor, OffsetsOutsideTheRecordRedrawTheScreen) {
    struct Case {
        bool object;
        const char* offset;
    };
    // 148 and 70 are the first offsets past a vehicle and an object record. 65537 would become 1
    // if it were cut to 16 bits, so it checks that the whole number is compared.
    for (const Case& c :
         {Case{false, "148"}, Case{false, "-1"}, Case{false, "65537"}, Case{true, "70"}}) {
        SCOPED_TRACE(c.offset);
        Session m;
        if (c.object) {
            object_record(m.term, "1");
            choose(m.term, '3');
        } else {
            vehicle_hex(m.term, "1");
        }
        answer(m.term, c.offset);
        const ts::CellScreen& s = m.waiting();
        // The object dump is shorter, and its prompt stands one row higher.
        int prompt = c.object ? 17 : 18;
        EXPECT_EQ(full(s, prompt),
                  fit("            Enter BYTE OFFSET to change (<Esc> to quit):  ", 78));
        // An accepted offset brings up the question for the new value two rows below the prompt; a
        // blank row there shows that the offset was refused.
        EXPECT_EQ(full(s, prompt + 2), fit("", 78));
    }
}

TEST(HexEditor, StoredBytes) {
    struct Case {
        const char* what;
        bool object;
        std::vector<std::string> answers;  // offset, value, ... then the empty offset
        size_t offset;                     // in the record
        int want;                          // -1: nothing changes
    };
    // Offsets are typed in decimal and values in hex. In the upper-case entry the F is not taken,
    // so "F1" arrives as "1" and stores 0x01.
    const Case cases[] = {
        {"last vehicle byte", false, {"147", "ab"}, 147, 0xAB},
        {"value a", false, {"60", "a"}, 60, 0x0A},
        {"value ff", false, {"60", "ff"}, 60, 0xFF},
        {"value 0", false, {"60", "0"}, 60, 0x00},
        {"+ alone is offset 0", false, {"+", "41"}, 0, 0x41},
        {"three digits leave the editor", false, {"60", "abc"}, 60, -1},
        {"empty value leaves the editor", false, {"60", ""}, 60, -1},
        {"upper case cannot be typed", false, {"60", "F1"}, 60, 0x01},
        {"last object byte", true, {"69", "7"}, 69, 0x07},
        {"object type", true, {"50", "31"}, 50, 0x31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session m;
        if (c.object) {
            object_record(m.term, "2");
            choose(m.term, '3');
        } else {
            vehicle_hex(m.term, "2");
        }
        for (const std::string& a : c.answers) answer(m.term, a);
        // After storing a byte the editor asks for another offset. Where want is -1 the answers
        // have already left the editor, and one more Enter would go to the next screen and put the
        // rest of the script out of step.
        if (c.want >= 0) m.term.key(key::enter);  // the empty offset leaves the editor
        auto after = m.save_and_quit(c.object);
        size_t at =
            c.object ? fixture::object_byte(3, 2, c.offset) : fixture::vehicle_byte(2, c.offset);
        std::vector<size_t> want;
        // A byte that already held the wanted value would not show as a difference, so it is
        // listed only if it has to change. Offset 60 of vehicle 2, for one, starts as 60 ^ 16 =
        // 0x2c.
        if (c.want >= 0 && m.before[at] != c.want) want.push_back(at);
        // Comparing the whole file, not just the one byte, also catches a write to a wrong place.
        EXPECT_EQ(fixture::changed_offsets(m.before, after), want);
        if (c.want >= 0) {
            EXPECT_EQ(after[at], c.want);
        }
    }
}

TEST(HexEditor, UpperCaseDigitRingsTheBell) {
    Session m;
    vehicle_hex(m.term, "1");
    answer(m.term, "60");
    // No Enter follows, so the bell must come from the key itself while the value prompt is still
    // open.
    m.term.type("F");
    m.waiting();
    EXPECT_EQ(m.term.bells(), 1);
}

TEST(HexEditor, AnyByteGoesEvenPastTheFieldRanges) {
    Session m;
    vehicle_hex(m.term, "1");
    answer(m.term, "50");
    // Values are read as hex, so 20 is stored as 32, the number that the summary shows below.
    answer(m.term, "20");
    m.term.key(key::enter);
    const ts::CellScreen& s = m.waiting();  // back in the record summary
    EXPECT_EQ(row(s, 3, 1, 78), fit("Vehicle Type:            UNKNOWN TYPE 32", 78));
}

TEST(ObjectEditor, MenuAndSummaryPages) {
    Session m;
    choose(m.term, '3');
    {
        // waiting() runs a script to its end and shows the screen it stops on, so the menu needs a
        // session whose script ends there. The outer session goes on to the summary.
        Session menu;
        choose(menu.term, '3');
        const ts::CellScreen& s = menu.waiting();
        // Frame at (7, 10), interior from (8, 11).
        EXPECT_WINDOW(s, (support::area{8, 11, 57}), R"(
               OBJECT EDITOR MAIN MENU

       1)  See a SUMMARY of the mission objects
       2)  EDIT an object type

                       <Esc>-QUIT
)");
    }
    choose(m.term, '1');
    m.term.type("x");  // on to record 2
    const ts::CellScreen& s = m.waiting();
    EXPECT_WINDOW(s, support::full_window, R"(
                      SUMMARY OF MISSION OBJECT RECORDS


Summary of File:            M.XWI
Backup File:                TMP1.$$$
Number Of Object Records:   2


File Record Number:       2
Object Name:              NONE FOUND
Object Type:              23
Number Of Objects:        1



           Press <Esc> to stop this summary, any other key to go on
)");
    EXPECT_EQ(s.at(9, 3).attr, 0x17);
    EXPECT_EQ(s.at(16, 20).attr, 0x1D);
}

TEST(ObjectEditor, RecordSummaryAndEditMenu) {
    Session m;
    object_record(m.term, "1");
    const ts::CellScreen& s = m.waiting();
    // The values are those of the fixture's first object: Mines, type 18, two of them.
    EXPECT_WINDOW(s, (support::area{4, 1, 78}), R"(
        File Record Number:       1
        Object Name:              Mines
        Object Type:              18
        Number Of Objects:        2



══════════════════════════════════════════════════════════════════════════════
                             OBJECT EDITOR EDIT MENU



             1)     Change the object TYPE
             2)     Change the NUMBER of objects
             3)     Edit object record STRUCTURE -- BE CAREFUL!



                                  <Esc>-QUIT
)");

    // A name that starts with a NUL is not shown, though bytes follow it.
    Session unnamed;
    object_record(unnamed.term, "2");
    const ts::CellScreen& u = unnamed.waiting();
    EXPECT_EQ(row(u, 5, 1, 78),
              fit(std::string(8, ' ') + "Object Name:              NONE FOUND", 78));
}

TEST(ObjectEditor, TypeAndNumberAnswers) {
    struct Case {
        char item;
        const char* reply;
        size_t offset;
        int want;
    };
    // The type keeps the low byte of the answer: 300 - 256 = 44, and -1 gives 255. The number is
    // checked instead: 0 and 255 are stored, while 256, 65537 and -1 change nothing. An empty
    // answer keeps the old value in both.
    const Case cases[] = {
        {'1', "300", 50, 44},  {'1', "-1", 50, 255}, {'1', "49", 50, 49},  {'1', "", 50, -1},
        {'2', "255", 56, 255}, {'2', "0", 56, 0},    {'2', "256", 56, -1}, {'2', "65537", 56, -1},
        {'2', "-1", 56, -1},   {'2', "", 56, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.item) + " " + c.reply);
        Session m;
        object_record(m.term, "1");
        choose(m.term, c.item);
        answer(m.term, c.reply);
        auto after = m.save_and_quit(true);
        // The object records come after the vehicle records, so the place depends on the standard
        // mission's three vehicles.
        size_t at = fixture::object_byte(3, 1, c.offset);
        if (c.want < 0) {
            // Where nothing may be stored, the file must come out byte for byte as it went in.
            EXPECT_EQ(after, m.before);
        } else {
            EXPECT_EQ(fixture::changed_offsets(m.before, after), std::vector<size_t>{at});
            EXPECT_EQ(after[at], c.want);
        }
    }
}

TEST(ObjectEditor, TypeAndNumberScreens) {
    Session t;
    object_record(t.term, "1");
    choose(t.term, '1');
    const ts::CellScreen& s = t.waiting();
    EXPECT_WINDOW(s, support::full_window, R"(
                            OBJECT TYPE SELECTION

        Numerous non-vehicle OBJECTS have been identified.  They
        include SPACE MINES, COMMUNICATIONS SATELLITES, NAVIGATION
        BUOYS, SPACE PROBES, PLANETS and other various objects.

        Listed below are general number values corresponding to some
        of the space objects.  Enter the number of an object you want
        to store in this object record.

        MINES                          TYPES 18 to 21
        COMMUNICATIONS SATELLITE       TYPE 22
        NAVIGATION BUOY                TYPE 23
        SPACE PROBE                    TYPE 24
        BLUE PLANET                    TYPE 25
        MISCELLANEOUS OBJECTS          TYPES 26 to 33
        MISCELLANEOUS PLANETS          TYPES 34 to 48
        DEATH STAR                     TYPE 49
        MAZE OBJECTS                   TYPES 58 to 69

        This object was previously a type 18
                Enter your selection:  (<Esc> to quit)
)");

    // A new session, because the first one's script ends at the type prompt.
    Session n;
    object_record(n.term, "1");
    choose(n.term, '2');
    const ts::CellScreen& u = n.waiting();
    EXPECT_EQ(full(u, 1), fit("                          NUMBER OF OBJECTS SELECTOR", 78));
    EXPECT_EQ(full(u, 4), fit(std::string(8, ' ') +
                                  "This variable does not appear to function the same with each",
                              78));
    // The 2 is the number stored in the first object record, shown before a new one is typed.
    EXPECT_EQ(full(u, 14),
              fit(std::string(8, ' ') + "  How many objects? It was 2. (<Esc> to quit):  ", 78));
}

TEST(ObjectEditor, RecordChoiceAndAnotherRecord) {
    struct Case {
        std::vector<std::string> answers;  // after choosing "2)  EDIT an object type"
        bool esc_in_edit_menu;
        const char* want;  // text the waiting screen shows
        int at_row;
    };
    // With two records, 0 and 3 lie just outside the valid range, and like an empty answer they
    // lead back to the object menu. After Esc in the edit menu, y asks for a record number again
    // and n returns to the object menu.
    const Case cases[] = {
        {{"0"}, false, "OBJECT EDITOR MAIN MENU", 8},
        {{"3"}, false, "OBJECT EDITOR MAIN MENU", 8},
        {{""}, false, "OBJECT EDITOR MAIN MENU", 8},
        {{"2", "y"}, true, "What Record do you want to edit? (1-2)", 11},
        {{"2", "n"}, true, "OBJECT EDITOR MAIN MENU", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers[0] + (c.answers.size() > 1 ? c.answers[1] : ""));
        Session m;
        choose(m.term, '3');
        choose(m.term, '2');
        answer(m.term, c.answers[0]);
        // Esc brings up the question about another record, which the second answer replies to. The
        // other cases have one answer, so answers[1] may be read only here.
        if (c.esc_in_edit_menu) {
            m.term.key(key::esc);
            answer(m.term, c.answers[1]);
        }
        const ts::CellScreen& s = m.waiting();
        // Looks for the text anywhere in the row, so the column is not checked; a failure prints
        // the whole screen.
        EXPECT_NE(row(s, c.at_row).find(c.want), std::string::npos) << s.to_utf8();
    }
    // Esc in the object editor menu goes back to the mission editor's.
    Session m;
    choose(m.term, '3');
    m.term.key(key::esc);
    // The title is exactly 24 characters long, so the slice of that width needs no padding to
    // compare equal.
    EXPECT_EQ(row(m.waiting(), 6, 28, 24), "MISSION EDITOR MAIN MENU");
}

}  // namespace
