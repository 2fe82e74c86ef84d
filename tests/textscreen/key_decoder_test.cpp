/*
 * Feeds raw terminal bytes to a decoder and compares the events that come out with PC key codes,
 * mouse reports and waiting times. A table gives one byte string per row and goes through helpers
 * that drain the decoder and pick out the keys; the single tests call the decoder directly where
 * the moment of a call matters. Time is passed in as milliseconds, so a test chooses its clock and
 * never sleeps.
 */
#include "textscreen/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "textscreen/keys.h"

namespace {

using ts::InputEvent;
using ts::KeyDecoder;
namespace key = ts::key;

// The first loop takes what is complete at the moment of feeding; the second asks again after the
// escape delay, so that a lone ESC or a cut sequence is settled too.
std::vector<InputEvent> decode_all(const std::string& bytes, int64_t later_ms = 1000) {
    KeyDecoder d;
    d.feed(bytes, 0);
    std::vector<InputEvent> out;
    InputEvent ev;
    while (d.next(ev, 0)) out.push_back(ev);
    while (d.next(ev, later_ms)) out.push_back(ev);
    return out;
}

std::vector<uint16_t> keys_of(const std::vector<InputEvent>& evs) {
    std::vector<uint16_t> k;
    for (auto& e : evs) {
        if (e.type == InputEvent::Type::key) k.push_back(e.key);
    }
    return k;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> keys;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

// The low byte of a code is the character and the high byte tells the key: a and A give 0x1E61 and
// 0x1E41. For f1, 0x3B00, the low byte is zero.
TEST_P(KeyDecoding, GivesPcCodes) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(keys_of(decode_all(c.bytes)), c.keys) << c.name;
}

// The stray byte row is written as two literals because a hex escape swallows the hex digits that
// follow it, and the letter a is one.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecoding,
    ::testing::Values(
        KeyCase{"letter", "a", {0x1E61}}, KeyCase{"capital", "A", {0x1E41}},
        KeyCase{"digit", "4", {0x0534}}, KeyCase{"digit zero", "0", {0x0B30}},
        KeyCase{"plus", "+", {0x0D2B}}, KeyCase{"minus", "-", {0x0C2D}},
        KeyCase{"star", "*", {0x092A}}, KeyCase{"slash", "/", {0x352F}},
        KeyCase{"less", "<", {0x333C}}, KeyCase{"equals", "=", {0x0D3D}},
        KeyCase{"enter", "\r", {key::enter}},
        KeyCase{"backspace as DEL byte", "\x7f", {key::backspace}},
        KeyCase{"ctrl-h", "\x08", {key::backspace}}, KeyCase{"ctrl-x", "\x18", {0x2D18}},
        KeyCase{"ctrl-c", "\x03", {0x2E03}}, KeyCase{"ctrl-u", "\x15", {0x1615}},
        KeyCase{"space", " ", {key::space}}, KeyCase{"up", "\x1b[A", {key::up}},
        KeyCase{"down ss3", "\x1bOB", {key::down}}, KeyCase{"left", "\x1b[D", {key::left}},
        KeyCase{"right", "\x1b[C", {key::right}}, KeyCase{"shift-up", "\x1b[1;2A", {key::up}},
        KeyCase{"del", "\x1b[3~", {key::del}}, KeyCase{"home", "\x1b[H", {key::home}},
        KeyCase{"home tilde", "\x1b[1~", {key::home}},
        KeyCase{"page down", "\x1b[6~", {key::page_down}}, KeyCase{"f1", "\x1bOP", {0x3B00}},
        KeyCase{"f10", "\x1b[21~", {key::f10}}, KeyCase{"linux console f1", "\x1b[[A", {0x3B00}},
        KeyCase{"linux console f5", "\x1b[[E", {0x3F00}},
        KeyCase{"linux console unknown", "\x1b[[Zq", {0x1071}},
        KeyCase{"f12", "\x1b[24~", {key::f12}},
        KeyCase{"lone esc after the delay", "\x1b", {key::esc}},
        KeyCase{"esc esc", "\x1b\x1b", {key::esc, key::esc}},
        KeyCase{"esc then letter", "\x1bx", {key::esc, 0x2D78}},
        KeyCase{"unknown csi dropped", "\x1b[99~", {}},
        KeyCase{"private csi dropped", "\x1b[?1;2c", {}},
        KeyCase{"unknown csi then key", "\x1b[5;5;5Xq", {0x1071}},
        KeyCase{"cut sequence dropped after delay", "\x1b[1;", {}},
        KeyCase{"latin small e acute in cp437", "\xc3\xa9", {0x0082}},
        KeyCase{"char outside cp437", "\xe2\x82\xac", {}},
        KeyCase{"stray continuation byte",
                "\x80"
                "a",
                {0x1E61}},
        KeyCase{"bracketed paste marker dropped", "\x1b[200~x\x1b[201~", {0x2D78}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    KeyDecoder d;
    d.feed("\x1b", 100);
    InputEvent ev;
    EXPECT_FALSE(d.next(ev, 110));
    // ESC came at 100 and 15 ms remain at 110, so the delay is 25 ms and ends at 125.
    EXPECT_EQ(d.ms_until_timeout(110), 15);
    EXPECT_TRUE(d.next(ev, 100 + KeyDecoder::esc_delay_ms));
    EXPECT_EQ(ev.key, key::esc);
    EXPECT_EQ(d.ms_until_timeout(200), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder d;
    InputEvent ev;
    d.feed("\x1b", 0);
    // A false result must leave the ESC stored, since the key is put together from all three
    // reads.
    EXPECT_FALSE(d.next(ev, 5));
    d.feed("[", 6);
    EXPECT_FALSE(d.next(ev, 8));
    d.feed("B", 10);
    ASSERT_TRUE(d.next(ev, 10));
    EXPECT_EQ(ev.key, key::down);
}

TEST(KeyDecoder, SgrMouseReports) {
    // Reports count from 1 with the column first, events from 0 with the row first: 10;5 becomes
    // row 4, column 9. In 35, 32 marks motion and 3 is the button value. The wheel report, 64,
    // yields no event, hence three.
    auto evs = decode_all("\x1b[<35;10;5M\x1b[<0;3;4M\x1b[<0;3;4m\x1b[<64;1;1M");
    ASSERT_EQ(evs.size(), 3u);
    EXPECT_EQ(evs[0], InputEvent::mouse(InputEvent::Type::mouse_move, 3, 4, 9));
    EXPECT_EQ(evs[1], InputEvent::mouse(InputEvent::Type::mouse_press, 0, 3, 2));
    EXPECT_EQ(evs[2], InputEvent::mouse(InputEvent::Type::mouse_release, 0, 3, 2));
}

// The three bytes after M carry their values plus 32: a space is button 0, ! is 1 and # is 3, a
// release.
TEST(KeyDecoder, X10MouseReportIsNotTyped) {
    // Button 0 pressed at column 1, row 1, then released.
    auto evs = decode_all("\x1b[M !!\x1b[M#!!");
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].type, InputEvent::Type::mouse_press);
    EXPECT_EQ(evs[1].type, InputEvent::Type::mouse_release);
    EXPECT_EQ(evs[1].row, 0);
}

TEST(Keys, ConsoleBytesOfExtendedKeys) {
    // The length is given because the leading zero byte would end a plain literal.
    EXPECT_EQ(ts::console_bytes_for_key(key::up), std::string("\0\x48", 2));
    EXPECT_EQ(ts::console_bytes_for_key(key::f10), std::string("\0\x44", 2));
    EXPECT_EQ(ts::console_bytes_for_key(0x1E61), "a");
    EXPECT_EQ(ts::console_bytes_for_key(key::esc), "\x1b");
}

}  // namespace
