#pragma once
// Names, keys and texts that came from outside (file names, JSON keys, file
// contents) as they may be printed on a terminal: nothing in them can move
// the cursor, retitle the window, turn the text around or leave a broken
// character behind.

#include <string>
#include <string_view>

namespace text {

// The text with every C0 control, DEL and invalid UTF-8 byte as \xNN (two
// lower-case hex digits), and every C1 control, bidi control and line or
// paragraph separator written in UTF-8 as \u{NNNN}. Everything else, valid
// UTF-8 included, stays as it is.
std::string printable(std::string_view s);

}  // namespace text
