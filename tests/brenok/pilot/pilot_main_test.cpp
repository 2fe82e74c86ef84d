// The pilot editor's main menu: the menu, revive, and the save with all the
// ways a save can go.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include "edit_session.h"
#include "host_io/host_io.h"
#include "support/screen_block.h"

namespace {

using support::TempDir;
using ts::ScriptedTerminal;
using namespace pilot_edits;
using namespace pilot;

// Whether some frame showed the text at the start of a row of the save window.
bool shown(const ScriptedTerminal& term, int row, const std::string& text) {
    // The text is fitted to 63 cells, the interior width of the save window, so the whole row has
    // to match and leftovers behind a message make the check fail. Column 9 is the first interior
    // column of the frame at column 8.
    return frame_showing(term, row, 9, support::fit(text, 63)) != nullptr;
}

std::vector<uint8_t> image_bytes(const PILOT& p) {
    return {p.bytes.begin(), p.bytes.end()};
}

// Patterned bytes, so that a stray change shows; on active duty, every
// tour active, no craft lost.
PILOT patterned() {
    // The raw pattern could by chance hold values that a revive acts on. With these fields set, a
    // revive finds nothing to do, and each test adds just the damage it wants.
    PILOT p = patterned_pilot();
    set_u8(p, off::duty_status, 0);
    for (int t = 0; t < tours; ++t) set_u8(p, off::tod_status + t, 1);
    set_u16(p, off::total_craft_lost, 0);
    return p;
}

// Patterned, and dead: a revive changes it.
PILOT dead_pilot() {
    // Only the duty byte needs reviving here, which makes it the marker the save tests read: 0 on
    // disk means the edited image was written, 2 means it was not.
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    return p;
}

// The parameter is a copy, so the caller keeps the unrevived image to compare with the backup. The
// result is what the file must hold once the same revive has been done through the keys and saved.
PILOT revived_pilot(PILOT p) {
    revive(p);
    return p;
}

// Revive chosen, its summary passed with a key: back in the main menu.
void revive_and_go_on(EditSession& s) {
    // The key after the choice closes the summary. Without it the next menu digit would be taken
    // as that key and the rest of the script would be one step off.
    s.choose('1');
    s.term().key(key::space);
}

TEST(PilotMain, MenuScreen) {
    EditSession s(patterned());
    s.term().key(key::esc, 500);
    s.run();
    const ts::CellScreen* menu = s.frame_showing(7, 14, "             PILOT EDITOR MAIN MENU");
    ASSERT_NE(menu, nullptr);
    // Frame at row 6, column 13, interior 51 x 12.
    EXPECT_EQ(menu->at(6, 13).ch, 0xC9);
    // Frame rows 6 to 19 and columns 13 to 65 leave 19 - 6 - 1 = 12 rows and 65 - 13 - 1 = 51
    // columns inside.
    EXPECT_EQ(menu->at(19, 65).ch, 0xBC);
    EXPECT_WINDOW(*menu, (support::area{7, 14, 51}), R"(
             PILOT EDITOR MAIN MENU

 1)  REVIVE a Killed/Captured Pilot - Keep SCORES
 2)  Edit GENERAL Pilot Data
 3)  Edit Pilot PROVING GROUND Data
 4)  Edit HISTORICAL COMBAT Data
 5)  Edit TOUR OF DUTY Data
 6)  Edit AWARDS/MEDALS
 7)  SAVE the Edited Pilot Data

                    <Esc>-QUIT
         <Arrows (or Number)+Enter>-SELECT
)");
    // The bar on item 1, the rest in black on cyan.
    EXPECT_COLOURS(*menu, (support::area{9, 15, 49}),
                   std::string(49, 'b') + "\n" + std::string(49, '.'),
                   (std::map<char, int>{{'.', 0x30}, {'b', 0x03}}));
}

// The array holds four tour states although a revive handles three; the fourth is there to show
// that it stays as it was.
struct ReviveCase {
    const char* name;
    uint8_t duty;
    uint8_t tours[4];
    uint16_t lost;
    std::vector<std::string> lines;  // after the three header lines
};

TEST(PilotMain, ReviveCases) {
    // The first case has tour 4 incomplete (2) and still expects the message that nothing is
    // needed, so tour 4 must not be looked at. A loss of 65535 craft must print unsigned, not as
    // -1. Duty status 7 is neither captured (1) nor dead (2) and must survive the revive.
    const ReviveCase cases[] = {
        {"nothing to do",
         0,
         {1, 3, 0, 2},
         0,
         {"        Your pilot is currently on active duty, no reincarnation needed!"}},
        {"dead, tours 1 and 3, 7 craft",
         2,
         {2, 1, 2, 0},
         7,
         {"        Your pilot was DEAD, now he/she is on ACTIVE DUTY again.",
          "        Tour Of Duty 1 was INCOMPLETE, now ACTIVE again.",
          "        Tour Of Duty 3 was INCOMPLETE, now ACTIVE again.",
          "        You have lost 7 spacecraft, now you've lost NONE."}},
        {"captured",
         1,
         {0, 0, 0, 0},
         65535,
         {"        Your pilot was CAPTURED, now he/she is on ACTIVE DUTY again.",
          "        You have lost 65535 spacecraft, now you've lost NONE."}},
        {"odd status left alone",
         7,
         {3, 3, 3, 3},
         0,
         {"        Your pilot is currently on active duty, no reincarnation needed!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PILOT p = patterned();
        set_u8(p, off::duty_status, c.duty);
        for (int t = 0; t < 4; ++t) set_u8(p, off::tod_status + t, c.tours[t]);
        set_u16(p, off::total_craft_lost, c.lost);
        EditSession s(p);
        s.choose('1');
        s.term().key(key::f1);  // any key, extended too
        s.choose('7').reply("y").esc();
        auto r = s.run();
        EXPECT_EQ(r.status, 0);
        const ts::CellScreen* f =
            s.frame_showing(1, 1, "                      SUMMARY OF REVIVED PILOT FILE FIXES");
        ASSERT_NE(f, nullptr);
        // The text starts with a line break because screen row 0 is blank and the title stands on
        // row 1. The lines of the case follow, so the closing prompt moves down with their number.
        std::string want = "\n                      SUMMARY OF REVIVED PILOT FILE FIXES\n\n\n";
        for (const auto& l : c.lines) want += l + "\n";
        want += "\n\n                            Press any key to go on\n";
        EXPECT_WINDOW(*f, support::full_window, want);
        std::vector<uint8_t> saved = s.file();
        EXPECT_EQ(saved, image_bytes(revived_pilot(p)));
        // The image compared above comes from revive itself. This check and the next one name the
        // expected bytes directly, so they would still notice if revive changed these fields.
        if (c.duty > 2) {
            EXPECT_EQ(saved[off::duty_status], c.duty);
        }
        EXPECT_EQ(saved[off::tod_status + 3], c.tours[3]) << "tour 4 is not revived";
    }
}

TEST(PilotMain, SaveAsksFirst) {
    struct SaveCase {
        const char* reply;
        bool saved;
    };
    // The first letter decides: yy saves and ny does not. In 1y the digit is dropped at the
    // prompt, which leaves y as the first letter.
    const SaveCase cases[] = {{"yes", true}, {"y", true},   {"Y", true},  {"yy", true},
                              {"n", false},  {"no", false}, {"x", false}, {"", false},
                              {"ny", false}, {"1y", true}};
    for (const auto& c : cases) {
        const PILOT p = dead_pilot();
        EditSession s(p);
        revive_and_go_on(s);
        s.choose('7').reply(c.reply).esc();
        auto r = s.run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        // Letters only: a digit rings the bell and is dropped.
        EXPECT_EQ(s.file()[off::duty_status], c.saved ? 0 : 2) << "reply '" << c.reply << "'";
        // The backup is checked for refused saves too: it is there whatever the answer, and it
        // holds the image from before the revive.
        EXPECT_EQ(s.backup(), image_bytes(p)) << "the backup holds the file as loaded";
    }
}

TEST(PilotMain, SaveScreen) {
    EditSession s(patterned());
    // The first Esc leaves the confirmation without Enter, the second leaves the main menu.
    s.choose('7').term().type("n").key(key::esc).key(key::esc);
    s.run();
    // The last matching frame is wanted, as the earlier ones were drawn before the n was typed and
    // would lack it in the prompt line.
    const ts::CellScreen* f = nullptr;
    for (auto& frame : s.term().frames()) {
        if (frame.row_text(10, 9, 63).find("OVERWRITE") != std::string::npos) f = &frame;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->at(8, 8).ch, 0xC9);
    EXPECT_WINDOW(*f, (support::area{9, 9, 63}), R"(

  You are about to OVERWRITE ACE.PLT !!
  A copy of your ORIGINAL file has been saved in TMP1.$$$


           Do you really want to do this? (y|n)    n
)");
    // Attribute 0x20 is black on green: the high digit is the background, the low digit the text.
    EXPECT_EQ(f->at(10, 9).attr, 0x20);
}

// A name in another case opens the file that differs only in case, and the
// backup goes beside that file; the names shown are those the PC showed.
TEST(PilotMain, NamesInAnyCaseAndShownAsThePcShowedThem) {
    struct Case {
        const char* what;
        const char* dir_on_disk;  // "" for none
        const char* file_on_disk;
        const char* argument;  // below the temporary directory
        // The name expected on screen follows the argument, not the disk: ace.plt is shown though
        // the file is ACE.PLT. The directory is left off, and the two UTF-8 bytes C3 B6 become the
        // single byte 94, the same letter in code page 437.
        std::string overwrite_line;
    } cases[] = {
        {"lower case for upper", "", "ACE.PLT", "ace.plt", "ace.plt"},
        {"directory in another case", "Pilots", "ACE.PLT", "pilots/ace.plt", "ace.plt"},
        {"backslash between directories", "Pilots", "Ace.plt", "PILOTS\\ACE.PLT", "ACE.PLT"},
        {"UTF-8 letter", "", "pil\xC3\xB6t.plt", "pil\xC3\xB6t.plt", "pil\x94t.plt"},
        {"control byte drawn, not obeyed", "", "new\nline.plt", "NEW\nLINE.PLT", "NEW\nLINE.PLT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Empty when there is no directory, else ending in a slash, so that it can be put before a
        // file name in both cases.
        std::string where;  // the file's directory, below the temporary one
        if (*c.dir_on_disk) {
            where = std::string(c.dir_on_disk) + "/";
            ::mkdir(dir.file(where).c_str(), 0755);
        }
        const PILOT p = dead_pilot();
        ASSERT_TRUE(dir.write(where + c.file_on_disk, image_bytes(p)));
        ScriptedTerminal term;
        // The keys go straight to a terminal because EditSession always names its file ACE.PLT,
        // while here the name on disk and the argument differ.
        term.key(key::space).type("1").key(key::enter).key(key::space);  // revive
        term.type("7").key(key::enter).type("y").key(key::enter).key(key::esc);
        auto r = brenok_test::run(term, {dir.file(c.argument)});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(shown(term, 10, "  You are about to OVERWRITE " + c.overwrite_line + " !!"));
        std::vector<uint8_t> saved = dir.read(where + c.file_on_disk);
        // Stops before the index below if the file could not be read or is too short to have a
        // duty byte.
        ASSERT_GT(saved.size(), off::duty_status);
        EXPECT_EQ(saved[off::duty_status], 0) << "the file found was saved";
        EXPECT_TRUE(dir.exists(where + "TMP1.$$$")) << "backup beside the file";
        // 1706 bytes is the whole file as it was written at the start, so the backup is complete
        // and lies in the directory of the file that was found.
        EXPECT_EQ(dir.read(where + "TMP1.$$$").size(), 1706u);
    }
}

// The first save comes before any edit and the second after a revive, so a save must leave the
// editor able to go on editing and to save to the same file again.
TEST(PilotMain, SavingTwiceAndQuittingUnsaved) {
    PILOT p = patterned();
    set_u8(p, off::duty_status, 1);
    {
        EditSession s(p);
        s.choose('7').reply("y");
        revive_and_go_on(s);
        s.choose('7').reply("y").esc();
        auto r = s.run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(s.file()[off::duty_status], 0);
    }
    // Edits not saved are dropped.
    EditSession s(p);
    // The revive changes only the image in memory; Esc in the main menu ends the run without
    // writing it.
    revive_and_go_on(s);
    s.esc().run();
    EXPECT_EQ(s.file(), image_bytes(p));
}

TEST(PilotMain, LongerFileKeepsItsTail) {
    const PILOT p = dead_pilot();
    std::vector<uint8_t> bytes = image_bytes(p);
    // The 94 extra bytes bring the file to 1706 + 94 = 1800. They differ from each other, so a
    // tail that was cut, shifted or filled with zeros would show.
    for (int i = 0; i < 94; ++i) bytes.push_back(static_cast<uint8_t>(0xF0 ^ i));
    EditSession s(bytes);
    ::chmod(s.path().c_str(), 0640);
    revive_and_go_on(s);
    s.choose('7').reply("y").esc();
    s.run();
    std::vector<uint8_t> saved = s.file();
    ASSERT_EQ(saved.size(), 1800u);
    EXPECT_EQ(saved[off::duty_status], 0);
    EXPECT_TRUE(std::equal(saved.begin() + 1706, saved.end(), bytes.begin() + 1706));
    struct stat st {};
    ::stat(s.path().c_str(), &st);
    // The permissions set before the run must outlast the save, also when the new contents are
    // first written to another file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(s.dir().names(), (std::vector<std::string>{"ACE.PLT", "TMP1.$$$"}))
        << "no temporary file left";
}

TEST(PilotMain, RefusedFilesGetTheirMessageAndNoBackup) {
    struct LoadErrorCase {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> mission(1706, 0);
    mission[0] = 2;
    std::vector<uint8_t> one(1706, 0);
    one[0] = 1;
    const LoadErrorCase cases[] = {
        // A byte less than the shorter, Windows record.
        {"short", std::vector<uint8_t>(1704, 0), "ERR -- Unable To Read Your Data File!"},
        {"empty", {}, "ERR -- Unable To Read Your Data File!"},
        {"mission format byte", mission, "ERR -- Wrong File Format For Specified Type!"},
        {"format byte 1", one, "ERR -- Wrong File Format For Specified Type!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession s(c.bytes);
        auto r = s.run();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string("\n\n") + c.message + "\n\n");
        EXPECT_EQ(s.dir().names(), std::vector<std::string>{"ACE.PLT"});
        EXPECT_EQ(s.file(), c.bytes);
        EXPECT_FALSE(r.exhausted);
    }
    // A directory or a pipe named like a pilot or mission file cannot be
    // opened as one; the pipe is refused at once, with no wait for a writer.
    TempDir dir;
    ::mkdir(dir.file("DIR.PLT").c_str(), 0755);
    ::mkfifo(dir.file("FIFO.PLT").c_str(), 0644);
    ::mkfifo(dir.file("FIFO.XWI").c_str(), 0644);
    for (const char* name : {"DIR.PLT", "FIFO.PLT", "FIFO.XWI"}) {
        SCOPED_TRACE(name);
        ScriptedTerminal term;
        term.key(key::space);
        auto r = brenok_test::run(term, {dir.file(name)});
        std::string what = name[0] == 'D' ? " is a directory" : " is a pipe";
        EXPECT_EQ(r.out, std::string("\n\nERR -- Your File Could Not Be Found/Opened!\n(") + name +
                             what + ")\n\n");
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"DIR.PLT", "FIFO.PLT", "FIFO.XWI"}));
}

TEST(PilotMain, FileGoneOrUnwritableBeforeTheSave) {
    struct Case {
        const char* name;
        // Given the path of the file, makes it impossible to save there, while the program is
        // running.
        std::function<void(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"removed", [](const std::string& p) { ::unlink(p.c_str()); }},
        {"replaced by a directory",
         [](const std::string& p) {
             ::unlink(p.c_str());
             ::mkdir(p.c_str(), 0755);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PILOT p = dead_pilot();
        EditSession s(p);
        const std::string path = s.path();
        revive_and_go_on(s);
        // The action runs between the typed y and Enter. The file is thus still in place for the
        // load and for the confirmation window, and is gone only when the write begins.
        s.choose('7').term().type("y").then([&] { c.spoil(path); }).key(key::enter);
        s.term().key(key::space);  // the error window waits for a key
        s.esc();                   // back in the main menu: quit
        auto r = s.run();
        // The failure is reported twice: in a window at the time of the save, and again on the
        // output with status 1 when the user quits with the edits still unsaved.
        EXPECT_EQ(r.out, "\n\nERR -- Your File Could Not Be Found/Opened!\n\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(r.exhausted);
        EXPECT_TRUE(shown(s.term(), 10, "  ERR -- Your File Could Not Be Found/Opened!"));
        EXPECT_EQ(s.backup(), image_bytes(p));
    }
}

// A file longer than the load reads, written over in place since, with
// its copy TMP1.$$$ gone: nothing holds its bytes as loaded. The message is
// about the save, and says the copy is what is missing.
TEST(PilotMain, TheCopyGoneAndTheFileWrittenOverSinceIsNotSaved) {
    const PILOT p = dead_pilot();
    std::vector<uint8_t> file(p.bytes.begin(), p.bytes.end());
    file.resize(5000, 0x5A);
    EditSession s(file);
    const std::string path = s.path();
    revive_and_go_on(s);
    std::vector<uint8_t> theirs = file;
    s.choose('7')
        .term()
        .type("y")
        .then([&] {
            ::unlink(s.dir().file("TMP1.$$$").c_str());
            theirs[4000] = 0x11;
            FILE* f = std::fopen(path.c_str(), "r+b");
            std::fseek(f, 4000, SEEK_SET);
            std::fputc(0x11, f);
            std::fclose(f);
            struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
            ::utimensat(AT_FDCWD, path.c_str(), later, 0);
        })
        .key(key::enter);
    s.term().key(key::space);
    auto r = s.esc().run();
    EXPECT_EQ(r.out, "\n\nERR -- Unable To Write Your Data File!\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(shown(s.term(), 11, "  (TMP1.$$$ is gone, and the file was changed in place)"));
    EXPECT_EQ(s.dir().read("ACE.PLT"), theirs);
}

// Where the directory takes no new file the save goes over the file itself;
// a disk that fills up once part of it was written says the file is damaged
// and names the copy that holds it.
TEST(PilotMain, AnInPlaceSaveThatFailsPartWaySaysTheFileIsDamaged) {
    const PILOT p = dead_pilot();
    EditSession s(p);
    const std::string path = s.path();
    ::chmod(path.c_str(), 0666);
    // The backup copy goes in; the directory is then closed by its owner.
    ::chmod(s.dir().path().c_str(), 0777);
    if (::geteuid() == 0) {
        int r = ::chown(s.dir().path().c_str(), 65534, 65534);
        (void)r;
    }
    auto attempt = [&] {
        revive_and_go_on(s);
        s.choose('7').term().type("y");
        s.term()
            .then([&] {
                ::chmod(s.dir().path().c_str(), 0555);
                host_io::testing::disk_room(100);
            })
            .key(key::enter)
            .key(key::space);
        auto r = s.esc().run();
        host_io::testing::disk_room(-1);
        bool said =
            shown(s.term(), 11, "  (No space left on device: file DAMAGED, TMP1.$$$ holds it)");
        return r.out == "\n\nERR -- Unable To Write Your Data File!\n\n" && said ? r.status
                                                                                 : 100 + r.status;
    };
    int status = support::as_ordinary_user(attempt);
    ::chmod(s.dir().path().c_str(), 0755);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(s.dir().read("TMP1.$$$"), image_bytes(p));
}

TEST(PilotMain, AFailedSaveKeepsTheEditsForTheNextOne) {
    // The image is 1706 bytes, so a limit of 1000 bytes per file makes its write fail partway,
    // which is the dangerous moment for the old contents.
    const PILOT p = dead_pilot();
    const PILOT revived = revived_pilot(p);
    // The save fails: the window says why and the main menu comes back with
    // the revive kept. Quitting then reports the failure, unless a second
    // save, with room again, wrote them.
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "saved again" : "quit");
        // Held by pointer so that one scripted action can set the limit and a later one can lift
        // it, while the run is going on.
        std::unique_ptr<support::FileSizeLimit> full;
        EditSession s(p);
        revive_and_go_on(s);
        s.choose('7').term().type("y");
        s.term()
            .then([&] { full = std::make_unique<support::FileSizeLimit>(1000); })
            .key(key::enter);
        // The space closes the error window. The limit is lifted after it, before a possible
        // second save.
        s.term().key(key::space).then([&] { full.reset(); });
        if (again) s.choose('7').reply("y");
        auto r = s.esc().run();
        // The limit must not outlast this round, even if the run ended before its scripted reset;
        // the checks and the next round need to write files.
        full.reset();
        if (again) {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.status, 0);
            // A second save without a second revive writes the revived image, so the edits did
            // survive the failure.
            EXPECT_EQ(s.file(), image_bytes(revived));
            continue;
        }
        EXPECT_EQ(r.out, "\n\nERR -- Unable To Write Your Data File!\n\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(shown(s.term(), 10, "  ERR -- Unable To Write Your Data File!"));
        EXPECT_TRUE(shown(s.term(), 11, "  (File too large)"));
        EXPECT_TRUE(shown(s.term(), 12, "  Your edits are kept: you may SAVE them again."));
        // The old file must be whole, not cut at 1000 bytes, and the partly written file must be
        // gone from the directory.
        EXPECT_EQ(s.file(), image_bytes(p));
        EXPECT_EQ(s.dir().names(), (std::vector<std::string>{"ACE.PLT", "TMP1.$$$"}));
    }
}

TEST(PilotMain, AFullDiskWritesOverTheFileOnlyWithAWholeBackup) {
    const PILOT p = dead_pilot();
    const PILOT revived = revived_pilot(p);
    for (bool backup : {true, false}) {
        SCOPED_TRACE(backup);
        EditSession s(p);
        // With no backup the disk was full from the start; else from the save.
        const host_io::testing::failing_writes writes;
        if (!backup) writes.start(ENOSPC, 1000);
        revive_and_go_on(s);
        s.choose('7').term().type("y");
        // Every write fails; with a backup only the one beside the file.
        s.term().then([&] { writes.start(ENOSPC, backup ? 1 : 1000); }).key(key::enter);
        if (!backup) s.term().key(key::space);
        s.esc();
        auto r = s.run();
        EXPECT_EQ(r.status, backup ? 0 : 1);
        if (backup) {
            EXPECT_EQ(s.file(), image_bytes(revived)) << "written over itself";
            EXPECT_EQ(s.backup(), image_bytes(p));
        } else {
            EXPECT_EQ(r.out, "\n\nERR -- Unable To Write Your Data File!\n\n");
            EXPECT_TRUE(shown(s.term(), 11, "  (No space left on device)"));
            EXPECT_EQ(s.file(), image_bytes(p));
            EXPECT_EQ(s.dir().names(), std::vector<std::string>{"ACE.PLT"});
        }
    }
}

TEST(PilotMain, SaveWindowSaysSoWhenNoBackupCouldBeMade) {
    const PILOT p = dead_pilot();
    EditSession s(p);
    // Too little room for the copy; room again before the save.
    auto full = std::make_unique<support::FileSizeLimit>(1000);
    // The limit is in force when the program starts and makes its backup, as 1706 bytes do not fit
    // in 1000. This action stands behind the logo key in the script, so by the time it lifts the
    // limit the copy has already failed, while the later save has room.
    s.term().then([&] { full.reset(); });
    s.choose('7').reply("y").esc();
    auto r = s.run();
    full.reset();
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(s.dir().exists("TMP1.$$$"));
    bool warned = false;
    for (auto& f : s.term().frames()) {
        if (f.row_text(11, 9, 63) ==
            support::fit("  NO copy of your ORIGINAL file could be saved in TMP1.$$$", 63)) {
            warned = true;
        }
        // The usual line claims that a copy exists; it must not appear in any frame when there is
        // none.
        EXPECT_EQ(f.row_text(11, 9, 63).find("has been saved"), std::string::npos);
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(s.file(), image_bytes(p))
        << "nothing to revive was chosen; the save wrote the same bytes";
}

TEST(PilotMain, AHugeFileIsCopiedAndSavedInFixedMemory) {
    const PILOT p = dead_pilot();
    std::vector<uint8_t> file = image_bytes(p);
    // The tail is 64 MiB and the run gets 16 MiB of memory, so a program that reads the file whole
    // cannot pass; it has to copy in pieces.
    file.resize(file.size() + (size_t{64} << 20));
    // One byte in every 4096 is marked with its block number: 0 at offset 1706, 1 at 5802, 2 at
    // 9898. Blocks copied in the wrong order show, and the marks repeat only after 256 blocks.
    for (size_t i = pilot_size; i < file.size(); i += 4096) file[i] = static_cast<uint8_t>(i >> 12);
    EditSession s(file);
    const std::vector<uint8_t> original = file;
    // Only a number comes out of the limited run, so unexpected output or a wait for more keys is
    // turned into 100, which fails the check for 0 below.
    int r = support::with_memory_limit(16ul << 20, [&] {
        revive_and_go_on(s);
        s.choose('7').reply("y").esc();
        auto run_result = s.run();
        return run_result.out.empty() && !run_result.exhausted ? run_result.status : 100;
    });
    if (r == 77) GTEST_SKIP() << "no way to limit the address space here";
    EXPECT_EQ(r, 0);
    const PILOT revived = revived_pilot(p);
    std::copy(revived.bytes.begin(), revived.bytes.end(), file.begin());
    // Compared inside EXPECT_TRUE so that a failure does not print two vectors of 64 MiB.
    EXPECT_TRUE(s.file() == file) << "the image saved, the tail as it was";
    EXPECT_TRUE(s.backup() == original) << "the backup is the whole file";
}

TEST(PilotMain, AFileChangedSinceLoadingIsWrittenOnlyAfterYes) {
    const PILOT p = dead_pilot();
    // The other program's file has the same length and differs only in the total score, so a look
    // at the size would not reveal the change.
    PILOT theirs = p;
    set_u32(theirs, off::tod_total_score, 4242);  // the game finished a mission
    const PILOT revived = revived_pilot(p);
    for (const char* reply : {"y", "n"}) {
        SCOPED_TRACE(reply);
        EditSession s(p);
        revive_and_go_on(s);
        // The overwrite is queued after the revive, so the file changes after loading and before
        // the save window is opened.
        s.term().then([&] { s.dir().write("ACE.PLT", image_bytes(theirs)); });
        s.choose('7').reply(reply).esc();
        auto r = s.run();
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(shown(s.term(), 10, "  You are about to OVERWRITE ACE.PLT !!"));
        EXPECT_TRUE(
            shown(s.term(), 12, "  ACE.PLT was CHANGED by another program since loading !!"));
        EXPECT_TRUE(
            shown(s.term(), 14,
                  "           Do you really want to do this? (y|n)    " + std::string(reply)));
        // With y the image loaded earlier wins, and the score of 4242 is lost with the other file;
        // that is why the window has to warn. With n the other program's file stays untouched.
        EXPECT_EQ(s.file(), image_bytes(reply[0] == 'y' ? revived : theirs));
    }
    // Unchanged, or saved by ourselves: no such line.
    EditSession s(p);
    revive_and_go_on(s);
    // The first save itself changes the file on disk. The second must compare with what was last
    // written, not with the first load, or it would warn about the editor's own save.
    for (int i = 0; i < 2; ++i) s.choose('7').reply("y");
    auto r = s.esc().run();
    EXPECT_EQ(r.status, 0);
    for (const auto& f : s.term().frames())
        EXPECT_EQ(f.row_text(12, 9, 63).find("CHANGED"), std::string::npos);
}

TEST(PilotMain, ASaveAfterTheFileWasReplacedGivesBackTheFileAsLoaded) {
    // Loaded as one DOS record; another program then put a double Windows
    // file under the name. The save writes the loaded layout and length.
    const PILOT p = dead_pilot();
    const PILOT revived = revived_pilot(p);
    // 3410 is twice the Windows record of 1705 bytes, so both length and layout differ from the
    // 1706 bytes loaded.
    std::vector<uint8_t> theirs(3410, 0);
    for (size_t i = 0; i < theirs.size(); ++i) theirs[i] = static_cast<uint8_t>(i * 7 + 1);
    theirs[0] = 0;
    struct Case {
        const char* what;
        // A rename puts a different file under the name, while writing in place keeps the same
        // file with new contents; the save must give the same result for both.
        bool renamed;  // renamed over it, or written over it where it lies
    };
    for (const Case& c : {Case{"renamed over", true}, Case{"written over", false}}) {
        SCOPED_TRACE(c.what);
        EditSession s(p);
        const TempDir& dir = s.dir();
        revive_and_go_on(s);
        s.term().then([&] {
            if (c.renamed) {
                dir.write("NEW", theirs);
                ::rename(dir.file("NEW").c_str(), dir.file("ACE.PLT").c_str());
            } else {
                dir.write("ACE.PLT", theirs);
            }
        });
        s.choose('7').reply("y").esc();
        auto r = s.run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(s.file(), image_bytes(revived));
        // The backup must still be the file as loaded. Refreshing it at the time of the save would
        // have put the other program's bytes there.
        EXPECT_EQ(s.backup(), image_bytes(p));
    }
}

TEST(PilotMain, TheBackupCopyIsReadableByNoOneTheFileIsNot) {
    for (mode_t mode : {0600, 0640}) {
        SCOPED_TRACE(mode);
        EditSession s(patterned());
        ::chmod(s.path().c_str(), mode);
        // With this umask a file created in the ordinary way would come out as 0644, readable by
        // everyone. The backup can only match 0600 or 0640 if its mode is taken from the original.
        mode_t old = ::umask(022);
        // Esc alone is enough for this test: the backup is made without any save being asked for.
        s.term().key(key::esc, 500);
        s.run();
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(s.dir().file("TMP1.$$$").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST(PilotMain, ReadOnlyFileIsNotWritten) {
    // Made read-only after the load: refused to an ordinary user, and to
    // root as well, as no one may write it.
    for (bool ordinary : {true, false}) {
        SCOPED_TRACE(ordinary);
        const PILOT p = dead_pilot();
        EditSession s(p);
        const std::string path = s.path();
        ::chmod(path.c_str(), 0666);  // anyone may write it, until the change
        // Only the owner or root may change a file's mode. When the tests run as root the file is
        // handed to another user first, so that the scripted chmod still works after root's rights
        // are dropped.
        if (ordinary && ::geteuid() == 0) {
            int r = ::chown(path.c_str(), 65534, 65534);  // "nobody" makes it read-only
            (void)r;
        }
        auto attempt = [&] {
            revive_and_go_on(s);
            s.choose('7').term().type("y");
            // The file turns read-only after the load and just before Enter. The space then closes
            // the error window.
            s.term().then([&] { ::chmod(path.c_str(), 0444); }).key(key::enter).key(key::space);
            auto r = s.esc().run();
            // The result is 1 only with the expected message and status 1; another output gives
            // 100 or more, so one number tells both apart.
            return r.out == "\n\nERR -- Your File Could Not Be Found/Opened!\n\n" ? r.status
                                                                                  : 100 + r.status;
        };
        ::chmod(s.dir().path().c_str(), 0777);  // the backup copy goes in
        // Root can write to a file whatever its permission bits say, so in the second round the
        // system's own check would not stop the save and the program has to look at the mode
        // itself.
        int status = ordinary ? support::as_ordinary_user(attempt) : attempt();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(s.file(), image_bytes(p));
    }
}

}  // namespace
