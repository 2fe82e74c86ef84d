// xwfile po export and po import: a briefing's texts out to translators and
// back, through a PO file as translators' tools write them.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "briefing_file/briefing_samples.h"
#include "support/scenario.h"
#include "xwfile/loaded_file.h"
#include "xwfile/program.h"
#include "xwfile/text_form.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;

using xwtest::result;
using xwtest::xw;

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of show that differ between two files, by name.
std::vector<std::string> changed_lines(const std::string& a, const std::string& b) {
    std::string why;
    auto fa = xwfile::load_file(a, std::nullopt, why);
    auto fb = xwfile::load_file(b, std::nullopt, why);
    std::vector<std::string> out;
    auto la = xwfile::text_lines(*fa, true), lb = xwfile::text_lines(*fb, true);
    EXPECT_EQ(la.size(), lb.size());
    for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i) {
        EXPECT_EQ(la[i].name, lb[i].name);
        if (la[i].value != lb[i].value) out.push_back(la[i].name);
    }
    return out;
}

TEST(XwfilePo, ExportWritesOneEntryPerTextWithItsContextLimitAndMarks) {
    TempDir dir;
    brf::draft d = brf_samples::usual();
    d.strings.push_back({"", {}});                  // empty: no entry
    d.strings.push_back({"a {brace}\0x\0\0", {}});  // a brace, a NUL line break, end NULs
    d.strings.back().chars = std::string("a {brace}\0x\0\0", 14);
    dir.write("M1.BRF", brf::compose(d));
    result r = xw({"po", "export", dir.file("M1.BRF")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* part : {
             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n",
             "#. text tag on the map (pages[0]); at most 63 characters.\n"
             "#. A new line is a line break; {{ is a {.\n"
             "msgctxt \"M1.BRF tags[0]\"\nmsgid \"Red group\"\nmsgstr \"\"\n",
             "#. a tag no event shows; at most 63 characters.\n",
             "#. title (pages[0]); at most 511 characters.\n",
             "msgctxt \"M1.BRF strings[1]\"\nmsgid \"\"\n\">Patrol\\n\"\n"
             "\"Fly to the {b}{h}nav buoy{/h}{/b} and wait.\"\n",
             "#. title (pages[1]); at most 511 characters.\n",
             "msgctxt \"M1.BRF strings[5]\"\nmsgid \"\"\n\"a {{brace}\\n\"\n\"x\"\n",
         }) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\nin:\n" << r.out;
    }
    EXPECT_EQ(r.out.find("strings[4]"), std::string::npos);
    // GNU gettext takes what was written.
    write_text(dir.file("m1.pot"), r.out);
    std::string cmd = "msgfmt --check -o /dev/null '" + dir.file("m1.pot") + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << r.out;
    // A file without texts to translate is named.
    dir.write("ACE.PLT", std::vector<uint8_t>(1706, 0));
    r = xw({"po", "export", dir.file("ACE.PLT")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no texts to translate"), std::string::npos) << r.err;
}

// A translation as a translator's tool saves it: the template's entries,
// some translated, one fuzzy, one left empty, wrapped as msgmerge wraps.
const char* translated_po =
    "# French.\n"
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: X-Wing texts\\n\"\n"
    "\"Language: fr\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n"
    "\n"
    "#. text tag on the map (pages[0]); at most 63 characters.\n"
    "msgctxt \"M1.BRF tags[0]\"\n"
    "msgid \"Red group\"\n"
    "msgstr \"Groupe rouge\"\n"
    "\n"
    "#, fuzzy\n"
    "msgctxt \"M1.BRF tags[1]\"\n"
    "msgid \"Target\"\n"
    "msgstr \"Cible\"\n"
    "\n"
    "msgctxt \"M1.BRF strings[0]\"\n"
    "msgid \"Operation Patrol\"\n"
    "msgstr \"\"\n"
    "\n"
    "msgctxt \"M1.BRF strings[1]\"\n"
    "msgid \"\"\n"
    "\">Patrol\\n\"\n"
    "\"Fly to the {b}{h}nav buoy{/h}{/b} and wait.\"\n"
    "msgstr \"\"\n"
    "\">Patrouille\\n\"\n"
    "\"Volez jusqu'à la {h}balise{/h} et {b}attendez{/b}. {{ok}\"\n"
    "\n"
    "msgctxt \"OTHER.BRF strings[0]\"\n"
    "msgid \"Elsewhere\"\n"
    "msgstr \"Ailleurs\"\n";

TEST(XwfilePo, ImportChangesExactlyTheTranslatedTexts) {
    TempDir dir;
    auto before = brf::compose(brf_samples::usual());
    dir.write("M1.BRF", before);
    dir.write("orig.brf", before);
    write_text(dir.file("fr.po"), translated_po);
    result r = xw({"po", "import", dir.file("fr.po"), dir.file("M1.BRF")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("M1.BRF~"), before);
    EXPECT_EQ(changed_lines(dir.file("orig.brf"), dir.file("M1.BRF")),
              (std::vector<std::string>{"tags[0].length", "tags[0].text", "strings[1].length",
                                        "strings[1].text", "strings[1].highlights"}));
    // The texts and their marks, as the next export shows them.
    r = xw({"po", "export", dir.file("M1.BRF")});
    EXPECT_NE(r.out.find("msgid \"Groupe rouge\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\">Patrouille\\n\"\n"
                         "\"Volez jusqu'à la {h}balise{/h} et {b}attendez{/b}. {{ok}\"\n"),
              std::string::npos)
        << r.out;
    result show = xw({"show", dir.file("M1.BRF")});
    EXPECT_NE(show.out.find("strings[1].text = \">Patrouille$Volez jusqu'\u00e0 la {h}balise{/h} "
                            "et {b}attendez{/b}. "
                            "{{ok}\""),
              std::string::npos)
        << show.out;
    // Again: nothing changes, nothing is written.
    dir.write("M1.BRF~", {1});
    r = xw({"po", "import", dir.file("fr.po"), dir.file("M1.BRF")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("M1.BRF~"), std::vector<uint8_t>{1});
}

TEST(XwfilePo, ATranslationTheFileCannotHoldIsRefusedWithItsContext) {
    TempDir dir;
    auto before = brf::compose(brf_samples::usual());
    auto po = [](const std::string& ctx, const std::string& str) {
        return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgctxt \"M1.BRF tags[1]\"\nmsgid \"Target\"\nmsgstr \"Cible\"\n\n"
               "msgctxt \"M1.BRF " +
               ctx + "\"\nmsgid \"x\"\nmsgstr \"" + str + "\"\n";
    };
    struct refused {
        std::string po;
        const char* says;
    } cases[] = {
        {po("strings[0]", "Op\xc3\xa9ration \xe2\x98\x83"), "M1.BRF strings[0]: the character"},
        {po("strings[0]", "{h}open"), "M1.BRF strings[0]: the marks do not pair"},
        {po("strings[0]", "shut{/b}"), "the marks do not pair"},
        {po("strings[0]", "{h}a{h}b{/h}"), "the marks do not pair"},
        {po("strings[0]", "{x}"), "unknown mark {x}"},
        {po("tags[0]", "{h}a{/h}"), "M1.BRF tags[0]: a tag has no highlighting"},
        {po("tags[0]", std::string(64, 't')), "M1.BRF tags[0]: 64 characters; the game holds 63"},
        {po("strings[0]", std::string(512, 's')), "512 characters; the game holds 511"},
        {po("strings[9]", "x"), "M1.BRF strings[9]: the file has no such text"},
        // What the PO file says is printed safely.
        {po("strings[9]\x1b[2J", "x"), "M1.BRF strings[9]\\x1b[2J: the file has no such text"},
        {"msgid \"x\nmsgstr \"\"\n", "end-of-line within string"},
        {"msgctxt \"A.BRF tags[0]\"\nmsgid \"x\"\nmsgstr \"y\"\n", "no entry for M1.BRF"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.says);
        dir.write("M1.BRF", before);
        write_text(dir.file("t.po"), c.po);
        result r = xw({"po", "import", dir.file("t.po"), dir.file("M1.BRF")});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("M1.BRF"), before);
        EXPECT_FALSE(dir.exists("M1.BRF~"));
    }
}

TEST(XwfilePo, EndNulsAndOddHighlightBytesStayWhereTheTextKeepsThem) {
    TempDir dir;
    brf::draft d;
    d.strings = {{std::string("ab\0\0", 4), {0, 9, 7, 8}}};
    dir.write("N.BRF", brf::compose(d));
    result r = xw({"po", "export", dir.file("N.BRF")});
    EXPECT_NE(r.out.find("msgid \"a{h}b{/h}\""), std::string::npos) << r.out;
    write_text(dir.file("n.po"),
               "msgctxt \"N.BRF strings[0]\"\nmsgid \"a{h}b{/h}\"\nmsgstr \"{h}xy{/h}z\"\n");
    r = xw({"po", "import", "--no-backup", dir.file("n.po"), dir.file("N.BRF")});
    ASSERT_EQ(r.status, 0) << r.err;
    d.strings = {{std::string("xyz\0\0", 5), {1, 1, 0, 7, 8}}};
    EXPECT_EQ(dir.read("N.BRF"), brf::compose(d));
}

}  // namespace
