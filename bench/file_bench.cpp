// The cost of loading and saving the largest mission (255 vehicles, 255
// objects) and a pilot file through the editor's own code paths.
//
// Under callgrind (run with --collect-atstart=no) each step is counted on its
// own and dumped under its name: mission-load, mission-save, pilot-load,
// pilot-save. Run plainly it prints the median wall time of each step in µs,
// then of a load followed by a save (mission-load+save, pilot-load+save),
// the kernel's writes and the fsync of the save included; then the open and
// save of a pilot file as each program does them (brenok-open with its
// backup copy, brenok-save with its checks, talmo-save with its two files)
// and the fsync of one written pilot file alone (fsync).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brenok/mission/mission_editor.h"
#include "brenok/pilot/pilot_editor.h"
#include "brenok/shell/editor_context.h"
#include "host_io/host_io.h"
#include "mission_file/mission_image.h"
#include "pilot_file/pilot.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

namespace {

brenok::editor_context g_ctx;

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && ok;
}

std::vector<uint8_t> full_mission() {
    std::vector<uint8_t> f(mission::max_image_size, 0);
    f[mission::file_off::format_byte] = mission::format_value;
    f[mission::file_off::vehicle_count] = 255;
    f[mission::file_off::object_count] = 255;
    for (size_t i = 0; i < 255; ++i) {
        uint8_t* v = f.data() + mission::vehicle_offset(i);
        std::snprintf(reinterpret_cast<char*>(v + mission::veh::name), 20, "Vehicle %zu", i + 1);
        v[mission::veh::type] = static_cast<uint8_t>(1 + i % 12);
        v[mission::veh::count] = static_cast<uint8_t>(1 + i % 6);
        uint8_t* o = f.data() + mission::object_offset(255, i);
        std::snprintf(reinterpret_cast<char*>(o + mission::obj::name), 20, "Object %zu", i + 1);
        o[mission::obj::type] = static_cast<uint8_t>(1 + i % 20);
    }
    return f;
}

std::vector<uint8_t> a_pilot() {
    pilot::PILOT p;
    pilot::set_u8(p, pilot::off::rank, 3);
    pilot::set_u32(p, pilot::off::tod_total_score, 123456);
    return std::vector<uint8_t>(p.bytes.begin(), p.bytes.end());
}

// One step of each kind; false when the code under test reported a failure.
bool mission_load() {
    return brenok::load_mission(g_ctx)[0] == '\0';
}
bool mission_save() {
    std::vector<uint8_t> bytes = mission::write_mission(g_ctx.mission_image);
    return host_io::replace(g_ctx.file_path, bytes.data(), bytes.size(), g_ctx.file_path, false)
        .ok();
}
bool pilot_load() {
    return brenok::load_pilot(g_ctx)[0] == '\0';
}
bool pilot_save() {
    return host_io::replace(g_ctx.file_path, g_ctx.pilot_image.bytes.data(), pilot::pilot_size,
                            g_ctx.file_path, false)
        .ok();
}

// brenok's open of a pilot file: the load and its own backup copy (which
// must not exist yet: the copy never replaces a file).
bool brenok_open() {
    ::unlink(g_ctx.backup_path.c_str());
    if (!pilot_load()) return false;
    g_ctx.backup_made = host_io::copy_to_new(g_ctx.file_path, g_ctx.backup_path).ok();
    return g_ctx.backup_made;
}
// brenok's save after y: the check for a file written by another program
// since the load, the replace, and the new stamp read back.
bool brenok_save() {
    bool changed = host_io::changed_since(g_ctx.file_path, g_ctx.loaded);
    bool ok = host_io::replace(g_ctx.file_path, g_ctx.pilot_image.bytes.data(), pilot::pilot_size,
                               g_ctx.file_path, g_ctx.backup_made)
                  .ok();
    return ok && !changed &&
           host_io::read_start(g_ctx.file_path, g_ctx.loaded.bytes.size(), g_ctx.loaded).ok();
}
// talmo's save: the same checks, then two files, the backup and the pilot.
bool talmo_save() {
    std::string backup = g_ctx.file_path.substr(0, g_ctx.file_path.size() - 4) + ".PBK";
    if (host_io::same_file(backup, g_ctx.file_path)) return false;
    // Asked as talmo asks it; after the first round the answer is yes, as
    // the file was written since, and talmo would go on after a y.
    bool changed = host_io::changed_since(g_ctx.file_path, g_ctx.loaded);
    (void)changed;
    return host_io::replace(backup, g_ctx.pilot_image.bytes.data(), pilot::pilot_size,
                            g_ctx.file_path, false)
               .ok() &&
           host_io::replace(g_ctx.file_path, g_ctx.pilot_image.bytes.data(), pilot::pilot_size,
                            g_ctx.file_path, true)
               .ok();
}
// The disk's part of a save: the fsync of one newly written pilot file.
double g_fsync_us = 0;
bool fsync_alone() {
    std::string path = g_ctx.file_path + ".sync";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, g_ctx.pilot_image.bytes.data(), pilot::pilot_size) ==
              static_cast<ssize_t>(pilot::pilot_size);
    auto t0 = std::chrono::steady_clock::now();
    ok = ::fsync(fd) == 0 && ok;
    g_fsync_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ok = ::close(fd) == 0 && ok;
    ::unlink(path.c_str());
    return ok;
}

bool mission_load_save() {
    return mission_load() && mission_save();
}
bool pilot_load_save() {
    return pilot_load() && pilot_save();
}

struct Step {
    const char* name;
    const char* file;
    bool (*run)();
    bool timed_only;  // not counted under callgrind: its parts are
};

}  // namespace

int main(int argc, char** argv) {
    char dir_template[] = "/tmp/xwfilebench.XXXXXX";
    const char* dir = argc > 1 ? argv[1] : mkdtemp(dir_template);
    if (dir == nullptr) return 1;
    std::string mission_path = std::string(dir) + "/FULL.XWI",
                pilot_path = std::string(dir) + "/BENCH.PLT";
    if (!write_file(mission_path, full_mission()) || !write_file(pilot_path, a_pilot())) {
        std::fprintf(stderr, "file_bench: cannot write into %s\n", dir);
        return 1;
    }
    const Step steps[] = {
        {"mission-load", "FULL.XWI", mission_load, false},
        {"mission-save", "FULL.XWI", mission_save, false},
        {"pilot-load", "BENCH.PLT", pilot_load, false},
        {"pilot-save", "BENCH.PLT", pilot_save, false},
        {"mission-load+save", "FULL.XWI", mission_load_save, true},
        {"pilot-load+save", "BENCH.PLT", pilot_load_save, true},
        {"brenok-open", "BENCH.PLT", brenok_open, true},
        {"brenok-save", "BENCH.PLT", brenok_save, true},
        {"talmo-save", "BENCH.PLT", talmo_save, true},
        {"fsync", "BENCH.PLT", fsync_alone, true},
    };
    const bool counted = RUNNING_ON_VALGRIND;
    const int reps = counted ? 1 : 200;
    bool ok = true;
    for (const Step& s : steps) {
        if (counted && s.timed_only) continue;
        g_ctx.file_path = std::string(dir) + "/" + s.file;
        g_ctx.backup_path = std::string(dir) + "/TMP1.$$$";
        std::vector<double> us;
        for (int i = 0; i < reps; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            CALLGRIND_TOGGLE_COLLECT;
            bool done = s.run();
            CALLGRIND_TOGGLE_COLLECT;
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
            // The fsync step counts the fsync call alone.
            if (s.run == fsync_alone) us.back() = g_fsync_us;
            if (!done && ok) std::fprintf(stderr, "file_bench: %s failed\n", s.name);
            if (!done) ok = false;
        }
        if (counted) {
            CALLGRIND_DUMP_STATS_AT(s.name);
        } else {
            std::sort(us.begin(), us.end());
            std::printf("%s %.1f\n", s.name, us[us.size() / 2]);
        }
    }
    if (g_ctx.mission_image.vehicle_count != 255 || g_ctx.mission_image.object_count != 255)
        ok = false;
    ::unlink((std::string(dir) + "/TMP1.$$$").c_str());
    ::unlink((std::string(dir) + "/BENCH.PBK").c_str());
    if (argc <= 1) {
        ::unlink(mission_path.c_str());
        ::unlink(pilot_path.c_str());
        ::rmdir(dir);
    }
    return ok ? 0 : 1;
}
