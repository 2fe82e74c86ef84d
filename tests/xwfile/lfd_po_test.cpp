// xwfile po export and po import on LFD files: one entry per TEXT
// substring, and translations put back with every length and the RMAP.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lfd_file/lfd_file.h"
#include "support/lfd_builder.h"
#include "support/scenario.h"
#include "xwfile/program.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::lfd_bytes;
using support::nul_list;
using support::TempDir;
using support::text_bytes;

using xwtest::result;
using xwtest::xw;

// The \x02 literal is split because a hex escape takes every hex digit after it, so the d and e of
// "depot" would join it. Strings[0] of tour1 holds the file name that export leaves out, the VOIC
// is a resource without text, and credits has byte 0x82, é in code page 437, followed by an empty
// substring.
std::vector<uint8_t> missions_lfd() {
    return lfd_bytes({{"TEXT", "tour1",
                       text_bytes({nul_list({"M1"}), nul_list({"Strike"}),
                                   nul_list({"Hit the \x02"
                                             "depot",
                                             "{now}\x0a"})})},
                      {"VOIC", "v", {0, 1}},
                      {"TEXT", "credits", text_bytes({nul_list({"Caf\x82", ""})})}});
}

// Every entry of an export with its msgstr set to the msgid, or to `with`
// for the msgid `change`.
std::string translated(const std::string& pot, const std::string& change = "",
                       const std::string& with = "") {
    std::string out;
    std::istringstream in(pot);
    std::string line, id;
    while (std::getline(in, line)) {
        // The id keeps its quotes and po escapes, so `change` must be spelled as in the export,
        // "Hit the {b}depot" for instance. Only msgids and msgstrs that sit on one line are
        // handled.
        if (line.rfind("msgid ", 0) == 0) id = line.substr(6);
        // The po header has an empty msgid, so its msgstr is left alone. `with` is pasted in
        // unescaped and must already be valid po text.
        if (line == "msgstr \"\"" && id != "\"\"")
            line = "msgstr " + (id == "\"" + change + "\"" ? "\"" + with + "\"" : id);
        out += line + "\n";
    }
    return out;
}

TEST(XwfileLfdPo, ExportHasEachSubstringButTheTourFileNames) {
    TempDir dir;
    dir.write("MISSIONS.LFD", missions_lfd());
    result r = xw({"po", "export", dir.file("MISSIONS.LFD")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each piece is searched for on its own, so their order in the export isn't checked.
    for (const char* entry : {
             "#. TEXT tour1: tour 1, the title of mission 1.\n"
             "#. {b}...{/b} are the game's highlight marks; {{ is a {.\n"
             "msgctxt \"MISSIONS.LFD resources[1].strings[1].substrings[0]\"\n"
             "msgid \"Strike\"\n",
             "#. TEXT tour1: tour 1, line 1 of mission 1's description.\n",
             "msgid \"Hit the {b}depot\"\n",
             "msgid \"{{now}\xe2\x97\x99\"\n",  // a control byte as its PC picture
             "#. TEXT credits, string 0, substring 0.\n",
             "msgid \"Caf\xc3\xa9\"\n",
         }) {
        EXPECT_NE(r.out.find(entry), std::string::npos) << entry << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("msgid \"M1\""), std::string::npos) << r.out;
}

TEST(XwfileLfdPo, ImportPutsTranslationsBackAndRefusesWhatCannotBeHeld) {
    TempDir dir;
    const auto original = missions_lfd();
    dir.write("MISSIONS.LFD", original);
    std::string pot = xw({"po", "export", dir.file("MISSIONS.LFD")}).out;

    // Every text translated as itself gives back the file, and changes nothing.
    std::ofstream(dir.file("same.po")) << translated(pot);
    result r = xw({"po", "import", "--no-backup", dir.file("same.po"), dir.file("MISSIONS.LFD")});
    // Status 1 means nothing was changed, as against 0 for a file rewritten and 2 for a refusal.
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(dir.read("MISSIONS.LFD"), original);

    // The new title has 23 bytes against 6 for "Strike", so the lengths around it must grow too.
    // The temporary stream closes at the end of the statement, before the import reads the file.
    std::ofstream(dir.file("de.po")) << translated(pot, "Strike", "Angriff im Morgengrauen");
    r = xw({"po", "import", "--no-backup", dir.file("de.po"), dir.file("MISSIONS.LFD")});
    ASSERT_EQ(r.status, 0) << r.err;
    lfd::image im = lfd::parse(dir.read("MISSIONS.LFD"));
    EXPECT_EQ(lfd::parse_text(im.resources[1].data)->strings[1],
              nul_list({"Angriff im Morgengrauen"}));
    // The RMAP is resource 0, which puts tour1 at 1 and the VOIC at 2. Rebuilding it from the
    // parsed image shows whether the stored one kept up with the longer TEXT.
    EXPECT_EQ(lfd::rmap_data(im), im.resources[0].data);
    EXPECT_EQ(im.resources[2].data, lfd::parse(original).resources[2].data);

    // The file now holds the German title, so a refused import is compared with this state and not
    // with `original`.
    const auto now = dir.read("MISSIONS.LFD");
    struct row {
        const char* with;
        const char* why;
    } rows[] = {
        {"\xe2\x82\xac", "U+20AC is not in code page 437"},
        {"two\\nlines", "a substring is one line"},
        {"{x}", "unknown mark"},
    };
    for (const row& x : rows) {
        SCOPED_TRACE(x.with);
        std::ofstream(dir.file("bad.po")) << translated(pot, "Hit the {b}depot", x.with);
        r = xw({"po", "import", "--no-backup", dir.file("bad.po"), dir.file("MISSIONS.LFD")});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(x.why), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("MISSIONS.LFD"), now);
    }
}

}  // namespace
