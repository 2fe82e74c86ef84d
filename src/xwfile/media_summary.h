#pragma once
// The pictures, palettes and sounds of an LFD file in words, for show, diff
// and check: a picture's size, origin, rows and palette; a sound's rate,
// length and blocks; what differs between two of them; what keeps one from
// being shown.

#include <optional>
#include <string>

#include "lfd_file/lfd_file.h"

namespace xwfile {

// Whether xwfile shows resources of this type as pictures, palettes or sounds.
bool is_media(const lfd::resource& r);

// The resource in words ("picture 182x180 at 0,0, 180 rows, all coded, in
// the VGA's colours"); empty for a resource that is no picture, palette or
// sound, or cannot be read (media_problem says why).
std::string media_summary(const lfd::image& im, size_t index);

// What differs between two resources of one type: the pixels (how many, and
// the box they lie in), the colours, the samples; empty when nothing does or
// they are no pictures, palettes or sounds.
std::string media_differences(const lfd::resource& a, const lfd::resource& b);

// Why a picture, palette or sound cannot be read, with the check rule it breaks.
struct media_problem_text {
    const char* rule;
    std::string message;
};
std::optional<media_problem_text> media_problem(const lfd::resource& r);

}  // namespace xwfile
