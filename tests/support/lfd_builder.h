#pragma once
// Small LFD files for tests, built from the format notes: resources with
// their headers, an RMAP in front that lists them, and TEXT data from
// strings.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace support {

struct lfd_part {
    std::string type;
    std::string name;
    std::vector<uint8_t> data;
};

inline void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> lfd_header(const lfd_part& p) {
    std::vector<uint8_t> h(12, 0);
    std::memcpy(h.data(), p.type.data(), std::min<size_t>(4, p.type.size()));
    std::memcpy(h.data() + 4, p.name.data(), std::min<size_t>(8, p.name.size()));
    put_le32(h, static_cast<uint32_t>(p.data.size()));
    return h;
}

// The file: an RMAP named "resource" listing the parts (unless with_rmap
// is false), then the parts.
inline std::vector<uint8_t> lfd_bytes(const std::vector<lfd_part>& parts, bool with_rmap = true) {
    std::vector<uint8_t> out;
    if (with_rmap) {
        lfd_part map{"RMAP", "resource", {}};
        for (const lfd_part& p : parts) {
            auto h = lfd_header(p);
            map.data.insert(map.data.end(), h.begin(), h.end());
        }
        auto h = lfd_header(map);
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), map.data.begin(), map.data.end());
    }
    for (const lfd_part& p : parts) {
        auto h = lfd_header(p);
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), p.data.begin(), p.data.end());
    }
    return out;
}

// TEXT data: the count, then each string with its 16-bit length.
inline std::vector<uint8_t> text_bytes(const std::vector<std::string>& strings) {
    std::vector<uint8_t> out;
    auto put16 = [&](size_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(strings.size());
    for (const std::string& s : strings) {
        put16(s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

// A list of substrings as a complete string: each with its NUL, then the final NUL.
inline std::string nul_list(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += p + std::string(1, '\0');
    return s + std::string(1, '\0');
}

}  // namespace support
