/*
 * Tests three file functions on real files: saving an image over the start of a file, making a
 * backup copy and reading a file's first bytes. Each test works in its own temporary directory,
 * then checks the result and, where it matters, the bytes read back and the names left in the
 * directory, so that a stray helper file shows up. Failures are provoked with a size limit,
 * missing paths, a directory in place of a file and a device.
 */
#include "brenok/shell/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scenario.h"

namespace {

using brenok::io_result;
using support::TempDir;

// Byte i is seed + 7 * i modulo 256. Two different seeds differ at every offset, so an old byte
// cannot pass for a new one.
std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

using support::FileSizeLimit;

TEST(SaveInPlace, KeepsTailLengthAndMode) {
    TempDir dir;
    auto original = bytes(3000, 1);
    dir.write("F", original);
    ::chmod(dir.file("F").c_str(), 0604);
    // The image covers 1706 of the 3000 bytes, so the last 1294 must come through unchanged.
    auto image = bytes(1706, 99);
    ASSERT_EQ(brenok::save_in_place(dir.file("F"), image.data(), image.size()), io_result::ok);
    auto after = dir.read("F");
    ASSERT_EQ(after.size(), 3000u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), after.begin()));
    EXPECT_TRUE(std::equal(after.begin() + 1706, after.end(), original.begin() + 1706));
    struct stat st {};
    ::stat(dir.file("F").c_str(), &st);
    // The mask drops the file type bits. 0604 is an unlikely mode for a newly created file, so it
    // shows that the mode was carried over.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"F"});
}

TEST(SaveInPlace, ShortFileGrowsToTheImage) {
    TempDir dir;
    dir.write("F", bytes(10, 3));
    auto image = bytes(206, 5);
    ASSERT_EQ(brenok::save_in_place(dir.file("F"), image.data(), image.size()), io_result::ok);
    EXPECT_EQ(dir.read("F"), image);
}

TEST(SaveInPlace, FailedWriteLeavesTheFileWhole) {
    TempDir dir;
    auto original = bytes(1706, 1);
    dir.write("ACE.PLT", original);
    auto image = bytes(1706, 50);
    io_result r;
    {
        // 1000 is less than the image's 1706 bytes, so the write cannot finish. The block ends the
        // limit before the checks.
        FileSizeLimit limit(1000);
        r = brenok::save_in_place(dir.file("ACE.PLT"), image.data(), image.size());
    }
    EXPECT_EQ(r, io_result::short_io);
    EXPECT_EQ(dir.read("ACE.PLT"), original);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ACE.PLT"}) << "the half-written new file is gone";
}

TEST(SaveInPlace, WritesThroughALinkToItsTarget) {
    TempDir dir;
    dir.write("real.plt", bytes(1706, 1));
    ::symlink("real.plt", dir.file("link.plt").c_str());
    auto image = bytes(1706, 9);
    ASSERT_EQ(brenok::save_in_place(dir.file("link.plt"), image.data(), image.size()), io_result::ok);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the target.
    ASSERT_EQ(::lstat(dir.file("link.plt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is still a link";
    EXPECT_EQ(dir.read("real.plt"), image);
}

TEST(SaveInPlace, MissingFileOrDirectoryCannotBeOpened) {
    TempDir dir;
    auto image = bytes(16, 0);
    EXPECT_EQ(brenok::save_in_place(dir.file("none"), image.data(), image.size()), io_result::open_failed);
    ::mkdir(dir.file("d").c_str(), 0755);
    EXPECT_EQ(brenok::save_in_place(dir.file("d"), image.data(), image.size()), io_result::open_failed);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"d"}) << "no file is created";
}

TEST(SaveInPlace, DirectoryThatTakesNoNewFileIsWrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root creates files in any directory";
    TempDir dir;
    dir.write("F", bytes(100, 1));
    ::chmod(dir.path().c_str(), 0555);
    auto image = bytes(50, 7);
    // With mode 0555 no file can be created next to F. This is EXPECT, not ASSERT, so that the
    // chmod after it also runs when the save fails and the directory can be emptied again.
    EXPECT_EQ(brenok::save_in_place(dir.file("F"), image.data(), image.size()), io_result::ok);
    ::chmod(dir.path().c_str(), 0755);
    auto after = dir.read("F");
    EXPECT_TRUE(std::equal(image.begin(), image.end(), after.begin()));
    EXPECT_EQ(after.size(), 100u);
}

TEST(BackupCopy, CopiesByteForByteAndNeverOverwrites) {
    TempDir dir;
    auto original = bytes(5000, 4);
    // The space, $, ; and quote in the name would break a copy made through an unquoted shell
    // command.
    dir.write("a b$;'q.xwi", original);
    EXPECT_TRUE(brenok::make_backup_copy(dir.file("a b$;'q.xwi"), dir.file("TMP1.$$$")));
    EXPECT_EQ(dir.read("TMP1.$$$"), original);
    // An existing target must make the copy fail and keep its own three bytes.
    dir.write("TMP2.$$$", {1, 2, 3});
    EXPECT_FALSE(brenok::make_backup_copy(dir.file("a b$;'q.xwi"), dir.file("TMP2.$$$")));
    EXPECT_EQ(dir.read("TMP2.$$$"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(BackupCopy, FailedCopyLeavesNoPartFile) {
    TempDir dir;
    dir.write("big", bytes(4000, 4));
    bool ok;
    {
        FileSizeLimit limit(1000);
        ok = brenok::make_backup_copy(dir.file("big"), dir.file("TMP1.$$$"));
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(dir.exists("TMP1.$$$"));
}

}  // namespace

namespace {

TEST(FileStart, ReadsNoMoreThanAsked) {
    support::TempDir dir;
    dir.write("F", std::vector<uint8_t>(100000, 7));
    std::vector<uint8_t> b;
    ASSERT_EQ(brenok::read_file_start(dir.file("F"), 1706, b), brenok::io_result::ok);
    EXPECT_EQ(b.size(), 1706u);
    // A device that never ends: the read stops at the limit.
    ASSERT_EQ(brenok::read_file_start("/dev/zero", 1706, b), brenok::io_result::ok);
    // b held 1706 sevens from the first read, so this also shows that a read replaces the old
    // contents instead of adding to them.
    EXPECT_EQ(b, std::vector<uint8_t>(1706, 0));
    EXPECT_FALSE(brenok::make_backup_copy("/dev/zero", dir.file("TMP1.$$$"))) << "no copy of a device";
    EXPECT_FALSE(dir.exists("TMP1.$$$"));
}

}  // namespace
