// xwfile diff A B: the fields that differ, by name, with both values.

#include <CLI/CLI.hpp>
#include <iostream>

#include "text/printable.h"
#include "xwfile/changes.h"
#include "xwfile/commands_list.h"

namespace xwfile {

namespace {

class diff_command : public command {
  public:
    const char* name() const override { return "diff"; }
    const char* summary() const override {
        return "the fields that differ between two files (status 0 same, 1 different, 2 trouble)";
    }
    void setup(CLI::App& sub) override {
        sub.add_option("A", a_, "the first file")->required();
        sub.add_option("B", b_, "the second file")->required();
        add_type_option(sub, type_);
    }
    int run(streams& io) override {
        auto a = load_for(a_, type_, io);
        auto b = load_for(b_, type_, io);
        if (!a || !b) return exit_trouble;
        if (a->kind != b->kind) {
            complain(io, a_ + " is a " + kind_name(a->kind) + " file, " + b_ + " a " +
                             kind_name(b->kind) + " file; only files of one kind compare");
            return exit_trouble;
        }
        std::string out;
        std::string ha = heading(*a), hb = heading(*b);
        if (ha != hb) out += "file: " + ha + " -> " + hb + "\n";
        out +=
            field_changes(*a, *b, text::printable(shown_name(a_)), text::printable(shown_name(b_)));
        io.out << out;
        return out.empty() ? exit_ok : exit_different;
    }

  private:
    std::string a_, b_;
    type_option type_;
};

}  // namespace

std::unique_ptr<command> make_diff_command() {
    return std::make_unique<diff_command>();
}

}  // namespace xwfile
