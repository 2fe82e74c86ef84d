// xwfile diff A B: the fields that differ, by name, with both values.

#include <CLI/CLI.hpp>
#include <iostream>

#include "text/printable.h"
#include "xwfile/changes.h"
#include "xwfile/commands_list.h"
#include "xwfile/lfd_kind.h"
#include "xwfile/media_summary.h"

namespace xwfile {

namespace {

// Gathers all differences as text first; whether that text is empty then decides the status.
class diff_command : public command {
  public:
    const char* name() const override { return "diff"; }
    const char* summary() const override {
        return "the fields that differ between two files (status 0 same, 1 different, 2 trouble)";
    }
    needs needed() const override { return wants::reads_all | wants::takes_type; }
    void setup(CLI::App& sub) override {
        sub.add_option("A", a_, "the first file")->required();
        sub.add_option("B", b_, "the second file")->required();
    }
    std::vector<std::string> inputs() const override { return {a_, b_}; }
    int run(std::vector<loaded_file>& files, streams& io) override {
        // Both are there: read_all calls run only when every input was loaded, in the order of
        // inputs().
        const loaded_file& a = files[0];
        const loaded_file& b = files[1];
        if (a.kind != b.kind) {
            complain(io, a_ + " is " + a_kind_file(a.kind) + ", " + b_ + " " + a_kind_file(b.kind) +
                             "; only files of one kind compare");
            return exit_trouble;
        }
        std::string out;
        std::string ha = heading(a), hb = heading(b);
        // Differing headings count as a difference of their own, so they alone make the status 1.
        if (ha != hb) out += "file: " + ha + " -> " + hb + "\n";
        out +=
            field_changes(a, b, text::printable(shown_name(a_)), text::printable(shown_name(b_)));
        // Pictures by their pixels, sounds by their samples.
        if (a.kind == file_kind::lfd) {
            // The kinds were found equal above, so b is an LFD file too.
            const lfd::image &ia = lfd_image(a), &ib = lfd_image(b);
            // Pairs resources by their place and stops at the shorter list: with 3 and 5
            // resources, 0 to 2 are compared here.
            for (size_t i = 0; i < ia.resources.size() && i < ib.resources.size(); ++i) {
                std::string d = media_differences(ia.resources[i], ib.resources[i]);
                // Puts the resource's index before each line of d. For "a\nbc\n" it takes 2
                // characters at 0, then 3 at 2. Text after the last newline would be dropped, so a
                // line must end in one.
                for (size_t at = 0, nl; (nl = d.find('\n', at)) != std::string::npos; at = nl + 1)
                    out += "resources[" + std::to_string(i) + "]: " + d.substr(at, nl + 1 - at);
            }
        }
        io.out << out;
        return out.empty() ? exit_ok : exit_different;
    }

  private:
    std::string a_, b_;
};

}  // namespace

std::unique_ptr<command> make_diff_command() {
    return std::make_unique<diff_command>();
}

}  // namespace xwfile
