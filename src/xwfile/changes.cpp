/*
 * Compares two files through their text forms: b's lines are indexed by name, a's are walked in
 * order and looked up there, and a last pass reports the lines of b that were not matched. The
 * values alone decide whether a shared line is reported; the meanings in brackets are only printed
 * beside them.
 */
#include "xwfile/changes.h"

#include <unordered_map>
#include <vector>

#include "xwfile/text_form.h"

namespace xwfile {

namespace {

std::string shown(const text_line& l) {
    return l.meaning.empty() ? l.value : l.value + " (" + l.meaning + ")";
}

}  // namespace

std::string field_changes(const loaded_file& a, const loaded_file& b, const std::string& a_name,
                          const std::string& b_name) {
    std::string out;
    std::vector<text_line> la = text_lines(a, true);
    std::vector<text_line> lb = text_lines(b, true);
    std::unordered_map<std::string, size_t> in_b;
    for (size_t i = 0; i < lb.size(); ++i) in_b.emplace(lb[i].name, i);
    std::vector<bool> seen(lb.size(), false);
    for (const text_line& l : la) {
        auto it = in_b.find(l.name);
        if (it == in_b.end()) {
            out += l.name + ": " + shown(l) + " -> (not in " + b_name + ")\n";
            continue;
        }
        // Set even when the values agree, or the last pass would report the line as missing from
        // a.
        seen[it->second] = true;
        const text_line& r = lb[it->second];
        if (l.value != r.value) out += l.name + ": " + shown(l) + " -> " + shown(r) + "\n";
    }
    for (size_t i = 0; i < lb.size(); ++i) {
        if (!seen[i]) out += lb[i].name + ": (not in " + a_name + ") -> " + shown(lb[i]) + "\n";
    }
    return out;
}

}  // namespace xwfile
