#pragma once
// The viewer's state for one run, and the operations of its screens. Every
// screen draws through the console; none touches the terminal.

#include <cstdint>
#include <functional>
#include <string>

#include "host_io/host_io.h"
#include "pilot_file/layout.h"
#include "textscreen/terminal.h"

namespace talmo {

struct talmo_state {
    pilot::PILOT working;                                 // what the screens show and change
    pilot::PILOT backup;                                  // the file as read; written as the backup
    pilot::file_layout layout = pilot::file_layout::dos;  // how the file holds the record
    std::string pilot_path;                               // as shown in the frame: "ACE.PLT"
    std::string backup_path;                              // "ACE.PBK"
    std::string pilot_name;                               // "ACE"
    std::string host_pilot;                               // the file actually opened here
    host_io::file_start loaded;                           // its first bytes and stamp as read
    int16_t changed = 0;
    int16_t assume = 0;
    // Where each screen was left; all persist for the run.
    int16_t current_field = 0;
    int16_t hist_craft = 0;
    int16_t hist_row = 0;
    int16_t tour = 0;
    int16_t tour_row = 0;
    int16_t tour_column = 0;
};

// Colours of the viewer's screens.
inline constexpr int colour_back = 1;    // blue
inline constexpr int colour_text = 15;   // labels, read-only values
inline constexpr int colour_field = 14;  // editable values
inline constexpr int colour_cursor = 2;  // the value under the cursor
inline constexpr int colour_note = 4;    // rating name, badge

// Console printing.
void screen_puts(const char* text);
int screen_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, with one more line after the message (nullptr: none).
[[noreturn]] void fatal_error_noted(const char* note, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The summary screen.
void draw_summary(talmo_state& st);
void draw_field(talmo_state& st, int field);
void edit_field(talmo_state& st, int field, int step);
int summary_key_loop(talmo_state& st);

// The mission lists.
void show_historical_missions(talmo_state& st);
void show_tour_missions(talmo_state& st);

// Start-up and the frame.
void draw_frame(const talmo_state& st);

// The pilot file's start, host_pilot, into both images and its layout; false
// when it cannot be opened or read.
bool read_pilot(talmo_state& st);
// The save at the end of a run: the backup file, then the pilot file, each
// in the file's own layout and with every byte after the record as the file
// holds it. True when written, or when there was nothing to write. Whatever
// stands in the way is said on the last line, and nothing is dropped without
// the user's word.
bool save_if_changed(const talmo_state& st);

// Why no terminal was opened: the cause in words for the user ("the terminal
// is 70x20"), and whether ASSUME would have taken that terminal.
struct display_refusal {
    std::string cause;
    bool assume_takes_it = false;
};

// Opens the terminal: with assume set, whatever terminal there is; otherwise
// only a full 80x25 page with colours (8 or more). nullptr when there is none
// such, and then why in *refusal.
using terminal_opener = std::function<ts::Terminal*(bool assume, display_refusal* refusal)>;

// Opens the terminal for a full 80x25 colour page: 3 when there is one, 0
// when not (and why in *refusal).
int16_t check_display(const terminal_opener& open_terminal, ts::Terminal*& terminal,
                      display_refusal* refusal);

// The whole program: returns (or exits with) its status.
int talmo_main(int argc, const char* const* argv, const terminal_opener& open_terminal);

// The state the last run ended with, for checks from outside the program.
const talmo_state& last_run_state();

}  // namespace talmo
