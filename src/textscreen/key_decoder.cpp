#include "textscreen/key_decoder.h"

#include <deque>

#include "text/cp437.h"
#include "textscreen/keys.h"

namespace ts {

namespace {

constexpr size_t max_sequence = 40;

uint16_t tilde_key(int n) {
    switch (n) {
        case 1:
        case 7:
            return key::home;
        case 2:
            return key::insert;
        case 3:
            return key::del;
        case 4:
        case 8:
            return key::end;
        case 5:
            return key::page_up;
        case 6:
            return key::page_down;
        case 11:
            return bios_code_for_function_key(1);
        case 12:
            return bios_code_for_function_key(2);
        case 13:
            return bios_code_for_function_key(3);
        case 14:
            return bios_code_for_function_key(4);
        case 15:
            return bios_code_for_function_key(5);
        case 17:
            return bios_code_for_function_key(6);
        case 18:
            return bios_code_for_function_key(7);
        case 19:
            return bios_code_for_function_key(8);
        case 20:
            return bios_code_for_function_key(9);
        case 21:
            return bios_code_for_function_key(10);
        case 23:
            return bios_code_for_function_key(11);
        case 24:
            return bios_code_for_function_key(12);
        default:
            return 0;
    }
}

uint16_t letter_key(uint8_t final) {
    switch (final) {
        case 'A':
            return key::up;
        case 'B':
            return key::down;
        case 'C':
            return key::right;
        case 'D':
            return key::left;
        case 'H':
            return key::home;
        case 'F':
            return key::end;
        case 'E':
            return 0x4C00;  // keypad 5
        case 'P':
            return bios_code_for_function_key(1);
        case 'Q':
            return bios_code_for_function_key(2);
        case 'R':
            return bios_code_for_function_key(3);
        case 'S':
            return bios_code_for_function_key(4);
        case 'Z':
            return 0x0F00;  // Shift-Tab
        default:
            return 0;
    }
}

// A control sequence read once: its parameters and its final byte. The
// forms below look only at this.
struct CsiData {
    char prefix = 0;    // '<' of an SGR mouse report
    bool plain = true;  // nothing after the prefix but digits, ':' and ';'
    uint8_t final = 0;
    int count = 0;  // the parameters given; an empty one counts as 0
    static constexpr int kept = 4;
    int param[kept] = {};
    int operator[](int i) const { return i < count && i < kept ? param[i] : 0; }
};

// Reads ESC [ parameters, intermediates, final byte. Splits the parameters
// as "1;2;3"; any other byte among them makes the sequence not plain and is
// passed over.
KeyDecoder::Parse read_csi(const std::deque<uint8_t>& in, CsiData& csi, size_t& used) {
    using Parse = KeyDecoder::Parse;
    size_t n = in.size();
    size_t i = 2;
    if (i < n && in[i] == '<') csi.prefix = '<';
    int v = 0;
    bool any = false;
    for (; i < n; ++i) {
        uint8_t c = in[i];
        if (c >= 0x40 && c <= 0x7E) break;  // final byte
        // Parameter bytes (0x30-0x3F) and intermediates (0x20-0x2F) alike.
        if (c < 0x20 || c > 0x3F) {
            used = i;  // a broken sequence: drop what came before the stray byte
            return Parse::invalid;
        }
        if (i == 2 && csi.prefix) continue;
        if (c >= '0' && c <= '9') {
            if (v < 100000) v = v * 10 + (c - '0');
            any = true;
        } else if (c == ';' || c == ':') {
            if (csi.count < CsiData::kept) csi.param[csi.count] = v;
            ++csi.count;
            v = 0;
            any = true;
        } else {
            csi.plain = false;
        }
        if (i >= max_sequence) {
            used = i + 1;
            return Parse::invalid;
        }
    }
    if (i >= n) return Parse::incomplete;
    if (any) {
        if (csi.count < CsiData::kept) csi.param[csi.count] = v;
        ++csi.count;
    }
    csi.final = in[i];
    used = i + 1;
    return Parse::complete;
}

// SGR mouse report: ESC [ < b ; x ; y M (press, motion) or m (release).
bool sgr_mouse(const CsiData& csi, InputEvent& ev) {
    if (csi.final != 'M' && csi.final != 'm') return false;
    if (csi.count < 3) return false;
    int b = csi[0];
    int col = csi[1] - 1;
    int row = csi[2] - 1;
    if (b & 64) return false;  // wheel
    if (b & 32) {
        ev = InputEvent::mouse(InputEvent::Type::mouse_move, b & 3, row, col);
    } else if (csi.final == 'm') {
        ev = InputEvent::mouse(InputEvent::Type::mouse_release, b & 3, row, col);
    } else {
        ev = InputEvent::mouse(InputEvent::Type::mouse_press, b & 3, row, col);
    }
    return true;
}

// A key: ESC [ n ~ or ESC [ letter, modifiers passed over.
bool csi_key(const CsiData& csi, InputEvent& ev) {
    if (!csi.plain) return false;  // private or unknown form: dropped
    uint16_t code = 0;
    if (csi.final == '~') {
        if (csi.count > 0) code = tilde_key(csi[0]);
    } else {
        code = letter_key(csi.final);
    }
    if (code == 0) return false;
    ev = InputEvent::of_key(code);
    return true;
}

// X10 mouse report: ESC [ M and three bytes, each offset by 32.
KeyDecoder::Parse x10_mouse(const std::deque<uint8_t>& in, InputEvent& ev, size_t& used,
                            bool& has_event) {
    if (in.size() < 6) return KeyDecoder::Parse::incomplete;
    int b = in[3] - 32;
    int col = in[4] - 33;
    int row = in[5] - 33;
    used = 6;
    has_event = true;
    if (b & 64) {
        has_event = false;  // wheel
    } else if (b & 32) {
        ev = InputEvent::mouse(InputEvent::Type::mouse_move, b & 3, row, col);
    } else if ((b & 3) == 3) {
        // X10 reports do not say which button came up; a left one is the only one we count.
        ev = InputEvent::mouse(InputEvent::Type::mouse_release, 0, row, col);
    } else {
        ev = InputEvent::mouse(InputEvent::Type::mouse_press, b & 3, row, col);
    }
    return KeyDecoder::Parse::complete;
}

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
KeyDecoder::Parse linux_function_key(const std::deque<uint8_t>& in, InputEvent& ev, size_t& used,
                                     bool& has_event) {
    if (in.size() < 4) return KeyDecoder::Parse::incomplete;
    used = 4;
    uint8_t f = in[3];
    has_event = f >= 'A' && f <= 'E';
    if (has_event) ev = InputEvent::of_key(bios_code_for_function_key(f - 'A' + 1));
    return KeyDecoder::Parse::complete;
}

}  // namespace

void KeyDecoder::feed(const uint8_t* bytes, size_t n, int64_t now_ms) {
    if (n == 0) return;
    pending_.insert(pending_.end(), bytes, bytes + n);
    last_byte_ms_ = now_ms;
}

int KeyDecoder::ms_until_timeout(int64_t now_ms) const {
    if (pending_.empty()) return -1;
    int64_t left = last_byte_ms_ + esc_delay_ms - now_ms;
    return left < 0 ? 0 : static_cast<int>(left);
}

KeyDecoder::Parse KeyDecoder::parse_csi(InputEvent& ev, size_t& used, bool& has_event) const {
    // pending_[0] is Esc, pending_[1] is '['.
    has_event = false;
    if (pending_.size() < 3) return Parse::incomplete;
    if (pending_[2] == 'M') return x10_mouse(pending_, ev, used, has_event);
    if (pending_[2] == '[') return linux_function_key(pending_, ev, used, has_event);
    CsiData csi;
    Parse p = read_csi(pending_, csi, used);
    if (p != Parse::complete) return p;
    has_event = csi.prefix == '<' ? sgr_mouse(csi, ev) : csi_key(csi, ev);
    return Parse::complete;
}

KeyDecoder::Parse KeyDecoder::parse_ss3(InputEvent& ev, size_t& used, bool& has_event) const {
    if (pending_.size() < 3) return Parse::incomplete;
    uint8_t c = pending_[2];
    used = 3;
    has_event = false;
    uint16_t code = letter_key(c);
    if (c == 'M') {
        code = key::enter;
    } else if (c >= 'j' && c <= 'y') {
        // Keypad in application mode: "*+,-./0123456789".
        static const char keypad[] = "*+,-./0123456789";
        code = bios_code_for_char(static_cast<uint8_t>(keypad[c - 'j']));
    }
    if (code != 0) {
        ev = InputEvent::of_key(code);
        has_event = true;
    }
    return Parse::complete;
}

KeyDecoder::Parse KeyDecoder::parse_utf8(InputEvent& ev, size_t& used, bool& has_event) const {
    uint8_t b0 = pending_[0];
    size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    has_event = false;
    if (len == 0) {
        used = 1;
        return Parse::invalid;
    }
    if (pending_.size() < len) return Parse::incomplete;
    char32_t cp = b0 & (0x3F >> (len - 1));
    for (size_t i = 1; i < len; ++i) {
        uint8_t b = pending_[i];
        if ((b & 0xC0) != 0x80) {
            used = i;
            return Parse::invalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    used = len;
    int byte = text::unicode_to_cp437(cp);
    if (byte > 0) {
        ev = InputEvent::of_key(byte < 0x80 ? bios_code_for_char(static_cast<uint8_t>(byte))
                                            : static_cast<uint16_t>(byte));
        has_event = true;
    }
    return Parse::complete;
}

KeyDecoder::Parse KeyDecoder::parse(InputEvent& ev, size_t& used, bool& has_event) const {
    uint8_t b0 = pending_[0];
    if (b0 == 0x1B) {
        if (pending_.size() < 2) return Parse::incomplete;
        uint8_t b1 = pending_[1];
        if (b1 == '[') return parse_csi(ev, used, has_event);
        if (b1 == 'O') return parse_ss3(ev, used, has_event);
        // Esc followed by anything else is the Esc key; the next byte stands alone.
        ev = InputEvent::of_key(key::esc);
        used = 1;
        has_event = true;
        return Parse::complete;
    }
    if (b0 >= 0x80) return parse_utf8(ev, used, has_event);
    ev = InputEvent::of_key(bios_code_for_char(b0));
    used = 1;
    has_event = (b0 != 0);  // a NUL byte (Ctrl-Space) has no key of its own
    return Parse::complete;
}

bool KeyDecoder::next(InputEvent& ev, int64_t now_ms) {
    while (!pending_.empty()) {
        size_t used = 0;
        bool has_event = false;
        Parse p = parse(ev, used, has_event);
        if (p == Parse::incomplete) {
            if (now_ms - last_byte_ms_ < esc_delay_ms) return false;
            // Nothing more came: a lone Esc is the Esc key, any other
            // unfinished sequence is dropped.
            if (pending_.size() == 1 && pending_[0] == 0x1B) {
                pending_.clear();
                ev = InputEvent::of_key(key::esc);
                return true;
            }
            if (pending_[0] == 0x1B && pending_.size() >= 2 && pending_[1] != '[' &&
                pending_[1] != 'O') {
                pending_.pop_front();
                ev = InputEvent::of_key(key::esc);
                return true;
            }
            if (pending_[0] >= 0x80) {
                pending_.pop_front();  // a cut UTF-8 character
                continue;
            }
            pending_.clear();
            return false;
        }
        if (used == 0) used = 1;
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
        if (has_event) return true;
    }
    return false;
}

}  // namespace ts
