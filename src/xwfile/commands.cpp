/*
 * Puts the commands on the command line and runs the one that was named. attach_commands walks the
 * command tree and makes a CLI11 subcommand for each entry, with options that write straight into
 * the command objects; after the parse, run_command calls prepare, asks for the inputs, and takes
 * one path by the needs flags: change a file, make a file, or read files one by one or together.
 * The paths that load for a command go through load_for, and the writing ones end in save_file,
 * which refuses, locks, backs up and replaces in that order. Messages pass through complain.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "host_io/host_io.h"
#include "pilot_file/layout.h"
#include "text/printable.h"
#include "xwfile/changes.h"
#include "xwfile/command.h"
#include "xwfile/commands_list.h"

namespace xwfile {

// The one list of commands.
std::vector<std::unique_ptr<command>> make_commands() {
    std::vector<std::unique_ptr<command>> list;
    list.push_back(make_show_command());
    list.push_back(make_dump_command());
    list.push_back(make_write_command());
    list.push_back(make_set_command());
    list.push_back(make_get_command());
    list.push_back(make_revive_command());
    list.push_back(make_diff_command());
    list.push_back(make_check_command());
    list.push_back(make_map_command());
    list.push_back(make_po_command());
    list.push_back(make_tour_command());
    list.push_back(make_lfd_command());
    return list;
}

namespace {

// The options keep references into c.given, so the command must stay alive and in place until the
// parse is over. The list holds commands by unique_ptr, so growing it does not move them.
void add_shared_options(CLI::App& sub, command& c) {
    const needs n = c.needed();
    given_options& opt = c.given;
    // A command that reads LFD files gets no --type, because run_command fixes its kind to lfd and
    // would not look at the option.
    if ((n & wants::takes_type) && !(n & wants::reads_lfd)) {
        sub.add_option_function<std::string>(
               "--type",
               [&opt](const std::string& v) {
                   opt.type = parse_kind(v);
                   // An unknown kind ends the parse here, before run_command and so before a file
                   // is read or written.
                   if (!opt.type)
                       throw CLI::ValidationError("--type", "must be " + kind_names(", "));
               },
               "read the files as files of that kind, whatever their names")
            ->type_name(kind_names());
    }
    if (n & wants::keeps_backup)
        sub.add_flag("--no-backup", opt.no_backup, "do not keep the file as it was in NAME~");
    if (n & wants::takes_force)
        sub.add_flag("--force", opt.force,
                     (n & wants::reads_lfd) ? "make a change to a tour that the game would play "
                                              "otherwise all the same"
                     : (n & wants::writes_made)
                         ? "write over a file of another kind, or one that looks like another "
                           "game's pilot file, all the same"
                         : "write into a file that looks like another game's pilot file all the "
                           "same");
    if (n & wants::reports)
        sub.add_flag("-q,--quiet", opt.quiet, "print nothing of what was changed");
}

// After a change was saved: one line per changed field on io.out, as diff
// prints them ("rank: 2 (Lieutenant) -> 3 (Captain)").
void report_changes(const loaded_file& before, const std::vector<uint8_t>& after, streams& io) {
    // The records may hold the change already; the bytes as read do not.
    loaded_file was = view_bytes(before.path, before.kind, before.bytes);
    // Both views take the path and kind of the file as read, so the two sides differ in their
    // bytes alone.
    loaded_file now = view_bytes(before.path, before.kind, after);
    io.out << field_changes(was, now, "the file as it was", "the file as it is");
}

// For the commands that write into their file: false, with a word on
// io.err, for "-", which names no file that could be changed.
bool names_a_file(const std::string& path, const std::string& command, streams& io) {
    if (path != "-") return true;
    complain(io, command + " writes into a file, and - names none here (a file named - is ./-)");
    return false;
}

// The worst status wins, which rests on the order ok 0, different 1, trouble 2: results of 1,
// unreadable and 0 give 2. A new status must fit that order.
int read_each(command& c, const std::vector<std::string>& in, std::optional<file_kind> type,
              streams& io) {
    int status = exit_ok;
    size_t unreadable = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        auto f = load_for(in[i], type, io);
        if (!f) {
            status = exit_trouble;
            ++unreadable;
            // The index still moves on, so each() gets the place of the name in inputs(), not the
            // number of files read so far.
            continue;
        }
        status = std::max(status, c.each(*f, i, io));
    }
    // Called even when no file could be read, so a command can close what prepare opened, as dump
    // closes its array.
    return c.finish(status, unreadable, io);
}

int read_all(command& c, const std::vector<std::string>& in, std::optional<file_kind> type,
             streams& io) {
    // Every file is tried, so that each one that cannot be read is named.
    std::vector<loaded_file> files;
    bool ok = true;
    for (const std::string& path : in) {
        auto f = load_for(path, type, io);
        if (f)
            files.push_back(std::move(*f));
        else
            ok = false;
    }
    // With one file missing the rest would have moved up in the vector, so run is called only when
    // files[i] belongs to the i-th input.
    return ok ? c.run(files, io) : exit_trouble;
}

// Another game's pilot file (talmo's rule, pilot::looks_foreign) is not
// written into without --force: true, with the reason on io.err, when the
// file is refused.
bool refuse_foreign(const loaded_file& f, bool force, streams& io) {
    // The test for empty bytes must stand before bytes[0] is read; an empty file is not refused
    // here.
    if (force || f.kind != file_kind::pilot || f.bytes.empty() ||
        !pilot::looks_foreign(f.bytes.size(), f.bytes[0]))
        return false;
    complain(io, f.path + " does not look like an X-Wing pilot file (" +
                     std::to_string(f.bytes.size()) + " bytes) and was not written (--force " +
                     "writes it all the same)");
    return true;
}

// The file stays in f, and locked, from the load to the return, so the checks, the change and the
// replace all concern the same bytes. Each refusal comes before save_file, and so before a backup
// is made.
int change_back(command& c, needs n, const std::string& path, std::optional<file_kind> type,
                const std::string& word, streams& io) {
    if (!names_a_file(path, word, io)) return exit_trouble;
    auto f = load_for(path, type, io, true);
    if (!f || !c.admits(*f, io)) return exit_trouble;
    if (f->cut_off()) {
        complain(io, path + " is cut off (" + f->missing +
                         "); only a whole file is changed, and this one was not");
        return exit_trouble;
    }
    if (refuse_foreign(*f, c.given.force, io)) return exit_trouble;
    auto ch = c.change_file(*f, io);
    if (!ch) return exit_trouble;
    // The bytes decide, not the fact that a command ran: setting a field to the value it has
    // already writes nothing and leaves the last backup alone.
    bool changed = ch->contents != f->bytes;
    // Handing over f->source tells save_file that the file is held already and lets it see whether
    // another program changed it since the read.
    if (changed && !save_file(path, ch->contents, (n & wants::keeps_backup) && !c.given.no_backup,
                              io, &f->source))
        return exit_trouble;
    // An unchanged file gives 1 to a command with tells_unchanged and 0 to the others; a changed
    // one gives 0 to both.
    const int status = !changed && (n & wants::tells_unchanged) ? exit_different : exit_ok;
    // Quiet drops the command's own words as well as the field list, but leaves the status as it
    // is.
    if ((n & wants::reports) && c.given.quiet) return status;
    io.out << ch->said;
    if (changed && (n & wants::reports)) report_changes(*f, ch->contents, io);
    return status;
}

// Here the new bytes are made before the target is opened, so a failed make leaves the file under
// that name untouched.
int make_new(command& c, needs n, const std::string& word, streams& io) {
    const std::string path = c.target();
    if (!names_a_file(path, word, io)) return exit_trouble;
    auto made = c.make(io);
    if (!made) return exit_trouble;
    // A file that holds these bytes already is left alone: no backup, no new time.
    host_io::file_start present;
    // A failed read, such as when nothing has that name yet, is no error here; it just means there
    // is no match and the work goes on.
    if (host_io::read_whole(path, made->size(), present).ok() && present.bytes == *made)
        return exit_ok;
    // What is there already may be another game's pilot file under a
    // pilot's name: it is not written over without --force.
    if (std::string ignored; !c.given.force) {
        // The reason for a failed load is dropped on purpose: a file that cannot be loaded cannot
        // be judged foreign, and save_file makes its own checks of what stands there.
        auto there = load_file(path, c.given.type, ignored);
        if (there && refuse_foreign(*there, false, io)) return exit_trouble;
    }
    // No file_start is passed, so save_file takes the lock on an existing file itself.
    return save_file(path, *made, (n & wants::keeps_backup) && !c.given.no_backup, io)
               ? exit_ok
               : exit_trouble;
}

// Goes down through parts() depth first and hands `top` on unchanged, so that "tour add" is
// recorded with "tour". A command with parts still gets its own setup and shared options, but no
// entry in `out`.
void attach(CLI::App& parent, command& c, const std::string& top, std::vector<reachable>& out) {
    CLI::App* sub = parent.add_subcommand(c.name(), c.summary());
    c.setup(*sub);
    add_shared_options(*sub, c);
    std::vector<command*> parts = c.parts();
    if (parts.empty()) {
        out.push_back({sub, &c, top});
        return;
    }
    // Exactly one part must be named, so the bare word of such a command fails in the parse and
    // never reaches run_command.
    sub->require_subcommand(1);
    for (command* p : parts) attach(*sub, *p, top, out);
}

}  // namespace

std::vector<reachable> attach_commands(CLI::App& app,
                                       const std::vector<std::unique_ptr<command>>& commands) {
    // The entries hold plain pointers to the subcommands and commands; both `app` and `commands`
    // must outlive them.
    std::vector<reachable> out;
    for (const auto& c : commands) attach(app, *c, c->name(), out);
    return out;
}

int run_command(const reachable& r, streams& io) {
    command& c = *r.cmd;
    const needs n = c.needed();
    // Runs before inputs() and target() are asked, so prepare may still settle what they return.
    if (auto status = c.prepare(io)) return *status;
    std::optional<file_kind> type = n & wants::reads_lfd ? file_kind::lfd : c.given.type;
    std::vector<std::string> in = c.inputs();
    // The writing needs are tested before the reading ones, so a command with both is run as a
    // writer. at(0) throws if such a command names no input. Messages use r.top, so "tour add -"
    // is answered in the name of "tour".
    if (n & wants::writes_back) return change_back(c, n, in.at(0), type, r.top, io);
    if (n & wants::writes_made) return make_new(c, n, r.top, io);
    if (n & wants::reads_each) return read_each(c, in, type, io);
    if (n & wants::reads_all) return read_all(c, in, type, io);
    // A command with none of these four flags still runs, with an empty list of files.
    std::vector<loaded_file> none;
    return c.run(none, io);
}

void complain(streams& io, const std::string& text) {
    // Names and keys in a message came from outside: none reaches the
    // terminal raw.
    io.err << "xwfile: " << text::printable(text) << "\n";
}

std::optional<loaded_file> load_for(const std::string& path, std::optional<file_kind> type,
                                    streams& io, bool to_change) {
    std::string why;
    // In "diff - -" the first load takes the stream and the second stops here, instead of reading
    // an input that is already used up.
    if (path == "-" && io.input_taken) {
        complain(io, "standard input is read once; name the other files");
        return std::nullopt;
    }
    // Set before the read, so standard input counts as taken even when loading it fails.
    if (path == "-") io.input_taken = true;
    // "-" is standard input; a file of that name is "./-".
    auto f = path == "-" ? load_stream(io.in, path, type, why)
                         : load_file(path, type, why,
                                     to_change ? host_io::hold::locked : host_io::hold::open);
    if (!f) complain(io, why);
    return f;
}

}  // namespace xwfile

namespace xwfile {

namespace {

// A link is refused even if it leads to a regular file. `exists` is given back apart, so the
// caller can tell a free name, which is fine for a backup, from one that is taken by something
// else.
bool is_regular_not_link(const std::string& path, bool& exists) {
    host_io::probe_result p = host_io::probe(path);
    exists = p.exists();
    return p.kind == host_io::entry_kind::regular && !p.link;
}

}  // namespace

// The order matters: look, refuse, lock, compare with what was read, back up, replace. Until the
// replace a failure leaves the file itself untouched.
bool save_file(const std::string& path, const std::vector<uint8_t>& contents, bool backup,
               streams& io, const host_io::file_start* as_read, host_io::links through) {
    host_io::probe_result target = host_io::probe(path);
    bool target_exists = target.resolves();
    // What the write would refuse is refused before a backup is made.
    if (target_exists && target.kind != host_io::entry_kind::regular) {
        complain(io, path + " is not a regular file and was not written");
        return false;
    }
    if (target_exists && !target.write_bits) {
        complain(io, path + " is not writable (it has no write permission) and was not written");
        return false;
    }
    if (target_exists && !target.writable) {
        complain(io, path + " is not writable (" + std::strerror(target.write_error) +
                         ") and was not written");
        return false;
    }
    // Held from here to the replace, so that another xwfile waits its turn;
    // a file loaded to be changed is held since it was read.
    host_io::file_start held;
    if (target_exists && as_read == nullptr) {
        host_io::outcome o = host_io::read_start(path, 0, held, host_io::hold::locked);
        if (!o.ok()) {
            complain(io, path + " could not be opened: " + host_io::describe(o) +
                             "; it was not written");
            return false;
        }
        as_read = &held;
    }
    // Stands before the backup, so a file changed by someone else does not push the last backup
    // out of NAME~.
    if (as_read != nullptr && host_io::changed_since(path, *as_read)) {
        complain(io, path +
                         " was changed by another program since it was read; it was not "
                         "written (run the command again to change it as it is now)");
        return false;
    }
    bool have_backup = false;
    const std::string bak = path + "~";
    // A new file has nothing to keep. With target_exists true, as_read is set by the caller or by
    // the lock above, so it can be followed below.
    if (backup && target_exists) {
        bool bak_exists = false;
        bool bak_regular = is_regular_not_link(bak, bak_exists);
        if (bak_exists && !bak_regular) {
            complain(io, bak + " is not a regular file and is left as it is; " + path +
                             " was not written (--no-backup writes it without a backup)");
            return false;
        }
        // Always a new file, renamed over the last backup: it takes nothing
        // of that file's owner, group or permissions.
        host_io::outcome o = host_io::write_backup(bak, nullptr, 0, *as_read);
        if (!o.ok()) {
            // The hint to use --no-backup is given only when the backup could not be opened, not
            // for other failures.
            complain(io, "the backup " + bak + " could not be written: " + host_io::describe(o) +
                             "; " + path + " was not written" +
                             (o.st == host_io::status::open_failed
                                  ? " (--no-backup writes it without a backup)"
                                  : ""));
            return false;
        }
        have_backup = true;
    }
    host_io::outcome o =
        host_io::replace(path, contents.data(), contents.size(), "", have_backup, nullptr, through);
    // ELOOP means a link at the path only when links are refused; when they are followed it falls
    // through to the general message.
    if (o.st == host_io::status::open_failed && o.error == ELOOP &&
        through == host_io::links::refuse) {
        // A link planted since the look above.
        complain(io, path + " is a symbolic link and was not written");
        return false;
    }
    // Must be tested before the general failure below, whose "it is as it was" would be untrue for
    // a file written over in part.
    if (o.st == host_io::status::damaged) {
        complain(io, path + " could not be written whole (" + std::strerror(o.error) +
                         "): it was written over in part and is damaged; " +
                         (have_backup ? bak + " holds it as it was"
                                      : std::string("no backup of it was made")));
        return false;
    }
    if (!o.ok()) {
        complain(io, path + " could not be written: " + host_io::describe(o) +
                         (target_exists ? "; it is as it was" : ""));
        return false;
    }
    return true;
}

bool picture_may_go(const std::string& path, streams& io) {
    host_io::probe_result p = host_io::probe(path);
    const char* rule = "; a picture goes only where a regular file or nothing stands";
    // Tested first, because `kind` can say regular for a link that leads to a regular file.
    if (p.link) {
        complain(io, path + " is a symbolic link" +
                         (p.kind == host_io::entry_kind::dangling_link ? " to nothing" : "") +
                         rule + ", and it was not written");
        return false;
    }
    // A name that cannot be looked at is not taken for a free one.
    if (p.kind == host_io::entry_kind::unseen) {
        complain(
            io, path + " cannot be looked at (" + std::strerror(p.error) + "); it was not written");
        return false;
    }
    if (p.exists() && p.kind != host_io::entry_kind::regular) {
        complain(io, path + " is " + (p.text.empty() ? "not a regular file" : p.text) + rule +
                         ", and it was not written");
        return false;
    }
    return true;
}

bool save_picture(const std::string& path, const std::string& picture, streams& io) {
    // This look gives the clear reason early; links::refuse below covers a link that appears
    // between the look and the write. Pictures get no backup.
    if (!picture_may_go(path, io)) return false;
    return save_file(path, std::vector<uint8_t>(picture.begin(), picture.end()), false, io, nullptr,
                     host_io::links::refuse);
}

}  // namespace xwfile
