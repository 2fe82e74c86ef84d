// What xwfile prints about names and keys from outside, and how it names the
// causes of what it refuses.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/scenario.h"
#include "xwfile/program.h"

namespace {

using support::TempDir;

struct result {
    int status = -1;
    std::string out;
    std::string err;
};

result xw(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    xwfile::streams io{in, out, err};
    result r;
    r.status = xwfile::run(std::move(args), io);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Whether a text holds a byte or a character that a terminal acts on.
bool has_raw_control(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return true;
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F)
            return true;
        if (s.compare(i, 3, "\xe2\x80\xae") == 0) return true;
    }
    return false;
}

TEST(XwfileMessages, NamesAndKeysFromOutsideNeverReachTheTerminalRaw) {
    TempDir dir;
    const std::string hostile =
        "\x1b]2;owned\x07\xe2\x80\xae\x9b"
        "31m";
    auto pilot = support::example_file("ACE.PLT");
    ASSERT_TRUE(dir.write(hostile + ".plt", pilot));
    ASSERT_TRUE(dir.write("B.PLT", pilot));
    const std::string named = dir.file(hostile + ".plt");
    const std::string missing = dir.file(hostile + "-gone.plt");
    ASSERT_TRUE(dir.write("key.json", std::vector<uint8_t>{}));
    {
        std::ofstream j(dir.file("key.json"));
        j << "{\"layout\": \"dos\", \""
          << "\\u001b]2;x\\u0007"
          << "\": 1}";
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"show of several files: headings", {"show", named, dir.file("B.PLT")}},
        {"a file that is not there", {"show", missing}},
        {"set of an unknown field", {"set", named, hostile + "=1"}},
        {"write echoes a key", {"write", dir.file("key.json"), dir.file("C.PLT")}},
        {"check names the file", {"check", named}},
        {"diff of files of other kinds", {"diff", named, missing}},
        {"an unknown command", {hostile}},
        {"an unknown option", {"show", "--" + hostile, named}},
    };
    for (const Case& c : cases) {
        result r = xw(c.args);
        EXPECT_FALSE(has_raw_control(r.out)) << c.what << ": " << r.out;
        EXPECT_FALSE(has_raw_control(r.err)) << c.what << ": " << r.err;
        EXPECT_FALSE(r.out.empty() && r.err.empty()) << c.what;
    }
    result shown = xw({"show", named, dir.file("B.PLT")});
    EXPECT_NE(shown.out.find("\\x1b]2;owned\\x07\\u{202e}\\x9b31m.plt: pilot"), std::string::npos)
        << shown.out;
}

}  // namespace
