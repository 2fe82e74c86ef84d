// xwfile write JSON FILE: makes FILE from a dump.

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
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
    }
    int run(streams& io) override {
        std::string text, why;
        bool read = false;
        if (json_path_ == "-") {
            read = read_document_text(io.in, text, why);
        } else {
            struct stat st {};
            std::ifstream in;
            if (::stat(json_path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                why = "is a directory";
            else
                in.open(json_path_, std::ios::binary);
            if (in.is_open())
                read = read_document_text(in, text, why);
            else if (why.empty())
                why = std::string("cannot be read: ") + std::strerror(errno);
        }
        if (!read) {
            complain(io, json_path_ + ": " + why + "; " + file_ + " was not written");
            return exit_trouble;
        }
        std::optional<json> doc = parse_document(text, why);
        if (!doc) {
            complain(io, json_path_ + ": " + why);
            return exit_trouble;
        }
        auto made = file_from_json(*doc, why);
        if (!made) {
            complain(io, json_path_ + ": " + why + "; " + file_ + " was not written");
            return exit_trouble;
        }
        if (!save_file(file_, made->bytes, !backup_.no_backup, io)) return exit_trouble;
        return exit_ok;
    }

  private:
    std::string json_path_;
    std::string file_;
    backup_option backup_;
};

}  // namespace

std::unique_ptr<command> make_write_command() {
    return std::make_unique<write_command>();
}

}  // namespace xwfile
