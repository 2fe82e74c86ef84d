// talmo as a whole on the scripted terminal: a fuzzer-chosen pilot file,
// fuzzer-chosen keys, mouse events and resizes, then Esc until it ends.
// Besides the sanitizers it checks that the program ends; that nothing is
// written unless it ended with Esc after an edit key; that a save writes the
// file as read to ACE.PBK and exactly the edited image to the pilot file,
// changed only where an edit key may change it; that a reload draws the same
// summary the run ended on (what the screen showed is what was stored); and
// that no other file is left behind.
//
// Flags: bit 0 adds the option /A, bit 1 makes the file read-only, bit 2
// puts an earlier ACE.PBK beside it.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pilot_file/layout.h"
#include "pilot_file/pilot.h"
#include "scripted_run.h"
#include "support/scenario.h"
#include "talmo/viewer.h"
#include "textscreen/keys.h"

namespace {

using fuzz_run::fault;
namespace off = pilot::off;

// The bytes an edit key of the summary or the lists may change.
bool editable(size_t i) {
    auto in = [i](size_t from, size_t count) { return i >= from && i < from + count; };
    return i == off::killed_flag || i == off::duty_status || i == off::rank || in(off::rating, 2) ||
           in(off::proving_levels, 3) || in(off::hist_completed, 6 * 16) || i == off::current_tod ||
           i == off::current_tod_mission || in(off::tod_status, 8) || in(off::tod_hist_limit, 8) ||
           in(off::tod_missions_completed, 8);
}

// Whether the last row of the window asks a y/n question of a save.
bool asks_on_last_line(const ts::CellScreen& screen) {
    return screen.row_text(23).find("(y/n)") != std::string::npos;  // row 24 of the page
}

support::RunResult run_talmo(fuzz_run::FuzzTerminal& term, const std::vector<std::string>& args) {
    std::vector<const char*> argv{"talmo"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return support::run_captured([&] {
        return talmo::talmo_main(
            static_cast<int>(argv.size()), argv.data(),
            [&](bool, talmo::display_refusal*) -> ts::Terminal* { return term.open(); });
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_run::Input in = fuzz_run::split_input(data, size);
    const bool read_only = (in.flags & 2) != 0;
    const bool old_backup = (in.flags & 4) != 0;

    support::TempDir dir;
    const std::string plt = dir.file("ace.plt");
    const std::string pbk = dir.file("ACE.PBK");
    const std::vector<uint8_t> earlier{'o', 'l', 'd'};
    if (!dir.write("ace.plt", in.file) || (old_backup && !dir.write("ACE.PBK", earlier)))
        fault("cannot write the input files");
    if (read_only) chmod(plt.c_str(), 0444);
    const fuzz_run::Stamp plt_stamp = fuzz_run::stamp_of(plt);
    const fuzz_run::Stamp pbk_stamp = fuzz_run::stamp_of(pbk);

    fuzz_run::FuzzTerminal term(false);
    term.load_events(in.events, in.events_size);
    // Everything is written when the program ends, nothing while it still
    // takes keys (its last frame comes after the save). The one wait after a
    // write is a save's question on the last line, once the backup is
    // written and the pilot file refused it: the pilot file is still as read.
    term.on_turn = [&](bool waiting) {
        if (!waiting) return;
        const bool plt_same = fuzz_run::stamp_of(plt) == plt_stamp;
        const bool pbk_same = fuzz_run::stamp_of(pbk) == pbk_stamp;
        if (!plt_same || (!pbk_same && !asks_on_last_line(term.shown()))) {
            fault("a file was written before the program ended");
        }
    };

    std::vector<std::string> args{dir.file("ace")};
    if (in.flags & 1) args.push_back("/A");
    support::RunResult r = run_talmo(term, args);
    if (std::getenv("FUZZ_RUN_VERBOSE")) {
        std::fprintf(stderr, "talmo: status %d, changed %d, %d Esc after the script, out \"%s\"\n",
                     r.status, talmo::last_run_state().changed, term.escs_fed(), r.out.c_str());
    }
    if (r.exhausted) fault("the script ran out although Esc keeps coming");
    if (r.status != 0 && r.status != 1) fault("talmo ended with a status other than 0 and 1");
    if (term.opened() && !term.closed()) fault("the terminal was not given back");

    const talmo::talmo_state& st = talmo::last_run_state();
    // The file as read, as a save keeps it: a file too short for a record
    // is a zero-filled DOS record, any other keeps its layout and length.
    std::vector<uint8_t> as_read = in.file;
    const pilot::file_layout layout = pilot::layout_of(as_read.size());
    if (layout == pilot::file_layout::too_short) as_read.resize(pilot::pilot_size, 0);
    const size_t head = pilot::head_size(layout);
    const std::vector<uint8_t> now_plt = dir.read("ace.plt"), now_pbk = dir.read("ACE.PBK");
    const bool have_pbk = dir.exists("ACE.PBK");

    const bool saved = r.status == 0 && st.changed != 0;
    if (saved) {
        if (now_pbk != as_read) fault("the backup is not the file as read");
        if (now_plt.size() != as_read.size()) fault("a save changed the file's length");
        if (!std::equal(now_plt.begin() + head, now_plt.end(), as_read.begin() + head)) {
            fault("a save changed the bytes after the record");
        }
        const pilot::PILOT stored = pilot::load_record(now_plt.data(), head, layout);
        const pilot::PILOT before = pilot::load_record(as_read.data(), head, layout);
        if (!(stored == st.working)) fault("the saved file is not the edited image");
        for (size_t i = 0; i < pilot::pilot_size; ++i) {
            if (stored.bytes[i] != before.bytes[i] && !editable(i))
                fault("a save changed a byte no key edits");
        }
    } else {
        if (now_plt != in.file) fault("the pilot file changed without a save");
        // A failed save may have written the backup first, as it must be.
        bool pbk_same = old_backup ? have_pbk && now_pbk == earlier : !have_pbk;
        if (!pbk_same && !(r.status == 1 && have_pbk && now_pbk == as_read)) {
            fault("the backup changed without a save");
        }
    }
    for (const std::string& n : dir.names()) {
        if (n != "ace.plt" && n != "ACE.PBK") fault("a stray file was left beside the pilot file");
    }

    // Loaded again, the file draws the summary the run ended on (the cursor
    // aside, which starts on the first field again).
    if (saved && term.left_visible()) {
        std::string ended = support::screen_text(*term.left_visible());
        fuzz_run::FuzzTerminal again(false);
        again.key(ts::key::esc);
        support::RunResult r2 = run_talmo(again, args);
        if (r2.status != 0 || !again.first_shown()) fault("the saved file does not open again");
        if (support::screen_text(*again.first_shown()) != ended) {
            fault("the summary showed other values than were stored");
        }
    }
    return 0;
}
