#include "pilot_file/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace pilot;

const char* name_of(file_layout l) {
    switch (l) {
        case file_layout::too_short:
            return "too short";
        case file_layout::dos:
            return "DOS";
        case file_layout::windows:
            return "Windows";
        case file_layout::windows_double:
            return "Windows double";
    }
    return "?";
}

// Bytes that differ from their neighbours and from one record to the next,
// so that a byte out of place shows.
std::vector<uint8_t> patterned_file(size_t size) {
    std::vector<uint8_t> f(size);
    for (size_t i = 0; i < size; ++i) f[i] = static_cast<uint8_t>(i * 29 + i / 251 + 3);
    return f;
}

// What a load gets from a file: the start a read limited to the probe size
// gives.
loaded_record load(const std::vector<uint8_t>& file) {
    return load_file_start(file.data(), std::min(file.size(), layout_probe_size));
}

// A file after a save: the head laid over its start, the rest as it was.
std::vector<uint8_t> saved(const std::vector<uint8_t>& file, const stored_record& head) {
    std::vector<uint8_t> out(head.data(), head.data() + head.size);
    if (file.size() > head.size) out.insert(out.end(), file.begin() + head.size, file.end());
    return out;
}

TEST(PilotLayouts, TheLengthTellsTheLayout) {
    const struct {
        uint64_t length;
        file_layout layout;
        size_t head;
    } cases[] = {
        {0, file_layout::too_short, 1706},
        {1, file_layout::too_short, 1706},
        {1704, file_layout::too_short, 1706},
        {1705, file_layout::windows, 1705},
        {1706, file_layout::dos, 1706},
        {1707, file_layout::dos, 1706},
        {3409, file_layout::dos, 1706},
        {3410, file_layout::windows_double, 1705},
        {3411, file_layout::dos, 1706},
        {3412, file_layout::dos, 1706},
        {uint64_t{1} << 40, file_layout::dos, 1706},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout_of(c.length), c.layout) << c.length << " bytes";
        EXPECT_EQ(head_size(layout_of(c.length)), c.head) << c.length << " bytes";
        // A read limited to the probe size tells the same.
        EXPECT_EQ(layout_of(std::min<uint64_t>(c.length, layout_probe_size)), c.layout)
            << c.length << " bytes";
    }
}

// Every whole pilot file comes back byte for byte from a load and a save
// without edits: the head from the image, the second record and any tail
// as they were.
TEST(PilotLayouts, EachSizeRoundTripsByteForByte) {
    const struct {
        size_t size;
        file_layout layout;
    } cases[] = {
        {1705, file_layout::windows},        {1706, file_layout::dos}, {1800, file_layout::dos},
        {3410, file_layout::windows_double}, {3412, file_layout::dos}, {5000, file_layout::dos},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = patterned_file(c.size);
        loaded_record l = load(file);
        ASSERT_EQ(l.layout, c.layout) << c.size;
        stored_record head = store_record(l.image, l.layout);
        EXPECT_EQ(head.size, head_size(c.layout)) << c.size;
        EXPECT_TRUE(std::equal(head.data(), head.data() + head.size, file.begin())) << c.size;
        EXPECT_EQ(saved(file, head), file) << c.size << " bytes, " << name_of(c.layout);
    }
}

TEST(PilotLayouts, WindowsRecordSitsOneByteLowerFromTheTourStatusOn) {
    std::vector<uint8_t> file = patterned_file(1705);
    loaded_record l = load(file);
    for (size_t i = 0; i < 735; ++i) ASSERT_EQ(l.image.bytes[i], file[i]) << "byte " << i;
    EXPECT_EQ(l.image.bytes[windows_gap], 0) << "the byte a Windows record has no room for";
    for (size_t i = 735; i < 1705; ++i) ASSERT_EQ(l.image.bytes[i + 1], file[i]) << "byte " << i;

    // Whatever the image holds at the gap, a Windows head has no place for it.
    l.image.bytes[windows_gap] = 0xEE;
    stored_record head = store_record(l.image, file_layout::windows);
    EXPECT_TRUE(std::equal(head.data(), head.data() + head.size, file.begin()));

    // A double file reads its first record the same way.
    std::vector<uint8_t> twice = patterned_file(3410);
    loaded_record d = load(twice);
    EXPECT_EQ(d.layout, file_layout::windows_double);
    EXPECT_EQ(d.image, load_record(twice.data(), 1705, file_layout::windows));
}

// The named fields from the tour status on, where a Windows file holds
// them; the fields before it stay where they are.
TEST(PilotLayouts, NamedFieldsAtTheirWindowsOffsets) {
    const struct {
        const char* name;
        size_t image_at;
        size_t windows_at;
        int width;
    } cases[] = {
        {"rank", off::rank, 3, 1},
        {"current_tod", off::current_tod, 640, 1},
        {"current_tod_mission", off::current_tod_mission, 647, 1},
        {"tod_status_mark", off::tod_status_mark, 648, 1},
        {"tod_status", off::tod_status, 735, 1},
        {"tod_status of tour 8", off::tod_status + 7, 742, 1},
        {"tod_hist_limit", off::tod_hist_limit, 743, 1},
        {"tod_missions_completed", off::tod_missions_completed, 751, 1},
        {"tour 1 mission 1 score", tod_score_offset(0, 0), 759, 4},
        {"tour 2 mission 4 score", tod_score_offset(1, 3), 759 + 100 + 12, 4},
        {"total_space_kills", off::total_space_kills, 1583, 2},
        {"total_surface_victories", off::total_surface_victories, 1587, 2},
        {"vehicle_kills", off::vehicle_kills, 1589, 2},
        {"vehicle_kills of kind 24", off::vehicle_kills + 46, 1589 + 46, 2},
        {"vehicle_captures", off::vehicle_captures, 1637, 2},
        {"lasers_fired", off::lasers_fired, 1685, 4},
        {"projectiles_fired", off::projectiles_fired, 1697, 2},
        {"total_craft_lost", off::total_craft_lost, 1703, 2},
    };
    const uint32_t value = 0x0A0B0C0D;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file(1705, 0);
        for (int b = 0; b < c.width; ++b)
            file[c.windows_at + b] = static_cast<uint8_t>(value >> (8 * b));
        loaded_record l = load(file);
        uint32_t got = c.width == 1   ? get_u8(l.image, c.image_at)
                       : c.width == 2 ? get_u16(l.image, c.image_at)
                                      : get_u32(l.image, c.image_at);
        EXPECT_EQ(got, value & (c.width == 4 ? 0xFFFFFFFFu : (1u << (8 * c.width)) - 1));

        PILOT p;
        for (int b = 0; b < c.width; ++b)
            p.bytes[c.image_at + b] = static_cast<uint8_t>(value >> (8 * b));
        stored_record head = store_record(p, file_layout::windows_double);
        EXPECT_TRUE(std::equal(head.data(), head.data() + head.size, file.begin()));
    }
    // The last field ends the record.
    EXPECT_EQ(1703u + 2, windows_record_size);
}

// An edit reaches only its own bytes of the head; the second record of a
// double file and a DOS tail are never part of it.
TEST(PilotLayouts, AnEditLeavesTheSecondRecordAndTheTail) {
    for (size_t size : {size_t{3410}, size_t{3412}, size_t{1900}}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> file = patterned_file(size);
        loaded_record l = load(file);
        set_u16(l.image, off::total_craft_lost, 0);
        set_u8(l.image, off::tod_status + 0, 1);
        std::vector<uint8_t> after = saved(file, store_record(l.image, l.layout));
        ASSERT_EQ(after.size(), size);
        size_t shift = is_windows(l.layout) ? 1 : 0;
        std::vector<size_t> changed = {off::tod_status - shift, off::total_craft_lost - shift,
                                       off::total_craft_lost + 1 - shift};
        for (size_t i = 0; i < size; ++i) {
            if (std::find(changed.begin(), changed.end(), i) != changed.end()) continue;
            ASSERT_EQ(after[i], file[i]) << "byte " << i;
        }
        EXPECT_EQ(after[off::tod_status - shift], 1);
    }
}

TEST(PilotLayouts, AShortFileLoadsWithZerosAndSavesAsAWholeRecord) {
    for (size_t size : {size_t{0}, size_t{100}, size_t{1704}}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> file = patterned_file(size);
        loaded_record l = load_file_start(file.empty() ? nullptr : file.data(), file.size());
        EXPECT_EQ(l.layout, file_layout::too_short);
        std::vector<uint8_t> want = file;
        want.resize(pilot_size, 0);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), l.image.bytes.begin()));
        stored_record head = store_record(l.image, l.layout);
        EXPECT_EQ(std::vector<uint8_t>(head.data(), head.data() + head.size), want);
    }
}

}  // namespace
