// xwfile write JSON FILE: makes FILE from a dump.

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "xwfile/commands_list.h"
#include "xwfile/json_form.h"

namespace xwfile {

namespace {

class write_command : public command {
  public:
    const char* name() const override { return "write"; }
    const char* summary() const override {
        return "makes FILE from a dump (JSON - reads standard input)";
    }
    void setup(CLI::App& sub) override {
        sub.add_option("JSON", json_path_, "the dump, or - for standard input")->required();
        sub.add_option("FILE", file_, "the pilot or mission file to make")->required();
        add_backup_option(sub, backup_);
        add_force_option(sub, force_);
    }
    int run(streams& io) override {
        std::string text;
        if (json_path_ == "-") {
            std::ostringstream s;
            s << io.in.rdbuf();
            text = s.str();
        } else {
            std::ifstream in(json_path_, std::ios::binary);
            if (!in) {
                complain(io, json_path_ + ": cannot be read");
                return exit_trouble;
            }
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        }
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::exception& e) {
            complain(io, json_path_ + ": not JSON: " + e.what());
            return exit_trouble;
        }
        std::string why;
        auto made = file_from_json(doc, why);
        if (!made) {
            complain(io, json_path_ + ": " + why + "; " + file_ + " was not written");
            return exit_trouble;
        }
        // What is there already may be another game's pilot file under a
        // pilot's name: it is not written over without --force.
        if (std::string ignored; !force_.force) {
            auto there = load_file(file_, std::nullopt, ignored);
            if (there && refuse_foreign(*there, force_, io)) return exit_trouble;
        }
        if (!save_file(file_, made->bytes, !backup_.no_backup, io)) return exit_trouble;
        return exit_ok;
    }

  private:
    std::string json_path_;
    std::string file_;
    backup_option backup_;
    force_option force_;
};

}  // namespace

std::unique_ptr<command> make_write_command() {
    return std::make_unique<write_command>();
}

}  // namespace xwfile
