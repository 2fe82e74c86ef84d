// xwfile as its users type it: texts and value names in, standard input,
// get, what a change says, messages.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "support/scenario.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;
using xwtest::cut;
using xwtest::mission_file;
using xwtest::pilot_file;
using xwtest::result;
using xwtest::xw;

// Drives xwfile in-process through xw() on files in a TempDir, then compares exit status, output,
// messages and the bytes left on disk. Many tests are tables: a loop puts a starting file in
// place, runs one command line and checks either the new bytes or a refusal, which means status 2
// and a given piece of message. Starting files are patterned ones or examples, and their fields
// are reached by plain offsets. Here 206 header bytes and one 148-byte vehicle put the name of
// vehicles[1] at byte 354.
constexpr size_t vehicle_name = 206 + 148;  // vehicles[1].name, 16 bytes

// Takes the 16 bytes of the field and drops the zeros that pad its end, keeping a zero that stands
// between other bytes. For a field of zeros find_last_not_of gives npos, and npos + 1 wraps to 0,
// so the result is empty. The file must be at least 370 bytes long.
std::string name_bytes(const std::vector<uint8_t>& m) {
    std::string s(reinterpret_cast<const char*>(&m[vehicle_name]), 16);
    return s.substr(0, s.find_last_not_of('\0') + 1);
}

// Copies by iterator, so zero bytes inside a file survive on their way into xw() as standard
// input.
std::string text_of(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

// An accepted text makes two trips: set stores it, show prints it, and the printed line goes back
// through set onto the unchanged mission. Both times the stored bytes must be the same, which ties
// the quoting and escapes of show to what set reads.
TEST(XwfileTexts, InDoubleQuotesAsShowPrintsThemAndWithoutAsTheyStand) {
    TempDir dir;
    const auto mission = mission_file(2, 1);
    const struct {
        // One whole argument, spaces and quotes included, since no shell takes part here.
        std::string change;
        // The bytes in the file, in code page 437. Literals are split after an escape such as \x94
        // because C++ would take a following d as one more hex digit.
        std::string stored;  // empty: refused, `says` in the message
        // Looked at for refused rows alone; the accepted ones leave it empty.
        const char* says;
    } cases[] = {
        {"vehicles[1].name=\"Red 2\"", "Red 2", ""},
        {"vehicles[1].name = \"Red 2\"", "Red 2", ""},
        {R"(vehicles[1].name="a\"b\\c\x01")", "a\"b\\c\x01", ""},
        {"vehicles[1].name=R\xc3\xb6"
         "d",
         "R\x94"
         "d",
         ""},  // UTF-8 in, code page 437 out
        {R"(vehicles[1].name="R\x94d")",
         "R\x94"
         "d",
         ""},
        {"vehicles[1].name=\xe2\x98\xba", "\x01", ""},  // the PC's picture of byte 1
        {"vehicles[1].name=a\"b", "a\"b", ""},
        {R"(vehicles[1].name=A\x41)", R"(A\x41)", ""},
        {"vehicles[1].name=\"Red\"  (a meaning)", "Red", ""},
        {"vehicles[1].name=Red \xe2\x82\xac", "",
         "vehicles[1].name: the character \"\xe2\x82\xac\" (U+20AC) is not in code page 437"},
        {"vehicles[1].name=a\tb", "", "U+0009"},
        {"vehicles[1].name=a\xff", "", "the byte \\xff is not UTF-8"},
        {"vehicles[1].name=\"Red", "", "no closing double quote"},
        {"vehicles[1].name=\"Red\" 2", "", "only a meaning in brackets"},
        {R"(vehicles[1].name="A\q")", "", "backslash"},
        {"vehicles[1].name=\"" + std::string(17, 'x') + "\"", "", "17 bytes, the field holds 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Rewritten for each case, so a name stored by the case before cannot make this one pass.
        dir.write("m.xwi", mission);
        result r = xw({"set", "--no-backup", dir.file("m.xwi"), c.change});
        if (c.stored.empty()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            // The whole file is compared, so a refused change may not touch even a byte outside
            // the name.
            EXPECT_EQ(dir.read("m.xwi"), mission);
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(name_bytes(dir.read("m.xwi")), c.stored);
        // show prints it so that the line, pasted after set, gives the same bytes.
        std::string shown = xw({"show", dir.file("m.xwi")}).out;
        // The leading newline ties the match to the start of a line. It also means that at is the
        // newline itself, and the line's first character is at + 1.
        size_t at = shown.find("\nvehicles[1].name = ");
        ASSERT_NE(at, std::string::npos);
        // Cuts the line without either newline: with newlines at 100 and 125 this takes 24
        // characters from 101.
        std::string line = shown.substr(at + 1, shown.find('\n', at + 1) - at - 1);
        // Puts the patterned name back first; otherwise the second set would find the wanted name
        // already there and prove nothing.
        dir.write("m.xwi", mission);
        ASSERT_EQ(xw({"set", "--no-backup", dir.file("m.xwi"), line}).status, 0) << line;
        EXPECT_EQ(name_bytes(dir.read("m.xwi")), c.stored) << line;
    }
}

TEST(XwfileTexts, AJsonDocumentsTextsAreTakenTheSameWay) {
    TempDir dir;
    dir.write("m.xwi", mission_file(2, 1));
    std::string doc = xw({"dump", dir.file("m.xwi")}).out;
    // Parses the dump anew on each call, so one name does not carry over to the next document.
    // ordered_json keeps the keys in the order the dump had them.
    auto with_name = [&](const std::string& name) {
        auto j = nlohmann::ordered_json::parse(doc);
        j["vehicles"][1]["name"] = name;
        return j.dump();
    };
    // After the JSON has been parsed the name still holds a backslash before each double quote,
    // and the stored bytes have the quotes without them. So escapes count in a document's text
    // though no quotes surround it, unlike a bare text given to set, where A\x41 stays as typed.
    ASSERT_EQ(xw({"write", "-", dir.file("a.xwi")}, with_name("R\xc3\xb6"
                                                              "d \\\"1\\\""))
                  .status,
              0);
    EXPECT_EQ(name_bytes(dir.read("a.xwi")),
              "R\x94"
              "d \"1\"");
    result r = xw({"write", "-", dir.file("b.xwi")}, with_name("\xe2\x82\xac"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("vehicles[1].name: the character"), std::string::npos) << r.err;
    // A refused document must not leave a new, empty or half-written file behind.
    EXPECT_FALSE(dir.exists("b.xwi"));
}

// The patterned pilot starts with 97 as its rank (3 * 29 + 7 + 3, plus 0 for 3 / 251), which is
// none of the values tried, so a case cannot pass because its value was there before.
TEST(XwfileValueNames, SetAndWriteTakeNamesAndTheirUnambiguousShortForms) {
    TempDir dir;
    const auto pilot = pilot_file(1706);
    const struct {
        const char* change;
        // Place of the byte in the file. A pilot of 1706 bytes has the DOS layout, where offsets
        // in the record and in the file agree.
        size_t offset;
        // An int and not a byte, so that -1 stays apart from the stored values 0 to 255.
        int stored;        // -1: refused
        const char* says;  // in the message, or in the warning when stored
    } cases[] = {
        {"rank=Captain", 3, 3, ""},
        {"rank=capt", 3, 3, ""},
        {"rank=cadet", 3, 0, ""},
        {"tod_status[0]=complete", 736, 3, ""},  // not INCOMPLETE: a whole word first
        {"tod_status[0]=incomp", 736, 2, ""},
        {"tod_status[1]=\"Tour Is ACTIVE\"", 737, 1, ""},
        {"rank=flight", 3, -1, "\"flight\" could be 0 Flight Cadet, 1 Flight Officer"},
        {"rank=admiral", 3, -1, "nor a name of one of its values (0 Flight Cadet"},
        {"rank=9", 3, 9, "rank: 9 is none of the values it names; it is written all the same"},
        {"tod_hist_limit[0]=7", 744, 7, ""},  // a table of one special value: no warning
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        dir.write("a.plt", pilot);
        result r = xw({"set", "--no-backup", dir.file("a.plt"), c.change});
        if (c.stored < 0) {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(dir.read("a.plt"), pilot);
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.read("a.plt")[c.offset], c.stored);
        // A row without a message also demands silence: an unexpected warning on the error stream
        // fails it.
        if (*c.says != '\0')
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, "");
    }
    // Dumps the pilot as the last row of the table left it. The names below replace numbers in
    // that document, so write has to take a string where the dump holds a number.
    std::string doc = xw({"dump", dir.file("a.plt")}).out;
    auto j = nlohmann::ordered_json::parse(doc);
    j["rank"] = "Commander";
    j["tod_status"][0] = "complete";
    ASSERT_EQ(xw({"write", "-", dir.file("b.plt")}, j.dump()).status, 0);
    EXPECT_EQ(dir.read("b.plt")[3], 4);
    EXPECT_EQ(dir.read("b.plt")[736], 3);
    // Changes the document already edited above. "flight" begins both Flight Cadet and Flight
    // Officer, so write refuses it just as set does.
    j["rank"] = "flight";
    result r = xw({"write", "-", dir.file("c.plt")}, j.dump());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("rank: \"flight\" could be"), std::string::npos) << r.err;
}

TEST(XwfileChanges, SetAndReviveSayWhatTheyChangedUnlessQuiet) {
    TempDir dir;
    dir.write("a.plt", support::example_file("ACE.PLT"));
    result r = xw({"set", dir.file("a.plt"), "rank=2", "tod_total_score=7"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One line for each change, in the order given on the command line. The old and new value
    // carry a meaning in brackets where the field names its values, as rank does and the score
    // does not.
    EXPECT_EQ(r.out, "rank: 3 (Captain) -> 2 (Lieutenant)\ntod_total_score: 123456 -> 7\n");
    // The rank is already 2 from the call before, so there is no change to report.
    r = xw({"set", dir.file("a.plt"), "rank=2"});  // nothing to do
    EXPECT_EQ(r.out, "");
    r = xw({"set", "--quiet", dir.file("a.plt"), "rank=4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // Shows that --quiet holds back the report and not the write.
    EXPECT_EQ(dir.read("a.plt")[3], 4);
    r = xw({"revive", "-q", dir.file("a.plt")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // Byte 2 is the duty status, where 0 stands for alive and on active duty.
    EXPECT_EQ(dir.read("a.plt")[2], 0);
}

TEST(XwfileWrite, ADocumentOfTheFilesOwnBytesLeavesItAlone) {
    TempDir dir;
    dir.write("a.xwi", mission_file(2, 1, 3));
    std::string doc = xw({"dump", dir.file("a.xwi")}).out;
    // An old time, so that any write shows.
    struct timespec old[2] = {{1000, 0}, {1000, 0}};
    // Sets access and modification time to 1000 seconds after the epoch. A write during the test
    // would bring the time up to the present, which a comparison with a fresh file's time could
    // miss within the same second.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("a.xwi").c_str(), old, 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(dir.file("a.xwi").c_str(), &before), 0);
    result r = xw({"write", "-", dir.file("a.xwi")}, doc);
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat after {};
    ASSERT_EQ(::stat(dir.file("a.xwi").c_str(), &after), 0);
    // The inode and the time catch different ways of writing: a new file renamed over the old one
    // changes the inode, and writing in place changes the time.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000);
    EXPECT_FALSE(dir.exists("a.xwi~"));
}

// The rows share one directory, so their order matters. W.PLT and W.dat are each refused first and
// written by a later row; turned round, the check that a refused file does not exist would fail.
TEST(XwfileWrite, TheDocumentsKindMustBeTheOneTheNameOrTypeAsksFor) {
    TempDir dir;
    dir.write("m.xwi", mission_file(1, 0));
    dir.write("p.plt", pilot_file(1706));
    std::string mission_doc = xw({"dump", dir.file("m.xwi")}).out;
    std::string pilot_doc = xw({"dump", dir.file("p.plt")}).out;
    const struct {
        // Options first and the bare file name last; the loop puts the directory in front of the
        // last one alone.
        std::vector<std::string> args;
        const std::string* doc;
        const char* says;  // nullptr: written
    } cases[] = {
        {{"W.PLT"}, &mission_doc, "the dump of a mission file, but"},
        {{"W.xwi"}, &pilot_doc, "the dump of a pilot file, but"},
        {{"--type", "pilot", "W.dat"}, &mission_doc, "was to be a pilot"},
        {{"--type", "mission", "W.PLT"}, &mission_doc, nullptr},
        {{"W.dat"}, &pilot_doc, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = {"write", "-"};
        // Copies everything but the last argument. Writing the test as i + 1 < size() avoids
        // size() - 1, which would wrap round for an empty list.
        for (size_t i = 0; i + 1 < c.args.size(); ++i) args.push_back(c.args[i]);
        args.push_back(dir.file(c.args.back()));
        result r = xw(args, *c.doc);
        if (c.says == nullptr) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(dir.exists(c.args.back()));
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
            EXPECT_FALSE(dir.exists(c.args.back()));
        }
    }
}

// The file a dump is written over, as xwfile reads it (by its name, else by
// its bytes), is of the dump's kind, or is written over only with --force.
TEST(XwfileWrite, OneKindOfFileIsNotWrittenOverAnother) {
    TempDir src;
    src.write("m.xwi", mission_file(1, 0));
    src.write("p.plt", pilot_file(1706));
    const std::string mission_doc = xw({"dump", src.file("m.xwi")}).out;
    const std::string pilot_doc = xw({"dump", src.file("p.plt")}).out;
    // Other counts and another seed than the mission that was dumped, so that writing the dump
    // over it must change the bytes. With equal bytes write would leave the file alone and make no
    // backup.
    const std::vector<uint8_t> mission = mission_file(2, 1, 0, 5);
    const std::vector<uint8_t> text = {'n', 'o', 't', 'e', 's', '\n'};
    const struct {
        const char* what;
        std::vector<std::string> args;  // before the file's name
        const char* name;
        const std::vector<uint8_t>* there;
        const std::string* doc;
        const char* says;  // nullptr: written
    } cases[] = {
        {"a mission told by its bytes", {}, "M", &mission, &pilot_doc, "M is a mission file, and"},
        {"a mission told by its name",
         {"--type", "pilot"},
         "M.XWI",
         &mission,
         &pilot_doc,
         "M.XWI is a mission file, and"},
        {"--force", {"--force"}, "M", &mission, &pilot_doc, nullptr},
        {"another mission", {}, "M.XWI", &mission, &mission_doc, nullptr},
        {"a file of no kind", {}, "notes", &text, &pilot_doc, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each row, as several rows use the names M and M.XWI and look for a
        // backup beside them.
        TempDir dir;
        dir.write(c.name, *c.there);
        std::vector<std::string> args = {"write", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(dir.file(c.name));
        result r = xw(args, *c.doc);
        if (c.says == nullptr) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(dir.read(c.name), *c.there);
            // Even a permitted or forced overwrite keeps the former bytes under the name with a
            // tilde.
            EXPECT_EQ(dir.read(std::string(c.name) + "~"), *c.there);
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("one kind of file is not written over another (--force"),
                      std::string::npos)
                << r.err;
            // A refusal comes before the backup as well as before the write, so neither the file
            // nor its directory shows a trace of the attempt.
            EXPECT_EQ(dir.read(c.name), *c.there);
            EXPECT_FALSE(dir.exists(std::string(c.name) + "~"));
        }
    }
}

// Runs the same bytes once through a path and once through standard input and wants the same
// answer, then goes through what has no file name to help: telling the kind, the wording of the
// advice, and the uses of - that are refused.
TEST(XwfileInput, TheReadersTakeStandardInputAsDash) {
    TempDir dir;
    const auto pilot = support::example_file("ACE.PLT");
    const std::string piped = text_of(pilot);
    dir.write("a.plt", pilot);
    EXPECT_EQ(xw({"show", "-"}, piped).out, xw({"show", dir.file("a.plt")}).out);
    EXPECT_EQ(xw({"dump", "-"}, piped).out, xw({"dump", dir.file("a.plt")}).out);
    EXPECT_EQ(xw({"get", "-", "rank"}, piped).out, "3\n");
    result r = xw({"check", "-"}, piped);
    EXPECT_EQ(r.status, xw({"check", dir.file("a.plt")}).status) << r.err;
    auto other = pilot;
    // Byte 3 is the rank. The example has 3, so this copy differs from it in that one field, and
    // diff must print a single line running from the first argument to the second.
    other[3] = 1;
    dir.write("b.plt", other);
    r = xw({"diff", dir.file("b.plt"), "-"}, piped);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "rank: 1 (Flight Officer) -> 3 (Captain)\n");
    // The kind by the bytes, or by --type where they do not tell.
    const std::string short_pilot = text_of(pilot_file(1000));
    r = xw({"show", "-"}, short_pilot);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("standard input: not a pilot, mission, briefing or LFD file"),
              std::string::npos);
    EXPECT_NE(r.err.find("give --type"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("name it"), std::string::npos) << r.err;  // it has no name
    // rfind(text, 0) can match only at position 0, so comparing its result with 0 asks whether the
    // output starts with the text.
    EXPECT_EQ(xw({"show", "--type", "pilot", "-"}, short_pilot).out.rfind("pilot, cut off", 0), 0u);
    // A briefing starts with a mission's 2: its sections tell it apart, and
    // every sample mission still reads as a mission.
    for (const char* name : {"CONVOY", "PATROL", "BUSY", "MAZE"}) {
        SCOPED_TRACE(name);
        std::string brf = text_of(support::example_file(std::string(name) + ".BRF"));
        std::string xwi = text_of(support::example_file(std::string(name) + ".XWI"));
        EXPECT_EQ(xw({"show", "-"}, brf).out.rfind("briefing, ", 0), 0u);
        EXPECT_EQ(xw({"show", "-"}, xwi).out.rfind("mission, ", 0), 0u);
    }
    // A mission's map to standard output.
    r = xw({"map", "-", "-o", "-"}, text_of(support::example_file("BUSY.XWI")));
    EXPECT_EQ(r.status, 0) << r.err;
    // The map must be the first thing on standard output; a report printed ahead of it would spoil
    // the XML.
    EXPECT_EQ(r.out.rfind("<?xml", 0), 0u);
    // Standard input once; a file named - as ./-; no change written into it.
    r = xw({"diff", "-", "-"}, piped);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("standard input is read once"), std::string::npos) << r.err;
    dir.write("-", other);
    // The path holds more than a lone dash, so it names the file and not standard input. The
    // answer 1 comes from the file just written; the piped pilot used above has rank 3.
    EXPECT_EQ(xw({"get", dir.path() + "/./-", "rank", "--type", "pilot"}).out, "1\n");
    for (const char* c : {"set", "revive"}) {
        std::vector<std::string> args = {c, "-"};
        // set needs a change to get past its own argument check, while revive takes none.
        if (std::string(c) == "set") args.push_back("rank=1");
        r = xw(args, piped);
        EXPECT_EQ(r.status, 2) << c;
        EXPECT_NE(r.err.find("a file named - is ./-"), std::string::npos) << r.err;
    }
}

TEST(XwfileGet, ValuesOneALineOrAsOneJsonObject) {
    TempDir dir;
    auto m = mission_file(2, 1);
    // Overwrites the full 16 bytes, since what was left of the pattern after the three letters
    // would otherwise count as part of the name.
    std::memcpy(&m[vehicle_name],
                "R\x94"
                "d\0\0\0\0\0\0\0\0\0\0\0\0\0",
                16);
    dir.write("m.xwi", m);
    result r = xw({"get", dir.file("m.xwi"), "vehicles[1].name", "header.time_limit", "time_limit",
                   "vehicles[0].reserved_51"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The field is two bytes, low byte first. The pattern puts 68 and 97 there, so the limit is 68
    // + 97 * 256 = 24900.
    std::string limit = std::to_string(m[2] | m[3] << 8);
    std::string run = xw({"show", dir.file("m.xwi")}).out;
    // 26 is the length of the searched text itself, so at lands on the value. The value ends at
    // the next space, before the bracketed meaning.
    size_t at = run.find("vehicles[0].reserved_51 = ") + 26;
    EXPECT_EQ(r.out,
              "R\xc3\xb6"
              "d\n" +
                  limit + "\n" + limit + "\n" + run.substr(at, run.find(' ', at) - at) + "\n");
    r = xw({"get", "--json", dir.file("m.xwi"), "vehicles[1].name", "time_limit"});
    ASSERT_EQ(r.status, 0);
    // The keys are the names as typed, here the short time_limit, and they keep the order of the
    // arguments.
    EXPECT_EQ(r.out,
              "{\"vehicles[1].name\":\"R\xc3\xb6"
              "d\",\"time_limit\":" +
                  limit + "}\n");
    // Any name refused: no value at all, status 2.
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"time_limit", "rankk"}, {"vehicles[2].name"}, {"rank=3"}}) {
        std::vector<std::string> args = {"get", dir.file("m.xwi")};
        args.insert(args.end(), names.begin(), names.end());
        r = xw(args);
        EXPECT_EQ(r.status, 2) << names.back();
        // In the first list time_limit is valid and stands before the wrong name, so the names
        // have to be checked before the first value is printed.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(names.back()), std::string::npos) << r.err;
    }
    // 364 bytes end 10 bytes into vehicles[1], while its count lies 56 bytes in, at 410. The
    // record is there in part, but the field asked for is not.
    dir.write("cut.xwi", cut(mission_file(2, 1), 206 + 148 + 10));
    r = xw({"get", dir.file("cut.xwi"), "vehicles[1].count"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("which is cut off"), std::string::npos) << r.err;
}

TEST(XwfileMessages, InPlainWordsNamingWhatWasWrong) {
    TempDir dir;
    dir.write("a.plt", pilot_file(1706));
    dir.write("bin.json", pilot_file(20));
    dir.write("dup.json", {'{', '"', 'a', '"', ':', '1', ',', '"', 'a', '"', ':', '2', '}'});
    const struct {
        // An argument starting with @ stands for a file in the temporary directory, as do the
        // plain names x.plt and a.plt. A lone @ becomes the directory itself, for the case that
        // tries to read one.
        std::vector<std::string> args;
        std::string input;
        const char* says;
    } cases[] = {
        {{"--frob"}, "", "xwfile: unknown option --frob\n"},
        {{"show", "--frob", "a.plt"}, "", "xwfile: unknown option --frob for show\n"},
        {{"--type", "pilot", "show", "a.plt"}, "", "--type goes after the command (xwfile show"},
        {{"show", "--type"}, "", "--type needs a value (pilot|mission|briefing|lfd)"},
        {{"diff", "a", "b", "c"}, "", "more arguments than the command takes: c"},
        {{"write", "-", "x.plt"},
         "{\n  \"layout\": \"dos\",\n  \"rank\" 3\n}",
         "standard input: line 3, column 10: this is not JSON: '3' was not expected here; "
         "nothing was written to "},
        {{"write", "-", "x.plt"},
         "{\"vehicles\": [{}, {\"a\": 1, \"a\": 2}]}",
         "\"vehicles[1].a\" is given twice"},
        {{"write", "@dup.json", "x.plt"}, "", "\"a\" is given twice"},
        // An object of many keys, a record's, and a key again far down in it.
        {{"write", "-", "x.plt"},
         [] {
             std::string d = "{\"header\": {";
             // Makes k0 to k39, after which k3 comes again as the 41st key. The message must still
             // name it with its full path, header.k3.
             for (int i = 0; i < 40; ++i) d += "\"k" + std::to_string(i) + "\": 0, ";
             return d + "\"k3\": 1}}";
         }(),
         "\"header.k3\" is given twice"},
        {{"write", "@bin.json", "x.plt"}, "", "line 1, column 1: this is not JSON: a byte 0"},
        {{"write", "@none.json", "x.plt"}, "", "none.json cannot be read: No such file"},
        {{"write", "@", "x.plt"}, "", "cannot be read: Is a directory"},
        {{"show", "@none.plt"}, "", "none.plt: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args;
        for (const std::string& a : c.args) {
            bool in_dir = a.rfind('@', 0) == 0 || a == "x.plt" || a == "a.plt";
            args.push_back(in_dir ? dir.file(a[0] == '@' ? a.substr(1) : a) : a);
        }
        result r = xw(args, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The JSON library puts this tag in the text of its exceptions; it must not reach the
        // user.
        EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
        EXPECT_FALSE(dir.exists("x.plt"));
    }
    // --version and --help wherever they stand.
    EXPECT_EQ(xw({"show", dir.file("a.plt"), "--version"}).out, "xwfile 1.0.0\n");
    result r = xw({"get", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--json"), std::string::npos);
    // An option's value is no option, whatever it looks like.
    r = xw({"map", dir.file("a.plt"), "-o", "-"});
    // The complaint about the file's kind shows that the command line was accepted: the dash after
    // -o was taken as the output name, and the run got as far as reading the pilot.
    EXPECT_NE(r.err.find("is a pilot file"), std::string::npos) << r.err;
}

}  // namespace
