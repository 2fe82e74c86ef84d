#pragma once
// LFD resource files: the container the game keeps most of its data in
// (MISSIONS.LFD, BRIEF.LFD, ...), parsed into its resources and written back
// byte for byte. Pure: bytes in, records out; no I/O here.
//
// What is known of the format (the public notes on LFD files):
//   - a resource is a 16-byte header, type char[4], name char[8] (NUL-padded),
//     length int32 little-endian, then that many bytes of data;
//   - a file starts with an RMAP resource named "resource" whose data is a
//     copy of every following resource's header, in order. The game finds
//     a resource through its RMAP entry: the entry's type and name are what
//     it looks for, its length where the next resource starts. A header's
//     name may differ from its entry's (a picture of a file the series
//     shipped has an empty one): the entry's is the name the game uses;
//   - TEXT data is a 16-bit count of strings, then each string as a 16-bit
//     length and that many bytes; a string holds NUL-terminated substrings
//     and a final NUL.
// Every other type is kept as opaque bytes.
//
// Files that do not keep to this are read all the same: a resource whose
// length runs past the end of the file (or is negative) holds the rest of the
// file, a tail too short for a header is kept as it is, and a TEXT whose
// counts do not add up stays opaque. serialize() gives back every byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lfd {

inline constexpr size_t header_size = 16;
inline constexpr size_t type_size = 4;
inline constexpr size_t name_size = 8;
inline constexpr int64_t max_length = INT32_MAX;

struct resource {
    std::array<uint8_t, type_size> type{};  // as in the file
    std::array<uint8_t, name_size> name{};  // as in the file, padding and all
    int32_t length = 0;                     // the header's length field
    std::vector<uint8_t> data;              // the data the file holds
    size_t offset = 0;                      // of the header in the file

    // The file ends before the data the length announces (or the length is
    // negative): data holds what there is.
    bool cut_off() const { return length < 0 || data.size() != static_cast<size_t>(length); }
    // Type and name up to their first NUL.
    std::string type_text() const;
    std::string name_text() const;
    bool is(std::string_view t) const { return type_text() == t; }
};

struct image {
    std::vector<resource> resources;
    // The bytes after the last resource: too few for a header.
    std::vector<uint8_t> tail;
};

image parse(std::span<const uint8_t> bytes);
std::vector<uint8_t> serialize(const image& im);
// The file's size as serialize would write it.
size_t serialized_size(const image& im);

// The 16-byte header of a resource, as it stands in the file and in an RMAP.
std::array<uint8_t, header_size> header_of(const resource& r);

// A type or name from text; nothing when it is longer than the field.
std::optional<std::array<uint8_t, type_size>> make_type(std::string_view text);
std::optional<std::array<uint8_t, name_size>> make_name(std::string_view text);

// Whether the first resource is the file's RMAP (type "RMAP").
bool has_rmap(const image& im);
// The RMAP data that lists resources [first, end): their headers in order.
std::vector<uint8_t> rmap_data(const image& im, size_t first = 1);
// The first pair of resources with the same type and name, from `first`
// on; nothing when every one is unique.
std::optional<std::pair<size_t, size_t>> duplicate(const image& im, size_t first = 1);

// ---- TEXT resources

// How a string ends. complete: every substring with its NUL, then the final
// NUL. no_final_nul: every substring with its NUL, but not the final one.
// unterminated: the last substring has no NUL (an empty string included).
enum class ending : uint8_t { complete, no_final_nul, unterminated };

struct substrings {
    std::vector<std::string> parts;  // code page bytes, no NUL in any
    ending end = ending::complete;
};
substrings split(std::string_view bytes);
std::string join(const substrings& s);

struct text {
    std::vector<std::string> strings;  // each string's bytes, as in the file
};
// The strings of TEXT data, or nothing, with the reason in `why`, when
// the count and lengths do not cover the data exactly.
std::optional<text> parse_text(std::span<const uint8_t> data, std::string* why = nullptr);
// TEXT data; nothing, with the reason, when a count or length is too big
// for its 16-bit field.
std::optional<std::vector<uint8_t>> text_data(const text& t, std::string* why = nullptr);

// Sets a resource's data and its length field. False, with nothing
// changed, when the data is longer than the 32-bit field holds.
bool set_data(resource& r, std::vector<uint8_t> data);
// The RMAP's entry for resource `index` (from 1), or nothing when the file
// has no RMAP or the RMAP no entry at that place.
std::optional<std::array<uint8_t, header_size>> rmap_entry(const image& im, size_t index);
// The name the game finds resource `index` by: its RMAP entry's, where the
// RMAP has one for it, else its header's.
std::array<uint8_t, name_size> game_name(const image& im, size_t index);
std::string game_name_text(const image& im, size_t index);
// Whether the RMAP's entry for resource `index` gives its type and length,
// which decide what the game loads (the names may differ).
bool rmap_entry_matches(const image& im, size_t index);
// After resource `index` changed its data (set_data), updates its entry's
// length in the RMAP; false, with nothing changed, when the RMAP has no
// entry of its type at that place.
bool update_rmap_entry(image& im, size_t index);

}  // namespace lfd
