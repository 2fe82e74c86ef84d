/*
 * Pins how program arguments turn into options, values and file names, through tables of literal
 * cases. parse_option is checked for the code it returns, the value it hands back and the
 * upper-cased argument it leaves in place. split_path is checked part by part and then through
 * join_path, which must rebuild the same path. names_for_argument gets arguments that are already
 * in upper case, the form parse_option leaves. Each row runs under a trace of its argument, so a
 * failure names its case.
 */
#include "talmo/command_line.h"

#include <gtest/gtest.h>

namespace {

using talmo::names_for_argument;
using talmo::option_table;
using talmo::parse_option;
using talmo::split_path;

struct option_case {
    const char* argument;
    // 0 for the ASSUME forms, 1 for the help forms, -1 for an option that matches neither, and -2
    // for a path or name.
    int16_t code;
    // A leading "NO" is reported here and not in the code, so "/NOASSUME" and "-a=no" give the
    // same pair, 0 and "NO".
    const char* value;
    const char* upper;  // the argument after the call
};

TEST(ParseOption, Table) {
    const option_case cases[] = {
        // Every option form: "/" or "-", any prefix, longer text after the
        // keyword, "NO" before it, a value after "=".
        {"/a", 0, "", "/A"},
        {"/ASSUME", 0, "", "/ASSUME"},
        {"-assume", 0, "", "-ASSUME"},
        {"-a", 0, "", "-A"},
        {"/NOASSUME", 0, "NO", "/NOASSUME"},
        {"-noassume", 0, "NO", "-NOASSUME"},
        {"/assumexyz", 0, "", "/ASSUMEXYZ"},
        {"-a=no", 0, "NO", "-A=NO"},
        {"/a=/x", 0, "/X", "/A=/X"},  // a value may hold a "/"
        {"/=/x/y", 0, "/X/Y", "/=/X/Y"},
        {"/ass", 0, "", "/ASS"},
        {"/assume", 0, "", "/ASSUME"},
        {"-ASSUMEXYZ", 0, "", "-ASSUMEXYZ"},
        {"/assume=no", 0, "NO", "/ASSUME=NO"},
        {"/a=x", 0, "X", "/A=X"},
        {"/noassume", 0, "NO", "/NOASSUME"},
        {"/NOa", 0, "NO", "/NOA"},
        {"/", 0, "", "/"},
        {"-", 0, "", "-"},
        {"/=5", 0, "5", "/=5"},
        {"/h", 1, "", "/H"},
        {"/help", 1, "", "/HELP"},
        {"-Helpme", 1, "", "-HELPME"},
        {"-?", 1, "", "-?"},
        {"/?", 1, "", "/?"},
        {"/HELP", 1, "", "/HELP"},
        {"-h", 1, "", "-H"},
        {"/?x", 1, "", "/?X"},
        {"/nohelp", 1, "NO", "/NOHELP"},
        {"/no", -1, "", "/NO"},
        {"/x", -1, "", "/X"},
        {"/asx", -1, "", "/ASX"},
        {"/noxyz", -1, "", "/NOXYZ"},
        {"-/x", -1, "", "-/X"},  // only "/" starts a path
        {"-a/b", -1, "", "-A/B"},
        {"/a\\b", -1, "", "/A\\B"},
        // A second "/" before any "=": a path from the root.
        {"/home/me/xwing/ace", -2, "/HOME/ME/XWING/ACE", "/HOME/ME/XWING/ACE"},
        {"/tmp/Ace.plt", -2, "/TMP/ACE.PLT", "/TMP/ACE.PLT"},
        {"/a/", -2, "/A/", "/A/"},
        {"/assume/ace", -2, "/ASSUME/ACE", "/ASSUME/ACE"},
        {"//", -2, "//", "//"},
        {"/x/a=b", -2, "/X/A=B", "/X/A=B"},
        {"ace", -2, "ACE", "ACE"},
        {"d:\\xwing\\ace", -2, "D:\\XWING\\ACE", "D:\\XWING\\ACE"},
        {"", -2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        std::string arg = c.argument;
        // Starts dirty, so a row that expects an empty value proves that parse_option cleared it.
        std::string value = "left over";
        EXPECT_EQ(parse_option(arg, option_table, value), c.code);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(arg, c.upper);
    }
}

TEST(SplitPath, Parts) {
    struct path_case {
        const char* path;
        const char *drive, *directory, *name, *extension;
    };
    // The extension starts at the first dot of the last component and includes it: "ACE.X.Y" gives
    // "ACE" and ".X.Y", while the dots of "..\ACE" stay in the directory.
    const path_case cases[] = {
        {"ACE.PLT", "", "", "ACE", ".PLT"},
        {"D:\\XWING\\ACE.PLT", "D:", "\\XWING\\", "ACE", ".PLT"},
        {"ACE.SAV", "", "", "ACE", ".SAV"},
        {"..\\ACE", "", "..\\", "ACE", ""},
        {"PILOTS/ACE.PLT", "", "PILOTS/", "ACE", ".PLT"},
        {"A/B\\C/ACE.X.Y", "", "A/B\\C/", "ACE", ".X.Y"},
        {"C:ACE", "C:", "", "ACE", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        talmo::path_parts p = split_path(c.path);
        EXPECT_EQ(p.drive, c.drive);
        EXPECT_EQ(p.directory, c.directory);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.extension, c.extension);
        // Joining must give the path back unchanged, so mixed separators and the drive's colon
        // have to survive the split.
        EXPECT_EQ(talmo::join_path(p.drive, p.directory, p.name, p.extension), c.path);
    }
}

TEST(NamesForArgument, PilotBackupAndName) {
    struct name_case {
        const char* argument;  // as parse_option leaves it
        const char *pilot, *backup, *name;
    };
    // ".PLT" is added when the argument holds no dot. The backup name swaps an existing extension
    // for ".PBK": "ACE.SAV" gives "ACE.PBK".
    const name_case cases[] = {
        {"ACE", "ACE.PLT", "ACE.PBK", "ACE"},
        {"/HOME/ME/XWING/ACE", "/HOME/ME/XWING/ACE.PLT", "/HOME/ME/XWING/ACE.PBK", "ACE"},
        {"D:\\XWING\\ACE", "D:\\XWING\\ACE.PLT", "D:\\XWING\\ACE.PBK", "ACE"},
        {"ACE.SAV", "ACE.SAV", "ACE.PBK", "ACE"},
        // The dots of the parent directory count: no extension is added.
        {"..\\ACE", "..\\ACE", "..\\ACE.PBK", "ACE"},
        {"PILOTS/ACE", "PILOTS/ACE.PLT", "PILOTS/ACE.PBK", "ACE"},
        {"A_VERY_LONG_PILOT_NAME", "A_VERY_LONG_PILOT_NAME.PLT", "A_VERY_LONG_PILOT_NAME.PBK",
         "A_VERY_LONG_PILOT_NAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        talmo::pilot_names n = names_for_argument(c.argument);
        EXPECT_EQ(n.pilot_path, c.pilot);
        EXPECT_EQ(n.backup_path, c.backup);
        EXPECT_EQ(n.pilot_name, c.name);
    }
}

}  // namespace
