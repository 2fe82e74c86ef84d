// xwfile set FILE NAME=VALUE...: changes named fields in place.

#include <CLI/CLI.hpp>
#include <iostream>

#include "xwfile/assignment.h"
#include "xwfile/commands_list.h"

namespace xwfile {

namespace {

class set_command : public command {
  public:
    const char* name() const override { return "set"; }
    const char* summary() const override {
        return "changes named fields in place: rank=3 tod_status[2]=complete vehicles[0].count=4";
    }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", file_,
                       "the pilot, mission or briefing file (- is not taken: set writes it)")
            ->required();
        sub.add_option("NAME=VALUE", changes_,
                       "the fields to change, named as show names them; a value is a number, a "
                       "name of one of the field's values, or a text (in double quotes, with "
                       "show's escapes)")
            ->required();
        add_type_option(sub, type_);
        add_backup_option(sub, backup_);
        add_force_option(sub, force_);
        add_quiet_option(sub, quiet_);
    }
    int run(streams& io) override {
        if (!names_a_file(file_, "set", io)) return exit_trouble;
        auto f = load_for(file_, type_, io, true);
        if (!f) return exit_trouble;
        if (f->cut_off()) {
            complain(io, file_ + " is cut off (it lacks " + f->missing +
                             "); only a whole file is changed, and this one was not");
            return exit_trouble;
        }
        if (refuse_foreign(*f, force_, io)) return exit_trouble;
        // Every change is tried; one refused leaves the file as it was.
        bool ok = true;
        std::vector<std::string> warnings;
        for (const std::string& c : changes_) {
            std::string why;
            if (!apply_assignment(*f, c, why, &warnings)) {
                complain(io, why);
                ok = false;
            }
        }
        if (!ok) {
            complain(io, file_ + " was not changed");
            return exit_trouble;
        }
        for (const std::string& w : warnings) complain(io, "warning: " + w);
        std::vector<uint8_t> contents = rebuild(*f);
        if (contents == f->bytes) return exit_ok;
        if (!save_file(file_, contents, !backup_.no_backup, io, &f->source)) return exit_trouble;
        report_changes(*f, contents, quiet_, io);
        return exit_ok;
    }

  private:
    std::string file_;
    std::vector<std::string> changes_;
    type_option type_;
    backup_option backup_;
    force_option force_;
    quiet_option quiet_;
};

}  // namespace

std::unique_ptr<command> make_set_command() {
    return std::make_unique<set_command>();
}

}  // namespace xwfile
