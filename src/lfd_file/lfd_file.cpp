/*
 * Turns the bytes of an LFD file into records and back, keeping what does not fit the format so
 * that the round trip loses nothing. Parsing walks from header to header; a resource's length
 * field and the bytes it holds are stored apart and may disagree. TEXT data is taken apart in two
 * further stages, by counts and lengths into strings, then by NULs into substrings, each with its
 * inverse. The RMAP is an ordinary first resource, so after set_data changes another resource,
 * update_rmap_entry has to carry the new length over.
 */
#include "lfd_file/lfd_file.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace lfd {

namespace {

// Each byte is widened to unsigned before its shift: as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Keeps only the low 16 bits of v, so callers must check the range first, as text_data does.
void put16(std::vector<uint8_t>& out, size_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// A field filled to its last byte has no NUL; the bound on n then gives all N bytes.
template <size_t N>
std::string up_to_nul(const std::array<uint8_t, N>& a) {
    size_t n = 0;
    while (n < N && a[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(a.data()), n);
}

// A text of exactly N bytes fits and leaves no NUL behind it; a shorter one is followed by the
// zeros the array starts with.
template <size_t N>
std::optional<std::array<uint8_t, N>> padded(std::string_view text) {
    if (text.size() > N) return std::nullopt;
    std::array<uint8_t, N> a{};
    std::memcpy(a.data(), text.data(), text.size());
    return a;
}

void say(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

std::string resource::type_text() const {
    return up_to_nul(type);
}

std::string resource::name_text() const {
    return up_to_nul(name);
}

std::optional<std::array<uint8_t, type_size>> make_type(std::string_view text) {
    return padded<type_size>(text);
}

std::optional<std::array<uint8_t, name_size>> make_name(std::string_view text) {
    return padded<name_size>(text);
}

image parse(std::span<const uint8_t> bytes) {
    image im;
    size_t at = 0;
    // The offset never passes the end, so the unsigned subtraction cannot wrap, and each pass
    // moves on by at least a header, so the loop ends. In a 40-byte file whose first length says
    // 100, 24 bytes are left and taken, and the loop stops at 40.
    while (bytes.size() - at >= header_size) {
        resource r;
        const uint8_t* h = bytes.data() + at;
        std::memcpy(r.type.data(), h, type_size);
        std::memcpy(r.name.data(), h + type_size, name_size);
        r.length = static_cast<int32_t>(get32(h + type_size + name_size));
        r.offset = at;
        at += header_size;
        size_t left = bytes.size() - at;
        // A length past the end, or below zero, leaves the rest of the file
        // to this resource: nothing after it can be told apart.
        size_t take = r.length < 0 ? left : std::min(left, static_cast<size_t>(r.length));
        r.data.assign(bytes.begin() + static_cast<long>(at),
                      bytes.begin() + static_cast<long>(at + take));
        at += take;
        im.resources.push_back(std::move(r));
    }
    im.tail.assign(bytes.begin() + static_cast<long>(at), bytes.end());
    return im;
}

// Writes the length field as it stands, not the size of the data held, so a cut-off resource gets
// back the header it was read with.
std::array<uint8_t, header_size> header_of(const resource& r) {
    std::array<uint8_t, header_size> h{};
    std::memcpy(h.data(), r.type.data(), type_size);
    std::memcpy(h.data() + type_size, r.name.data(), name_size);
    put32(h.data() + type_size + name_size, static_cast<uint32_t>(r.length));
    return h;
}

size_t serialized_size(const image& im) {
    size_t n = im.tail.size();
    for (const resource& r : im.resources) n += header_size + r.data.size();
    return n;
}

std::vector<uint8_t> serialize(const image& im) {
    std::vector<uint8_t> out;
    out.reserve(serialized_size(im));
    for (const resource& r : im.resources) {
        auto h = header_of(r);
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    out.insert(out.end(), im.tail.begin(), im.tail.end());
    return out;
}

bool has_rmap(const image& im) {
    return !im.resources.empty() && im.resources.front().is("RMAP");
}

// With three resources and first at 1, the RMAP itself is skipped and the result is 32 bytes long.
std::vector<uint8_t> rmap_data(const image& im, size_t first) {
    std::vector<uint8_t> out;
    for (size_t i = first; i < im.resources.size(); ++i) {
        auto h = header_of(im.resources[i]);
        out.insert(out.end(), h.begin(), h.end());
    }
    return out;
}

// Compares the raw fields, padding included, so names that differ only behind a NUL count as
// different. The map keeps the earliest index of a key; the pair is that one and the first repeat
// found.
std::optional<std::pair<size_t, size_t>> duplicate(const image& im, size_t first) {
    std::map<std::pair<std::array<uint8_t, type_size>, std::array<uint8_t, name_size>>, size_t>
        seen;
    for (size_t i = first; i < im.resources.size(); ++i) {
        const resource& r = im.resources[i];
        auto [it, fresh] = seen.emplace(std::make_pair(r.type, r.name), i);
        if (!fresh) return std::make_pair(it->second, i);
    }
    return std::nullopt;
}

// Sorts the string by its last bytes, then cuts it at NULs. "A\0B\0\0" is complete: the final NUL
// is dropped and "A" and "B" remain. A lone NUL is complete too, with no parts at all.
substrings split(std::string_view bytes) {
    substrings s;
    std::string_view body = bytes;
    if (bytes == std::string_view("\0", 1) ||
        (bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0)) {
        s.end = ending::complete;
        body.remove_suffix(1);
    } else if (!bytes.empty() && bytes.back() == 0) {
        s.end = ending::no_final_nul;
    } else {
        s.end = ending::unterminated;
    }
    // Each part up to its NUL; an unterminated string's last part has none.
    size_t from = 0;
    while (from < body.size()) {
        size_t nul = body.find('\0', from);
        if (nul == std::string_view::npos) {
            s.parts.emplace_back(body.substr(from));
            break;
        }
        s.parts.emplace_back(body.substr(from, nul - from));
        from = nul + 1;
    }
    // An unterminated string's last part may be empty: "A\0" read as
    // unterminated never happens (it is no_final_nul), but "" is one empty part.
    if (s.end == ending::unterminated && (body.empty() || body.back() == 0)) s.parts.emplace_back();
    return s;
}

// Undoes split: every part gets its NUL except the last of an unterminated string, and a complete
// one gets the final NUL on top.
std::string join(const substrings& s) {
    std::string out;
    for (size_t i = 0; i < s.parts.size(); ++i) {
        out += s.parts[i];
        if (s.end != ending::unterminated || i + 1 < s.parts.size()) out += '\0';
    }
    if (s.end == ending::complete) out += '\0';
    return out;
}

std::optional<text> parse_text(std::span<const uint8_t> data, std::string* why) {
    if (data.size() < 2) {
        say(why, "its data is too short for the count of strings");
        return std::nullopt;
    }
    size_t count = get16(data.data());
    text t;
    // A string takes at least its two length bytes, so half the data's size bounds how many can
    // fit. A count of 65535 over 4 bytes of data reserves room for 2, not 65535.
    t.strings.reserve(std::min(count, data.size() / 2));
    size_t at = 2;
    for (size_t i = 0; i < count; ++i) {
        if (data.size() - at < 2) {
            say(why, "the count says " + std::to_string(count) + " strings; the data ends after " +
                         std::to_string(i));
            return std::nullopt;
        }
        size_t n = get16(data.data() + at);
        at += 2;
        if (data.size() - at < n) {
            say(why, "string " + std::to_string(i) + " is " + std::to_string(n) +
                         " bytes long; the data holds " + std::to_string(data.size() - at));
            return std::nullopt;
        }
        t.strings.emplace_back(reinterpret_cast<const char*>(data.data() + at), n);
        at += n;
    }
    // Left-over bytes are refused because the text record has no place for them, and text_data
    // could not write them back.
    if (at != data.size()) {
        size_t extra = data.size() - at;
        say(why, std::to_string(extra) + (extra == 1 ? " byte follows" : " bytes follow") +
                     " the last of its " + std::to_string(count) + " strings");
        return std::nullopt;
    }
    return t;
}

// Builds the data in a local buffer, so a string found too long midway yields nothing rather than
// a part of the data.
std::optional<std::vector<uint8_t>> text_data(const text& t, std::string* why) {
    if (t.strings.size() > 0xFFFF) {
        say(why, std::to_string(t.strings.size()) + " strings; the count holds 65535");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    size_t total = 2;
    for (const std::string& s : t.strings) total += 2 + s.size();
    out.reserve(total);
    put16(out, t.strings.size());
    for (size_t i = 0; i < t.strings.size(); ++i) {
        const std::string& s = t.strings[i];
        if (s.size() > 0xFFFF) {
            say(why, "string " + std::to_string(i) + " takes " + std::to_string(s.size()) +
                         " bytes; its length holds 65535");
            return std::nullopt;
        }
        put16(out, s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

// The size is checked before either member is touched, and both are set together, so the resource
// is no longer cut off afterwards.
bool set_data(resource& r, std::vector<uint8_t> data) {
    if (data.size() > static_cast<uint64_t>(max_length)) return false;
    r.length = static_cast<int32_t>(data.size());
    r.data = std::move(data);
    return true;
}

// Entries start with resource 1, as the RMAP does not list itself: index 3 is read at offset 32
// and needs 48 bytes of map data. Index 0 is turned away before the subtraction, which would wrap.
std::optional<std::array<uint8_t, header_size>> rmap_entry(const image& im, size_t index) {
    if (!has_rmap(im) || index == 0 || index >= im.resources.size()) return std::nullopt;
    const resource& map = im.resources.front();
    size_t at = (index - 1) * header_size;
    if (map.data.size() < at + header_size) return std::nullopt;
    std::array<uint8_t, header_size> e{};
    std::memcpy(e.data(), map.data.data() + at, header_size);
    return e;
}

// An index past the last resource gives a name of all zeros, which game_name_text turns into an
// empty text.
std::array<uint8_t, name_size> game_name(const image& im, size_t index) {
    std::array<uint8_t, name_size> n{};
    if (auto e = rmap_entry(im, index)) {
        std::memcpy(n.data(), e->data() + type_size, name_size);
    } else if (index < im.resources.size()) {
        n = im.resources[index].name;
    }
    return n;
}

std::string game_name_text(const image& im, size_t index) {
    return up_to_nul(game_name(im, index));
}

bool rmap_entry_matches(const image& im, size_t index) {
    auto e = rmap_entry(im, index);
    if (!e) return false;
    auto h = header_of(im.resources[index]);
    // Compares bytes 0 to 3 and 12 to 15, stepping over the name between them.
    return std::memcmp(e->data(), h.data(), type_size) == 0 &&
           std::memcmp(e->data() + type_size + name_size, h.data() + type_size + name_size, 4) == 0;
}

// Call it after set_data, as it copies the resource's current length. Only the entry's last four
// bytes change, so a name that differs from the header's stays. The rmap_entry call has already
// proved that the entry lies within the map's data, which the pointer below relies on.
bool update_rmap_entry(image& im, size_t index) {
    if (!rmap_entry(im, index)) return false;
    uint8_t* entry = im.resources.front().data.data() + (index - 1) * header_size;
    const resource& r = im.resources[index];
    // An entry of another type describes something else, so it is left alone.
    if (std::memcmp(entry, r.type.data(), type_size) != 0) return false;
    put32(entry + type_size + name_size, static_cast<uint32_t>(r.length));
    return true;
}

}  // namespace lfd
