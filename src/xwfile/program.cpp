#include "xwfile/program.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <new>
#include <stdexcept>

#include "text/nearest.h"
#include "text/printable.h"

namespace xwfile {

namespace {

constexpr const char* version_text = "xwfile 1.0.0";

// CLI11's messages in the words of the rest of the program.
std::string plain_words(const CLI::ParseError& e) {
    std::string what = e.what();
    const std::string missing = " required ";
    size_t at = what.find(missing);
    // "--type: 1 required pilot|mission missing"
    if (at != std::string::npos && what.rfind(" missing") == what.size() - 8 &&
        what.compare(0, 1, "-") == 0) {
        size_t colon = what.find(':');
        std::string wanted =
            what.substr(at + missing.size(), what.size() - 8 - at - missing.size());
        return what.substr(0, colon) + " needs a value (" + wanted + ")";
    }
    const std::string extra = "The following argument";
    if (what.rfind(extra, 0) == 0) {
        size_t colon = what.find(": ");
        return "more arguments than the command takes: " + what.substr(colon + 2);
    }
    return what;
}

}  // namespace

int run(std::vector<std::string> args, streams& io) {
    CLI::App app{
        "Shows, dumps, writes, edits, checks and compares the pilot (.plt), mission (.xwi),\n"
        "briefing (.brf) and LFD resource (.lfd) files of X-Wing, every byte by name.",
        "xwfile"};
    app.set_version_flag("--version", version_text);
    app.require_subcommand(1);
    app.fallthrough(false);
    auto commands = make_commands();
    std::vector<reachable> runs = attach_commands(app, commands);
    // The commands as the first word names them.
    std::vector<std::pair<CLI::App*, command*>> subs;
    for (auto& c : commands) subs.emplace_back(app.get_subcommand(c->name()), c.get());
    const char* const try_help =
        "Run 'xwfile --help' for the commands, 'xwfile COMMAND --help' for one.\n";
    std::string names;
    for (auto& [sub, c] : subs) names += names.empty() ? c->name() : std::string(", ") + c->name();
    // The options as a user types them, before "--": --version anywhere
    // gives the version, and an option the command does not know is named.
    CLI::App* current = &app;
    std::string command_word;
    bool help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") break;
        if (a == "--version") {
            io.out << version_text << "\n";
            return exit_ok;
        }
        if (a == "--help" || a == "-h" || a == "--help-all") {
            help = true;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            if (current != &app) {
                // A command of commands ("po export") takes the options of the inner one.
                auto inners = current->get_subcommands([](CLI::App*) { return true; });
                if (inners.empty()) continue;  // an argument of the command
                CLI::App* found = nullptr;
                std::vector<std::string> inner_names;
                for (CLI::App* inner : inners) {
                    inner_names.push_back(inner->get_name());
                    if (inner->get_name() == a) found = inner;
                }
                if (found == nullptr) {
                    if (help) break;
                    std::string listed;
                    for (const std::string& n : inner_names)
                        listed += (listed.empty() ? "" : ", ") + n;
                    io.err << "xwfile: " << command_word << " has no command named "
                           << text::printable(a) << text::did_you_mean(a, inner_names)
                           << " (its commands are " << listed << ")\n"
                           << try_help;
                    return exit_trouble;
                }
                current = found;
                command_word += " " + a;
                continue;
            }
            CLI::App* sub = nullptr;
            for (auto& [s, c] : subs) {
                if (a == c->name()) sub = s;
            }
            if (sub == nullptr) {
                if (help) break;  // "xwfile --help frob": the help says what there is
                std::vector<std::string> command_names;
                for (auto& [s, c] : subs) command_names.emplace_back(c->name());
                std::string near = text::did_you_mean(a, command_names);
                io.err << "xwfile: no command named " << text::printable(a)
                       << (near.empty() ? "; the commands are " + names
                                        : near + " (the commands are " + names + ")")
                       << "\n"
                       << try_help;
                return exit_trouble;
            }
            current = sub;
            command_word = a;
            continue;
        }
        std::string name = a.substr(0, a.find('='));
        // Single-letter options may be run together ("-qo"): the first names them.
        if (name.size() > 2 && name[1] != '-') name = name.substr(0, 2);
        const CLI::Option* opt = current->get_option_no_throw(name);
        if (opt == nullptr) {
            // A command's option typed before the command is named as such.
            std::string owner;
            for (auto& [sub, c] : subs) {
                if (owner.empty() && current == &app && sub->get_option_no_throw(name) != nullptr)
                    owner = c->name();
            }
            io.err << "xwfile: "
                   << (owner.empty() ? "unknown option " + text::printable(name) +
                                           (command_word.empty() ? "" : " for " + command_word)
                                     : text::printable(name) + " goes after the command (xwfile " +
                                           owner + " " + text::printable(name) + " ...)")
                   << "\n"
                   << try_help;
            return exit_trouble;
        }
        // The value of an option that takes one is no option, whatever it looks like.
        if (opt->get_expected_min() > 0 && a.find('=') == std::string::npos &&
            name.size() == a.size())
            ++i;
    }
    if (current == &app && !help) {
        io.err << "xwfile: a command is wanted: " << names << "\n" << try_help;
        return exit_trouble;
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
        io.err << "xwfile: " << text::printable(plain_words(e)) << "\n" << try_help;
        return exit_trouble;
    }
    for (const reachable& r : runs) {
        if (!r.app->parsed()) continue;
        try {
            return run_command(r, io);
        } catch (const std::bad_alloc&) {
            // Whatever was being built is gone with the stack; nothing was
            // written, as every write comes after the whole is made.
            io.err << "xwfile: " << r.top << ": out of memory\n";
        } catch (const std::length_error&) {
            io.err << "xwfile: " << r.top << ": out of memory (a size beyond any limit)\n";
        }
        return exit_trouble;
    }
    return exit_trouble;
}

}  // namespace xwfile
