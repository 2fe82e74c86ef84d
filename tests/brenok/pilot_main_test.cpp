/*
 * Runs the whole program on a scripted terminal with a zero-filled pilot file of 1706 bytes, and
 * checks that quitting at once ends with status 0, prints nothing and leaves the backup copy in
 * the file's directory.
 */
#include <gtest/gtest.h>

#include "brenok/program.h"
#include "pilot_file/pilot.h"
#include "support/scenario.h"
#include "textscreen/keys.h"

namespace {

using support::TempDir;
using ts::ScriptedTerminal;
namespace key = ts::key;

support::RunResult run(ScriptedTerminal& term, const std::vector<std::string>& args) {
    std::vector<const char*> argv{"brenok"};
    for (auto& a : args) argv.push_back(a.c_str());
    return support::run_captured([&] {
        return brenok::run_brenok(static_cast<int>(argv.size()), argv.data(), [&] { return &term; });
    });
}

TEST(PilotMain, QuitFromMenuLeavesFileAlone) {
    TempDir dir;
    std::vector<uint8_t> bytes(1706, 0);
    dir.write("ACE.PLT", bytes);
    ScriptedTerminal term;
    // Space is used up by the logo, so Esc is the key that reaches the menu.
    term.key(key::space).key(key::esc);
    auto r = run(term, {dir.file("ACE.PLT")});
    EXPECT_FALSE(r.exhausted);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(dir.exists("TMP1.$$$"));
}

}  // namespace
