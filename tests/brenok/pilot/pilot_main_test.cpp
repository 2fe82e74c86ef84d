#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "brenok/brenok_run.h"
#include "host_io/host_io.h"
#include "pilot_file/pilot.h"
#include "textscreen/keys.h"

namespace {

using support::TempDir;
using ts::ScriptedTerminal;
namespace key = ts::key;
using brenok_test::run;
using namespace pilot;

// Whether some frame showed the text at the start of a row of the save window.
bool shown(const ScriptedTerminal& term, int row, const std::string& text) {
    for (const auto& f : term.frames()) {
        if (f.row_text(row, 9, 63) == support::fit(text, 63)) return true;
    }
    return false;
}

std::vector<uint8_t> image_bytes(const PILOT& p) {
    return {p.bytes.begin(), p.bytes.end()};
}

// Patterned bytes, so that a stray change shows.
PILOT patterned() {
    PILOT p;
    for (size_t i = 0; i < pilot_size; ++i) p.bytes[i] = static_cast<uint8_t>(i * 13 + 5);
    p.bytes[0] = 0;
    set_u8(p, off::duty_status, 0);
    for (int t = 0; t < tours; ++t) set_u8(p, off::tod_status + t, 1);
    set_u16(p, off::total_craft_lost, 0);
    return p;
}

// The rows of the revive window's text, interior rows 0 to 10.
std::vector<std::string> revive_rows(const ScriptedTerminal& term) {
    for (auto& f : term.frames()) {
        if (f.row_text(1, 1, 78).find("SUMMARY OF REVIVED PILOT FILE FIXES") != std::string::npos) {
            std::vector<std::string> rows;
            for (int r = 1; r <= 11; ++r) rows.push_back(f.row_text(r, 1, 78));
            return rows;
        }
    }
    return {};
}

const std::vector<uint16_t> choose_revive{key::space, '1' | 0x0200, key::enter};

TEST(PilotMain, MenuScreen) {
    TempDir dir;
    dir.write("ACE.PLT", image_bytes(patterned()));
    ScriptedTerminal term;
    term.key(key::space).key(key::esc, 500);
    run(term, {dir.file("ACE.PLT")});
    const ts::CellScreen* menu = nullptr;
    for (auto& f : term.frames()) {
        if (f.row_text(7, 14, 35).find("PILOT EDITOR MAIN MENU") != std::string::npos) menu = &f;
    }
    ASSERT_NE(menu, nullptr);
    // Frame at row 6, column 13, interior 51 x 12.
    EXPECT_EQ(menu->at(6, 13).ch, 0xC9);
    EXPECT_EQ(menu->at(19, 65).ch, 0xBC);
    EXPECT_EQ(menu->row_text(7, 14, 51), support::fit("             PILOT EDITOR MAIN MENU", 51));
    EXPECT_EQ(menu->row_text(9, 14, 51),
              support::fit(" 1)  REVIVE a Killed/Captured Pilot - Keep SCORES", 51));
    EXPECT_EQ(menu->row_text(15, 14, 51), support::fit(" 7)  SAVE the Edited Pilot Data", 51));
    EXPECT_EQ(menu->row_text(17, 14, 51), support::fit("                    <Esc>-QUIT ", 51));
    EXPECT_EQ(menu->row_text(18, 14, 51),
              support::fit("         <Arrows (or Number)+Enter>-SELECT", 51));
    // The bar on item 1, the rest in black on cyan.
    EXPECT_EQ(menu->row_attrs(9, 15, 49), std::string(49, '\x03'));
    EXPECT_EQ(menu->row_attrs(10, 15, 49), std::string(49, '\x30'));
}

struct ReviveCase {
    const char* name;
    uint8_t duty;
    uint8_t tours[4];
    uint16_t lost;
    std::vector<std::string> lines;  // after the three header lines
};

TEST(PilotMain, ReviveCases) {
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
        TempDir dir;
        PILOT p = patterned();
        set_u8(p, off::duty_status, c.duty);
        for (int t = 0; t < 4; ++t) set_u8(p, off::tod_status + t, c.tours[t]);
        set_u16(p, off::total_craft_lost, c.lost);
        dir.write("P.PLT", image_bytes(p));
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::f1);                             // any key, extended too
        term.key('7' | 0x0800).key(key::enter).type("y").key(key::enter);  // save
        term.key(key::esc);
        auto r = run(term, {dir.file("P.PLT")});
        EXPECT_EQ(r.status, 0) << c.name;
        std::vector<std::string> rows = revive_rows(term);
        ASSERT_EQ(rows.size(), 11u) << c.name;
        EXPECT_EQ(rows[0],
                  support::fit("                      SUMMARY OF REVIVED PILOT FILE FIXES", 78));
        size_t i = 3;
        for (const auto& l : c.lines) EXPECT_EQ(rows[i++], support::fit(l, 78)) << c.name;
        EXPECT_EQ(rows[i + 2],
                  support::fit("                            Press any key to go on", 78))
            << c.name;
        PILOT want = p;
        revive(want);
        std::vector<uint8_t> saved = dir.read("P.PLT");
        EXPECT_EQ(saved, image_bytes(want)) << c.name;
        if (c.duty > 2) {
            EXPECT_EQ(saved[off::duty_status], c.duty);
        }
        EXPECT_EQ(saved[off::tod_status + 3], c.tours[3]) << "tour 4 is not revived";
    }
}

struct SaveCase {
    const char* reply;
    bool saved;
};

TEST(PilotMain, SaveAsksFirst) {
    const SaveCase cases[] = {{"yes", true}, {"y", true},   {"Y", true},  {"yy", true},
                              {"n", false},  {"no", false}, {"x", false}, {"", false},
                              {"ny", false}, {"1y", true}};
    for (const auto& c : cases) {
        TempDir dir;
        PILOT p = patterned();
        set_u8(p, off::duty_status, 2);
        dir.write("ACE.PLT", image_bytes(p));
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space);
        term.key('7' | 0x0800).key(key::enter).type(c.reply).key(key::enter).key(key::esc);
        auto r = run(term, {dir.file("ACE.PLT")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        // Letters only: a digit rings the bell and is dropped.
        EXPECT_EQ(dir.read("ACE.PLT")[off::duty_status], c.saved ? 0 : 2)
            << "reply '" << c.reply << "'";
        EXPECT_EQ(dir.read("TMP1.$$$"), image_bytes(p)) << "the backup holds the file as loaded";
    }
}

TEST(PilotMain, SaveScreen) {
    TempDir dir;
    dir.write("ACE.PLT", image_bytes(patterned()));
    ScriptedTerminal term;
    term.key(key::space).key('7' | 0x0800).key(key::enter).type("n").key(key::esc).key(key::esc);
    run(term, {dir.file("ACE.PLT")});
    const ts::CellScreen* s = nullptr;
    for (auto& f : term.frames()) {
        if (f.row_text(10, 9, 63).find("OVERWRITE") != std::string::npos) s = &f;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->at(8, 8).ch, 0xC9);
    EXPECT_EQ(s->row_text(9, 9, 63), std::string(63, ' '));
    EXPECT_EQ(s->row_text(10, 9, 63), support::fit("  You are about to OVERWRITE ACE.PLT !!", 63));
    EXPECT_EQ(s->row_text(11, 9, 63),
              support::fit("  A copy of your ORIGINAL file has been saved in TMP1.$$$", 63));
    EXPECT_EQ(s->row_text(14, 9, 63),
              support::fit("           Do you really want to do this? (y|n)    n", 63));
    EXPECT_EQ(s->at(10, 9).attr, 0x20);
}

// A name in another case opens the file that differs only in case, and the
// backup goes beside that file; the names shown are those the PC showed.
TEST(PilotMain, NamesInAnyCaseAndShownAsThePcShowedThem) {
    struct Case {
        const char* what;
        const char* dir_on_disk;  // "" for none
        const char* file_on_disk;
        const char* argument;  // below the temporary directory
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
        std::string where = dir.path() + "/";
        if (*c.dir_on_disk) {
            where += std::string(c.dir_on_disk) + "/";
            ::mkdir(where.c_str(), 0755);
        }
        PILOT p = patterned();
        set_u8(p, off::duty_status, 2);
        {
            FILE* f = std::fopen((where + c.file_on_disk).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(p.bytes.data(), 1, p.bytes.size(), f);
            std::fclose(f);
        }
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space);
        term.key('7' | 0x0800).key(key::enter).type("y").key(key::enter).key(key::esc);
        auto r = run(term, {dir.path() + "/" + c.argument});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(shown(term, 10, "  You are about to OVERWRITE " + c.overwrite_line + " !!"));
        FILE* f = std::fopen((where + c.file_on_disk).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        uint8_t b[off::duty_status + 1] = {};
        EXPECT_EQ(std::fread(b, 1, sizeof b, f), sizeof b);
        std::fclose(f);
        EXPECT_EQ(b[off::duty_status], 0) << "the file found was saved";
        struct stat st {};
        EXPECT_EQ(::stat((where + "TMP1.$$$").c_str(), &st), 0) << "backup beside the file";
        EXPECT_EQ(st.st_size, 1706);
    }
}

TEST(PilotMain, SavingTwiceAndQuittingUnsaved) {
    TempDir dir;
    PILOT p = patterned();
    set_u8(p, off::duty_status, 1);
    dir.write("ACE.PLT", image_bytes(p));
    ScriptedTerminal term;
    auto save = [&] { term.key('7' | 0x0800).key(key::enter).type("y").key(key::enter); };
    save();
    term.keys({'1' | 0x0200, key::enter, key::space});
    save();
    term.key(key::esc);
    // The first key of the run skips the logo.
    ScriptedTerminal t2;
    t2.key(key::space);
    auto r = run(term, {dir.file("ACE.PLT")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read("ACE.PLT")[off::duty_status], 0);

    // Edits not saved are dropped.
    TempDir d2;
    d2.write("ACE.PLT", image_bytes(p));
    ScriptedTerminal t3;
    t3.keys(choose_revive).key(key::space).key(key::esc);
    run(t3, {d2.file("ACE.PLT")});
    EXPECT_EQ(d2.read("ACE.PLT"), image_bytes(p));
}

TEST(PilotMain, LongerFileKeepsItsTail) {
    TempDir dir;
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    std::vector<uint8_t> bytes = image_bytes(p);
    for (int i = 0; i < 94; ++i) bytes.push_back(static_cast<uint8_t>(0xF0 ^ i));
    dir.write("ACE.PLT", bytes);
    ::chmod(dir.file("ACE.PLT").c_str(), 0640);
    ScriptedTerminal term;
    term.keys(choose_revive)
        .key(key::space)
        .key('7' | 0x0800)
        .key(key::enter)
        .type("y")
        .key(key::enter)
        .key(key::esc);
    run(term, {dir.file("ACE.PLT")});
    std::vector<uint8_t> saved = dir.read("ACE.PLT");
    ASSERT_EQ(saved.size(), 1800u);
    EXPECT_EQ(saved[off::duty_status], 0);
    EXPECT_TRUE(std::equal(saved.begin() + 1706, saved.end(), bytes.begin() + 1706));
    struct stat st {};
    ::stat(dir.file("ACE.PLT").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ACE.PLT", "TMP1.$$$"}))
        << "no temporary file left";
}

struct LoadErrorCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST(PilotMain, RefusedFilesGetTheirMessageAndNoBackup) {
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
        TempDir dir;
        dir.write("BAD.PLT", c.bytes);
        ScriptedTerminal term;
        term.key(key::space);
        auto r = run(term, {dir.file("BAD.PLT")});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, std::string("\n\n") + c.message + "\n\n") << c.name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"BAD.PLT"}) << c.name;
        EXPECT_EQ(dir.read("BAD.PLT"), c.bytes) << c.name;
        EXPECT_FALSE(r.exhausted) << c.name;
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
        auto r = run(term, {dir.file(name)});
        EXPECT_EQ(r.out, "\n\nERR -- Your File Could Not Be Found/Opened!\n\n");
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"DIR.PLT", "FIFO.PLT", "FIFO.XWI"}));
}

TEST(PilotMain, FileGoneOrUnwritableBeforeTheSave) {
    struct Case {
        const char* name;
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
        TempDir dir;
        PILOT p = patterned();
        set_u8(p, off::duty_status, 2);
        dir.write("ACE.PLT", image_bytes(p));
        std::string path = dir.file("ACE.PLT");
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space).key('7' | 0x0800).key(key::enter).type("y");
        term.then([&] { c.spoil(path); }).key(key::enter);
        term.key(key::space);  // the error window waits for a key
        term.key(key::esc);    // back in the main menu: quit
        auto r = run(term, {path});
        EXPECT_EQ(r.out, "\n\nERR -- Your File Could Not Be Found/Opened!\n\n") << c.name;
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_FALSE(r.exhausted) << c.name;
        EXPECT_TRUE(shown(term, 10, "  ERR -- Your File Could Not Be Found/Opened!")) << c.name;
        EXPECT_EQ(dir.read("TMP1.$$$"), image_bytes(p)) << c.name;
    }
}

TEST(PilotMain, AFailedSaveKeepsTheEditsForTheNextOne) {
    TempDir dir;
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    dir.write("ACE.PLT", image_bytes(p));
    PILOT revived = p;
    pilot::revive(revived);
    // The save fails: the window says why and the main menu comes back with
    // the revive kept. Quitting then reports the failure...
    {
        std::unique_ptr<support::FileSizeLimit> full;
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space).key('7' | 0x0800).key(key::enter).type("y");
        term.then([&] { full = std::make_unique<support::FileSizeLimit>(1000); }).key(key::enter);
        term.key(key::space).then([&] { full.reset(); }).key(key::esc);
        auto r = run(term, {dir.file("ACE.PLT")});
        full.reset();
        EXPECT_EQ(r.out, "\n\nERR -- Unable To Write Your Data File!\n\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(shown(term, 10, "  ERR -- Unable To Write Your Data File!"));
        EXPECT_TRUE(shown(term, 11, "  (File too large)"));
        EXPECT_TRUE(shown(term, 12, "  Your edits are kept: you may SAVE them again."));
        EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(p));
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"ACE.PLT", "TMP1.$$$"}));
    }
    // ...unless a second save, with room again, wrote them.
    {
        ::unlink(dir.file("TMP1.$$$").c_str());
        std::unique_ptr<support::FileSizeLimit> full;
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space).key('7' | 0x0800).key(key::enter).type("y");
        term.then([&] { full = std::make_unique<support::FileSizeLimit>(1000); }).key(key::enter);
        term.key(key::space)
            .then([&] { full.reset(); })
            .key('7' | 0x0800)
            .key(key::enter)
            .type("y");
        term.key(key::enter).key(key::esc);
        auto r = run(term, {dir.file("ACE.PLT")});
        full.reset();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(revived));
    }
}

TEST(PilotMain, AFullDiskWritesOverTheFileOnlyWithAWholeBackup) {
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    PILOT revived = p;
    pilot::revive(revived);
    for (bool backup : {true, false}) {
        SCOPED_TRACE(backup);
        TempDir dir;
        dir.write("ACE.PLT", image_bytes(p));
        // With no backup the disk was full from the start; else from the save.
        if (!backup) host_io::testing::fail_writes(ENOSPC, 1000);
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space).key('7' | 0x0800).key(key::enter).type("y");
        // Every write fails; with a backup only the one beside the file.
        term.then([&] { host_io::testing::fail_writes(ENOSPC, backup ? 1 : 1000); })
            .key(key::enter);
        if (!backup) term.key(key::space);
        term.key(key::esc);
        auto r = run(term, {dir.file("ACE.PLT")});
        host_io::testing::fail_writes(0, 0);
        EXPECT_EQ(r.status, backup ? 0 : 1);
        if (backup) {
            EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(revived)) << "written over itself";
            EXPECT_EQ(dir.read("TMP1.$$$"), image_bytes(p));
        } else {
            EXPECT_EQ(r.out, "\n\nERR -- Unable To Write Your Data File!\n\n");
            EXPECT_TRUE(shown(term, 11, "  (No space left on device)"));
            EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(p));
            EXPECT_EQ(dir.names(), std::vector<std::string>{"ACE.PLT"});
        }
    }
}

TEST(PilotMain, SaveWindowSaysSoWhenNoBackupCouldBeMade) {
    TempDir dir;
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    dir.write("ACE.PLT", image_bytes(p));
    // Too little room for the copy; room again before the save.
    auto full = std::make_unique<support::FileSizeLimit>(1000);
    ScriptedTerminal term;
    term.key(key::space).then([&] { full.reset(); });
    term.key('7' | 0x0800).key(key::enter).type("y").key(key::enter).key(key::esc);
    auto r = run(term, {dir.file("ACE.PLT")});
    full.reset();
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(dir.exists("TMP1.$$$"));
    bool warned = false;
    for (auto& f : term.frames()) {
        if (f.row_text(11, 9, 63) ==
            support::fit("  NO copy of your ORIGINAL file could be saved in TMP1.$$$", 63)) {
            warned = true;
        }
        EXPECT_EQ(f.row_text(11, 9, 63).find("has been saved"), std::string::npos);
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(p))
        << "nothing to revive was chosen; the save wrote the same bytes";
}

TEST(PilotMain, AHugeFileIsCopiedAndSavedInFixedMemory) {
    TempDir dir;
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    std::vector<uint8_t> file = image_bytes(p);
    file.resize(file.size() + (size_t{64} << 20));
    for (size_t i = pilot_size; i < file.size(); i += 4096) file[i] = static_cast<uint8_t>(i >> 12);
    dir.write("ACE.PLT", file);
    const std::vector<uint8_t> original = file;
    int r = support::with_memory_limit(16ul << 20, [&] {
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space).key('7' | 0x0800).key(key::enter).type("y");
        term.key(key::enter).key(key::esc);
        auto run_result = run(term, {dir.file("ACE.PLT")});
        return run_result.out.empty() && !run_result.exhausted ? run_result.status : 100;
    });
    if (r == 77) GTEST_SKIP() << "no way to limit the address space here";
    EXPECT_EQ(r, 0);
    PILOT revived = p;
    pilot::revive(revived);
    std::copy(revived.bytes.begin(), revived.bytes.end(), file.begin());
    EXPECT_TRUE(dir.read("ACE.PLT") == file) << "the image saved, the tail as it was";
    EXPECT_TRUE(dir.read("TMP1.$$$") == original) << "the backup is the whole file";
}

TEST(PilotMain, AFileChangedSinceLoadingIsWrittenOnlyAfterYes) {
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    PILOT theirs = p;
    set_u32(theirs, off::tod_total_score, 4242);  // the game finished a mission
    PILOT revived = p;
    pilot::revive(revived);
    for (const char* reply : {"y", "n"}) {
        SCOPED_TRACE(reply);
        TempDir dir;
        dir.write("ACE.PLT", image_bytes(p));
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space);
        term.then([&] { dir.write("ACE.PLT", image_bytes(theirs)); });
        term.key('7' | 0x0800).key(key::enter).type(reply).key(key::enter).key(key::esc);
        auto r = run(term, {dir.file("ACE.PLT")});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(shown(term, 10, "  You are about to OVERWRITE ACE.PLT !!"));
        EXPECT_TRUE(shown(term, 12, "  ACE.PLT was CHANGED by another program since loading !!"));
        EXPECT_TRUE(shown(
            term, 14, "           Do you really want to do this? (y|n)    " + std::string(reply)));
        EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(reply[0] == 'y' ? revived : theirs));
    }
    // Unchanged, or saved by ourselves: no such line.
    TempDir dir;
    dir.write("ACE.PLT", image_bytes(p));
    ScriptedTerminal term;
    term.keys(choose_revive).key(key::space);
    for (int i = 0; i < 2; ++i) term.key('7' | 0x0800).key(key::enter).type("y").key(key::enter);
    term.key(key::esc);
    auto r = run(term, {dir.file("ACE.PLT")});
    EXPECT_EQ(r.status, 0);
    for (const auto& f : term.frames())
        EXPECT_EQ(f.row_text(12, 9, 63).find("CHANGED"), std::string::npos);
}

TEST(PilotMain, ASaveAfterTheFileWasReplacedGivesBackTheFileAsLoaded) {
    // Loaded as one DOS record; another program then put a double Windows
    // file under the name. The save writes the loaded layout and length.
    PILOT p = patterned();
    set_u8(p, off::duty_status, 2);
    PILOT revived = p;
    pilot::revive(revived);
    std::vector<uint8_t> theirs(3410, 0);
    for (size_t i = 0; i < theirs.size(); ++i) theirs[i] = static_cast<uint8_t>(i * 7 + 1);
    theirs[0] = 0;
    struct Case {
        const char* what;
        bool renamed;  // renamed over it, or written over it where it lies
    };
    for (const Case& c : {Case{"renamed over", true}, Case{"written over", false}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("ACE.PLT", image_bytes(p));
        ScriptedTerminal term;
        term.keys(choose_revive).key(key::space);
        term.then([&] {
            if (c.renamed) {
                dir.write("NEW", theirs);
                ::rename(dir.file("NEW").c_str(), dir.file("ACE.PLT").c_str());
            } else {
                dir.write("ACE.PLT", theirs);
            }
        });
        term.key('7' | 0x0800).key(key::enter).type("y").key(key::enter).key(key::esc);
        auto r = run(term, {dir.file("ACE.PLT")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(revived));
        EXPECT_EQ(dir.read("TMP1.$$$"), image_bytes(p));
    }
}

TEST(PilotMain, TheBackupCopyIsReadableByNoOneTheFileIsNot) {
    for (mode_t mode : {0600, 0640}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        dir.write("ACE.PLT", image_bytes(patterned()));
        ::chmod(dir.file("ACE.PLT").c_str(), mode);
        mode_t old = ::umask(022);
        ScriptedTerminal term;
        term.key(key::space).key(key::esc, 500);
        run(term, {dir.file("ACE.PLT")});
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("TMP1.$$$").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

TEST(PilotMain, ReadOnlyFileIsNotWritten) {
    // Made read-only after the load: refused to an ordinary user, and to
    // root as well, as no one may write it.
    for (bool ordinary : {true, false}) {
        SCOPED_TRACE(ordinary);
        TempDir dir;
        PILOT p = patterned();
        set_u8(p, off::duty_status, 2);
        dir.write("ACE.PLT", image_bytes(p));
        std::string path = dir.file("ACE.PLT");
        ::chmod(path.c_str(), 0666);  // anyone may write it, until the change
        if (ordinary && ::geteuid() == 0) {
            int r = ::chown(path.c_str(), 65534, 65534);  // "nobody" makes it read-only
            (void)r;
        }
        auto attempt = [&] {
            ScriptedTerminal term;
            term.keys(choose_revive).key(key::space).key('7' | 0x0800).key(key::enter).type("y");
            term.then([&] { ::chmod(path.c_str(), 0444); })
                .key(key::enter)
                .key(key::space)
                .key(key::esc);
            auto r = run(term, {path});
            return r.out == "\n\nERR -- Your File Could Not Be Found/Opened!\n\n" ? r.status
                                                                                  : 100 + r.status;
        };
        ::chmod(dir.path().c_str(), 0777);  // the backup copy goes in
        int status = ordinary ? support::as_ordinary_user(attempt) : attempt();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(dir.read("ACE.PLT"), image_bytes(p));
    }
}

}  // namespace
