// brenok as a whole on the scripted terminal: a fuzzer-chosen file under a
// pilot, mission or unknown extension, fuzzer-chosen keys, mouse events and
// resizes, then Esc until it ends. Besides the sanitizers it checks that the
// program ends; that the file changes only after a save was answered y
// (the "S  A  V  I  N  G" window stood on the screen); that after each save
// the file, loaded again, gives exactly the image the editor holds, with the
// file's own length (and, for a mission, the image over the file's own
// tail); that the backup copy is the file as it was; and that no other file
// is left behind.
//
// Flags: bits 0-1 the name (ace.plt, ace.xwi, ACE.XWI, ace.dat: the last
// asks for the type), bit 2 a read-only file.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brenok/mission/mission_editor.h"
#include "brenok/pilot/pilot_editor.h"
#include "brenok/program.h"
#include "mission_file/mission_image.h"
#include "scripted_run.h"
#include "support/scenario.h"

namespace {

using fuzz_run::fault;

enum class editor_kind { none, mission, pilot };
brenok::editor_context* g_ctx = nullptr;
editor_kind g_kind = editor_kind::none;

// The real editors, with a note of the context they work on.
const char* watched_mission(brenok::editor_context& ctx, wk::Mouse* mouse) {
    g_ctx = &ctx;
    g_kind = editor_kind::mission;
    return brenok::edit_mission(ctx, mouse);
}
const char* watched_pilot(brenok::editor_context& ctx, wk::Mouse* mouse) {
    g_ctx = &ctx;
    g_kind = editor_kind::pilot;
    return brenok::edit_pilot(ctx, mouse);
}

// The file as it is now against the image the editor holds.
void check_reload(const std::string& path, const std::vector<uint8_t>& before,
                  const std::vector<uint8_t>& now) {
    static brenok::editor_context fresh;
    fresh.file_path = path;
    std::vector<uint8_t> image;
    if (g_kind == editor_kind::pilot) {
        if (brenok::load_pilot(fresh)[0] != '\0') fault("a saved pilot file does not load");
        if (std::getenv("FUZZ_RUN_VERBOSE") && !(fresh.pilot_image == g_ctx->pilot_image)) {
            for (size_t i = 0; i < pilot::pilot_size; ++i) {
                if (fresh.pilot_image.bytes[i] != g_ctx->pilot_image.bytes[i]) {
                    std::fprintf(stderr, "byte %zu: file %u, image %u\n", i,
                                 fresh.pilot_image.bytes[i], g_ctx->pilot_image.bytes[i]);
                }
            }
        }
        if (!(fresh.pilot_image == g_ctx->pilot_image))
            fault("a saved pilot file loads as another image");
        // Where the record lies in the file is the layout's business.
        if (now.size() != before.size()) fault("a save changed the pilot file's length");
        return;
    } else if (g_kind == editor_kind::mission) {
        if (brenok::load_mission(fresh)[0] != '\0') fault("a saved mission file does not load");
        image = mission::write_mission(g_ctx->mission_image);
        if (mission::write_mission(fresh.mission_image) != image)
            fault("a saved mission file loads as another image");
    } else {
        fault("the file changed without an editor");
    }
    // The image over the file's start; its own tail and length beyond.
    size_t length = std::max(before.size(), image.size());
    if (now.size() != length) fault("a save changed the file's length");
    if (!std::equal(image.begin(), image.end(), now.begin()))
        fault("a save wrote other bytes than the image");
    if (!std::equal(now.begin() + static_cast<long>(image.size()), now.end(),
                    before.begin() + static_cast<long>(std::min(image.size(), before.size())))) {
        fault("a save changed the file's tail");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run::Input in = fuzz_run::split_input(data, size);
    static const char* const names[] = {"ace.plt", "ace.xwi", "ACE.XWI", "ace.dat"};
    const std::string name = names[in.flags & 3];
    const bool read_only = (in.flags & 4) != 0;

    support::TempDir dir;
    const std::string path = dir.file(name);
    if (!dir.write(name, in.file)) fault("cannot write the input file");
    if (read_only) chmod(path.c_str(), 0444);

    fuzz_run::FuzzTerminal term(true);
    term.load_events(in.events, in.events_size);

    std::vector<uint8_t> known = in.file;  // the file as last seen
    fuzz_run::Stamp known_stamp = fuzz_run::stamp_of(path);
    bool saving_shown = false;
    int saves = 0;
    term.on_present = [&](const ts::CellScreen& s) {
        if (support::screen_shows(s, "S  A  V  I  N  G  !!!!")) saving_shown = true;
    };
    auto look_at_file = [&] {
        fuzz_run::Stamp st = fuzz_run::stamp_of(path);
        if (st == known_stamp) return;
        known_stamp = st;
        if (!st.exists) fault("the file is gone");
        std::vector<uint8_t> now = dir.read(name);
        // Rewritten even with the same bytes, the file was saved.
        if (!saving_shown) {
            if (now == known) return;
            fault("the file changed without a confirmed save");
        }
        check_reload(path, known, now);
        known = now;
        saving_shown = false;
        ++saves;
    };
    term.on_turn = [&](bool) { look_at_file(); };

    g_ctx = nullptr;
    g_kind = editor_kind::none;
    static const brenok::editor_set editors{watched_mission, watched_pilot};
    std::vector<const char*> argv{"brenok", path.c_str()};
    support::RunResult r = support::run_captured([&] {
        return brenok::brenok_main(static_cast<int>(argv.size()), argv.data(), editors,
                                   [&](std::string*) -> ts::Terminal* { return term.open(); });
    });
    look_at_file();

    if (std::getenv("FUZZ_RUN_VERBOSE")) {
        std::fprintf(stderr,
                     "brenok %s: status %d, %d saves, %d Esc after the script, out \"%s\"\n",
                     name.c_str(), r.status, saves, term.escs_fed(), r.out.c_str());
    }
    if (r.exhausted) fault("the script ran out although Esc keeps coming");
    if (r.status != 0 && r.status != 1) fault("brenok ended with a status other than 0 and 1");
    if (term.opened() && !term.closed()) fault("the terminal was not given back");

    // The backup is the file as it was; nothing else is left beside it.
    for (const std::string& n : dir.names()) {
        if (n == name) continue;
        if (n != "TMP1.$$$") fault("a stray file was left beside the file");
        if (dir.read(n) != in.file) fault("the backup copy is not the file as it was");
    }
    return 0;
}
