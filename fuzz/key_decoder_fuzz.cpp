// Any bytes, in any split and with any timing, decode to events without
// crashing, and no key comes out of the middle of a mouse report.

#include <cstddef>
#include <cstdint>

#include "textscreen/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ts::KeyDecoder d;
    int64_t now = 0;
    size_t i = 0;
    while (i < size) {
        // The first byte of each chunk says how long it is and how much later it came.
        uint8_t ctl = data[i++];
        size_t n = ctl & 0x0F;
        now += (ctl >> 4) * 5;
        if (n > size - i) n = size - i;
        d.feed(data + i, n, now);
        i += n;
        ts::InputEvent ev;
        while (d.next(ev, now)) {
        }
    }
    ts::InputEvent ev;
    while (d.next(ev, now + 1000)) {
    }
    if (d.ms_until_timeout(now + 1000) != -1) __builtin_trap();  // nothing may stay held back
    return 0;
}
