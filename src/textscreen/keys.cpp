#include "textscreen/keys.h"

#include <cstdio>

namespace ts {

namespace {

// Scan codes of the US layout for printable ASCII, 0x20 to 0x7E.
constexpr uint8_t printable_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

}  // namespace

uint16_t bios_code_for_char(uint8_t ch) {
    switch (ch) {
        case 0x08:
        case 0x7F:
            return key::backspace;
        case 0x09:
            return key::tab;
        case 0x0D:
            return key::enter;
        case 0x0A:
            return 0x1C0A;  // Ctrl-Enter
        case 0x1B:
            return key::esc;
        default:
            break;
    }
    if (ch >= 0x01 && ch <= 0x1A) {
        // Ctrl and a letter: the letter's scan code with the control character.
        return static_cast<uint16_t>(printable_scan['a' + ch - 1 - 0x20] << 8 | ch);
    }
    if (ch >= 0x20 && ch <= 0x7E) return static_cast<uint16_t>(printable_scan[ch - 0x20] << 8 | ch);
    return ch;  // code page characters, and the few control bytes left, have no key of their own
}

uint16_t bios_code_for_function_key(int n) {
    if (n >= 1 && n <= 10) return static_cast<uint16_t>((0x3B + n - 1) << 8);
    if (n == 11) return key::f11;
    if (n == 12) return key::f12;
    return 0;
}

std::string console_bytes_for_key(uint16_t code) {
    std::string s;
    uint8_t ch = code & 0xFF;
    if (ch != 0) {
        s += static_cast<char>(ch);
    } else {
        s += '\0';
        s += static_cast<char>(code >> 8);
    }
    return s;
}

std::string key_name(uint16_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", code);
    return buf;
}

}  // namespace ts
