// xwfile show FILE...: the text form of each file, under a heading line.

#include <CLI/CLI.hpp>
#include <iostream>

#include "text/printable.h"
#include "xwfile/commands_list.h"
#include "xwfile/text_form.h"

namespace xwfile {

namespace {

class show_command : public command {
  public:
    const char* name() const override { return "show"; }
    const char* summary() const override {
        return "every named field of each file as text, one a line";
    }
    needs needed() const override { return wants::reads_each | wants::takes_type; }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", files_, "pilot, mission or briefing files")->required();
    }
    std::vector<std::string> inputs() const override { return files_; }
    int each(loaded_file& f, size_t i, streams& io) override {
        bool several = files_.size() > 1;
        out.clear();
        if (several && i > 0) out += '\n';
        // One file alone gets no name, so that the text of a file does
        // not depend on where it was read from (git's textconv reads a
        // copy under a temporary name).
        if (several) out += text::printable(files_[i]) + ": ";
        out += heading(f);
        out += '\n';
        // Written in pieces, so that a big mission takes no more memory
        // than a small one.
        struct printer : line_sink {
            std::ostream& to;
            explicit printer(std::ostream& t) : to(t) {}
            void line(std::string_view, std::string_view, std::string_view) override {
                if (text.size() >= 1 << 16) flush();
            }
            void flush() {
                to.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
            }
        } p(io.out);
        p.text = std::move(out);
        emit_lines(f, false, p);
        p.flush();
        out = std::move(p.text);
        return exit_ok;
    }

  private:
    std::vector<std::string> files_;
    std::string out;  // kept from file to file, with room for the next
};

}  // namespace

std::unique_ptr<command> make_show_command() {
    return std::make_unique<show_command>();
}

}  // namespace xwfile
