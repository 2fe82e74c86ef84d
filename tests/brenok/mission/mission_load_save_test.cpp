// Loading refused files, the backup copy, and saves that change exactly the
// edited bytes or nothing at all.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "brenok/mission/mission_editor.h"
#include "mission_fixture.h"
#include "support/screen_block.h"
#include "textscreen/display.h"
#include "windowkit/window.h"

namespace {

using fixture::answer;
using fixture::choose;
using fixture::Session;
using support::TempDir;
using ts::ScriptedTerminal;
namespace key = ts::key;

// Runs the mission editor on files in a temporary directory and compares the file's bytes, the
// directory's names, the error text and the screen afterwards. Tests with a Session queue all
// their keys first and then run the program once. An exhausted result means it was still waiting
// for a key the script lacked, and a false one means it ended by itself. The MissionDirect tests
// call load and save on one context instead, so the file can change in between. This helper gives
// an error as the program prints it, with two newlines on either side.
std::string framed(const char* msg) {
    return std::string("\n\n") + msg + "\n\n";
}

TEST(MissionLoad, RefusedFilesGetTheirMessageAndNoBackup) {
    const char* format_err = "ERR -- Wrong File Format For Specified Type!";
    const char* read_err = "ERR -- Unable To Read Your Data File!";
    std::vector<uint8_t> good = fixture::standard_mission();  // 3 vehicles, 2 objects
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    auto with = [&](size_t at, uint8_t v) {
        auto f = good;
        f[at] = v;
        return f;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* want;
    };
    // The counts are at 202 and 204, each followed by a carried byte, and vehicle records of 148
    // bytes start at 206. So 206 + 2 * 148 + 60 = 562 ends 60 bytes into the third vehicle.
    // Dropping 11 bytes takes the 10 of the tail and the last one of the last object.
    const Case cases[] = {
        {"empty file", {}, read_err},
        {"cut inside the header", cut(100), read_err},
        {"cut inside the header, format byte wrong too",
         [&] {
             // Both faults at once: the read error is expected, so a short header has to be
             // noticed before the format byte is judged.
             auto f = cut(150);
             f[0] = 1;
             return f;
         }(),
         read_err},
        {"format byte 1", with(0, 1), format_err},
        {"format byte 0", with(0, 0), format_err},
        {"cut before the vehicle count", cut(202), read_err},
        {"cut before the second carried byte", cut(205), read_err},
        {"cut inside the third vehicle record", cut(206 + 2 * 148 + 60), read_err},
        {"cut inside the last object record", cut(good.size() - 11), read_err},
        {"vehicle count far beyond the file", with(202, 255), read_err},
        {"object count far beyond the file", with(204, 200), read_err},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Session for each case brings its own directory, so the list of names below cannot
        // hold leftovers from the case before.
        Session m(c.bytes);
        const fixture::Run& r = m.run_script();
        EXPECT_FALSE(r.result.exhausted);
        EXPECT_EQ(r.result.out, framed(c.want));
        EXPECT_EQ(r.after, c.bytes);
        // A refused file gets no backup, so the directory still holds just the file itself.
        EXPECT_EQ(m.dir.names(), std::vector<std::string>{"M.XWI"});
    }
}

// The message names the cause under it, as the save window does.
TEST(MissionLoad, MissingFileAndDirectoryCannotBeOpened) {
    // A bare directory rather than a Session, whose constructor would write an M.XWI of its own.
    TempDir dir;
    ::mkdir(dir.file("DIR.XWI").c_str(), 0755);
    ::symlink("nowhere", dir.file("GONE.XWI").c_str());
    const struct {
        const char* name;
        const char* cause;
    } cases[] = {
        {"NOTHERE.XWI", "No such file or directory"},
        {"DIR.XWI", "DIR.XWI is a directory"},
        {"GONE.XWI", "GONE.XWI is a link to nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTerminal term;
        // run_on does not queue the key that skips the logo; only Session does that by itself.
        term.key(key::space);
        auto r = fixture::run_on(dir, c.name, term);
        EXPECT_FALSE(r.result.exhausted);
        EXPECT_EQ(r.result.out, std::string("\n\nERR -- Your File Could Not Be Found/Opened!\n(") +
                                    c.cause + ")\n\n");
        EXPECT_FALSE(dir.exists("TMP1.$$$"));
    }
}

TEST(MissionLoad, EmptyMissionLoadsAndHasNothingToEdit) {
    std::vector<uint8_t> f = fixture::mission_file({}, {}, "");
    // With no records and no tail the file ends at 206, just where the first vehicle record would
    // begin.
    ASSERT_EQ(f.size(), 206u);
    Session m(f);
    choose(m.term, '2');
    answer(m.term, "1");  // the prompt offers 1-0: every answer ends the editing
    choose(m.term, '1');  // a summary with no pages
    choose(m.term, '3');  // the no-objects notice
    const fixture::Run& r = m.run_script();
    // The script ends on the notice, which still waits for its key, so the run has to end
    // exhausted.
    ASSERT_TRUE(r.result.exhausted);
    const ts::CellScreen& s = fixture::waiting_screen(m.term);
    // Notice window: frame at row 9, column 19, interior 39 x 4.
    EXPECT_WINDOW(s, (support::area{10, 20, 39}), R"(

  No OBJECTS were found in this file.
       Press any key to continue.

)");
    // The interior starts at column 20 and the text is indented by two, so this cell is the N of
    // the notice.
    EXPECT_EQ(s.at(11, 22).attr, 0x34);
    // The backup is made on loading, even when nothing is edited or saved.
    EXPECT_TRUE(m.dir.exists("TMP1.$$$"));
    EXPECT_EQ(r.after, f);
}

TEST(MissionLoad, BackupHoldsTheFileAsItWas) {
    Session m;
    m.dir.write("TMP1.$$$", {1, 2, 3});  // taken: the next free name is drawn
    // Leaves from the main menu without a save, so the copy found below can only come from the
    // load.
    m.term.key(key::esc);
    const fixture::Run& r = m.run_script();
    EXPECT_FALSE(r.result.exhausted);
    EXPECT_EQ(r.result.out, "");
    EXPECT_EQ(m.dir.read("TMP2.$$$"), m.before);
    EXPECT_EQ(m.dir.read("TMP1.$$$"), (std::vector<uint8_t>{1, 2, 3}));
}

// Main menu 2, record 2, number 7: one byte changes.
void edit_count_of_record_2(ScriptedTerminal& term) {
    choose(term, '2');
    answer(term, "2");
    choose(term, '2');
    answer(term, "7");
    // Esc and n lead out of the record loop, so callers go on from the main menu, where this
    // function also has to start.
    term.key(key::esc);
    answer(term, "n");
}

TEST(MissionSave, ConfirmedSaveChangesOnlyTheEditedByte) {
    // Either case is accepted, and so is a longer answer that begins with y.
    for (const char* yes : {"y", "Y", "yy", "yes"}) {
        SCOPED_TRACE(yes);
        Session m;
        const auto& f = m.before;
        ::chmod(m.dir.file("M.XWI").c_str(), 0640);
        edit_count_of_record_2(m.term);
        choose(m.term, '5');
        answer(m.term, yes);
        m.term.key(key::esc);
        const fixture::Run& r = m.run_script();
        EXPECT_FALSE(r.result.exhausted);
        EXPECT_EQ(r.result.out, "");
        // Checked first because changed_offsets compares only the length both files share and
        // would miss a lost tail.
        ASSERT_EQ(r.after.size(), f.size());  // the tail is still there
        // Records are numbered from 1 here, so this is 206 + 148 + 56 = 410.
        EXPECT_EQ(fixture::changed_offsets(f, r.after),
                  std::vector<size_t>{fixture::vehicle_byte(2, 56)});
        EXPECT_EQ(r.after[fixture::vehicle_byte(2, 56)], 7);
        struct stat st {};
        ::stat(m.dir.file("M.XWI").c_str(), &st);
        // The save has to keep the mode set before the run, not leave the file with a default one.
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(m.dir.read("TMP1.$$$"), f);
    }
}

TEST(MissionSave, FullDiskAtTheSaveKeepsTheFile) {
    Session m;
    std::unique_ptr<support::FileSizeLimit> full;
    edit_count_of_record_2(m.term);
    choose(m.term, '5');
    // The limit starts between the typed y and its Enter, after the load has made its backup in
    // full. The mission is longer than 300 bytes, so the save cannot finish.
    m.term.type("y")
        .then([&] { full = std::make_unique<support::FileSizeLimit>(300); })
        .key(key::enter);
    m.term.key(key::space).key(key::esc);  // the error shown, the main menu back: quit
    const fixture::Run& r = m.run_script();
    // Lifts the limit once the run is over, so that it covers nothing but the save.
    full.reset();
    EXPECT_EQ(r.result.out, "\n\nERR -- Unable To Write Your Data File!\n\n");
    // The failure outlives the return to the main menu: quitting from there still prints the error
    // and gives status 1.
    EXPECT_EQ(r.result.status, 1);
    EXPECT_FALSE(r.result.exhausted);
    EXPECT_EQ(r.after, m.before);
    // No partly written file may stay behind beside the mission and its backup.
    EXPECT_EQ(m.dir.names(), (std::vector<std::string>{"M.XWI", "TMP1.$$$"}));
}

TEST(MissionSave, AnythingButYesWritesNothing) {
    // The empty string is a bare Enter, which has to count as a refusal too.
    for (const char* no : {"n", "x", "", "N"}) {
        SCOPED_TRACE(no);
        Session m;
        edit_count_of_record_2(m.term);
        choose(m.term, '5');
        answer(m.term, no);
        m.term.key(key::esc);  // back in the main menu, which ends the editor
        const fixture::Run& r = m.run_script();
        EXPECT_FALSE(r.result.exhausted);
        EXPECT_EQ(r.result.out, "");
        EXPECT_EQ(r.after, m.before);
    }
}

TEST(MissionSave, SaveWindowAndItsQuestion) {
    Session m;
    choose(m.term, '5');
    // No answer is queued, so the run stops with the question still on the screen.
    ASSERT_TRUE(m.run_script().result.exhausted);
    const ts::CellScreen& s = fixture::waiting_screen(m.term);
    // Frame at row 8, column 8; interior 63 x 7 from (9, 9).
    EXPECT_EQ(support::row(s, 8, 8, 65), "\xC9" + std::string(63, '\xCD') + "\xBB");
    EXPECT_WINDOW(s, (support::area{9, 9, 63}), R"(

  You are about to OVERWRITE M.XWI !!
  A copy of your ORIGINAL file has been saved in TMP1.$$$


           Do you really want to do this? (y|n)

)");
    // Column 9 plus an indent of 11 gives the first letter of the question, which has a colour of
    // its own.
    EXPECT_EQ(s.at(14, 20).attr, 0x20);
}

// The editor's own functions on a started window system, so that the file
// can change between the load and the save.
class MissionDirect : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wk::wn_init(display));
        brenok::fill_colour_entries(*ctx);
        // The short names are kept apart from the full paths set below, which lead into the
        // temporary directory.
        std::snprintf(ctx->file_name, sizeof ctx->file_name, "M.XWI");
        std::snprintf(ctx->temp_name, sizeof ctx->temp_name, "TMP1.$$$");
        ctx->file_path = dir.file("M.XWI");
        ctx->backup_path = dir.file("TMP1.$$$");
        dir.write("M.XWI", bytes);
        // An empty string means success. The paths and the file must be in place before this call.
        ASSERT_STREQ(brenok::load_mission(*ctx), "");
    }
    // Runs before the members are destroyed, so the window system closes while its display still
    // exists.
    void TearDown() override { wk::wn_exit(); }

    TempDir dir;
    std::vector<uint8_t> bytes = fixture::standard_mission();
    ScriptedTerminal term;
    // Holds on to term, so it has to be declared after it.
    ts::Display display{term};
    std::unique_ptr<brenok::editor_context> ctx = std::make_unique<brenok::editor_context>();
};

TEST_F(MissionDirect, FileGoneOrReplacedBeforeTheSave) {
    const std::string path = dir.file("M.XWI");
    ::unlink(path.c_str());
    // Keys are queued ahead because save_mission returns only after it has read them.
    answer(term, "y");
    term.key(key::space);  // the error window waits for a key
    EXPECT_STREQ(brenok::save_mission(*ctx), "ERR -- Your File Could Not Be Found/Opened!");
    // A failed save must not create the file anew.
    EXPECT_FALSE(dir.exists("M.XWI"));

    ::mkdir(path.c_str(), 0755);  // a directory where the file was
    answer(term, "y");
    term.key(key::space);
    EXPECT_STREQ(brenok::save_mission(*ctx), "ERR -- Your File Could Not Be Found/Opened!");
    // Both saves used up their keys, so each one asked its question and showed its error window.
    EXPECT_EQ(term.events_left(), 0u);
}

TEST_F(MissionDirect, SaveGivesBackTheFileAsLoadedAndTheSaveWindowIsGone) {
    // Bytes added after the records since the load were never read: the
    // save writes the file as loaded, with its edit, and nothing of theirs.
    auto grown = bytes;
    grown.insert(grown.end(), {9, 8, 7});
    dir.write("M.XWI", grown);
    // Index 1 is the second object, which object_byte below counts as 2.
    ctx->mission_image.objects[1][56] = 0x42;
    // Taken as a copy before the save, to show that its window puts back what it covered.
    ts::CellScreen before = display.screen();
    answer(term, "y");
    EXPECT_STREQ(brenok::save_mission(*ctx), "");
    auto after = dir.read("M.XWI");
    EXPECT_EQ(fixture::changed_offsets(bytes, after),
              std::vector<size_t>{fixture::object_byte(3, 2, 56)});
    // The size is that of the file as loaded, so the three added bytes are gone.
    EXPECT_EQ(after.size(), bytes.size());
    EXPECT_EQ(display.screen(), before);
}

}  // namespace
