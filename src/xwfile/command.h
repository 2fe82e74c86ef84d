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
    bool input_taken = false;  // standard input was read as a file ("-") already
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
struct force_option {
    bool force = false;
};
void add_force_option(CLI::App& sub, force_option& opt);

// Another game's pilot file (talmo's rule, pilot::looks_foreign) is not
// written into without --force: true, with the reason on io.err, when the
// file is refused.
bool refuse_foreign(const loaded_file& f, const force_option& opt, streams& io);
struct quiet_option {
    bool quiet = false;
};
void add_quiet_option(CLI::App& sub, quiet_option& opt);

// After a change was saved: one line per changed field on io.out, as diff
// prints them ("rank: 2 (Lieutenant) -> 3 (Captain)"), unless quiet.
void report_changes(const loaded_file& before, const std::vector<uint8_t>& after,
                    const quiet_option& quiet, streams& io);

// Loads a file for a command, or says why not on io.err ("xwfile: NAME: why").
// "-" is standard input, once in a command line. A file loaded to be
// changed is locked until it is replaced (or dropped): another xwfile that
// changes it waits its turn.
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

// For the commands that write into their file: false, with a word on
// io.err, for "-", which names no file that could be changed.
bool names_a_file(const std::string& path, const char* command, streams& io);

// "xwfile: " and the text on io.err.
void complain(streams& io, const std::string& text);

}  // namespace xwfile
