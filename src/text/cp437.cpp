#include "text/cp437.h"

#include <cstdio>

namespace text {

// The position is the byte, so the order must not change. Entries 0x20 to 0x7E equal their own
// index, which unicode_to_cp437 relies on for its shortcut.
const char32_t cp437_to_unicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

int unicode_to_cp437(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
    // Starts at 1 because entry 0 is a blank too; no search can then end in a NUL byte. U+00E9,
    // for example, is found at 0x82.
    for (int b = 1; b < 256; ++b) {
        if (cp437_to_unicode[b] == cp) return b;
    }
    // Control code points end here as well, since the table holds their pictures instead; callers
    // that want the control byte must deal with it first.
    return -1;
}

// The value is encoded as given, without a check for surrogates or the upper limit. U+2302 takes
// the three-byte branch and becomes E2 8C 82.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp437_to_utf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    // The unsigned loop variable matters: bytes from 0x80 up would be negative indexes where char
    // is signed.
    for (unsigned char b : bytes) append_utf8(out, cp437_to_unicode[b]);
    return out;
}

// The code point of the UTF-8 character at text[i] and its length in bytes;
// length 0 for a byte that starts no well-formed character (overlong forms
// and surrogates included).
char32_t decode_utf8(std::string_view text, size_t i, size_t& length) {
    // Set first, so that every early return below reports failure. The caller must pass an i
    // inside the text, as the lead byte is read unchecked.
    length = 0;
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned char lead = b(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    size_t n = 0;
    char32_t cp = 0, lowest = 0;
    // C0 and C1 are left out because they could only begin overlong forms; 80 to BF are
    // continuation bytes and fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to n - 1 bytes past the lead.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // The lead byte alone does not rule out every bad value: E0 80 80 gives 0, below its lowest of
    // 0x800, and F4 90 80 80 gives 0x110000.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    length = n;
    return cp;
}

std::optional<std::string> utf8_to_cp437(std::string_view text, std::string* why) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        char32_t cp = decode_utf8(text, i, length);
        if (length == 0 || cp == 0) {
            if (why)
                *why = length == 0 ? "byte " + std::to_string(i + 1) + " is not UTF-8"
                                   : std::string("a NUL is no character of a text");
            return std::nullopt;
        }
        // Control characters skip the table, so U+000A becomes 0x0A, the same byte that its
        // picture U+25D9 maps to.
        int byte = cp < 0x20 || cp == 0x7F ? static_cast<int>(cp) : unicode_to_cp437(cp);
        if (byte <= 0) {
            // Named by its number: the character itself may be one that
            // must not reach a terminal (a bidi control).
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
            if (why) *why = std::string(buf) + " is not in code page 437";
            return std::nullopt;
        }
        out += static_cast<char>(byte);
        i += length;
    }
    return out;
}

std::string name_as_drawn(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        size_t length = 0;
        char32_t cp = decode_utf8(name, i, length);
        if (length == 0) {
            out += '?';
            // Moves on by a single byte, so a broken sequence costs one '?' per stray byte and a
            // good character right after it is still read.
            ++i;
            continue;
        }
        i += length;
        if (cp == 0) {
            out += '?';
        } else if (cp < 0x20 || cp == 0x7F) {
            out += static_cast<char>(cp);  // its PC picture
        } else {
            int byte = unicode_to_cp437(cp);
            out += byte > 0 ? static_cast<char>(byte) : '?';
        }
    }
    return out;
}

LineGlyph cp437_line_glyph(uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return {0, static_cast<char>(byte)};
    // The box pieces by the lines they join, single and double alike.
    static const char boxes[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
    // Both strings hold 40 entries, one for each byte from 0xB3 to 0xDA, and share one offset, so
    // they must change together. 0xCD is offset 26: 'q' and '-'.
    static const char plain[] = "|++++++|+++++++++-++++++++-+++++++++++++";
    if (byte >= 0xB3 && byte <= 0xDA) return {boxes[byte - 0xB3], plain[byte - 0xB3]};
    // Accented letters as their base letter.
    static const char letters[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";
    // Covers 0x80 to 0xA5 without gaps; currency signs in that range get a look-alike letter too,
    // such as 'L' for 0x9C.
    if (byte >= 0x80 && byte <= 0xA5) return {0, letters[byte - 0x80]};
    // The first member follows the letters terminfo uses for its alternate character set, where
    // 'a' is a checkerboard and '0' a solid block.
    switch (byte) {
        case 0xB0:
        case 0xB1:
            return {'a', '#'};
        case 0xB2:
        case 0xDB:
        case 0xFE:
            return {'0', '#'};
        // The half blocks have no letter in that set, so only the plain character is given.
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
            return {0, '#'};
        case 0x18:
        case 0x1E:
            return {'-', '^'};
        case 0x19:
        case 0x1F:
            return {'.', 'v'};
        case 0x10:
        case 0x1A:
            return {'+', '>'};
        case 0x11:
        case 0x1B:
            return {',', '<'};
        case 0x04:
            return {'`', '+'};
        case 0x07:
        case 0xF9:
        case 0xFA:
            return {'~', 'o'};
        case 0xF1:
            return {'g', '#'};
        case 0xF2:
            return {'z', '>'};
        case 0xF3:
            return {'y', '<'};
        case 0xF8:
            return {'f', '\''};
        case 0xE3:
            return {'{', '*'};
        case 0x0F:
            return {0, '*'};
        case 0x00:
        case 0xFF:
            return {0, ' '};
        default:
            return {0, '?'};
    }
}

}  // namespace text
