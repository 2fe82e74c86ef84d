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

// Takes the lines one by one; the views last only for the call.
class line_sink {
  public:
    virtual ~line_sink() = default;
    virtual void line(std::string_view name, std::string_view value, std::string_view meaning) = 0;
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

// Appends a line as show prints it.
void append_line(std::string& out, std::string_view name, std::string_view value,
                 std::string_view meaning);

}  // namespace xwfile
