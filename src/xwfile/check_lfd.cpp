// The rules of xwfile check for LFD resource files: the RMAP against the
// resources, the container's ends, TEXT counts, and the tours of
// MISSIONS.LFD against the missions folder.

#include <map>

#include "field_table/field_table.h"
#include "lfd_file/tour.h"
#include "xwfile/check_rules.h"
#include "xwfile/media_summary.h"

namespace xwfile {

namespace {

// The two overloads lead to the same conversion: this one for names and titles of any length, the
// next for the fixed byte arrays of a resource, whose length comes from the type.
std::string shown(std::string_view s) {
    return fields::text_of(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

template <size_t N>
std::string shown(const std::array<uint8_t, N>& a) {
    return fields::text_of(a.data(), N);
}

std::string described(const lfd::resource& r) {
    return shown(r.type) + " " + shown(r.name);
}

// Adds one finding on a resource, or on the file as a whole when the index lies past the last
// resource; callers pass SIZE_MAX for that. named_record makes the check command print the
// resource even though there is no field, and need_rule stops the program on a rule name that is
// not in the table.
void add(std::vector<finding>& out, const lfd::image& im, size_t index, std::string_view rule,
         std::string message) {
    finding f;
    f.rule = &need_rule(rule);
    f.message = std::move(message);
    // The resource by its place and its name; no field: set does not
    // change LFD files.
    if (index < im.resources.size()) {
        f.record =
            "resources[" + std::to_string(index) + "] (" + described(im.resources[index]) + ")";
        f.named_record = true;
    }
    out.push_back(std::move(f));
}

std::string bytes_text(size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// One entry of the RMAP, as it names a resource.
std::string entry_text(const uint8_t* e) {
    // The length is stored lowest byte first, from byte 12: 10 27 00 00 in hex gives 10000. The
    // top byte is widened to unsigned before the shift, as shifting it by 24 in a signed int could
    // overflow. The result is signed, so a length with the top bit set prints as negative.
    int32_t length = static_cast<int32_t>(static_cast<uint32_t>(e[12]) | e[13] << 8 | e[14] << 16 |
                                          static_cast<uint32_t>(e[15]) << 24);
    return fields::text_of(e, lfd::type_size) + " " +
           fields::text_of(e + lfd::type_size, lfd::name_size) + " of " + std::to_string(length) +
           " bytes";
}

// Compares the map with what really follows it. The RMAP is resource 0 and does not list itself,
// so its entry i belongs to resource i + 1 throughout. Without an RMAP there is nothing to
// compare, and the one finding that says so is all.
void check_rmap(const lfd::image& im, std::vector<finding>& out) {
    if (!lfd::has_rmap(im)) {
        add(out, im, SIZE_MAX, "no-rmap",
            im.resources.empty() ? "the file holds no resource, not even an RMAP"
                                 : "the file starts with " + described(im.resources[0]) +
                                       ", not with the RMAP that lists its resources");
        return;
    }
    const lfd::resource& map = im.resources[0];
    // The division drops an incomplete entry at the end, which gets its own finding: 50 bytes are
    // 3 entries and 2 bytes over.
    size_t listed = map.data.size() / lfd::header_size;
    // The RMAP itself is taken off. There is at least that one resource, since the function has
    // returned when there is none.
    size_t held = im.resources.size() - 1;
    if (map.data.size() % lfd::header_size != 0) {
        add(out, im, 0, "rmap-mismatch",
            "its " + bytes_text(map.data.size()) + " are no whole number of 16-byte entries");
    }
    if (listed != held) {
        add(out, im, 0, "rmap-mismatch",
            "it lists " + std::to_string(listed) + (listed == 1 ? " resource; " : " resources; ") +
                std::to_string(held) + (held == 1 ? " follows it" : " follow it"));
    }
    // A shifted map differs everywhere: the first few say enough.
    constexpr size_t shown_at_most = 10;
    size_t differing = 0;
    // Only the pairs that exist on both sides are compared; a surplus on either side was reported
    // with the counts.
    for (size_t i = 0; i < std::min(listed, held); ++i) {
        const uint8_t* e = map.data.data() + i * lfd::header_size;
        auto h = lfd::header_of(im.resources[i + 1]);
        // Type, name and length are compared together as the bytes of a header, so an entry that
        // agrees in full is passed over here.
        if (std::equal(h.begin(), h.end(), e)) continue;
        // The game goes by the entry: its type and length decide what it
        // loads and where the next resource starts; a name of its own is
        // only the name the game knows the resource by.
        if (lfd::rmap_entry_matches(im, i + 1)) {
            add(out, im, i + 1, "rmap-name",
                "the RMAP's entry " + std::to_string(i) + " names it \"" +
                    fields::text_of(e + lfd::type_size, lfd::name_size) + "\", its header \"" +
                    shown(im.resources[i + 1].name) + "\": the game finds it as \"" +
                    fields::text_of(e + lfd::type_size, lfd::name_size) + "\"");
            continue;
        }
        // The counter goes on past the limit although nothing more is printed, so the closing line
        // can give the rest: of 25 differing entries 10 are shown and "15 more" follow. Entries
        // that differ in name alone have left the loop body before this and do not count.
        if (++differing > shown_at_most) continue;
        add(out, im, i + 1, "rmap-mismatch",
            "the RMAP's entry " + std::to_string(i) + " is " + entry_text(e) +
                "; the resource there is " + entry_text(h.data()));
    }
    if (differing > shown_at_most) {
        add(out, im, 0, "rmap-mismatch",
            std::to_string(differing - shown_at_most) + " more of its entries differ");
    }
}

std::string missions_text(size_t n) {
    return std::to_string(n) + (n == 1 ? " mission" : " missions");
}

// "missions 13 to 14", "mission 13"; positions from 0.
std::string positions_text(size_t first, size_t last) {
    if (first == last) return "mission " + std::to_string(first + 1);
    return "missions " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
}

// The tour against the game's operations: a mission too few leaves an
// operation with none to play, one too many is never flown.
void check_operations(const lfd::image& im, const lfd::tour_ref& ref, size_t count,
                      std::vector<finding>& out) {
    // The missions played can outnumber the operations, because some operations come in two
    // versions. With 14 missions over 12 operations the table text would say "2 of them in two
    // versions".
    size_t played = lfd::played_missions(ref.number);
    auto ops = static_cast<size_t>(lfd::operation_count(ref.number));
    std::string tour = " in tour " + std::to_string(ref.number);
    std::string table = played == ops
                            ? std::to_string(ops) + " operations" + tour
                            : std::to_string(played) + " missions" + tour + " (" +
                                  std::to_string(ops) + " operations, " +
                                  std::to_string(played - ops) + " of them in two versions)";
    // Unsigned numbers, so the smaller is always taken from the larger. It is 0 when the tour has
    // just what the game plays, and then no branch below applies.
    size_t n = count > played ? count - played : played - count;
    // Tested before the general surplus: with no missions played at all there is no range worth
    // naming.
    if (played == 0 && count > 0) {
        add(out, im, ref.resource, "tour-unplayed",
            "the game has no operations" + tour + ": its " + missions_text(count) +
                (count == 1 ? " is" : " are") + " never flown");
    } else if (count > played) {
        // Positions count from 0, so the first mission too many is at index played. A tour of 14
        // against 12 played gives "missions 13 to 14".
        add(out, im, ref.resource, "tour-unplayed",
            "the tour has " + missions_text(count) + "; the game plays " + table + ": " +
                positions_text(played, count - 1) + (n == 1 ? " is" : " are") + " never flown");
    } else if (count < played) {
        // Where operations have two versions, a mission's position is not its operation's number,
        // so the slots are spelled out as well. Both slot_at calls stay below played, which lets
        // their results be used without a test.
        std::string which;
        if (played != ops) {
            which = ": " + lfd::slot_text(*lfd::slot_at(ref.number, count));
            if (n > 1) which += " to " + lfd::slot_text(*lfd::slot_at(ref.number, played - 1));
        }
        // With one mission per operation the operations are named: 10 missions where 12 are played
        // gives "operations 11 to 12 have no mission". Otherwise the message speaks of missing
        // missions and adds the slots.
        add(out, im, ref.resource, "tour-operations",
            "the tour has " + missions_text(count) + "; the game plays " + table + ": " +
                (played == ops ? (n == 1 ? "operation " + std::to_string(played)
                                         : "operations " + std::to_string(count + 1) + " to " +
                                               std::to_string(played)) +
                                     (n == 1 ? " has" : " have") + " no mission"
                               : positions_text(count, played - 1) + (n == 1 ? " is" : " are") +
                                     " missing" + which));
    }
}

// Checks each tour on its own, so a broken one does not hide the others. Whatever keeps its lists
// from being read ends the work on that tour; lesser faults are reported and the rest is still
// checked.
void check_tours(const lfd::image& im, const mission_lookup* lookup, std::vector<finding>& out) {
    for (const lfd::tour_ref& ref : lfd::tours_of(im)) {
        const lfd::resource& r = im.resources[ref.resource];
        auto t = r.cut_off() ? std::nullopt : lfd::parse_text(r.data);
        if (!t) continue;  // said above
        std::string why;
        auto l = lfd::read_tour(*t, &why);
        if (!l) {
            add(out, im, ref.resource, "tour-lists", why);
            continue;
        }
        if (l->names.end != lfd::ending::complete || l->titles.end != lfd::ending::complete) {
            // When both lists lack their end, the names alone are mentioned.
            add(out, im, ref.resource, "tour-lists",
                std::string("its ") + (l->names.end != lfd::ending::complete ? "names" : "titles") +
                    " do not end with the NUL a list ends with");
        }
        // The number of missions can be trusted only when the lists agree and both end properly.
        // Comparing a damaged list with the game's operations would report missions as absent that
        // are merely unreadable.
        bool lists_whole = l->even() && l->names.end == lfd::ending::complete &&
                           l->titles.end == lfd::ending::complete;
        if (lists_whole) check_operations(im, ref, l->names.parts.size(), out);
        for (size_t i = 0; i < l->titles.parts.size(); ++i) {
            std::string problem = lfd::title_problem(l->titles.parts[i]);
            if (!problem.empty())
                add(out, im, ref.resource, "tour-title",
                    "the title of mission " + std::to_string(i + 1) + " \"" +
                        shown(l->titles.parts[i]) + "\": " + problem);
        }
        // Uneven lists do not stop the loops around this: titles and names are each walked by
        // their own length, so no index runs past a shorter list.
        if (!l->even()) {
            add(out, im, ref.resource, "tour-lists",
                std::to_string(l->names.parts.size()) + " names, " +
                    std::to_string(l->titles.parts.size()) + " titles and " +
                    std::to_string(l->descriptions.size()) +
                    " descriptions: the game reads a title or description of another mission, or "
                    "none");
        }
        for (size_t i = 0; i < l->names.parts.size(); ++i) {
            const std::string& name = l->names.parts[i];
            std::string where = "mission " + std::to_string(i + 1) + " \"" + shown(name) + "\"";
            // A name that fails here must not reach the lookup, which joins it to a folder path
            // and relies on there being no directory in it.
            if (!lfd::valid_mission_name(name, &why)) {
                add(out, im, ref.resource, "tour-mission-name", where + ": " + why);
                continue;
            }
            if (lookup == nullptr) continue;
            mission_files files = (*lookup)(name);
            // What stands under the name instead of a file, if anything.
            auto instead = [](const std::string& there) {
                return there.empty() ? std::string() : " (" + shown(there) + ")";
            };
            // A missing briefing is mentioned only when the mission is there, so a mission that
            // lacks both files gives one finding, the error.
            if (!files.xwi) {
                add(out, im, ref.resource, "tour-mission-missing",
                    where + " has no " + shown(name) + ".XWI in the missions folder" +
                        instead(files.xwi_there));
            } else if (!files.brf) {
                add(out, im, ref.resource, "tour-briefing-missing",
                    where + " has no " + shown(name) + ".BRF in the missions folder" +
                        instead(files.brf_there));
            }
        }
    }
}

}  // namespace

// Runs the rules in the order their findings are printed: the map, each resource in turn, the
// bytes left over, then the tours. A null lookup switches off the search for mission files and
// nothing else.
void check_lfd(const lfd::image& im, const mission_lookup* lookup, std::vector<finding>& out) {
    check_rmap(im, out);
    std::map<std::pair<std::array<uint8_t, lfd::type_size>, std::array<uint8_t, lfd::name_size>>,
             size_t>
        first;
    for (size_t i = 0; i < im.resources.size(); ++i) {
        const lfd::resource& r = im.resources[i];
        // A negative length is told apart from one that is merely too long, as "the file ends
        // after" would make no sense for it.
        if (r.cut_off()) {
            add(out, im, i, "lfd-cut-off",
                r.length < 0 ? "its length is " + std::to_string(r.length)
                             : "its length is " + std::to_string(r.length) +
                                   "; the file ends after " + bytes_text(r.data.size()) + " of it");
        }
        // Two of one type and name, as the game finds them: by their RMAP entries.
        auto [it, fresh] = first.emplace(std::make_pair(r.type, lfd::game_name(im, i)), i);
        // emplace leaves an entry that is already there alone, so it->second stays the first of
        // the name and a third copy points to the first as well.
        if (!fresh && i > 0) {
            add(out, im, i, "duplicate-resource",
                "resources[" + std::to_string(it->second) +
                    "] has the same type and name; the game finds only the first");
        }
        std::string why;
        // A cut-off TEXT has had its finding and would fail here for the same reason, so it is not
        // parsed again.
        if (r.is("TEXT") && !r.cut_off() && !lfd::parse_text(r.data, &why)) {
            add(out, im, i, "text-counts", why);
        }
        if (auto m = media_problem(r)) add(out, im, i, m->rule, m->message);
    }
    if (!im.tail.empty()) {
        add(out, im, SIZE_MAX, "lfd-trailing",
            bytes_text(im.tail.size()) + " after the last resource, too few for a header");
    }
    // Comes after the loop over the resources because check_tours passes silently over a text that
    // is cut off or does not parse, counting on the finding made there.
    check_tours(im, lookup, out);
}

}  // namespace xwfile
