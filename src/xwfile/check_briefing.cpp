// xwfile check on briefings: what the game's loader has room for and can
// read (its buffers, its table of opcodes, the indexes the events use), and
// a mission and its briefing together: whether the icons, the player's icon
// and the copy of the mission header agree with the mission.

#include <cstring>

#include "briefing_file/briefing.h"
#include "mission_file/fields.h"
#include "xwfile/brief_map.h"
#include "xwfile/briefing_kind.h"
#include "xwfile/check.h"

namespace xwfile {

namespace {

// For messages only; comparisons use the raw bytes that name_of gives.
std::string shown(const uint8_t* p, size_t n) {
    return fields::text_of(p, n);
}

// Stops at the first NUL, or takes all n bytes when there is none, so a name may fill its field.
// Bytes after the NUL never count: "RED", NUL, "X" gives "RED".
std::string name_of(const uint8_t* p, size_t n) {
    size_t end = 0;
    while (end < n && p[end] != 0) ++end;
    return std::string(reinterpret_cast<const char*>(p), end);
}

// Walks the pieces of one layout and appends a finding for each broken rule. It refers to the file
// and the list of findings, so both must outlive it, while the layout is its own. A piece's kind
// is told by the address of its field table, not by its contents.
struct checker {
    const loaded_file& f;
    const brf::layout l;
    std::vector<finding>& out;
    bool have_strings = false, have_tags = false, have_layouts = false;

    void add(const char* rule_name, std::string record, std::string field, std::string value,
             std::string message) {
        finding x;
        x.record = std::move(record);
        x.field = std::move(field);
        // A finding about the whole file names no field, and then its value is dropped too.
        x.value = x.field.empty() ? std::string() : std::move(value);
        x.rule = &need_rule(rule_name);
        x.message = std::move(message);
        out.push_back(std::move(x));
    }

    const uint8_t* at(const brf::piece& p) const { return f.storage.data() + p.offset; }
    // The offset is in bytes from the start of the piece, not in words. Callers that want a count
    // or an index cast the result to uint16_t, so that FFFF reads as 65535 and not as -1.
    int word(const brf::piece& p, size_t byte) const { return fields::word_at(at(p) + byte, 0); }

    // A section that exactly fills the room is fine; only one more than that is reported.
    void capacity(const char* rule_name, const char* field, size_t have, size_t room,
                  const char* what) {
        if (have <= room) return;
        add(rule_name, "", field, std::to_string(have),
            std::to_string(have) + " " + what + "; the game's loader has room for " +
                std::to_string(room));
    }

    // Whether the file goes as far as a section's count: an index into a
    // section a cut-off file does not reach is not known to be wrong.
    bool reached(const fields::table& count) const {
        for (const brf::piece& p : l.pieces)
            if (p.pattern == &count) return true;
        return false;
    }

    // The three flags come first because page() and event() depend on them. After the findings on
    // the whole file and its header, the pieces are taken in file order, and so are their
    // findings.
    void run() {
        have_strings = reached(brf::string_count_fields);
        have_tags = reached(brf::tag_count_fields);
        have_layouts = reached(brf::layout_count_fields);
        if (l.cut_off()) add("briefing-truncated", "", "", "", l.missing);
        // The size is tested before the two bytes are read. The low byte comes first and the shift
        // binds tighter than the |, so 02 00 gives 2.
        if (f.storage.size() >= 2 && (f.storage[0] | f.storage[1] << 8) != brf::version_value) {
            add("briefing-version", "", "header.version",
                std::to_string(f.storage[0] | f.storage[1] << 8),
                "the version word is not 2, as in every briefing of the game");
        }
        // With no pieces at all there are no header counts to judge, so both checks are left out.
        bool have_header = !l.pieces.empty();
        if (have_header) {
            capacity("briefing-icons", "header.icon_count", l.icons, brf::max_icons, "icons");
            capacity("briefing-coordinate-sets", "header.coordinate_set_count", l.coordinate_sets,
                     brf::max_coordinate_sets, "coordinate sets");
        }
        // Each count is judged when its own piece comes by, so a section that a cut-off file does
        // not reach gives no finding here.
        for (const brf::piece& p : l.pieces) {
            if (p.pattern == &brf::layout_count_fields)
                capacity("briefing-layouts", "layout_count", l.layouts, brf::max_layouts,
                         "layouts");
            if (p.pattern == &brf::page_count_fields)
                capacity("briefing-pages", "page_count", l.pages, brf::max_pages, "pages");
            if (p.pattern == &brf::tag_count_fields)
                capacity("briefing-tags", "tag_count", l.tags, brf::max_tags, "tags");
            if (p.pattern == &brf::string_count_fields)
                capacity("briefing-strings", "string_count", l.strings, brf::max_strings,
                         "strings");
            if (p.pattern == &brf::page_fields) page(p);
            if (p.pattern == &brf::event_fields) event(p);
            // A rest of no words means the page's events ended evenly, which is no finding.
            if (p.pattern == &brf::rest_fields && p.sizes[0] > 0) rest(p);
            if (p.pattern == &brf::tag_fields || p.pattern == &brf::string_fields) text(p);
        }
    }

    // Pages count from 0 in the layout and from 1 in messages, so page 0 is "page 1".
    std::string page_name(const brf::piece& p) const {
        return "page " + std::to_string(p.page + 1);
    }

    // Checks the word count at byte 2 and the two indexes at bytes 4 and 6 of the page's fields.
    // Indexes start at 0: with 3 coordinate sets, 2 is accepted and 3 is reported.
    void page(const brf::piece& p) {
        std::string prefix = p.prefix;
        size_t words = static_cast<uint16_t>(word(p, 2));
        if (words > brf::max_page_words)
            add("briefing-page-words", page_name(p), prefix + "word_count", std::to_string(words),
                std::to_string(words) + " words of events; the game's loader has room for " +
                    std::to_string(brf::max_page_words) + " a page");
        size_t set = static_cast<uint16_t>(word(p, 4));
        if (set >= l.coordinate_sets)
            add("briefing-index", page_name(p), prefix + "coordinate_set", std::to_string(set),
                "coordinate set " + std::to_string(set) + " does not exist (" +
                    std::to_string(l.coordinate_sets) + " in the file)");
        size_t layout = static_cast<uint16_t>(word(p, 6));
        // Unlike the coordinate sets, which the header counts, the layouts have a count of their
        // own that the file may not reach, hence the flag.
        if (have_layouts && layout >= l.layouts)
            add("briefing-index", page_name(p), prefix + "layout", std::to_string(layout),
                "layout " + std::to_string(layout) + " does not exist (" +
                    std::to_string(l.layouts) + " in the file)");
    }

    // Word 0 of an event is its time, word 1 its opcode, and the arguments start at word 2. The
    // value of each finding is the whole event, so the message has to say which argument is wrong.
    void event(const brf::piece& p) {
        const uint8_t* w = at(p);
        size_t n = p.sizes[0];
        int opcode = fields::word_at(w, 1);
        std::string value = fields::words_of(w, 2 * n);
        std::string record = page_name(p) + ", event " + std::to_string(p.index + 1);
        // Written as a + 2 < n because n - 2 would wrap round for an event of fewer than two
        // words. An event of 4 words gives a = 0 and 1.
        for (size_t a = 0; a + 2 < n; ++a) {
            std::string what = brf::argument_name(opcode, a);
            int16_t v = fields::word_at(w, a + 2);
            // SIZE_MAX stands for "nothing to check": the argument is no index, or the count of
            // its section was not reached. Icons need no flag, as their count is in the header.
            size_t have = what == "string" && have_strings ? l.strings
                          : what == "tag" && have_tags     ? l.tags
                          : what == "icon"                 ? l.icons
                                                           : SIZE_MAX;
            // The word is signed here, so -1 is reported as -1. With 4 strings, 3 passes and 4
            // does not.
            if (have != SIZE_MAX && (v < 0 || static_cast<size_t>(v) >= have))
                add("briefing-index", record, p.prefix, value,
                    brf::opcode_name(opcode) + ": " + what + " " + std::to_string(v) +
                        " does not exist (" + std::to_string(have) + " in the file)");
        }
        // n >= 3 means there is at least one argument, and it must be tested before word 2 is
        // read.
        if (opcode == brf::op::zoom_map && n >= 3 && fields::word_at(w, 2) == 0)
            add("briefing-zoom", record, p.prefix, value, "a zoom of 0: the game divides by it");
    }

    // Explains why the words left at the end of a page form no event: a single word, an opcode
    // outside the table, or a known opcode with too few arguments. The order matters, since each
    // test makes the next read possible.
    void rest(const brf::piece& p) {
        const uint8_t* w = at(p);
        size_t n = p.sizes[0];
        std::string value = fields::words_of(w, 2 * n);
        std::string record = page_name(p);
        std::string field = p.prefix + "rest";
        // run() passes no empty rest, so this is exactly one word and there is no opcode to read.
        if (n < 2) {
            add("briefing-arguments", record, field, value,
                "a word after the last event: a time without its opcode");
            return;
        }
        int opcode = fields::word_at(w, 1);
        // The negative case is tested before the cast, and the range before argument_counts is
        // indexed below.
        if (opcode < 0 || static_cast<size_t>(opcode) >= brf::opcode_count) {
            add("briefing-opcode", record, field, value,
                "opcode " + std::to_string(opcode) +
                    " is none the game reads (0 to 41): it reads past its table of events");
            return;
        }
        // n is at least 2 here, so n - 2 cannot wrap; a rest of 3 words has 1 argument word.
        add("briefing-arguments", record, field, value,
            brf::opcode_name(opcode) + " takes " +
                std::to_string(brf::argument_counts[static_cast<size_t>(opcode)]) +
                " argument words, but the page's words end after " + std::to_string(n - 2));
    }

    // Tags and strings share this check and differ only in their limit and their rule. A text as
    // long as the limit passes.
    void text(const brf::piece& p) {
        bool tag = p.pattern == &brf::tag_fields;
        size_t len = p.sizes[0];
        size_t room = tag ? brf::max_tag_length : brf::max_string_length;
        if (len <= room) return;
        std::string field = p.prefix + "length";
        add(tag ? "briefing-tag-length" : "briefing-string-length",
            std::string(tag ? "tag " : "string ") + std::to_string(p.index + 1), field,
            std::to_string(len),
            std::to_string(len) + " characters; the game's buffer holds " + std::to_string(room));
    }
};

}  // namespace

// Two passes share one list: first the checker's rules on the layout, then the troubles found when
// the pages are worked out for the map. The second pass's findings therefore follow all of the
// first's, not page by page.
std::vector<finding> check_briefing(const loaded_file& f) {
    std::vector<finding> out;
    checker c{f, briefing_layout(f), out};
    c.run();
    for (const brief_page& p : briefing_pages(f, ""))
        for (const brief_trouble& t : p.troubles)
            c.add(t.tag ? "briefing-tag-off-map" : "briefing-text-fit",
                  "page " + std::to_string(p.number) + ", event " + std::to_string(t.event),
                  t.field, t.words, trouble_text(t));
    return out;
}

namespace {

// Missions and icons mark a B-wing differently: a flight group is one by craft type 2 with a
// status of 10 or more, an icon by a type of its own, 25.
constexpr int craft_y_wing = 2;
constexpr int b_wing_icon = 25;
constexpr int b_wing_status = 10;

// Whether an icon of this type shows a craft of the mission.
bool same_craft(int icon_type, int craft_type, int status) {
    // A group of type 2 and status 12 matches icon type 25 and not 2; with status 3 it matches 2
    // and not 25. For other groups the two types must be equal.
    bool b_wing = craft_type == craft_y_wing && status >= b_wing_status;
    if (icon_type == b_wing_icon) return b_wing;
    return icon_type == craft_type && !b_wing;
}

// Falls back to the bare number, such as "type 90", when the table has no meaning for it.
std::string craft_word(int type) {
    std::string s = fields::meaning(fields::need(brf::icon_fields, "craft_type"), type);
    return s.empty() ? "type " + std::to_string(type) : s;
}

}  // namespace

// Finds the flight group behind each icon first, because the check of the player's icon rests on
// that result, and compares the header copies last. Findings are added to those already in the
// list.
void check_pair(const loaded_file& mission, const loaded_file& briefing,
                const std::string& briefing_name, std::vector<finding>& out) {
    const mission_values m = mission_values_of(mission);
    const brf::layout l = briefing_layout(briefing);
    // Unlike the checker's add, this names the briefing as the finding's file and always keeps the
    // value.
    auto add = [&](const char* rule_name, std::string record, std::string field, std::string value,
                   std::string message) {
        finding x;
        x.file = briefing_name;
        x.record = std::move(record);
        x.field = std::move(field);
        x.value = std::move(value);
        x.rule = &need_rule(rule_name);
        x.message = std::move(message);
        out.push_back(std::move(x));
    };
    const fields::field& name_f = fields::need(brf::icon_fields, "name");
    const fields::field& type_f = fields::need(brf::icon_fields, "craft_type");
    const fields::field& player_f = fields::need(brf::icon_extra_fields, "player");
    std::vector<int> player_icons;
    // Stays -1 when no group has a player; if several have one, the last counts.
    int player_group = -1;
    for (size_t g = 0; g < m.groups.size(); ++g)
        if (m.groups[g].player != 0) player_group = static_cast<int>(g);
    // Kept in the order of the pieces, so that an icon's position here is the number its extras
    // refer to. The pointers lead into the briefing's storage and hold only while that is
    // unchanged.
    std::vector<const uint8_t*> icons;
    for (const brf::piece& p : l.pieces) {
        const uint8_t* rec = briefing.storage.data() + p.offset;
        if (p.pattern == &brf::icon_fields) icons.push_back(rec);
        if (p.pattern == &brf::icon_extra_fields && fields::get(player_f, rec) != 0)
            player_icons.push_back(p.index);
    }
    // Which group each icon shows: the first of its name and craft, or -1.
    std::vector<int> shows(icons.size(), -1);
    for (size_t i = 0; i < icons.size(); ++i) {
        std::string name = name_of(icons[i] + name_f.offset, name_f.width);
        int type = static_cast<int>(fields::get(type_f, icons[i]));
        std::string record = "icon " + std::to_string(i + 1) + " \"" +
                             shown(icons[i] + name_f.offset, name.size()) + "\"";
        std::string field = "icons[" + std::to_string(i) + "].";
        bool named = false;
        // Goes on past groups of the right name but the wrong craft, since a later one may fit.
        // The flag remembers that the name was found, which decides the message below.
        for (size_t g = 0; g < m.groups.size() && shows[i] < 0; ++g) {
            if (m.groups[g].name != name) continue;
            named = true;
            if (same_craft(type, m.groups[g].craft_type, m.groups[g].status))
                shows[i] = static_cast<int>(g);
        }
        // An icon may also show an object. Its type is compared directly, without the B-wing rule.
        bool object = false;
        for (const object_values& o : m.objects)
            object = object || (o.name == name && o.type == type);
        if (shows[i] >= 0 || object) continue;
        // A known name puts the blame on the craft type, an unknown one on the name.
        if (named)
            add("briefing-icon", record, field + "craft_type", std::to_string(type),
                "the icon is a " + craft_word(type) + ", but no flight group named so is one");
        else
            add("briefing-icon", record, field + "name",
                "\"" + shown(icons[i] + name_f.offset, name.size()) + "\"",
                "no flight group or object of the mission has this name");
    }
    for (int i : player_icons) {
        // The bound is tested first, as a cut-off file may hold fewer icons than the extras refer
        // to. An icon that shows no group is -1, which equals the -1 of a mission without a
        // player's group, so that pair gives no finding.
        if (static_cast<size_t>(i) >= icons.size() || shows[static_cast<size_t>(i)] == player_group)
            continue;
        std::string who =
            player_group < 0
                ? "the mission has no player's flight group"
                : "the player's flight group is " + std::to_string(player_group + 1) + " \"" +
                      shown(reinterpret_cast<const uint8_t*>(
                                m.groups[static_cast<size_t>(player_group)].name.data()),
                            m.groups[static_cast<size_t>(player_group)].name.size()) +
                      "\"";
        add("briefing-player", "icon " + std::to_string(i + 1),
            "icon_extras[" + std::to_string(i) + "].player", "1",
            "the briefing marks this icon as the player's, but " + who);
    }
    // The copy of the mission header.
    const brf::piece* header = nullptr;
    for (const brf::piece& p : l.pieces)
        if (p.pattern == &brf::mission_header_fields) header = &p;
    // Nothing is compared unless the briefing reaches its copy of the header and the mission's
    // first record is complete. As this leaves the function, checks that do not need the headers
    // must come before it.
    if (header == nullptr || mission.records.empty() || !mission.first().whole()) return;
    const uint8_t* b = briefing.storage.data() + header->offset;
    const uint8_t* h = mission.record_data(mission.first());
    struct same {
        const char* name;
    } words[] = {{"time_limit"}, {"end_event"}, {"location"}};
    for (const same& s : words) {
        // The field is looked up by name in both tables, so the two headers need not place it at
        // the same offset.
        const fields::field& bf = fields::need(brf::mission_header_fields, s.name);
        const fields::field& mf = fields::need(mission::header_fields, s.name);
        int64_t bv = fields::get(bf, b), mv = fields::get(mf, h);
        if (bv != mv)
            add("briefing-header", "mission header", std::string("mission_header.") + s.name,
                std::to_string(bv), "the mission's is " + std::to_string(mv));
    }
    const fields::field& bm = fields::need(brf::mission_header_fields, "end_messages");
    const fields::field& mm = fields::need(mission::header_fields, "end_messages");
    // Each of the three messages is compared up to its first NUL, so differing bytes after the end
    // of the text are not reported.
    for (size_t i = 0; i < 3; ++i) {
        std::string bt = name_of(b + fields::element_offset(bm, {0, i}), bm.width);
        std::string mt = name_of(h + fields::element_offset(mm, {0, i}), mm.width);
        if (bt != mt)
            add("briefing-header", "mission header",
                "mission_header.end_messages[" + std::to_string(i) + "]",
                "\"" + shown(reinterpret_cast<const uint8_t*>(bt.data()), bt.size()) + "\"",
                "the mission's is \"" +
                    shown(reinterpret_cast<const uint8_t*>(mt.data()), mt.size()) + "\"");
    }
}

}  // namespace xwfile
