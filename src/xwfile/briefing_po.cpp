// A briefing's strings and tags for translators. In the PO text a line
// break of the game ('$', or a NUL within the text) is a new line, the
// highlight bytes are {h}...{/h} around the characters they mark, the
// game's own marks 0x02 and 0x01 are {b} and {/b}, and a { is {{. NULs at
// the end of a text are not shown and stay as they are.

#include <algorithm>

#include "text/cp437.h"
#include "xwfile/briefing_kind.h"
#include "xwfile/po_texts.h"

namespace xwfile {

namespace {

constexpr const char* marks_note =
    "A new line is a line break; a line that begins with > is centred and yellow;\n"
    "{h}...{/h} is highlighted; {b}...{/b} are the game's own highlight marks; {{ is a {.";

// The text of a tag or string, and its highlight bytes (none for a tag).
struct text_ref {
    const uint8_t* chars = nullptr;
    const uint8_t* highlights = nullptr;
    size_t length = 0;
};

text_ref text_of(const loaded_file& f, const record_ref& r) {
    const fields::field& t = r.table->fields[1];
    text_ref x{f.record_data(r) + t.offset, nullptr, t.width};
    if (r.table->fields.size() > 2) x.highlights = f.record_data(r) + r.table->fields[2].offset;
    return x;
}

size_t without_end_nuls(const text_ref& t) {
    size_t n = t.length;
    while (n > 0 && t.chars[n - 1] == 0) --n;
    return n;
}

std::string marked(const text_ref& t) {
    return marked_text(t.chars, without_end_nuls(t), t.highlights, mark_form::po);
}

// What the events do with each string and tag: "title", "caption", "text tag".
std::vector<std::string> uses(const loaded_file& f, bool tags, size_t count) {
    std::vector<std::string> out(count);
    for (const record_ref& r : f.records) {
        const fields::field& fd = r.table->fields[0];
        if (fd.type != fields::kind::words || fd.name[0] != 0 || fd.width < 6) continue;
        const uint8_t* w = f.record_data(r);
        int opcode = fields::word_at(w, 1);
        int16_t arg = fields::word_at(w, 2);
        std::string what;
        if (!tags && opcode == brf::op::title) what = "title";
        if (!tags && (opcode == brf::op::caption || opcode == brf::op::caption_2)) what = "caption";
        if (tags && opcode >= brf::op::tag_1 && opcode <= brf::op::tag_4)
            what = "text tag on the map";
        if (what.empty() || arg < 0 || static_cast<size_t>(arg) >= count) continue;
        std::string page = r.prefix.substr(0, r.prefix.find('.'));
        std::string& u = out[static_cast<size_t>(arg)];
        if (u.find(what) == std::string::npos) u += (u.empty() ? "" : ", ") + what;
        if (u.find(page) == std::string::npos) u += " (" + page + ")";
    }
    return out;
}

std::vector<po_text> texts(const loaded_file& f) {
    std::vector<po_text> out;
    const brf::layout l = briefing_layout(f);
    std::vector<std::string> tag_use = uses(f, true, l.tags);
    std::vector<std::string> string_use = uses(f, false, l.strings);
    size_t tag = 0, str = 0;
    for (const record_ref& r : f.records) {
        bool is_tag = r.prefix.rfind("tags[", 0) == 0;
        bool is_string = r.prefix.rfind("strings[", 0) == 0;
        if (!is_tag && !is_string) continue;
        text_ref t = text_of(f, r);
        size_t index = is_tag ? tag++ : str++;
        if (without_end_nuls(t) == 0) continue;
        po_text p;
        p.field = r.prefix.substr(0, r.prefix.size() - 1);
        const std::string& use = is_tag ? tag_use[index] : string_use[index];
        p.comment =
            use.empty() ? (is_tag ? "a tag no event shows" : "a string no event shows") : use;
        p.comment += "; at most " +
                     std::to_string(is_tag ? brf::max_tag_length : brf::max_string_length) +
                     " characters.\n";
        p.comment += is_tag ? "A new line is a line break; {{ is a {." : marks_note;
        p.text = marked(t);
        out.push_back(std::move(p));
    }
    return out;
}

std::optional<std::vector<uint8_t>> apply(const loaded_file& f,
                                          const std::vector<po_translation>& list,
                                          std::string& why) {
    std::vector<uint8_t> bytes = f.storage;
    for (const po_translation& t : list) {
        brf::layout l = brf::lay_out(bytes.data(), bytes.size());
        size_t at = l.pieces.size();
        for (size_t i = 0; i < l.pieces.size(); ++i) {
            const brf::piece& p = l.pieces[i];
            if ((p.pattern == &brf::tag_fields || p.pattern == &brf::string_fields) &&
                p.prefix == t.field + ".")
                at = i;
        }
        if (at == l.pieces.size()) {
            why = t.field + ": the file has no such text";
            return std::nullopt;
        }
        const brf::piece& p = l.pieces[at];
        bool is_string = p.pattern == &brf::string_fields;
        std::vector<uint8_t> chars, lights;
        if (!unmarked_text(t.text, is_string, mark_form::po, chars, lights, why)) {
            why = t.field + ": " + why;
            return std::nullopt;
        }
        // The NULs at the end of the old text stay, with their highlights.
        size_t old_len = p.sizes[0];
        const uint8_t* old = bytes.data() + p.offset + 2;
        size_t kept = old_len;
        while (kept > 0 && old[kept - 1] == 0) --kept;
        for (size_t i = kept; i < old_len; ++i) {
            chars.push_back(0);
            lights.push_back(is_string ? old[old_len + i] : 0);
        }
        size_t limit = is_string ? brf::max_string_length : brf::max_tag_length;
        if (chars.size() > limit) {
            why = t.field + ": " + std::to_string(chars.size()) + " characters; the game holds " +
                  std::to_string(limit);
            return std::nullopt;
        }
        auto next = brf::replace_text(bytes, l, at, chars, why, &lights);
        if (!next) {
            why = t.field + ": " + why;
            return std::nullopt;
        }
        bytes = std::move(*next);
    }
    return bytes;
}

}  // namespace

const po_kind briefing_po = {file_kind::briefing, texts, apply};

}  // namespace xwfile
