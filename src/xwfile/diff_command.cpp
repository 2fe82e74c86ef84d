// xwfile diff A B: the fields that differ, by name, with both values.

#include <CLI/CLI.hpp>
#include <iostream>
#include <unordered_map>

#include "text/printable.h"
#include "xwfile/commands_list.h"
#include "xwfile/text_form.h"

namespace xwfile {

namespace {

std::string shown(const text_line& l) {
    return l.meaning.empty() ? l.value : l.value + " (" + l.meaning + ")";
}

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
        std::vector<text_line> la = text_lines(*a, true);
        std::vector<text_line> lb = text_lines(*b, true);
        std::unordered_map<std::string, size_t> in_b;
        for (size_t i = 0; i < lb.size(); ++i) in_b.emplace(lb[i].name, i);
        std::vector<bool> seen(lb.size(), false);
        for (const text_line& l : la) {
            auto it = in_b.find(l.name);
            if (it == in_b.end()) {
                out += l.name + ": " + shown(l) + " -> (not in " + text::printable(b_) + ")\n";
                continue;
            }
            seen[it->second] = true;
            const text_line& r = lb[it->second];
            if (l.value != r.value) out += l.name + ": " + shown(l) + " -> " + shown(r) + "\n";
        }
        for (size_t i = 0; i < lb.size(); ++i) {
            if (!seen[i])
                out +=
                    lb[i].name + ": (not in " + text::printable(a_) + ") -> " + shown(lb[i]) + "\n";
        }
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
