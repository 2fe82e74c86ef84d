#include "text/nearest.h"

#include <algorithm>
#include <cstddef>

namespace text {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Edits from one to the other: a letter put in, left out or changed, or two
// neighbours swapped (optimal string alignment), letters in any case.
size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

bool starts_with(std::string_view name, std::string_view typed) {
    if (typed.size() > name.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (lower(name[i]) != lower(typed[i])) return false;
    return true;
}

}  // namespace

std::vector<std::string> nearest_names(std::string_view typed,
                                       const std::vector<std::string>& names, size_t at_most,
                                       size_t slips) {
    // A slip is a few keys: one in a short name, more in a long one.
    size_t allowed = slips != 0 ? slips : std::max<size_t>(1, typed.size() / 3);
    struct near {
        size_t distance;
        size_t order;
    };
    std::vector<near> found;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        if (n.empty() || n == typed) continue;
        // Long names are cut short; a start of three letters or more is one.
        size_t d = typed.size() >= 3 && starts_with(n, typed) ? 1 : distance(typed, n);
        if (d <= allowed) found.push_back({d, i});
    }
    // Among equals, the name nearest in length: "tod_stat" is more likely
    // tod_status than tod_status_mark.
    auto gap = [&](const near& x) {
        size_t n = names[x.order].size();
        return n > typed.size() ? n - typed.size() : typed.size() - n;
    };
    std::stable_sort(found.begin(), found.end(), [&](const near& a, const near& b) {
        return a.distance != b.distance ? a.distance < b.distance : gap(a) < gap(b);
    });
    std::vector<std::string> out;
    for (const near& f : found) {
        if (out.size() == at_most) break;
        if (std::find(out.begin(), out.end(), names[f.order]) == out.end())
            out.push_back(names[f.order]);
    }
    return out;
}

std::string did_you_mean(std::string_view typed, const std::vector<std::string>& names,
                         size_t slips) {
    return did_you_mean(nearest_names(typed, names, 3, slips));
}

std::string did_you_mean(const std::vector<std::string>& near) {
    if (near.empty()) return {};
    std::string s = "; did you mean ";
    for (size_t i = 0; i < near.size(); ++i) {
        if (i > 0) s += i + 1 == near.size() ? " or " : ", ";
        s += near[i];
    }
    return s + "?";
}

}  // namespace text
