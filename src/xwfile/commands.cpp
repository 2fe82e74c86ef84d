#include <CLI/CLI.hpp>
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
    return list;
}

void add_type_option(CLI::App& sub, type_option& opt) {
    sub.add_option_function<std::string>(
           "--type",
           [&opt](const std::string& v) {
               opt.forced = parse_kind(v);
               if (!opt.forced) throw CLI::ValidationError("--type", "must be " + kind_names(", "));
           },
           "read the files as files of that kind, whatever their names")
        ->type_name(kind_names());
}

void add_backup_option(CLI::App& sub, backup_option& opt) {
    sub.add_flag("--no-backup", opt.no_backup, "do not keep the file as it was in NAME~");
}

void add_force_option(CLI::App& sub, force_option& opt) {
    sub.add_flag("--force", opt.force,
                 "write into a file that looks like another game's pilot file all the same");
}

bool refuse_foreign(const loaded_file& f, const force_option& opt, streams& io) {
    if (opt.force || f.kind != file_kind::pilot || f.bytes.empty() ||
        !pilot::looks_foreign(f.bytes.size(), f.bytes[0]))
        return false;
    complain(io, f.path + " does not look like an X-Wing pilot file (" +
                     std::to_string(f.bytes.size()) + " bytes) and was not written (--force " +
                     "writes it all the same)");
    return true;
}

void add_quiet_option(CLI::App& sub, quiet_option& opt) {
    sub.add_flag("-q,--quiet", opt.quiet, "print nothing of what was changed");
}

void report_changes(const loaded_file& before, const std::vector<uint8_t>& after,
                    const quiet_option& quiet, streams& io) {
    if (quiet.quiet) return;
    // The records may hold the change already; the bytes as read do not.
    loaded_file was = view_bytes(before.path, before.kind, before.bytes);
    loaded_file now = view_bytes(before.path, before.kind, after);
    io.out << field_changes(was, now, "the file as it was", "the file as it is");
}

bool names_a_file(const std::string& path, const char* command, streams& io) {
    if (path != "-") return true;
    complain(io, std::string(command) +
                     " writes into a file, and - names none here (a file named - is ./-)");
    return false;
}

void complain(streams& io, const std::string& text) {
    // Names and keys in a message came from outside: none reaches the
    // terminal raw.
    io.err << "xwfile: " << text::printable(text) << "\n";
}

std::optional<loaded_file> load_for(const std::string& path, const type_option& type, streams& io,
                                    bool to_change) {
    std::string why;
    if (path == "-" && io.input_taken) {
        complain(io, "standard input is read once; name the other files");
        return std::nullopt;
    }
    if (path == "-") io.input_taken = true;
    // "-" is standard input; a file of that name is "./-".
    auto f = path == "-" ? load_stream(io.in, path, type.forced, why)
                         : load_file(path, type.forced, why,
                                     to_change ? host_io::hold::locked : host_io::hold::open);
    if (!f) complain(io, why);
    return f;
}

}  // namespace xwfile

namespace xwfile {

namespace {

bool is_regular_not_link(const std::string& path, bool& exists) {
    host_io::probe_result p = host_io::probe(path);
    exists = p.exists();
    return p.kind == host_io::entry_kind::regular && !p.link;
}

}  // namespace

bool save_file(const std::string& path, const std::vector<uint8_t>& contents, bool backup,
               streams& io, const host_io::file_start* as_read) {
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
    if (as_read != nullptr && host_io::changed_since(path, *as_read)) {
        complain(io, path +
                         " was changed by another program since it was read; it was not "
                         "written (run the command again to change it as it is now)");
        return false;
    }
    bool have_backup = false;
    const std::string bak = path + "~";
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
            complain(io, "the backup " + bak + " could not be written: " + host_io::describe(o) +
                             "; " + path + " was not written" +
                             (o.st == host_io::status::open_failed
                                  ? " (--no-backup writes it without a backup)"
                                  : ""));
            return false;
        }
        have_backup = true;
    }
    host_io::outcome o = host_io::replace(path, contents.data(), contents.size(), "", have_backup);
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

}  // namespace xwfile
