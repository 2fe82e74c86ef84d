#pragma once
// The names nearest to a name typed wrong, for "did you mean ...?": those a
// slip of a few keys away (a letter left out, added, changed or two swapped,
// in any case), or that begin with what was typed.

#include <string>
#include <string_view>
#include <vector>

namespace text {

// The nearest of `names` to `typed`, closest first (the nearest in length,
// then in the names' order, among equals), at most `at_most`; none when no
// name is near. Near is `slips` edits at most; 0: one for every three
// letters typed, at least one.
std::vector<std::string> nearest_names(std::string_view typed,
                                       const std::vector<std::string>& names, size_t at_most = 3,
                                       size_t slips = 0);

// "; did you mean rank?" or "; did you mean rank or rating?" for a message
// about `typed`; empty when no name is near.
std::string did_you_mean(std::string_view typed, const std::vector<std::string>& names,
                         size_t slips = 0);
// The same for names already found.
std::string did_you_mean(const std::vector<std::string>& near);

}  // namespace text
