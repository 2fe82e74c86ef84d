#pragma once
// The one record of a brenok run: the file's names, the backup name, the
// colour entries and the loaded file. Each window's handle is held by the
// code that opened it, for as long as it is open (scoped_window).

#include <cstdint>
#include <string>

#include "host_io/host_io.h"
#include "mission_file/mission_image.h"
#include "pilot_file/layout.h"
#include "windowkit/mouse.h"
#include "windowkit/window.h"

namespace brenok {

inline constexpr int colour_entries = 40;

struct editor_context {
    // Shown names are cut to their fields; the paths the files are read and
    // written through are kept whole, whatever their length.
    char file_name[20] = {};  // base_name + ext, as shown
    std::string file_path;    // the file the argument names here (any case)
    std::string drive;        // "C:" or empty
    std::string dir;          // up to and including the last '\' or '/'
    char base_name[9] = {};   // code page characters (text::name_as_drawn)
    char ext[5] = {};
    char temp_name[20] = {};      // TMP<n>.$$$
    std::string backup_path;      // temp_name in the directory of file_path
    bool backup_made = false;     // whether the copy at backup_path exists
    host_io::file_start loaded;   // the file's first bytes and stamp as loaded
    const char* save_error = "";  // the last save's failure, until one succeeds
    std::string error_cause;      // why the load failed, for the end message

    uint16_t border_attrs[colour_entries] = {};
    uint16_t window_attrs[colour_entries] = {};

    mission::mission_image mission_image;
    pilot::PILOT pilot_image;
    pilot::file_layout pilot_layout = pilot::file_layout::dos;  // how the file holds it
};

// The start-up colours of every entry.
void fill_colour_entries(editor_context& ctx);

// Where a window stands: the row and column of its frame's corner and the
// size of its inside.
struct window_place {
    int row, col, width, height;
};

// Opens a window in the colours of entry `entry`. An empty handle ends the
// program: `failure_line` (a printf format taking the handle) is printed and
// the program exits with status 0.
wk::Window* open_window(const editor_context& ctx, const window_place& at, int entry,
                        const char* failure_line);

// Prints a window's failure line and ends the program with status 0.
[[noreturn]] void window_failure(const char* failure_line);

// The messages an editor returns: empty, or one of these.
extern const char* const ERR_OPEN;
extern const char* const ERR_FORMAT;
extern const char* const ERR_READ;
extern const char* const ERR_WRITE;

// What the user is told of a host file step: "" when it went well, ERR_OPEN
// when the file could not be opened, else ERR_WRITE for a save and ERR_READ
// for a load.
const char* file_error_text(const host_io::outcome& r, bool saving);

// The same for a load, keeping why in ctx.error_cause: what stands under
// the name when it is no file ("ACE.PLT is a directory"), else the system's
// reason ("No such file or directory"). The end message names it, as the
// save window names why a save failed.
const char* file_error(editor_context& ctx, const host_io::outcome& r, bool saving);

// An editor: edit_mission or edit_pilot.
using editor_fn = const char* (*)(editor_context& ctx, wk::Mouse* mouse);

}  // namespace brenok
