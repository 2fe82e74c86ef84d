// xwfile set FILE NAME=VALUE...: changes named fields in place.

#include <CLI/CLI.hpp>
#include <iostream>

#include "xwfile/assignment.h"
#include "xwfile/commands_list.h"

namespace xwfile {

namespace {

// Passes each NAME=VALUE word to apply_assignment in the order typed, and gives back rebuilt bytes
// only when none was refused.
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
    }
    needs needed() const override {
        return wants::reads_all | wants::writes_back | wants::takes_type | wants::keeps_backup |
               wants::takes_force | wants::reports;
    }
    std::vector<std::string> inputs() const override { return {file_}; }
    std::optional<change> change_file(loaded_file& f, streams& io) override {
        // Every change is tried; one refused leaves the file as it was.
        bool ok = true;
        std::vector<std::string> warnings;
        // All assignments work on the same f, so it may already hold some changes when a later one
        // is refused. With three changes and the second refused, the third is still tried, and one
        // run tells of every refusal.
        for (const std::string& c : changes_) {
            std::string why;
            if (!apply_assignment(f, c, why, &warnings)) {
                complain(io, why);
                ok = false;
            }
        }
        // Returning nothing keeps the partly changed f from being rebuilt. Warnings gathered so
        // far are dropped, since they speak of changes that are not kept; this is why they are
        // collected and not printed inside the loop.
        if (!ok) {
            complain(io, file_ + " was not changed");
            return std::nullopt;
        }
        for (const std::string& w : warnings) complain(io, "warning: " + w);
        return change{rebuild(f), ""};
    }

  private:
    std::string file_;
    std::vector<std::string> changes_;
};

}  // namespace

std::unique_ptr<command> make_set_command() {
    return std::make_unique<set_command>();
}

}  // namespace xwfile
