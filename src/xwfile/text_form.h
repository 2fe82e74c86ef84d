#pragma once
// The text form of a file that show prints and diff compares: one line per
// element, "name = value", then the meaning in brackets where there is one.
// Named fields are always listed; reserved runs and unused slots only where
// they are not zero, so that a change of any byte shows in a diff.

#include <string>
#include <string_view>
#include <vector>

#include "xwfile/loaded_file.h"

namespace xwfile {

// Takes the lines one by one. Each line is first appended to `text` as show
// prints it, "name = value  (meaning)" and a newline; then line() gets its
// parts, as views into `text` that last until the sink changes it. A sink
// may take the text as it is (show) or the parts (diff) and clear it.
class line_sink {
  public:
    virtual ~line_sink() = default;
    virtual void line(std::string_view name, std::string_view value, std::string_view meaning) = 0;
    std::string text;
};

// Gives every line of a file's text form, in file order. With `all`,
// reserved runs, unused slots and tail lines are given even when they are zero.
void emit_lines(const loaded_file& f, bool all, line_sink& sink);

struct text_line {
    std::string name;   // "vehicles[2].point_x[0]", "tail"
    std::string value;  // "160", "\"Red 1\"", "00ff"
    std::string meaning;
};
// The lines as a list.
std::vector<text_line> text_lines(const loaded_file& f, bool all = false);

}  // namespace xwfile
