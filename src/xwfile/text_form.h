#pragma once
// The text form of a file that show prints and diff compares: one line per
// element, "name = value", then the meaning in brackets where there is one.
// Named fields are always listed; reserved runs and unused slots only where
// they are not zero, so that a change of any byte shows in a diff.

#include <string>
#include <vector>

#include "xwfile/loaded_file.h"

namespace xwfile {

struct text_line {
    std::string name;   // "vehicles[2].point_x[0]", "tail"
    std::string value;  // "160", "\"Red 1\"", "00ff"
    std::string meaning;
};

// Every line of a file's text form, in file order. With `all`, reserved
// runs, unused slots and tail lines are listed even when they are zero.
std::vector<text_line> text_lines(const loaded_file& f, bool all = false);

// Appends the line as show prints it.
void append_line(std::string& out, const text_line& line);

// The value of one element as text: decimal numbers, texts in double
// quotes, reserved runs in hex; unused slots in hex.
std::string value_text(const loaded_file& f, const record_ref& r, const fields::field& fd,
                       fields::element e);

}  // namespace xwfile
