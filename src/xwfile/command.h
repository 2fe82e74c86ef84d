#pragma once
// The commands of xwfile. Each command is one source file with one make_
// function; commands.cpp lists them, so a new command is one new file and
// one line there.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "xwfile/loaded_file.h"

namespace CLI {
class App;
}

namespace xwfile {

// Where a command reads and writes: the program's standard streams, or a
// test's strings.
struct streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Exit statuses, as diff(1) has them.
inline constexpr int exit_ok = 0;
inline constexpr int exit_different = 1;
inline constexpr int exit_trouble = 2;

class command {
  public:
    virtual ~command() = default;
    virtual const char* name() const = 0;
    virtual const char* summary() const = 0;
    // Adds the command's options and arguments to its subcommand.
    virtual void setup(CLI::App& sub) = 0;
    // Runs after a successful parse; returns the exit status.
    virtual int run(streams& io) = 0;
};

// The registered commands, in the order --help lists them.
std::vector<std::unique_ptr<command>> make_commands();

// Options several commands share.
struct type_option {
    std::optional<file_kind> forced;
};
void add_type_option(CLI::App& sub, type_option& opt);
struct backup_option {
    bool no_backup = false;
};
void add_backup_option(CLI::App& sub, backup_option& opt);

// Loads a file for a command, or says why not on io.err ("xwfile: NAME: why").
// A file loaded to be changed is locked until it is replaced (or dropped):
// another xwfile that changes it waits its turn.
std::optional<loaded_file> load_for(const std::string& path, const type_option& type, streams& io,
                                    bool to_change = false);

// Writes a file's new contents through host_io: the file as it was first
// copied to NAME~ (unless no_backup), then the new contents written beside
// it and renamed into place. `as_read` is the file as a load_for to change
// it read it; without, a file under the name is locked from here on. A file
// another program changed since it was read is not written. False, with the
// reason on io.err, when anything fails.
bool save_file(const std::string& path, const std::vector<uint8_t>& contents, bool backup,
               streams& io, const host_io::file_start* as_read = nullptr);

// "xwfile: " and the text on io.err.
void complain(streams& io, const std::string& text);

}  // namespace xwfile
