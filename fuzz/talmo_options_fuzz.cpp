// The viewer's command line on any argument text: parse_option gives one of
// its codes, and the names built from a plain argument hold together.

#include <cstddef>
#include <cstdint>
#include <string>

#include "talmo/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string arg(reinterpret_cast<const char*>(data), size);
    auto nul = arg.find('\0');
    if (nul != std::string::npos) arg.resize(nul);  // a command-line argument holds no NUL
    std::string value;
    std::string upper = arg;
    int16_t code = talmo::parse_option(upper, talmo::option_table, value);
    if (code != talmo::opt_assume && code != talmo::opt_help && code != talmo::opt_plain &&
        code != talmo::opt_unknown)
        __builtin_trap();
    if (code == talmo::opt_plain) {
        if (value != upper) __builtin_trap();
        talmo::pilot_names n = talmo::names_for_argument(upper);
        if (n.pilot_path.compare(0, upper.size(), upper) != 0) __builtin_trap();
        if (n.backup_path.size() < 4 ||
            n.backup_path.compare(n.backup_path.size() - 4, 4, ".PBK") != 0)
            __builtin_trap();
    }
    return 0;
}
