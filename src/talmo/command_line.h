#pragma once
// The command line: option keywords, and the names a pilot argument gives.

#include <cstdint>
#include <string>

namespace talmo {

// One keyword of the option table: an upper-case name of at most 10
// characters and the code it gives. An empty name ends the table.
struct option_row {
    char name[11];
    int16_t code;
};

inline constexpr int16_t opt_assume = 0;
inline constexpr int16_t opt_help = 1;
inline constexpr int16_t opt_plain = -2;  // not an option at all
inline constexpr int16_t opt_unknown = -1;

extern const option_row option_table[];

// Upper-cases the argument in place, then: a plain argument (also one that
// starts with "/" and holds a second "/" before any "=") is copied to value
// and gives -2; an option ("/" or "-" first) gives the code of the
// first row it selects (any prefix of a keyword, longer text after a full
// one, "NO" before one, "=" ending the keyword), or -1. value gets the text
// after "=", "NO" for a negated keyword, or nothing.
int16_t parse_option(std::string& argument, const option_row* table, std::string& value);

struct path_parts {
    std::string drive, directory, name, extension;
};

// Splits a path: a drive up to the first ":", a directory up to the last
// "\" or "/", the name up to the first "." after that, the extension from
// that ".".
path_parts split_path(const std::string& path);
std::string join_path(const std::string& drive, const std::string& directory,
                      const std::string& name, const std::string& extension);

// The names one pilot argument (already upper-cased) gives.
struct pilot_names {
    std::string pilot_path;   // the argument, with ".PLT" when it has no dot
    std::string backup_path;  // drive, directory and name with ".PBK"
    std::string pilot_name;   // the name part alone
};
pilot_names names_for_argument(const std::string& argument);

}  // namespace talmo
