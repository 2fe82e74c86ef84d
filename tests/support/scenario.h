#pragma once
// Helpers of the scenario tests: a scratch directory with files, and a way to
// run program code on the scripted terminal with its output and exit caught.
// Nothing here needs GTest: the whole-program fuzz targets use them too.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textscreen/cell_screen.h"
#include "textscreen/scripted_terminal.h"

namespace support {

// A fresh directory of its own, removed with all it holds when it goes,
// whatever permissions a run left on what is in it. It lies under $TMPDIR
// (else /tmp); with place::memory on /dev/shm where the system has it, for a
// fuzzer that writes a file for every input. Its name has no dot, as the
// programs look for one in the names they are given.
class TempDir {
  public:
    enum class place { tmpdir, memory };
    explicit TempDir(place where = place::tmpdir);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Whether the file now holds exactly these bytes.
    bool write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // The file's bytes; none when it cannot be read.
    std::vector<uint8_t> read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // What the directory holds, sorted; nothing when it cannot be read.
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

// Whether the text (code page bytes) stands anywhere on the screen, within
// one row.
bool screen_shows(const ts::CellScreen& s, std::string_view text);

// The code page characters of the whole screen, a line a row, without their
// colours.
std::string screen_text(const ts::CellScreen& s);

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

// Runs fn as a user whom permissions refuse what they refuse everyone but
// root: when we are root, in a child process with the rights of "nobody".
// fn's result, 0 to 254, comes back; -1 when the child did not run it.
int as_ordinary_user(const std::function<int()>& fn);

// Runs fn in a child process (to change its limits, say) and gives its
// result, 0 to 254; -1 when it did not end normally.
int in_child(const std::function<int()>& fn);

// Runs fn in a child process that may map only `extra` bytes more than it
// has mapped now: a program that holds a big file in memory fails there.
// 77 when the limit cannot be set here (or under the address sanitizer,
// which maps more than any such limit).
int with_memory_limit(unsigned long extra, const std::function<int()>& fn);
// The bytes of a sample file of examples/, as the generator writes them.
std::vector<uint8_t> example_file(const std::string& name);
// The path of a real file of the series in ../shared/real/ beside the
// source tree, or empty where it is not (the tree does not hold them).
std::string real_file_path(const std::string& name);
// The names of the sample files of examples/ that end in `suffix`, sorted.
std::vector<std::string> example_names(const std::string& suffix);

// Pads or cuts a text to a width.
std::string fit(const std::string& text, size_t width);

}  // namespace support
