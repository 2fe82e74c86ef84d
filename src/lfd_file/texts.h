#pragma once
// The texts of an LFD file for translators: every substring of every TEXT
// resource that reads as a list, by the name show gives it, and the file
// again with some of them replaced. A tour's string 0 holds file names,
// not texts, and is left out.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lfd_file/lfd_file.h"

namespace lfd {

struct substring_ref {
    size_t resource = 0;
    size_t string = 0;
    size_t substring = 0;
    bool operator==(const substring_ref&) const = default;
};

// "resources[3].strings[2].substrings[0]", and back.
std::string entry_name(const substring_ref& at);
std::optional<substring_ref> parse_entry_name(std::string_view name);

struct text_entry {
    substring_ref at;
    std::string bytes;     // code page bytes, no NUL
    std::string resource;  // the resource's name ("tour1")
};
// In file order. Only TEXT resources whose counts add up, and only strings
// that end as lists do (the others have no substrings to tell apart).
std::vector<text_entry> text_entries(const image& im);

struct text_change {
    substring_ref at;
    std::string bytes;
};
// Puts the new texts into their substrings, then each changed resource's
// data, length and RMAP entry. All or nothing: false, with the reason (the
// entry's name first) and the image as it was, for a substring that does
// not exist, a text holding a NUL, or a string that grows past its length.
bool apply_texts(image& im, const std::vector<text_change>& changes, std::string* why = nullptr);

}  // namespace lfd
