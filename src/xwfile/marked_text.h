#pragma once
// Texts with their highlighting written as marks, as translators and show
// see them and po import and set take them back: the game's own highlight
// bytes 0x02 and 0x01 are {b} and {/b}, a briefing string's highlight bytes
// are {h}...{/h} around the characters they light, and a { is {{.
//
// Two forms share the marks. For translators (po) a line break of the game
// ('$', or a NUL within a text) is a new line and every other byte is its
// code page 437 character. On a line (what show prints and set reads, in
// double quotes) the bytes are as fields::text_of writes them: control
// bytes as \xNN, a backslash as \\, and '$' as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xwfile {

enum class mark_form { po, line };

// One byte with the marks: {b} for 0x02, {/b} for 0x01, {{ for {, any other
// byte as the form writes it.
void append_marked(std::string& out, uint8_t byte, mark_form form = mark_form::po);

// A text of `n` bytes and its highlight bytes (one a character, non-zero:
// lit; nullptr: a text with none) with its marks. On a line, a 0x02 or 0x01
// that does not pair with the other is written \x02 or \x01, so that the
// line is read back to the same bytes. With `limit`, only the first bytes
// are written (a text cut short for a line), their marks as in the whole.
std::string marked_text(const uint8_t* chars, size_t n, const uint8_t* highlights, mark_form form,
                        size_t limit = SIZE_MAX);

// The bytes and highlight bytes (0 or 1) a marked text stands for. False,
// with the reason in `why`, for a mark that is unknown or does not pair,
// {h} where `highlights` is false, text that is not UTF-8, a character the
// code page lacks or, on a line, a bad escape.
bool unmarked_text(std::string_view s, bool highlights, mark_form form, std::vector<uint8_t>& chars,
                   std::vector<uint8_t>& lights, std::string& why);

// Text typed on a command line with the game's marks as tour list shows
// them: {b} and {/b} as the characters of 0x02 and 0x01 (U+0002, U+0001),
// {{ as {; any other { stays as it is. The marks need not pair, as the
// game's texts need not.
std::string with_game_marks(std::string_view typed);

}  // namespace xwfile
