#pragma once
// The commands of xwfile. Each command is one source file with one make_
// function; commands.cpp lists them, so a new command is one new file and
// one line there.
//
// A command says what it needs in its `needs`: which files it reads, which
// one it writes, which of the shared options it takes. The driver
// (run_command in commands.cpp) does all of that for it: it reads the files,
// refuses what may not be changed, keeps the backup, writes the file and
// says what changed. The command is left with its own work, in the hooks
// below that its needs call for.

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

// What a command needs of the driver, as flags.
using needs = unsigned;
namespace wants {
// Reads the files inputs() names one by one, going on past a file that
// cannot be read (show, dump, check).
inline constexpr needs reads_each = 1u << 0;
// Reads every one before the work starts, or does no work (get, diff, map).
inline constexpr needs reads_all = 1u << 1;
// Writes the one file it read, changed: never "-"; locked from the read to
// the replace; a cut-off file is refused (set, revive, po import, tour add).
inline constexpr needs writes_back = 1u << 2;
// Writes the file target() names, made from what is no game file (write);
// a file that holds those bytes already is left alone.
inline constexpr needs writes_made = 1u << 3;
// Either way, a file that looks like another game's pilot file is not
// written into without --force.
inline constexpr needs takes_type = 1u << 4;  // --type
// Keeps the file as it was in NAME~, unless --no-backup.
inline constexpr needs keeps_backup = 1u << 5;
// Takes --force, which writes into another game's pilot file all the same
// (a tour command: makes a tour edit the game would play otherwise).
inline constexpr needs takes_force = 1u << 6;
// Says what it changed, field by field, unless -q.
inline constexpr needs reports = 1u << 7;
// Reads its files as LFD files whatever their names (the tours).
inline constexpr needs reads_lfd = 1u << 8;
// Tells by its status whether it changed the file: 1 when the file was
// left as it was (po import).
inline constexpr needs tells_unchanged = 1u << 9;
}  // namespace wants

// The shared options as the command line gave them.
struct given_options {
    std::optional<file_kind> type;  // --type
    bool no_backup = false;
    bool force = false;
    bool quiet = false;
};

// A change a command made to the file it read.
struct change {
    std::vector<uint8_t> contents;  // the file's new bytes; the old ones leave it as it is
    std::string said;               // printed once it is written (or left), unless -q
};

class command {
  public:
    virtual ~command() = default;
    virtual const char* name() const = 0;
    virtual const char* summary() const = 0;
    virtual needs needed() const { return 0; }
    // Adds the command's own options and arguments to its subcommand; the
    // driver adds the shared ones its needs name.
    virtual void setup(CLI::App& sub) = 0;
    // A command of commands ("po export", "tour add"): its commands, each
    // with needs of its own; the driver runs the one named.
    virtual std::vector<command*> parts() { return {}; }

    // Before any file is read: what the command checks of its arguments,
    // reads that is no game file, or prints first. An exit status ends the
    // command.
    virtual std::optional<int> prepare(streams&) { return std::nullopt; }
    // The files read, as the command line names them.
    virtual std::vector<std::string> inputs() const { return {}; }

    // wants::reads_each: one file read, the index of its name in inputs(); its
    // status. Then finish, with the worst status and the files that could
    // not be read.
    virtual int each(loaded_file&, size_t, streams&) { return exit_ok; }
    virtual int finish(int status, size_t /*unreadable*/, streams&) { return status; }

    // wants::reads_all, and nothing written: the work on every file read.
    virtual int run(std::vector<loaded_file>&, streams&) { return exit_ok; }

    // wants::writes_back: whether the file read is one this command changes
    // (false with the reason on io.err), asked before it is refused for
    // being cut off; then the change, or nothing with the reason on io.err.
    virtual bool admits(const loaded_file&, streams&) { return true; }
    virtual std::optional<change> change_file(loaded_file&, streams&) { return std::nullopt; }

    // wants::writes_made: the file target() names, and its bytes, or nothing
    // with the reason on io.err.
    virtual std::string target() const { return {}; }
    virtual std::optional<std::vector<uint8_t>> make(streams&) { return std::nullopt; }

    given_options given;  // filled in by the command line
};

// The registered commands, in the order --help lists them.
std::vector<std::unique_ptr<command>> make_commands();

// A command as the command line reaches it: a command, or a command of a
// command ("tour add"), with the word that names the first ("tour").
struct reachable {
    CLI::App* app = nullptr;
    command* cmd = nullptr;
    std::string top;
};

// Puts the commands under `app`, each with its own options and the shared
// ones its needs name. The commands that run (a command of commands is not
// one of them), in the order they were put.
std::vector<reachable> attach_commands(CLI::App& app,
                                       const std::vector<std::unique_ptr<command>>& commands);

// Runs a command the command line named, after a successful parse: reads,
// works, writes as its needs say. The exit status.
int run_command(const reachable& r, streams& io);

// Loads a file for a command, or says why not on io.err ("xwfile: NAME: why").
// "-" is standard input, once in a command line. A file loaded to be
// changed is locked until it is replaced (or dropped): another xwfile that
// changes it waits its turn.
std::optional<loaded_file> load_for(const std::string& path, std::optional<file_kind> type,
                                    streams& io, bool to_change = false);

// Writes a file's new contents through host_io: the file as it was first
// copied to NAME~ (unless no_backup), then the new contents written beside
// it and renamed into place. `as_read` is the file as a load_for to change
// it read it; without, a file under the name is locked from here on. A file
// another program changed since it was read is not written. False, with the
// reason on io.err, when anything fails. The driver writes game files with
// it, through a link to the file it names; `through` refuses links.
bool save_file(const std::string& path, const std::vector<uint8_t>& contents, bool backup,
               streams& io, const host_io::file_start* as_read = nullptr,
               host_io::links through = host_io::links::follow);

// Whether a picture made by xwfile may go to `path`: only where nothing or a
// regular file stands, never through a link (someone else's, it may be, to
// a file of ours). False with the reason on io.err.
bool picture_may_go(const std::string& path, streams& io);

// Writes a picture where picture_may_go lets it: a new file, or a regular
// file replaced, never the file a link names. False with the reason on io.err.
bool save_picture(const std::string& path, const std::string& picture, streams& io);

// "xwfile: " and the text on io.err.
void complain(streams& io, const std::string& text);

}  // namespace xwfile
