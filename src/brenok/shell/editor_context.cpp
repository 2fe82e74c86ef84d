/*
 * Supplies the error messages, the colours and the window opening that the editors share. A failed
 * file operation goes through file_error, which stores a detailed cause in the context and returns
 * one of the fixed messages. fill_colour_entries has to run before open_window, which takes its
 * colours from the context. A window that cannot be opened ends in window_failure.
 */
#include "brenok/shell/editor_context.h"

#include "text/cp437.h"
#include "textscreen/output.h"

namespace brenok {

const char* const ERR_OPEN = "ERR -- Your File Could Not Be Found/Opened!";
const char* const ERR_FORMAT = "ERR -- Wrong File Format For Specified Type!";
const char* const ERR_READ = "ERR -- Unable To Read Your Data File!";
const char* const ERR_WRITE = "ERR -- Unable To Write Your Data File!";

const char* file_error_text(const host_io::outcome& r, bool saving) {
    // Every status is listed and there is no default, so a compiler can warn when a new one is
    // added.
    switch (r.st) {
        case host_io::status::ok:
            return "";
        case host_io::status::open_failed:
            return ERR_OPEN;
        case host_io::status::read_failed:
        case host_io::status::write_failed:
        case host_io::status::no_space:
        case host_io::status::gone:
        case host_io::status::damaged:
            break;
    }
    return saving ? ERR_WRITE : ERR_READ;
}

const char* file_error(editor_context& ctx, const host_io::outcome& r, bool saving) {
    host_io::probe_result there = host_io::probe(ctx.file_path);
    // The probe's finding is preferred when opening failed and it has something to say, giving
    // "<name> is <finding>". The file name is converted because it is held in code page 437 and
    // the message in UTF-8.
    ctx.error_cause = r.st == host_io::status::open_failed && !there.text.empty()
                          ? text::cp437_to_utf8(ctx.file_name) + " is " + there.text
                          : host_io::describe(r);
    return file_error_text(r, saving);
}

void fill_colour_entries(editor_context& ctx) {
    static const uint16_t window[colour_entries] = {
        0x01, 0x00, 0x03, 0x30, 0x17, 0x34, 0x30, 0x57, 0x57, 0x57, 0x57, 0x57, 0x57, 0x57,
        0x57, 0x57, 0x20, 0x30, 0x17, 0x34, 0x30, 0x57, 0x57, 0x57, 0x34, 0x30, 0x57, 0x17,
        0x57, 0x17, 0x60, 0x17, 0x17, 0x57, 0x17, 0x57, 0x17, 0x20, 0x17, 0x17};
    for (int i = 0; i < colour_entries; ++i) {
        ctx.window_attrs[i] = window[i];
        ctx.border_attrs[i] = window[i];
    }
    // Has to come after the loop, which would otherwise overwrite it.
    ctx.border_attrs[0] = 0x00;  // the logo's frame is black on black
}

// entry indexes both colour arrays unchecked, so it must be below colour_entries.
wk::Window* open_window(const editor_context& ctx, const window_place& at, int entry,
                        const char* failure_line) {
    wk::Window* w = wk::wn_open(0, at.row, at.col, at.width, at.height, ctx.window_attrs[entry],
                                ctx.border_attrs[entry]);
    if (w == nullptr) window_failure(failure_line);
    return w;
}

void window_failure(const char* failure_line) {
    // The terminal is given back first, so that the line stays readable.
    ts::run_shutdown_hook();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The failure line is itself the format and must hold one conversion for an unsigned value,
    // such as the "%#x" in prompt.h. The 0 stands for the null window pointer.
    ts::out_printf(failure_line, 0u);
#pragma GCC diagnostic pop
    ts::program_exit(0);
}

}  // namespace brenok
