#pragma once
// xwfile run in-process for the tests, and the files they run it on.

#include <sstream>
#include <string>
#include <vector>

#include "xwfile/program.h"

namespace xwtest {

struct result {
    int status = -1;
    std::string out;
    std::string err;
};

// The program on these arguments, `input` as its standard input.
inline result xw(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    xwfile::streams io{in, out, err};
    result r;
    r.status = xwfile::run(args, io);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Bytes that differ from their neighbours, so that a byte out of place shows.
inline std::vector<uint8_t> patterned(size_t n, unsigned seed = 1) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 29 + i / 251 + seed * 7 + 3);
    return b;
}

inline std::vector<uint8_t> pilot_file(size_t n, unsigned seed = 1) {
    auto b = patterned(n, seed);
    if (n > 0) b[0] = 0;
    return b;
}

inline std::vector<uint8_t> mission_file(size_t vehicles, size_t objects, size_t tail = 0,
                                         unsigned seed = 1) {
    auto b = patterned(206 + 148 * vehicles + 70 * objects + tail, seed);
    b[0] = 2;
    b[202] = static_cast<uint8_t>(vehicles);
    b[204] = static_cast<uint8_t>(objects);
    return b;
}

inline std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
}

}  // namespace xwtest
