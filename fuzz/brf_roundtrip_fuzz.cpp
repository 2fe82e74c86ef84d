// Briefings on any file contents: the layout covers the bytes it reads one
// record after the other; the dump, as JSON text and back, gives every
// byte back, and so does setting every shown value to itself; check, and
// the texts out to translators and back, take any file without harm.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "briefing_file/briefing.h"
#include "xwfile/assignment.h"
#include "xwfile/check.h"
#include "xwfile/json_form.h"
#include "xwfile/loaded_file.h"
#include "xwfile/po_texts.h"
#include "xwfile/text_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    brf::layout l = brf::lay_out(bytes.data(), bytes.size());
    size_t at = 0;
    for (const brf::piece& p : l.pieces) {
        if (p.offset != at) __builtin_trap();
        at += p.size;
    }
    if (at != l.end || l.end > bytes.size()) __builtin_trap();

    xwfile::loaded_file f = xwfile::view_bytes("FUZZ.BRF", xwfile::file_kind::briefing, bytes);
    std::ostringstream text;
    xwfile::dump_json(f, text, size % 2 == 0);
    xwfile::json doc = xwfile::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) __builtin_trap();
    std::string why;
    auto made = xwfile::file_from_json(doc, why);
    if (!made || made->kind != xwfile::file_kind::briefing || made->bytes != bytes)
        __builtin_trap();
    if (xwfile::rebuild(f) != bytes) __builtin_trap();

    (void)xwfile::check_file(f);
    const xwfile::po_kind* po = xwfile::po_kind_of(xwfile::file_kind::briefing);
    std::vector<xwfile::po_translation> same;
    for (const xwfile::po_text& t : po->texts(f)) same.push_back({t.field, t.text});
    (void)po->apply(f, same, why);

    if (!f.cut_off()) {
        std::vector<xwfile::text_line> lines = xwfile::text_lines(f, true);
        size_t step = lines.size() > 3000 ? 7 : 1;
        for (size_t i = 0; i < lines.size(); i += step) {
            const xwfile::text_line& line = lines[i];
            if (line.name.rfind("tail", 0) == 0) continue;
            std::string shown = line.name + " = " + line.value;
            if (!line.meaning.empty()) shown += "  (" + line.meaning + ")";
            if (!xwfile::apply_assignment(f, shown, why)) __builtin_trap();
        }
        if (xwfile::rebuild(f) != bytes) __builtin_trap();
    }
    return 0;
}
