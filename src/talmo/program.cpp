// Start-up, the frame, the main loop and the save.

#include <cctype>
#include <string>

#include "console/console.h"
#include "talmo/command_line.h"
#include "talmo/host_files.h"
#include "talmo/viewer.h"
#include "textscreen/display.h"
#include "textscreen/output.h"

namespace talmo {

namespace {

// The bottom border has room for this much of the pilot path.
constexpr size_t shown_path_width = 39;

std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

// A long path shows its end, where the file's own name is.
std::string shown_path(const std::string& path) {
    if (path.size() <= shown_path_width) return path;
    return "..." + path.substr(path.size() - (shown_path_width - 3));
}

// Detaches the console from a display that is about to go away.
struct console_guard {
    ~console_guard() { console::attach(nullptr); }
};

std::string backup_host_path(const talmo_state& st) {
    path_parts p = split_path(st.pilot_path);
    return find_host_path(host_directory(st.host_pilot) + p.name + ".PBK");
}

// The backup image first, then the working image; each replaces its file
// whole or not at all.
bool save_changes(const talmo_state& st) {
    if (!write_replacing(backup_host_path(st), st.backup.bytes.data(), pilot::pilot_size)) {
        return false;
    }
    return write_replacing(st.host_pilot, st.working.bytes.data(), pilot::pilot_size);
}

}  // namespace

int16_t check_display(const terminal_opener& open_terminal, ts::Terminal*& terminal, display_refusal* refusal) {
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
    std::string top = "\xDA" + repeat(h, 5) + " TALMO Ver 1.0  " + repeat(h, 36) +
                      " Career Records " + repeat(h, 5) + "\xBF";
    console::move_cursor(1, 1);
    screen_puts(top.c_str());
    std::string side = "\xB3" + repeat(' ', 78) + "\xB3";
    for (int row = 2; row <= 24; ++row) {
        console::move_cursor(1, row);
        screen_puts(side.c_str());
    }
    std::string bottom = "\xC0" + repeat(h, 78);
    console::move_cursor(1, 25);
    screen_puts(bottom.c_str());
    // Written through the window, the last cell of the page would scroll it.
    console::store_char(80, 25, 0xD9);
    console::move_cursor(10, 25);
    screen_printf(" %s ", shown_path(st.pilot_path).c_str());
    console::set_window(3, 3, 78, 24);
}

int talmo_main(int argc, const char* const* argv, const terminal_opener& open_terminal) {
    static talmo_state st;  // program-wide, as long as the run
    st = talmo_state{};
    console::attach(nullptr);
    console::clear_window();

    bool named = false;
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
                break;
            default:
                fatal_error("Invalid input supplied:  %s", arg.c_str());
        }
    }
    if (!named) {
        ts::out_write("Only Imperial spies fail to give their names\n");
        return 0;
    }
    st.host_pilot = find_host_path(st.pilot_path);
    if (!read_up_to(st.host_pilot, st.working.bytes.data(), pilot::pilot_size)) {
        ts::out_write("Only Imperial spies give a non-existant name\n");
        return 0;
    }
    st.backup = st.working;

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

    if (st.changed != 0 && !save_changes(st)) {
        terminal->close(nullptr);
        ts::out_write("Unable to save changes");
        return 1;
    }
    console::set_window(1, 1, 80, 25);
    console::move_cursor(1, 25);
    display.present();
    terminal->close(&display.screen());
    return 0;
}

}  // namespace talmo
