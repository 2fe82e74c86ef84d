// xwfile po export and po import: a briefing's texts out to translators and
// back, through a PO file as translators' tools write them.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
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

// The stream is a temporary, closed at the end of the statement, so the file is complete when the
// next command opens it. Binary mode keeps line feeds and the raw bytes of some cases as they are.
// What the file held before is replaced.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of show that differ between two files, by name.
std::vector<std::string> changed_lines(const std::string& a, const std::string& b) {
    // Pairs the lines by position, so it suits two files with the same lines in the same order; a
    // line more or less fails the count check. Both files must load, since their contents are used
    // at once. The names come back in the order of the file, which the callers' expected lists
    // follow.
    std::string why;
    auto fa = xwfile::load_file(a, std::nullopt, why);
    auto fb = xwfile::load_file(b, std::nullopt, why);
    std::vector<std::string> out;
    auto la = xwfile::text_lines(*fa, true), lb = xwfile::text_lines(*fb, true);
    EXPECT_EQ(la.size(), lb.size());
    // A failed count check does not end the function, so the loop stops at the shorter list.
    for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i) {
        EXPECT_EQ(la[i].name, lb[i].name);
        if (la[i].value != lb[i].value) out.push_back(la[i].name);
    }
    return out;
}

// Adds two strings to the usual sample, exports it and looks for whole entries in the template,
// comments and line breaks included. GNU msgfmt then judges the syntax on its own.
TEST(XwfilePo, ExportWritesOneEntryPerTextWithItsContextLimitAndMarks) {
    TempDir dir;
    brf::draft d = brf_samples::usual();
    d.strings.push_back({"", {}});                  // empty: no entry
    d.strings.push_back({"a {brace}\0x\0\0", {}});  // a brace, a NUL line break, end NULs
    // The constructor above takes a C string and stops at the first NUL, so the text is set again
    // with its length. The 14 are the nine characters of "a {brace}", a NUL, the x and three end
    // NULs, the last of them the literal's own terminator.
    d.strings.back().chars = std::string("a {brace}\0x\0\0", 14);
    dir.write("M1.BRF", brf::compose(d));
    result r = xw({"po", "export", dir.file("M1.BRF")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The last part shows three changes to the string added above: the brace is doubled, the NUL
    // inside becomes \n, and the NULs at the end are gone. A text with a line break starts with an
    // empty msgid line and goes on one line of the PO file per line of text.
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
    // The sample's own strings are 0 to 3, so the empty one added is strings[4] and the one with
    // the brace strings[5]. Leaving out an entry does not renumber those after it.
    EXPECT_EQ(r.out.find("strings[4]"), std::string::npos);
    // GNU gettext takes what was written.
    write_text(dir.file("m1.pot"), r.out);
    // The quotes keep a folder's name with spaces in one piece. A machine without msgfmt fails
    // here too, as the shell's status is then not 0.
    std::string cmd = "msgfmt --check -o /dev/null '" + dir.file("m1.pot") + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << r.out;
    // A file without texts to translate is named.
    dir.write("ACE.PLT", std::vector<uint8_t>(1706, 0));
    // A file of 1,706 zero bytes is taken for a pilot file, so the refusal is about the kind of
    // file and not about damage.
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

// Of the five entries two are put in. The fuzzy one, the one with an empty msgstr and the one for
// OTHER.BRF must leave no trace. The untouched copy orig.brf is what the result is compared with.
TEST(XwfilePo, ImportChangesExactlyTheTranslatedTexts) {
    TempDir dir;
    auto before = brf::compose(brf_samples::usual());
    dir.write("M1.BRF", before);
    dir.write("orig.brf", before);
    write_text(dir.file("fr.po"), translated_po);
    result r = xw({"po", "import", dir.file("fr.po"), dir.file("M1.BRF")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The backup has the name of the file with a tilde and holds the bytes from before the import.
    EXPECT_EQ(dir.read("M1.BRF~"), before);
    // A text of another length changes its length line as well. The string also changes its
    // highlights, because the marks in the translation cover other characters than those in the
    // original.
    EXPECT_EQ(changed_lines(dir.file("orig.brf"), dir.file("M1.BRF")),
              (std::vector<std::string>{"tags[0].length", "tags[0].text", "strings[1].length",
                                        "strings[1].text", "strings[1].highlights"}));
    // The texts and their marks, as the next export shows them.
    r = xw({"po", "export", dir.file("M1.BRF")});
    // The new text now stands as msgid, since an export takes what the file holds. The {{ok} comes
    // back doubled: in the file it is a single brace.
    EXPECT_NE(r.out.find("msgid \"Groupe rouge\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\">Patrouille\\n\"\n"
                         "\"Volez jusqu'à la {h}balise{/h} et {b}attendez{/b}. {{ok}\"\n"),
              std::string::npos)
        << r.out;
    result show = xw({"show", dir.file("M1.BRF")});
    // The same text as show writes it, with $ for the line break where the PO file has \n. Marks
    // and the doubled brace look alike in both.
    EXPECT_NE(show.out.find("strings[1].text = \">Patrouille$Volez jusqu'\u00e0 la {h}balise{/h} "
                            "et {b}attendez{/b}. "
                            "{{ok}\""),
              std::string::npos)
        << show.out;
    // Again: nothing changes, nothing is written, and the status says so.
    dir.write("M1.BRF~", {1});
    // The backup was just replaced by a single byte as a marker. An import that wrote the file
    // again would also make a new backup and wipe the marker out.
    r = xw({"po", "import", dir.file("fr.po"), dir.file("M1.BRF")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(dir.read("M1.BRF~"), std::vector<uint8_t>{1});
}

// Each case has a good entry followed by a bad one. The file must keep its bytes even though the
// first entry could have gone in, so an import is all or nothing.
TEST(XwfilePo, ATranslationTheFileCannotHoldIsRefusedWithItsContext) {
    TempDir dir;
    auto before = brf::compose(brf_samples::usual());
    // Builds a header, a sound translation of tags[1] and then the entry under test. Its msgid is
    // just x, which is not the text in the file; without --stale=apply it would be left out as
    // stale and the check of its msgstr would not be reached.
    auto po = [](const std::string& ctx, const std::string& str) {
        return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgctxt \"M1.BRF tags[1]\"\nmsgid \"Target\"\nmsgstr \"Cible\"\n\n"
               "msgctxt \"M1.BRF " +
               ctx + "\"\nmsgid \"x\"\nmsgstr \"" + str + "\"\n";
    };
    // The lengths are one past each limit: 64 characters for a tag that holds 63, and 512 for a
    // string that holds 511. The bytes e2 98 83 are the snowman, U+2603. The last case bypasses
    // the builder because its fault is in the PO syntax itself, a quote that is not closed on its
    // line.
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
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.says);
        // Written afresh so that a case does not start from what an earlier one left behind.
        dir.write("M1.BRF", before);
        write_text(dir.file("t.po"), c.po);
        // Put in though its msgid is not the text now: what is put in is checked.
        result r = xw({"po", "import", "--stale=apply", dir.file("t.po"), dir.file("M1.BRF")});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("M1.BRF"), before);
        EXPECT_FALSE(dir.exists("M1.BRF~"));
    }
}

// Follows one small string through export and import, with highlight bytes other than 0 and 1 and
// with NULs at its end, and compares the whole file with one composed from the expected draft.
TEST(XwfilePo, EndNulsAndOddHighlightBytesStayWhereTheTextKeepsThem) {
    TempDir dir;
    brf::draft d;
    // One highlight byte goes with each character: a has 0, b has 9, and the two end NULs have 7
    // and 8. Any byte but 0 counts as highlighted in the export, so b gets the marks; the end NULs
    // are not shown.
    d.strings = {{std::string("ab\0\0", 4), {0, 9, 7, 8}}};
    dir.write("N.BRF", brf::compose(d));
    result r = xw({"po", "export", dir.file("N.BRF")});
    EXPECT_NE(r.out.find("msgid \"a{h}b{/h}\""), std::string::npos) << r.out;
    // This PO file has no header entry, and the import takes it all the same.
    write_text(dir.file("n.po"),
               "msgctxt \"N.BRF strings[0]\"\nmsgid \"a{h}b{/h}\"\nmsgstr \"{h}xy{/h}z\"\n");
    r = xw({"po", "import", "--no-backup", dir.file("n.po"), dir.file("N.BRF")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The marks give x and y the byte 1 and z the byte 0; the 9 of the old b is gone with it. The
    // two end NULs follow the longer text and keep their own 7 and 8, so the string grows from
    // four characters to five.
    d.strings = {{std::string("xyz\0\0", 5), {1, 1, 0, 7, 8}}};
    EXPECT_EQ(dir.read("N.BRF"), brf::compose(d));
}

}  // namespace

namespace {

// A PO file of the given entries (context without the file's name, msgid,
// msgstr, and "#, fuzzy" or other lines before it), with a UTF-8 header.
struct entry {
    // The texts go into the PO file as they are, so a quote, a backslash or a line break must
    // already be written as a PO escape.
    std::string context, id, str, before;
};
std::string po_of(const std::vector<entry>& entries, const std::string& file = "M1.BRF") {
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const entry& e : entries)
        po += "\n" + e.before + "msgctxt \"" +
              (e.context.find(' ') == std::string::npos ? file + " " + e.context : e.context) +
              "\"\nmsgid \"" + e.id + "\"\nmsgstr \"" + e.str + "\"\n";
    return po;
}

// An entry is judged by comparing its msgid with the text in the file now. The table mixes the
// possible outcomes and checks the counts, the messages, the status, the changed lines and the
// backup of each import.
TEST(XwfilePo, ImportPutsInOnlyWhatWasTranslatedFromTheTextNow) {
    TempDir dir;
    const auto before = brf::compose(brf_samples::usual());
    const entry fresh{"tags[0]", "Red group", "Groupe rouge", ""};
    // Its msgid is out of date, but its msgstr is already the title in the file. That counts as
    // unchanged and not as stale, so a second import of the same translation does not complain.
    const entry same{"strings[0]", "Old title", "Operation Patrol", ""};  // the file holds it
    const entry stale{"tags[1]", "Old target", "Vieille cible", ""};
    // A text that is no longer there counts as stale by default. With --stale=apply such an entry
    // is refused, as the test of refusals above shows.
    const entry gone{"strings[9]", "Gone", "Parti", ""};
    const entry other{"OTHER.BRF strings[0]", "Elsewhere", "Ailleurs", ""};
    const entry fuzzy{"strings[2]", "x", "y", "#, fuzzy\n"};
    const entry empty{"strings[3]", "x", "", ""};
    // In the first case the seven entries add up: fresh is applied, same is unchanged, stale and
    // gone are the two stale ones, other is not for this file, fuzzy and empty are the last two.
    // Status 0 goes with a changed file and 1 with one left as it was, even when the import went
    // well.
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<entry> entries;
        int status;
        std::vector<std::string> changed;
        std::string summary;
        std::vector<std::string> said;  // on standard error
    } cases[] = {
        {"one of each",
         {},
         {fresh, same, stale, gone, other, fuzzy, empty},
         0,
         {"tags[0].length", "tags[0].text"},
         "1 applied, 1 unchanged, 2 stale, 1 not for this file, 2 fuzzy or empty\n",
         {"t.po: M1.BRF tags[1] is stale: translated from \"Old target\", the text now is "
          "\"Target\"; left as it is (--stale=apply puts it in)",
          "t.po: M1.BRF strings[9] is stale: translated from \"Gone\", the file has no such "
          "text now"}},
        {"stale only: nothing changes",
         {},
         {stale, same},
         1,
         {},
         "0 applied, 1 unchanged, 1 stale, 0 not for this file, 0 fuzzy or empty\n",
         {"M1.BRF tags[1] is stale"}},
        {"stale put in all the same",
         {"--stale=apply"},
         {stale},
         0,
         {"tags[1].length", "tags[1].text"},
         "0 applied, 0 unchanged, 1 stale put in all the same, 0 not for this file, 0 fuzzy or "
         "empty\n",
         {"M1.BRF tags[1] is stale: translated from \"Old target\", the text now is \"Target\"; "
          "put in all the same (--stale=apply)"}},
        {"entries of another file only",
         {},
         {other},
         1,
         {},
         "0 applied, 0 unchanged, 0 stale, 1 not for this file, 0 fuzzy or empty (no entry's "
         "context begins with M1.BRF, the name of its file)\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("M1.BRF", before);
        dir.write("orig.brf", before);
        // Clears the backup of the case before, so that the check at the end of the loop speaks
        // for this case. The first time there is none, and the result is not looked at.
        std::remove(dir.file("M1.BRF~").c_str());
        write_text(dir.file("t.po"), po_of(c.entries));
        std::vector<std::string> args = {"po", "import"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.file("t.po"));
        args.push_back(dir.file("M1.BRF"));
        result r = xw(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The whole of standard output is compared, so the summary must be its only line.
        EXPECT_EQ(r.out, dir.file("M1.BRF") + ": " + c.summary);
        for (const std::string& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
        // An entry for another file is counted in the summary and is not worth a message, so
        // standard error must be empty there.
        if (c.said.empty()) {
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(changed_lines(dir.file("orig.brf"), dir.file("M1.BRF")), c.changed);
        // A backup is made exactly when something changed.
        EXPECT_EQ(dir.exists("M1.BRF~"), !c.changed.empty());
    }
    // From standard input, as a pipe from msgmerge gives it.
    dir.write("M1.BRF", before);
    // The copy orig.brf is still the one the loop wrote, so it serves for comparison here as well.
    // Messages name the source as standard input, where they had t.po before.
    result r = xw({"po", "import", "--no-backup", "-", dir.file("M1.BRF")}, po_of({fresh, stale}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("xwfile: standard input: M1.BRF tags[1] is stale"), std::string::npos)
        << r.err;
    EXPECT_EQ(changed_lines(dir.file("orig.brf"), dir.file("M1.BRF")),
              (std::vector<std::string>{"tags[0].length", "tags[0].text"}));
}

// The translations of a msginit'd template, set for the msgids given.
std::string translate(const std::string& po, const std::map<std::string, std::string>& as) {
    // Works line by line and remembers the last msgid. It handles a msgid that fits on one line;
    // one that starts with an empty string has the id "", as the header does, and stays
    // untranslated as long as the map has no such key.
    std::istringstream in(po);
    std::string out, line, id;
    while (std::getline(in, line)) {
        // Cuts off the seven characters up to and including the opening quote, and the closing
        // quote. For msgid "Red group", 17 characters long, that is substr(7, 9), which gives Red
        // group.
        if (line.rfind("msgid \"", 0) == 0) id = line.substr(7, line.size() - 8);
        // Only an empty msgstr is filled, so a translation that is already there is kept.
        if (line == "msgstr \"\"" && as.count(id)) line = "msgstr \"" + as.at(id) + "\"";
        out += line + "\n";
    }
    return out;
}

// A tool that is missing or ends with an error fails the test but does not stop it. The command is
// part of the failure message, as the tool's own messages are thrown away.
std::string run_tool(const std::string& cmd) {
    EXPECT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0) << cmd;
    return cmd;
}

// The translator's round with GNU gettext's own tools: a translation made
// from the first template, the designer's change to a text, the template
// made again and merged with msgmerge.
TEST(XwfilePo, ATextChangedSinceTheTranslationIsNeverOverwritten) {
    TempDir dir;
    const auto before = brf::compose(brf_samples::usual());
    dir.write("M1.BRF", before);
    // Opens a quote that each use has to close: q + "v1.pot'" gives the quoted path of v1.pot.
    const std::string q = "'" + dir.path() + "/";
    write_text(dir.file("v1.pot"), xw({"po", "export", dir.file("M1.BRF")}).out);
    // The locale matters: for French msginit leaves each msgstr empty, which translate() looks
    // for, while for English it would copy the msgid there. --no-translator keeps it from asking
    // for the translator's address.
    run_tool("msginit --no-translator -l fr_FR.UTF-8 -i " + q + "v1.pot' -o " + q + "fr.po'");
    std::ifstream made(dir.file("fr.po"));
    // Reads the whole file before it is written again under the same name. The extra parentheses
    // around the first argument keep the line from being read as the declaration of a function.
    std::string fr((std::istreambuf_iterator<char>(made)), std::istreambuf_iterator<char>());
    write_text(dir.file("fr.po"),
               translate(fr, {{"Red group", "Groupe rouge"}, {"Operation Patrol", "Patrouille"}}));
    // The designer renames the group after the template went out.
    ASSERT_EQ(xw({"set", "--no-backup", dir.file("M1.BRF"), "tags[0].text=\"Blue group\""}).status,
              0);
    // Kept so that the second half starts from the renamed group and the old title again, and not
    // from what the first import made of them.
    const auto changed = dir.read("M1.BRF");

    // The old translation: the title goes in, the renamed group stays.
    result r = xw({"po", "import", "--no-backup", dir.file("fr.po"), dir.file("M1.BRF")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("M1.BRF tags[0] is stale: translated from \"Red group\", the text now "
                         "is \"Blue group\""),
              std::string::npos)
        << r.err;
    // The check ends before the count of fuzzy or empty entries, which depends on how many texts
    // of the sample stay untranslated.
    EXPECT_NE(r.out.find(": 1 applied, 0 unchanged, 1 stale, 0 not for this file"),
              std::string::npos)
        << r.out;
    std::string shown = xw({"show", dir.file("M1.BRF")}).out;
    EXPECT_NE(shown.find("tags[0].text = \"Blue group\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("strings[0].text = \"Patrouille\""), std::string::npos) << shown;

    // Merged with the new template, the renamed group is fuzzy and left out.
    dir.write("M1.BRF", changed);
    write_text(dir.file("v2.pot"), xw({"po", "export", dir.file("M1.BRF")}).out);
    // msgmerge finds Blue group close to the old Red group, keeps the old translation for it and
    // marks the entry fuzzy. The title has not changed, so its translation carries over as it is.
    run_tool("msgmerge -q -o " + q + "fr2.po' " + q + "fr.po' " + q + "v2.pot'");
    r = xw({"po", "import", "--no-backup", dir.file("fr2.po"), dir.file("M1.BRF")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The renamed group was stale in the first half and brought a message. As a fuzzy entry it is
    // passed over without one.
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(": 1 applied, 0 unchanged, 0 stale, 0 not for this file"),
              std::string::npos)
        << r.out;
    shown = xw({"show", dir.file("M1.BRF")}).out;
    EXPECT_NE(shown.find("tags[0].text = \"Blue group\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("strings[0].text = \"Patrouille\""), std::string::npos) << shown;
    // Once more: nothing to put in, and the status says so.
    r = xw({"po", "import", "--no-backup", dir.file("fr2.po"), dir.file("M1.BRF")});
    EXPECT_EQ(r.status, 1) << r.err;
}

// What libgettextpo would take in silence and get wrong is refused, named.
TEST(XwfilePo, APoFileTheImportWouldMisreadIsRefusedAndNamed) {
    TempDir dir;
    const auto before = brf::compose(brf_samples::usual());
    std::string duplicates = po_of({});
    for (int i = 0; i <= 10000; ++i)
        duplicates += "\nmsgctxt \"M1.BRF tags[0]\"\nmsgid \"Red group\"\nmsgstr \"G\"\n";
    std::string raw_nul = po_of({{"tags[0]", "Red group", "R@x", ""}});
    // The @ holds the place for the NUL, since a NUL in the literal would have ended the string
    // there.
    raw_nul[raw_nul.find('@')] = '\0';
    struct Case {
        const char* what;
        std::string po;
        std::string says;
    } cases[] = {
        {"a NUL escape in a translation",
         po_of({{"tags[1]", "Target", "T", ""}, {"tags[0]", "Red group", "R\\0x", ""}}),
         "t.po:11: M1.BRF tags[0]: its msgstr holds a NUL (\\0)"},
        {"as hex", po_of({{"tags[0]", "Red group", "R\\x00", ""}}), "M1.BRF tags[0]: its msgstr"},
        {"as octal past a byte", po_of({{"tags[0]", "Red group", "R\\400", ""}}),
         "M1.BRF tags[0]: its msgstr"},
        {"in a msgid", po_of({{"tags[0]", "Red\\0 group", "R", ""}}), "M1.BRF tags[0]: its msgid"},
        {"a NUL byte", raw_nul, "t.po:7: a NUL byte"},
        {"a plural",
         "msgctxt \"M1.BRF tags[0]\"\nmsgid \"Red group\"\nmsgid_plural \"Red groups\"\n"
         "msgstr[0] \"Groupe rouge\"\nmsgstr[1] \"Groupes rouges\"\n",
         "t.po: M1.BRF tags[0] is a plural entry (msgid_plural); the game's texts have no plural "
         "forms"},
        {"another charset",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
         "msgctxt \"M1.BRF tags[0]\"\nmsgid \"Red group\"\nmsgstr \"Groupe \xe9\"\n",
         "t.po: its header names the charset ISO-8859-1; po import reads UTF-8 PO files"},
        {"10,000 duplicates", duplicates,
         "t.po:18: duplicate message definition; and 9997 more (10000 problems in all); "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("M1.BRF", before);
        write_text(dir.file("t.po"), c.po);
        result r = xw({"po", "import", "--stale=apply", dir.file("t.po"), dir.file("M1.BRF")});
        EXPECT_EQ(r.status, 2);
        // The output is cut in the failure message so that a list of 10,000 problems does not
        // flood the log.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 2000);
        EXPECT_NE(r.err.find("M1.BRF was not changed\n"), std::string::npos);
        // The bound is there for the duplicates: however many problems there are, the message
        // stays short.
        EXPECT_LT(r.err.size(), 1000u);
        EXPECT_EQ(dir.read("M1.BRF"), before);
        EXPECT_FALSE(dir.exists("M1.BRF~"));
    }
    // A NUL in another file's entry is that file's concern, and an escaped
    // backslash before a 0 is no NUL.
    dir.write("M1.BRF", before);
    // Three layers of escapes: the C++ literal puts C:\\0 \"x\" into the PO file, and that stands
    // for the text C:\0 "x", a backslash followed by the digit 0. A search for \0 that did not
    // skip pairs of backslashes would refuse it.
    write_text(dir.file("t.po"), po_of({{"tags[0]", "Red group", "C:\\\\0 \\\"x\\\"", ""},
                                        {"A.BRF tags[0]", "Red group", "R\\0x", ""}}));
    result r = xw({"po", "import", dir.file("t.po"), dir.file("M1.BRF")});
    EXPECT_EQ(r.status, 0) << r.err;
    // show escapes the backslash and the quotes again, so its line looks like the PO file's and
    // not like the text itself.
    EXPECT_NE(xw({"show", dir.file("M1.BRF")}).out.find("tags[0].text = \"C:\\\\0 \\\"x\\\"\""),
              std::string::npos);
}

// A template that lacks a file named would pass for a whole one.
TEST(XwfilePo, AnExportWithAFileItRefusesWritesNoTemplate) {
    TempDir dir;
    dir.write("M1.BRF", brf::compose(brf_samples::usual()));
    dir.write("ACE.PLT", std::vector<uint8_t>(1706, 0));
    // In two cases a good briefing comes before the file that is refused, which a template written
    // file by file would already have let out.
    struct Case {
        std::vector<std::string> files;
        const char* says;
    } cases[] = {
        {{"ACE.PLT"}, "ACE.PLT: a pilot file has no texts to translate"},
        {{"M1.BRF", "ACE.PLT"}, "no texts to translate"},
        {{"M1.BRF", "GONE.BRF"}, "GONE.BRF: No such file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"po", "export"};
        for (const std::string& f : c.files) args.push_back(dir.file(f));
        result r = xw(args);
        EXPECT_EQ(r.status, 2) << c.says;
        // Empty output matters because a template is usually sent to a file: part of one would
        // look like a complete template.
        EXPECT_EQ(r.out, "") << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("po export: no template was written"), std::string::npos) << r.err;
    }
}

}  // namespace
