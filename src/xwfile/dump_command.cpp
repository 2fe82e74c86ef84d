// xwfile dump FILE...: the JSON form of a file; of several files, a JSON
// array of them, each with its "file" name first, written one by one.

#include <CLI/CLI.hpp>
#include <iostream>

#include "xwfile/commands_list.h"
#include "xwfile/json_form.h"

namespace xwfile {

namespace {

class dump_command : public command {
  public:
    const char* name() const override { return "dump"; }
    const char* summary() const override {
        return "the file as JSON: every byte in a named field, a reserved run or the tail";
    }
    needs needed() const override { return wants::reads_each | wants::takes_type; }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", files_, "pilot, mission or briefing files")->required();
        sub.add_flag("--compact", compact_, "one line a document instead of one a value");
    }
    std::vector<std::string> inputs() const override { return files_; }
    std::optional<int> prepare(streams& io) override {
        if (several()) io.out << "[";
        return std::nullopt;
    }
    int each(loaded_file& f, size_t i, streams& io) override {
        if (several()) io.out << (first_ ? "" : ",") << (compact_ ? "" : "\n  ");
        first_ = false;
        dump_json(f, io.out, compact_, several() ? &files_[i] : nullptr, several() ? 1 : 0);
        if (!several()) io.out << '\n';
        return exit_ok;
    }
    int finish(int status, size_t, streams& io) override {
        if (several()) io.out << (compact_ || first_ ? "]\n" : "\n]\n");
        return status;
    }

  private:
    bool several() const { return files_.size() > 1; }
    std::vector<std::string> files_;
    bool compact_ = false;
    bool first_ = true;  // no file is in the array yet
};

}  // namespace

std::unique_ptr<command> make_dump_command() {
    return std::make_unique<dump_command>();
}

}  // namespace xwfile
