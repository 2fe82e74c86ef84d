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
    EXPECT_EQ(host_io::host_directory("ACE.PLT"), "");
}

}  // namespace
