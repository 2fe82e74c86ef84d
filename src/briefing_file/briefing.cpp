/*
 * Splits the bytes of a briefing file into a flat list of record pieces, swaps single pieces for
 * new contents, and builds a whole file from a draft. lay_out drives one reader through the
 * sections in file order; each record that fits becomes a piece with its table, offset and size,
 * and the first that does not fit stops the reading and is described in the layout. replace_text
 * and replace_words look up a piece by its index and return a changed copy of the file, so they
 * need the layout made from exactly those bytes. compose writes the sections in the order in which
 * lay_out reads them. The name functions supply the words for messages.
 */
#include "briefing_file/briefing.h"

#include <algorithm>

namespace brf {

// Indexed by opcode: how many argument words follow an event's time and opcode words. Opcode 4 has
// 4 here, so its event is 2 + 4 = 6 words long. A wrong entry shifts every later event of a page,
// since events are found only by adding up lengths.
const std::array<uint8_t, opcode_count> argument_counts = {
    0, 0, 1, 0, 4, 0, 4, 4, 4, 4, 0, 1, 1, 1, 1, 2, 2, 1, 1, 0, 0,
    0, 1, 1, 1, 1, 0, 3, 3, 3, 3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Two entries share a name, so a viewport is told apart by its index, not by this text.
const char* const viewport_names[viewport_count] = {"title", "caption", "unused", "unused", "map"};

// Gives a text for any int, also a negative or unknown one. Single opcodes are matched first, then
// the marker and tag ranges, which are numbered from 1: op::marker_1 + 2 gives "marker 3".
std::string opcode_name(int opcode) {
    switch (opcode) {
        case 0:
            return "none";
        case op::wait_for_click:
            return "wait for click";
        case op::clear_text:
            return "clear text";
        case op::title:
            return "title";
        case op::caption:
            return "caption";
        case op::caption_2:
            return "caption 2";
        case op::move_map:
            return "move map";
        case op::zoom_map:
            return "zoom map";
        case op::clear_markers:
            return "clear markers";
        case op::clear_tags:
            return "clear tags";
        case op::end:
            return "end";
        default:
            break;
    }
    if (opcode >= op::marker_1 && opcode <= op::marker_4)
        return "marker " + std::to_string(opcode - op::marker_1 + 1);
    if (opcode >= op::tag_1 && opcode <= op::tag_4)
        return "tag " + std::to_string(opcode - op::tag_1 + 1);
    return "opcode " + std::to_string(opcode);
}

// An argument without a name gives an empty string, not a null pointer, so the result can be
// appended to a string unchecked.
const char* argument_name(int opcode, size_t argument) {
    if (opcode >= op::title && opcode <= op::caption_2 && argument == 0) return "string";
    if ((opcode == op::move_map || opcode == op::zoom_map) && argument < 2)
        return argument == 0 ? "x" : "y";
    if (opcode >= op::marker_1 && opcode <= op::marker_4 && argument == 0) return "icon";
    if (opcode >= op::tag_1 && opcode <= op::tag_4 && argument < 3)
        return argument == 0 ? "tag" : argument == 1 ? "x" : "y";
    return "";
}

const char* section_name(section s) {
    switch (s) {
        case section::header:
            return "header";
        case section::coordinates:
            return "coordinates";
        case section::icons:
            return "icons";
        case section::layouts:
            return "layouts";
        case section::pages:
            return "pages";
        case section::mission_header:
            return "mission header";
        case section::icon_extras:
            return "icon extra data";
        case section::tags:
            return "tags";
        case section::strings:
            return "strings";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new section lacks a name.
    return "";
}

namespace {

// Low byte first and unsigned: bytes 0x34 0x12 give 0x1234, and FF FF gives 65535 rather than -1.
// Reading by bytes also works at odd addresses.
uint16_t word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::string plural(size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Calls can be chained into a path: indexed("coordinates", 0) + indexed("", 3) gives
// "coordinates[0][3]".
std::string indexed(const char* name, size_t i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// Reads records one after the other; the first that does not fit ends it.
class reader {
  public:
    // Keeps only pointers and a reference, so the bytes and the layout must outlive the reader.
    reader(const uint8_t* b, size_t n, layout& l) : b_(b), n_(n), l_(l) {}

    bool ok() const { return !stopped_; }
    size_t at() const { return at_; }
    size_t left() const { return n_ - at_; }
    const uint8_t* bytes() const { return b_; }

    // Adds a record of `size` bytes; false when the file ends inside it.
    bool add(const fields::table& t, std::vector<size_t> sizes, std::string prefix, section s,
             int index, int page = -1) {
        // Once stopped, nothing more is added. Callers may therefore go on calling add, and the
        // message about the first missing record is not overwritten.
        if (stopped_) return false;
        // With no sizes the table's fixed record size counts; otherwise the size is worked out
        // from the lengths given for this one record.
        size_t size = t.record_size;
        if (!sizes.empty()) size = fields::sized_record_size(t, sizes);
        // at_ never passes n_, so this subtraction cannot wrap, while at_ + size could.
        if (n_ - at_ < size) {
            stopped_ = true;
            // Names the record for the message: "icons[3]." loses its dot. A count record has an
            // empty prefix and takes its first field's name; a page's rest appends that name to
            // the page's prefix.
            std::string what = prefix;
            if (what.empty() || &t == &rest_fields)
                what += t.fields.front().name;
            else if (what.back() == '.')
                what.pop_back();
            l_.missing = "the file ends at byte " + std::to_string(n_) + ", in the " +
                         section_name(s) + ": " + what + " (" + plural(size, "byte") + " from " +
                         std::to_string(at_) + ") and everything after it";
            l_.cut_in = s;
            return false;
        }
        // The offset is taken before at_ moves on, so the pieces lie end to end without gaps. The
        // table's address is stored and later compared to tell what kind of record a piece is.
        l_.pieces.push_back({&t, std::move(sizes), std::move(prefix), at_, size, s, page, index});
        at_ += size;
        return true;
    }
    // A record of one count word; the count, or nothing when it is cut off.
    std::optional<size_t> count(const fields::table& t, section s) {
        if (!add(t, {}, "", s, -1)) return std::nullopt;
        // add has already moved past the record, so the count word is the two bytes just behind
        // the reading position.
        return word(b_ + at_ - 2);
    }
    // The length word at the reading position, when it is there.
    std::optional<size_t> peek_word() const {
        // Does not move the position: the word belongs to the record that is added next, whose
        // size depends on it.
        if (stopped_ || n_ - at_ < 2) return std::nullopt;
        return word(b_ + at_);
    }

  private:
    const uint8_t* b_;
    size_t n_;
    // Start of the next record, and after a stop the start of the one that did not fit; never
    // greater than n_.
    size_t at_ = 0;
    bool stopped_ = false;
    layout& l_;
};

void read_pages(reader& r, layout& l) {
    auto pages = r.count(page_count_fields, section::pages);
    if (!pages) return;
    // The count the file states, kept even when the file ends before that many pages.
    l.pages = *pages;
    for (size_t p = 0; p < l.pages; ++p) {
        std::string prefix = indexed("pages", p);
        int page = static_cast<int>(p);
        if (!r.add(page_fields, {}, prefix + ".", section::pages, page, page)) return;
        // The page record is four words (duration, word count, coordinate set, layout), so the
        // count at its byte 2 is 6 bytes before its end.
        size_t count = word(r.bytes() + r.at() - 6);
        const uint8_t* words = r.bytes() + r.at();
        // Events are decoded only from words the file holds; a page cut off
        // ends in its rest, which then does not fit.
        size_t readable = std::min(count, r.left() / 2);
        // at counts words from the start of the page's words, not bytes; e numbers the events.
        size_t at = 0, e = 0;
        // Only as far as the file goes: an event cut off by its end is
        // reported by the first add that does not fit.
        for (;;) {
            size_t len = event_length(words, readable, at);
            // No event starts here: the opcode is out of range or too few words are left. Whatever
            // remains goes into the page's rest.
            if (len == 0) break;
            if (!r.add(event_fields, {len}, prefix + indexed(".events", e), section::pages,
                       static_cast<int>(e), page))
                return;
            at += len;
            ++e;
        }
        // Uses the stated count, not readable. With 10 words, of which events took 6 and 2, the
        // rest is 2 words. With a count of 100 but 30 words in the file, the rest needs at least
        // 70 words more than are left, and so reports the cut. A complete page gets a rest even of
        // 0 words, which gives replace_words a place to insert words.
        if (!r.add(rest_fields, {count - at}, prefix + ".", section::pages, -1, page)) return;
    }
}

void read_texts(reader& r, const fields::table& count_table, const fields::table& t,
                const char* name, section s, size_t& count, bool highlights) {
    auto n = r.count(count_table, s);
    if (!n) return;
    count = *n;
    for (size_t i = 0; i < count; ++i) {
        auto len = r.peek_word();
        std::vector<size_t> sizes{len.value_or(0)};
        // A string has one highlight byte for each character under the same length word: length 5
        // makes 2 + 5 + 5 = 12 bytes, where a tag takes 2 + 5 = 7.
        if (highlights) sizes.push_back(len.value_or(0));
        // Without its length word the record is cut off at two bytes.
        if (!len) sizes = {};
        if (!r.add(t, sizes, indexed(name, i) + ".", s, static_cast<int>(i))) return;
    }
}

}  // namespace

// Length in words of the event at word index `at`, or 0 when no whole event stands there. A real
// event has at least 2 words, so 0 is unambiguous and a loop adding up lengths always moves on.
size_t event_length(const uint8_t* words, size_t word_count, size_t at) {
    if (at + 2 > word_count) return 0;
    int16_t opcode = fields::word_at(words, at + 1);
    // The sign is tested first, since a negative opcode cast to size_t would be huge.
    if (opcode < 0 || static_cast<size_t>(opcode) >= opcode_count) return 0;
    size_t len = 2 + argument_counts[static_cast<size_t>(opcode)];
    return at + len <= word_count ? len : 0;
}

// Does not fail on a short file: the layout then holds the pieces that fitted, with missing and
// cut_in telling where it broke off.
layout lay_out(const uint8_t* bytes, size_t n) {
    layout l;
    reader r(bytes, n, l);
    if (r.add(header_fields, {}, "header.", section::header, -1)) {
        l.icons = word(bytes + 2);
        l.coordinate_sets = word(bytes + 4);
    }
    for (size_t s = 0; s < l.coordinate_sets && r.ok(); ++s) {
        // Every set holds one point record per icon. The piece's page field carries the set number
        // here, and the layout number for viewports below.
        for (size_t i = 0; i < l.icons; ++i) {
            if (!r.add(coordinate_fields, {}, indexed("coordinates", s) + indexed("", i) + ".",
                       section::coordinates, static_cast<int>(i), static_cast<int>(s)))
                break;
        }
    }
    for (size_t i = 0; i < l.icons && r.ok(); ++i)
        r.add(icon_fields, {}, indexed("icons", i) + ".", section::icons, static_cast<int>(i));
    if (auto layouts = r.count(layout_count_fields, section::layouts)) {
        l.layouts = *layouts;
        for (size_t a = 0; a < l.layouts && r.ok(); ++a) {
            for (size_t v = 0; v < viewport_count; ++v) {
                if (!r.add(viewport_fields, {},
                           indexed("layouts", a) + indexed(".viewports", v) + ".", section::layouts,
                           static_cast<int>(v), static_cast<int>(a)))
                    break;
            }
        }
    }
    if (r.ok()) read_pages(r, l);
    // Needs no ok() test, because add does nothing after a stop.
    r.add(mission_header_fields, {}, "mission_header.", section::mission_header, -1);
    for (size_t i = 0; i < l.icons && r.ok(); ++i)
        r.add(icon_extra_fields, {}, indexed("icon_extras", i) + ".", section::icon_extras,
              static_cast<int>(i));
    if (r.ok()) read_texts(r, tag_count_fields, tag_fields, "tags", section::tags, l.tags, false);
    if (r.ok())
        read_texts(r, string_count_fields, string_fields, "strings", section::strings, l.strings,
                   true);
    // The end of the last whole record; bytes from here on belong to no piece.
    l.end = r.at();
    return l;
}

namespace {

// Overwrites two existing bytes with the low 16 bits of v; both callers check the upper limit
// first.
void put_word(std::vector<uint8_t>& b, size_t at, size_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The file with bytes [from, to) replaced.
std::vector<uint8_t> spliced(const std::vector<uint8_t>& file, size_t from, size_t to,
                             const std::vector<uint8_t>& with) {
    // Needs from <= to <= file.size(). Replacing bytes 10 to 16 of a 100-byte file by 4 bytes
    // gives 98, and everything behind moves by 2, so the old layout no longer fits the result and
    // lay_out must run again before the next edit.
    std::vector<uint8_t> out;
    out.reserve(file.size() - (to - from) + with.size());
    out.insert(out.end(), file.begin(), file.begin() + static_cast<long>(from));
    out.insert(out.end(), with.begin(), with.end());
    out.insert(out.end(), file.begin() + static_cast<long>(to), file.end());
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> replace_text(const std::vector<uint8_t>& file, const layout& l,
                                                 size_t piece_index,
                                                 const std::vector<uint8_t>& text, std::string& why,
                                                 const std::vector<uint8_t>* highlights) {
    // at() throws std::out_of_range for an index past the list; other refusals return nothing and
    // put the reason in `why`.
    const piece& p = l.pieces.at(piece_index);
    if (p.pattern != &tag_fields && p.pattern != &string_fields) {
        why = "not a tag or string";
        return std::nullopt;
    }
    if (text.size() > max_length_word) {
        why = "the text takes " + std::to_string(text.size()) +
              " bytes; its length word holds at most " + std::to_string(max_length_word) +
              " (the game reads it as a signed word)";
        return std::nullopt;
    }
    size_t old_len = p.sizes.empty() ? 0 : p.sizes[0];
    std::vector<uint8_t> rec(2);
    put_word(rec, 0, text.size());
    rec.insert(rec.end(), text.begin(), text.end());
    if (p.pattern == &string_fields) {
        // The old highlights follow the length word and the old characters: for a record at 100
        // with 4 characters they start at 106.
        const uint8_t* old = file.data() + p.offset + 2 + old_len;
        for (size_t i = 0; i < text.size(); ++i) {
            // Given highlights replace the old ones; without them the old bytes stay by position.
            // Either way there is exactly one per new character: growing from 4 to 6 characters
            // adds two zeros, shrinking to 3 drops one.
            if (highlights != nullptr)
                rec.push_back(i < highlights->size() ? (*highlights)[i] : 0);
            else
                rec.push_back(i < old_len ? old[i] : 0);
        }
    }
    return spliced(file, p.offset, p.offset + p.size, rec);
}

std::optional<std::vector<uint8_t>> replace_words(const std::vector<uint8_t>& file, const layout& l,
                                                  size_t piece_index,
                                                  const std::vector<uint8_t>& words,
                                                  std::string& why) {
    const piece& p = l.pieces.at(piece_index);
    // An event may only be replaced by exactly one whole event, so that the events after it are
    // still found at their starts. A rest takes any words.
    if (p.pattern == &event_fields) {
        size_t n = words.size() / 2;
        size_t len = event_length(words.data(), n, 0);
        // Too few words give length 0, too many a length below n: for opcode 4, 5 words give 0 and
        // 7 words give 6, and both are refused.
        if (len == 0 || len != n) {
            if (n >= 2 && fields::word_at(words.data(), 1) >= 0 &&
                static_cast<size_t>(fields::word_at(words.data(), 1)) < opcode_count) {
                int opcode = fields::word_at(words.data(), 1);
                why = "an event of opcode " + std::to_string(opcode) + " (" + opcode_name(opcode) +
                      ") is its time, its opcode and " +
                      plural(argument_counts[static_cast<size_t>(opcode)], "argument word") + "; " +
                      plural(n, "word") + " were given";
            } else if (n < 2) {
                why = "an event is at least a time and an opcode";
            } else {
                why = "opcode " + std::to_string(fields::word_at(words.data(), 1)) +
                      " is no event the game reads (0 to 41)";
            }
            return std::nullopt;
        }
    } else if (p.pattern != &rest_fields) {
        why = "not an event or a page's rest";
        return std::nullopt;
    }
    // The page record is the last one of its page before this one.
    size_t page_at = piece_index;
    while (page_at > 0 && l.pieces[page_at].pattern != &page_fields) --page_at;
    const piece& pg = l.pieces[page_at];
    size_t count = file[pg.offset + 2] | file[pg.offset + 3] << 8;
    // count includes the old piece, so taking that off first cannot go below zero. A page of 20
    // words whose 6-word event becomes a 2-word one ends with 16.
    size_t new_count = count - p.size / 2 + words.size() / 2;
    if (new_count > 0xFFFF) {
        why = "the page would hold " + std::to_string(new_count) +
              " words; its word count holds 65535";
        return std::nullopt;
    }
    std::vector<uint8_t> out = spliced(file, p.offset, p.offset + p.size, words);
    // The page record lies before the replaced piece, so its offset still holds in the new file.
    put_word(out, pg.offset + 2, new_count);
    return out;
}

namespace {

// Negative values are stored in two's complement: -1 becomes FF FF.
void add_word(std::vector<uint8_t>& b, int v) {
    auto u = static_cast<uint16_t>(v);
    b.push_back(static_cast<uint8_t>(u));
    b.push_back(static_cast<uint8_t>(u >> 8));
}

// Always adds exactly `width` bytes: "ace" in 16 gets 13 zeros, and a longer text is cut, with no
// zero at its end.
void add_padded(std::vector<uint8_t>& b, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

}  // namespace

// Counts and length words are taken from the sizes of the draft's lists and texts, so they cannot
// disagree with what is written after them.
std::vector<uint8_t> compose(const draft& d) {
    std::vector<uint8_t> b;
    add_word(b, d.version);
    add_word(b, static_cast<int>(d.icons.size()));
    add_word(b, static_cast<int>(d.coordinate_sets.size()));
    for (const auto& set : d.coordinate_sets) {
        for (size_t i = 0; i < d.icons.size(); ++i) {
            // lay_out expects a point for every icon in every set, so a short set is filled with
            // default points and surplus points are dropped.
            draft::point p = i < set.size() ? set[i] : draft::point{};
            add_word(b, p.x);
            add_word(b, p.y);
            add_word(b, p.z);
        }
    }
    for (const draft::icon& i : d.icons) {
        // The int braces give the list one element type, which the deduced initializer list needs,
        // and reject a narrowing conversion.
        for (int v : {int{i.craft_type}, int{i.iff}, int{i.craft_count}, int{i.waves}})
            add_word(b, v);
        add_padded(b, i.name, 16);
        add_padded(b, i.cargo, 16);
        add_padded(b, i.special_cargo, 16);
        for (int v : {int{i.special_cargo_craft}, int{i.yaw}, int{i.pitch}, int{i.roll}})
            add_word(b, v);
    }
    add_word(b, static_cast<int>(d.layouts.size()));
    for (const auto& l : d.layouts) {
        for (const draft::viewport& v : l) {
            for (int w : {int{v.top}, int{v.left}, int{v.bottom}, int{v.right}, int{v.visible}})
                add_word(b, w);
        }
    }
    add_word(b, static_cast<int>(d.pages.size()));
    for (const draft::page& p : d.pages) {
        add_word(b, p.duration);
        add_word(b, static_cast<int>(p.words.size()));
        add_word(b, p.coordinate_set);
        add_word(b, p.layout);
        for (int16_t w : p.words) add_word(b, w);
    }
    for (int v : {int{d.time_limit}, int{d.end_event}, int{d.random_seed}, int{d.location}})
        add_word(b, v);
    for (const std::string& m : d.end_messages) add_padded(b, m, 64);
    for (const draft::icon& i : d.icons) {
        // The extra data stands after the mission header, apart from the icon records, hence a
        // second pass over the icons in the same order. All of its 90 bytes are zero but the
        // player mark.
        std::vector<uint8_t> extra(90, 0);
        extra[player_offset] = i.player ? 1 : 0;
        b.insert(b.end(), extra.begin(), extra.end());
    }
    add_word(b, static_cast<int>(d.tags.size()));
    for (const std::string& t : d.tags) {
        add_word(b, static_cast<int>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    add_word(b, static_cast<int>(d.strings.size()));
    for (const draft::text& t : d.strings) {
        add_word(b, static_cast<int>(t.chars.size()));
        b.insert(b.end(), t.chars.begin(), t.chars.end());
        // The length word covers both runs, so the highlights are cut or filled with zeros to the
        // number of characters; otherwise the next string would be read from the wrong place.
        for (size_t i = 0; i < t.chars.size(); ++i)
            b.push_back(i < t.highlights.size() ? t.highlights[i] : 0);
    }
    // Bytes after the last string, which no count in the file covers.
    b.insert(b.end(), d.tail.begin(), d.tail.end());
    return b;
}

}  // namespace brf
