#pragma once
// The pilot file as players have it. The DOS versions of the game write one
// record of 1706 bytes; the 1998 Windows version writes 1705 bytes, every
// field from DOS offset 736 on one byte lower (its unused block before the
// tour status is a byte shorter). One of the game's save paths writes two
// records back to back, and the game reads the first. Every screen works on
// the one 1706-byte PILOT image; only this module knows the layouts.
//
// A save writes back the head (the first record, in the file's own layout)
// and keeps every byte of the file from the head's end on as it is: the
// second record of a double file and any other tail.

#include <array>
#include <cstddef>
#include <cstdint>

#include "pilot_file/pilot.h"

namespace pilot {

enum class file_layout : uint8_t {
    too_short,       // fewer than 1705 bytes: no whole record
    dos,             // 1706 bytes, or any other length from 1706 on: the record, then a tail
    windows,         // 1705 bytes
    windows_double,  // 3410 bytes: two Windows records
};

inline constexpr bool is_windows(file_layout layout) {
    return layout == file_layout::windows || layout == file_layout::windows_double;
}

inline constexpr size_t dos_record_size = pilot_size;
inline constexpr size_t windows_record_size = 1705;

// The image byte a Windows record has no room for: the last of the unused
// block before the tour status. Loaded as 0 from a Windows file and never
// stored into one.
inline constexpr size_t windows_gap = 735;

// A read of the file's start with this limit tells every layout: a file that
// fills it is longer than any Windows file.
inline constexpr size_t layout_probe_size = 2 * windows_record_size + 1;

// The layout of a file of `length` bytes. The count of a read limited to
// layout_probe_size gives the same answer as the file's whole length.
file_layout layout_of(uint64_t length);

// Whether a file of `length` bytes that starts with `first_byte` looks like
// the pilot file of another game of the series, which also end in .plt
// (152,076 and 253,754 bytes among them): a length no layout has (1705,
// 1706, 3410, 3412) and a first byte that is not 0.
bool looks_foreign(uint64_t length, uint8_t first_byte);

// The size of the head of a file in the layout: 1705 for the Windows
// layouts, 1706 for DOS and for a too-short file (saved as a whole, zero-filled
// DOS record).
size_t head_size(file_layout layout);

// The image of a file whose first `count` bytes are at `start`, in the given
// layout. Bytes the file lacks read as 0.
PILOT load_record(const uint8_t* start, size_t count, file_layout layout);

// A file's start read into the image, and the layout it was in.
struct loaded_record {
    PILOT image;
    file_layout layout = file_layout::too_short;
};
// `start` holds the file's first `count` bytes: all of it, or at least
// layout_probe_size bytes of a longer file.
loaded_record load_file_start(const uint8_t* start, size_t count);

// The head a save writes: the image in the layout, head_size(layout) bytes.
struct stored_record {
    std::array<uint8_t, pilot_size> bytes{};
    size_t size = 0;
    const uint8_t* data() const { return bytes.data(); }
};
stored_record store_record(const PILOT& p, file_layout layout);

}  // namespace pilot
