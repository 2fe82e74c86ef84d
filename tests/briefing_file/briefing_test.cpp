// The briefing layout: every byte in one record, the events as the game
// reads them, the edits that move what follows.

#include "briefing_file/briefing.h"

#include <gtest/gtest.h>

#include "briefing_file/briefing_samples.h"

namespace {

using brf_samples::every_shape;

// The records cover [0, end) one after the other.
void expect_tiled(const brf::layout& l) {
    // Running end of the pieces seen so far. A piece that starts before it overlaps its neighbour
    // and one that starts after it leaves a gap; either fails.
    size_t at = 0;
    for (const brf::piece& p : l.pieces) {
        EXPECT_EQ(p.offset, at) << p.prefix;
        // The stored size must agree with the one worked out afresh from the pattern and the
        // piece's own variable sizes.
        EXPECT_EQ(p.size, fields::sized(*p.pattern, p.sizes).t.record_size) << p.prefix;
        at += p.size;
    }
    // Bytes beyond l.end are allowed here: a tail, or the part of a section that was cut off.
    EXPECT_EQ(at, l.end);
}

TEST(BriefingTables, FixedRecordsHaveTheSizesOfTheFormat) {
    struct known {
        const fields::table* t;
        size_t size;
    } sizes[] = {{&brf::header_fields, 6},     {&brf::coordinate_fields, 6},
                 {&brf::icon_fields, 64},      {&brf::viewport_fields, 10},
                 {&brf::page_fields, 8},       {&brf::mission_header_fields, 200},
                 {&brf::icon_extra_fields, 90}};
    for (const known& k : sizes) {
        SCOPED_TRACE(k.t->kind_name);
        EXPECT_EQ(k.t->record_size, k.size);
        // The fields must abut from offset 0 and fill the record exactly, so a wrong width shows
        // up at the next field.
        size_t at = 0;
        for (const fields::field& f : k.t->fields) {
            EXPECT_EQ(f.offset, at) << f.name;
            at += fields::byte_size(f);
        }
        EXPECT_EQ(at, k.size);
    }
    // player_offset is a constant kept apart from the table, so the two have to be changed
    // together.
    EXPECT_EQ(fields::need(brf::icon_extra_fields, "player").offset, brf::player_offset);
    EXPECT_EQ(fields::need(brf::icon_fields, "name").offset, 8u);
    EXPECT_EQ(fields::need(brf::icon_fields, "roll").offset, 62u);
    EXPECT_EQ(fields::need(brf::mission_header_fields, "end_messages").offset, 8u);
}

TEST(BriefingLayout, EveryShapeIsLaidOutWholeWithTheCountsAsStored) {
    for (const auto& s : every_shape()) {
        SCOPED_TRACE(s.name);
        brf::layout l = brf::lay_out(s.bytes.data(), s.bytes.size());
        EXPECT_FALSE(l.cut_off()) << l.missing;
        expect_tiled(l);
        size_t icons = 0, events = 0;
        for (const brf::piece& p : l.pieces) {
            // Adds one for a piece whose pattern is the icon table; tables are told apart by
            // address.
            icons += p.pattern == &brf::icon_fields;
            events += p.pattern == &brf::event_fields;
        }
        EXPECT_EQ(icons, l.icons);
        if (s.name == "full.brf") {
            EXPECT_EQ(l.icons, 40u);
            EXPECT_EQ(l.coordinate_sets, 4u);
            EXPECT_EQ(l.pages, 8u);
        }
        if (s.name == "odd.brf") {
            // The tail lies outside the pieces, so l.end stops short of the file's size by its 5
            // bytes.
            EXPECT_EQ(s.bytes.size() - l.end, 5u);  // the tail
        }
        if (s.name == "usual.brf") {
            // 9 events on the first page and 4 on the second. Adding an event to usual() changes
            // this number.
            EXPECT_EQ(events, 13u);
        }
    }
}

// Each case: a page's words, and how the layout splits them into events
// (their lengths) and a rest.
TEST(BriefingLayout, PageWordsSplitIntoEventsAndARestAsTheGameReadsThem) {
    // An event is a first word, an opcode and that opcode's arguments, with lengths counted in
    // words. In "arguments past the count", 0 11 3 is an event of 3; opcode 27 then needs 5 words
    // but only 4 are left, so those 4 become the rest. The end event, opcode 41, does not stop the
    // splitting.
    struct page_case {
        const char* what;
        std::vector<int16_t> words;
        std::vector<size_t> events;
        size_t rest;
    } cases[] = {
        {"empty", {}, {}, 0},
        {"title and end", {0, 11, 3, 8, 41}, {3, 2}, 0},
        {"every argument count",
         {0, 10, 0, 16, 1, 2, 0, 27, 1, 2, 3, 0, 4, 1, 2, 3, 4},
         {2, 4, 5, 6},
         0},
        {"unknown opcode", {0, 11, 3, 0, 42, 9, 9}, {3}, 4},
        {"negative opcode", {0, -1, 5}, {}, 3},
        {"arguments past the count", {0, 11, 3, 0, 27, 1, 2}, {3}, 4},
        {"a lone word", {0, 11, 3, 7}, {3}, 1},
        {"words after the end", {8, 41, 0, 11, 3}, {2, 3}, 0},
    };
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.what);
        brf::draft d;
        d.pages = {{8, 0, 0, c.words}};
        auto bytes = brf::compose(d);
        brf::layout l = brf::lay_out(bytes.data(), bytes.size());
        ASSERT_FALSE(l.cut_off()) << l.missing;
        std::vector<size_t> events;
        // No case expects 99, so a page without a rest piece fails even where the expected rest is
        // 0: the piece must exist when it is empty.
        size_t rest = 99;
        for (const brf::piece& p : l.pieces) {
            if (p.pattern == &brf::event_fields) events.push_back(p.sizes[0]);
            if (p.pattern == &brf::rest_fields) rest = p.sizes[0];
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(BriefingLayout, ACutOffFileNamesTheSectionItEndsInAtEveryLength) {
    auto bytes = brf::compose(brf_samples::usual());
    // Tries each proper prefix, down to no bytes and up to one byte short. This needs a sample
    // without a tail, since a file that lost only tail bytes would still be laid out whole.
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        brf::layout l = brf::lay_out(bytes.data(), n);
        ASSERT_TRUE(l.cut_off());
        EXPECT_LE(l.end, n);
        // What was read before the cut must still tile without gaps up to l.end.
        expect_tiled(l);
        EXPECT_NE(l.missing.find(brf::section_name(l.cut_in)), std::string::npos) << l.missing;
    }
    // Counts that announce more than the file holds.
    brf::draft d;
    // An empty draft still composes to a header with its counts, and the next line raises the icon
    // count in it. At 64 bytes an icon, 255 of them would need 16320 bytes, so the layout must
    // stop in the icons.
    auto small = brf::compose(d);
    small[2] = 0xFF;  // 255 icons of no bytes
    brf::layout l = brf::lay_out(small.data(), small.size());
    EXPECT_TRUE(l.cut_off());
    EXPECT_EQ(l.cut_in, brf::section::icons);
}

// The pieces of a layout by prefix, and the bytes of each.
std::vector<std::pair<std::string, std::vector<uint8_t>>> records(const std::vector<uint8_t>& b) {
    brf::layout l = brf::lay_out(b.data(), b.size());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (const brf::piece& p : l.pieces)
        out.push_back({p.prefix + p.pattern->kind_name,
                       std::vector<uint8_t>(b.begin() + static_cast<long>(p.offset),
                                            b.begin() + static_cast<long>(p.offset + p.size))});
    return out;
}

// Prefix and table are both needed, because one prefix can name several pieces: "pages[0]."
// belongs to a page's header as well as to its rest.
size_t piece_named(const brf::layout& l, const std::string& prefix, const fields::table& t) {
    for (size_t i = 0; i < l.pieces.size(); ++i)
        if (l.pieces[i].prefix == prefix && l.pieces[i].pattern == &t) return i;
    // Records the failure, but the test carries on with piece 0, so later messages from the same
    // test may be misleading.
    ADD_FAILURE() << "no " << prefix;
    return 0;
}

TEST(BriefingEdits, ANewTextMovesWhatFollowsAndSetsItsLength) {
    auto before = brf::compose(brf_samples::usual());
    brf::layout l = brf::lay_out(before.data(), before.size());
    std::string why;
    std::string text = ">Patrol$Longer text than before, much longer";
    auto after = brf::replace_text(before, l, piece_named(l, "strings[1].", brf::string_fields),
                                   {text.begin(), text.end()}, why);
    ASSERT_TRUE(after) << why;
    auto a = records(before), b = records(*after);
    // The edit must neither add nor drop a piece; the comparison by index below depends on that.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].first == "strings[1].string") {
            const auto& r = b[i].second;
            // A string record is a length word, the text, then one highlight byte per character.
            // The new text has 44 characters, so the record takes 2 + 2 * 44 = 90 bytes.
            ASSERT_EQ(r.size(), 2 + 2 * text.size());
            EXPECT_EQ(r[0] | r[1] << 8, static_cast<int>(text.size()));
            EXPECT_EQ(std::string(r.begin() + 2, r.begin() + 2 + static_cast<long>(text.size())),
                      text);
            // The old highlights stay where the old text reached.
            EXPECT_EQ(r[2 + text.size() + 20], 1);
            // The old text had 39 characters, so the last highlight byte is newly added and must
            // be 0.
            EXPECT_EQ(r.back(), 0);
        } else {
            EXPECT_EQ(a[i], b[i]) << a[i].first;
        }
    }
    // One byte more than the length word can express must be refused with a reason, not stored
    // with a wrapped length.
    std::string huge(brf::max_length_word + 1, 'x');
    EXPECT_FALSE(brf::replace_text(before, l, piece_named(l, "tags[0].", brf::tag_fields),
                                   {huge.begin(), huge.end()}, why));
    EXPECT_NE(why.find("length word"), std::string::npos);
}

// Packs each value as two bytes, low byte first, the order in which the file holds its words; a
// negative value keeps its two's complement form.
std::vector<uint8_t> words(std::initializer_list<int> w) {
    std::vector<uint8_t> b;
    for (int v : w) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(static_cast<unsigned>(v) >> 8));
    }
    return b;
}

TEST(BriefingEdits, AnEventMustStayOneEventAndThePageCountFollows) {
    auto before = brf::compose(brf_samples::usual());
    brf::layout l = brf::lay_out(before.data(), before.size());
    size_t ev = piece_named(l, "pages[1].events[0]", brf::event_fields);
    std::string why;
    // A title becomes a text tag: two words more.
    auto after = brf::replace_words(before, l, ev, words({0, 27, 1, 5, 6}), why);
    ASSERT_TRUE(after) << why;
    brf::layout m = brf::lay_out(after->data(), after->size());
    EXPECT_FALSE(m.cut_off());
    const brf::piece& page = m.pieces[piece_named(m, "pages[1].", brf::page_fields)];
    // The page's word count, low byte: 10 words, less the 3 of the old event, plus the 5 of the
    // new one. The file grows by 2 words, hence 4 bytes.
    EXPECT_EQ((*after)[page.offset + 2], 12);
    EXPECT_EQ(after->size(), before.size() + 4);
    struct refused {
        std::vector<uint8_t> w;
        const char* says;
    } bad[] = {
        {words({0, 11}), "1 argument word"},
        {words({0, 11, 1, 2}), "4 words were given"},
        {words({0, 42}), "no event"},
        {words({5}), "at least"},
    };
    for (const refused& r : bad) {
        // Cleared so that a message left by the previous case cannot satisfy this one.
        why.clear();
        EXPECT_FALSE(brf::replace_words(before, l, ev, r.w, why));
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
    }
    // A page's rest takes any words.
    size_t rest = piece_named(l, "pages[0].", brf::rest_fields);
    // The words of this page all belong to events, so its rest is empty and the 3 new words add 6
    // bytes. Unlike an event, a rest is not checked for a known opcode or an argument count.
    auto grown = brf::replace_words(before, l, rest, words({9, 99, 1}), why);
    ASSERT_TRUE(grown) << why;
    EXPECT_EQ(grown->size(), before.size() + 6);
}

}  // namespace
