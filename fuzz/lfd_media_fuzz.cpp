// LFD files of any contents out to a folder of PNG, WAV, JSON and byte
// files (in memory) and back: the folder, untouched, gives back the file
// exactly, whatever its pictures, palettes and sounds hold. What show,
// diff and check say of them is made on the way.

#include <cstring>
#include <map>
#include <string>

#include "lfd_file/lfd_file.h"
#include "lfd_media/media.h"
#include "xwfile/media_export.h"
#include "xwfile/media_summary.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Pictures far larger than the input are legal but only cost time here.
bool small_enough(const lfd::image& im) {
    for (const lfd::resource& r : im.resources) {
        if (r.is("DELT") || r.is("ANIM")) {
            if (r.data.size() >= 8) {
                auto a = [&](size_t k) {
                    return static_cast<int16_t>(r.data[k] | r.data[k + 1] << 8);
                };
                size_t at = r.is("ANIM") ? 6 : 0;
                if (r.data.size() < at + 8) continue;
                int64_t w = int64_t{a(at + 4)} - a(at) + 1, h = int64_t{a(at + 6)} - a(at + 2) + 1;
                if (w > 0 && h > 0 && w * h > (1 << 18)) return false;
            }
        }
        if (r.is("FONT") && r.data.size() >= 12) {
            auto word = [&](size_t k) { return r.data[k] | r.data[k + 1] << 8; };
            int64_t strip = 0;
            for (size_t k = 12; k < r.data.size() && k - 12 <= size_t(word(2) - word(0)); ++k)
                strip += r.data[k];
            if (strip * word(6) > (1 << 18)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    lfd::image im = lfd::parse(bytes);
    if (!small_enough(im)) return 0;
    for (size_t i = 0; i < im.resources.size(); ++i) {
        xwfile::media_summary(im, i);
        xwfile::media_problem(im.resources[i]);
        // Each against the next: two pictures, palettes or sounds of one type.
        if (i + 1 < im.resources.size())
            xwfile::media_differences(im.resources[i], im.resources[i + 1]);
    }
    std::string why;
    auto files = xwfile::export_lfd(im, "FUZZ.LFD", std::nullopt, why);
    check(files.has_value());
    std::map<std::string, std::vector<uint8_t>> folder;
    for (auto& f : *files) {
        check(xwfile::plain_file_name(f.name));
        check(folder.emplace(f.name, f.bytes).second);
    }
    auto read = [&](const std::string& name,
                    std::string& reason) -> std::optional<std::vector<uint8_t>> {
        auto it = folder.find(name);
        if (it == folder.end()) {
            reason = "no such file";
            return std::nullopt;
        }
        return it->second;
    };
    auto back = xwfile::import_lfd(read, why);
    check(back.has_value());
    check(back->size() == size && (size == 0 || std::memcmp(back->data(), data, size) == 0));
    return 0;
}
