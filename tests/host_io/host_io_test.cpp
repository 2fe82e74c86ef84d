/*
 * Exercises host_io's reading, replacing, copying, probing, backup and locking of files on real
 * files in temporary directories, then compares the bytes, mode bits, leftover names and returned
 * status. File contents come from a seeded pattern, so what a file should hold can be rebuilt from
 * a length and a seed and spliced as a new head followed by an old tail. Failures are provoked
 * with file-size limits, permission bits, signals and the switches in host_io::testing. Those
 * switches outlast the call that sets them, so a change has to be undone, or confined to a child
 * process, before the next test. Checks that rely on a refused permission run as an ordinary user,
 * because root passes the kernel's permission checks.
 */
#include "host_io/host_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "support/scenario.h"

namespace {

using host_io::status;
using support::FileSizeLimit;
using support::TempDir;

// Fills n bytes with seed + 7i, cut to eight bits: bytes(3, 1) is 1, 8, 15. Two different seeds
// differ at each index, so a single byte taken from the wrong file makes a comparison fail. The
// pattern repeats after 256 bytes, as 7 is odd.
std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Models what a replace should leave: the whole head, then `rest` from offset `from` on. With a
// head of 1706 and a rest of 3000 bytes, 1294 bytes are appended and the result is 3000 long. A
// rest no longer than `from` adds nothing, and the size check keeps the iterator inside the vector
// in that case.
std::vector<uint8_t> joined(const std::vector<uint8_t>& head, const std::vector<uint8_t>& rest,
                            size_t from) {
    std::vector<uint8_t> out = head;
    if (rest.size() > from)
        out.insert(out.end(), rest.begin() + static_cast<long>(from), rest.end());
    return out;
}

// Passes the same path as target and as tail source, so whatever lies beyond the new head is kept
// from the file being replaced. It drops the error number and gives back the status alone; tests
// that need the errno call host_io::replace themselves.
status replace_own(const std::string& path, const std::vector<uint8_t>& head,
                   bool have_backup = false) {
    return host_io::replace(path, head.data(), head.size(), path, have_backup).st;
}

// Follows links, so it reports the mode of the file a name leads to. The zeroed struct makes a
// failed stat come out as mode 0, which fails the comparisons made with it here.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// ---- Replacing a file ----

TEST(Replace, HeadAndTheRestOfTheSourceFromTheHeadsEnd) {
    struct Case {
        const char* what;
        size_t head, target, source;  // sizes; source 0: the target itself
    };
    // The sizes put the source's end after, at and before the head's end. A target of 10 bytes
    // under a head of 206 ends up 206 long, as there is no tail. With another file of 1000 bytes
    // under a head of 1706, the result is 1706 bytes and nothing of the old 5000-byte target may
    // survive.
    const Case cases[] = {
        {"own tail kept", 1706, 3000, 0},
        {"own file as long as the head", 1705, 1705, 0},
        {"short file grows to the head", 206, 10, 0},
        {"tail of another file", 1706, 100, 3412},
        {"other file shorter than the head", 1706, 5000, 1000},
        {"new file", 1706, 0, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto original = bytes(c.target, 1);
        auto other = bytes(c.source, 2);
        if (c.target != 0) dir.write("T", original);
        if (c.source != 0) dir.write("S", other);
        auto head = bytes(c.head, 99);
        std::string source = c.source != 0 ? dir.file("S") : dir.file("T");
        auto r = host_io::replace(dir.file("T"), head.data(), head.size(), source, false);
        ASSERT_TRUE(r.ok()) << host_io::describe(r);
        // The tail is expected from the source, not from the target, whenever the two are
        // different files. For the 3412-byte source that is 1706 head bytes and the last 1706
        // bytes of S.
        EXPECT_EQ(dir.read("T"), joined(head, c.source != 0 ? other : original, c.head));
        if (c.source != 0) {
            EXPECT_EQ(dir.read("S"), other) << "the source is only read";
        }
        EXPECT_EQ(dir.names().size(), c.source != 0 ? 2u : 1u) << "no temporary file stays";
    }
}

// What a new file may be read by while it is written and once named: never
// more than the file its bytes come from.
mode_t g_widest_seen = 0;
// Runs as the hook for new files and works on the descriptor, so it can also look at a file that
// has no name yet. The modes are ORed together, which keeps a permission bit visible at the end
// even if the file had it for one call and lost it again.
void note_mode(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    g_widest_seen |= st.st_mode & 07777;
}

// Runs the same table once with unnamed temporary files and once with named ones, since the mode
// must come out alike whichever way the new file is made. The expected mode keeps bits the source
// has, then is narrowed by the umask or by the mode of a target that already exists.
TEST(NewFiles, TakeTheSourcesPermissionBitsAndNeverWider) {
    struct Case {
        const char* what;
        mode_t source, target;  // target 0: none yet
        mode_t umask, expected;
    };
    const Case cases[] = {
        {"own file 0600", 0600, 0, 022, 0600},
        {"own file 0640", 0640, 0, 022, 0640},
        {"own file 0604 keeps odd bits", 0604, 0, 022, 0604},
        {"the umask narrows a new file", 0644, 0, 027, 0640},
        {"a wider backup is narrowed", 0640, 0644, 022, 0640},
        {"a narrower backup stays so", 0644, 0600, 022, 0600},
    };
    for (bool unnamed : {true, false}) {
        host_io::testing::allow_unnamed(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed" : ", named"));
            TempDir dir;
            dir.write("ACE.PLT", bytes(3000, 1));
            ::chmod(dir.file("ACE.PLT").c_str(), c.source);
            if (c.target != 0) {
                dir.write("ACE.PBK", bytes(10, 2));
                ::chmod(dir.file("ACE.PBK").c_str(), c.target);
            }
            // The umask belongs to the whole process. It is put back before the first ASSERT
            // below, because an ASSERT that fails returns from the test at once and would leave
            // the changed mask to later tests.
            mode_t old = ::umask(c.umask);
            g_widest_seen = 0;
            host_io::testing::watch_new_files(note_mode);
            auto head = bytes(1706, 9);
            auto r = host_io::replace(dir.file("ACE.PBK"), head.data(), head.size(),
                                      dir.file("ACE.PLT"), false);
            // A bit outside the source's mode makes this nonzero. For a source of 0640, a file
            // that was 0644 for even one hook call leaves 04 here, although its final mode might
            // be right.
            EXPECT_EQ(g_widest_seen & ~c.source, 0u) << std::oct << g_widest_seen;
            auto copied = host_io::copy_to_new(dir.file("ACE.PLT"), dir.file("TMP1.$$$"));
            // The collected bits are not cleared between the two operations, so this covers the
            // replace and the copy together.
            EXPECT_EQ(g_widest_seen & ~c.source, 0u) << std::oct << g_widest_seen;
            host_io::testing::watch_new_files(nullptr);
            ::umask(old);
            ASSERT_TRUE(r.ok() && copied.ok());
            EXPECT_EQ(host_io::testing::last_was_unnamed(), unnamed);
            EXPECT_EQ(mode_of(dir.file("ACE.PBK")), c.expected);
            // The copy goes to a new name, so no older target narrows it: source and umask alone
            // decide. With 0644 and a umask of 027 it is 0640. In the last case the backup stays
            // 0600 while the copy gets 0644.
            mode_t copy_mode = c.source & ~c.umask;
            EXPECT_EQ(mode_of(dir.file("TMP1.$$$")), copy_mode);
            // The file replaced with its own tail keeps its mode.
            ASSERT_EQ(replace_own(dir.file("ACE.PLT"), head), status::ok);
            EXPECT_EQ(mode_of(dir.file("ACE.PLT")), c.source);
        }
    }
    host_io::testing::allow_unnamed(true);
}

// Group bits are meaningful only together with the group they were granted to. If the new file
// can't be given the source's group, keeping 0640 would let a different group read it, so the
// group bits have to go.
TEST(NewFiles, TakeTheSourcesGroupOrNoGroupBits) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give files to another group";
    TempDir dir;
    dir.write("ACE.PLT", bytes(1706, 1));
    ::chmod(dir.file("ACE.PLT").c_str(), 0640);
    ::chmod(dir.path().c_str(), 0777);
    struct Case {
        const char* what;
        gid_t group;  // of the source; the user below is in group 65534 only
        mode_t expected;
    };
    // The same 0640 source is used twice. An ordinary user can hand a file to a group of its own,
    // so 65534 keeps 0640, but can't hand it to group 0, and there the copy is expected as 0600.
    const Case cases[] = {{"a group of ours", 65534, 0640}, {"a group not ours", 0, 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner is set along with the group because in the second case the user isn't in the
        // file's group: with mode 0640, the owner's bits are what let it read the source.
        ASSERT_EQ(::chown(dir.file("ACE.PLT").c_str(), 65534, c.group), 0);
        ::unlink(dir.file("TMP1.$$$").c_str());
        int r = support::as_ordinary_user([&] {
            return host_io::copy_to_new(dir.file("ACE.PLT"), dir.file("TMP1.$$$")).ok() ? 0 : 1;
        });
        ASSERT_EQ(r, 0);
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("TMP1.$$$").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        // The group is compared where group bits were kept. Without them it grants nothing, so the
        // copy may carry a different one.
        if (c.expected & 070) {
            EXPECT_EQ(st.st_gid, c.group);
        }
    }
}

// Replacing by rename would put a regular file where the link was and leave real.plt old. The test
// therefore looks at the link itself with lstat and at the contents under the target's own name.
// The image is as long as the file, so no tail is involved.
TEST(Replace, WritesThroughALinkToItsTarget) {
    TempDir dir;
    dir.write("real.plt", bytes(1706, 1));
    ::symlink("real.plt", dir.file("link.plt").c_str());
    auto image = bytes(1706, 9);
    ASSERT_EQ(replace_own(dir.file("link.plt"), image), status::ok);
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("link.plt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is still a link";
    EXPECT_EQ(dir.read("real.plt"), image);
}

// A file made from nothing of the user's goes only where a regular file or
// nothing stands: a link, to a file or to nothing, is left as it is.
TEST(Replace, RefusingLinksLeavesTheLinkAndWhatItNames) {
    TempDir dir;
    dir.write("theirs", bytes(40, 1));
    ::symlink("theirs", dir.file("to_file").c_str());
    ::symlink("nowhere", dir.file("to_nothing").c_str());
    auto image = bytes(16, 9);
    for (const char* name : {"to_file", "to_nothing"}) {
        SCOPED_TRACE(name);
        // The last argument is what changes the outcome from the test above, where a link is
        // followed. The null before it says that no earlier load is handed over to take a tail
        // from.
        host_io::outcome o = host_io::replace(dir.file(name), image.data(), image.size(), "", false,
                                              nullptr, host_io::links::refuse);
        EXPECT_EQ(o.st, status::open_failed);
        // ELOOP is also what open gives for a link under O_NOFOLLOW. Checking the errno besides
        // the status separates a refused link from a name that could not be opened for another
        // reason, such as the missing file behind to_nothing.
        EXPECT_EQ(o.error, ELOOP);
        struct stat st {};
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_EQ(dir.read("theirs"), bytes(40, 1));
    EXPECT_FALSE(dir.exists("nowhere"));
    // A regular file and a new name take it as before.
    dir.write("plain", bytes(40, 2));
    // The refusal must depend on what stands under the name and not on the mode asked for. Here
    // plain shrinks from 40 bytes to the 16 of the image, so no tail is kept, and new is created.
    for (const char* name : {"plain", "new"}) {
        EXPECT_TRUE(host_io::replace(dir.file(name), image.data(), image.size(), "", false, nullptr,
                                     host_io::links::refuse)
                        .ok());
        EXPECT_EQ(dir.read(name), image);
    }
}

// Collects targets that must be turned down before anything is made. The list of names at the end
// proves it: a leftover temporary file, or a file created under the missing name, would show up
// there.
TEST(Replace, RefusesWhatCannotBeWrittenAndCreatesNothing) {
    TempDir dir;
    auto image = bytes(16, 0);
    EXPECT_EQ(replace_own(dir.file("none"), image), status::open_failed)
        << "no file to take the tail from";
    ::mkdir(dir.file("d").c_str(), 0755);
    EXPECT_EQ(replace_own(dir.file("d"), image), status::open_failed);
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    // Opening a pipe for reading or writing alone waits for the other end unless O_NONBLOCK is
    // given. There is no other end here, so a blocking open would hang the test instead of failing
    // it.
    EXPECT_EQ(replace_own(dir.file("fifo"), image), status::open_failed) << "and it does not block";
    // The reason the user is shown names what stands there.
    auto why = [&](const std::string& path) {
        return host_io::describe(host_io::replace(path, image.data(), image.size(), path, false));
    };
    // The whole text is compared, so for a directory the description is the system's message and
    // nothing else.
    EXPECT_EQ(why(dir.file("d")), std::strerror(EISDIR));
    EXPECT_NE(why(dir.file("fifo")), std::strerror(EISDIR)) << "a pipe is no directory";
    // No write permission bit for anyone: refused whoever we are, root too.
    dir.write("ro", bytes(100, 3));
    ::chmod(dir.file("ro").c_str(), 0444);
    EXPECT_EQ(replace_own(dir.file("ro"), image), status::open_failed);
    EXPECT_EQ(dir.read("ro"), bytes(100, 3));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"d", "fifo", "ro"}));
}

// Renaming a new file over F needs write permission in the directory alone, and mode 0777 grants
// that to the ordinary user. The refusal can therefore come only from a check of the file's own
// permissions; without that check a 0644 file of another user could be replaced.
TEST(Replace, AFileOnlyItsOwnerMayWriteIsRefusedToOthers) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs another user than the file's owner";
    TempDir dir;
    dir.write("F", bytes(100, 3));
    ::chmod(dir.file("F").c_str(), 0644);
    ::chmod(dir.path().c_str(), 0777);  // the directory would take the new file
    int r = support::as_ordinary_user(
        [&] { return static_cast<int>(replace_own(dir.file("F"), bytes(50, 7))); });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(r, static_cast<int>(status::open_failed));
    EXPECT_EQ(dir.read("F"), bytes(100, 3));
}

TEST(Replace, AFailedWriteLeavesTheFileWhole) {
    TempDir dir;
    auto original = bytes(1706, 1);
    dir.write("ACE.PLT", original);
    status r;
    {
        // The limit lies inside the 1706 bytes to be written, so the write breaks off after the
        // work has begun. The block ends the limit's life before the file is read back and the
        // names are listed.
        FileSizeLimit limit(1000);
        r = replace_own(dir.file("ACE.PLT"), bytes(1706, 50));
    }
    EXPECT_EQ(r, status::write_failed);
    EXPECT_EQ(dir.read("ACE.PLT"), original);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ACE.PLT"})
        << "the half-written new file is gone";
}

// Mode 0555 on the directory rules out a new file beside F, while 0666 on F still lets the
// ordinary user write to it. This is the one way left to save, and the contents must come out as
// they would by rename. The directory gets its write bit back before the checks, so that it can be
// emptied again.
TEST(Replace, ADirectoryThatTakesNoNewFileHasTheFileWrittenInPlace) {
    struct Case {
        const char* what;
        size_t file, head;
    };
    // Both directions of the in-place write are covered. A head of 50 over 100 bytes keeps the
    // last 50, and a head of 300 over 100 bytes has to lengthen the file.
    const Case cases[] = {{"tail kept", 100, 50}, {"file grows", 100, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("F", bytes(c.file, 1));
        ::chmod(dir.file("F").c_str(), 0666);
        ::chmod(dir.path().c_str(), 0555);
        auto head = bytes(c.head, 7);
        int r = support::as_ordinary_user(
            [&] { return static_cast<int>(replace_own(dir.file("F"), head)); });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(r, static_cast<int>(status::ok));
        EXPECT_EQ(dir.read("F"), joined(head, bytes(c.file, 1), c.head));
    }
}

// Writing in place destroys old bytes as it goes, so on a full disk it is expected only where a
// complete backup exists and the file needn't grow. Otherwise the answer is no_space with the file
// untouched.
TEST(Replace, AFullDiskWritesInPlaceOnlyOverACompleteBackup) {
    struct Case {
        const char* what;
        size_t file, head;
        bool have_backup;
        status expected;
    };
    // The first two rows fit into the space the file already has: 1706 bytes over 3000 or over
    // 1706. The last would need 706 bytes more, which a full disk can't give, so the backup
    // doesn't help there.
    const Case cases[] = {
        {"backup, no longer", 3000, 1706, true, status::ok},
        {"backup, as long", 1706, 1706, true, status::ok},
        {"no backup", 3000, 1706, false, status::no_space},
        {"longer than the file", 1000, 1706, true, status::no_space},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto original = bytes(c.file, 1);
        dir.write("F", original);
        auto head = bytes(c.head, 40);
        // Calling the lambda on the spot ends the guard's life before the file is checked. One
        // failure is armed: it hits the temporary file, and the write in place that may follow
        // goes through.
        const status r = [&] {
            const host_io::testing::failing_writes beside(ENOSPC, 1);  // the file beside it
            return replace_own(dir.file("F"), head, c.have_backup);
        }();
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(dir.read("F"),
                  c.expected == status::ok ? joined(head, original, c.head) : original);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"F"});
    }
}

// Saves a file with a 64 MiB tail while 16 MiB of memory are allowed. Code that loaded the tail
// into memory would fail, so it has to be copied in pieces.
TEST(Replace, ATailOfAnyLengthGoesThroughFixedMemory) {
    TempDir dir;
    const size_t tail = size_t{64} << 20;
    {
        std::vector<uint8_t> big(1706 + tail);
        // Marks the first byte of each 4096-byte block with the block's number modulo 256: offset
        // 8192 gets 2, and offset 1 MiB gets 0 again. The rest stays zero. The vector lives in its
        // own block so that it is freed before the limited call.
        for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<uint8_t>(i >> 12);
        dir.write("BIG.PLT", big);
    }
    auto head = bytes(1706, 5);
    int r = support::with_memory_limit(
        16ul << 20, [&] { return static_cast<int>(replace_own(dir.file("BIG.PLT"), head)); });
    // The helper answers 77 when it can't set the limit. That is a property of the machine and not
    // a result, so the test is skipped instead of failed.
    if (r == 77) GTEST_SKIP() << "no way to limit the address space here";
    ASSERT_EQ(r, static_cast<int>(status::ok));
    auto after = dir.read("BIG.PLT");
    ASSERT_EQ(after.size(), 1706 + tail);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), after.begin()));
    // Starts at the second block because offset 0 now lies in the new head. Offset 4096 is beyond
    // byte 1706 and must still hold the mark from before, which shows that the tail kept its
    // place.
    for (size_t i = 4096; i < after.size(); i += 4096) {
        ASSERT_EQ(after[i], static_cast<uint8_t>(i >> 12)) << i;
    }
}

// A signal that ends the process while the new file is being written finds
// it through remove_pending_temp, as the terminal's signal path does.
TEST(Replace, TheSignalPathRemovesTheUnfinishedFile) {
    TempDir dir;
    dir.write("ACE.PLT", bytes(1706, 1));
    // A child process takes the signal, so the handler, the limit and the exit don't touch the
    // test program. Its exit code tells the outcomes apart: 9 comes from the handler, and 0 would
    // mean that no signal arrived.
    int r = support::in_child([&] {
        struct sigaction sa {};
        // The lambda captures nothing, which is what lets it become a plain function pointer. It
        // leaves through _exit because exit would run cleanup handlers that aren't safe inside a
        // signal handler.
        sa.sa_handler = [](int) {
            host_io::remove_pending_temp();
            ::_exit(9);
        };
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGXFSZ, &sa, nullptr);
        struct rlimit lim {};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        // Only the soft limit is lowered; the hard one stays as getrlimit gave it. Passing the
        // soft limit is what raises SIGXFSZ.
        lim.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        replace_own(dir.file("ACE.PLT"), bytes(1706, 2));
        return 0;
    });
    EXPECT_EQ(r, 9) << "the write beyond the limit raised the signal";
    EXPECT_EQ(dir.names(), std::vector<std::string>{"ACE.PLT"});
    EXPECT_EQ(dir.read("ACE.PLT"), bytes(1706, 1));
}

// ---- The file as read ----

// Puts `bytes` under `name` as a new file renamed over it, the way a game or
// a copy tool replaces a file.
void rename_over(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    // The name now leads to a new file, while a descriptor opened earlier still reads the old one.
    // That is the difference from writing over a file in place, where the old bytes are lost to
    // open descriptors too. A failed ASSERT returns from this helper alone, not from the calling
    // test.
    dir.write("incoming", bytes);
    ASSERT_EQ(::rename(dir.file("incoming").c_str(), dir.file(name).c_str()), 0);
}

// Loads a file, lets another program change it, then saves with the loaded state passed in. The
// tail must come from the file as it was at load; where that can't be had, the save must fail with
// `gone` and leave the other program's file alone.
TEST(ReplaceAsRead, TheTailIsTheFileAsLoadedNeverWhatTookItsPlace) {
    struct Case {
        const char* what;
        size_t loaded, theirs;
        bool in_place;   // theirs written over the file, else renamed over it
        bool copy_made;  // a copy made at load is the tail source
        status expected;
    };
    // The load reads at most 3411 bytes, so 1706 is held whole and 5000 is not: its last 1589
    // bytes exist only on disk. After a rename they can still be read through the open file. After
    // a write in place they are lost unless a copy was made first, and that makes the last row
    // `gone`.
    const Case cases[] = {
        {"renamed over, read whole", 1706, 3410, false, false, status::ok},
        {"renamed over, read through the open file", 5000, 8000, false, false, status::ok},
        {"written over, read whole", 1706, 3410, true, false, status::ok},
        {"written over, the copy holds it", 5000, 8000, true, true, status::ok},
        {"written over, nothing holds it", 5000, 8000, true, false, status::gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto original = bytes(c.loaded, 1);
        auto theirs = bytes(c.theirs, 2);
        dir.write("ACE.PLT", original);
        host_io::file_start loaded;
        ASSERT_TRUE(host_io::read_start(dir.file("ACE.PLT"), 3411, loaded).ok());
        // The copy has to be made before the change below, because afterwards the bytes past the
        // first 3411 may no longer exist anywhere.
        if (c.copy_made) {
            ASSERT_TRUE(host_io::copy_to_new(loaded, dir.file("TMP1.$$$")).ok());
        }
        if (c.in_place) {
            dir.write("ACE.PLT", theirs);
        } else {
            rename_over(dir, "ACE.PLT", theirs);
        }
        auto head = bytes(1706, 9);
        std::string tail = dir.file(c.copy_made ? "TMP1.$$$" : "ACE.PLT");
        auto r = host_io::replace(dir.file("ACE.PLT"), head.data(), head.size(), tail, c.copy_made,
                                  &loaded);
        EXPECT_EQ(r.st, c.expected) << host_io::describe(r);
        // On success the other program's contents are replaced in full: a 5000-byte load gives the
        // 1706 new bytes and 3294 from the original, though the file under the name had 8000. On
        // failure their bytes stay exactly as they are.
        EXPECT_EQ(dir.read("ACE.PLT"),
                  c.expected == status::ok ? joined(head, original, 1706) : theirs);
        EXPECT_EQ(dir.names().size(), c.copy_made ? 2u : 1u) << "no temporary file stays";
    }
}

TEST(ReplaceAsRead, ACopyFromTheLoadHoldsTheBytesRead) {
    TempDir dir;
    auto original = bytes(5000, 1);
    dir.write("ACE.PLT", original);
    host_io::file_start loaded;
    ASSERT_TRUE(host_io::read_start(dir.file("ACE.PLT"), 3411, loaded).ok());
    // The new file under the name is shorter and has another seed. A copy that opened the name
    // again, instead of using what the load holds, would give 3410 wrong bytes.
    rename_over(dir, "ACE.PLT", bytes(3410, 2));
    ASSERT_TRUE(host_io::copy_to_new(loaded, dir.file("ACE.PBK")).ok());
    EXPECT_EQ(dir.read("ACE.PBK"), original);
    // Written over where it lies, a file read in part has no copy left.
    dir.write("ACE.PLT", original);
    ASSERT_TRUE(host_io::read_start(dir.file("ACE.PLT"), 3411, loaded).ok());
    // Same length as before, so the size can't give the change away. The copy must still notice
    // it, as it would otherwise join 3411 old bytes to 1589 new ones.
    dir.write("ACE.PLT", bytes(5000, 3));
    EXPECT_EQ(host_io::copy_to_new(loaded, dir.file("TMP1.$$$")).st, status::gone);
    EXPECT_FALSE(dir.exists("TMP1.$$$"));
}

// ---- Paths of any length ----

// A directory under `base` whose path is `length` characters long, made of
// parts of at most 200 characters.
std::string deep_directory(const std::string& base, size_t length) {
    // Creates one level per round until the path has the wanted length. A base that is already
    // that long comes back unchanged. The length must not be exactly one more than the base's,
    // since a slash alone would name no new directory.
    std::string path = base;
    while (path.size() < length) {
        // Parts of 200 stay below the usual 255-character limit on a name. If 201 characters are
        // left, taking 200 would leave room for just a slash, so 199 are taken and the next round
        // adds a slash and one letter.
        size_t left = length - path.size() - 1;  // after the next "/"
        // Never leave room for a "/" alone.
        size_t part = left <= 200 ? left : (left - 200 == 1 ? 199 : 200);
        path.push_back('/');
        path.append(part, 'd');
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path.size();
    }
    return path;
}

// Opens the directory first and the file relative to it, since the directory's path and the name
// together can be longer than a path may be in one call. A file that can't be opened gives an
// empty result, which then fails the comparison.
std::vector<uint8_t> read_in(const std::string& dir, const std::string& name) {
    int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int fd = ::openat(d, name.c_str(), O_RDONLY);
    ::close(d);
    std::vector<uint8_t> out;
    uint8_t buf[4096];
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    if (fd >= 0) ::close(fd);
    return out;
}

TEST(LongPaths, AFileThatLoadsCanBeCopiedAndSaved) {
    // Linux takes paths of up to 4096 bytes with the closing zero, so 4095 characters is the
    // longest that can be opened directly. The directory gets 8 fewer, the length of "/ACE.PLT".
    for (size_t length : {size_t{4090}, size_t{4095}}) {
        SCOPED_TRACE(length);
        TempDir dir;
        std::string d = deep_directory(dir.path(), length - 8);
        std::string file = d + "/ACE.PLT";
        ASSERT_EQ(file.size(), length);
        auto original = bytes(3000, 1);
        {
            int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, original.data(), original.size()), 3000);
            ::close(fd);
        }
        host_io::file_start loaded;
        ASSERT_TRUE(host_io::read_start(file, 1706, loaded).ok());
        // The backup's name is a character longer than the file's.
        auto c = host_io::copy_to_new(loaded, d + "/TMP1.$$$");
        EXPECT_TRUE(c.ok()) << host_io::describe(c);
        auto head = bytes(1706, 9);
        auto r = host_io::replace(file, head.data(), head.size(), file, true, &loaded);
        EXPECT_TRUE(r.ok()) << host_io::describe(r);
        EXPECT_EQ(read_in(d, "ACE.PLT"), joined(head, original, 1706));
        EXPECT_EQ(read_in(d, "TMP1.$$$"), original);
        // A link in that directory is followed from there.
        int dfd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
        // The link holds a bare relative name. It has to be resolved against the directory it lies
        // in, not against the working directory of the process.
        ASSERT_EQ(::symlinkat("ACE.PLT", dfd, "L"), 0);
        ::close(dfd);
        EXPECT_EQ(replace_own(d + "/L", bytes(1706, 4)), status::ok);
        // The tail still equals the original from 1706 on, because the first replace carried it
        // over; only the head differs between the two saves.
        EXPECT_EQ(read_in(d, "ACE.PLT"), joined(bytes(1706, 4), original, 1706));
    }
}

// ---- A kill while writing ----

int g_writes_before_kill = 0;
// Counts down and kills the process when the count reaches zero, so a start value of 3 ends it in
// the third call. SIGKILL can't be caught, so no cleanup of the program gets to run.
void kill_at_write(int) {
    if (--g_writes_before_kill == 0) ::raise(SIGKILL);
}

// With unnamed temporary files the kernel drops the half-written file when the process dies, so
// nothing is left. With named ones the leftovers stay. In both cases the file under the real name
// must be whole, as it is replaced only once the new one is complete.
TEST(NewFiles, AKillWhileWritingLeavesNothingWhereFilesAreMadeUnnamed) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TempDir dir;
        auto original = bytes(400000, 1);
        dir.write("ACE.PLT", original);
        host_io::testing::allow_unnamed(unnamed);
        // A trial run to learn whether this file system can make unnamed files. The head has the
        // seed of the original, so it writes back the very same bytes and the comparison with the
        // original below still holds.
        ASSERT_EQ(replace_own(dir.file("ACE.PLT"), bytes(1706, 1)), status::ok);
        if (unnamed && !host_io::testing::last_was_unnamed()) {
            // GTEST_SKIP returns from the test, so the switch has to be put back before it.
            host_io::testing::allow_unnamed(true);
            GTEST_SKIP() << "no unnamed files on this file system";
        }
        for (int which : {0, 1}) {
            int r = support::in_child([&] {
                // Counter and hook are set inside the child, so the parent keeps neither. The file
                // is 400000 bytes long so that writing it takes enough hook calls to reach the
                // third.
                g_writes_before_kill = 3;
                host_io::testing::watch_new_files(kill_at_write);
                if (which == 0) {
                    replace_own(dir.file("ACE.PLT"), bytes(1706, 9));
                } else {
                    host_io::copy_to_new(dir.file("ACE.PLT"), dir.file("TMP1.$$$"));
                }
                return 0;
            });
            // The helper gives -1 for a child that a signal ended. A 0 here would mean that the
            // work finished before the count ran out.
            EXPECT_EQ(r, -1) << "killed";
        }
        host_io::testing::allow_unnamed(true);
        EXPECT_EQ(dir.read("ACE.PLT"), original);
        auto names = dir.names();
        if (unnamed) {
            EXPECT_EQ(names, std::vector<std::string>{"ACE.PLT"});
        } else {
            // What a kill leaves of the named way: the two temporary files.
            ASSERT_EQ(names.size(), 3u);
            // rfind with position 0 tests for a prefix. The temporary names are the target's name,
            // a dot and something more, so in the sorted list they come after ACE.PLT itself.
            EXPECT_EQ(names[1].rfind("ACE.PLT.", 0), 0u);
            EXPECT_EQ(names[2].rfind("TMP1.$$$.", 0), 0u);
        }
    }
}

// In place, every failure leaves the file old or new: a disk that fills up
// at any byte, with or without fallocate, a write that fails after the
// first. Only a failure once old bytes were written over may leave it
// damaged, and then it holds the new head over the old bytes, never old
// bytes under a new end.
TEST(Replace, InPlaceAFailureLeavesTheFileOldOrNew) {
    struct Case {
        const char* what;
        size_t file, head;
        bool fallocate;
        long long room;  // bytes the disk takes, or -1
        int eio_after;   // writes before one fails with EIO, or -1
        bool may_damage;
    };
    // A mission of 1 + 1 records grown to 255 + 255, as set or write makes it.
    const size_t small = 206 + 148 + 70, big = 206 + 255 * 148 + 255 * 70;
    // The sizes are 424 and 55796, so growing needs 55372 bytes. With eio_after at 1 the second
    // write fails: the rows without fallocate expect the growth to go first, where it can be
    // undone, and the head second. With fallocate the space is reserved beforehand and the head
    // goes first, so a failure in the growth comes after old bytes were written over.
    const Case cases[] = {
        {"no fallocate, the disk fills at once", small, big, false, 0, -1, false},
        {"no fallocate, the disk fills half-way", small, big, false, 16384, -1, false},
        {"no fallocate, room for the growth alone", small, big, false, big - small, -1, false},
        {"no fallocate, room for all", small, big, false, big, -1, false},
        {"no fallocate, the first write fails", small, big, false, -1, 0, false},
        {"no fallocate, the head's write fails", small, big, false, -1, 1, false},
        {"fallocate, the first write fails", small, big, true, -1, 0, false},
        {"fallocate, the growth's write fails", small, big, true, -1, 1, true},
        {"shrinks, the disk full", big, small, false, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto original = bytes(c.file, 1);
        dir.write("F", original);
        ::chmod(dir.file("F").c_str(), 0666);
        ::chmod(dir.path().c_str(), 0555);
        auto head = bytes(c.head, 7);
        // The ordinary user and the 0555 directory force the write in place. The disk and
        // fallocate switches are set and put back within this call, so that the next case starts
        // from the defaults.
        int r = support::as_ordinary_user([&] {
            host_io::testing::allow_fallocate(c.fallocate);
            host_io::testing::disk_room(c.room);
            // Built without arguments, the guard fails nothing until start is called; start(EIO,
            // 1, 1) lets one write through and fails the next. Rows with eio_after at -1 leave it
            // idle.
            host_io::testing::failing_writes writes;
            if (c.eio_after >= 0) writes.start(EIO, 1, c.eio_after);
            int st = static_cast<int>(
                host_io::replace(dir.file("F"), head.data(), head.size(), "", false).st);
            host_io::testing::disk_room(-1);
            host_io::testing::allow_fallocate(true);
            return st;
        });
        ::chmod(dir.path().c_str(), 0755);
        auto now = dir.read("F");
        if (r == static_cast<int>(status::ok)) {
            EXPECT_EQ(now, head);
        } else if (r == static_cast<int>(status::damaged)) {
            EXPECT_TRUE(c.may_damage) << "damaged";
            // Compares whatever the file holds now with the beginning of the new head. The file
            // must not be longer than the head here, which the growing cases give.
            EXPECT_TRUE(std::equal(now.begin(), now.end(), head.begin())) << "not the new head";
        } else {
            EXPECT_EQ(now, original) << "status " << r;
        }
        // Keeps a row from passing by an unnoticed success. The limits of 0, 16384 and 55372 bytes
        // are below the head they are paired with, so `ok` would mean that the limit had no
        // effect. A room of 55796 is enough and isn't checked here.
        if (c.room >= 0 && c.room < static_cast<long long>(c.head)) {
            EXPECT_NE(r, static_cast<int>(status::ok));
        }
    }
}

// A file-size limit (ulimit -f) that the new contents would pass is found
// before a byte is written, in place too, and is no signal that ends us.
TEST(Replace, AFileSizeLimitRefusesTheWriteAndLeavesTheFile) {
    // The directory's mode picks the way: 0555 forces the write in place, 0777 lets a new file be
    // made beside F. Both must give EFBIG for 55796 bytes under a limit of 16384.
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "beside");
        TempDir dir;
        auto original = bytes(1320, 1);
        dir.write("F", original);
        ::chmod(dir.file("F").c_str(), 0666);
        ::chmod(dir.path().c_str(), in_place ? 0555 : 0777);
        auto head = bytes(55796, 7);
        int r = support::as_ordinary_user([&] {
            support::FileSizeLimit limit(16384);
            host_io::outcome o =
                host_io::replace(dir.file("F"), head.data(), head.size(), "", false);
            // A result other than EFBIG comes back as 100 plus the errno, so a failing test shows
            // which error came instead; 100 alone means there was none.
            return o.error == EFBIG ? 1 : 100 + o.error;
        });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(r, 1) << "not refused as too large";
        EXPECT_EQ(dir.read("F"), original);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"F"});
    }
}

// ---- Copying to a new name ----

TEST(CopyToNew, CopiesByteForByteAndNeverOverwrites) {
    TempDir dir;
    auto original = bytes(200000, 4);
    // The space, dollar sign, semicolon and quote would be taken apart by a shell. The copy
    // succeeds only if the name is used exactly as it stands.
    dir.write("a b$;'q.xwi", original);
    EXPECT_TRUE(host_io::copy_to_new(dir.file("a b$;'q.xwi"), dir.file("TMP1.$$$")).ok());
    EXPECT_EQ(dir.read("TMP1.$$$"), original);
    dir.write("TMP2.$$$", {1, 2, 3});
    // An existing target is an error, not something to replace. The three bytes below must
    // survive, and the list of names shows that the refused copy left no temporary file either.
    EXPECT_FALSE(host_io::copy_to_new(dir.file("a b$;'q.xwi"), dir.file("TMP2.$$$")).ok());
    EXPECT_EQ(dir.read("TMP2.$$$"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"TMP1.$$$", "TMP2.$$$", "a b$;'q.xwi"}));
}

TEST(CopyToNew, AFailedCopyLeavesNothing) {
    TempDir dir;
    dir.write("big", bytes(4000, 4));
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(host_io::copy_to_new(dir.file("big"), dir.file("TMP1.$$$")).ok());
    }
    // Uses the same target name as the failed copy above. Had that one left a file behind, this
    // copy would meet an existing name and not report no_space.
    const auto r = [&] {
        const host_io::testing::failing_writes full(ENOSPC, 1);
        return host_io::copy_to_new(dir.file("big"), dir.file("TMP1.$$$"));
    }();
    EXPECT_EQ(r.st, status::no_space);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"big"});
}

TEST(CopyToNew, WritesFailOnlyWhileTheirGuardLives) {
    TempDir dir;
    dir.write("src", bytes(10, 4));
    try {
        // Arms far more failures than one 10-byte copy can use up. The copy after the catch
        // succeeds only because the guard's destructor, run as the exception unwinds, disarms the
        // remaining ones.
        const host_io::testing::failing_writes full(ENOSPC, 1000);
        EXPECT_FALSE(host_io::copy_to_new(dir.file("src"), dir.file("TMP1.$$$")).ok());
        throw std::runtime_error("a test that stops early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(host_io::copy_to_new(dir.file("src"), dir.file("TMP1.$$$")).ok());
}

TEST(CopyToNew, OnlyARegularFileHasACopy) {
    TempDir dir;
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    // Three sources that can't be copied as a file: a device that never ends, a pipe that would
    // block the open, and a directory.
    for (std::string from : {std::string("/dev/zero"), dir.file("fifo"), dir.path()}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(host_io::copy_to_new(from, dir.file("TMP1.$$$")).st, status::open_failed);
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"fifo"});
}

// ---- Reading, and telling changes ----

TEST(ReadStart, ReadsNoMoreThanAskedAndOnlyRegularFiles) {
    TempDir dir;
    dir.write("F", std::vector<uint8_t>(100000, 7));
    dir.write("S", bytes(10, 1));
    host_io::file_start f;
    ASSERT_TRUE(host_io::read_start(dir.file("F"), 1706, f).ok());
    EXPECT_EQ(f.bytes, std::vector<uint8_t>(1706, 7));
    // The stamp records the size of the whole file, not the number of bytes read. A caller can
    // tell from it that the file goes on after the 1706 bytes it holds.
    EXPECT_EQ(f.stamp.size, 100000u);
    // The same object is loaded again: the 10 new bytes must replace the 1706 from before, not
    // follow them. A file shorter than the request is no error.
    ASSERT_TRUE(host_io::read_start(dir.file("S"), 1706, f).ok());
    EXPECT_EQ(f.bytes, bytes(10, 1));
    // A pipe would block the open, a device never end: both are refused
    // before they are opened.
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    for (std::string path :
         {dir.file("fifo"), std::string("/dev/zero"), dir.path(), dir.file("none")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(host_io::read_start(path, 1706, f).st, status::open_failed);
    }
}

TEST(ReadWhole, AFileOverTheLimitIsRefusedByItsSizeAndNotRead) {
    TempDir dir;
    dir.write("F", bytes(1000, 3));
    // The limit itself is still allowed: 1000 bytes pass at 1000 and are refused at 999.
    // UINT64_MAX is included because a limit + 1 computed in 64 bits would wrap to 0 and refuse
    // everything.
    struct Case {
        uint64_t limit;
        bool read;
    } cases[] = {{1000, true}, {999, false}, {0, false}, {UINT64_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        host_io::file_start f;
        host_io::outcome o = host_io::read_whole(dir.file("F"), c.limit, f);
        EXPECT_EQ(o.ok(), c.read);
        // The stamp is filled in on a refusal too, so the caller can say how large the file is,
        // while the bytes stay empty.
        EXPECT_EQ(f.stamp.size, 1000u);
        EXPECT_EQ(f.bytes, c.read ? bytes(1000, 3) : std::vector<uint8_t>{});
        if (!c.read) {
            EXPECT_EQ(o.st, status::read_failed);
            EXPECT_EQ(o.error, EFBIG);
        }
    }
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    host_io::file_start f;
    EXPECT_EQ(host_io::read_whole(dir.file("fifo"), 10, f).st, status::open_failed);
    EXPECT_EQ(host_io::read_whole("/dev/zero", 10, f).st, status::open_failed);
}

TEST(MemoryFile, ReadsBackItsBytesByItsName) {
    // The zero byte and the newline would show a path that treats the contents as a string or as
    // text.
    const std::vector<uint8_t> b = {'a', 0, 'b', '\n'};
    host_io::memory_file m(b);
    ASSERT_TRUE(m.ok()) << std::strerror(m.error());
    FILE* f = std::fopen(m.name().c_str(), "rb");
    ASSERT_NE(f, nullptr) << m.name();
    // The buffer is larger than the four bytes written, so bytes too many would be read and seen.
    // The count from fread then cuts it to what really came.
    std::vector<uint8_t> got(10);
    got.resize(std::fread(got.data(), 1, got.size(), f));
    std::fclose(f);
    EXPECT_EQ(got, b);
}

TEST(ChangedSince, SizeTimeBytesOrAnotherFile) {
    TempDir dir;
    auto original = bytes(3000, 1);
    // Writes the file afresh for each case, which undoes the change of the case before. The time
    // is set to a fixed value before the read, so that the stamp holds a time a later change can
    // set back.
    auto load = [&] {
        dir.write("F", original);
        struct timeval tv[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimes(dir.file("F").c_str(), tv);
        host_io::file_start f;
        EXPECT_TRUE(host_io::read_start(dir.file("F"), 1706, f).ok());
        return f;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool changed;
    };
    const Case cases[] = {
        {"untouched", [] {}, false},
        {"longer", [&] { dir.write("F", bytes(3001, 1)); }, true},
        {"same size, new bytes, old time",
         [&] {
             // Same size and the old modification time, so neither of those gives the change away.
             // Byte 5 lies within the 1706 bytes that were loaded.
             auto b = original;
             b[5] ^= 1;
             dir.write("F", b);
             struct timeval tv[2] = {{1000000000, 0}, {1000000000, 0}};
             ::utimes(dir.file("F").c_str(), tv);
         },
         true},
        {"only touched", [&] { ::utimes(dir.file("F").c_str(), nullptr); }, true},
        {"removed", [&] { ::unlink(dir.file("F").c_str()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_io::file_start f = load();
        c.change();
        EXPECT_EQ(host_io::changed_since(dir.file("F"), f), c.changed);
    }
}

TEST(Probe, WhatStandsUnderANameAndWhetherItCanBeUsed) {
    using host_io::entry_kind;
    TempDir dir;
    dir.write("file", {1});
    dir.write("readonly", {1});
    ::chmod(dir.file("readonly").c_str(), 0444);
    ::mkdir(dir.file("dir").c_str(), 0755);
    ::mkfifo(dir.file("fifo").c_str(), 0644);
    ::symlink("/dev/null", dir.file("device").c_str());
    ::symlink("loop", dir.file("loop").c_str());
    ::symlink("nowhere", dir.file("dangling").c_str());
    ::symlink("file", dir.file("link").c_str());
    // `exists` is about the name itself and `resolves` about what it leads to: a dangling link and
    // a loop exist but don't resolve. `write_bits` is what the mode says and `writable` whether
    // this user may write. For a link, the kind is that of the file at its end, so device is both
    // a link and a device.
    struct Case {
        const char* name;
        entry_kind kind;
        const char* text;
        bool link, exists, resolves, readable, write_bits, writable;
        int error;
    } cases[] = {
        {"file", entry_kind::regular, "", false, true, true, true, true, true, 0},
        {"link", entry_kind::regular, "", true, true, true, true, true, true, 0},
        {"readonly", entry_kind::regular, "", false, true, true, true, false, false, 0},
        {"missing", entry_kind::absent, "", false, false, false, false, false, false, ENOENT},
        {"file/below", entry_kind::unseen, "", false, false, false, false, false, false, ENOTDIR},
        {"dir", entry_kind::directory, "a directory", false, true, true, false, false, false, 0},
        {"fifo", entry_kind::pipe, "a pipe", false, true, true, false, false, false, 0},
        {"device", entry_kind::device, "a device", true, true, true, false, false, false, 0},
        {"loop", entry_kind::link_loop, "a link loop", true, true, false, false, false, false, 0},
        {"dangling", entry_kind::dangling_link, "a link to nothing", true, true, false, false,
         false, false, 0},
    };
    for (const Case& c : cases) {
        host_io::probe_result p = host_io::probe(dir.file(c.name));
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.text, c.text) << c.name;
        EXPECT_EQ(p.link, c.link) << c.name;
        EXPECT_EQ(p.exists(), c.exists) << c.name;
        EXPECT_EQ(p.resolves(), c.resolves) << c.name;
        EXPECT_EQ(p.readable, c.readable) << c.name;
        EXPECT_EQ(p.write_bits, c.write_bits) << c.name;
        EXPECT_EQ(p.writable, c.writable) << c.name;
        EXPECT_EQ(p.error, c.error) << c.name;
        // No read or write error is reported in this table, not even for the file without write
        // bits, which is marked by write_bits alone. An error here would mean that a use was tried
        // and refused, as in the next test.
        EXPECT_EQ(p.read_error, 0) << c.name;
        EXPECT_EQ(p.write_error, 0) << c.name;
    }
}

TEST(Probe, AFileOthersMayNotUseSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs another user than the file's owner";
    TempDir dir;
    dir.write("own", {1});
    ::chmod(dir.file("own").c_str(), 0600);
    ::chmod(dir.path().c_str(), 0755);
    int r = support::as_ordinary_user([&] {
        host_io::probe_result p = host_io::probe(dir.file("own"));
        // Shows the two write answers apart: mode 0600 has a write bit, so write_bits holds, but
        // it is the owner's, so this user gets EACCES. The directory is 0755 so that the refusal
        // comes from the file and not from the way to it.
        return p.kind == host_io::entry_kind::regular && !p.readable && p.read_error == EACCES &&
                       p.write_bits && !p.writable && p.write_error == EACCES
                   ? 1
                   : 2;
    });
    EXPECT_EQ(r, 1);
}

// A and B hold equal bytes on purpose, so a comparison by content would call them the same. A hard
// link and a symbolic link lead to the one file; a missing name equals nothing.
TEST(SameFile, NamesOfOneFile) {
    TempDir dir;
    dir.write("A", bytes(10, 1));
    dir.write("B", bytes(10, 1));
    ::link(dir.file("A").c_str(), dir.file("HARD").c_str());
    ::symlink("A", dir.file("SOFT").c_str());
    EXPECT_TRUE(host_io::same_file(dir.file("A"), dir.file("A")));
    EXPECT_TRUE(host_io::same_file(dir.file("A"), dir.file("HARD")));
    EXPECT_TRUE(host_io::same_file(dir.file("SOFT"), dir.file("A")));
    EXPECT_FALSE(host_io::same_file(dir.file("A"), dir.file("B")));
    EXPECT_FALSE(host_io::same_file(dir.file("A"), dir.file("none")));
}

}  // namespace

// ---- Backups ----

// A backup is a new file with the permissions and group of the file it
// copies, whatever file had its name before: an older backup of another
// owner, group or mode, or a link.
TEST(WriteBackup, IsAlwaysANewFileWithTheSourcesModeAndGroup) {
    struct Case {
        const char* what;
        bool old_backup, as_link, other_owner;
    };
    const Case cases[] = {
        {"no backup yet", false, false, false},
        {"an old backup of ours", true, false, false},
        {"an old backup of another user and group, 0666", true, false, true},
        {"a link under the name", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving a file to another user needs root. Only this row is left out without it, and the
        // others still run.
        if (c.other_owner && ::geteuid() != 0) continue;
        TempDir dir;
        auto original = bytes(1706, 3);
        dir.write("A.PLT", original);
        ::chmod(dir.file("A.PLT").c_str(), 0600);
        dir.write("elsewhere", bytes(10, 9));
        struct stat before {};
        if (c.old_backup && c.as_link) {
            ::symlink("elsewhere", dir.file("A.PLT~").c_str());
        } else if (c.old_backup) {
            dir.write("A.PLT~", bytes(100, 9));
            ::chmod(dir.file("A.PLT~").c_str(), 0666);
            if (c.other_owner) {
                ASSERT_EQ(::chown(dir.file("A.PLT~").c_str(), 65534, 65534), 0);
            }
            ::stat(dir.file("A.PLT~").c_str(), &before);
        }
        host_io::file_start loaded;
        // Reads 16 of the 1706 bytes, so the backup has to fetch the remaining 1690 through the
        // loaded file and put them after its new head.
        ASSERT_TRUE(host_io::read_start(dir.file("A.PLT"), 16, loaded).ok());
        auto head = bytes(16, 50);
        ASSERT_TRUE(
            host_io::write_backup(dir.file("A.PLT~"), head.data(), head.size(), loaded).ok());
        struct stat after {
        }, source{};
        // lstat, because stat would follow a link left under the name and report a regular file.
        ASSERT_EQ(::lstat(dir.file("A.PLT~").c_str(), &after), 0);
        ::stat(dir.file("A.PLT").c_str(), &source);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        EXPECT_EQ(after.st_uid, ::geteuid());
        EXPECT_EQ(after.st_gid, source.st_gid);
        if (c.old_backup && !c.as_link) {
            // Owner and mode can also be changed on an old file, so they don't prove a new one. A
            // different inode number does, and it means that a program with the old backup open
            // can't see the new bytes.
            EXPECT_NE(after.st_ino, before.st_ino) << "written over";
        }
        EXPECT_EQ(dir.read("A.PLT~"), joined(head, original, head.size()));
        EXPECT_EQ(dir.read("elsewhere"), bytes(10, 9)) << "through the link";
    }
}

// The same set-up in which a replace falls back to writing in place: a closed directory and a file
// with mode 0666. A backup must not do so, as it would destroy the older backup, so it fails with
// open_failed.
TEST(WriteBackup, ADirectoryThatTakesNoNewFileGetsNoBackup) {
    TempDir dir;
    dir.write("A.PLT", bytes(1706, 3));
    dir.write("A.PBK", bytes(1706, 4));
    ::chmod(dir.file("A.PLT").c_str(), 0666);
    ::chmod(dir.file("A.PBK").c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    int r = support::as_ordinary_user([&] {
        host_io::file_start loaded;
        if (!host_io::read_start(dir.file("A.PLT"), 2000, loaded).ok()) return 100;
        // A head of no bytes asks for a plain copy of the loaded file. The 100 above reports a
        // load that failed, so that it isn't taken for the backup's result.
        return static_cast<int>(host_io::write_backup(dir.file("A.PBK"), nullptr, 0, loaded).st);
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(r, static_cast<int>(status::open_failed));
    EXPECT_EQ(dir.read("A.PBK"), bytes(1706, 4)) << "an old backup written over";
}

// ---- Locks ----

// Two loads that lock take turns; the one that waited has the file that
// the first put under the name, not the one it first opened.
TEST(ReadStartLocked, TheSecondWaitsAndThenReadsTheFileUnderTheName) {
    TempDir dir;
    dir.write("F", bytes(100, 1));
    // Two pipes order the processes: `go` tells the child that the parent holds the lock, and
    // `done` brings back the child's verdict.
    int go[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    // Output still in a stdio buffer would be copied by the fork and might be printed twice.
    std::fflush(nullptr);
    // The second load is forked before the first takes its lock, which a
    // child would share otherwise.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(go[1]);
        char c = 0;
        // Blocks until the parent has its lock. A result other than 1 means that the parent went
        // away without the signal, and the child gives up.
        if (::read(go[0], &c, 1) != 1) ::_exit(1);
        host_io::file_start second;
        bool ok = host_io::read_start(dir.file("F"), 100, second, host_io::hold::locked).ok();
        // The parent locks a file made with seed 1 and puts one with seed 2 in its place. Reading
        // seed 1 would mean that the child kept the file it opened before it waited.
        c = ok && second.bytes == bytes(100, 2) ? 'y' : 'n';
        ::_exit(::write(done[1], &c, 1) == 1 ? 0 : 1);
    }
    ::close(done[1]);
    {
        host_io::file_start first;
        ASSERT_TRUE(host_io::read_start(dir.file("F"), 100, first, host_io::hold::locked).ok());
        ASSERT_EQ(::write(go[1], "g", 1), 1);
        ::usleep(150 * 1000);
        // The pipe is read without blocking, so -1 means that the child is alive and has said
        // nothing yet. A child that did not wait would give 1, and one that died 0, as the parent
        // has closed its own writing end.
        char c = 0;
        ::fcntl(done[0], F_SETFL, O_NONBLOCK);
        EXPECT_EQ(::read(done[0], &c, 1), -1) << "the second did not wait";
        auto next = bytes(100, 2);
        // Puts a new file under the name while the lock on the old one is held. After the wait the
        // child has a lock on a file that no longer has this name, so it must look the name up
        // again.
        ASSERT_TRUE(host_io::replace(dir.file("F"), next.data(), next.size(), "", false).ok());
    }  // the lock goes with the file
    ::fcntl(done[0], F_SETFL, 0);
    // The pipe blocks again by now, so this read waits for the child however long it takes after
    // the lock is released.
    char c = 0;
    EXPECT_EQ(::read(done[0], &c, 1), 1);
    EXPECT_EQ(c, 'y') << "the second read the file it first opened";
    int st = 0;
    ::waitpid(pid, &st, 0);
    for (int fd : {go[0], go[1], done[0]}) ::close(fd);
}

// ---- Signals ----

// A signal that ends the program while a new file is written under a
// temporary name (no unnamed files here) takes that file with it.
TEST(RemoveTempOnSignals, ASignalMidWriteLeavesNoTemporaryFile) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        dir.write("F", bytes(1706, 1));
        // The hook is a captureless lambda and can't take the signal number with it, so it reads
        // it from a static.
        static int to_raise;
        to_raise = sig;
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(sig, SIG_DFL);
            // Installed after the signal was set to its default, since a runner may have started
            // the program with that signal ignored, and an ignored signal is inherited. Unnamed
            // files are then switched off, as only a temporary file with a name can be left
            // behind.
            host_io::remove_temp_on_signals();
            host_io::testing::allow_unnamed(false);
            host_io::testing::watch_new_files([](int) { ::raise(to_raise); });
            auto head = bytes(1706, 2);
            host_io::replace(dir.file("F"), head.data(), head.size(), "", false);
            ::_exit(0);
        }
        int st = 0;
        ASSERT_EQ(::waitpid(pid, &st, 0), pid);
        // The process must end by the signal itself and not by an exit code, so that a shell or a
        // parent sees how it ended. Reaching _exit(0) would fail this check.
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << "ended by its signal";
        EXPECT_EQ(dir.names(), std::vector<std::string>{"F"});
        EXPECT_EQ(dir.read("F"), bytes(1706, 1));
    }
}
