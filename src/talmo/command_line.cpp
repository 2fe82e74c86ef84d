/*
 * Sorts a command-line argument into option or plain text, and derives file names from a pilot
 * argument. parse_option upper-cases the argument first, then tests it against the table row by
 * row, directly and then negated. names_for_argument completes the path before split_path cuts it,
 * and join_path puts the pieces together again with another extension.
 */
#include "talmo/command_line.h"

#include <cctype>
#include <cstring>

namespace talmo {

// Order matters, as the first matching row wins: a lone "/" leaves an empty keyword, which matches
// the first row. The empty name is what stops the search.
const option_row option_table[] = {
    {"ASSUME", opt_assume},
    {"HELP", opt_help},
    {"?", opt_help},
    {"", 0},
};

namespace {

// No keyword holds a "/": a second one before any "=" makes the argument a
// path from the root, "/home/me/xwing/ace". What follows an "=" is an
// option's value, so "/A=/X" stays an option.
bool is_rooted_path(const std::string& argument) {
    if (argument.empty() || argument[0] != '/') return false;
    size_t slash = argument.find('/', 1);
    // Without an "=", find gives npos, the largest value, so any second slash counts. In "/A=/X"
    // the slash is at 3 and the "=" at 2, so this is false.
    return slash != std::string::npos && slash < argument.find('=');
}

// K against a row name over the shorter length; an "=" in K ends it early.
bool matches_directly(const std::string& k, const char* name) {
    size_t len = std::min(std::strlen(name), k.size());
    for (size_t i = 0; i < len; ++i) {
        if (k[i] == '=') return true;
        if (k[i] != name[i]) return false;
    }
    return true;
}

bool matches_negated(const std::string& n, const char* name) {
    // Here an "=" is compared like any other character.
    size_t len = std::min(std::strlen(name), n.size());
    return n.compare(0, len, name, len) == 0;
}

}  // namespace

int16_t parse_option(std::string& argument, const option_row* table, std::string& value) {
    // The cast matters: toupper is undefined for a negative char other than EOF.
    for (char& c : argument) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    value.clear();
    if (argument.empty() || (argument[0] != '/' && argument[0] != '-') ||
        is_rooted_path(argument)) {
        value = argument;
        return opt_plain;
    }
    std::string k = argument.substr(1);
    // Something must follow "NO", or the empty rest would match every row.
    bool has_n = k.size() > 2 && k.compare(0, 2, "NO") == 0;
    std::string n = has_n ? k.substr(2) : std::string();
    for (const option_row* row = table; row->name[0] != '\0'; ++row) {
        if (matches_directly(k, row->name)) {
            size_t eq = k.find('=');
            if (eq != std::string::npos) value = k.substr(eq + 1);
            return row->code;
        }
        if (has_n && matches_negated(n, row->name)) {
            value = "NO";
            return row->code;
        }
    }
    return opt_unknown;
}

// The cuts go from left to right, so a dot in the directory can't start the extension:
// "A:..\ACE.PLT" gives "A:", "..\", "ACE" and ".PLT". Each piece keeps its separator, which lets
// join_path simply concatenate.
path_parts split_path(const std::string& path) {
    path_parts p;
    std::string rest = path;
    size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        p.drive = rest.substr(0, colon + 1);
        rest = rest.substr(colon + 1);
    }
    size_t slash = rest.find_last_of("\\/");
    if (slash != std::string::npos) {
        p.directory = rest.substr(0, slash + 1);
        rest = rest.substr(slash + 1);
    }
    size_t dot = rest.find('.');
    if (dot != std::string::npos) {
        p.name = rest.substr(0, dot);
        p.extension = rest.substr(dot);
    } else {
        p.name = rest;
    }
    return p;
}

std::string join_path(const std::string& drive, const std::string& directory,
                      const std::string& name, const std::string& extension) {
    return drive + directory + name + extension;
}

pilot_names names_for_argument(const std::string& argument) {
    pilot_names n;
    n.pilot_path = argument;
    // Any dot counts, also those of a parent directory ("..\ACE").
    if (n.pilot_path.find('.') == std::string::npos) n.pilot_path += ".PLT";
    path_parts p = split_path(n.pilot_path);
    n.backup_path = join_path(p.drive, p.directory, p.name, ".PBK");
    n.pilot_name = p.name;
    return n;
}

}  // namespace talmo
