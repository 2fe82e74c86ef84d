// xwfile's text and JSON forms on any file contents: the first byte chooses
// the kind and the length (a pilot of each layout, a mission grown or cut to
// its record counts), the rest is the file. The dump, as JSON text and back,
// must give every byte back; so must setting every shown value to itself.

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "pilot_file/layout.h"
#include "xwfile/assignment.h"
#include "xwfile/json_form.h"
#include "xwfile/loaded_file.h"
#include "xwfile/text_form.h"

namespace {

std::vector<uint8_t> shaped(uint8_t how, const uint8_t* data, size_t size) {
    std::vector<uint8_t> b(data, data + size);
    bool mission = how & 1;
    if (mission) {
        if (!b.empty()) b[0] = 2;
        // Grown to the records its counts announce (up to 255 of each), or left as it is.
        if ((how & 2) && b.size() >= 206) {
            size_t end = 206 + 148 * size_t{b[202]} + 70 * size_t{b[204]};
            if (b.size() < end) b.resize(end, static_cast<uint8_t>(how));
        }
        return b;
    }
    static const size_t lengths[] = {0, 1705, 1706, 3410, 3411, 3412, 1704, 2000};
    size_t want = lengths[(how >> 1) & 7];
    if (want != 0) b.resize(want, static_cast<uint8_t>(how >> 4));
    if (!b.empty()) b[0] = 0;
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes = shaped(data[0], data + 1, size - 1);
    xwfile::file_kind kind = data[0] & 1 ? xwfile::file_kind::mission : xwfile::file_kind::pilot;
    xwfile::loaded_file f = xwfile::view_bytes("FUZZ", kind, bytes);

    // The dump as text, read again, makes the file.
    std::ostringstream text;
    xwfile::dump_json(f, text, data[0] & 0x80);
    xwfile::json doc = xwfile::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) __builtin_trap();
    std::string why;
    auto made = xwfile::file_from_json(doc, why);
    if (!made || made->kind != kind || made->bytes != bytes) __builtin_trap();
    if (xwfile::rebuild(f) != bytes) __builtin_trap();

    // Every shown line set again changes nothing.
    std::vector<xwfile::text_line> lines = xwfile::text_lines(f, true);
    if (!f.cut_off()) {
        // Of a big mission, a spread of its lines: the run stays quick.
        size_t step = lines.size() > 3000 ? 7 : 1;
        for (size_t i = 0; i < lines.size(); i += step) {
            const xwfile::text_line& l = lines[i];
            if (l.name.rfind("tail", 0) == 0 || l.name.find("_count") != std::string::npos)
                continue;
            // The line as show prints it, meaning and all.
            std::string line = l.name + " = " + l.value;
            if (!l.meaning.empty()) line += "  (" + l.meaning + ")";
            if (!xwfile::apply_assignment(f, line, why)) __builtin_trap();
        }
        if (xwfile::rebuild(f) != bytes) __builtin_trap();
    }
    return 0;
}
