#pragma once
// Helpers of the scenario tests: a scratch directory with files, and a way to
// run program code on the scripted terminal with its output and exit caught.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "textscreen/cell_screen.h"
#include "textscreen/scripted_terminal.h"

namespace support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::string path_;
};

struct RunResult {
    int status = -1;
    std::string out;         // what went to standard output
    std::string err;         // what went to standard error
    bool exhausted = false;  // the program waited for input beyond the script
};

// Runs fn with standard output captured and program exits turned into a
// return: status is fn's result or the status it exited with.
RunResult run_captured(const std::function<int()>& fn);

// One row of a screen, or part of one, as text (code page bytes).
inline std::string row(const ts::CellScreen& s, int r, int col = 0, int width = ts::screen_cols) {
    return s.row_text(r, col, width);
}

// While it lives, files this process writes cannot grow past `bytes`: a write
// beyond fails as it would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long saved_cur_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// Pads or cuts a text to a width.
std::string fit(const std::string& text, size_t width);

}  // namespace support
