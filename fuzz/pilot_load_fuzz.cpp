// The pilot loaders of both programs on any file contents, of every length
// and so every layout (DOS, Windows, double, too short): a message or a
// loaded image, never a crash; the image holds the file's first record; and
// a save without edits gives back the file byte for byte.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brenok/pilot/pilot_editor.h"
#include "console/console.h"
#include "host_io/host_io.h"
#include "support/scenario.h"
#include "talmo/viewer.h"
#include "textscreen/display.h"
#include "textscreen/scripted_terminal.h"

namespace {

// A directory for the whole run, removed when it ends: in memory where the
// system has a place for it, as every input is saved through the disk.
const support::TempDir& scratch() {
    static const support::TempDir dir(support::TempDir::place::memory);
    return dir;
}

void write_file(const std::string& name, const uint8_t* data, size_t size) {
    if (!scratch().write(name, std::vector<uint8_t>(data, data + size))) __builtin_trap();
}

std::vector<uint8_t> read_file(const std::string& name) {
    if (!scratch().exists(name)) __builtin_trap();
    return scratch().read(name);
}

// The image a file of this content must load as: a Windows record (1705
// bytes, or the first of two) one byte higher from offset 735 on with image
// byte 735 zero, any other file's first 1706 bytes; missing bytes zero.
pilot::PILOT expected_image(const uint8_t* data, size_t size) {
    pilot::PILOT p;
    if (size == 1705 || size == 3410) {
        std::memcpy(p.bytes.data(), data, 735);
        std::memcpy(p.bytes.data() + 736, data + 735, 970);
    } else if (size > 0) {
        std::memcpy(p.bytes.data(), data, std::min(size, pilot::pilot_size));
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratch().file("FUZZ.PLT");
    const pilot::PILOT want = expected_image(data, size);

    // brenok: a whole record with format byte 0 loads, and its save without
    // edits leaves the file as it was.
    write_file("FUZZ.PLT", data, size);
    static brenok::editor_context ctx;
    ctx.file_path = path;
    const char* msg = brenok::load_pilot(ctx);
    bool loaded = msg[0] == '\0';
    if (loaded != (size >= 1705 && data[0] == 0)) __builtin_trap();
    if (loaded) {
        if (ctx.pilot_image != want) __builtin_trap();
        pilot::stored_record head = pilot::store_record(ctx.pilot_image, ctx.pilot_layout);
        if (!host_io::replace(path, head.data(), head.size, path, false).ok()) __builtin_trap();
        std::vector<uint8_t> after = read_file("FUZZ.PLT");
        if (after.size() != size || (size && std::memcmp(after.data(), data, size) != 0))
            __builtin_trap();
    }

    // talmo: every file loads; a save without edits writes the backup and
    // the pilot file each as the file was read (a short one zero-filled to
    // a whole record).
    write_file("FUZZ.PLT", data, size);
    static talmo::talmo_state st;
    st = talmo::talmo_state{};
    st.pilot_path = "FUZZ.PLT";
    st.host_pilot = path;
    if (!talmo::read_pilot(st) || st.working != want || st.backup != want) __builtin_trap();
    // Through the program's own save, with a display to ask on: a file of
    // another length and first byte is asked about, and saved anyway.
    static ts::ScriptedTerminal terminal;
    static ts::Display display{terminal};
    console::attach(&display);
    console::hand_back_key('y');
    st.changed = 1;
    const bool saved = talmo::save_if_changed(st);
    console::attach(nullptr);
    if (!saved) __builtin_trap();
    std::vector<uint8_t> as_read(data, data + size);
    if (as_read.size() < pilot::pilot_size && size != 1705) as_read.resize(pilot::pilot_size, 0);
    if (read_file("FUZZ.PLT") != as_read || read_file("FUZZ.PBK") != as_read) __builtin_trap();
    return 0;
}
