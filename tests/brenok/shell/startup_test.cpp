/*
 * Plays program starts against a scripted terminal and checks the exit status, the printed text,
 * the drawn frames and the files left in a temporary directory. A script is queued on the terminal
 * first, run then consumes it, and only afterwards are the recorded frames and the clock read.
 * Keys have to follow the order of the screens: one to end the logo, then those for the type menu
 * or the editor. The backup file TMP1.$$$ serves as the trace that the pilot editor loaded a file.
 * The later tests call the path splitting, backup naming and window opening directly, without a
 * start.
 */
#include "brenok/shell/startup.h"

#include <gtest/gtest.h>

#include "brenok/brenok_run.h"
#include "brenok/shell/file_names.h"
#include "host_io/file_lookup.h"
#include "support/screen_block.h"
#include "textscreen/display.h"
#include "textscreen/keys.h"

namespace {

using support::TempDir;
using ts::ScriptedTerminal;
namespace key = ts::key;
using brenok_test::run;

// Compared as a whole with standard output, so a changed tab, blank line or trailing newline fails
// the test.
const char* const help_text =
    "\n\n\n"
    "                   MISSION AND PILOT FILE EDITOR VER 1.0\n"
    "                           FOR LUCASARTS' X-WING\n"
    "                           SPACE COMBAT SIMULATOR\n"
    "                (Written/Researched by Ostrand)\n"
    "\n\n\n"
    "\tThis is an X-WING Mission and Pilot data file Editor.  With it\n"
    "\tyou can edit X-WING mission (*.xwi) files with respect to the\n"
    "\tvehicles and objects that are active.  Be careful with the hex\n"
    "\teditor.  You can easily permanently damage a mission record\n"
    "\tstructure if you enter erroneous data and then save the file!\n"
    "\tYou can also edit numerous items in the pilot data file; i.e.,\n"
    "\tyou can \"fix\" all tour of duty missions so they are available\n"
    "\tanytime as historical missions WITHOUT completing them first,\n"
    "\tyou can keep track of all your \"kills\" even when you are\n"
    "\tkilled or captured, and numerous other \"fixes\" are available.\n"
    "\n\n"
    "            USAGE:  brenok filename (i.e., waistem.xwi, ace.plt)\n";

TEST(Startup, HelpSwitchesAndNoArgument) {
    // The last entry puts a file name after the switch: help still wins, because the first
    // argument decides. An empty first argument counts the same as none.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {}, {""}, {"-?"}, {"?"}, {"h"}, {"-h"}, {"help"}, {"H"}, {"-H"}, {"-h", "ace.plt"}}) {
        ScriptedTerminal term;
        auto r = run(term, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, help_text) << (args.empty() ? "(none)" : args[0]);
        EXPECT_TRUE(term.frames().empty()) << "a window was drawn";
    }
}

TEST(Startup, NotHelpSwitches) {
    // Matching is by exact spelling. "help" and both cases of the single letter are accepted
    // above, but "HELP" and "Help" are not, so they are left to be taken as file names.
    for (const char* a : {"HELP", "/?", "-help", "Help", "--help"})
        EXPECT_FALSE(brenok::is_help_switch(a)) << a;
}

TEST(Startup, NoScreenMeansTheTwoLines) {
    ScriptedTerminal term;
    // Passing false asks for a start whose screen cannot be opened. The message goes to standard
    // output and the terminal's size to standard error, so the two streams are checked apart.
    auto r = run(term, {"ace.plt"}, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "\nERR - Unable to INIT the WINDOWING SYSTEM.\n\tThis routine needs an 80x25 color "
              "text screen.\n");
    EXPECT_EQ(r.err, "brenok: the terminal is 70x20\n");
}

// Which editor a name leads to: the pilot editor answers a missing file with
// its open message, the type menu shows its first line.
struct DispatchCase {
    const char* name;
    bool menu;
};

TEST(Startup, ChoosesTheEditorByExtension) {
    // Only the extension counts, in all lower or all upper case: ".Plt" falls through to the menu.
    // It is cut to a dot and three letters before the comparison, so ".PLTX" acts as ".PLT". In
    // "dir.plt/ace" the dot belongs to the directory, which leaves no extension.
    const DispatchCase cases[] = {{"ace.plt", false}, {"ACE.PLT", false},  {"Ace.Plt", true},
                                  {"ace", true},      {"HELP", true},      {"/?", true},
                                  {"ace.pl", true},   {"ace.PLTX", false}, {"dir.plt/ace", true}};
    for (const auto& c : cases) {
        TempDir dir;
        ScriptedTerminal term;
        // Space ends the logo; Esc leaves the type menu in the cases that reach it.
        term.key(key::space).key(key::esc);
        auto r = run(term, {dir.file(c.name)});
        bool saw_menu = false;
        // The menu is gone again by the last frame, so all recorded frames are searched.
        for (auto& f : term.frames()) {
            if (f.row_text(9, 25, 31) == " Cannot determine the filetype ") saw_menu = true;
        }
        EXPECT_EQ(saw_menu, c.menu) << c.name;
        if (!c.menu) {
            EXPECT_EQ(r.out,
                      "\n\nERR -- Your File Could Not Be Found/Opened!\n(No such file or "
                      "directory)\n\n")
                << c.name;
            EXPECT_EQ(r.status, 1);
        } else {
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_EQ(r.status, 0);
        }
        // None of the named files was created, so the directory has to stay empty on both paths: a
        // copy is made only once a file has loaded.
        EXPECT_EQ(dir.names(), std::vector<std::string>{})
            << "no backup for a file that did not load";
    }
}

TEST(Startup, FileTypeMenuScreenAndChoices) {
    TempDir dir;
    // Zeros are enough content here: the pilot editor loads them and makes its copy, which the
    // check for TMP1.$$$ relies on.
    std::vector<uint8_t> pilot(1706, 0);
    dir.write("career.dat", pilot);
    {
        ScriptedTerminal term;
        // Space ends the logo, Right moves the bar from MISSION FILE to PILOT FILE, Enter selects
        // it, and Esc leaves the pilot editor.
        term.key(key::space).key(key::right).key(key::enter).key(key::esc);
        auto r = run(term, {dir.file("career.dat")});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(dir.exists("TMP1.$$$")) << "the pilot editor ran";
        // The menu window: frame at row 7, column 23, 33 x 9.
        const ts::CellScreen* menu = nullptr;
        // Keeps the first matching frame, because the checks below need the bar where it starts,
        // before Right has moved it.
        for (auto& f : term.frames()) {
            if (!menu && f.row_text(9, 25, 31) == " Cannot determine the filetype ") menu = &f;
        }
        ASSERT_NE(menu, nullptr);
        // 35 cells are the 33 inner ones plus two corners, so the inside of the window begins at
        // row 8, column 24.
        EXPECT_EQ(menu->row_text(7, 23, 35), "\xC9" + std::string(33, '\xCD') + "\xBB");
        EXPECT_WINDOW(*menu, (support::area{8, 24, 33}), R"(

  Cannot determine the filetype
 from your filename.  Select the
  file type for your data file.

  MISSION FILE      PILOT FILE

          <Esc>-QUIT
     <Arrows+Enter>-SELECT
)");
        // The attribute's high half is the background and its low half the text: 0x30 is black on
        // cyan, 0x03 the reverse. Columns 25 and 43 are the blanks just left of the two choices,
        // so the bar also covers the cell before the text.
        EXPECT_EQ(menu->at(13, 25).attr, 0x30) << "the bar starts on MISSION FILE";
        EXPECT_EQ(menu->at(13, 43).attr, 0x03);
    }
    // Two ways through the menu that must not start the pilot editor. The second script has no key
    // after Enter, so the program has to end on that choice alone.
    for (auto keys :
         {std::vector<uint16_t>{key::space, key::esc}, {key::space, key::up, key::enter}}) {
        TempDir d2;
        d2.write("x.dat", pilot);
        ScriptedTerminal term;
        term.keys(keys);
        auto r = run(term, {d2.file("x.dat")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(d2.exists("TMP1.$$$"));
        EXPECT_FALSE(r.exhausted);
    }
}

TEST(Startup, LogoRunsEightCyclesWithoutAKey) {
    TempDir dir;
    ScriptedTerminal term;
    // The pause outlasts the whole logo, 8 * 1350 = 10800 ms, so the logo has to end by itself and
    // Esc is left for the menu.
    term.pause(20000).key(key::esc);
    auto r = run(term, {dir.file("ace")});  // no extension: the type menu comes after the logo
    EXPECT_EQ(r.status, 0);
    // Eight cycles of 1350 ms, then the menu's first poll.
    bool saw_logo = false, saw_light_blue = false;
    for (auto& f : term.frames()) {
        if (f.row_text(12, 25, 27) == "M I S S I O N   E D I T O R") saw_logo = true;
        // The first cycle draws this X in 0x01; 0x09 is the same blue with the bright bit set, so
        // finding it proves that a later cycle recoloured the art.
        if (f.at(6, 15).ch == 'X' && f.at(6, 15).attr == 0x09) saw_light_blue = true;
    }
    EXPECT_TRUE(saw_logo);
    EXPECT_TRUE(saw_light_blue);
    EXPECT_GE(term.clock(), 8 * 1350);
}

TEST(Startup, LogoTextsAndColours) {
    TempDir dir;
    ScriptedTerminal term;
    term.pause(100).key(key::space).key(key::esc);
    run(term, {dir.file("ace")});
    // The first frame recorded is already the complete logo in its first colour, so later cycles
    // cannot disturb these checks.
    const ts::CellScreen& f = term.frames().at(0);
    EXPECT_EQ(f.row_text(23, 27, 11), "by  OSTRAND");
    EXPECT_EQ(f.at(23, 27).attr, 0x03);
    EXPECT_EQ(f.at(12, 25).attr, 0x06);
    EXPECT_EQ(f.row_text(15, 36, 5), "A N D");
    EXPECT_EQ(f.at(15, 36).attr, 0x04);
    const std::string pilot_line = "P I L O T   F I L E   E D I T O R";
    EXPECT_EQ(f.row_text(18, 22, static_cast<int>(pilot_line.size())), pilot_line);
    EXPECT_EQ(f.at(18, 22).attr, 0x05);
    EXPECT_EQ(f.at(0, 0).attr, 0x00);
    // The first art line of the first cycle, in blue.
    EXPECT_EQ(f.row_text(6, 12, 56), "   X      ==   W  W  W  W      II     NN N NN   GG  GGG ");
    // Column 15 is the X of the line above: the text starts at column 12 with three blanks.
    EXPECT_EQ(f.at(6, 15).attr, 0x01);
}

TEST(Startup, KeyDuringLogoIsSwallowed) {
    TempDir dir;
    dir.write("ace.plt", std::vector<uint8_t>(1706, 0));
    ScriptedTerminal term;
    // The first key ends the logo at the next cycle; Esc then leaves the menu.
    term.key(key::enter, 500).key(key::esc, 2000);
    auto r = run(term, {dir.file("ace.plt")});
    EXPECT_EQ(r.status, 0);
    // Both keys must be used up: Enter by the logo, so that it selects nothing in the editor, and
    // Esc by the editor's menu.
    EXPECT_EQ(term.events_left(), 0u);
    // Two logo cycles plus the script's own delays of 500 and 2000 ms give 5200 ms, far below the
    // 10800 ms of a logo that runs to its end.
    EXPECT_LT(term.clock(), 1350 * 2 + 2500);
}

TEST(Startup, MouseReleaseEndsTheLogo) {
    TempDir dir;
    ScriptedTerminal term(true);
    term.mouse_click(3, 3, 10).key(key::esc, 2000);
    auto r = run(term, {dir.file("ace")});
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(term.clock(), 1350 * 2 + 2500);
}

TEST(Startup, ExtraArgumentsAreIgnored) {
    TempDir dir;
    dir.write("ace.plt", std::vector<uint8_t>(1706, 0));
    ScriptedTerminal term;
    term.key(key::space).key(key::esc);
    // With a file name first, a later "-h" no longer asks for help; the copy checked below shows
    // that the editor ran.
    auto r = run(term, {dir.file("ace.plt"), "extra", "-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dir.exists("TMP1.$$$"));
}

TEST(Startup, ScreenComesBackAtTheEnd) {
    TempDir dir;
    ScriptedTerminal term;
    term.key(key::space).key(key::esc);
    run(term, {dir.file("ace")});
    ts::CellScreen blank;
    blank.fill(' ', 0x07);
    // Blanks in 0x07, light grey on black, must cover the whole screen, so nothing of the logo or
    // the menu may remain.
    EXPECT_EQ(term.last_frame(), blank);
    EXPECT_TRUE(term.closed());
}

// The pieces lose nothing: drive, dir, base and ext joined in this order give the path again.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* dir;
    const char* base;
    const char* ext;
};

TEST(FileNames, SplitsByDosRules) {
    // The drive keeps its colon, the directory its last separator and the extension its dot. Both
    // slashes separate, and only the last dot after the last separator starts the extension, so
    // "a.tar.xwi" has the base "a.tar".
    const SplitCase cases[] = {
        {"ace.plt", "", "", "ace", ".plt"},
        {"D:\\XWING\\ACE.PLT", "D:", "\\XWING\\", "ACE", ".PLT"},
        {"pilots/ace.plt", "", "pilots/", "ace", ".plt"},
        {"../a.b/ace", "", "../a.b/", "ace", ""},
        {"c:ace.xwi", "c:", "", "ace", ".xwi"},
        {"a.tar.xwi", "", "", "a.tar", ".xwi"},
        {"/tmp/x y/$me;.plt", "", "/tmp/x y/", "$me;", ".plt"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        brenok::split_name s = brenok::split_dos_path(c.path);
        EXPECT_EQ(s.drive, c.drive) << c.path;
        EXPECT_EQ(s.dir, c.dir) << c.path;
        EXPECT_EQ(s.base, c.base) << c.path;
        EXPECT_EQ(s.ext, c.ext) << c.path;
    }
}

TEST(FileNames, FieldsAreCutButPathsKeptWhole) {
    brenok::editor_context ctx;
    TempDir dir;
    std::string deep = dir.path() + "/" + std::string(120, 'd') + "/";
    ::mkdir(deep.c_str(), 0755);
    // The name fields hold 8 characters plus a dot and 3, while the full paths must stay uncut,
    // since those are what reach the real file.
    brenok::fill_file_names(ctx, deep + "LONGNAMEDPILOT.PLTX");
    EXPECT_STREQ(ctx.base_name, "LONGNAME");
    EXPECT_STREQ(ctx.ext, ".PLT");
    EXPECT_STREQ(ctx.file_name, "LONGNAME.PLT");
    EXPECT_EQ(ctx.file_path, deep + "LONGNAMEDPILOT.PLTX");
    EXPECT_EQ(ctx.dir, deep);
    EXPECT_STREQ(ctx.temp_name, "TMP1.$$$");
    EXPECT_EQ(ctx.backup_path, deep + "TMP1.$$$");
}

TEST(FileNames, BackupNameIsTheFirstFree) {
    TempDir dir;
    std::string d = dir.path() + "/";
    EXPECT_EQ(host_io::draw_temp_name(d), "TMP1.$$$");
    dir.write("TMP1.$$$", {});
    dir.write("TMP2.$$$", {});
    dir.write("TMP4.$$$", {});
    // 1, 2 and 4 are taken, so the gap at 3 is used rather than the number after the highest.
    EXPECT_EQ(host_io::draw_temp_name(d), "TMP3.$$$");
    // A dangling link counts as taken: the copy must never write through it.
    ::symlink("/nonexistent/target", dir.file("TMP3.$$$").c_str());
    EXPECT_EQ(host_io::draw_temp_name(d), "TMP5.$$$");
}

}  // namespace

namespace {

TEST(WindowFailure, PrintsItsLineAndEndsWithStatusZero) {
    ts::ScriptedTerminal term;
    ts::Display display(term);
    ASSERT_TRUE(wk::wn_init(display));
    brenok::editor_context ctx;
    brenok::fill_colour_entries(ctx);
    auto r = support::run_captured([&] {
        // The call must end the run itself: if it returned, the status would be 99. The null
        // pointer prints as plain "0" because the # flag adds no 0x to a zero value.
        brenok::open_window(ctx, {20, 0, 78, 23}, 24, "ERR - BAD PTR_PILOT_ED_PROMPT_WIN = %#x\n");
        return 99;
    });
    // Closes what wn_init opened; it stands outside the captured run because nothing after the
    // failing call is reached there.
    wk::wn_exit();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ERR - BAD PTR_PILOT_ED_PROMPT_WIN = 0\n");
}

}  // namespace
