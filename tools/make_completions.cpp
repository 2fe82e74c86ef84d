// Writes xwfile's shell completions for bash and zsh from the program's own
// command table and the field tables, so that they never lag behind either:
//
//   make_completions bash FILE      the script for bash-completion
//   make_completions zsh FILE       the _xwfile function for zsh

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "mission_file/fields.h"
#include "pilot_file/fields.h"
#include "xwfile/check_rules.h"
#include "xwfile/command.h"
#include "xwfile/loaded_file.h"

namespace {

struct option_info {
    std::vector<std::string> names;  // "-o", "--output"
    std::string help;
    bool takes_value = false;
};

struct command_info {
    std::string name, summary;  // a command of a command is "tour add"
    std::vector<option_info> options;
    std::vector<std::string> subcommands;  // of "tour": list, add, ...
};

std::vector<option_info> options_of(CLI::App* sub) {
    std::vector<option_info> out;
    for (const CLI::Option* o : sub->get_options()) {
        if (o->nonpositional() == false) continue;
        option_info oi;
        for (const std::string& s : o->get_snames()) oi.names.push_back("-" + s);
        for (const std::string& l : o->get_lnames()) oi.names.push_back("--" + l);
        oi.help = o->get_description();
        oi.takes_value = o->get_expected_min() > 0;
        out.push_back(oi);
    }
    return out;
}

// The commands, each followed by its own commands (po export, tour add).
std::vector<command_info> commands() {
    CLI::App app{"", "xwfile"};
    std::vector<command_info> out;
    auto list = xwfile::make_commands();
    xwfile::attach_commands(app, list);
    for (auto& c : list) {
        CLI::App* sub = app.get_subcommand(c->name());
        command_info ci{c->name(), c->summary(), options_of(sub), {}};
        std::vector<command_info> inner;
        for (CLI::App* i : sub->get_subcommands({})) {
            ci.subcommands.push_back(i->get_name());
            inner.push_back(
                {ci.name + " " + i->get_name(), i->get_description(), options_of(i), {}});
        }
        out.push_back(ci);
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

// The names a user types for one table's fields: "rank", and "tod_status["
// for an array, whose index the user types.
std::vector<std::string> field_words(const fields::table& t) {
    std::vector<std::string> out;
    for (const fields::field& f : t.fields) {
        std::string n = f.name;
        if (f.type != fields::kind::reserved && fields::index_depth(f) > 0) n += "[";
        out.push_back(n);
    }
    return out;
}

std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Text for a single-quoted shell word.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string rule_words() {
    std::vector<std::string> names;
    for (const xwfile::rule_info& r : xwfile::check_rules()) names.push_back(r.name);
    return joined(names);
}

std::string kind_words() {
    std::string s = xwfile::kind_names(" ");
    return s;
}

void write_bash(std::ostream& o) {
    auto cmds = commands();
    o << "# bash completion for xwfile; made by make_completions from its command and field\n"
         "# tables. Installed in bash-completion's directory, or read with:\n"
         "#   source xwfile.bash\n\n";
    o << "_xwfile_pilot_fields=" << quoted(joined(field_words(pilot::pilot_fields))) << "\n";
    o << "_xwfile_header_fields=" << quoted(joined(field_words(mission::header_fields))) << "\n";
    o << "_xwfile_vehicle_fields=" << quoted(joined(field_words(mission::vehicle_fields))) << "\n";
    o << "_xwfile_object_fields=" << quoted(joined(field_words(mission::object_fields))) << "\n";
    o << "_xwfile_rules=" << quoted(rule_words()) << "\n";
    o << "_xwfile_kinds=" << quoted(kind_words()) << "\n\n";
    o << "# The options of each command, and those of them that take a value.\n"
         "_xwfile_options() {\n    case $1 in\n";
    for (const command_info& c : cmds) {
        std::vector<std::string> all, valued;
        for (const option_info& oi : c.options) {
            for (const std::string& n : oi.names) {
                all.push_back(n);
                if (oi.takes_value) valued.push_back(n);
            }
        }
        o << "        " << quoted(c.name) << ") _xwfile_all=" << quoted(joined(all))
          << " _xwfile_valued=" << quoted(joined(valued)) << " ;;\n";
    }
    o << "        *) _xwfile_all='--help --version' _xwfile_valued='' ;;\n    esac\n}\n\n";
    o << "# The commands of a command (tour add, po export).\n"
         "_xwfile_subcommands() {\n    case $1 in\n";
    for (const command_info& c : cmds) {
        if (!c.subcommands.empty())
            o << "        " << quoted(c.name) << ") _xwfile_sub=" << quoted(joined(c.subcommands))
              << " ;;\n";
    }
    o << "        *) _xwfile_sub='' ;;\n    esac\n}\n\n";
    std::vector<std::string> names;
    for (const command_info& c : cmds)
        if (c.name.find(' ') == std::string::npos) names.push_back(c.name);
    o << "_xwfile_commands=" << quoted(joined(names)) << "\n\n";
    o << R"SH(# The field names of a file's kind, told by its name as xwfile tells it:
# a pilot's, a mission's, or both when the name does not say.
_xwfile_fields() {
    local file=$1 cur=$2 suffix=$3 lower=${1,,} words=() w
    case $cur in
        vehicles\[*\].*) for w in $_xwfile_vehicle_fields; do words+=("${cur%%.*}.$w"); done ;;
        objects\[*\].*) for w in $_xwfile_object_fields; do words+=("${cur%%.*}.$w"); done ;;
        header.*) for w in $_xwfile_header_fields; do words+=("header.$w"); done ;;
        *)
            if [[ $lower != *.xwi ]]; then words+=($_xwfile_pilot_fields); fi
            if [[ $lower != *.plt ]]; then
                words+=($_xwfile_header_fields header. 'vehicles[' 'objects[')
            fi
            ;;
    esac
    local out=() c
    for w in "${words[@]}"; do
        [[ $w == "$cur"* ]] || continue
        # A name to be finished ("rank") takes the suffix; a part of one does not.
        case $w in *\[ | *.) out+=("$w") ;; *) out+=("$w$suffix") ;; esac
    done
    COMPREPLY=("${out[@]}")
    for c in "${out[@]}"; do
        case $c in *\[ | *. | *=) compopt -o nospace 2>/dev/null ;; esac
    done
}

_xwfile() {
    local cur prev words cword
    if declare -F _get_comp_words_by_ref >/dev/null; then
        _get_comp_words_by_ref -n =: cur prev words cword
    else
        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    fi
    # The command, and the words after it that are no options.
    local cmd='' i w skip='' args=()
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if [[ -n $skip ]]; then skip=''; continue; fi
        if [[ -z $cmd ]]; then
            [[ $w == -* ]] || cmd=$w
            continue
        fi
        _xwfile_subcommands "$cmd"
        if [[ -n $_xwfile_sub && $w != -* ]]; then
            cmd="$cmd $w"
            continue
        fi
        _xwfile_options "$cmd"
        if [[ $w == -* ]]; then
            [[ " $_xwfile_valued " == *" $w "* ]] && skip=1
            continue
        fi
        args+=("$w")
    done
    _xwfile_options "$cmd"
    if [[ -z $cmd ]]; then
        COMPREPLY=($(compgen -W "$_xwfile_commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
        --type) COMPREPLY=($(compgen -W "$_xwfile_kinds" -- "$cur")); return ;;
        --ignore) COMPREPLY=($(compgen -W "$_xwfile_rules" -- "$cur")); return ;;
        -o | --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$_xwfile_all" -- "$cur"))
        return
    fi
    _xwfile_subcommands "$cmd"
    if [[ -n $_xwfile_sub ]]; then
        COMPREPLY=($(compgen -W "$_xwfile_sub" -- "$cur"))
        return
    fi
    # The fields of set and get follow their file.
    if [[ ($cmd == set || $cmd == get) && ${#args[@]} -ge 1 ]]; then
        # A value is the user's to type (without bash-completion, "=" is a word of its own).
        if [[ $cmd == set && ($cur == *=* || $prev == =) ]]; then return; fi
        _xwfile_fields "${args[0]}" "$cur" "$([[ $cmd == set ]] && echo =)"
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
}
complete -F _xwfile xwfile
)SH";
}

std::string zsh_text(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == ':')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

void write_zsh(std::ostream& o) {
    auto cmds = commands();
    o << "#compdef xwfile\n"
         "# zsh completion for xwfile; made by make_completions from its command and field\n"
         "# tables. Installed where zsh looks for functions (fpath).\n\n";
    o << "local -a _xwfile_pilot_fields=(" << joined(field_words(pilot::pilot_fields)) << ")\n";
    o << "local -a _xwfile_header_fields=(" << joined(field_words(mission::header_fields)) << ")\n";
    o << "local -a _xwfile_vehicle_fields=(" << joined(field_words(mission::vehicle_fields))
      << ")\n";
    o << "local -a _xwfile_object_fields=(" << joined(field_words(mission::object_fields))
      << ")\n\n";
    o << R"SH(_xwfile_fields() {
    local file=${(L)1} suffix=$2 cur=${PREFIX} w
    local -a words
    case $cur in
        (vehicles\[*\].*) for w in $_xwfile_vehicle_fields; words+=("${cur%%.*}.$w") ;;
        (objects\[*\].*) for w in $_xwfile_object_fields; words+=("${cur%%.*}.$w") ;;
        (header.*) for w in $_xwfile_header_fields; words+=("header.$w") ;;
        (*)
            [[ $file != *.xwi ]] && words+=($_xwfile_pilot_fields)
            [[ $file != *.plt ]] && words+=($_xwfile_header_fields header. 'vehicles[' 'objects[')
            ;;
    esac
    local -a whole part
    for w in $words; do
        case $w in
            (*\[|*.) part+=("$w") ;;
            (*) whole+=("$w") ;;
        esac
    done
    compadd -S "$suffix" -a whole
    compadd -S '' -a part
}

)SH";
    o << "_xwfile() {\n    local -a commands=(\n";
    for (const command_info& c : cmds)
        if (c.name.find(' ') == std::string::npos)
            o << "        '" << c.name << ":" << zsh_text(c.summary) << "'\n";
    o << "    )\n"
         "    if (( CURRENT == 2 )); then\n"
         "        _describe -t commands 'xwfile command' commands\n"
         "        _arguments '--help[the commands]' '--version[the version]'\n"
         "        return\n"
         "    fi\n"
         "    local cmd=$words[2] first=3\n"
         "    local -a inner\n"
         "    case $cmd in\n";
    for (const command_info& c : cmds) {
        if (c.subcommands.empty()) continue;
        o << "        (" << c.name << ") inner=(\n";
        for (const command_info& i : cmds)
            if (i.name.rfind(c.name + " ", 0) == 0)
                o << "            '" << i.name.substr(c.name.size() + 1) << ":"
                  << zsh_text(i.summary) << "'\n";
        o << "        ) ;;\n";
    }
    o << "    esac\n"
         "    if (( $#inner )); then\n"
         "        if (( CURRENT == 3 )); then\n"
         "            _describe -t commands \"xwfile $cmd command\" inner\n"
         "            return\n"
         "        fi\n"
         "        cmd=\"$cmd $words[3]\" first=4\n"
         "    fi\n"
         "    local -a files=(${words[first,CURRENT-1]:#-*})\n"
         "    curcontext=\"${curcontext%:*:*}:xwfile-${cmd// /-}:\"\n"
         "    local -a opts\n"
         "    case $cmd in\n";
    for (const command_info& c : cmds) {
        o << "        (" << (c.name.find(' ') == std::string::npos ? c.name : quoted(c.name))
          << ") opts=(\n";
        for (const option_info& oi : c.options) {
            std::string action;
            if (oi.takes_value) {
                const std::string& n = oi.names.back();
                action = n == "--type"     ? ":kind:(" + kind_words() + ")"
                         : n == "--ignore" ? ":rule:(" + rule_words() + ")"
                                           : ":file:_files";
            }
            std::string described = "[" + zsh_text(oi.help) + "]" + action + "'";
            if (oi.names.size() > 1) {
                std::string braces;
                for (const std::string& n : oi.names) braces += (braces.empty() ? "" : ",") + n;
                o << "            '(" << joined(oi.names) << ")'{" << braces << "}'" << described
                  << "\n";
            } else {
                o << "            '" << oi.names[0] << described << "\n";
            }
        }
        if (c.name == "set" || c.name == "get")
            o << "            '1:file:_files'\n            '*:field:->fields'\n";
        else
            o << "            '*:file:_files'\n";
        o << "        ) ;;\n";
    }
    o << "    esac\n"
         "    local state\n"
         "    _arguments -C -s $opts\n"
         "    if [[ $state == fields ]]; then\n"
         "        _xwfile_fields \"${files[1]}\" \"$([[ $cmd == set ]] && print =)\"\n"
         "    fi\n"
         "}\n\n"
         "_xwfile \"$@\"\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "bash" && std::string(argv[1]) != "zsh")) {
        std::fprintf(stderr, "usage: make_completions bash|zsh FILE\n");
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (std::string(argv[1]) == "bash")
        write_bash(out);
    else
        write_zsh(out);
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_completions: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
