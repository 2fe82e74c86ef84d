/*
 * Writes text to the console window one character at a time, either as given or formatted first
 * into a fixed buffer. The fatal error functions print the same way, then close the attached
 * display, if there is one, and end the program with exit code 3.
 */
#include <cstdarg>
#include <cstdio>

#include "console/console.h"
#include "talmo/viewer.h"
#include "textscreen/output.h"

namespace talmo {

namespace {

// Formatted output is limited to what the old 200-byte buffer held.
constexpr int format_limit = 200;

// Returns the number of characters kept, not the length wanted: a text of 250 is cut to 199, as
// the end mark takes one byte. A formatting error leaves an empty text and returns 0.
int format_into(char (&buf)[format_limit], const char* format, va_list ap)
    __attribute__((format(printf, 2, 0)));
int format_into(char (&buf)[format_limit], const char* format, va_list ap) {
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    if (n < 0) {
        buf[0] = '\0';
        return 0;
    }
    return n < format_limit ? n : format_limit - 1;
}

}  // namespace

void screen_puts(const char* text) {
    if (text == nullptr) return;
    for (const char* p = text; *p != '\0'; ++p) {
        console::write_char(static_cast<uint8_t>(*p));
        // A new line starts at the window's left edge.
        if (*p == '\n') console::write_char('\r');
    }
}

int screen_printf(const char* format, ...) {
    char buf[format_limit];
    va_list ap;
    va_start(ap, format);
    int n = format_into(buf, format, ap);
    va_end(ap);
    screen_puts(buf);
    return n;
}

namespace {

[[noreturn]] void fatal_error_v(const char* note, const char* format, va_list ap)
    __attribute__((format(printf, 2, 0)));
void fatal_error_v(const char* note, const char* format, va_list ap) {
    screen_printf("FATAL ERROR:  ");
    char buf[format_limit];
    format_into(buf, format, ap);
    // Printed as it stands, so that a percent sign from an argument is not taken for a format.
    screen_puts(buf);
    screen_puts("\n");
    if (note && *note) {
        screen_puts(note);
        screen_puts("\n");
    }
    // The message stays on the screen when there is one.
    if (ts::Display* d = console::attached()) d->terminal().close(&d->screen());
    ts::program_exit(3);
}

}  // namespace

void fatal_error(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    fatal_error_v(nullptr, format, ap);
}

void fatal_error_noted(const char* note, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    fatal_error_v(note, format, ap);
}

}  // namespace talmo
