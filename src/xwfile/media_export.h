#pragma once
// An LFD file as a folder of everyday files and back: one file a resource
// (PNG pictures and palettes, WAV sounds, JSON texts, the rest as bytes),
// a manifest (resources.json) with the order, the names and all that those
// files cannot carry, and an index.html to look at them. An untouched
// folder gives the file back byte for byte.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lfd_file/lfd_file.h"
#include "lfd_media/media.h"

namespace xwfile {

inline constexpr const char* manifest_name = "resources.json";

struct out_file {
    std::string name;  // a plain name in the folder
    std::vector<uint8_t> bytes;
};

// The palette the pictures are shown in, when not the file's own PLTT.
struct chosen_palette {
    std::string label;  // "BRIEF.LFD:brief", as the manifest names it
    lfd_media::colours colours{};
};

// The files of an LFD image; `source` names it in the manifest and the
// index. Nothing, with the reason, only when memory runs out.
std::optional<std::vector<out_file>> export_lfd(const lfd::image& im, const std::string& source,
                                                const std::optional<chosen_palette>& palette,
                                                std::string& why);

// Reads a file of the folder by its plain name: its bytes, or nothing with
// the reason in `why`.
using folder_reader =
    std::function<std::optional<std::vector<uint8_t>>(const std::string& name, std::string& why)>;

// The LFD file a folder stands for. Nothing, with the reason naming the
// file (and the pixel or sample) in `why`, when a file is missing, broken,
// or holds what the resource cannot: a colour outside its palette, a size
// its numbers do not hold, a sound too long for its block.
std::optional<std::vector<uint8_t>> import_lfd(const folder_reader& read, std::string& why);

// Whether a manifest's file name is a plain name in the folder (no
// directory, nothing hidden, nothing that is not printable ASCII).
bool plain_file_name(const std::string& name);

}  // namespace xwfile
