// xwfile check and map on any file contents: the first byte chooses the kind
// (and for a mission whether it is grown to its record counts), the rest is
// the file. Every finding must name a rule and a message, and the map of a
// mission must be one SVG document that no name can break out of.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "xwfile/check.h"
#include "xwfile/loaded_file.h"
#include "xwfile/map.h"
#include "xwfile/map_svg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t how = data[0];
    std::vector<uint8_t> b(data + 1, data + size);
    bool mission = how & 1;
    if (mission && !b.empty()) b[0] = 2;
    if (mission && (how & 2) && b.size() >= 206) {
        size_t end = 206 + 148 * size_t{b[202]} + 70 * size_t{b[204]};
        if (b.size() < end) b.resize(end, static_cast<uint8_t>(how));
    }
    xwfile::file_kind kind = mission ? xwfile::file_kind::mission : xwfile::file_kind::pilot;
    xwfile::loaded_file f = xwfile::view_bytes("FUZZ", kind, b);
    for (const xwfile::finding& x : xwfile::check_file(f)) {
        if (x.rule == nullptr || x.message.empty()) std::abort();
    }
    if (mission) {
        std::string svg = xwfile::map_svg(xwfile::map_input_of(f));
        // One document that ends with its root, and no raw control byte.
        if (svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0) std::abort();
        for (unsigned char c : svg) {
            if (c < 0x20 && c != '\n') std::abort();
        }
        if (svg.find("<script") != std::string::npos) std::abort();
    }
    return 0;
}
