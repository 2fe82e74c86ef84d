#include "host_io/file_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scenario.h"

namespace {

using support::TempDir;

TEST(FileLookup, FindsANameWhateverItsCase) {
    TempDir dir;
    const std::string d = dir.path() + "/";
    ::mkdir((d + "Pilots").c_str(), 0755);
    dir.write("Pilots/Ace.Plt", {1});
    dir.write("Pilots/ACE.PBK", {2});
    dir.write("Pilots/ace.pbk", {3});
    dir.write("two.plt", {4});
    dir.write("TWO.PLT", {5});
    dir.write("back\\slash.plt", {6});
    struct Case {
        std::string name, found;
    } cases[] = {
        {d + "pilots/ace.plt", d + "Pilots/Ace.Plt"},
        {d + "PILOTS\\ACE.PLT", d + "Pilots/Ace.Plt"},
        {d + "Pilots/ACE.PBK", d + "Pilots/ACE.PBK"},  // the exact name first
        {d + "pilots/Ace.pbk", d + "Pilots/ACE.PBK"},  // else the smallest
        {d + "two.plt", d + "two.plt"},
        {d + "Two.plt", d + "TWO.PLT"},
        {d + "back\\slash.plt", d + "back\\slash.plt"},  // a name that exists as typed
        {d + "nowhere/ace.plt", d + "nowhere/ace.plt"},
        {d + "PILOTS\\missing.plt", d + "Pilots/missing.plt"},
    };
    for (const Case& c : cases) EXPECT_EQ(host_io::find_host_path(c.name), c.found) << c.name;
    EXPECT_EQ(host_io::host_directory(d + "Pilots/Ace.Plt"), d + "Pilots/");
    EXPECT_EQ(host_io::find_in_any_case(d + "Pilots/", "ace.PBK"), "ACE.PBK");
}

// A link to nothing never hides a file or a folder that differs from it
// only in case; it is the answer only where nothing else has the name.
TEST(FileLookup, ALinkToNothingGivesWayToANameThatLeadsSomewhere) {
    TempDir dir;
    const std::string d = dir.path() + "/";
    dir.write("convoy.xwi", {1});
    ::symlink("gone", (d + "CONVOY.XWI").c_str());
    ::symlink("gone", (d + "ALONE.XWI").c_str());
    ::symlink("gone", (d + "alone.xwi").c_str());
    ::symlink("gone", (d + "back\\slash.xwi").c_str());
    ::mkdir((d + "mission").c_str(), 0755);
    ::symlink("gone", (d + "MISSION").c_str());
    dir.write("mission/patrol.xwi", {2});
    struct Case {
        std::string name, found;
    } cases[] = {
        {d + "CONVOY.XWI", d + "convoy.xwi"},
        {d + "Convoy.Xwi", d + "convoy.xwi"},
        {d + "ALONE.XWI", d + "ALONE.XWI"},  // links alone: the exact one
        {d + "Alone.xwi", d + "ALONE.XWI"},  // else the smallest
        {d + "MISSION/PATROL.XWI", d + "mission/patrol.xwi"},
        {d + "back\\slash.xwi", d + "back\\slash.xwi"},  // a link to nothing as typed
    };
    for (const Case& c : cases) EXPECT_EQ(host_io::find_host_path(c.name), c.found) << c.name;
    EXPECT_EQ(host_io::find_in_any_case(d, "CONVOY.XWI"), "convoy.xwi");
    EXPECT_EQ(host_io::find_in_any_case(d, "alone.XWI"), "ALONE.XWI");
    EXPECT_EQ(host_io::host_directory("ACE.PLT"), "");
}

}  // namespace
