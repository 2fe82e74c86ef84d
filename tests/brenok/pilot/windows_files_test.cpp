// Pilot files of the 1998 Windows release in the pilot editor: the sample
// Windows pilot and the sample double file (two Windows records) show their
// own values, revive changes the right bytes, and a save keeps the layout
// and the length.

#include <gtest/gtest.h>

#include <functional>

#include "edit_session.h"

namespace {

using namespace pilot_edits;

const char* const windows_samples[] = {"WINDOWS.PLT", "DOUBLE.PLT"};

TEST(WindowsFiles, ReviveChangesOnlyItsBytesAtTheWindowsOffsets) {
    for (const char* name : windows_samples) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> original = support::example_file(name);
        ASSERT_GE(original.size(), 1705u);
        EditSession s(original);
        s.choose('1');
        s.term().key(key::space);
        std::vector<uint8_t> after = s.save_and_quit_file(0);

        EXPECT_TRUE(s.shown_anywhere("Your pilot was DEAD, now he/she is on ACTIVE DUTY again."));
        EXPECT_TRUE(s.shown_anywhere("Tour Of Duty 1 was INCOMPLETE, now ACTIVE again."));
        EXPECT_FALSE(s.shown_anywhere("Tour Of Duty 2 was INCOMPLETE"));
        EXPECT_TRUE(s.shown_anywhere("You have lost 5 spacecraft, now you've lost NONE."));

        // Duty status, tour 1's status and the craft lost; the second record
        // of the double file, alive and active, stays as it was.
        std::vector<uint8_t> want = original;
        want[2] = 0;
        want[735] = 1;
        want[1703] = 0;
        want[1704] = 0;
        EXPECT_EQ(after, want);
        EXPECT_EQ(s.backup(), original);
    }
}

struct ShownCase {
    const char* name;
    std::function<void(EditSession&)> keys;  // from the main menu to the prompt
    int depth;                               // menus to leave after the prompt
    const char* shown;
};

// Each prompt shows the first record's value; Esc at the prompt changes
// nothing, so the saved file is the file as read.
TEST(WindowsFiles, ThePromptsShowTheFirstRecordsValues) {
    const ShownCase cases[] = {
        {"rating", [](EditSession& s) { s.choose('2').choose('3'); }, 1,
         "Your current rating is at 14000"},
        {"tour 1 mission 1 score",
         [](EditSession& s) { s.choose('5').choose('1').choose('1').reply("1"); }, 2,
         "Your BEST TOD 1 mission 1 SCORE is 42248"},
        {"tour 1 mission 2 score",
         [](EditSession& s) { s.choose('5').choose('1').choose('1').reply("2"); }, 2,
         "Your BEST TOD 1 mission 2 SCORE is 39117"},
        {"tour 1 completed", [](EditSession& s) { s.choose('5').choose('1').choose('2'); }, 2,
         "Currently, you have COMPLETED mission 2"},
        {"lasers fired", [](EditSession& s) { s.choose('5').choose('4').choose('1'); }, 2,
         "are currently 31337 (<Esc> to quit)"},
        {"projectiles fired", [](EditSession& s) { s.choose('5').choose('4').choose('4'); }, 2,
         "are currently 96 (<Esc> to quit)"},
        {"craft lost", [](EditSession& s) { s.choose('5').choose('5'); }, 1,
         "currently lost 5 craft (<Esc> to quit)"},
        {"space kills", [](EditSession& s) { s.choose('5').choose('6'); }, 1,
         "presently 64 total kills"},
        {"surface victories", [](EditSession& s) { s.choose('5').choose('7'); }, 1,
         "presently 3 total surface victories"},
        {"kills of kind 2", [](EditSession& s) { s.choose('5').choose('8').choose_item(3); }, 2,
         "There are presently 10 vehicle KILLS."},
        {"captures of kind 23", [](EditSession& s) { s.choose('5').choose('9').choose_item(24); },
         2, "There are presently 1 vehicle CAPTURES."},
    };
    for (const char* name : windows_samples) {
        const std::vector<uint8_t> original = support::example_file(name);
        for (const ShownCase& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            EditSession s(original);
            c.keys(s);
            s.esc();  // the prompt, empty
            EXPECT_EQ(s.save_and_quit_file(c.depth), original);
            EXPECT_TRUE(s.shown_anywhere(c.shown));
        }
    }
}

// Lengths beside the two Windows ones are the DOS record and a tail, as
// always: the edits land at the DOS offsets and the tail stays.
TEST(WindowsFiles, OtherLengthsAreTheDosRecordAndATail) {
    for (size_t size : {size_t{3409}, size_t{3411}, size_t{3412}}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> file(size);
        for (size_t i = 0; i < size; ++i) file[i] = static_cast<uint8_t>(i * 37 + 11);
        file[0] = 0;
        file[2] = 2;    // dead
        file[736] = 2;  // tour 1 incomplete
        file[735] = file[737] = file[738] = 3;
        EditSession s(file);
        s.choose('1');
        s.term().key(key::space);
        std::vector<uint8_t> want = file;
        want[2] = 0;
        want[736] = 1;
        want[1704] = want[1705] = 0;
        EXPECT_EQ(s.save_and_quit_file(0), want);
    }
}

}  // namespace
