#include "brenok/shell/startup.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "brenok/shell/file_names.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/window_table.h"
#include "text/printable.h"
#include "textscreen/display.h"
#include "textscreen/output.h"
#include "textscreen/terminal.h"
#include "windowkit/input.h"

namespace brenok {

namespace {

// The file types the file-type menu offers.
constexpr int16_t mission_type = 1;
constexpr int16_t pilot_type = 2;

constexpr menu_item file_type_items[] = {
    label_item(1, 1, " Cannot determine the filetype "),
    label_item(2, 1, "from your filename.  Select the"),
    label_item(3, 1, " file type for your data file. "),
    value_item(5, 1, " MISSION FILE ", mission_type),
    value_item(5, 19, " PILOT FILE ", pilot_type),
    quit_choice(7, 9),
    label_item(8, 0, "     <Arrows+Enter>-SELECT     "),
};

constexpr menu_table FILE_TYPE_MENU{{7, 23, 33, 9}, 2, file_type_items};

void show_help() {
    if (isatty(STDOUT_FILENO)) ts::out_write("\033[H\033[2J");
    ts::out_write("\n\n\n");
    ts::out_printf("                   MISSION AND PILOT FILE EDITOR VER %1d.%1d\n", 1, 0);
    ts::out_write("                           FOR LUCASARTS' X-WING\n");
    ts::out_write("                           SPACE COMBAT SIMULATOR\n");
    ts::out_write("                (Written/Researched by Ostrand)\n");
    ts::out_write("\n\n\n");
    ts::out_write("\tThis is an X-WING Mission and Pilot data file Editor.  With it\n");
    ts::out_write("\tyou can edit X-WING mission (*.xwi) files with respect to the\n");
    ts::out_write("\tvehicles and objects that are active.  Be careful with the hex\n");
    ts::out_write("\teditor.  You can easily permanently damage a mission record\n");
    ts::out_write("\tstructure if you enter erroneous data and then save the file!\n");
    ts::out_write("\tYou can also edit numerous items in the pilot data file; i.e.,\n");
    ts::out_write("\tyou can \"fix\" all tour of duty missions so they are available\n");
    ts::out_write("\tanytime as historical missions WITHOUT completing them first,\n");
    ts::out_write("\tyou can keep track of all your \"kills\" even when you are\n");
    ts::out_write("\tkilled or captured, and numerous other \"fixes\" are available.\n");
    ts::out_write("\n\n");
    ts::out_write("            USAGE:  brenok filename (i.e., waistem.xwi, ace.plt)\n");
}

const char* const logo_art[5] = {
    "XX    XX      WW   WW   WW   IIIIII   NN   NN    GGGGG  ",
    " XX  XX       WW   WW   WW     II     NNN  NN   GG      ",
    "   X      ==   W  W  W  W      II     NN N NN   GG  GGG ",
    " XX XX          W WW WW W      II     NN  NNN   GG    G ",
    "XX   XX          WW   WW     IIIIII   NN   NN    G G G  ",
};

void art_line(wk::Window* w, int row) {
    wk::wn_puts(w, row, 11, logo_art[row - 3]);
}

// Set up before the program starts, with no code run, where the compiler
// can (GCC can; clang cannot with libstdc++'s std::string and runs the
// constructor instead): the pages of the record a run does not use (the
// mission image in a pilot run) are then never touched and take no memory.
#if defined(__clang__)
editor_context g_ctx;  // one per run, never freed
#else
constinit editor_context g_ctx;  // one per run, never freed
#endif

// No screen to work on: the two lines, then the cause on standard error, so
// that the user sees it also with standard output redirected.
int refuse_screen(const std::string& why) {
    ts::out_write("\nERR - Unable to INIT the WINDOWING SYSTEM.\n");
    ts::out_write("\tThis routine needs an 80x25 color text screen.\n");
    ts::err_write("brenok: " + why + "\n");
    return 1;
}

// Stops the window system however the run ends, so that a new run (a test's)
// can start it again.
struct window_system_guard {
    ~window_system_guard() {
        if (wk::wn_started()) wk::wn_exit();
    }
};

}  // namespace

bool is_help_switch(const char* arg) {
    static const char* const switches[] = {"", "-?", "?", "h", "-h", "help", "H", "-H"};
    for (const char* s : switches) {
        if (std::strcmp(arg, s) == 0) return true;
    }
    return false;
}

void show_logo(editor_context& ctx, wk::Mouse* mouse) {
    scoped_window w(ctx, win::logo);
    wk::wn_putsa(w, 22, 26, "by  OSTRAND", 0x03);
    wk::wn_putsa(w, 11, 24, "M I S S I O N   E D I T O R", 0x06);
    wk::wn_putsa(w, 14, 35, "A N D", 0x04);
    wk::wn_putsa(w, 17, 21, "P I L O T   F I L E   E D I T O R", 0x05);
    for (int elapsed = 0; elapsed <= 10000; elapsed += 1350) {
        if (wk::key_waiting()) {
            wk::read_key();
            break;
        }
        if (mouse) {
            int buttons = 0, count = 0, row = 0, col = 0;
            wk::mo_release(mouse, 0, &buttons, &count, &row, &col);
            if (count != 0) break;
        }
        ctx.window_attrs[0] = 0x01;
        ctx.border_attrs[0] = 0x00;
        wk::wn_color(w, ctx.window_attrs[0], ctx.border_attrs[0]);
        art_line(w, 5);
        wk::delay_ms(75);
        art_line(w, 4);
        art_line(w, 6);
        wk::delay_ms(75);
        art_line(w, 3);
        art_line(w, 7);
        wk::delay_ms(100);
        ctx.window_attrs[0] = 0x09;
        ctx.border_attrs[0] = 0x00;
        wk::wn_color(w, ctx.window_attrs[0], ctx.border_attrs[0]);
        for (int row : {5, 4, 6, 3, 7}) art_line(w, row);
        wk::delay_ms(1000);
        for (int row : {5, 4, 6, 3, 7})
            wk::wn_puts(w, row, 11, "                                                        ");
        wk::delay_ms(100);
    }
}

int brenok_main(int argc, const char* const* argv, const editor_set& editors,
                const terminal_opener& open_terminal) {
    if (argc < 2 || is_help_switch(argv[1])) {
        show_help();
        return 0;
    }
    const char* result = "";
    editor_context& ctx = g_ctx;
    // A run starts on a fresh context. The first one has it as the program
    // started; making it again would only touch the pages of its images.
    static bool context_used = false;
    if (context_used) {
        std::destroy_at(&ctx);
        std::construct_at(&ctx);
    }
    context_used = true;
    fill_colour_entries(ctx);

    std::string why = "there is no terminal";
    ts::Terminal* terminal = open_terminal ? open_terminal(&why) : nullptr;
    if (terminal == nullptr) return refuse_screen(why);
    static std::unique_ptr<ts::Display> display;
    display = std::make_unique<ts::Display>(*terminal);
    display->screen().fill(' ', 0x07);  // video mode 3: a cleared colour page
    window_system_guard guard;
    if (!wk::wn_init(*display)) {
        terminal->close(nullptr);
        return refuse_screen("the window system is already started");
    }
    // Direct video output and the adapter's retrace setting mean nothing on a terminal.
    wk::Mouse* mouse = wk::mo_reset();

    scoped_window background(ctx, win::background);
    show_logo(ctx, mouse);

    fill_file_names(ctx, argv[1]);

    editor_fn editor = nullptr;
    if (std::strcmp(ctx.ext, ".xwi") == 0 || std::strcmp(ctx.ext, ".XWI") == 0) {
        editor = editors.edit_mission;
    } else if (std::strcmp(ctx.ext, ".plt") == 0 || std::strcmp(ctx.ext, ".PLT") == 0) {
        editor = editors.edit_pilot;
    } else {
        int16_t v = menu_select(ctx, FILE_TYPE_MENU, mouse);
        if (v == mission_type) editor = editors.edit_mission;
        if (v == pilot_type) editor = editors.edit_pilot;
    }
    if (editor) result = editor(ctx, mouse);

    if (mouse) wk::mo_reset();
    background.close();
    wk::wn_exit();
    terminal->close(nullptr);
    if (result[0] != '\0') {
        // The cause under the message, as the save window gives it.
        if (ctx.error_cause.empty())
            ts::out_printf("\n\n%s\n\n", result);
        else
            ts::out_printf("\n\n%s\n(%s)\n\n", result, text::printable(ctx.error_cause).c_str());
        return 1;
    }
    return 0;
}

}  // namespace brenok
