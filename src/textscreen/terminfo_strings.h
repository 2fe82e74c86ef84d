#pragma once
// The one way a string of the terminal's terminfo entry becomes bytes for
// the terminal: its parameters filled in, its delays left out. Everything
// the programs send to the terminal, frames and the strings of start and
// end alike, is made here.

#include <string>
#include <string_view>

namespace ts {

// Whether every parameter the string formats is a number. A user's own
// terminfo is outside input: %s or %l would take a number for a pointer.
bool takes_only_numbers(std::string_view cap);

// The string with up to two numbers filled in and its delays ($<5>) left
// out: they were for real serial terminals, and written as text they show.
// Empty when the string is empty or takes anything but numbers.
std::string fill_cap(const std::string& cap, int a = 0, int b = 0);

// The delays of a string left out, nothing filled in.
std::string without_delays(std::string_view cap);

}  // namespace ts
