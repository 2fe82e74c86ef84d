// The record hex editor: a dump of one record and byte-by-byte changes.
// Offsets are typed in decimal and values in hex, as the dump shows them.

#include <cstring>

#include "brenok/mission/mission_editor.h"
#include "brenok/shell/scoped_window.h"
#include "brenok/shell/typed_number.h"
#include "brenok/shell/window_table.h"

namespace brenok {

namespace {

// The characters the value prompt takes; a character's position is its value.
constexpr const char hex_digits[] = "0123456789abcdef";

// The two editors differ only in their record and a few screen details.
struct hex_screen {
    const char* title;
    const char* kind;  // "VEHICLE" or "OBJECT"
    const char* gap;
};

int digit_value(char c) {
    const char* p = c != '\0' ? std::strchr(hex_digits, c) : nullptr;
    return p ? static_cast<int>(p - hex_digits) : 0;
}

void hex_edit(wk::Window* w, uint8_t* record, size_t size, int index, const hex_screen& screen) {
    for (;;) {
        wk::wn_clr(w);
        wk::wn_printf(w, "\n\n");
        wk::wn_printf(w, "%s", screen.title);
        wk::wn_printf(w, "                                %s RECORD %d\n", screen.kind, index + 1);
        wk::wn_printf(w, "%s", screen.gap);
        for (size_t i = 0; i < size; ++i) {
            if (i % 16 == 0) wk::wn_printf(w, "\n              %04d   ", static_cast<int>(i));
            wk::wn_printf(w, "%02x ", record[i]);
        }
        wk::wn_printf(w, "%s", screen.gap);
        wk::wn_printf(w, "            Enter BYTE OFFSET to change (<Esc> to quit):  ");
        int32_t offset = 0;
        if (!read_number(w, offset)) return;
        if (offset < 0 || static_cast<size_t>(offset) >= size) continue;

        wk::wn_printf(w, "\n             Offset %d has a value of %02x, ENTER a\n",
                      static_cast<int>(offset), record[offset]);
        wk::wn_printf(w, "                  new LOWER-CASE HEX BYTE value (<Esc> to quit): ");
        char reply[10];
        wk::wn_gets(w, reply, sizeof reply, wk::gets_listed, hex_digits);
        if (reply[0] == '\0' || std::strlen(reply) > 2) return;
        record[offset] = parse_hex_byte(reply);
    }
}

}  // namespace

uint8_t parse_hex_byte(const char* text) {
    if (text[0] == '\0' || text[1] == '\0') return static_cast<uint8_t>(digit_value(text[0]));
    return static_cast<uint8_t>(16 * digit_value(text[0]) + digit_value(text[1]));
}

void hex_edit_vehicle(editor_context& ctx, int index) {
    scoped_window w(ctx, win::vehicle_structure);
    const hex_screen screen{"                                   HEX EDITOR\n", "VEHICLE", "\n\n"};
    auto& rec = ctx.mission_image.vehicles[static_cast<size_t>(index)];
    hex_edit(w, rec.data(), rec.size(), index, screen);
}

void hex_edit_object(editor_context& ctx, int index) {
    scoped_window w(ctx, win::object_structure);
    const hex_screen screen{"                                  HEX EDITOR\n", "OBJECT", "\n\n\n\n"};
    auto& rec = ctx.mission_image.objects[static_cast<size_t>(index)];
    hex_edit(w, rec.data(), rec.size(), index, screen);
}

}  // namespace brenok
