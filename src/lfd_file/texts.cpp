/*
 * Gives translators a flat list of the substrings in an image's TEXT resources and writes changed
 * ones back. An address of three indexes ties the two directions together; it can be turned into a
 * name and parsed again. Reading goes through parse_text and split, writing through join and then
 * replace_text, which handles the resource and its RMAP entry. The same conditions decide what is
 * listed and what may be changed.
 */
#include "lfd_file/texts.h"

#include <map>

#include "lfd_file/tour.h"

namespace lfd {

namespace {

void say(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// The strings of a TEXT resource that a translation may change.
std::optional<text> readable_text(const resource& r) {
    if (!r.is("TEXT") || r.cut_off()) return std::nullopt;
    return parse_text(r.data);
}

// Consumes the word, a decimal number and the closing bracket from the front of s. On failure s
// may already be shortened, so the caller has to give up, not try another form.
bool take_index(std::string_view& s, std::string_view word, size_t& out) {
    if (s.substr(0, word.size()) != word) return false;
    s.remove_prefix(word.size());
    size_t n = 0, digits = 0;
    // Nine digits fit a 32-bit size_t. With 1234567890 the loop stops before the final 0, which is
    // not a bracket, so the number is refused instead of wrapping.
    while (!s.empty() && s[0] >= '0' && s[0] <= '9' && digits < 9) {
        n = n * 10 + static_cast<size_t>(s[0] - '0');
        s.remove_prefix(1);
        ++digits;
    }
    if (digits == 0 || s.empty() || s[0] != ']') return false;
    s.remove_prefix(1);
    out = n;
    return true;
}

}  // namespace

std::string entry_name(const substring_ref& at) {
    return "resources[" + std::to_string(at.resource) + "].strings[" + std::to_string(at.string) +
           "].substrings[" + std::to_string(at.substring) + "]";
}

std::optional<substring_ref> parse_entry_name(std::string_view name) {
    substring_ref at;
    if (!take_index(name, "resources[", at.resource) || !take_index(name, ".strings[", at.string) ||
        !take_index(name, ".substrings[", at.substring) || !name.empty())
        return std::nullopt;
    return at;
}

std::vector<text_entry> text_entries(const image& im) {
    std::vector<text_entry> out;
    for (size_t i = 0; i < im.resources.size(); ++i) {
        auto t = readable_text(im.resources[i]);
        if (!t) continue;
        bool tour = tour_number(im, i) != 0;
        // Skipping string 0 leaves k the real string index, so the address is valid for
        // apply_texts.
        for (size_t k = tour ? 1 : 0; k < t->strings.size(); ++k) {
            substrings s = split(t->strings[k]);
            if (s.end != ending::complete) continue;
            for (size_t j = 0; j < s.parts.size(); ++j)
                out.push_back({{i, k, j}, s.parts[j], im.resources[i].name_text()});
        }
    }
    return out;
}

bool apply_texts(image& im, const std::vector<text_change>& changes, std::string* why) {
    image changed = im;
    std::map<size_t, text> texts;
    for (const text_change& c : changes) {
        std::string name = entry_name(c.at);
        if (c.bytes.find('\0') != std::string::npos) {
            say(why, name + ": a text holds no NUL");
            return false;
        }
        // Changes to one resource share one parsed text, so they add up; for a repeated address
        // the last one wins.
        auto it = texts.find(c.at.resource);
        if (it == texts.end()) {
            auto t = c.at.resource < im.resources.size()
                         ? readable_text(im.resources[c.at.resource])
                         : std::nullopt;
            if (!t) {
                say(why, name + ": the file has no TEXT resource there that reads");
                return false;
            }
            it = texts.emplace(c.at.resource, std::move(*t)).first;
        }
        text& t = it->second;
        // Splits the string as earlier changes left it, not as the file has it.
        substrings s =
            c.at.string < t.strings.size() ? split(t.strings[c.at.string]) : substrings{};
        // The string bound comes first, since s is a mere default when it fails.
        if (c.at.string >= t.strings.size() || s.end != ending::complete ||
            c.at.substring >= s.parts.size() ||
            (c.at.string == 0 && tour_number(im, c.at.resource) != 0)) {
            say(why, name + ": the file has no such text");
            return false;
        }
        s.parts[c.at.substring] = c.bytes;
        t.strings[c.at.string] = join(s);
    }
    // Runs once every change is merged, so a failure here can name the resource but not a single
    // entry.
    for (auto& [index, t] : texts) {
        std::string reason;
        if (!replace_text(changed, index, t, &reason)) {
            say(why, "resources[" + std::to_string(index) + "]: " + reason);
            return false;
        }
    }
    im = std::move(changed);
    return true;
}

}  // namespace lfd
