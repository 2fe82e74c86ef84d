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

// Whether a character is one of those printable() writes as \u{NNNN}: one a
// terminal takes as a command (C1) or that reorders or breaks what follows.
bool is_hidden_control(char32_t cp);

// A JSON text with each of those characters, written in UTF-8 inside a
// string, as \uNNNN instead: the same document, that no terminal obeys.
std::string json_printable(std::string_view json);

}  // namespace text
