// Every edit writes its own field and nothing else: the whole image before
// and after is compared, on a pilot whose bytes all differ.

#include <gtest/gtest.h>

#include <sstream>

#include "edit_session.h"

namespace {

using namespace pilot_edits;
using namespace pilot;

struct Change {
    size_t offset;
    int width;  // 1, 2 or 4 bytes
    uint32_t value;
};

struct EditCase {
    const char* name;
    // Space-separated steps from the main menu: mN a menu choice by its digit,
    // iN the N-th item by the arrows, rTEXT a reply (r alone: Enter), k a key.
    const char* steps;
    int depth;  // menus to leave afterwards
    std::vector<Change> changes;
};

void play(EditSession& s, const char* steps) {
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
        const std::string arg = step.substr(1);
        switch (step[0]) {
            case 'm':
                s.choose(arg[0]);
                break;
            case 'i':
                s.choose_item(std::stoi(arg));
                break;
            case 'r':
                s.reply(arg);
                break;
            case 'k':
                s.term().key(key::space);
                break;
            default:
                FAIL() << "bad step " << step;
        }
    }
}

void apply(PILOT& p, const Change& c) {
    if (c.width == 1) set_u8(p, c.offset, static_cast<uint8_t>(c.value));
    if (c.width == 2) set_u16(p, c.offset, static_cast<uint16_t>(c.value));
    if (c.width == 4) set_u32(p, c.offset, c.value);
}

const EditCase edit_cases[] = {
    {"duty status", "m2 m1 m2", 1, {{2, 1, 1}}},
    {"rank", "m2 m2 m5", 1, {{3, 1, 4}}},
    {"rating", "m2 m3 r65281", 1, {{8, 2, 65281}}},
    {"total score", "m2 m4 r287454020", 1, {{4, 4, 287454020}}},
    {"proving score X", "m3 m1 m1 r287454020", 2, {{38, 4, 287454020}}},
    {"proving score A", "m3 m3 m1 r287454020", 2, {{46, 4, 287454020}}},
    {"proving level Y", "m3 m2 m2 r8", 2, {{135, 1, 8}}},
    {"hist score X 1", "m4 m1 m1 r1 r287454020", 2, {{160, 4, 287454020}}},
    {"hist score A 6", "m4 m3 m1 r6 r287454020", 2, {{288 + 20, 4, 287454020}}},
    {"hist flag Y 6", "m4 m2 m2 r6 r1", 2, {{560 + 5, 1, 1}}},
    {"hist flag A 1", "m4 m3 m2 r1 r0", 2, {{576, 1, 0}}},
    {"medal 1", "m6 m1 ry", 1, {{10, 1, 1}}},
    {"medal 3", "m6 m3 rn", 1, {{12, 1, 0}}},
    {"kalidor", "m6 m4 m6", 1, {{17, 1, 6}}},
    {"tour 1 score 12", "m5 m1 m1 r12 r287454020", 2, {{760 + 44, 4, 287454020}}},
    {"tour 3 score 14", "m5 m3 m1 r14 r287454020", 2, {{960 + 52, 4, 287454020}}},
    {"tour 2 completed", "m5 m2 m2 r7", 2, {{753, 1, 7}}},
    {"tour 2 active", "m5 m2 m3 m2", 2, {{737, 1, 1}, {640, 1, 1}}},
    {"tour 3 complete", "m5 m3 m3 m4", 2, {{738, 1, 3}}},
    {"tour 1 play all", "m5 m1 m4 k", 2, {{744, 1, 11}}},
    {"lasers fired", "m5 m4 m1 r287454020", 2, {{1686, 4, 287454020}}},
    {"laser ground hits", "m5 m4 m3 r287454020", 2, {{1694, 4, 287454020}}},
    {"projectiles fired", "m5 m4 m4 r65281", 2, {{1698, 2, 65281}}},
    {"projectile ground hits", "m5 m4 m6 r65281", 2, {{1702, 2, 65281}}},
    {"craft lost", "m5 m5 r65281", 1, {{1704, 2, 65281}}},
    {"space kills", "m5 m6 r32767", 1, {{1584, 2, 32767}}},
    {"surface victories", "m5 m7 r32767", 1, {{1588, 2, 32767}}},
    {"kills kind 17", "m5 m8 i18 r32767", 2, {{1624, 2, 32767}}},
    {"kills kind 0", "m5 m8 i1 r32767", 2, {{1590, 2, 32767}}},
    {"captures kind 23", "m5 m9 i24 r32767", 2, {{1684, 2, 32767}}},
};

TEST(OwnBytes, EachEditChangesOnlyItsField) {
    for (const EditCase& c : edit_cases) {
        PILOT start = patterned_pilot();
        // The status rules have their own tests; here the mark is already set
        // and the tours are incomplete, so only the listed bytes may move.
        set_u8(start, off::tod_status_mark, 255);
        for (int t = 0; t < 3; ++t) set_u8(start, off::tod_status + t, 2);
        PILOT want = start;
        for (const Change& ch : c.changes) apply(want, ch);
        ASSERT_NE(want, start) << c.name << ": the new value equals the old one";
        EditSession s(start);
        play(s, c.steps);
        PILOT after = s.save_and_quit(c.depth);
        for (size_t i = 0; i < pilot_size; ++i) {
            EXPECT_EQ(after.bytes[i], want.bytes[i]) << c.name << ": byte " << i;
        }
    }
}

// The same edits on a Windows file and a double file: each lands where the
// Windows record holds the field (one byte lower from the tour status on),
// and the file keeps its length and its second record.
TEST(OwnBytes, EachEditChangesOnlyItsFieldInAWindowsFile) {
    for (size_t size : {size_t{1705}, size_t{3410}}) {
        for (const EditCase& c : edit_cases) {
            SCOPED_TRACE(std::to_string(size) + " bytes: " + c.name);
            std::vector<uint8_t> start(size);
            for (size_t i = 0; i < size; ++i) start[i] = static_cast<uint8_t>(i * 37 + 11);
            start[0] = 0;
            start[648] = 255;                                   // the status mark
            for (size_t t = 0; t < 3; ++t) start[735 + t] = 2;  // tours 1 to 3 incomplete
            std::vector<uint8_t> want = start;
            for (const Change& ch : c.changes) {
                size_t at = ch.offset >= 736 ? ch.offset - 1 : ch.offset;
                for (int b = 0; b < ch.width; ++b)
                    want[at + b] = static_cast<uint8_t>(ch.value >> (8 * b));
            }
            ASSERT_NE(want, start) << "the new value equals the old one";
            EditSession s(start);
            play(s, c.steps);
            std::vector<uint8_t> after = s.save_and_quit_file(c.depth);
            ASSERT_EQ(after.size(), size);
            for (size_t i = 0; i < size; ++i) EXPECT_EQ(after[i], want[i]) << "byte " << i;
        }
    }
}

}  // namespace
