// The driver that runs every command: what a command's needs make it do
// around the command's own work (reading, refusing, backing up, writing,
// reporting), shown with a command of the test's own, and the words the
// commands give for a file they do not take.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/scenario.h"
#include "xwfile/assignment.h"
#include "xwfile/command.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;
using xwtest::result;
using xwtest::xw;
namespace wants = xwfile::wants;

// A command that does as little as it can, and notes what the driver let it do.
class toy : public xwfile::command {
  public:
    // The needs are handed in by the test and returned unchanged by needed(), so one class stands
    // for as many kinds of command as there are combinations of flags.
    explicit toy(xwfile::needs n) : needs_(n) {}
    const char* name() const override { return "toy"; }
    const char* summary() const override { return "a command for the driver's tests"; }
    xwfile::needs needed() const override { return needs_; }
    void setup(CLI::App& sub) override {
        // FILE is required, so a command line without one fails in the parse; tests that care only
        // about --to still have to name a file.
        sub.add_option("FILE", files, "the files")->required();
        sub.add_option("--to", to, "the file made");
    }
    // The names go to the driver in the order typed. each() looks names up in the same vector by
    // index, so the two must keep the same order.
    std::vector<std::string> inputs() const override { return files; }
    std::string target() const override { return to; }

    // The index is the file's place on the command line, not a count of the files read so far.
    // With the second of three files not there, the calls come with 0 and 2.
    int each(xwfile::loaded_file&, size_t i, xwfile::streams&) override {
        seen.push_back(files[i]);
        return xwfile::exit_ok;
    }
    // The status goes back as it came, so that what a test sees is the driver's own verdict; n is
    // kept as the number of files that could not be read.
    int finish(int status, size_t n, xwfile::streams&) override {
        unreadable = n;
        return status;
    }
    // ran_on stays 0 when the driver never gets this far, which is how a test tells a refused run
    // from one that was made.
    int run(std::vector<xwfile::loaded_file>& read, xwfile::streams&) override {
        ran_on = read.size();
        return xwfile::exit_ok;
    }
    // It says nothing when it turns a file down, so such a refusal leaves no words of the
    // command's own to look for.
    bool admits(const xwfile::loaded_file&, xwfile::streams&) override { return admit; }
    // A real edit, not a stub: the bytes returned must differ from the example pilot's, whose rank
    // is 3, or there would be nothing to write back or to report. The text "said" stands for a
    // command's own output, so tests can tell it from the driver's report.
    std::optional<xwfile::change> change_file(xwfile::loaded_file& f, xwfile::streams&) override {
        ++changes;
        std::string why;
        EXPECT_TRUE(xwfile::apply_assignment(f, "rank=4", why, nullptr)) << why;
        return xwfile::change{xwfile::rebuild(f), "said\n"};
    }
    // It gives back whatever the test put into made, whatever the input files hold.
    std::optional<std::vector<uint8_t>> make(xwfile::streams&) override { return made; }

    std::vector<std::string> files;
    std::string to;
    bool admit = true;
    std::vector<uint8_t> made;
    std::vector<std::string> seen;
    size_t unreadable = 0;
    size_t ran_on = 0;
    int changes = 0;

  private:
    xwfile::needs needs_;
};

struct driven {
    int status = -1;
    std::string out, err;
};

// The toy command alone on a command line, run as the program runs a command.
struct toy_line {
    std::vector<std::unique_ptr<xwfile::command>> commands;
    // A reference into the object commands[0] owns. Members are initialised in the order they are
    // declared, so commands has to stay above t; the other way round, t would be bound through a
    // vector not yet built.
    toy& t;
    explicit toy_line(xwfile::needs n) : commands(one(n)), t(static_cast<toy&>(*commands[0])) {}

    // The command line after the command's name.
    driven run(std::vector<std::string> args) {
        CLI::App app;
        // The commands have to be attached before the parse, since that is what makes the app know
        // the name toy and its options.
        auto runs = xwfile::attach_commands(app, commands);
        args.insert(args.begin(), t.name());
        // CLI11's parse of a vector takes the arguments last first. {"-q", "x"} gains the name in
        // front and is turned round into {"x", "-q", "toy"}.
        std::reverse(args.begin(), args.end());
        driven d;
        try {
            app.parse(args);
        } catch (const CLI::ParseError& e) {
            // A line that does not parse ends here with the parser's words in err, and run_command
            // is not called. Tests of which options are taken look for "not expected" in those
            // words.
            d.status = xwfile::exit_trouble;
            d.err = e.what();
            return d;
        }
        // Standard input is empty for the toy; the tests that need bytes there go through xw
        // instead.
        std::istringstream in;
        std::ostringstream out, err;
        xwfile::streams io{in, out, err};
        d.status = xwfile::run_command(runs.at(0), io);
        d.out = out.str();
        d.err = err.str();
        return d;
    }

  private:
    static std::vector<std::unique_ptr<xwfile::command>> one(xwfile::needs n) {
        std::vector<std::unique_ptr<xwfile::command>> v;
        // A list in braces would copy its elements, which unique_ptr does not allow, so the
        // command is moved in.
        v.push_back(std::make_unique<toy>(n));
        return v;
    }
};

std::string text_of(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

// The example pilot shared by the tests; it is const, and a test that needs other bytes changes a
// copy.
const std::vector<uint8_t> ace = support::example_file("ACE.PLT");

TEST(XwfileDriver, WritesBackTheChangeWithTheBackupAndTheReportItsNeedsAskFor) {
    const xwfile::needs all = wants::reads_all | wants::writes_back | wants::keeps_backup |
                              wants::reports | wants::takes_force;
    struct Case {
        const char* what;
        xwfile::needs needs;
        std::vector<std::string> options;
        std::string out;
        bool backup;
    };
    // The first line is what change_file said, the second is the driver's account of the field
    // that changed. With -q both are gone; without wants::reports only the second is.
    const std::string report = "said\nrank: 3 (Captain) -> 4 (Commander)\n";
    const Case cases[] = {
        {"everything", all, {}, report, true},
        {"-q", all, {"-q"}, "", true},
        {"--no-backup", all, {"--no-backup"}, report, false},
        {"no backup, no report", wants::reads_all | wants::writes_back, {}, "said\n", false},
    };
    // Each case gets a new folder and a new toy, so a backup or a count left by one case cannot
    // pass for the next one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.write("ACE.PLT", ace));
        toy_line line(c.needs);
        toy& t = line.t;
        std::vector<std::string> args = c.options;
        args.push_back(dir.file("ACE.PLT"));
        driven d = line.run(args);
        EXPECT_EQ(d.status, 0) << d.err;
        EXPECT_EQ(d.out, c.out);
        EXPECT_EQ(t.changes, 1);
        // Only a difference is asked for here; the report checked above already says which field
        // was changed and to what.
        EXPECT_NE(dir.read("ACE.PLT"), ace);
        EXPECT_EQ(dir.exists("ACE.PLT~"), c.backup);
        if (c.backup) {
            // The backup has to hold the bytes from before the change, so it must be made before
            // the file is written over.
            EXPECT_EQ(dir.read("ACE.PLT~"), ace);
        }
    }
}

TEST(XwfileDriver, RefusesWhatMayNotBeChangedBeforeTheCommandSeesIt) {
    const xwfile::needs back = wants::reads_all | wants::writes_back | wants::keeps_backup;
    auto foreign = xwtest::patterned(2000);
    // With 9 in its first byte the file is turned down as no X-Wing pilot, unless the command
    // takes --force and is given it.
    foreign[0] = 9;
    struct Case {
        const char* what;
        std::string file;  // "-" or a name in the folder
        std::vector<uint8_t> bytes;
        xwfile::needs needs;
        std::vector<std::string> options;
        bool admit;
        const char* says;  // nothing: the change is made
    };
    // The case not admitted expects the empty text, which find() meets at 0 in whatever err holds:
    // there only the status, the count of changes and the untouched file are tested. A null
    // pointer marks the one case in which the change goes through.
    const Case cases[] = {
        {"standard input", "-", ace, back, {}, true, "writes into a file, and - names none"},
        {"cut off", "CUT.PLT", xwtest::cut(ace, 900), back, {}, true, "is cut off (bytes 900 to"},
        {"not admitted", "ACE.PLT", ace, back, {}, false, ""},
        {"another game's", "F.PLT", foreign, back, {}, true, "does not look like an X-Wing pilot"},
        {"another game's, --force",
         "F.PLT",
         foreign,
         back | wants::takes_force,
         {"--force"},
         true,
         nullptr},
        {"not there", "GONE.PLT", {}, back, {}, true, "GONE.PLT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Empty bytes mean the file is not to be there, and "-" names standard input, so neither
        // is written into the folder.
        const bool on_disk = !c.bytes.empty() && c.file != "-";
        if (on_disk) {
            ASSERT_TRUE(dir.write(c.file, c.bytes));
        }
        toy_line line(c.needs);
        toy& t = line.t;
        t.admit = c.admit;
        std::vector<std::string> args = c.options;
        // The dash goes in bare. With the folder in front of it, it would be an ordinary path and
        // no longer mean standard input.
        args.push_back(c.file == "-" ? "-" : dir.file(c.file));
        driven d = line.run(args);
        if (c.says == nullptr) {
            EXPECT_EQ(d.status, 0) << d.err;
            EXPECT_EQ(t.changes, 1);
            // The checks below are those of a refusal and would fail for a change that was made.
            continue;
        }
        EXPECT_EQ(d.status, 2);
        EXPECT_NE(d.err.find(c.says), std::string::npos) << d.err;
        // A count of 0 shows that the refusal came before change_file, and not merely before the
        // writing.
        EXPECT_EQ(t.changes, 0);
        // A refused file must not leave a backup behind either.
        EXPECT_FALSE(dir.exists(c.file + "~"));
        if (on_disk) {
            EXPECT_EQ(dir.read(c.file), c.bytes);
        }
    }
}

TEST(XwfileDriver, ReadsEachFileOrAllOfThem) {
    TempDir dir;
    ASSERT_TRUE(dir.write("A.PLT", ace));
    ASSERT_TRUE(dir.write("B.PLT", ace));
    // The file that is not there stands in the middle, so the run has to go on past it to reach
    // B.PLT.
    const std::vector<std::string> files = {dir.file("A.PLT"), dir.file("GONE.PLT"),
                                            dir.file("B.PLT")};
    // One by one: past the file that is not there, which finish is told of.
    toy_line each_line(wants::reads_each);
    toy& each = each_line.t;
    driven d = each_line.run(files);
    // The status is that of trouble although two of the three files were read.
    EXPECT_EQ(d.status, 2);
    EXPECT_EQ(each.seen, (std::vector<std::string>{files[0], files[2]}));
    EXPECT_EQ(each.unreadable, 1u);
    EXPECT_NE(d.err.find("GONE.PLT"), std::string::npos) << d.err;
    // All or nothing.
    toy_line all_line(wants::reads_all);
    toy& all = all_line.t;
    d = all_line.run(files);
    EXPECT_EQ(d.status, 2);
    // One file that cannot be read is enough to keep run() from being called at all.
    EXPECT_EQ(all.ran_on, 0u);
    toy_line whole_line(wants::reads_all);
    toy& whole = whole_line.t;
    // The same needs with only the files that are there: now run() gets both at once, so the 0
    // above came from the file that was not there.
    d = whole_line.run({files[0], files[2]});
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(whole.ran_on, 2u);
}

TEST(XwfileDriver, WritesAMadeFileOnlyWhereItChangesSomething) {
    TempDir dir;
    ASSERT_TRUE(dir.write("IN.PLT", ace));
    auto other = ace;
    // One bit of one byte is enough to make OLD.PLT a different file.
    other[1] ^= 1;
    ASSERT_TRUE(dir.write("SAME.PLT", ace));
    ASSERT_TRUE(dir.write("OLD.PLT", other));
    const xwfile::needs made = wants::writes_made | wants::keeps_backup;
    for (const char* name : {"SAME.PLT", "OLD.PLT", "NEW.PLT"}) {
        SCOPED_TRACE(name);
        toy_line line(made);
        // What is made equals SAME.PLT, differs from OLD.PLT, and has no NEW.PLT to meet, so the
        // three names cover the same, a different and no target.
        line.t.made = ace;
        driven d = line.run({dir.file("IN.PLT"), "--to", dir.file(name)});
        EXPECT_EQ(d.status, 0) << d.err;
        EXPECT_EQ(dir.read(name), ace);
        // A backup only of a file that was there and different.
        EXPECT_EQ(dir.exists(std::string(name) + "~"), std::string(name) == "OLD.PLT");
    }
    toy_line line(made);
    line.t.made = ace;
    // The target is checked as well as the inputs: a dash after --to names no file to write into.
    driven d = line.run({dir.file("IN.PLT"), "--to", "-"});
    EXPECT_EQ(d.status, 2);
    EXPECT_NE(d.err.find("- names none"), std::string::npos) << d.err;
}

TEST(XwfileDriver, TakesTheSharedOptionsItsNeedsName) {
    struct Case {
        xwfile::needs flag;
        const char* option;
    };
    const Case cases[] = {{wants::takes_type, "--type"},
                          {wants::keeps_backup, "--no-backup"},
                          {wants::takes_force, "--force"},
                          {wants::reports, "--quiet"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Each option is tried without its flag and with it. Trying it only with the flag would
        // not show that the flag is what brings the option in.
        for (bool with : {false, true}) {
            TempDir dir;
            ASSERT_TRUE(dir.write("ACE.PLT", ace));
            toy_line line(wants::reads_each | (with ? c.flag : 0));
            driven d = line.run({c.option, dir.file("ACE.PLT")});
            // --type takes the file name for its value; the parse is what counts.
            EXPECT_EQ(d.err.find("not expected") == std::string::npos, with) << d.err;
        }
    }
    // The tours are LFD files whatever their names: no --type.
    TempDir dir;
    // reads_lfd outweighs takes_type when both are set. The file X is never made, as the parse
    // fails before anything is read.
    toy_line lfd(wants::reads_each | wants::takes_type | wants::reads_lfd);
    driven d = lfd.run({"--type", "pilot", dir.file("X")});
    EXPECT_NE(d.err.find("not expected"), std::string::npos) << d.err;
}

// These cases run the real commands through xw, not the toy, since the words for a wrong kind of
// file differ from command to command.
TEST(XwfileDriver, CommandsNameTheKindOfAFileTheyDoNotTake) {
    TempDir dir;
    ASSERT_TRUE(dir.write("MISSIONS.LFD", support::example_file("MISSIONS.LFD")));
    ASSERT_TRUE(dir.write("M.BRF", support::example_file("BUSY.BRF")));
    ASSERT_TRUE(dir.write("ACE.PLT", ace));
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"revive", dir.file("M.BRF")}, "is a briefing file; revive takes a pilot file"},
        {{"revive", dir.file("MISSIONS.LFD")}, "is an LFD file; revive takes a pilot file"},
        {{"map", dir.file("MISSIONS.LFD")}, "is an LFD file; a map is made of a mission"},
        {{"diff", dir.file("ACE.PLT"), dir.file("MISSIONS.LFD")},
         "is a pilot file, " + dir.file("MISSIONS.LFD") + " an LFD file"},
        {{"po", "export", dir.file("ACE.PLT")}, "a pilot file has no texts to translate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        result r = xw(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(XwfileDriver, PoImportWritesIntoNoFileCalledDash) {
    // A template of a briefing read from standard input, all translated: its
    // entries are those of "-".
    const std::string brf = text_of(support::example_file("BUSY.BRF"));
    // The dash makes export read the briefing from standard input.
    result pot = xw({"po", "export", "-"}, brf);
    ASSERT_EQ(pot.status, 0) << pot.err;
    std::string po = pot.out;
    const std::string empty = "msgstr \"\"\n";
    // The first empty msgstr is the header's. Starting just after it keeps the header out of the
    // replacement below.
    size_t at = po.find(empty) + empty.size();  // the header's stays
    // The position is not moved on after a replacement: the new text no longer matches, so the
    // next search goes on to the next empty entry.
    while ((at = po.find(empty, at)) != std::string::npos)
        po.replace(at, empty.size(), "msgstr \"X\"\n");
    TempDir dir;
    ASSERT_TRUE(dir.write("x.po", std::vector<uint8_t>(po.begin(), po.end())));
    // A file of that name already in the working folder would make the last check of this test
    // worthless.
    ASSERT_FALSE(std::filesystem::exists("-"));
    // The briefing is given on standard input again, so that the import has something to read and
    // what stops it is the lack of a file to write.
    result r = xw({"po", "import", dir.file("x.po"), "-"}, brf);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("- names none"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists("-"));
}

}  // namespace
