// xwfile as a whole, run in-process on files in a temporary directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "field_table/field_table.h"
#include "mission_file/fields.h"
#include "pilot_file/fields.h"
#include "pilot_file/layout.h"
#include "support/scenario.h"
#include "xwfile/loaded_file.h"
#include "xwfile/text_form.h"
#include "xwfile/xwfile_run.h"

namespace {

using support::TempDir;

using xwtest::cut;
using xwtest::mission_file;
using xwtest::patterned;
using xwtest::pilot_file;
using xwtest::result;
using xwtest::xw;

// Checks xwfile from the outside by running its commands on made-up and example files and
// comparing the bytes that come back. The round-trip tests send a set of samples, of many lengths
// and both file kinds, through dump and write and through show and set. The set tests then change
// one field at a time and look at which bytes moved, with check_each_field_alone reading the field
// tables to find where they should be. The rest covers refusals, backups, revive, known output,
// telling the kinds apart and the command line.
struct sample {
    // The ending matters, since a file is read as a pilot or a mission by its name before its
    // bytes are looked at. That is how samples too short to recognise can be loaded.
    std::string name;
    std::vector<uint8_t> bytes;
};

// "p" 1705 ".plt": a name made of a number.
std::string numbered(const char* before, size_t n, const char* after) {
    std::string s = before;
    s += std::to_string(n);
    s += after;
    return s;
}

// Gathers the lengths where reading could go wrong. A pilot record takes 1706 bytes in the DOS
// layout and 1705 in the Windows one, and a mission takes 206 bytes, 148 for each vehicle and 70
// for each object, with any further bytes as its tail.
std::vector<sample> every_kind_of_file() {
    std::vector<sample> s;
    for (const char* e : {"ACE.PLT", "DOUBLE.PLT", "WINDOWS.PLT", "PATROL.XWI"})
        s.push_back({e, support::example_file(e)});
    // Lies on and around one record (1705, 1706) and two (3410 = 2 * 1705, 3412 = 2 * 1706). The
    // shorter ones are cut off and the others have a tail of some length.
    for (size_t n : {0, 1, 100, 735, 736, 1704, 1705, 1706, 1707, 3409, 3410, 3411, 3412, 5000})
        s.push_back({numbered("p", n, ".plt"), pilot_file(n)});
    s.push_back({"empty.xwi", mission_file(0, 0)});
    s.push_back({"small.xwi", mission_file(3, 2)});
    s.push_back({"tail.xwi", mission_file(3, 2, 11)});
    // 255 is the most that mission_file can count, because it stores each count in one byte.
    s.push_back({"full.xwi", mission_file(255, 255, 3)});
    // The whole mission would be 790 bytes. These cuts fall around the count bytes at 202 and 204,
    // at the end of the header (206), inside the second vehicle (404), right after the last
    // vehicle (650), and one byte short of a complete first object (719).
    for (size_t n :
         {0, 1, 100, 202, 203, 205, 206, 206 + 148 + 50, 206 + 3 * 148, 206 + 3 * 148 + 69})
        s.push_back({numbered("cut", n, ".xwi"), cut(mission_file(3, 2), n)});
    auto odd = mission_file(1, 1);
    odd[0] = 7;  // not a mission's format byte, read as one by its name
    s.push_back({"odd.xwi", odd});
    return s;
}

// Takes in the cut-off samples too, even the empty file: a dump has to record what is there and
// how far it goes, not a completed record.
TEST(XwfileRoundTrip, WriteOfADumpGivesBackEveryByte) {
    TempDir dir;
    for (const sample& s : every_kind_of_file()) {
        SCOPED_TRACE(s.name);
        dir.write(s.name, s.bytes);
        result d = xw({"dump", dir.file(s.name)});
        ASSERT_EQ(d.status, 0) << d.err;
        // A prefix leaves the ending alone, so the copy is taken for the same kind as the sample.
        std::string copy = "copy_" + s.name;
        result w = xw({"write", "-", dir.file(copy)}, d.out);
        ASSERT_EQ(w.status, 0) << w.err;
        EXPECT_EQ(dir.read(copy), s.bytes);
        // The copy did not exist before, so there was nothing to keep.
        EXPECT_FALSE(dir.exists(copy + "~"));
        // The copy reads as the same document.
        EXPECT_EQ(xw({"dump", dir.file(copy)}).out, d.out);
    }
}

// Gives set the lines in one run, each with the value the file already has. A line that was
// printed one way and read another would then show as a changed byte or a refusal.
TEST(XwfileRoundTrip, EveryShownLinePastedAfterSetGivesBackEveryByte) {
    TempDir dir;
    for (const sample& s : every_kind_of_file()) {
        SCOPED_TRACE(s.name);
        dir.write(s.name, s.bytes);
        std::string why;
        // Loads the file directly instead of parsing the output of show. With nullopt no kind is
        // forced, so the name and the bytes decide; why holds the reason if that fails.
        auto f = xwfile::load_file(dir.file(s.name), std::nullopt, why);
        ASSERT_TRUE(f) << why;
        if (f->cut_off()) continue;  // set refuses them, below
        std::vector<std::string> args = {"set", "--no-backup", dir.file(s.name)};
        for (const xwfile::text_line& l : xwfile::text_lines(*f, true)) {
            // set refuses a count of records, since changing it alone would no longer match the
            // records in the file. The tail line gives a size, not a value to store.
            if (l.name.rfind("tail", 0) == 0 || l.name.find("_count") != std::string::npos)
                continue;
            // The line as show prints it, meaning and all.
            args.push_back(l.name + " = " + l.value +
                           (l.meaning.empty() ? "" : "  (" + l.meaning + ")"));
        }
        result r = xw(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dir.read(s.name), s.bytes);
    }
}

// A value other than the present one, as set takes it.
std::string other_value(const fields::field& fd, const uint8_t* rec, fields::element e,
                        size_t run_width) {
    const uint8_t* at = rec + fields::element_offset(fd, e);
    // Comparing the first byte is enough: it is Z or it is not, so the text returned always
    // differs there.
    if (fd.type == fields::kind::text) return at[0] == 'Z' ? "Y" : "Z";
    if (fd.type == fields::kind::reserved) {
        std::vector<uint8_t> b(at, at + run_width);
        // XOR with a value other than 0 is sure to change the byte. The last byte is chosen, so
        // the change also shows whether the run is written to its very end. The run must hold at
        // least one byte.
        b.back() ^= 0x5A;
        return fields::hex_of(b.data(), b.size());
    }
    int64_t v = fields::get(fd, rec, e);
    // Steps up by one unless that leaves the field's range, and then down: a byte of 255 becomes
    // 254, while one of 12 becomes 13.
    return std::to_string(fields::fits(fd, v + 1) ? v + 1 : v - 1);
}

// Sets every element of every field of one record, one at a time, and
// checks that exactly its bytes changed, at the file offsets given.
void check_each_field_alone(TempDir& dir, const std::string& name, const fields::table& t,
                            const std::string& prefix, size_t record_offset, bool windows = false) {
    // The changes add up in the file, as it is not restored between fields. Each step is therefore
    // compared with the bytes read just before it, not with the starting file. A failed ASSERT
    // leaves this helper alone and not the test that called it.
    for (const fields::field& fd : t.fields) {
        // Counts of records are refused by set, so they cannot be tried here.
        if (std::string(fd.name).find("_count") != std::string::npos) continue;
        for (fields::element e : fields::elements_of(fd)) {
            std::vector<uint8_t> before = dir.read(name);
            std::string why;
            // Loaded again for each element, because the new value is worked out from the present
            // one and the last step has changed the file.
            auto f = xwfile::load_file(dir.file(name), std::nullopt, why);
            ASSERT_TRUE(f) << why;
            // Points into f->records, so it is good for as long as f lives, which is one pass of
            // the loop.
            const xwfile::record_ref* r = nullptr;
            for (const auto& rr : f->records)
                if (rr.prefix == prefix) r = &rr;
            ASSERT_NE(r, nullptr);
            // A reserved run can be shorter in the file than in the record, depending on the
            // layout. The hex given to set must have the length the file uses.
            size_t width =
                fd.type == fields::kind::reserved ? xwfile::file_width(*f, fd) : fd.width;
            std::string ref = prefix + fields::element_name(fd, e);
            std::string value = other_value(fd, f->record_data(*r), e, width);
            // Once format_byte is not 0, a file with a tail looks like another
            // game's pilot: --force writes it all the same.
            result res = xw({"set", "--no-backup", "--force", dir.file(name), ref + "=" + value});
            ASSERT_EQ(res.status, 0) << ref << "=" << value << ": " << res.err;
            std::vector<uint8_t> after = dir.read(name);
            ASSERT_EQ(after.size(), before.size()) << ref;
            size_t first = record_offset + fields::element_offset(fd, e);
            // The Windows layout leaves out one byte of the record, so whatever lies beyond that
            // gap sits one place earlier in the file.
            if (windows && first > pilot::windows_gap) --first;
            // One past the last byte that may change. A text takes its whole field, since set also
            // clears what follows a shorter text.
            size_t end = first + (fd.type == fields::kind::text ? fd.width : width);
            bool changed = false;
            for (size_t i = 0; i < after.size(); ++i) {
                if (after[i] == before[i]) continue;
                changed = true;
                EXPECT_TRUE(i >= first && i < end)
                    << ref << " changed byte " << i << ", its bytes are " << first << " to "
                    << end - 1;
            }
            // Without this a set that reported success and wrote nothing would pass.
            EXPECT_TRUE(changed) << ref;
        }
    }
}

// Covers both layouts with a tail behind the record: 1746 bytes are a DOS record and 40 more, 3410
// a Windows record and 1705 more. As the helper compares the whole file, the tail must come
// through unchanged as well.
TEST(XwfileSet, EachPilotFieldChangesExactlyItsOwnBytesInBothLayouts) {
    TempDir dir;
    dir.write("dos.plt", pilot_file(1706 + 40));
    check_each_field_alone(dir, "dos.plt", pilot::pilot_fields, "", 0);
    dir.write("win.plt", pilot_file(3410));
    check_each_field_alone(dir, "win.plt", pilot::pilot_fields, "", 0, true);
    EXPECT_EQ(dir.read("win.plt").size(), 3410u);
}

// Picks a vehicle with neighbours on both sides and the last object, which has the tail behind it.
// A record offset that was wrong by one would hit bytes the check forbids. The offsets are 354 for
// vehicles[1] and 206 + 444 + 140 = 790 for objects[2].
TEST(XwfileSet, EachMissionFieldChangesExactlyItsOwnBytes) {
    TempDir dir;
    dir.write("m.xwi", mission_file(3, 3, 5));
    check_each_field_alone(dir, "m.xwi", mission::header_fields, "header.", 0);
    check_each_field_alone(dir, "m.xwi", mission::vehicle_fields, "vehicles[1].", 206 + 148);
    check_each_field_alone(dir, "m.xwi", mission::object_fields, "objects[2].",
                           206 + 3 * 148 + 2 * 70);
}

TEST(XwfileSet, NamesValuesAndTextsAsAPlayerWritesThem) {
    TempDir dir;
    dir.write("a.plt", pilot_file(1706));
    dir.write("m.xwi", mission_file(2, 1));
    ASSERT_EQ(xw({"set", dir.file("a.plt"), "rank=Commander", "tod_status[2]=3",
                  "hist_completed[3][15]=1", "proving_levels[3]=-1", "total_space_kills=0x7fff"})
                  .status,
              0);
    auto p = dir.read("a.plt");
    EXPECT_EQ(p[3], 4);
    EXPECT_EQ(p[738], 3);
    // Two indexes run row by row with 16 to a row: 544 + 3 * 16 + 15 = 607.
    EXPECT_EQ(p[544 + 48 + 15], 1);
    // proving_levels is signed, so -1 is stored as the byte 0xFF.
    EXPECT_EQ(p[137], 0xFF);
    // 0x7fff is stored low byte first, FF and then 7F.
    EXPECT_EQ(p[1584], 0xFF);
    EXPECT_EQ(p[1585], 0x7F);
    ASSERT_EQ(xw({"set", dir.file("m.xwi"), "vehicles[0].count=4", "vehicles[1].name=Red 2",
                  "header.time_limit=15", "objects[0].x=-160"})
                  .status,
              0);
    auto m = dir.read("m.xwi");
    EXPECT_EQ(m[206 + 56], 4);
    // Six bytes are compared, so the zero after the name counts. It is added as a string of its
    // own because a zero inside a plain literal would end the text there.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[206 + 148]), 6),
              "Red 2" + std::string(1, '\0'));
    EXPECT_EQ(m[206 + 148 + 15], 0);  // the rest of the name field is cleared
    EXPECT_EQ(m[2], 15);
    // -160 in 16 bits is 0xFF60, so the low byte is 0x60 and the high byte 0xFF.
    EXPECT_EQ(m[206 + 2 * 148 + 58], 0x60);
    EXPECT_EQ(m[206 + 2 * 148 + 59], 0xFF);
}

// A value in the units show prints it in: distances in km, times in
// minutes and seconds, each turned into the field's own steps.
TEST(XwfileSet, ValuesInTheUnitsShowPrints) {
    TempDir dir;
    dir.write("m.xwi", mission_file(2, 1));
    struct row {
        const char* assignment;
        // A kilometre is 160 steps, so 5 km is 800, and 0.01 km is 1.6, which rounds to 2. An
        // arrival delay counts whole minutes up to 20 and beyond that steps of 6 seconds: 30 s is
        // 20 + 30 / 6 = 25, and 21 minutes are 20 + 1260 / 6 = 230.
        const char* value;  // the number it stands for
    } rows[] = {
        {"vehicles[0].point_x[1]=5 km", "800"},
        {"vehicles[0].point_x[1]=-2.5km", "-400"},
        {"vehicles[0].point_x[1]=0.01 km", "2"},  // to the nearest
        {"objects[0].z=1 KM", "160"},
        {"header.time_limit=20 min", "20"},
        {"header.time_limit=120 s", "2"},
        {"vehicles[1].arrival_delay=2 minutes", "2"},
        {"vehicles[1].arrival_delay=30 s", "25"},
        {"vehicles[1].arrival_delay=21 min", "230"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.assignment);
        ASSERT_EQ(xw({"set", "--no-backup", dir.file("m.xwi"), r.assignment}).status, 0);
        std::string name = std::string(r.assignment).substr(0, std::string(r.assignment).find('='));
        // get prints the bare number, which shows what was stored without the units that show
        // would add.
        EXPECT_EQ(xw({"get", dir.file("m.xwi"), name}).out, std::string(r.value) + "\n");
    }
    // Taken after the accepted rows, so the comparison at the end covers the refusals and nothing
    // else.
    const auto before = dir.read("m.xwi");
    struct refusal {
        const char* assignment;
        // Part of the message expected. 5000 km would be 5000 * 160 = 800000, beyond 16 bits, and
        // 7 s is no multiple of the 6-second step.
        const char* why;
    } refusals[] = {
        {"vehicles[0].point_x[1]=5000 km",
         "5000 km is 800000, which does not fit (-32768 to 32767)"},
        {"vehicles[0].point_x[1]=5 mi", "\"5 mi\" is no number, nor a distance in km"},
        {"header.time_limit=1.5 min", "\"1.5 min\" is no whole number of minutes"},
        {"header.time_limit=3 km", "nor a time in seconds or minutes"},
        {"vehicles[1].arrival_delay=7 s",
         "a delay is 0 to 20 whole minutes, or a number of 6-second"},
        {"vehicles[0].count=3 km", "\"3 km\": count takes a plain number, in no unit"},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.assignment);
        result x = xw({"set", "--no-backup", dir.file("m.xwi"), r.assignment});
        EXPECT_EQ(x.status, 2);
        EXPECT_NE(x.err.find(r.why), std::string::npos) << x.err;
    }
    EXPECT_EQ(dir.read("m.xwi"), before);
    // A briefing's page time in seconds, to the nearest eighth.
    ASSERT_TRUE(dir.write("B.BRF", support::example_file("CONVOY.BRF")));
    ASSERT_EQ(xw({"set", "--no-backup", dir.file("B.BRF"), "pages[0].duration=2.5 s",
                  "coordinates[0][0].x=1 km"})
                  .status,
              0);
    // 2.5 s in eighths of a second is 20.
    EXPECT_EQ(xw({"get", dir.file("B.BRF"), "pages[0].duration"}).out, "20\n");
    EXPECT_EQ(xw({"get", dir.file("B.BRF"), "coordinates[0][0].x"}).out, "160\n");
}

// A set is carried out as a whole or not at all. Some rows put a good change before the bad one,
// such as rank=3 before rating=70000, and the good one must not reach the file either.
TEST(XwfileSet, RefusedChangesLeaveTheFileAsItWasAndSayWhich) {
    TempDir dir;
    const auto pilot = pilot_file(1706);
    const auto mission = mission_file(2, 1);
    const struct {
        const char* file;
        // Passed to a single set in this order. The last one is shown in the trace when a row
        // fails.
        std::vector<std::string> changes;
        const char* says;
    } cases[] = {
        {"a.plt", {"rankk=3"}, "rankk: no field named rankk"},
        {"a.plt", {"rank=256"}, "rank: 256 does not fit (0 to 255)"},
        {"a.plt", {"rank=-1"}, "does not fit"},
        {"a.plt", {"rank=three"}, "is no number"},
        {"a.plt", {"rank"}, "NAME=VALUE"},
        {"a.plt", {"tod_status[8]=1"}, "index out of range"},
        {"a.plt", {"tod_status=1"}, "takes one index"},
        {"a.plt", {"rank[0]=1"}, "takes no index"},
        {"a.plt", {"tod_total_score=2147483648"}, "does not fit"},
        // Numbers too big for any integer, named as typed.
        {"a.plt",
         {"rank=18446744073709551616"},
         "rank: 18446744073709551616 does not fit (0 to 255)"},
        {"a.plt",
         {"tod_status[18446744073709551616]=1"},
         "the index [18446744073709551616] is past the end of every field"},
        {"a.plt", {"reserved_15=00"}, "2 bytes in hex"},
        {"a.plt", {"rank=3", "rating=70000"}, "rating: 70000"},
        {"m.xwi", {"vehicles[2].count=1"}, "the file has 2 vehicles"},
        {"m.xwi", {"vehicles[0].name=ABCDEFGHIJKLMNOPQ"}, "takes 17 bytes, the field holds 16"},
        {"m.xwi", {"vehicles[0].name=\"A\\x4\""}, "backslash"},
        {"m.xwi", {"header.vehicle_count=1"}, "count of records"},
        {"m.xwi", {"objects[0].count=1", "objects.count=1"}, "a mission's fields are"},
        {"m.xwi", {"vehicles[0].count=4", "vehicles[0].bogus=1"}, "vehicles[0].bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changes.back());
        dir.write("a.plt", pilot);
        dir.write("m.xwi", mission);
        std::vector<std::string> args = {"set", dir.file(c.file)};
        args.insert(args.end(), c.changes.begin(), c.changes.end());
        result r = xw(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("was not changed"), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("a.plt"), pilot);
        EXPECT_EQ(dir.read("m.xwi"), mission);
        // The refusal has to come before the backup, or a file that was never changed would gain
        // one and an older backup would be lost.
        EXPECT_FALSE(dir.exists(std::string(c.file) + "~"));
    }
}

// The pilot has 1000 bytes of a record of at least 1705, and the mission stops at 400, inside its
// second vehicle. Some fields are therefore not there to change.
TEST(XwfileSet, ACutOffOrUnreadableFileIsNeverWritten) {
    TempDir dir;
    const auto short_pilot = pilot_file(1000);
    const auto short_mission = cut(mission_file(3, 1), 400);
    dir.write("s.plt", short_pilot);
    dir.write("s.xwi", short_mission);
    for (const char* name : {"s.plt", "s.xwi"}) {
        // The pilot has no field of this name, yet the answer must be that the file is cut off,
        // for that is what stops any change to it.
        result r = xw({"set", dir.file(name), "header.format=2"});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("is cut off"), std::string::npos) << r.err;
    }
    EXPECT_EQ(xw({"revive", dir.file("s.plt")}).status, 2);
    EXPECT_EQ(dir.read("s.plt"), short_pilot);
    EXPECT_EQ(dir.read("s.xwi"), short_mission);
    result r = xw({"set", dir.file("none.plt"), "rank=1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("none.plt"), std::string::npos);
    // set changes files that exist and must not create one under a mistyped name.
    EXPECT_FALSE(dir.exists("none.plt"));
}

TEST(XwfileSave, TheFileAsItWasIsKeptInNameTilde) {
    TempDir dir;
    const auto first = pilot_file(1705);
    dir.write("w.plt", first);
    ASSERT_EQ(xw({"set", dir.file("w.plt"), "rank=1"}).status, 0);
    EXPECT_EQ(dir.read("w.plt~"), first);
    // The state after the first change, which the second set has to put in the backup in place of
    // the original.
    auto second = dir.read("w.plt");
    EXPECT_EQ(second.size(), 1705u);
    ASSERT_EQ(xw({"set", dir.file("w.plt"), "rank=2"}).status, 0);
    EXPECT_EQ(dir.read("w.plt~"), second);  // the last backup gives way

    dir.write("n.plt", first);
    ASSERT_EQ(xw({"set", "--no-backup", dir.file("n.plt"), "rank=1"}).status, 0);
    EXPECT_FALSE(dir.exists("n.plt~"));

    // A backup name that is a link is not followed.
    dir.write("target", {1, 2, 3});
    dir.write("l.plt", first);
    // Plants a link where the backup would go. Writing through it would overwrite target, so set
    // must refuse, and leave l.plt alone too because it could not be backed up.
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("l.plt~").c_str()), 0);
    result r = xw({"set", dir.file("l.plt"), "rank=1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("l.plt"), first);
    EXPECT_EQ(dir.read("target"), (std::vector<uint8_t>{1, 2, 3}));

    // A file that cannot be written gets no backup either.
    dir.write("ro.plt", first);
    ASSERT_EQ(::chmod(dir.file("ro.plt").c_str(), 0444), 0);
    r = xw({"set", dir.file("ro.plt"), "rank=1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is not writable"), std::string::npos) << r.err;
    // The check for writing comes ahead of the backup; the other way round ro.plt~ would be left
    // over from a change that never took place.
    EXPECT_FALSE(dir.exists("ro.plt~"));
    // A directory under a pilot's name, to see that write looks at what the path is and not just
    // at its ending.
    ASSERT_EQ(::mkdir(dir.file("sub.plt").c_str(), 0755), 0);
    r = xw({"write", "-", dir.file("sub.plt")}, xw({"dump", dir.file("w.plt")}).out);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("sub.plt~"));

    // A set that changes nothing writes nothing.
    dir.write("same.plt", first);
    // pilot_file sets byte 0 to zero, so this asks for the value already there.
    ASSERT_EQ(xw({"set", dir.file("same.plt"), "format_byte=0"}).status, 0);
    EXPECT_FALSE(dir.exists("same.plt~"));
}

TEST(XwfileRevive, TheEditorsRuleAndItsLines) {
    TempDir dir;
    // Builds a dead pilot with tours 1, 3 and 4 incomplete, at indexes 0, 2 and 3. The fourth is
    // there to show where the rule ends, since it must come out of revive unchanged.
    pilot::PILOT p;
    pilot::set_u8(p, pilot::off::duty_status, 2);
    pilot::set_u8(p, pilot::off::tod_status + 0, 2);
    pilot::set_u8(p, pilot::off::tod_status + 2, 2);
    pilot::set_u8(p, pilot::off::tod_status + 3, 2);
    pilot::set_u16(p, pilot::off::total_craft_lost, 7);
    dir.write("dead.plt", std::vector<uint8_t>(p.bytes.begin(), p.bytes.end()));
    result r = xw({"revive", dir.file("dead.plt")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The sentences come first, then the changed fields in the form that set uses. Tours are
    // counted from 1 in the words and from 0 in the field names, so tod_status[2] is tour 3.
    EXPECT_EQ(r.out,
              "Your pilot was DEAD, now he/she is on ACTIVE DUTY again.\n"
              "Tour Of Duty 1 was INCOMPLETE, now ACTIVE again.\n"
              "Tour Of Duty 3 was INCOMPLETE, now ACTIVE again.\n"
              "You have lost 7 spacecraft, now you've lost NONE.\n"
              "duty_status: 2 (dead) -> 0 (alive, on active duty)\n"
              "tod_status[0]: 2 (tour 1: Tour Is INCOMPLETE) -> 1 (tour 1: Tour Is ACTIVE)\n"
              "tod_status[2]: 2 (tour 3: Tour Is INCOMPLETE) -> 1 (tour 3: Tour Is ACTIVE)\n"
              "total_craft_lost: 7 -> 0\n");
    auto after = dir.read("dead.plt");
    EXPECT_EQ(after[2], 0);
    EXPECT_EQ(after[736], 1);
    EXPECT_EQ(after[738], 1);
    EXPECT_EQ(after[739], 2);  // tour 4 stays
    EXPECT_EQ(after[1704], 0);
    EXPECT_EQ(dir.read("dead.plt~"), std::vector<uint8_t>(p.bytes.begin(), p.bytes.end()));

    r = xw({"revive", dir.file("dead.plt")});
    EXPECT_EQ(r.out, "Your pilot is currently on active duty, no reincarnation needed!\n");
    // The second run had nothing to do and must not save. If it did, the backup would now hold the
    // revived pilot and the dead one would be lost.
    EXPECT_EQ(dir.read("dead.plt~"), std::vector<uint8_t>(p.bytes.begin(), p.bytes.end()));

    dir.write("m.xwi", mission_file(0, 0));
    r = xw({"revive", dir.file("m.xwi")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("takes a pilot file"), std::string::npos);
}

// Works from values set by hand, so the expected lines can be written out in full. It also fixes
// what show leaves out: a reserved run or an unused slot is printed when something is in it.
TEST(XwfileShow, KnownFilesGiveKnownLines) {
    TempDir dir;
    pilot::PILOT p;
    pilot::set_u8(p, pilot::off::rank, 3);
    pilot::set_u8(p, pilot::off::tod_status + 1, 2);
    pilot::set_u16(p, pilot::off::rating, 65535);
    // The counts take two bytes each, so 6 bytes in is vehicle_kills[3].
    pilot::set_u16(p, pilot::off::vehicle_kills + 6, 12);
    // Third byte of the run that starts at 18, hence the line expected below begins 0000ab.
    p.bytes[20] = 0xAB;                                    // in a reserved run
    pilot::set_u32(p, pilot::hist_score_offset(0, 7), 5);  // an unused slot
    // Turns the record into the bytes of a Windows file, 1705 of them. The size comes from the
    // stored record, as it depends on the layout.
    pilot::stored_record h = pilot::store_record(p, pilot::file_layout::windows);
    dir.write("w.plt", std::vector<uint8_t>(h.data(), h.data() + h.size));
    result r = xw({"show", dir.file("w.plt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "pilot, Windows layout, 1705 bytes");
    for (const char* line : {
             "\nrank = 3  (Captain)\n",
             "\nrating = 65535  (Top Ace)\n",
             "\ntod_status[1] = 2  (tour 2: Tour Is INCOMPLETE)\n",
             "\nvehicle_kills[3] = 12  (TIE FIGHTER)\n",
             "\nreserved_18 = 0000ab0000000000000000000000000000000000  (reserved)\n",
             "\nhist_x_wing_scores[7] = 0x00000005  (unused slot)\n",
             "\nhist_x_wing_scores[5] = 0\n",
             "\ntail = 0 bytes\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    EXPECT_EQ(r.out.find("reserved_15"), std::string::npos);
    // Slot 6 is unused and empty, so it is not shown, while the unused slot 7 is because it holds
    // 5. Slot 5 is in use and appears even as 0.
    EXPECT_EQ(r.out.find("hist_x_wing_scores[6]"), std::string::npos);

    dir.write("m.xwi", cut(mission_file(2, 1), 206 + 148 + 20));
    r = xw({"show", dir.file("m.xwi")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "mission, 2 vehicles, 1 objects, 374 bytes");
    EXPECT_NE(r.out.find("\nvehicles[1].name = "), std::string::npos);
    EXPECT_EQ(r.out.find("\nvehicles[1].cargo"), std::string::npos);
    // The complete file would be 206 + 2 * 148 + 70 = 572 bytes, so 374 to 571 are missing. The
    // cut falls 20 bytes into vehicles[1]: its name takes 16 and leaves 4 bytes of cargo.
    EXPECT_NE(r.out.find("\nmissing = bytes 374 to 571: vehicles[1].cargo (in part) and everything "
                         "after it\n"),
              std::string::npos)
        << r.out;
    // The 4 bytes of the incomplete cargo cannot be shown as a field and are counted as the tail.
    EXPECT_NE(r.out.find("\ntail = 4 bytes\n"), std::string::npos);

    // Several files: each under its name; one that cannot be read gives 2.
    r = xw({"show", dir.file("w.plt"), dir.file("none.plt"), dir.file("m.xwi")});
    EXPECT_EQ(r.status, 2);
    // The mission stands after the missing file on the command line, so a failure must not stop
    // the files behind it from being shown.
    EXPECT_NE(r.out.find(dir.file("m.xwi") + ": mission"), std::string::npos);
    EXPECT_NE(r.err.find("none.plt"), std::string::npos);
}

TEST(XwfileDiff, TheFieldsThatDifferByNameWithBothValues) {
    TempDir dir;
    auto a = mission_file(2, 1);
    auto b = a;
    b[206 + 148 + 56] = 9;  // vehicles[1].count
    // Flipping a bit is sure to change the byte whatever the pattern put there.
    b[206 + 51] ^= 1;       // a reserved byte
    dir.write("a.xwi", a);
    dir.write("b.xwi", b);
    dir.write("c.xwi", a);
    dir.write("p.plt", pilot_file(1706));
    result r = xw({"diff", dir.file("a.xwi"), dir.file("c.xwi")});
    // The status says how the files compare: 0 for no difference, 1 for some, and 2 when they
    // could not be compared, as with two kinds or a missing file.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    r = xw({"diff", dir.file("a.xwi"), dir.file("b.xwi")});
    EXPECT_EQ(r.status, 1);
    // The old count is read from the pattern, where byte 410 is 125, so the line is
    // "vehicles[1].count: 125 -> 9".
    std::string count_line = "vehicles[1].count: " + std::to_string(a[206 + 148 + 56]) + " -> 9\n";
    EXPECT_NE(r.out.find(count_line), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vehicles[0].reserved_51: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("vehicles[0].count"), std::string::npos);
    EXPECT_EQ(xw({"diff", dir.file("a.xwi"), dir.file("p.plt")}).status, 2);
    EXPECT_EQ(xw({"diff", dir.file("a.xwi"), dir.file("none.xwi")}).status, 2);

    // Different record counts and layouts are named too.
    dir.write("d.xwi", mission_file(3, 1));
    r = xw({"diff", dir.file("a.xwi"), dir.file("d.xwi")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("file: mission, 2 vehicles"), std::string::npos);
    // A record that one file lacks is still listed by field, with a note in place of the value
    // that is not there.
    EXPECT_NE(r.out.find("vehicles[2].name: (not in "), std::string::npos);
}

// Follows one letter, byte 0x94 in the file, through show, diff, check, dump and write. In text it
// has to be the Unicode letter and in the file the single byte.
TEST(XwfileTexts, LettersAboveAsciiAreTheCodePagesCharactersInEveryForm) {
    TempDir dir;
    auto before = mission_file(2, 1);
    auto named = before;
    const size_t name_at = 206 + 148;  // vehicles[1].name
    const std::string zerstoert = "Zerst\x94rt";
    // Clears the 16 bytes first, as the name fills just 8 and the pattern behind it would
    // otherwise be read as more letters.
    std::fill(named.begin() + name_at, named.begin() + name_at + 16, 0);
    std::copy(zerstoert.begin(), zerstoert.end(), named.begin() + name_at);
    dir.write("a.xwi", before);
    dir.write("b.xwi", named);

    result r = xw({"show", dir.file("b.xwi")});
    EXPECT_NE(r.out.find("vehicles[1].name = \"Zerst\u00f6rt\"\n"), std::string::npos) << r.out;
    r = xw({"diff", dir.file("a.xwi"), dir.file("b.xwi")});
    EXPECT_NE(r.out.find("-> \"Zerst\u00f6rt\"\n"), std::string::npos) << r.out;
    // A reference names the record as show prints its name.
    ASSERT_EQ(
        xw({"set", "--no-backup", dir.file("b.xwi"), "vehicles[0].arrival_flight_group=1"}).status,
        0);
    // Read again because the set above changed vehicles[0]; the copy written from the dump is
    // compared with this state.
    named = dir.read("b.xwi");
    r = xw({"check", dir.file("b.xwi")});
    // The field holds 1, the index of the vehicle, while check counts flight groups from 1 and so
    // calls it number 2.
    EXPECT_NE(r.out.find("(flight group 2, \"Zerst\u00f6rt\")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("flight group 2 \"Zerst\u00f6rt\": "), std::string::npos) << r.out;
    r = xw({"check", "--json", dir.file("b.xwi")});
    EXPECT_NE(r.out.find("Zerst\u00f6rt"), std::string::npos) << r.out;

    // The dump holds the letter, and write takes it back to its byte.
    r = xw({"dump", dir.file("b.xwi")});
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["vehicles"][1]["name"], "Zerst\u00f6rt");
    ASSERT_EQ(xw({"write", "-", dir.file("c.xwi")}, r.out).status, 0);
    EXPECT_EQ(dir.read("c.xwi"), named);
    // The euro sign has no place in code page 437, so the whole document is refused rather than
    // written with another character in its stead.
    doc["vehicles"][1]["name"] = "Zerst\u00f6rt \u20ac";
    r = xw({"write", "-", dir.file("d.xwi")}, doc.dump());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("vehicles[1].name"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(U+20AC) is not in code page 437"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("d.xwi"));

    // set takes the letter and the escape alike; a control byte shows as its escape.
    const struct {
        const char* change;
        std::string bytes;
    } sets[] = {
        {"vehicles[0].name=J\u00fcrgen", "J\x81rgen"},
        {"vehicles[0].name=\"J\\x81rgen\"", "J\x81rgen"},
        {"vehicles[0].name = \"\u2302\u00c7\\x05\u25a0\\xff\"", "\x7f\x80\x05\xfe\xff"},
    };
    for (const auto& c : sets) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(xw({"set", "--no-backup", dir.file("c.xwi"), c.change}).status, 0);
        auto m = dir.read("c.xwi");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[206]), c.bytes.size()), c.bytes);
        // The cases follow one another in the same file. The third name is 5 bytes and the one
        // before it 6, so the byte behind it is zero only if set cleared the rest of the field.
        EXPECT_EQ(m[206 + c.bytes.size()], 0);
    }
    r = xw({"show", dir.file("c.xwi")});
    // Bytes 7F and FF come out as escapes although the first was typed as a character, while 80
    // and FE are printed as theirs. Either form leads back to the same byte.
    EXPECT_NE(r.out.find("vehicles[0].name = \"\\x7f\u00c7\\x05\u25a0\\xff\"\n"), std::string::npos)
        << r.out;
}

// An ending that is known decides, in capitals or not, even against the contents: a.XWI holds a
// pilot's bytes and is still read as a mission. Other names leave it to the bytes, and those must
// then fit a complete file, so the mission of 354 bytes cut to 300 is refused.
TEST(XwfileKinds, NamesThenContentsTellPilotsFromMissions) {
    TempDir dir;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* heading;  // nullptr: refused
    } cases[] = {
        {"A.PlT", pilot_file(100), "pilot, cut off, 100 bytes"},
        {"a.XWI", pilot_file(1706), "mission"},
        {"pilot.dat", pilot_file(1706), "pilot, DOS layout, 1706 bytes"},
        {"two.bin", pilot_file(3410), "pilot, Windows layout, 3410 bytes"},
        {"mission", mission_file(1, 0), "mission, 1 vehicles, 0 objects"},
        {"M1.BRF", mission_file(1, 0), "briefing"},  // never a mission, whatever it holds
        {"short.bin", pilot_file(1000), nullptr},
        {"cut.bin", cut(mission_file(1, 0), 300), nullptr},
        {"empty", {}, nullptr},
        {"other", {9, 9, 9}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.bytes);
        result r = xw({"show", dir.file(c.name)});
        if (c.heading == nullptr) {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(
                r.err.find(std::string(c.name) + ": not a pilot, mission, briefing or LFD file"),
                std::string::npos)
                << r.err;
            // The message must offer the way out that the next check uses, where short.bin is read
            // once its kind is given.
            EXPECT_NE(r.err.find("--type"), std::string::npos);
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.rfind(c.heading, 0), 0u) << r.out.substr(0, 80);
        }
    }
    result r = xw({"show", "--type", "pilot", dir.file("short.bin")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("pilot, cut off, 1000 bytes", 0), 0u);
    // A kind that does not exist is refused as a wrong command line, with status 2.
    EXPECT_EQ(xw({"show", "--type", "plane", dir.file("short.bin")}).status, 2);
}

// A later game's mission is named for what it is, with no advice to give
// --type; an X-Wing mission under such a name is read as one.
TEST(XwfileKinds, ALaterGamesMissionIsNamedAsSuch) {
    TempDir dir;
    std::vector<uint8_t> tie = patterned(600);
    // Two bytes of FF read as a signed 16-bit word are -1, the mark that the messages below quote.
    tie[0] = tie[1] = 0xFF;
    std::vector<uint8_t> xvt = patterned(600);
    // 12 with a zero high byte after it gives a first word of 12. Unlike -1 that is not telling
    // enough alone, so the same bytes are named as a later game's mission under .tie and as no
    // known kind under a plain name.
    xvt[0] = 12;
    xvt[1] = 0;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;  // nullptr: read as an X-Wing mission
    } cases[] = {
        {"B1M1.TIE", tie,
         "B1M1.TIE: a TIE Fighter mission (its first word is -1), not a file of "
         "X-Wing; xwfile reads X-Wing's pilot, mission, briefing and LFD files"},
        {"b1m1", tie, "b1m1: a TIE Fighter mission (its first word is -1)"},
        {"TRAIN.tie", xvt, "TRAIN.tie: an X-Wing vs. TIE Fighter mission (its first word is 12)"},
        {"train", xvt,
         "train: not a pilot, mission, briefing or LFD file"},  // 12 alone says little
        {"ODD.Tie", {9, 9, 9}, "ODD.Tie: named as a mission of a later game of the series (.tie)"},
        {"XW.TIE", mission_file(1, 0), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(c.name, c.bytes);
        result r = xw({"show", dir.file(c.name)});
        if (c.says == nullptr) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.rfind("mission, 1 vehicles", 0), 0u) << r.out.substr(0, 80);
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Where the file was recognised as another game's, giving --type would not help, so the
        // advice must be missing. The row with the general message is left out of this check.
        if (std::string(c.says).find("not a pilot") == std::string::npos) {
            EXPECT_EQ(r.err.find("--type"), std::string::npos) << r.err;
        }
    }
    // Standard input has only its bytes to tell.
    result r = xw({"show", "-"}, std::string(tie.begin(), tie.end()));
    EXPECT_NE(r.err.find("standard input: a TIE Fighter mission"), std::string::npos) << r.err;
}

TEST(XwfileDump, SeveralFilesGiveAnArrayOfNamedDocumentsThatWriteTakesOneByOne) {
    TempDir dir;
    // 3412 bytes are two DOS records in length, so this pilot has a tail as long as the record
    // itself.
    dir.write("a.plt", pilot_file(3412));
    dir.write("b.xwi", mission_file(4, 2, 7));
    for (bool compact : {false, true}) {
        std::vector<std::string> args = {"dump", dir.file("a.plt"), dir.file("b.xwi")};
        // Goes in behind the command name, since options are not taken in front of it.
        if (compact) args.insert(args.begin() + 1, "--compact");
        result r = xw(args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto docs = nlohmann::json::parse(r.out);
        ASSERT_EQ(docs.size(), 2u);
        EXPECT_EQ(docs[1]["file"], dir.file("b.xwi"));
        for (size_t i = 0; i < 2; ++i) {
            const char* name = i == 0 ? "a.plt" : "b.xwi";
            // Each element still has its "file" entry, which write must accept. nlohmann::json
            // also sorts the keys, so the documents arrive in another order than dump printed and
            // must give the same bytes.
            ASSERT_EQ(xw({"write", "-", dir.file(std::string("w_") + name)}, docs[i].dump()).status,
                      0);
            EXPECT_EQ(dir.read(std::string("w_") + name), dir.read(name));
        }
    }
    result r = xw({"write", "-", dir.file("x.plt")},
                  xw({"dump", dir.file("a.plt"), dir.file("b.xwi")}).out);
    EXPECT_EQ(r.status, 2);
    // An array is two files' worth of data for one name, so write refuses it and says how dump
    // came to make it.
    EXPECT_NE(r.err.find("one for each, in an array"), std::string::npos) << r.err;
}

TEST(XwfileWrite, DocumentsThatDescribeNoFileAreRefused) {
    TempDir dir;
    dir.write("p.plt", pilot_file(1706));
    dir.write("m.xwi", mission_file(2, 1));
    std::string pilot_doc = xw({"dump", dir.file("p.plt")}).out;
    std::string mission_doc = xw({"dump", dir.file("m.xwi")}).out;
    // Replaces the first match alone and reports a text that is not found. The rows use it to slip
    // in a value: "rank": becomes "rank": 1000, "x": and the old number then belongs to the
    // made-up key x, which keeps the JSON well formed.
    auto edit = [](std::string doc, const std::string& from, const std::string& to) {
        size_t at = doc.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) doc.replace(at, from.size(), to);
        return doc;
    };
    // A field's name and value as the dump writes them.
    auto field_line = [](const std::string& doc, const std::string& name) {
        size_t at = doc.find("\"" + name + "\": ");
        // Runs from the key to the comma or line end after its value. If the key is missing, the
        // name comes back instead, and the search in edit then reports the failure.
        return at == std::string::npos ? name : doc.substr(at, doc.find_first_of(",\n", at) - at);
    };
    const struct {
        std::string doc;
        // An empty text is found in any message, so those rows ask for the refusal and not for its
        // wording. The row with 1704 bytes of tail makes 1706 + 1704 = 3410 bytes, the length of
        // two Windows records, which would not read back in the DOS layout it claims.
        const char* says;
    } cases[] = {
        {"{",
         "standard input: line 1, column 2: the document ends before it is complete; "
         "nothing was written"},
        {"[]", "must be a JSON object"},
        {"{}", "neither a pilot"},
        {edit(pilot_doc, "\"layout\": \"dos\"", "\"layout\": \"amiga\""), "layout"},
        {edit(pilot_doc, "\"rank\": ", "\"rank\": 1000, \"x\": "), "no field of that name"},
        {edit(pilot_doc, "\"kalidor\": ", "\"kalidor\": 256, \"k\": "), ""},
        {edit(pilot_doc, "\"tail\": \"\"", "\"tail\": \"0\""), "tail"},
        {edit(pilot_doc, "\"tail\": \"\"", "\"tail\": \"" + std::string(1704 * 2, '0') + "\""),
         "reads as the Windows layout"},
        {edit(pilot_doc, "\"layout\": \"dos\"", "\"layout\": \"windows\""),
         "reserved_649: 86 bytes"},
        {edit(pilot_doc, field_line(pilot_doc, "reserved_15"), "\"reserved_15\": 5"),
         "reserved_15: 2 bytes in hex (4 digits) are wanted"},
        {edit(mission_doc, "\"objects\": [", "\"objects\": [{},"),
         "2 records, but the header counts 1"},
        {edit(mission_doc, "\"name\": ", "\"name\": 5, \"n\": "), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc.substr(0, 60));
        result r = xw({"write", "-", dir.file("out.plt")}, c.doc);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(dir.exists("out.plt"));
    }
    // A document read from a file, over an existing file that it backs up.
    dir.write("doc.json", std::vector<uint8_t>(mission_doc.begin(), mission_doc.end()));
    // Three bytes are no mission, but the name says it is one, so the kinds agree and write goes
    // ahead without --force.
    dir.write("over.xwi", {1, 2, 3});
    ASSERT_EQ(xw({"write", dir.file("doc.json"), dir.file("over.xwi")}).status, 0);
    EXPECT_EQ(dir.read("over.xwi"), dir.read("m.xwi"));
    EXPECT_EQ(dir.read("over.xwi~"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(XwfileCommandLine, HelpVersionAndWrongCommands) {
    result r = xw({"--help"});
    EXPECT_EQ(r.status, 0);
    // The two spaces in front tie the match to the list of commands, as a word like set could turn
    // up elsewhere in the help.
    for (const char* c : {"show", "dump", "write", "set", "revive", "diff"})
        EXPECT_NE(r.out.find(std::string("  ") + c), std::string::npos) << c;
    r = xw({"set", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--no-backup"), std::string::npos);
    r = xw({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "xwfile 1.0.0\n");
    const struct {
        std::vector<std::string> args;
        // Each message has to name what is missing or unknown, down to the argument's own name:
        // with one file given, diff asks for B.
        const char* says;
    } wrong[] = {
        {{}, "a command is wanted: show, dump"}, {{"shw", "a.plt"}, "no command named shw"},
        {{"show"}, "FILE is required"},          {{"show", "--colour", "a.plt"}, "--colour"},
        {{"diff", "a.plt"}, "B is required"},    {{"set", "a.plt"}, "NAME=VALUE is required"},
    };
    for (const auto& w : wrong) {
        r = xw(w.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(w.says), std::string::npos) << r.err;
    }
}

}  // namespace
