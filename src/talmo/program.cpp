// Start-up, the frame, the main loop and the save.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "console/console.h"
#include "host_io/file_lookup.h"
#include "host_io/host_io.h"
#include "talmo/command_line.h"
#include "talmo/viewer.h"
#include "text/cp437.h"
#include "textscreen/display.h"
#include "textscreen/output.h"

namespace talmo {

namespace {

talmo_state run_state;  // program-wide, as long as the run

// The bottom border has room for this much of the pilot path.
constexpr size_t shown_path_width = 39;

// The window inside the frame: 76 columns, 22 rows.
constexpr size_t window_width = 76;
constexpr int last_window_row = 22;

std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

// The path as the PC showed it; a long one shows its end, where the file's
// own name is.
std::string shown_path(const std::string& path) {
    std::string drawn = text::name_as_drawn(path);
    if (drawn.size() <= shown_path_width) return drawn;
    return "..." + drawn.substr(drawn.size() - (shown_path_width - 3));
}

// Detaches the console from a display that is about to go away.
struct console_guard {
    ~console_guard() { console::attach(nullptr); }
};

// The line under the refusal of a name that exists: what it is instead of a
// pilot file, or why it could not be read. Empty for a name that does not exist.
std::string refusal_of_name(const talmo_state& st) {
    std::string name = text::cp437_to_utf8(text::name_as_drawn(st.pilot_path));
    host_io::probe_result there = host_io::probe(st.host_pilot);
    if (!there.text.empty()) return name + " is " + there.text + ".";
    if (!there.exists()) return {};
    if (there.read_error != 0)
        return name + " cannot be read (" + std::strerror(there.read_error) + ").";
    return name + " cannot be read.";
}

std::string backup_host_path(const talmo_state& st) {
    path_parts p = split_path(st.pilot_path);
    return host_io::find_host_path(host_io::host_directory(st.host_pilot) + p.name + ".PBK");
}

// Writes code page cells over one row of the window, padded to its width,
// and leaves the cursor after them.
void put_row(int row, const std::string& cells) {
    console::set_background(colour_back);
    console::set_foreground(colour_text);
    console::move_cursor(1, row);
    std::string line = cells.substr(0, window_width);
    console::write_cells(line + std::string(window_width - line.size(), ' '));
    console::move_cursor(static_cast<int>(std::min(line.size(), window_width - 1)) + 1, row);
}

// Writes `question` over the last line of the window; a text longer than the
// line is broken at a blank and takes the row above too, which the screens
// leave empty, so that a question is always read to its end. The file names
// in it are drawn as the PC drew them: nothing in a name moves the cursor.
void put_last_line(const std::string& question) {
    const std::string text = text::name_as_drawn(question);
    std::string first;
    std::string last = text;
    if (text.size() > window_width) {
        size_t cut = text.rfind(' ', window_width);
        if (cut == std::string::npos || cut == 0) cut = window_width;
        first = text.substr(0, cut);
        last = text.substr(text[cut] == ' ' ? cut + 1 : cut);
    }
    put_row(last_window_row - 1, first);
    put_row(last_window_row, last);
}

// Asks on the last line of the window and waits for y or n (Esc: n). The
// question goes once answered: the screen left behind after a save that then
// succeeds must not still ask why it failed.
bool ask_on_last_line(const std::string& question) {
    put_last_line(question);
    for (;;) {
        int key = console::read_key_byte();
        if (key == 0) {
            console::read_key_byte();  // an extended key's scan code
            continue;
        }
        bool yes = key == 'y' || key == 'Y';
        if (yes || key == 'n' || key == 'N' || key == 27) {
            put_last_line("");
            return yes;
        }
    }
}

// A host path's last part: the name a message gives a file by.
std::string file_name_of(const std::string& host_path) {
    return host_path.substr(host_io::host_directory(host_path).size());
}

// The backup, written while the pilot file is still as read: its record
// from the backup image, the bytes after it as the load read them. It is
// always a new file, never an older backup written over: it has the pilot
// file's permissions and group, whoever owned the file it replaces.
host_io::outcome write_backup(const talmo_state& st) {
    pilot::stored_record backup = pilot::store_record(st.backup, st.layout);
    return host_io::write_backup(backup_host_path(st), backup.data(), backup.size, st.loaded);
}

// The pilot file: the working image, then the bytes after the record as
// read. A backup written just before holds them too, should the file have
// been written over where it lies; it is also the whole copy that lets a
// full disk take the pilot file in place.
host_io::outcome write_pilot(const talmo_state& st, bool backup_written) {
    pilot::stored_record working = pilot::store_record(st.working, st.layout);
    const std::string tail = backup_written ? backup_host_path(st) : st.host_pilot;
    return host_io::replace(st.host_pilot, working.data(), working.size, tail, backup_written,
                            &st.loaded);
}

// A directory or a backup file that takes nothing from us: the user may
// still have the pilot file saved without its backup.
bool refused_by_permissions(const host_io::outcome& r) {
    return r.error == EACCES || r.error == EPERM;
}

// Whether the file as read has neither a pilot file's length nor its first
// byte: most likely a file of another game that names its pilots alike.
bool looks_foreign(const talmo_state& st) {
    return !st.loaded.bytes.empty() &&
           pilot::looks_foreign(st.loaded.stamp.size, st.loaded.bytes[0]);
}

}  // namespace

bool read_pilot(talmo_state& st) {
    // Enough of the file to tell its layout; the rest is never needed here.
    if (!host_io::read_start(st.host_pilot, pilot::layout_probe_size, st.loaded).ok()) return false;
    pilot::loaded_record loaded =
        pilot::load_file_start(st.loaded.bytes.data(), st.loaded.bytes.size());
    st.working = loaded.image;
    st.layout = loaded.layout;
    st.backup = st.working;
    return true;
}

bool save_if_changed(const talmo_state& st) {
    if (st.changed == 0) return true;
    std::string backup = backup_host_path(st);
    // Named as its own backup ("talmo ace.pbk"), the file would be written
    // twice over and no copy of it as read would be left.
    if (backup == st.host_pilot || host_io::same_file(backup, st.host_pilot)) return false;
    const std::string pilot_name = file_name_of(st.host_pilot);
    const std::string backup_name = file_name_of(backup);
    if (looks_foreign(st) &&
        !ask_on_last_line(pilot_name + " does not look like an X-Wing pilot file (" +
                          std::to_string(st.loaded.stamp.size) + " bytes). Save anyway? (y/n)")) {
        return false;
    }
    if (host_io::changed_since(st.host_pilot, st.loaded) &&
        !ask_on_last_line(
            "The file was changed by another program since it was read. Save? (y/n) ")) {
        return false;
    }
    bool with_backup = true;
    for (;;) {
        if (with_backup) {
            host_io::outcome r = write_backup(st);
            if (!r.ok() && refused_by_permissions(r)) {
                if (!ask_on_last_line(backup_name + " cannot be written (" + host_io::describe(r) +
                                      "). Save " + pilot_name + " without a backup? (y/n)")) {
                    return false;
                }
                with_backup = false;
            } else if (!r.ok()) {
                // A backup that cannot have the file as read is the pilot
                // file's fault, not its own.
                const std::string& failed =
                    r.st == host_io::status::gone ? pilot_name : backup_name;
                if (!ask_on_last_line("Unable to save changes: " + failed + ": " +
                                      host_io::describe(r) + ". Try again? (y/n) ")) {
                    return false;
                }
                continue;
            }
        }
        host_io::outcome r = write_pilot(st, with_backup);
        if (r.ok()) return true;
        // A file written over in part: where it is still whole.
        const std::string whole_in = r.st == host_io::status::damaged && with_backup
                                         ? "; " + backup_name + " holds it as read"
                                         : "";
        if (!ask_on_last_line("Unable to save changes: " + pilot_name + ": " +
                              host_io::describe(r) + whole_in + ". Try again? (y/n) ")) {
            return false;
        }
    }
}

const talmo_state& last_run_state() {
    return run_state;
}

int16_t check_display(const terminal_opener& open_terminal, ts::Terminal*& terminal,
                      display_refusal* refusal) {
    terminal = open_terminal ? open_terminal(false, refusal) : nullptr;
    return terminal != nullptr ? 3 : 0;
}

// The line under the fatal one: why the display was refused, and what helps.
std::string refusal_note(const display_refusal& refusal) {
    if (refusal.cause.empty()) return {};
    std::string note = refusal.cause;
    note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (refusal.assume_takes_it) return note + "; /ASSUME starts talmo on it all the same.";
    return note + ".";
}

void draw_frame(const talmo_state& st) {
    console::set_background(colour_back);
    console::set_foreground(colour_text);
    console::clear_window();
    const char h = '\xC4';
    std::string top = '\xDA' + repeat(h, 5) + " TALMO Ver 1.0  " + repeat(h, 36) +
                      " Career Records " + repeat(h, 5) + "\xBF";
    console::move_cursor(1, 1);
    screen_puts(top.c_str());
    std::string side = '\xB3' + repeat(' ', 78) + "\xB3";
    for (int row = 2; row <= 24; ++row) {
        console::move_cursor(1, row);
        screen_puts(side.c_str());
    }
    std::string bottom = '\xC0' + repeat(h, 78);
    console::move_cursor(1, 25);
    screen_puts(bottom.c_str());
    // Written through the window, the last cell of the page would scroll it.
    console::store_char(80, 25, 0xD9);
    console::move_cursor(10, 25);
    screen_puts(" ");
    console::write_cells(shown_path(st.pilot_path));
    screen_puts(" ");
    console::set_window(3, 3, 78, 24);
}

int talmo_main(int argc, const char* const* argv, const terminal_opener& open_terminal) {
    talmo_state& st = run_state;
    st = talmo_state{};
    console::attach(nullptr);
    console::clear_window();

    bool named = false;
    bool asked_help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        switch (parse_option(arg, option_table, value)) {
            case opt_plain: {
                pilot_names n = names_for_argument(arg);
                st.pilot_path = n.pilot_path;
                st.backup_path = n.backup_path;
                st.pilot_name = n.pilot_name;
                named = true;
                break;
            }
            case opt_assume:
                st.assume = 1;
                break;
            case opt_help:
                asked_help = true;
                break;
            default:
                fatal_error("Invalid input supplied:  %s", arg.c_str());
        }
    }
    if (!named) {
        ts::out_write("Only Imperial spies fail to give their names\n");
        // Asking for help is not a failure, though there is no more to say.
        return asked_help ? 0 : 1;
    }
    st.host_pilot = host_io::find_host_path(st.pilot_path);
    if (!read_pilot(st)) {
        // A name that leads to something (a directory, a pipe, a file we
        // may not read) does exist: what it is is all there is to say.
        if (!host_io::probe(st.host_pilot).resolves())
            ts::out_write("Only Imperial spies give a non-existant name\n");
        std::string why = refusal_of_name(st);
        if (!why.empty()) ts::out_write(why + "\n");
        return 1;
    }

    ts::Terminal* terminal = nullptr;
    display_refusal refusal;
    if (st.assume == 0) {
        if (check_display(open_terminal, terminal, &refusal) != 3) {
            fatal_error_noted(refusal_note(refusal).c_str(), "Incompatible video display system");
        }
    } else {
        terminal = open_terminal ? open_terminal(true, &refusal) : nullptr;
        // Without any terminal there is nothing to show the pilot on.
        if (terminal == nullptr) {
            refusal.assume_takes_it = false;
            fatal_error_noted(refusal_note(refusal).c_str(), "Incompatible video display system");
        }
    }
    ts::Display display(*terminal);
    console_guard guard;
    console::attach(&display);
    draw_frame(st);

    st.changed = 0;
    for (;;) {
        draw_summary(st);
        for (int field = 0; field < 9; ++field) {
            console::set_background(colour_back);
            console::set_foreground(colour_field);
            draw_field(st, field);
        }
        if (summary_key_loop(st) == 27) break;
    }

    if (!save_if_changed(st)) {
        terminal->close(nullptr);
        // On a line of its own, so that the shell's prompt starts below it.
        ts::out_write("Unable to save changes\n");
        return 1;
    }
    console::set_window(1, 1, 80, 25);
    console::move_cursor(1, 25);
    display.present();
    terminal->close(&display.screen());
    return 0;
}

}  // namespace talmo
