// The rules of xwfile check for LFD resource files: the RMAP against the
// resources, the container's ends, TEXT counts, and the tours of
// MISSIONS.LFD against the missions folder.

#include <map>

#include "field_table/field_table.h"
#include "lfd_file/tour.h"
#include "xwfile/check_rules.h"

namespace xwfile {

namespace {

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
    int32_t length = static_cast<int32_t>(static_cast<uint32_t>(e[12]) | e[13] << 8 | e[14] << 16 |
                                          static_cast<uint32_t>(e[15]) << 24);
    return fields::text_of(e, lfd::type_size) + " " +
           fields::text_of(e + lfd::type_size, lfd::name_size) + " of " + std::to_string(length) +
           " bytes";
}

void check_rmap(const lfd::image& im, std::vector<finding>& out) {
    if (!lfd::has_rmap(im)) {
        add(out, im, SIZE_MAX, "no-rmap",
            im.resources.empty() ? "the file holds no resource, not even an RMAP"
                                 : "the file starts with " + described(im.resources[0]) +
                                       ", not with the RMAP that lists its resources");
        return;
    }
    const lfd::resource& map = im.resources[0];
    size_t listed = map.data.size() / lfd::header_size;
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
    for (size_t i = 0; i < std::min(listed, held); ++i) {
        const uint8_t* e = map.data.data() + i * lfd::header_size;
        auto h = lfd::header_of(im.resources[i + 1]);
        if (std::equal(h.begin(), h.end(), e)) continue;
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
            add(out, im, ref.resource, "tour-lists",
                std::string("its ") + (l->names.end != lfd::ending::complete ? "names" : "titles") +
                    " do not end with the NUL a list ends with");
        }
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

void check_lfd(const lfd::image& im, const mission_lookup* lookup, std::vector<finding>& out) {
    check_rmap(im, out);
    std::map<std::pair<std::array<uint8_t, lfd::type_size>, std::array<uint8_t, lfd::name_size>>,
             size_t>
        first;
    for (size_t i = 0; i < im.resources.size(); ++i) {
        const lfd::resource& r = im.resources[i];
        if (r.cut_off()) {
            add(out, im, i, "lfd-cut-off",
                r.length < 0 ? "its length is " + std::to_string(r.length)
                             : "its length is " + std::to_string(r.length) +
                                   "; the file ends after " + bytes_text(r.data.size()) + " of it");
        }
        auto [it, fresh] = first.emplace(std::make_pair(r.type, r.name), i);
        if (!fresh && i > 0) {
            add(out, im, i, "duplicate-resource",
                "resources[" + std::to_string(it->second) +
                    "] has the same type and name; the game finds only the first");
        }
        std::string why;
        if (r.is("TEXT") && !r.cut_off() && !lfd::parse_text(r.data, &why)) {
            add(out, im, i, "text-counts", why);
        }
    }
    if (!im.tail.empty()) {
        add(out, im, SIZE_MAX, "lfd-trailing",
            bytes_text(im.tail.size()) + " after the last resource, too few for a header");
    }
    check_tours(im, lookup, out);
}

}  // namespace xwfile
