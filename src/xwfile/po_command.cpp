// xwfile po export FILE...: the texts of the files as a PO template on
// standard output, for translators; xwfile po import PO FILE: the
// translations of a PO file put into FILE. PO files are read with GNU
// gettext's libgettextpo.

#include <gettext-po.h>

#include <CLI/CLI.hpp>
#include <csetjmp>
#include <iostream>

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
};

// libgettextpo reports through callbacks without a user pointer; a fatal
// one must not return, so it jumps back out of the read.
std::string po_problems;
std::jmp_buf po_fatal;

void note_problem(int severity, const char* filename, size_t line, const char* text) {
    if (severity == PO_SEVERITY_WARNING) return;
    std::string where = filename != nullptr ? text::printable(filename) : "";
    if (filename != nullptr && line != static_cast<size_t>(-1)) where += ":" + std::to_string(line);
    if (!po_problems.empty()) po_problems += "; ";
    po_problems += (where.empty() ? "" : where + ": ") + text::printable(text ? text : "");
    while (!po_problems.empty() && po_problems.back() == '\n') po_problems.pop_back();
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

std::optional<std::vector<po_entry>> read_po(const std::string& path, std::string& why) {
    po_problems.clear();
    po_file_t file = read_po_file(path.c_str());
    if (file == nullptr || !po_problems.empty()) {
        why = po_problems.empty() ? text::printable(path) + ": cannot be read as a PO file"
                                  : po_problems;
        if (file != nullptr) po_file_free(file);
        return std::nullopt;
    }
    std::vector<po_entry> out;
    po_message_iterator_t it = po_message_iterator(file, nullptr);
    while (po_message_t m = po_next_message(it)) {
        if (po_message_is_obsolete(m)) continue;
        const char* ctx = po_message_msgctxt(m);
        out.push_back({ctx ? ctx : "", po_message_msgid(m), po_message_msgstr(m),
                       po_message_is_fuzzy(m) != 0});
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
        // Written in pieces as the entries are made: a big file's template
        // is never held whole.
        for (const po_text& t : k->texts(f)) {
            out_ += "\n" + po_comment(t.comment);
            out_ += "msgctxt " + po_string(name + " " + t.field) + "\n";
            out_ += "msgid " + po_string(t.text) + "\n";
            out_ += "msgstr \"\"\n";
            if (out_.size() >= 1 << 16) flush(io);
        }
        return exit_ok;
    }
    int finish(int status, size_t, streams& io) override {
        flush(io);
        return status;
    }

  private:
    void flush(streams& io) {
        io.out << out_;
        out_.clear();
    }
    std::vector<std::string> files_;
    std::string out_;
};

class po_import_command : public command {
  public:
    const char* name() const override { return "import"; }
    const char* summary() const override { return "puts the translations of a PO file into FILE"; }
    needs needed() const override {
        return wants::reads_all | wants::writes_back | wants::takes_type | wants::keeps_backup;
    }
    void setup(CLI::App& sub) override {
        sub.add_option("PO", po_, "the translated PO file")->required();
        sub.add_option("FILE", file_, "the briefing or LFD file to change")->required();
    }
    std::vector<std::string> inputs() const override { return {file_}; }
    std::optional<int> prepare(streams& io) override {
        std::string why;
        auto entries = read_po(po_, why);
        if (!entries) {
            complain(io, why + "; " + text::printable(file_) + " was not changed");
            return exit_trouble;
        }
        entries_ = std::move(*entries);
        return std::nullopt;
    }
    bool admits(const loaded_file& f, streams& io) override {
        if (po_kind_of(f.kind) != nullptr) return true;
        complain(
            io, text::printable(file_) + ": " + a_kind_file(f.kind) + " has no texts to translate");
        return false;
    }
    std::optional<change> change_file(loaded_file& f, streams& io) override {
        std::string prefix = context_name(file_) + " ";
        std::vector<po_translation> list;
        size_t for_file = 0;
        for (const po_entry& e : entries_) {
            if (e.context.compare(0, prefix.size(), prefix) != 0) continue;
            ++for_file;
            if (e.str.empty() || e.fuzzy) continue;
            list.push_back({e.context.substr(prefix.size()), e.str});
        }
        if (for_file == 0) {
            complain(io, text::printable(po_) + " has no entry for " + context_name(file_) +
                             " (its entries' contexts begin with the name of their file)");
            return std::nullopt;
        }
        std::string why;
        auto bytes = po_kind_of(f.kind)->apply(f, list, why);
        if (!bytes) {
            // The field and the text come from the PO file: made safe to print.
            complain(io, text::printable(po_) + ": " + prefix + text::printable(why) + "; " +
                             text::printable(file_) + " was not changed");
            return std::nullopt;
        }
        return change{std::move(*bytes), ""};
    }

  private:
    std::string po_, file_;
    std::vector<po_entry> entries_;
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
