#pragma once
// A briefing file laid out as records: each section's records in file
// order, each with the pattern table of its kind and the sizes of its
// variable fields, so that a reader makes its table with fields::sized().
// Bytes in, records out; an edit gives the file's new bytes. No I/O here.
//
//     brf::layout l = brf::lay_out(bytes.data(), bytes.size());
//     for (const brf::piece& p : l.pieces) {
//         fields::sized_table t = fields::sized(*p.pattern, p.sizes);
//         ... p.prefix + field name, at bytes.data() + p.offset
//     }
//
// The pages' events are read as the game reads them: time, opcode, and as
// many arguments as the opcode takes, up to the page's word count. Words
// that make no event (an unknown opcode, arguments past the count) are the
// page's rest, kept as they are.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "briefing_file/fields.h"

namespace brf {

inline constexpr uint16_t version_value = 2;

// The game's loader: what it has room for.
inline constexpr size_t max_icons = 40;
inline constexpr size_t max_coordinate_sets = 4;
inline constexpr size_t max_layouts = 4;
inline constexpr size_t max_pages = 8;
inline constexpr size_t max_page_words = 400;
inline constexpr size_t max_tags = 32;
inline constexpr size_t max_tag_length = 63;
inline constexpr size_t max_strings = 32;
inline constexpr size_t max_string_length = 511;
inline constexpr size_t viewport_count = 5;
inline constexpr size_t map_viewport = 4;
inline constexpr size_t player_offset = 68;  // in an icon's extra data

// The events: how many argument words each opcode takes, as the game reads them.
inline constexpr size_t opcode_count = 42;
extern const std::array<uint8_t, opcode_count> argument_counts;
namespace op {
inline constexpr int wait_for_click = 1, clear_text = 10, title = 11, caption = 12, caption_2 = 14,
                     move_map = 15, zoom_map = 16, clear_markers = 21, marker_1 = 22, marker_4 = 25,
                     clear_tags = 26, tag_1 = 27, tag_4 = 30, end = 41;
}
// "title", "marker 2"; "opcode 7" for one without a known name.
std::string opcode_name(int opcode);
// What an argument is: "string", "icon", "tag", "x", "y", or "" when not known.
const char* argument_name(int opcode, size_t argument);

extern const char* const viewport_names[viewport_count];

enum class section : uint8_t {
    header,
    coordinates,
    icons,
    layouts,
    pages,
    mission_header,
    icon_extras,
    tags,
    strings,
};
const char* section_name(section s);  // "icons", "mission header"

// One record of the file.
struct piece {
    const fields::table* pattern = nullptr;
    std::vector<size_t> sizes;  // of its variable fields, in order (fields::sized)
    std::string
        prefix;  // "header.", "icons[3].", "pages[0].events[2]" (an event's one field has no name)
    size_t offset = 0;  // in the file
    size_t size = 0;
    section in = section::header;
    int page = -1;   // the page of a page record, an event or a page's rest
    int index = -1;  // the icon, tag, string, page or event number; -1 for a count
};

struct layout {
    std::vector<piece> pieces;  // the records the file holds whole, in file order
    size_t end = 0;             // where they end; what follows is the tail
    // What a cut-off file lacks, naming the section and record it ends in;
    // empty when every record is there.
    std::string missing;
    section cut_in = section::header;
    // The counts as stored (0 for a section the file does not reach).
    size_t icons = 0, coordinate_sets = 0, layouts = 0, pages = 0, tags = 0, strings = 0;
    bool cut_off() const { return !missing.empty(); }
};

layout lay_out(const uint8_t* bytes, size_t n);

// An event's words, read from a page's words at `at`: its length, or 0 when
// the words there make no event (fewer than two left, an opcode outside
// 0..41, arguments past the end).
size_t event_length(const uint8_t* words, size_t word_count, size_t at);

// The bytes of a file with one record's bytes replaced by `with`, and what
// follows from it recomputed: a text's length word, a page's word count.
// For a tag or string, `with` is the new text and the highlights are kept
// as far as the new text reaches (new characters get none); for an event it
// must be one whole event, for a page's rest any words. Nothing, with the
// reason in `why`, when the file could not hold it.
// With `highlights` (as many as the text's bytes), a string takes those.
std::optional<std::vector<uint8_t>> replace_text(const std::vector<uint8_t>& file, const layout& l,
                                                 size_t piece_index,
                                                 const std::vector<uint8_t>& text, std::string& why,
                                                 const std::vector<uint8_t>* highlights = nullptr);
std::optional<std::vector<uint8_t>> replace_words(const std::vector<uint8_t>& file, const layout& l,
                                                  size_t piece_index,
                                                  const std::vector<uint8_t>& words,
                                                  std::string& why);

// A briefing described by its values, for making one from scratch (the
// samples, the tests): compose() writes the sections in file order, every
// count and length from what the lists hold.
struct draft {
    struct icon {
        uint16_t craft_type = 1, iff = 0, craft_count = 1, waves = 0;
        std::string name, cargo, special_cargo;
        int16_t special_cargo_craft = -1, yaw = 0, pitch = 0, roll = 0;
        bool player = false;  // in the icon's extra data
    };
    struct point {
        int16_t x = 0, y = 0, z = 0;
    };
    struct viewport {
        int16_t top = 0, left = 0, bottom = 0, right = 0;
        uint16_t visible = 0;
    };
    struct page {
        uint16_t duration = 0, coordinate_set = 0, layout = 0;
        std::vector<int16_t> words;  // the events, and any words after them
    };
    struct text {
        std::string chars;                // code page 437 bytes
        std::vector<uint8_t> highlights;  // as many as chars (strings only); missing ones are 0
    };
    uint16_t version = version_value;
    std::vector<icon> icons;
    std::vector<std::vector<point>> coordinate_sets;  // each as long as icons
    std::vector<std::array<viewport, viewport_count>> layouts;
    std::vector<page> pages;
    uint16_t time_limit = 0, end_event = 0, random_seed = 0, location = 0;
    std::array<std::string, 3> end_messages;
    std::vector<std::string> tags;
    std::vector<text> strings;
    std::vector<uint8_t> tail;
};
std::vector<uint8_t> compose(const draft& d);

// The longest text a length word holds: the loader reads it as a signed word.
inline constexpr size_t max_length_word = 32767;

}  // namespace brf
