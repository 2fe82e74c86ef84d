#include "xwfile/program.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <new>
#include <stdexcept>

#include "text/printable.h"

namespace xwfile {

namespace {

constexpr const char* version_text = "xwfile 1.0.0";

}  // namespace

int run(std::vector<std::string> args, streams& io) {
    CLI::App app{
        "Shows, dumps, writes, edits and compares the pilot (.plt) and mission (.xwi)\n"
        "files of X-Wing, every byte by name.",
        "xwfile"};
    app.set_version_flag("--version", version_text);
    app.require_subcommand(1);
    app.fallthrough(false);
    auto commands = make_commands();
    std::vector<std::pair<CLI::App*, command*>> subs;
    for (auto& c : commands) {
        CLI::App* sub = app.add_subcommand(c->name(), c->summary());
        c->setup(*sub);
        subs.emplace_back(sub, c.get());
    }
    if (args.empty() || (!args[0].empty() && args[0][0] != '-')) {
        bool known = false;
        std::string names;
        for (auto& [sub, c] : subs) {
            known = known || (!args.empty() && args[0] == c->name());
            names += names.empty() ? c->name() : std::string(", ") + c->name();
        }
        if (!known) {
            if (args.empty())
                io.err << "xwfile: a command is wanted: " << names << "\n";
            else
                io.err << "xwfile: no command named " << text::printable(args[0])
                       << "; the commands are " << names << "\n";
            io.err << "Run 'xwfile --help' for the commands, 'xwfile COMMAND --help' for one.\n";
            return exit_trouble;
        }
    }
    // CLI11 takes the arguments without the program's name, last first.
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        io.out << app.help();
        return exit_ok;
    } catch (const CLI::CallForAllHelp&) {
        io.out << app.help("", CLI::AppFormatMode::All);
        return exit_ok;
    } catch (const CLI::CallForVersion&) {
        io.out << version_text << "\n";
        return exit_ok;
    } catch (const CLI::ParseError& e) {
        // A subcommand's own --help arrives here as a success.
        if (e.get_exit_code() == 0) {
            for (auto& [sub, c] : subs) {
                if (sub->parsed()) {
                    io.out << sub->help();
                    return exit_ok;
                }
            }
            io.out << app.help();
            return exit_ok;
        }
        io.err << "xwfile: " << text::printable(e.what()) << "\n";
        io.err << "Run 'xwfile --help' for the commands, 'xwfile COMMAND --help' for one.\n";
        return exit_trouble;
    }
    for (auto& [sub, c] : subs) {
        if (!sub->parsed()) continue;
        try {
            return c->run(io);
        } catch (const std::bad_alloc&) {
            // Whatever was being built is gone with the stack; nothing was
            // written, as every write comes after the whole is made.
            io.err << "xwfile: " << c->name() << ": out of memory\n";
        } catch (const std::length_error&) {
            io.err << "xwfile: " << c->name() << ": out of memory (a size beyond any limit)\n";
        }
        return exit_trouble;
    }
    return exit_trouble;
}

}  // namespace xwfile
