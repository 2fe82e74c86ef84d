// What xwfile prints about names and keys from outside, and how it names the
// causes of what it refuses.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/scenario.h"
#include "text/cp437.h"
#include "text/printable.h"
#include "xwfile/json_form.h"
#include "xwfile/program.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;

using xwtest::result;
using xwtest::xw;

// Whether a text holds a byte or a character that a terminal acts on: a
// control byte other than the line feed, a byte that is no UTF-8, a C1 or
// bidi control. Letters in UTF-8 are fine.
bool has_raw_control(const std::string& s) {
    // The step is the length of the character just decoded, so the loop header has no increment.
    for (size_t i = 0; i < s.size();) {
        size_t n = 0;
        char32_t cp = text::decode_utf8(s, i, n);
        // A length of 0 stands for bytes that do not decode, such as a lone 0x9b. Returning on it
        // also keeps the loop from standing still, since i moves on by n. Of the bytes below 0x20
        // the line feed alone passes; a tab or a carriage return counts as raw.
        if (n == 0 || (cp < 0x20 && cp != '\n') || cp == 0x7F || text::is_hidden_control(cp))
            return true;
        i += n;
    }
    return false;
}

// Gives the program one hostile string in turn as a file name, a field name, a command and an
// option, and a second one as a JSON key, then looks at both output streams. The last check pins
// the exact escaped form, so that dropping the odd characters would not pass for escaping them.
TEST(XwfileMessages, NamesAndKeysFromOutsideNeverReachTheTerminalRaw) {
    TempDir dir;
    // Three kinds of trouble in one name: an escape sequence that sets a terminal's title, the
    // right-to-left override U+202E, and a lone byte 0x9b that is no UTF-8. The literal is split
    // before 31m because a hex escape takes every hex digit that follows, so \x9b31 would be read
    // as one number.
    const std::string hostile =
        "\x1b]2;owned\x07\xe2\x80\xae\x9b"
        "31m";
    auto pilot = support::example_file("ACE.PLT");
    ASSERT_TRUE(dir.write(hostile + ".plt", pilot));
    ASSERT_TRUE(dir.write("B.PLT", pilot));
    const std::string named = dir.file(hostile + ".plt");
    const std::string missing = dir.file(hostile + "-gone.plt");
    ASSERT_TRUE(dir.write("key.json", std::vector<uint8_t>{}));
    {
        // The block ends the stream's life, which flushes and closes the file before the program
        // reads it.
        std::ofstream j(dir.file("key.json"));
        // The key is spelled with JSON escapes, so the file itself is plain ASCII. The control
        // characters come into being when the parser decodes the key, and a check of the file's
        // raw bytes would not find them.
        j << "{\"layout\": \"dos\", \""
          << "\\u001b]2;x\\u0007"
          << "\": 1}";
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // The name that exists and the one that does not take different ways: the first shows up in
    // headings and findings, the second in the error for a file that cannot be opened.
    const Case cases[] = {
        {"show of several files: headings", {"show", named, dir.file("B.PLT")}},
        {"a file that is not there", {"show", missing}},
        {"set of an unknown field", {"set", named, hostile + "=1"}},
        {"write echoes a key", {"write", dir.file("key.json"), dir.file("C.PLT")}},
        {"check names the file", {"check", named}},
        {"diff of files of other kinds", {"diff", named, missing}},
        {"an unknown command", {hostile}},
        {"an unknown option", {"show", "--" + hostile, named}},
    };
    for (const Case& c : cases) {
        result r = xw(c.args);
        EXPECT_FALSE(has_raw_control(r.out)) << c.what << ": " << r.out;
        EXPECT_FALSE(has_raw_control(r.err)) << c.what << ": " << r.err;
        // Silence on both streams would satisfy the two checks above without proving anything, so
        // a case must print something.
        EXPECT_FALSE(r.out.empty() && r.err.empty()) << c.what;
    }
    result shown = xw({"show", named, dir.file("B.PLT")});
    EXPECT_NE(shown.out.find("\\x1b]2;owned\\x07\\u{202e}\\x9b31m.plt: pilot"), std::string::npos)
        << shown.out;
}

TEST(XwfileMessages, JsonAndPicturesKeepANameExactButInert) {
    TempDir dir;
    // A C1 control (CSI) and a right-to-left override, both well-formed UTF-8.
    const std::string name =
        "a\xc2\x9b"
        "31m\xe2\x80\xaeixw.xwi";
    ASSERT_TRUE(dir.write(name, support::example_file("PATROL.XWI")));
    ASSERT_TRUE(dir.write("B.PLT", support::example_file("ACE.PLT")));
    const std::string path = dir.file(name);
    // Indented and compact output must both escape the name, so each goes through the same checks.
    for (bool compact : {false, true}) {
        std::vector<std::string> args = {"dump", path, dir.file("B.PLT")};
        if (compact) args.push_back("--compact");
        result r = xw(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(has_raw_control(r.out)) << r.out.substr(0, 200);
        // This looks at the escaped text, the next line at the parsed value: together they show
        // that the name is inert as printed and still exact. The dump of two files is an array in
        // the order of the arguments, so element 0 is the oddly named one.
        EXPECT_NE(r.out.find("a\\u009b31m\\u202eixw.xwi"), std::string::npos);
        EXPECT_EQ(nlohmann::json::parse(r.out)[0]["file"], path);
    }
    result r = xw({"check", "--json", path});
    EXPECT_FALSE(has_raw_control(r.out)) << r.out.substr(0, 200);
    auto found = nlohmann::json::parse(r.out);
    // With no finding at all the loop below would check nothing and pass.
    ASSERT_FALSE(found.empty());
    for (const auto& f : found) EXPECT_EQ(f["file"], path);
    r = xw({"map", path, "-o", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(has_raw_control(r.out));
    // One replacement character stands for each control, and the harmless 31m between them stays.
    EXPECT_NE(r.out.find("<title>a\ufffd31m\ufffdixw.xwi</title>"), std::string::npos)
        << r.out.substr(0, 400);
}

// What is refused names its own cause.
TEST(XwfileMessages, ARefusalNamesItsCause) {
    TempDir dir;
    auto pilot = support::example_file("ACE.PLT");
    ASSERT_TRUE(dir.write("A.PLT", pilot));
    std::string dump = xw({"dump", dir.file("A.PLT")}).out;
    // Swaps the first occurrence in a copy, so each case starts from the same dump. If the text
    // sought is not there, find gives npos and replace throws.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string d = dump;
        d.replace(d.find(from), from.size(), to);
        return d;
    };
    // Must come before the cases are built, since three of them call with() on this very text.
    ASSERT_NE(dump.find("\"rank\": 3"), std::string::npos);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // The input goes to the program's standard input, which write reads when its file is named
        // as a dash. It stays empty for the cases that name a path.
        std::string input, said;
    };
    // The numbers sit at edges: 18446744073709551615 is 2^64 - 1, more than a signed 64-bit
    // integer holds; -9223372036854775808 is the lowest that one holds; 1e400 is past the largest
    // double, about 1.8e308. The first and the last must come back digit for digit in the message,
    // neither wrapped nor rounded.
    const Case cases[] = {
        {"a directory as the JSON",
         {"write", dir.path(), dir.file("B.PLT")},
         "",
         " cannot be read: Is a directory; nothing was written"},
        {"a device as the JSON",
         {"write", "/dev/zero", dir.file("B.PLT")},
         "",
         "/dev/zero is a device, not a document; nothing was written"},
        {"a number beyond 64 bits' signed range",
         {"write", "-", dir.file("B.PLT")},
         with("\"rank\": 3", "\"rank\": 18446744073709551615"),
         "rank: 18446744073709551615 does not fit (0 to 255)"},
        {"a number beyond any double",
         {"write", "-", dir.file("B.PLT")},
         with("\"rank\": 3", "\"rank\": 1e400"),
         "a number in it is too large to be read"},
        {"a number below",
         {"write", "-", dir.file("B.PLT")},
         with("\"rank\": 3", "\"rank\": -9223372036854775808"),
         "rank: -9223372036854775808 does not fit (0 to 255)"},
    };
    for (const Case& c : cases) {
        result r = xw(c.args, c.input);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        // The target never existed, so finding it here would mean that a refused document had
        // still been written.
        EXPECT_FALSE(dir.exists("B.PLT")) << c.what;
    }
}

// Input that no real file comes near is refused with its size or depth,
// never read without end, never a crash.
TEST(XwfileLimits, DeepOrEndlessInputIsRefused) {
    TempDir dir;
    {
        // A sparse file far beyond the limit, which takes no room on disk.
        FILE* f = std::fopen(dir.file("HUGE.PLT").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputc(0, f);
        // The shift is done in off_t because 100 << 30 is 107,374,182,400, far more than an int
        // holds. Growing the file this way leaves a hole after the first byte.
        ASSERT_EQ(::ftruncate(::fileno(f), off_t{100} << 30), 0);
        std::fclose(f);
    }
    // The brackets are balanced and the JSON is well formed, so the depth is the reason for the
    // refusal and not a syntax error. A parser that calls itself for each level would go 100,000
    // calls deep here.
    std::string deep = "{\"layout\": \"dos\", \"rank\": " + std::string(100000, '[') +
                       std::string(100000, ']') + "}";
    std::string long_text = "{\"layout\": \"dos\", \"tail\": \"";
    // The tail alone has as many characters as the limit allows, so the few around it are what
    // takes the document over.
    long_text.append(xwfile::max_document_size, '0');
    long_text += "\"}";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // A pointer, so that the text of more than 144 MB is not copied into the table. The
        // strings it points to are declared before the cases and outlive them.
        const std::string* input;
        std::string said;
    };
    const std::string none;
    const Case cases[] = {
        {"a sparse 100 GB pilot file",
         {"show", dir.file("HUGE.PLT")},
         &none,
         "HUGE.PLT: the file is 100 GB (107,374,182,400 bytes), more than any pilot or mission "
         "file; xwfile reads files of up to 64 MB (67,108,864 bytes)"},
        {"set on it", {"set", dir.file("HUGE.PLT"), "rank=1"}, &none, "the file is 100 GB"},
        {"100,000 nested arrays",
         {"write", "-", dir.file("B.PLT")},
         &deep,
         "standard input: not JSON that a dump makes: arrays and objects nest more than 32 deep"},
        {"a document beyond the size limit",
         {"write", "-", dir.file("B.PLT")},
         &long_text,
         "standard input: more than 144 MB (150,994,944 bytes), which is more than a dump of any "
         "file xwfile "
         "reads; "},
    };
    for (const Case& c : cases) {
        result r = xw(c.args, *c.input);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        EXPECT_FALSE(dir.exists("B.PLT")) << c.what;
    }
}

// Every input, whatever a command reads it as, is refused by what it is or
// by its size before a byte of it is read: nothing waits on a pipe, reads a
// device without end or takes the memory a sparse file's size would.
TEST(XwfileLimits, EveryInputIsRefusedBeforeItIsRead) {
    TempDir dir;
    // One sparse file for each reader that takes its input by a different way: a pilot file, a
    // JSON document and a PO file.
    for (const char* name : {"HUGE.PLT", "huge.json", "huge.po"}) {
        FILE* f = std::fopen(dir.file(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputc(0, f);
        ASSERT_EQ(::ftruncate(::fileno(f), off_t{100} << 30), 0);
        std::fclose(f);
    }
    ASSERT_EQ(::mkfifo(dir.file("fifo.po").c_str(), 0600), 0);
    // A folder of lfd export, one of its files grown sparse.
    ASSERT_TRUE(dir.write("M.LFD", support::example_file("MISSIONS.LFD")));
    ASSERT_EQ(xw({"lfd", "export", dir.file("M.LFD"), dir.file("out")}).status, 0);
    // The export has just made this file, so the folder is a real one in which a single member has
    // a size beyond the limit.
    ASSERT_EQ(::truncate(dir.file("out/TEXT_tour1.json").c_str(), off_t{100} << 30), 0);
    ASSERT_TRUE(dir.write("M1.BRF", support::example_file("PATROL.BRF")));
    const std::string brf = dir.file("M1.BRF");
    // The cases carry no description; a failure is known by its place in the table.
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"show", dir.file("HUGE.PLT")}, "HUGE.PLT: the file is 100 GB (107,374,182,400 bytes)"},
        {{"write", dir.file("huge.json"), dir.file("B.PLT")},
         "huge.json is 100 GB (107,374,182,400 bytes), more than a dump of any file"},
        {{"po", "import", dir.file("huge.po"), brf},
         "huge.po is 100 GB (107,374,182,400 bytes), more than a PO file of every text of the "
         "game; po import reads PO files of up to 16 MB (16,777,216 bytes); "},
        {{"po", "import", dir.file("fifo.po"), brf}, "fifo.po is a pipe, not a PO file; "},
        {{"po", "import", "/dev/zero", brf}, "/dev/zero is a device, not a PO file; "},
        {{"po", "import", dir.path(), brf}, " cannot be read: Is a directory; "},
        {{"po", "import", dir.file("none.po"), brf}, "none.po cannot be read: No such file"},
        {{"lfd", "import", dir.file("out"), dir.file("N.LFD")},
         "TEXT_tour1.json: it is 100 GB (107,374,182,400 bytes), larger than 64 MB"},
    };
    // Reports through a number and standard error instead of test macros, so that the outcome can
    // be handed back by the helpers that run it below. It gives 0 when every case ends with status
    // 2 and its message.
    auto run_all = [&] {
        ::alarm(60);  // a read without end fails the test rather than hanging it
        int failed = 0;
        for (size_t i = 0; i < std::size(cases); ++i) {
            result r = xw(cases[i].args);
            if (r.status != 2 || r.err.find(cases[i].said) == std::string::npos) {
                std::fprintf(stderr, "case %zu: status %d: %s\n", i, r.status, r.err.c_str());
                failed = static_cast<int>(i) + 1;
            }
        }
        return failed;
    };
    // Each of them in less room than the 64 MB that reading one to its limit takes.
    int r = support::with_memory_limit(size_t{16} << 20, run_all);
    // 77 is the helper's answer where the address space cannot be limited. The cases then run
    // without the limit, so the refusals are still checked.
    if (r == 77) r = support::in_child(run_all);
    EXPECT_EQ(r, 0) << "the first case that failed, counted from 1 (-1: no end)";
    // The briefing was the target of five imports, so it must hold its first bytes and have no
    // backup beside it. The two output files must not have come into being.
    EXPECT_EQ(dir.read("M1.BRF"), support::example_file("PATROL.BRF"));
    EXPECT_FALSE(dir.exists("M1.BRF~"));
    EXPECT_FALSE(dir.exists("B.PLT"));
    EXPECT_FALSE(dir.exists("N.LFD"));
}

// Memory that runs out is a message and status 2, not an abort.
TEST(XwfileLimits, MemoryThatRunsOutIsAClearError) {
    TempDir dir;
    auto pilot = support::example_file("ACE.PLT");
    // 48 MB of padding stays under the 64 MB that the program agrees to read, so the size check
    // lets the file through, yet it is three times the 16 MB of room given below. Padding beyond
    // 64 MB would test the size refusal instead.
    pilot.resize(pilot.size() + (size_t{48} << 20), 0x5A);
    ASSERT_TRUE(dir.write("BIG.PLT", pilot));
    int r = support::with_memory_limit(size_t{16} << 20, [&] {
        result x = xw({"set", dir.file("BIG.PLT"), "rank=4"});
        bool said = x.err.find("xwfile: set: out of memory") != std::string::npos;
        // Packs two checks into one number: 2 means the right status with the message, 102 the
        // right status without it.
        return x.status + (said ? 0 : 100);
    });
    if (r == 77) GTEST_SKIP() << "no way to limit the address space here";
    EXPECT_EQ(r, 2);
    EXPECT_EQ(dir.read("BIG.PLT"), pilot);
}

// A name that does not exist is answered with the nearest that do.
TEST(XwfileMessages, UnknownNamesAreAnsweredWithTheNearest) {
    TempDir dir;
    for (const char* f : {"ACE.PLT", "CONVOY.XWI", "CONVOY.BRF", "MISSIONS.LFD"})
        ASSERT_TRUE(dir.write(f, support::example_file(f))) << f;
    struct row {
        std::vector<std::string> args;
        const char* said;
    } rows[] = {
        {{"shwo", "ACE.PLT"}, "no command named shwo; did you mean show?"},
        {{"tour", "lst", "MISSIONS.LFD"},
         "tour has no command named lst; did you mean list? (its commands are list, add, remove, "
         "move)"},
        {{"po", "exprt", "CONVOY.BRF"}, "po has no command named exprt; did you mean export?"},
        {{"get", "ACE.PLT", "rnak"}, "no field named rnak in a pilot record; did you mean rank?"},
        {{"set", "--no-backup", "CONVOY.XWI", "vehicles[0].cont=3"},
         "no field named cont in a vehicle record; did you mean count?"},
        {{"get", "CONVOY.BRF", "pages[0].duraton"},
         "pages[0].duraton: no field of that name in the file; did you mean pages[0].duration?"},
        {{"get", "MISSIONS.LFD", "resources[1].nme"}, "did you mean resources[1].name?"},
        {{"check", "--ignore", "formt", "ACE.PLT"},
         "no rule is called formt; did you mean format?"},
    };
    for (const row& r : rows) {
        std::vector<std::string> args = r.args;
        // The rows hold bare names, and this turns the files among them into paths. A file is told
        // by a dot without a bracket or an equals sign: ACE.PLT gets the folder, while
        // pages[0].duraton and vehicles[0].cont=3 stay as they are. A new row with a plain dotted
        // field would be taken for a file.
        for (std::string& a : args)
            if (a.find('.') != std::string::npos && a.find('[') == std::string::npos &&
                a.find('=') == std::string::npos)
                a = dir.file(a);
        // Reads two arguments, so each row needs at least two.
        SCOPED_TRACE(args[0] + " " + args[1]);
        result x = xw(args);
        EXPECT_EQ(x.status, 2);
        EXPECT_NE(x.err.find(r.said), std::string::npos) << x.err;
    }
    // One row is a set without a backup on this file; its misspelt field must leave the bytes
    // alone.
    EXPECT_EQ(dir.read("CONVOY.XWI"), support::example_file("CONVOY.XWI"));
}

}  // namespace
