/*
 * Picks a layout from the file length alone, then copies bytes between that layout and the one
 * 1706-byte image. Loading leaves a one-byte hole at windows_gap and storing closes it again, so
 * both copies must shift by the same byte. load_file_start hands the layout back with the image
 * for the later store.
 */
#include "pilot_file/layout.h"

#include <algorithm>
#include <cstring>

namespace pilot {

file_layout layout_of(uint64_t length) {
    if (length < windows_record_size) return file_layout::too_short;
    if (length == windows_record_size) return file_layout::windows;
    if (length == 2 * windows_record_size) return file_layout::windows_double;
    return file_layout::dos;
}

bool looks_foreign(uint64_t length, uint8_t first_byte) {
    const bool pilot_length = length == windows_record_size || length == dos_record_size ||
                              length == 2 * windows_record_size || length == 2 * dos_record_size;
    return !pilot_length && first_byte != 0;
}

size_t head_size(file_layout layout) {
    return is_windows(layout) ? windows_record_size : dos_record_size;
}

PILOT load_record(const uint8_t* start, size_t count, file_layout layout) {
    PILOT p;
    // A null start counts as an empty read and gives an all-zero image.
    if (start == nullptr) count = 0;
    // Cuts off a second record or tail, which would overrun the image.
    count = std::min(count, head_size(layout));
    if (is_windows(layout)) {
        size_t low = std::min(count, windows_gap);
        if (low > 0) std::memcpy(p.bytes.data(), start, low);
        // File byte 735 goes to image byte 736; a full 1705-byte record moves its last 970 bytes
        // this way.
        if (count > windows_gap)
            std::memcpy(p.bytes.data() + windows_gap + 1, start + windows_gap, count - windows_gap);
    } else if (count > 0) {
        std::memcpy(p.bytes.data(), start, count);
    }
    return p;
}

loaded_record load_file_start(const uint8_t* start, size_t count) {
    loaded_record l;
    l.layout = layout_of(count);
    l.image = load_record(start, count, l.layout);
    return l;
}

stored_record store_record(const PILOT& p, file_layout layout) {
    stored_record h;
    h.size = head_size(layout);
    if (is_windows(layout)) {
        std::memcpy(h.bytes.data(), p.bytes.data(), windows_gap);
        std::memcpy(h.bytes.data() + windows_gap, p.bytes.data() + windows_gap + 1,
                    windows_record_size - windows_gap);
    } else {
        h.bytes = p.bytes;
    }
    return h;
}

}  // namespace pilot
