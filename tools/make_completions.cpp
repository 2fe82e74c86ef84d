// Writes xwfile's shell completions for bash and zsh from the program's own
// command table and the field tables, so that they never lag behind either:
//
//   make_completions bash FILE      the script for bash-completion
//   make_completions zsh FILE       the _xwfile function for zsh

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "briefing_file/briefing.h"
#include "lfd_file/lfd_file.h"
#include "mission_file/mission_image.h"
#include "pilot_file/pilot.h"
#include "xwfile/check_rules.h"
#include "xwfile/command.h"
#include "xwfile/loaded_file.h"

namespace {

// Gathers two sets of words and prints them as shell code: the commands with their options, read
// back from a CLI::App that parses nothing, and the field names, read from the records of small
// made-up files. main picks write_bash or write_zsh, and both call commands() and then
// write_name_functions, so the two scripts share the same field name functions. Field names pass
// from levels_of through deepest_first and level_pattern into case statements whose order matters.
// The fixed shell text reads variables such as _xwfile_base and _xwfile_names by name, so it has
// to change together with the code that writes them.
struct option_info {
    // Short names come before long ones, as options_of fills them. write_zsh relies on this when
    // it takes the last name to recognise an option.
    std::vector<std::string> names;  // "-o", "--output"
    std::string help;
    // False for a flag. In bash a true value makes the word after the option count as its value
    // and not as an argument.
    bool takes_value = false;
};

struct command_info {
    // The space in a name is what marks a command of a command: both writers look for it to leave
    // such names out of the top-level list.
    std::string name, summary;  // a command of a command is "tour add"
    std::vector<option_info> options;
    // Bare names without the parent's, in contrast to name. When this is empty, the word after the
    // command is already an argument.
    std::vector<std::string> subcommands;  // of "tour": list, add, ...
};

// Copies the strings out, because the options belong to the CLI::App, which commands() destroys
// when it returns.
std::vector<option_info> options_of(CLI::App* sub) {
    std::vector<option_info> out;
    for (const CLI::Option* o : sub->get_options()) {
        // A purely positional argument has no dashed name to offer; the scripts complete those as
        // files or fields instead.
        if (o->nonpositional() == false) continue;
        option_info oi;
        // CLI11 keeps names without their dashes, so they are put back here.
        for (const std::string& s : o->get_snames()) oi.names.push_back("-" + s);
        for (const std::string& l : o->get_lnames()) oi.names.push_back("--" + l);
        oi.help = o->get_description();
        // A flag expects no values, so its minimum is 0; an option that needs a value has a
        // minimum of 1 or more.
        oi.takes_value = o->get_expected_min() > 0;
        out.push_back(oi);
    }
    return out;
}

// The commands, each followed by its own commands (po export, tour add).
std::vector<command_info> commands() {
    CLI::App app{"", "xwfile"};
    std::vector<command_info> out;
    // The same list that is attached to the app is walked below, so the lookup by name finds a
    // subcommand for each entry.
    auto list = xwfile::make_commands();
    xwfile::attach_commands(app, list);
    for (auto& c : list) {
        CLI::App* sub = app.get_subcommand(c->name());
        command_info ci{c->name(), c->summary(), options_of(sub), {}};
        std::vector<command_info> inner;
        // The empty filter asks for the subcommands that are defined. The overload without an
        // argument gives those met while parsing, which would be none here.
        for (CLI::App* i : sub->get_subcommands({})) {
            ci.subcommands.push_back(i->get_name());
            inner.push_back(
                {ci.name + " " + i->get_name(), i->get_description(), options_of(i), {}});
        }
        out.push_back(ci);
        // The parent goes in first and its own commands right after it: "tour", then "tour add".
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

// The names a user types for one table's fields: "rank", and "tod_status["
// for an array, whose index the user types. An event's one field has no
// name: its record's name is the whole of it.
std::vector<std::string> field_words(const fields::table& t) {
    std::vector<std::string> out;
    for (const fields::field& f : t.fields) {
        std::string n = f.name;
        // An empty word would complete to the record's prefix alone, so it is left out.
        if (n.empty()) continue;
        // One bracket stands for any depth of index, since completion stops at the first index the
        // user has to type. Reserved fields are offered by their plain name.
        if (f.type != fields::kind::reserved && fields::index_depth(f) > 0) n += "[";
        out.push_back(n);
    }
    return out;
}

// Where the field names of one kind of file stand: after each record's name,
// its indexes as "*" ("", "header.", "layouts[*].viewports[*]."), the words
// that may follow there: the record's fields, and the next step to each
// record below it ("viewports[").
using name_levels = std::map<std::string, std::vector<std::string>>;

// Replaces what stands between brackets by a star, so that records differing only in their index
// share one level. "layouts[0].viewports[3]." gives "layouts[*].viewports[*].": the opening
// bracket is copied and followed by the star, the digits are dropped, and the closing bracket ends
// the skipping before it is copied itself.
std::string starred(const std::string& prefix) {
    std::string out;
    bool in_index = false;
    for (char c : prefix) {
        if (c == ']') in_index = false;
        if (!in_index) out += c;
        if (c == '[') {
            out += '*';
            in_index = true;
        }
    }
    return out;
}

// Creates the level on its first word. Repeats are dropped, as several records of one table bring
// the same names, and the words stay in the order they were met.
void add_word(name_levels& levels, const std::string& at, const std::string& word) {
    std::vector<std::string>& v = levels[at];
    if (std::find(v.begin(), v.end(), word) == v.end()) v.push_back(word);
}

// Turns the records of a sample file into levels. A level exists only if some word was added to
// it, so a record whose fields all lack names gets none of its own, though the steps leading to it
// are still added.
name_levels levels_of(const xwfile::loaded_file& f) {
    name_levels out;
    for (const xwfile::record_ref& r : f.records) {
        const std::string p = starred(r.prefix);
        for (const std::string& w : field_words(*r.table)) add_word(out, p, w);
        // From the start and from each record above it, its next step.
        for (size_t at = 0; at < p.size();) {
            // Cuts the prefix into steps, each ending in its bracket or dot. For
            // "layouts[*].viewports[*]." the first round adds "layouts[" to the level "" and moves
            // on past the dot at 10; the second adds "viewports[" to "layouts[*]." and ends at the
            // string's size, 24. For "header." the step and the dot are the same character.
            size_t step = p.find_first_of("[.", at);
            if (step == std::string::npos) break;
            add_word(out, p.substr(0, at), p.substr(at, step + 1 - at));
            // Searching from the step jumps over the star and the closing bracket, and over
            // further indexes of the same name.
            size_t dot = p.find('.', step);
            if (dot == std::string::npos) break;
            at = dot + 1;
        }
    }
    return out;
}

// A file of each kind with one record of every sort, to take the names from.
xwfile::loaded_file sample_pilot() {
    return xwfile::view_bytes("", xwfile::file_kind::pilot,
                              std::vector<uint8_t>(pilot::pilot_size, 0));
}

// Zeroed bytes alone would tell of no vehicles and no objects, so both counts are set to 1 to get
// a record of each. The other values do not matter, as only names are taken.
xwfile::loaded_file sample_mission() {
    std::vector<uint8_t> b(mission::object_offset(1, 1), 0);
    b[mission::file_off::format_byte] = mission::format_value;
    b[mission::file_off::vehicle_count] = 1;
    b[mission::file_off::object_count] = 1;
    return xwfile::view_bytes("", xwfile::file_kind::mission, b);
}

// Puts an entry into each list it fills, because levels_of learns names from records: an empty
// list would leave its field names out of the scripts.
xwfile::loaded_file sample_briefing() {
    brf::draft d;
    brf::draft::icon icon;
    icon.player = true;
    d.icons.push_back(icon);
    d.coordinate_sets.push_back({brf::draft::point{}});
    d.layouts.push_back({});
    d.pages.push_back({0, 0, 0, {0, brf::op::end, 7}});  // an event, and a word that makes none
    d.tags.push_back("tag");
    d.strings.push_back({"text", {}});
    return xwfile::view_bytes("", xwfile::file_kind::briefing, brf::compose(d));
}

// Resource 0 is the RMAP, and 1 and 2 are the resources it describes. The first text string is
// built with an explicit length of 3, since a plain literal would end at its first NUL and lose
// the two that follow the "a".
xwfile::loaded_file sample_lfd() {
    lfd::image im;
    im.resources.resize(3);
    im.resources[0].type = *lfd::make_type("RMAP");
    im.resources[0].name = *lfd::make_name("resource");
    im.resources[1].type = *lfd::make_type("TEXT");
    im.resources[1].name = *lfd::make_name("tour1");
    // A string of substrings, and one without its NUL, which is shown as one text.
    lfd::set_data(im.resources[1], *lfd::text_data(lfd::text{{std::string("a\0\0", 3), "a"}}));
    im.resources[2].type = *lfd::make_type("BMAP");
    im.resources[2].name = *lfd::make_name("picture");
    lfd::set_data(im.resources[2], {1, 2, 3});
    // Comes last because the map is made from the image as it stands: the other resources need
    // their types, names and data by then.
    lfd::set_data(im.resources[0], lfd::rmap_data(im));
    return xwfile::view_bytes("", xwfile::file_kind::lfd, lfd::serialize(im));
}

// The kind also ends the name of the shell function, as in _xwfile_names_pilot. The scripts build
// that name from the value of --type, so the spelling has to match.
struct kind_levels {
    const char* kind;  // as --type names it
    name_levels levels;
};

std::vector<kind_levels> all_levels() {
    return {{"pilot", levels_of(sample_pilot())},
            {"mission", levels_of(sample_mission())},
            {"briefing", levels_of(sample_briefing())},
            {"lfd", levels_of(sample_lfd())}};
}

// The levels deepest first, so that a case statement takes the longest
// name that fits.
std::vector<std::pair<std::string, std::vector<std::string>>> deepest_first(
    const name_levels& levels) {
    std::vector<std::pair<std::string, std::vector<std::string>>> v(levels.begin(), levels.end());
    // A shell case takes the first pattern that fits, and its star also matches dots and brackets:
    // "layouts[0].viewports[1].x" fits the pattern of "layouts[*]." too. A level that begins
    // another is shorter, so sorting by length puts it later, and the empty level, which fits
    // everything, comes last.
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return v;
}

// A level as a shell pattern that matches what is typed after it:
// "layouts\[*\].viewports\[*\].*", or "*" for the start.
std::string level_pattern(const std::string& level) {
    std::string out;
    for (char c : level) {
        // Unescaped brackets would be read as a set of characters. The stars stay bare, so that
        // they match whatever index was typed.
        if (c == '[' || c == ']') out += '\\';
        out += c;
    }
    return out + "*";
}

// The shell splits the result at spaces again, so a word must not contain one.
std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Text for a single-quoted shell word.
std::string quoted(const std::string& s) {
    std::string out = "'";
    // A single quote cannot stand inside single quotes, so it closes the word, adds an escaped
    // quote and opens the word again: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string rule_words() {
    std::vector<std::string> names;
    for (const xwfile::rule_info& r : xwfile::check_rules()) names.push_back(r.name);
    return joined(names);
}

// Separated by spaces, as both compgen -W in bash and a parenthesised list in zsh take them.
std::string kind_words() {
    std::string s = xwfile::kind_names(" ");
    return s;
}

// The field names of each kind of file, by what is typed before them, as
// functions that bash and zsh read alike (a case pattern in parentheses).
void write_name_functions(std::ostream& o) {
    o << "# The field names of each kind of file, by what is typed before them: a\n"
         "# record's name with its indexes, or nothing. Each sets _xwfile_base (the\n"
         "# record's name as typed) and _xwfile_names (what may follow it).\n";
    for (const kind_levels& k : all_levels()) {
        o << "_xwfile_names_" << k.kind << "() {\n    case $1 in\n";
        // Words are quoted one by one because they become elements of a shell array, and a bare
        // "viewports[" holds a character special to the shell.
        for (const auto& [level, words] : deepest_first(k.levels)) {
            std::string names;
            for (const std::string& w : words) names += (names.empty() ? "" : " ") + quoted(w);
            // Cutting at the last dot keeps the indexes as typed: "layouts[0].viewports[1].fo"
            // gives the base "layouts[0].viewports[1].". The empty level needs its own case, since
            // a word without a dot would come back whole with a dot added, "ra" as "ra.".
            o << "        (" << level_pattern(level)
              << ") _xwfile_base=" << (level.empty() ? "''" : "${1%.*}.") << "; _xwfile_names=("
              << names << ") ;;\n";
        }
        // Normally the empty level's star catches what nothing else fits. Without that level this
        // branch has to clear both variables, or they would keep the values set for the kind asked
        // before.
        if (k.levels.count("") == 0) o << "        (*) _xwfile_base=''; _xwfile_names=() ;;\n";
        o << "    esac\n}\n";
    }
}

// Writes the generated tables first and then the fixed functions that read them. The tables are
// case statements that set global variables, which the fixed part picks up after each call.
void write_bash(std::ostream& o) {
    auto cmds = commands();
    o << "# bash completion for xwfile; made by make_completions from its command and field\n"
         "# tables. Installed in bash-completion's directory, or read with:\n"
         "#   source xwfile.bash\n\n";
    write_name_functions(o);
    o << "\n";
    o << "_xwfile_rules=" << quoted(rule_words()) << "\n";
    o << "_xwfile_kinds=" << quoted(kind_words()) << "\n\n";
    o << "# The options of each command, and those of them that take a value.\n"
         "_xwfile_options() {\n    case $1 in\n";
    for (const command_info& c : cmds) {
        // An option's names are listed separately, so "-o" and "--output" are both recognised when
        // the script looks back over the line.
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
    // Also serves the empty command, before one has been typed, and names the table does not know.
    o << "        *) _xwfile_all='--help --version' _xwfile_valued='' ;;\n    esac\n}\n\n";
    o << "# The commands of a command (tour add, po export).\n"
         "_xwfile_subcommands() {\n    case $1 in\n";
    // Commands without any of their own fall to the last branch, which empties _xwfile_sub. That
    // is how the script knows after "tour add" that the next word is an argument.
    for (const command_info& c : cmds) {
        if (!c.subcommands.empty())
            o << "        " << quoted(c.name) << ") _xwfile_sub=" << quoted(joined(c.subcommands))
              << " ;;\n";
    }
    o << "        *) _xwfile_sub='' ;;\n    esac\n}\n\n";
    // Names with a space are left out: compgen -W would split "tour add" into two words and offer
    // "add" as a command.
    std::vector<std::string> names;
    for (const command_info& c : cmds)
        if (c.name.find(' ') == std::string::npos) names.push_back(c.name);
    o << "_xwfile_commands=" << quoted(joined(names)) << "\n\n";
    // The raw text ends at the first )SH" so the script must not contain that. _xwfile replays the
    // words before the cursor. In "set --type pilot a.plt ra", "set" becomes cmd, "--type" is
    // found in _xwfile_valued and kept in skip, "pilot" becomes kind, and "a.plt" goes to args. As
    // args then holds a file, "ra" is completed from the pilot's names, with "=" added for set and
    // nothing for get. The -n =: keeps a word such as "rank=3" in one piece.
    o << R"SH(# The field names of a file's kind, told by --type or by its name as xwfile
# tells it: a pilot's or a mission's when the name does not say.
_xwfile_fields() {
    local file=$1 cur=$2 suffix=$3 kinds=$4 lower=${1,,} words=() w k
    if [[ -z $kinds ]]; then
        case $lower in
            *.plt) kinds=pilot ;;
            *.xwi) kinds=mission ;;
            *.brf) kinds=briefing ;;
            *.lfd) kinds=lfd ;;
            *) kinds='pilot mission' ;;
        esac
    fi
    for k in $kinds; do
        declare -F "_xwfile_names_$k" >/dev/null || continue
        "_xwfile_names_$k" "$cur"
        for w in "${_xwfile_names[@]}"; do words+=("$_xwfile_base$w"); done
    done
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
    local cmd='' i w skip='' args=() kind=''
    for ((i = 1; i < cword; i++)); do
        w=${words[i]}
        if [[ -n $skip ]]; then
            [[ $skip == --type ]] && kind=$w
            skip=''
            continue
        fi
        [[ $w == --type=* ]] && kind=${w#--type=}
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
            [[ " $_xwfile_valued " == *" $w "* ]] && skip=$w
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
        _xwfile_fields "${args[0]}" "$cur" "$([[ $cmd == set ]] && echo =)" "$kind"
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
}
complete -F _xwfile xwfile
)SH";
}

// Escapes text that will stand inside single quotes written by the caller; unlike quoted, it adds
// none around it. A colon separates name and description for _describe, and brackets enclose the
// help for _arguments, so "a: b [c]" becomes "a\: b \[c\]".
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

// Works with zsh's own helpers: _describe for lists of commands, _arguments for options and files,
// and compadd for field names.
void write_zsh(std::ostream& o) {
    auto cmds = commands();
    o << "#compdef xwfile\n"
         "# zsh completion for xwfile; made by make_completions from its command and field\n"
         "# tables. Installed where zsh looks for functions (fpath).\n\n";
    write_name_functions(o);
    // No comparison with the typed word is needed as in bash, because compadd drops what does not
    // fit. Finished names and partial ones go into separate arrays, since the suffix applies to a
    // whole call. The = in ${=kinds} is needed to split "pilot mission" into two words, which zsh
    // does not do by itself.
    o << R"SH(
# The field names of a file's kind, told by --type or by its name.
_xwfile_fields() {
    local file=${(L)1} suffix=$2 kinds=$3 cur=${PREFIX} w k
    local -a found whole part
    if [[ -z $kinds ]]; then
        case $file in
            (*.plt) kinds=pilot ;;
            (*.xwi) kinds=mission ;;
            (*.brf) kinds=briefing ;;
            (*.lfd) kinds=lfd ;;
            (*) kinds='pilot mission' ;;
        esac
    fi
    for k in ${=kinds}; do
        (( $+functions[_xwfile_names_$k] )) || continue
        _xwfile_names_$k "$cur"
        for w in $_xwfile_names; found+=("$_xwfile_base$w")
    done
    for w in $found; do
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
    // In zsh words[1] is the program, so CURRENT is 2 while the command is being typed, and
    // first=3 is where its arguments start.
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
        // Leaves inner empty for this command in the script, so the test of its length skips the
        // step for a second command word.
        if (c.subcommands.empty()) continue;
        o << "        (" << c.name << ") inner=(\n";
        // Finds the inner commands by prefix. The space in it keeps a name that merely begins
        // alike from matching: "tour add" begins with "tour ", and cutting 5 characters leaves
        // "add".
        for (const command_info& i : cmds)
            if (i.name.rfind(c.name + " ", 0) == 0)
                o << "            '" << i.name.substr(c.name.size() + 1) << ":"
                  << zsh_text(i.summary) << "'\n";
        o << "        ) ;;\n";
    }
    // With an inner command, cmd becomes the two-word name used in the option table, and arguments
    // start one word later. The loop then collects --type and the files ahead of _arguments,
    // because the field names depend on both.
    o << "    esac\n"
         "    if (( $#inner )); then\n"
         "        if (( CURRENT == 3 )); then\n"
         "            _describe -t commands \"xwfile $cmd command\" inner\n"
         "            return\n"
         "        fi\n"
         "        cmd=\"$cmd $words[3]\" first=4\n"
         "    fi\n"
         "    local -a files\n"
         "    local kind='' i\n"
         "    for (( i = first; i < CURRENT; i++ )); do\n"
         "        case $words[i] in\n"
         "            (--type) kind=$words[i+1]; (( i++ )) ;;\n"
         "            (--type=*) kind=${words[i]#--type=} ;;\n"
         "            (-*) ;;\n"
         "            (*) files+=(\"$words[i]\") ;;\n"
         "        esac\n"
         "    done\n"
         "    curcontext=\"${curcontext%:*:*}:xwfile-${cmd// /-}:\"\n"
         "    local -a opts\n"
         "    case $cmd in\n";
    for (const command_info& c : cmds) {
        // A name with a space has to be quoted to be one case pattern.
        o << "        (" << (c.name.find(' ') == std::string::npos ? c.name : quoted(c.name))
          << ") opts=(\n";
        for (const option_info& oi : c.options) {
            std::string action;
            if (oi.takes_value) {
                // The last name is the long one where there is one, so "-o, --output" is judged by
                // "--output".
                const std::string& n = oi.names.back();
                // Written as a message and an action for _arguments: a fixed list for --type and
                // --ignore, and file names for other options with a value. A flag gets no action,
                // which tells zsh that no value follows.
                action = n == "--type"     ? ":kind:(" + kind_words() + ")"
                         : n == "--ignore" ? ":rule:(" + rule_words() + ")"
                                           : ":file:_files";
            }
            // Ends with the closing quote; the opening one is written by the branches below.
            std::string described = "[" + zsh_text(oi.help) + "]" + action + "'";
            // Several names become one line, '(-o --output)'{-o,--output}'[help]:file:_files'. The
            // braces stand outside the quotes, so the shell expands them into one entry per name,
            // and the list in front stops zsh from offering either once one has been used.
            if (oi.names.size() > 1) {
                std::string braces;
                for (const std::string& n : oi.names) braces += (braces.empty() ? "" : ",") + n;
                o << "            '(" << joined(oi.names) << ")'{" << braces << "}'" << described
                  << "\n";
            } else {
                o << "            '" << oi.names[0] << described << "\n";
            }
        }
        // The first argument is the file; the ones after it only set the state "fields", which is
        // handled after _arguments returns.
        if (c.name == "set" || c.name == "get")
            o << "            '1:file:_files'\n            '*:field:->fields'\n";
        else
            o << "            '*:file:_files'\n";
        o << "        ) ;;\n";
    }
    // The state is declared local because _arguments reports back through it. The closing call is
    // needed because zsh loads the file as the body of _xwfile: the first run would otherwise
    // define the functions and complete nothing.
    o << "    esac\n"
         "    local state\n"
         "    _arguments -C -s $opts\n"
         "    if [[ $state == fields ]]; then\n"
         "        _xwfile_fields \"${files[1]}\" \"$([[ $cmd == set ]] && print =)\" \"$kind\"\n"
         "    fi\n"
         "}\n\n"
         "_xwfile \"$@\"\n";
}

}  // namespace

// Returns 2 for a wrong call and 1 for a failed write, so that a build can stop on either.
int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is not read when it is missing.
    if (argc != 3 || (std::string(argv[1]) != "bash" && std::string(argv[1]) != "zsh")) {
        std::fprintf(stderr, "usage: make_completions bash|zsh FILE\n");
        return 2;
    }
    // Binary mode keeps the line ends as plain newlines on Windows too; a carriage return would
    // become part of the shell's words.
    std::ofstream out(argv[2], std::ios::binary);
    if (std::string(argv[1]) == "bash")
        write_bash(out);
    else
        write_zsh(out);
    // Closing writes out what is still buffered, so a full disk may show only now. A failed open
    // also leaves the stream in error, so the one test below covers opening, writing and closing.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_completions: %s could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
