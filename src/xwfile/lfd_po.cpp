// An LFD file's TEXT substrings for translators, one PO entry each, by the
// name show gives it. In the PO text the game's highlight marks 0x02 and
// 0x01 are {b} and {/b}, and a { is {{; a substring is one line. A tour's
// mission file names are no texts and are left out.

#include "field_table/field_table.h"
#include "lfd_file/texts.h"
#include "lfd_file/tour.h"
#include "text/cp437.h"
#include "xwfile/lfd_kind.h"
#include "xwfile/po_texts.h"

namespace xwfile {

namespace {

std::string marked(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) append_marked(out, c);
    return out;
}

// The marks stand for their bytes wherever they are: the game's texts need
// not pair them, and a text sent out and back must come back as it was.
std::optional<std::string> unmarked(const std::string& s, std::string& why) {
    std::string plain;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "{{") == 0) {
            plain += '{';
            i += 2;
        } else if (s.compare(i, 3, "{b}") == 0) {
            plain += '\x02';
            i += 3;
        } else if (s.compare(i, 4, "{/b}") == 0) {
            plain += '\x01';
            i += 4;
        } else if (s[i] == '{') {
            why = "unknown mark (the marks are {b} and {/b}; {{ is a {)";
            return std::nullopt;
        } else if (s[i] == '\n') {
            why = "a substring is one line: the next line is the next substring";
            return std::nullopt;
        } else {
            size_t next = s.find_first_of("{\n", i);
            if (next == std::string::npos) next = s.size();
            std::string reason;
            auto b = text::utf8_to_cp437(std::string_view(s).substr(i, next - i), &reason);
            if (!b) {
                why = reason;
                return std::nullopt;
            }
            plain += *b;
            i = next;
        }
    }
    return plain;
}

std::string comment_for(const lfd::image& im, const lfd::text_entry& e) {
    const lfd::resource& r = im.resources[e.at.resource];
    std::string s = "TEXT " + fields::text_of(r.name.data(), r.name.size());
    if (int tour = lfd::tour_number(im, e.at.resource)) {
        s += ": tour " + std::to_string(tour) + ", ";
        if (e.at.string == 1)
            s += "the title of mission " + std::to_string(e.at.substring + 1);
        else
            s += "line " + std::to_string(e.at.substring + 1) + " of mission " +
                 std::to_string(e.at.string - 1) + "'s description";
    } else {
        s += ", string " + std::to_string(e.at.string) + ", substring " +
             std::to_string(e.at.substring);
    }
    return s + ".\n{b}...{/b} are the game's highlight marks; {{ is a {.";
}

std::vector<po_text> texts(const loaded_file& f) {
    const lfd::image& im = lfd_image(f);
    std::vector<po_text> out;
    for (const lfd::text_entry& e : lfd::text_entries(im)) {
        if (e.bytes.empty()) continue;
        out.push_back({lfd::entry_name(e.at), comment_for(im, e), marked(e.bytes)});
    }
    return out;
}

std::optional<std::vector<uint8_t>> apply(const loaded_file& f,
                                          const std::vector<po_translation>& list,
                                          std::string& why) {
    std::vector<lfd::text_change> changes;
    for (const po_translation& t : list) {
        auto at = lfd::parse_entry_name(t.field);
        if (!at) {
            why = t.field + ": the file has no such text";
            return std::nullopt;
        }
        std::string reason;
        auto bytes = unmarked(t.text, reason);
        if (!bytes) {
            why = t.field + ": " + reason;
            return std::nullopt;
        }
        changes.push_back({*at, std::move(*bytes)});
    }
    lfd::image im = lfd_image(f);
    if (!lfd::apply_texts(im, changes, &why)) return std::nullopt;
    return lfd::serialize(im);
}

}  // namespace

const po_kind lfd_po = {file_kind::lfd, texts, apply};

}  // namespace xwfile
