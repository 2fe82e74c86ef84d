/*
 * Reads, checks and edits a tour held as parallel lists in a TEXT resource, and works out what an
 * edit does to the missions the game plays. The edits first pass through editable, which
 * guarantees that one position is valid in names, titles and descriptions alike, and then change
 * the three together. They work on a parsed text; replace_text is the separate step that puts it
 * into an image. The order functions describe the same edits as permutations, which play_changes
 * compares with the fixed table of operations.
 */
#include "lfd_file/tour.h"

#include <algorithm>
#include <cstring>

namespace lfd {

namespace {

void say(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

std::string count_text(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The tour's three lists, when they can be edited as lists.
std::optional<tour_lists> editable(const text& t, std::string* why) {
    // read_tour accepts uneven or unended lists, so that they can still be looked at; the stricter
    // conditions for editing are added here. Past them, strings[2 + i] exists for every mission i.
    auto l = read_tour(t, why);
    if (!l) return std::nullopt;
    if (l->names.end != ending::complete || l->titles.end != ending::complete) {
        say(why, std::string("its ") + (l->names.end != ending::complete ? "names" : "titles") +
                     " do not end with the NUL a list ends with");
        return std::nullopt;
    }
    if (!l->even()) {
        say(why, "its lists are not of one length (" +
                     count_text(l->names.parts.size(), "name", "names") + ", " +
                     count_text(l->titles.parts.size(), "title", "titles") + ", " +
                     count_text(l->descriptions.size(), "description", "descriptions") + ")");
        return std::nullopt;
    }
    return l;
}

// Positions count from 0 in the code but from 1 in the message: with 12 missions, at may be 0 to
// 11 and the text says 1 to 12.
bool position_exists(size_t at, size_t count, std::string* why) {
    if (at < count) return true;
    say(why, count == 0 ? std::string("the tour has no missions")
                        : "the tour has missions 1 to " + std::to_string(count));
    return false;
}

template <typename T>
void move_element(std::vector<T>& v, size_t from, size_t to) {
    // Rotating the span between the two places shifts the elements in between by one. In a b c d
    // e, moving 1 to 3 gives a c d b e, and moving 3 to 1 gives a d b c e. Equal places change
    // nothing. Both must be below v.size(), which the callers check.
    if (from < to)
        std::rotate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from) + 1,
                    v.begin() + static_cast<long>(to) + 1);
    else if (to < from)
        std::rotate(v.begin() + static_cast<long>(to), v.begin() + static_cast<long>(from),
                    v.begin() + static_cast<long>(from) + 1);
}

}  // namespace

namespace {

int tour_of_name(const std::array<uint8_t, name_size>& name) {
    // Only the name as the game forms it: "tour" and one digit, padding after.
    if (std::memcmp(name.data(), "tour", 4) != 0) return 0;
    // A byte that is no digit falls outside 1 to max_tours as well, so this one range test covers
    // it.
    int d = name[4] - '0';
    if (d < 1 || d > max_tours) return 0;
    // Refuses longer names: "tour10" has its 0 at index 5 and is not taken for tour 1.
    for (size_t i = 5; i < name_size; ++i)
        if (name[i] != 0) return 0;
    return d;
}

}  // namespace

int tour_number(const resource& r) {
    return r.is("TEXT") ? tour_of_name(r.name) : 0;
}

int tour_number(const image& im, size_t index) {
    // The type comes from the resource itself and the name from game_name, so the two can have
    // different sources.
    if (index >= im.resources.size() || !im.resources[index].is("TEXT")) return 0;
    return tour_of_name(game_name(im, index));
}

std::vector<tour_ref> tours_of(const image& im) {
    std::vector<tour_ref> out;
    for (size_t i = 0; i < im.resources.size(); ++i) {
        int n = tour_number(im, i);
        if (n == 0) continue;
        // The first resource with a number wins, which also leaves the numbers unique and the sort
        // below unambiguous.
        bool seen =
            std::any_of(out.begin(), out.end(), [n](const tour_ref& t) { return t.number == n; });
        if (!seen) out.push_back({n, i});
    }
    std::sort(out.begin(), out.end(),
              [](const tour_ref& a, const tour_ref& b) { return a.number < b.number; });
    return out;
}

std::optional<size_t> find_tour(const image& im, int number) {
    for (const tour_ref& t : tours_of(im))
        if (t.number == number) return t.resource;
    return std::nullopt;
}

std::optional<tour_lists> read_tour(const text& t, std::string* why) {
    if (t.strings.size() < 2) {
        say(why, "it has " + count_text(t.strings.size(), "string", "strings") +
                     "; a tour has its names and its titles");
        return std::nullopt;
    }
    tour_lists l;
    // Neither the endings nor the lengths of the lists are checked here; a caller that indexes
    // across them must do so, as editable does.
    l.names = split(t.strings[0]);
    l.titles = split(t.strings[1]);
    for (size_t i = 2; i < t.strings.size(); ++i) l.descriptions.push_back(split(t.strings[i]));
    return l;
}

bool valid_mission_name(std::string_view name, std::string* why) {
    if (name.empty()) {
        say(why, "a mission's file name is wanted");
        return false;
    }
    if (name.size() > mission_name_size) {
        say(why, "a mission's file name has at most 8 characters, without .XWI");
        return false;
    }
    // The loop below would refuse these characters too; testing them first gives the more helpful
    // reason.
    if (name.find_first_of("/\\:") != std::string_view::npos) {
        say(why, "a mission's file name names no directory: the game looks in its MISSION folder");
        return false;
    }
    // What DOS takes in a file name, less the dot: the game adds .XWI.
    static constexpr std::string_view punctuation = "!#$%&'()-@^_`{}~";
    for (char c : name) {
        // Plain ranges keep the answer independent of the locale and refuse bytes above 0x7F.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  punctuation.find(c) != std::string_view::npos;
        if (!ok) {
            say(why, c == '.' ? std::string("a mission's file name is given without .XWI")
                              : std::string("a mission's file name has letters, digits and ") +
                                    std::string(punctuation) + " only");
            return false;
        }
    }
    // DOS opens a device, not a file, for these names, whatever follows them.
    std::string upper;
    // DOS ignores case in names, so "con" has to match CON. The name itself is left as given.
    for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    static constexpr std::string_view devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    // COM1 to COM9 and LPT1 to LPT9 are refused, while COM0 and COM10 pass.
    bool numbered = upper.size() == 4 &&
                    (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) && upper[3] >= '1' &&
                    upper[3] <= '9';
    if (numbered || std::find(std::begin(devices), std::end(devices), upper) != std::end(devices)) {
        say(why, std::string(name) + " is the name of a DOS device, not of a file");
        return false;
    }
    return true;
}

int operation_count(int tour) {
    static constexpr int counts[max_tours] = {12, 12, 14, 20, 20, 0, 0, 0};
    // The range test guards the index; a number that is no tour has no operations, so the loops
    // over operations do nothing for it.
    return tour >= 1 && tour <= max_tours ? counts[tour - 1] : 0;
}

namespace {

// The operations of tours 4 and 5 that are flown in one of two versions.
constexpr int paired[2][4] = {{6, 8, 12, 16}, {11, 14, 17, 20}};

bool is_paired(int tour, int operation) {
    // paired has just two rows, for tours 4 and 5, so this test must come before the index.
    if (tour != 4 && tour != 5) return false;
    const int* p = paired[tour - 4];
    return std::find(p, p + 4, operation) != p + 4;
}

}  // namespace

size_t played_missions(int tour) {
    int ops = operation_count(tour), missions = 0;
    // In tour 4 the 20 operations include 4 pairs, which makes 24 missions.
    for (int op = 1; op <= ops; ++op) missions += is_paired(tour, op) ? 2 : 1;
    return static_cast<size_t>(missions);
}

std::optional<play_slot> slot_at(int tour, size_t position) {
    size_t at = 0;
    for (int op = 1; op <= operation_count(tour); ++op) {
        int versions = is_paired(tour, op) ? 2 : 1;
        // at counts missions while op counts operations, so they drift apart after a pair. In tour
        // 4, position 4 is operation 5, positions 5 and 6 are the two versions of operation 6, and
        // position 7 is operation 7.
        for (int v = 1; v <= versions; ++v, ++at)
            if (at == position) return play_slot{op, versions == 1 ? 0 : v};
    }
    return std::nullopt;
}

std::string slot_text(const play_slot& s) {
    std::string t = "operation " + std::to_string(s.operation);
    if (s.version == 1) t += ", its first version";
    if (s.version == 2) t += ", its second version";
    return t;
}

std::vector<size_t> order_after_add(size_t count, size_t at) {
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i) order.push_back(i);
    // Three missions with one added at 1 give 0, new_mission, 1, 2. A position past the end is
    // taken as the end.
    order.insert(order.begin() + static_cast<long>(std::min(at, count)), new_mission);
    return order;
}

std::vector<size_t> order_after_remove(size_t count, size_t at) {
    std::vector<size_t> order;
    // Four missions less the one at 1 give 0, 2, 3; a position that does not exist removes
    // nothing.
    for (size_t i = 0; i < count; ++i)
        if (i != at) order.push_back(i);
    return order;
}

std::vector<size_t> order_after_move(size_t count, size_t from, size_t to) {
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i) order.push_back(i);
    // Four missions with 0 moved to 2 give 1, 2, 0, 3. It uses the same move_element as tour_move,
    // so both agree on what the target position means. Positions out of range leave the order as
    // it was.
    if (from < count && to < count) move_element(order, from, to);
    return order;
}

std::vector<std::string> play_changes(int tour, const std::vector<size_t>& order,
                                      size_t count_before) {
    std::vector<std::string> out;
    // Inverts order, which goes from new place to old. A mission that was removed keeps
    // new_mission here, meaning it has no new place.
    std::vector<size_t> now(count_before, new_mission);  // each old mission's new place
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != new_mission && order[i] < count_before) now[order[i]] = i;
    auto where = [tour](size_t position) {
        auto s = slot_at(tour, position);
        return "mission " + std::to_string(position + 1) +
               (s ? " (" + slot_text(*s) + ")" : std::string(" (which no operation plays)"));
    };
    // A version of a pair plays only from its own place: moved, the pair
    // plays the wrong operations.
    for (size_t p = 0; p < count_before; ++p) {
        auto s = slot_at(tour, p);
        // Missions of single-version operations may shift without a line from this loop. Adding a
        // mission at the front of tour 4 moves position 5 to 6, so mission 6, the first version of
        // operation 6, is reported as becoming its second version.
        if (!s || s->version == 0 || now[p] == new_mission || now[p] == p) continue;
        out.push_back(where(p) + " would be " + where(now[p]));
    }
    size_t played = played_missions(tour);
    // Looks at the places past the last operation. If tour 4 has 24 missions and one is added at
    // the front, old mission 24 lands at index 24 and is reported as mission 25, which nothing
    // plays.
    for (size_t i = played; i < order.size(); ++i) {
        size_t was = order[i];
        // new_mission is SIZE_MAX and so also at least played; without the first test an added
        // mission would be passed over.
        if (was != new_mission && was >= played) continue;  // no operation played it before
        std::string who =
            was == new_mission ? "the new mission" : "mission " + std::to_string(was + 1);
        out.push_back(who + " would be mission " + std::to_string(i + 1) +
                      ", which no operation plays: " +
                      (played == 0 ? "the game has no operations in tour " + std::to_string(tour)
                                   : "the game plays " + std::to_string(played) +
                                         " missions in tour " + std::to_string(tour)));
    }
    return out;
}

std::string title_problem(std::string_view title, bool length) {
    // Unsigned, because code page bytes above 0x7F could be negative as plain char and would then
    // count as control bytes.
    for (unsigned char c : title) {
        if (c < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789abcdef";
            // The high four bits give the first hex digit and the low four the second: 0x1B is
            // shown as \x1b.
            return std::string("it holds the control byte \\x") + digits[c >> 4] + digits[c & 15] +
                   ", which the game draws as no letter";
        }
    }
    if (length && title.size() > max_title_length)
        return "it has " + std::to_string(title.size()) +
               " characters; the game shows a title of " + std::to_string(max_title_length) +
               " at most on its one line";
    return {};
}

bool tour_add(text& t, size_t at, const std::string& name, const std::string& title,
              const std::vector<std::string>& description, std::string* why) {
    auto l = editable(t, why);
    if (!l || !valid_mission_name(name, why)) return false;
    size_t count = l->names.parts.size();
    // Unlike removing and moving, adding allows at == count, which appends; hence count + 1
    // positions in the message.
    if (at > count) {
        say(why, "a mission goes in at positions 1 to " + std::to_string(count + 1));
        return false;
    }
    for (const std::string& s : description) {
        if (s.find('\0') != std::string::npos) {
            say(why, "a description line holds no NUL");
            return false;
        }
    }
    // Of the title, NUL alone is refused here; the limits in title_problem are a separate question
    // for the caller.
    if (title.find('\0') != std::string::npos) {
        say(why, "a title holds no NUL");
        return false;
    }
    l->names.parts.insert(l->names.parts.begin() + static_cast<long>(at), name);
    l->titles.parts.insert(l->titles.parts.begin() + static_cast<long>(at), title);
    // The new strings are put together in a copy, and t is replaced in one step at the end.
    text out = t;
    out.strings[0] = join(l->names);
    out.strings[1] = join(l->titles);
    // Description i is string 2 + i, so the new one goes in at 2 + at to stay in step with the
    // name and title.
    out.strings.insert(out.strings.begin() + 2 + static_cast<long>(at),
                       join(substrings{description, ending::complete}));
    t = std::move(out);
    return true;
}

bool tour_remove(text& t, size_t at, std::string* why) {
    auto l = editable(t, why);
    // Both tests come before the first write, so a refusal leaves t as it was.
    if (!l || !position_exists(at, l->names.parts.size(), why)) return false;
    l->names.parts.erase(l->names.parts.begin() + static_cast<long>(at));
    l->titles.parts.erase(l->titles.parts.begin() + static_cast<long>(at));
    t.strings[0] = join(l->names);
    t.strings[1] = join(l->titles);
    t.strings.erase(t.strings.begin() + 2 + static_cast<long>(at));
    return true;
}

bool tour_move(text& t, size_t from, size_t to, std::string* why) {
    auto l = editable(t, why);
    if (!l) return false;
    size_t count = l->names.parts.size();
    // to is the mission's place after the move, so it must be an existing position; count itself
    // is refused.
    if (!position_exists(from, count, why) || !position_exists(to, count, why)) return false;
    move_element(l->names.parts, from, to);
    move_element(l->titles.parts, from, to);
    t.strings[0] = join(l->names);
    t.strings[1] = join(l->titles);
    // The descriptions are strings 2 on, moved whole.
    std::vector<std::string> d(t.strings.begin() + 2, t.strings.end());
    move_element(d, from, to);
    // The number of strings does not change, so they go back over their old places. They are never
    // split and joined, which keeps a description's bytes even if it does not end as a list does.
    std::copy(d.begin(), d.end(), t.strings.begin() + 2);
    return true;
}

bool replace_text(image& im, size_t index, const text& t, std::string* why) {
    if (index >= im.resources.size()) {
        say(why, "no such resource");
        return false;
    }
    auto data = text_data(t, why);
    if (!data) return false;
    // The comparison is made in 64 bits, before the size has to go into the narrower length field.
    if (data->size() > static_cast<uint64_t>(max_length)) {
        say(why, "the resource would be longer than its 32-bit length holds");
        return false;
    }
    // An RMAP that lists the resource otherwise is not made to match in
    // part: xwfile check tells what is wrong with it. A name of its own is
    // the game's name for the resource, and stays.
    if (has_rmap(im) && index > 0 && !rmap_entry_matches(im, index)) {
        // This test needs the old data still in place: once set_data has run, the length may
        // differ from the entry's, and a sound entry could look wrong.
        say(why, "the RMAP's entry for " + game_name_text(im, index) +
                     " does not give its type and length; xwfile check says where it differs "
                     "from the resources");
        return false;
    }
    // Data and RMAP entry are changed in a copy, so im never holds one without the other.
    image changed = im;
    set_data(changed.resources[index], std::move(*data));
    // Has to follow set_data, since the entry takes its length from the resource as it now stands.
    if (has_rmap(changed) && index > 0) update_rmap_entry(changed, index);
    im = std::move(changed);
    return true;
}

}  // namespace lfd
