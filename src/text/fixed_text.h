#pragma once
// Texts of a fixed width built at compile time, for the static tables of
// both programs (menu items, value names): a text that does not fit its field
// fails to compile instead of being cut on the screen.
//
//   constexpr auto t = text::fixed_text<12>{}.text(" ").number(7).text(")").blanks_to(7).pad();
//
// Each step hands back a new text; `s` holds the characters and the end mark.

#include <cstddef>

namespace text {

template <std::size_t Width>
struct fixed_text {
    char s[Width + 1] = {};
    std::size_t length = 0;  // characters placed so far

    constexpr fixed_text text(const char* t) const {
        fixed_text r = *this;
        for (const char* p = t; *p; ++p) r.put(*p);
        return r;
    }

    // A number of no sign, in as many digits as it needs.
    constexpr fixed_text number(int v) const {
        if (v < 0) throw "fixed_text: a negative number";
        fixed_text r = v >= 10 ? number(v / 10) : *this;
        r.put(static_cast<char>('0' + v % 10));
        return r;
    }

    // Blanks up to column `col` (none when the text is already there).
    constexpr fixed_text blanks_to(std::size_t col) const {
        fixed_text r = *this;
        while (r.length < col) r.put(' ');
        return r;
    }

    // Blanks to the end of the field.
    constexpr fixed_text pad() const { return blanks_to(Width); }

  private:
    constexpr void put(char c) {
        if (length >= Width) throw "fixed_text: text longer than its field";
        s[length++] = c;
    }
};

// The usual shape: `lead` blanks, the text, then blanks to the field's end.
template <std::size_t Width>
constexpr fixed_text<Width> padded(std::size_t lead, const char* text) {
    return fixed_text<Width>{}.blanks_to(lead).text(text).pad();
}

}  // namespace text
