#pragma once
// PNG and WAV files in memory, through libpng and libsndfile: the pictures
// and sounds of LFD resources as everyday tools open them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lfd_media/media.h"

namespace xwfile {

// An indexed PNG, 8 bits a pixel, the colours in its palette; the pixels
// that are -1 (undrawn) take index `transparent`, whose alpha is 0.
// Without a transparent index, every index is opaque. The PNG's palette
// holds the first `entries` colours.
std::vector<uint8_t> indexed_png(const lfd_media::canvas& c, const lfd_media::colours& palette,
                                 std::optional<uint8_t> transparent, size_t entries = 256);

// A PNG as read back: its size, and either its indices and palette (an
// indexed PNG) or its pixels as red, green, blue and alpha.
struct png_pixels {
    size_t width = 0;
    size_t height = 0;
    bool indexed = false;
    std::vector<uint8_t> index;           // indexed: one a pixel
    std::vector<lfd_media::rgb> palette;  // indexed: its PLTE
    std::vector<uint8_t> alpha;           // indexed: tRNS alpha by index (255 past its end)
    std::vector<uint8_t> rgba;            // not indexed: four bytes a pixel
};
// Nothing, with libpng's reason, when it is no PNG or larger than max_pixels.
std::optional<png_pixels> read_png(std::span<const uint8_t> bytes, uint64_t max_pixels,
                                   std::string& why);

// A WAV file of one channel, 8-bit unsigned samples.
std::vector<uint8_t> wav_of(std::span<const uint8_t> samples, uint32_t rate);
// The samples of a WAV (or any file libsndfile reads) as 8-bit unsigned,
// one channel, and its rate: 8-bit samples as they are, others converted
// by libsndfile. Nothing, with the reason, for more than one channel or a
// file libsndfile cannot read.
struct sound_samples {
    std::vector<uint8_t> samples;
    uint32_t rate = 0;
    bool converted = false;  // not 8-bit unsigned in the file
};
std::optional<sound_samples> read_sound(std::span<const uint8_t> bytes, uint64_t max_samples,
                                        std::string& why);

}  // namespace xwfile
