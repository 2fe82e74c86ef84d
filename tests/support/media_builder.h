#pragma once
// The data of small pictures and sounds for tests, built from the format
// notes: a DELT's box and rows, an ANIM of frames, Creative Voice data.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace support {

using media_bytes = std::vector<uint8_t>;

inline void put_le16(media_bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// A DELT's box: left, top, right, bottom (inclusive).
inline media_bytes delt_box(int l, int t, int r, int bo) {
    media_bytes b;
    for (int v : {l, t, r, bo}) put_le16(b, v);
    return b;
}

// A row: its head and its bytes (pixels for a raw row, codes for a coded one).
inline void add_row(media_bytes& b, int count, bool coded, int x, int y, const media_bytes& data) {
    put_le16(b, count << 1 | (coded ? 1 : 0));
    put_le16(b, x);
    put_le16(b, y);
    b.insert(b.end(), data.begin(), data.end());
}

// The rows' end mark after them.
inline media_bytes with_end(media_bytes b) {
    put_le16(b, 0);
    return b;
}

inline media_bytes anim_of(const std::vector<media_bytes>& frames) {
    media_bytes a;
    put_le16(a, static_cast<int>(frames.size()));
    for (const media_bytes& f : frames) {
        put_le16(a, static_cast<int>(f.size() & 0xFFFF));
        put_le16(a, static_cast<int>(f.size() >> 16));
        a.insert(a.end(), f.begin(), f.end());
    }
    return a;
}

// Creative Voice data: the usual header, the blocks (type, body), the end block.
inline media_bytes voc_of(const std::vector<std::pair<uint8_t, media_bytes>>& blocks,
                          bool end = true) {
    std::string sig = "Creative Voice File\x1a";
    media_bytes d(sig.begin(), sig.end());
    put_le16(d, 26);
    put_le16(d, 0x010A);
    put_le16(d, 0x1129);
    for (const auto& [type, body] : blocks) {
        d.push_back(type);
        for (int k = 0; k < 3; ++k) d.push_back(static_cast<uint8_t>(body.size() >> (8 * k)));
        d.insert(d.end(), body.begin(), body.end());
    }
    if (end) d.push_back(0);
    return d;
}

// A FONT: its head, a width a character, then the glyphs' bytes as they are.
inline media_bytes font_of(int first, int bits, int height, const media_bytes& widths,
                           const media_bytes& glyphs, int word4 = 0) {
    media_bytes f;
    for (int v : {first, first + static_cast<int>(widths.size()) - 1, bits, height, word4, 0})
        put_le16(f, v);
    f.insert(f.end(), widths.begin(), widths.end());
    f.insert(f.end(), glyphs.begin(), glyphs.end());
    return f;
}

// A FILM's command: its length, its code, its parameters.
inline media_bytes command_of(int code, const std::vector<int>& params) {
    media_bytes c;
    put_le16(c, 4 + 2 * static_cast<int>(params.size()));
    put_le16(c, code);
    for (int p : params) put_le16(c, p);
    return c;
}

// A FILM's block around its commands' bytes, its lengths and count as they should be.
inline media_bytes film_block_of(const std::string& type, const std::string& name, int block_type,
                                 int count, const media_bytes& commands) {
    media_bytes b(type.begin(), type.end());
    b.resize(4, 0);
    b.insert(b.end(), name.begin(), name.end());
    b.resize(12, 0);
    int total = 22 + static_cast<int>(commands.size());
    put_le16(b, total & 0xFFFF);
    put_le16(b, total >> 16);
    put_le16(b, block_type);
    put_le16(b, count);
    put_le16(b, total - 22);
    b.insert(b.end(), commands.begin(), commands.end());
    return b;
}

// A FILM: its head, the blocks, then an END block of three words.
inline media_bytes film_of(int length, const std::vector<media_bytes>& blocks) {
    media_bytes f;
    for (int v : {4, length, static_cast<int>(blocks.size())}) put_le16(f, v);
    for (const media_bytes& b : blocks) f.insert(f.end(), b.begin(), b.end());
    std::string end("END\0UNTITLED", 12);
    f.insert(f.end(), end.begin(), end.end());
    for (int v : {0, 1, 2}) put_le16(f, v);
    return f;
}

}  // namespace support
