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
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", files_, "pilot, mission or briefing files")->required();
        sub.add_flag("--compact", compact_, "one line a document instead of one a value");
        add_type_option(sub, type_);
    }
    int run(streams& io) override {
        int status = exit_ok;
        bool several = files_.size() > 1;
        bool first = true;
        if (several) io.out << "[";
        for (const std::string& path : files_) {
            auto f = load_for(path, type_, io);
            if (!f) {
                status = exit_trouble;
                continue;
            }
            if (several) io.out << (first ? "" : ",") << (compact_ ? "" : "\n  ");
            first = false;
            dump_json(*f, io.out, compact_, several ? &path : nullptr, several ? 1 : 0);
            if (!several) io.out << '\n';
        }
        if (several) io.out << (compact_ || first ? "]\n" : "\n]\n");
        return status;
    }

  private:
    std::vector<std::string> files_;
    bool compact_ = false;
    type_option type_;
};

}  // namespace

std::unique_ptr<command> make_dump_command() {
    return std::make_unique<dump_command>();
}

}  // namespace xwfile
