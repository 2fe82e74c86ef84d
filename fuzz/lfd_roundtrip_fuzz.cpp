// LFD files of any contents: the container, every TEXT resource and every
// string give back their bytes exactly; xwfile's dump, as JSON text and
// back, makes the file again; and a tour mission added and removed again
// leaves the file as it was.

#include <cstring>
#include <sstream>
#include <string>

#include "lfd_file/lfd_file.h"
#include "lfd_file/tour.h"
#include "xwfile/json_form.h"
#include "xwfile/loaded_file.h"
#include "xwfile/text_form.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    lfd::image im = lfd::parse(bytes);
    std::vector<uint8_t> back = lfd::serialize(im);
    check(back.size() == size && (size == 0 || std::memcmp(back.data(), data, size) == 0));
    for (const lfd::resource& r : im.resources) {
        auto t = lfd::parse_text(r.data);
        if (!t) continue;
        auto again = lfd::text_data(*t);
        check(again && *again == r.data);
        for (const std::string& s : t->strings) check(lfd::join(lfd::split(s)) == s);
    }
    xwfile::loaded_file f = xwfile::view_bytes("FUZZ.LFD", xwfile::file_kind::lfd,
                                               std::vector<uint8_t>(data, data + size));
    std::ostringstream text;
    xwfile::dump_json(f, text, size & 1);
    xwfile::json doc = xwfile::json::parse(text.str(), nullptr, false);
    check(!doc.is_discarded());
    std::string why;
    auto made = xwfile::file_from_json(doc, why);
    check(made && made->kind == xwfile::file_kind::lfd && made->bytes == back);
    check(!xwfile::text_lines(f, true).empty() || size == 0);

    for (const lfd::tour_ref& ref : lfd::tours_of(im)) {
        if (im.resources[ref.resource].cut_off()) continue;
        auto t = lfd::parse_text(im.resources[ref.resource].data);
        if (!t) continue;
        lfd::image changed = im;
        lfd::text edited = *t;
        if (!lfd::tour_add(edited, 0, "FUZZ", "Title", {"line"})) continue;
        if (!lfd::replace_text(changed, ref.resource, edited)) continue;
        check(lfd::tour_remove(edited, 0));
        check(lfd::replace_text(changed, ref.resource, edited));
        check(lfd::serialize(changed) == back);
    }
    return 0;
}
