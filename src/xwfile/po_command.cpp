// xwfile po export FILE...: the texts of the files as a PO template on
// standard output, for translators; xwfile po import PO FILE: the
// translations of a PO file put into FILE. PO files are read with GNU
// gettext's libgettextpo.

#include <gettext-po.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>

#include "host_io/host_io.h"
#include "text/cp437.h"
#include "text/printable.h"
#include "xwfile/commands_list.h"
#include "xwfile/po_texts.h"

namespace xwfile {

const std::vector<const po_kind*>& po_kinds() {
    static const std::vector<const po_kind*> list = {&briefing_po, &lfd_po};
    return list;
}

const po_kind* po_kind_of(file_kind k) {
    for (const po_kind* p : po_kinds())
        if (p->kind == k) return p;
    return nullptr;
}

namespace {

// A PO string: quoted, escaped, one line of the file per line of the text.
std::string po_string(const std::string& s) {
    auto quote = [](std::string_view part) {
        std::string q = "\"";
        for (char c : part) {
            switch (c) {
                case '"':
                    q += "\\\"";
                    break;
                case '\\':
                    q += "\\\\";
                    break;
                case '\n':
                    q += "\\n";
                    break;
                case '\t':
                    q += "\\t";
                    break;
                case '\r':
                    q += "\\r";
                    break;
                default:
                    q += c;
            }
        }
        return q + "\"";
    };
    if (s.find('\n') == std::string::npos || s.find('\n') == s.size() - 1) return quote(s);
    std::string out = "\"\"";
    size_t at = 0;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        size_t end = nl == std::string::npos ? s.size() : nl + 1;
        out += "\n" + quote(std::string_view(s).substr(at, end - at));
        at = end;
    }
    return out;
}

// A translator comment: "#. " before each of its lines.
std::string po_comment(const std::string& s) {
    std::string out;
    size_t at = 0;
    while (at <= s.size()) {
        size_t nl = s.find('\n', at);
        if (nl == std::string::npos) nl = s.size();
        out += "#. " + s.substr(at, nl - at) + "\n";
        at = nl + 1;
    }
    return out;
}

// The name a file's entries are known by: its last component, printable.
std::string context_name(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return text::printable(slash == std::string::npos ? path : path.substr(slash + 1));
}

struct po_entry {
    std::string context, id, str;
    bool fuzzy = false;
    bool plural = false;
};

// An escape that stands for a NUL ("\0", "\x00", "\400"): libgettextpo
// keeps a text only up to it, so the entry is cut short where it stands.
struct nul_escape {
    size_t line = 0;
    std::string context;  // the entry's, as far as it goes before the NUL
    std::string keyword;  // "msgstr", "msgid"...
};

// The PO file as libgettextpo will read it, scanned for NUL escapes: its
// strings decoded as its lexer decodes them (an octal escape of up to
// three digits, a hex escape of any number, each kept to its low byte).
std::vector<nul_escape> find_nul_escapes(std::string_view po) {
    std::vector<nul_escape> found;
    std::string keyword, context;
    bool in_context = false;
    size_t line_no = 0;
    for (size_t at = 0; at < po.size();) {
        size_t nl = po.find('\n', at);
        if (nl == std::string_view::npos) nl = po.size();
        std::string_view line = po.substr(at, nl - at);
        at = nl + 1;
        ++line_no;
        size_t i = line.find_first_not_of(" \t\r");
        if (i == std::string_view::npos || line[i] == '#') continue;
        if (line[i] != '"') {
            size_t w = i;
            while (w < line.size() && (std::isalnum(static_cast<unsigned char>(line[w])) ||
                                       line[w] == '_' || line[w] == '[' || line[w] == ']'))
                ++w;
            std::string word(line.substr(i, w - i));
            if (word == "msgctxt") {
                context.clear();
                in_context = true;
            } else if (word == "msgid" && keyword != "msgctxt") {
                context.clear();
                in_context = false;
            } else if (word != "msgctxt") {
                in_context = false;
            }
            keyword = word;
            i = w;
        }
        // The strings on the line, one after another.
        while ((i = line.find('"', i)) != std::string_view::npos) {
            bool cut = false;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                int byte = static_cast<unsigned char>(line[i]);
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char e = line[++i];
                    if (e >= '0' && e <= '7') {
                        byte = 0;
                        for (int n = 0;
                             n < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++n, ++i)
                            byte = (byte * 8 + (line[i] - '0')) & 0xFF;
                        --i;
                    } else if (e == 'x' && i + 1 < line.size() &&
                               std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
                        byte = 0;
                        while (i + 1 < line.size() &&
                               std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
                            char h = static_cast<char>(std::tolower(line[++i]));
                            byte = (byte * 16 + (h <= '9' ? h - '0' : h - 'a' + 10)) & 0xFF;
                        }
                    } else {
                        byte = e;  // \n, \t, \", \\ ...: none of them a NUL
                    }
                }
                if (byte == 0 && !cut) {
                    found.push_back({line_no, context, keyword});
                    cut = true;
                    in_context = false;
                }
                if (in_context) context += static_cast<char>(byte);
            }
            if (i >= line.size()) break;
            ++i;
        }
    }
    return found;
}

// What libgettextpo reports while it reads, through callbacks without a
// user pointer: the first few problems and how many there were in all, so
// that a file of ten thousand duplicates gives one short line. A fatal one
// must not return, so it jumps back out of the read.
struct po_report {
    std::string shown_name;  // the PO file's name as the user gave it
    std::string read_name;   // the name libgettextpo reads it by
    std::vector<std::string> first;
    size_t count = 0;
};
po_report po_problems;
std::jmp_buf po_fatal;
constexpr size_t problems_shown = 3;

void note_problem(int severity, const char* filename, size_t line, const char* text) {
    if (severity == PO_SEVERITY_WARNING) return;
    if (++po_problems.count > problems_shown) return;
    std::string where;
    if (filename != nullptr)
        where =
            filename == po_problems.read_name ? po_problems.shown_name : text::printable(filename);
    if (filename != nullptr && line != static_cast<size_t>(-1)) where += ":" + std::to_string(line);
    std::string said = (where.empty() ? "" : where + ": ") + text::printable(text ? text : "");
    while (!said.empty() && said.back() == '\n') said.pop_back();
    po_problems.first.push_back(said);
}

std::string problems_text() {
    std::string out;
    for (const std::string& p : po_problems.first) out += (out.empty() ? "" : "; ") + p;
    if (po_problems.count > po_problems.first.size())
        out += "; and " + std::to_string(po_problems.count - po_problems.first.size()) + " more (" +
               std::to_string(po_problems.count) + " problems in all)";
    return out;
}

void on_error(int severity, po_message_t, const char* filename, size_t line, size_t, int,
              const char* text) {
    note_problem(severity, filename, line, text);
    if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(po_fatal, 1);
}

void on_error2(int severity, po_message_t, const char* filename1, size_t line1, size_t, int,
               const char* text1, po_message_t, const char*, size_t, size_t, int, const char*) {
    note_problem(severity, filename1, line1, text1);
    if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(po_fatal, 1);
}

// The file, or nullptr with the problems in po_problems. Kept apart so
// that nothing with a destructor lives between the jump and its target.
po_file_t read_po_file(const char* path) {
    static const po_xerror_handler handler = {on_error, on_error2};
    if (setjmp(po_fatal) != 0) return nullptr;
    return po_file_read(path, &handler);
}

// The largest PO file read: every text of every briefing and LFD file of
// the game comes to well under 1 MB, and libgettextpo takes several times
// a file's size in memory.
constexpr uint64_t max_po_size = uint64_t{16} << 20;

// The charset a PO file's header names; empty when it names none.
std::string header_charset(po_file_t file) {
    const char* header = po_file_domain_header(file, nullptr);
    if (header == nullptr) return "";
    char* type = po_header_field(header, "Content-Type");
    if (type == nullptr) return "";
    std::string t = type;
    std::free(type);
    std::string lower = t;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("charset=");
    if (at == std::string::npos) return "";
    at += 8;
    size_t end = t.find_first_of("; \t", at);
    return t.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Whether a charset's text is UTF-8 as it stands: UTF-8 itself, ASCII, or
// the placeholder of a template nobody set.
bool reads_as_utf8(std::string charset) {
    for (char& c : charset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return charset.empty() || charset == "UTF-8" || charset == "UTF8" || charset == "ASCII" ||
           charset == "US-ASCII" || charset == "ANSI_X3.4-1968" || charset == "CHARSET";
}

struct po_read {
    std::vector<po_entry> entries;
    std::vector<nul_escape> nuls;
};

// Standard input ("-"), read in pieces up to one byte beyond the limit.
std::optional<std::vector<uint8_t>> read_po_stream(std::istream& in, std::string& why) {
    std::vector<uint8_t> bytes;
    char buf[1 << 16];
    while (in && bytes.size() <= max_po_size) {
        in.read(buf, sizeof buf);
        bytes.insert(bytes.end(), buf, buf + in.gcount());
    }
    if (in.bad()) {
        why = "standard input cannot be read";
        return std::nullopt;
    }
    if (bytes.size() > max_po_size) {
        why = "standard input: more than " + size_text(max_po_size) +
              ", more than a PO file of every text of the game; po import reads PO files of up "
              "to that size";
        return std::nullopt;
    }
    return bytes;
}

std::optional<po_read> read_po(const std::string& path, streams& io, std::string& why) {
    const std::string name = path == "-" ? "standard input" : text::printable(path);
    input_refusal refused;
    std::optional<host_io::file_start> start;
    if (path == "-") {
        auto bytes = read_po_stream(io.in, why);
        if (!bytes) return std::nullopt;
        io.input_taken = true;
        start.emplace();
        start->bytes = std::move(*bytes);
    } else {
        start = read_input(path, max_po_size, refused);
    }
    if (!start) {
        switch (refused.why) {
            case input_refusal::cause::too_large:
                why = name + " is " + size_text(refused.size) +
                      ", more than a PO file of every text of the game; po import reads PO "
                      "files of up to " +
                      size_text(max_po_size);
                break;
            case input_refusal::cause::not_regular:
                why = name + " is " + refused.text + ", not a PO file";
                break;
            case input_refusal::cause::unreadable:
                why = name + " cannot be read: " + refused.text;
                break;
        }
        return std::nullopt;
    }
    const std::vector<uint8_t>& bytes = start->bytes;
    // libgettextpo ends a text at a NUL byte, wherever it stands.
    if (auto nul = std::find(bytes.begin(), bytes.end(), 0); nul != bytes.end()) {
        why = name + ":" + std::to_string(std::count(bytes.begin(), nul, '\n') + 1) +
              ": a NUL byte; a PO file is text, and none of its texts holds one";
        return std::nullopt;
    }
    po_read out;
    out.nuls = find_nul_escapes(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // libgettextpo reads by name: it is given the bytes read, so that the
    // file it reads is the one whose size was asked.
    host_io::memory_file copy(bytes);
    if (!copy.ok()) {
        why = name + " cannot be read: " + std::strerror(copy.error());
        return std::nullopt;
    }
    po_problems = po_report{name, copy.name(), {}, 0};
    po_file_t file = read_po_file(copy.name().c_str());
    if (file == nullptr || po_problems.count > 0) {
        why = po_problems.count == 0 ? name + ": cannot be read as a PO file" : problems_text();
        if (file != nullptr) po_file_free(file);
        return std::nullopt;
    }
    // libgettextpo hands the texts over in the file's own charset.
    std::string charset = header_charset(file);
    if (!reads_as_utf8(charset)) {
        po_file_free(file);
        why = name + ": its header names the charset " + text::printable(charset) +
              "; po import reads UTF-8 PO files (msgconv --to-code=UTF-8 converts it)";
        return std::nullopt;
    }
    po_message_iterator_t it = po_message_iterator(file, nullptr);
    while (po_message_t m = po_next_message(it)) {
        if (po_message_is_obsolete(m)) continue;
        const char* ctx = po_message_msgctxt(m);
        out.entries.push_back({ctx ? ctx : "", po_message_msgid(m), po_message_msgstr(m),
                               po_message_is_fuzzy(m) != 0, po_message_msgid_plural(m) != nullptr});
    }
    po_message_iterator_free(it);
    po_file_free(file);
    return out;
}

class po_export_command : public command {
  public:
    const char* name() const override { return "export"; }
    const char* summary() const override {
        return "a PO template of the files' texts, on standard output";
    }
    needs needed() const override { return wants::reads_each | wants::takes_type; }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", files_, "briefing files")->required();
    }
    std::vector<std::string> inputs() const override { return files_; }
    std::optional<int> prepare(streams&) override {
        out_ =
            "# Texts of X-Wing files for translators, written by xwfile po export.\n"
            "# Each entry's context names its file and field; xwfile po import puts the\n"
            "# translations back into that file.\n"
            "msgid \"\"\n"
            "msgstr \"\"\n"
            "\"Project-Id-Version: X-Wing texts\\n\"\n"
            "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n"
            "\"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n\"\n"
            "\"Language-Team: LANGUAGE <LL@li.org>\\n\"\n"
            "\"Language: \\n\"\n"
            "\"MIME-Version: 1.0\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
            "\"Content-Transfer-Encoding: 8bit\\n\"\n";
        return std::nullopt;
    }
    int each(loaded_file& f, size_t i, streams& io) override {
        const std::string& path = files_[i];
        const po_kind* k = po_kind_of(f.kind);
        if (k == nullptr) {
            complain(io, text::printable(path) + ": " + a_kind_file(f.kind) +
                             " has no texts to translate");
            return exit_trouble;
        }
        if (f.cut_off())
            complain(io, text::printable(path) + " is cut off (" + f.missing +
                             "); the texts it holds whole are written");
        std::string name = context_name(path);
        for (const po_text& t : k->texts(f)) {
            out_ += "\n" + po_comment(t.comment);
            out_ += "msgctxt " + po_string(name + " " + t.field) + "\n";
            out_ += "msgid " + po_string(t.text) + "\n";
            out_ += "msgstr \"\"\n";
        }
        return exit_ok;
    }
    int finish(int status, size_t, streams& io) override {
        // A template without the texts of a file named would pass for a
        // whole one: all of them, or nothing.
        if (status >= exit_trouble) {
            complain(io,
                     "po export: no template was written, as not every file named could be "
                     "exported");
            return status;
        }
        io.out << out_;
        return status;
    }

  private:
    std::vector<std::string> files_;
    std::string out_;
};

// A text as a message quotes it: in PO quotes, on one line.
std::string one_line(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            q += std::string("\\") + c;
        else if (c == '\n')
            q += "\\n";
        else
            q += c;
    }
    return text::printable(q + "\"");
}

class po_import_command : public command {
  public:
    const char* name() const override { return "import"; }
    const char* summary() const override { return "puts the translations of a PO file into FILE"; }
    needs needed() const override {
        return wants::reads_all | wants::writes_back | wants::takes_type | wants::keeps_backup |
               wants::tells_unchanged;
    }
    void setup(CLI::App& sub) override {
        sub.add_option("PO", po_, "the translated PO file, or - for standard input")->required();
        sub.add_option("FILE", file_, "the briefing or LFD file to change")->required();
        sub.add_option("--stale", stale_,
                       "skip: leave the texts whose msgid is not the file's text now (the "
                       "default); apply: put them in all the same")
            ->check(CLI::IsMember({"skip", "apply"}))
            ->type_name("skip|apply");
    }
    std::vector<std::string> inputs() const override { return {file_}; }
    std::optional<int> prepare(streams& io) override {
        std::string why;
        auto read = read_po(po_, io, why);
        if (!read) {
            complain(io, why + "; " + text::printable(file_) + " was not changed");
            return exit_trouble;
        }
        read_ = std::move(*read);
        return std::nullopt;
    }
    bool admits(const loaded_file& f, streams& io) override {
        if (po_kind_of(f.kind) != nullptr) return true;
        complain(
            io, text::printable(file_) + ": " + a_kind_file(f.kind) + " has no texts to translate");
        return false;
    }
    std::optional<change> change_file(loaded_file& f, streams& io) override {
        const std::string file_name = context_name(file_);
        const std::string prefix = file_name + " ";
        const std::string po_name = po_ == "-" ? "standard input" : text::printable(po_);
        const std::string unchanged = "; " + text::printable(file_) + " was not changed";
        auto for_file = [&](const std::string& context) {
            return context.compare(0, prefix.size(), prefix) == 0;
        };
        for (const nul_escape& n : read_.nuls) {
            if (!for_file(n.context)) continue;
            complain(io, po_name + ":" + std::to_string(n.line) + ": " + n.context + ": its " +
                             n.keyword +
                             " holds a NUL (\\0), where libgettextpo ends the text; no text of "
                             "the game holds one" +
                             unchanged);
            return std::nullopt;
        }
        const po_kind& kind = *po_kind_of(f.kind);
        std::map<std::string, std::string> now;
        for (po_text& t : kind.texts(f)) now[t.field] = std::move(t.text);

        struct {
            size_t applied = 0, same = 0, stale = 0, other = 0, untranslated = 0;
        } count;
        bool apply_stale = stale_ == "apply";
        std::vector<po_translation> list;
        std::map<std::string, std::string> taken;  // field -> the msgid it was put in for
        for (const po_entry& e : read_.entries) {
            if (e.context.empty() && e.id.empty()) continue;  // the header
            if (!for_file(e.context)) {
                ++count.other;
                continue;
            }
            if (e.plural) {
                complain(io, po_name + ": " + e.context +
                                 " is a plural entry (msgid_plural); the game's texts have no "
                                 "plural forms" +
                                 unchanged);
                return std::nullopt;
            }
            if (e.str.empty() || e.fuzzy) {
                ++count.untranslated;
                continue;
            }
            std::string field = e.context.substr(prefix.size());
            auto at = now.find(field);
            const std::string current = at == now.end() ? std::string() : at->second;
            if (e.str == current) {
                ++count.same;
                continue;
            }
            if (e.id != current) {
                ++count.stale;
                complain(io, po_name + ": " + e.context + " is stale: translated from " +
                                 one_line(e.id) + ", " +
                                 (at == now.end() ? std::string("the file has no such text now")
                                                  : "the text now is " + one_line(current)) +
                                 (apply_stale ? "; put in all the same (--stale=apply)"
                                              : "; left as it is (--stale=apply puts it in)"));
                if (!apply_stale) continue;
            } else {
                ++count.applied;
            }
            if (auto [where, fresh] = taken.emplace(field, e.id); !fresh) {
                complain(io, po_name + ": " + e.context + " has two translations to put in, for " +
                                 one_line(where->second) + " and for " + one_line(e.id) +
                                 "; keep one" + unchanged);
                return std::nullopt;
            }
            list.push_back({field, e.str});
        }
        std::string said = text::printable(file_) + ": " + std::to_string(count.applied) +
                           " applied, " + std::to_string(count.same) + " unchanged, " +
                           std::to_string(count.stale) +
                           (apply_stale ? " stale put in all the same, " : " stale, ") +
                           std::to_string(count.other) + " not for this file, " +
                           std::to_string(count.untranslated) + " fuzzy or empty";
        if (count.applied + count.same + count.stale + count.untranslated == 0)
            said += " (no entry's context begins with " + text::printable(file_name) +
                    ", the name of its file)";
        if (list.empty()) return change{f.bytes, said + "\n"};
        std::string why;
        auto bytes = kind.apply(f, list, why);
        if (!bytes) {
            // The field and the text come from the PO file: made safe to print.
            complain(io, po_name + ": " + prefix + text::printable(why) + unchanged);
            return std::nullopt;
        }
        if (*bytes == f.bytes) said += "; the file's bytes are as they were";
        return change{std::move(*bytes), said + "\n"};
    }

  private:
    std::string po_, file_;
    std::string stale_ = "skip";
    po_read read_;
};

class po_command : public command {
  public:
    const char* name() const override { return "po"; }
    const char* summary() const override {
        return "texts out to translators and back: po export FILE..., po import PO FILE";
    }
    void setup(CLI::App&) override {}
    std::vector<command*> parts() override { return {&export_, &import_}; }

  private:
    po_export_command export_;
    po_import_command import_;
};

}  // namespace

std::unique_ptr<command> make_po_command() {
    return std::make_unique<po_command>();
}

}  // namespace xwfile
