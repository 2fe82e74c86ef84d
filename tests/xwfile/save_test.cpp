// How xwfile saves: backups, locks, files changed meanwhile, failures in place.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "host_io/host_io.h"
#include "support/scenario.h"
#include "xwfile/command.h"
#include "xwfile/loaded_file.h"
#include "xwfile/program.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;

using xwtest::result;
using xwtest::xw;

std::string field_line(const std::string& path, const std::string& name) {
    std::string out = xw({"show", path}).out;
    size_t at = out.find("\n" + name + " = ");
    if (at == std::string::npos) return {};
    return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

// Two sets of one pilot at once take turns: both changes are in the file,
// whether or not an older backup is there.
TEST(XwfileSave, TwoSetsAtOnceKeepBothChanges) {
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        TempDir dir;
        ASSERT_TRUE(dir.write("A.PLT", support::example_file("ACE.PLT")));
        if (run % 2 == 1) {
            ASSERT_TRUE(dir.write("A.PLT~", support::example_file("ACE.PLT")));
        }
        const std::string path = dir.file("A.PLT");
        std::fflush(nullptr);
        pid_t a = ::fork();
        if (a == 0) ::_exit(xw({"set", path, "rank=4"}).status);
        pid_t b = ::fork();
        if (b == 0) ::_exit(xw({"set", path, "tod_total_score=999"}).status);
        int sa = -1, sb = -1;
        ::waitpid(a, &sa, 0);
        ::waitpid(b, &sb, 0);
        EXPECT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
        EXPECT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
        EXPECT_EQ(field_line(path, "rank"), "rank = 4  (Commander)");
        EXPECT_EQ(field_line(path, "tod_total_score"), "tod_total_score = 999");
    }
}

// A file another program (one that takes no lock) changed between the read
// and the replace is not written, whichever way it was changed.
TEST(XwfileSave, AFileChangedSinceItWasReadIsNotWritten) {
    struct Case {
        const char* what;
        bool renamed;  // a new file renamed over it, else written where it is
    };
    for (const Case& c : {Case{"renamed over", true}, Case{"written in place", false}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto original = support::example_file("ACE.PLT");
        ASSERT_TRUE(dir.write("A.PLT", original));
        const std::string path = dir.file("A.PLT");
        std::istringstream in;
        std::ostringstream out, err;
        xwfile::streams io{in, out, err};
        auto f = xwfile::load_for(path, {}, io, true);
        ASSERT_TRUE(f);
        auto theirs = original;
        theirs[1] ^= 0xFF;
        if (c.renamed) {
            ASSERT_TRUE(dir.write("incoming", theirs));
            ASSERT_EQ(::rename(dir.file("incoming").c_str(), path.c_str()), 0);
        } else {
            FILE* w = std::fopen(path.c_str(), "r+b");
            ASSERT_NE(w, nullptr);
            std::fputc(theirs[1], w);  // at offset 0: the size stays
            std::fseek(w, 1, SEEK_SET);
            std::fputc(theirs[1], w);
            std::fclose(w);
            theirs[0] = theirs[1];
            struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
            ::utimensat(AT_FDCWD, path.c_str(), later, 0);
        }
        auto mine = f->bytes;
        mine[2] ^= 0x0F;
        EXPECT_FALSE(xwfile::save_file(path, mine, true, io, &f->source));
        EXPECT_NE(err.str().find("was changed by another program since it was read; it was not "
                                 "written"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(dir.read("A.PLT"), theirs);
        EXPECT_FALSE(dir.exists("A.PLT~")) << "a backup of a file not written";
    }
}

// A backup over an older one is a new file: the pilot file's mode and group,
// our own owner, never the old file's inode.
TEST(XwfileSave, ABackupOverAStrangersOldOneIsANewFileOfTheSourcesMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to plant a file of another user";
    TempDir dir;
    auto original = support::example_file("ACE.PLT");
    ASSERT_TRUE(dir.write("A.PLT", original));
    ASSERT_TRUE(dir.write("A.PLT~", std::vector<uint8_t>(10, 1)));
    ::chmod(dir.file("A.PLT").c_str(), 0600);
    ::chmod(dir.file("A.PLT~").c_str(), 0666);
    ASSERT_EQ(::chown(dir.file("A.PLT~").c_str(), 65534, 65534), 0);
    struct stat old_backup {};
    ::stat(dir.file("A.PLT~").c_str(), &old_backup);
    result r = xw({"set", dir.file("A.PLT"), "rank=4"});
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat backup {
    }, source{};
    ::stat(dir.file("A.PLT~").c_str(), &backup);
    ::stat(dir.file("A.PLT").c_str(), &source);
    EXPECT_EQ(backup.st_mode & 07777, 0600u);
    EXPECT_EQ(backup.st_uid, ::geteuid());
    EXPECT_EQ(backup.st_gid, source.st_gid);
    EXPECT_NE(backup.st_ino, old_backup.st_ino);
    EXPECT_EQ(dir.read("A.PLT~"), original);
}

// In place (a directory that takes no new file), a file that grows past a
// full disk or the file-size limit stays as it was, and a write that fails
// once old bytes were written over says that the file is damaged.
TEST(XwfileSave, InPlaceFailuresSayWhetherTheFileIsAsItWas) {
    struct Case {
        const char* what;
        bool fallocate;
        long long room;
        int eio_after;
        unsigned long size_limit;
        const char* said;
        bool damaged;
    };
    const Case cases[] = {
        {"no fallocate, the disk fills half-way", false, 16384, -1, 0,
         "could not be written: No space left on device; it is as it was", false},
        {"the file-size limit", true, -1, -1, 16384,
         "could not be written: File too large; it is as it was", false},
        {"the disk fails after the head", true, -1, 1, 0,
         "could not be written whole (Input/output error): it was written over in part and is "
         "damaged; no backup of it was made",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto small = support::example_file("PATROL.XWI");
        ASSERT_TRUE(dir.write("M.XWI", small));
        // The mission with as many vehicles as a mission may have, as a dump.
        ASSERT_TRUE(dir.write("big.xwi", [&] {
            auto b = small;
            b.insert(b.begin() + 206, (255 - b[202]) * size_t{148}, 0);
            b[202] = 255;
            return b;
        }()));
        std::string big_json = xw({"dump", dir.file("big.xwi")}).out;
        ASSERT_TRUE(dir.write("big.json", std::vector<uint8_t>(big_json.begin(), big_json.end())));
        ::chmod(dir.file("M.XWI").c_str(), 0666);
        ::chmod(dir.file("big.json").c_str(), 0644);
        ::chmod(dir.path().c_str(), 0555);
        int r = support::as_ordinary_user([&] {
            host_io::testing::allow_fallocate(c.fallocate);
            host_io::testing::disk_room(c.room);
            host_io::testing::failing_writes writes;
            if (c.eio_after >= 0) writes.start(EIO, 1, c.eio_after);
            int st = 0;
            std::string err;
            {
                std::unique_ptr<support::FileSizeLimit> limit;
                if (c.size_limit > 0)
                    limit = std::make_unique<support::FileSizeLimit>(c.size_limit);
                result w = xw({"write", "--no-backup", dir.file("big.json"), dir.file("M.XWI")});
                st = w.status;
                err = w.err;
            }
            host_io::testing::disk_room(-1);
            bool said = err.find(c.said) != std::string::npos;
            if (!said) std::fprintf(stderr, "said: %s", err.c_str());
            return st + (said ? 0 : 100);
        });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(r, 2);
        auto now = dir.read("M.XWI");
        if (!c.damaged) {
            EXPECT_EQ(now, small);
        }
    }
}

}  // namespace
