// xwfile revive FILE: the pilot editor's revive, printing its change lines.

#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>

#include "pilot_file/pilot.h"
#include "xwfile/commands_list.h"

namespace xwfile {

namespace {

class revive_command : public command {
  public:
    const char* name() const override { return "revive"; }
    const char* summary() const override {
        return "brings a captured or dead pilot back on active duty, keeping the scores";
    }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", file_, "the pilot file")->required();
        add_type_option(sub, type_);
        add_backup_option(sub, backup_);
        add_force_option(sub, force_);
        add_quiet_option(sub, quiet_);
    }
    int run(streams& io) override {
        if (!names_a_file(file_, "revive", io)) return exit_trouble;
        auto f = load_for(file_, type_, io, true);
        if (!f) return exit_trouble;
        if (f->kind != file_kind::pilot) {
            complain(io, file_ + " is a mission file; revive takes a pilot file");
            return exit_trouble;
        }
        if (f->cut_off()) {
            complain(io, file_ + " is cut off (it lacks " + f->missing +
                             "); only a whole file is changed, and this one was not");
            return exit_trouble;
        }
        if (refuse_foreign(*f, force_, io)) return exit_trouble;
        pilot::PILOT p = f->pilot_image();
        pilot::revive_changes ch = pilot::revive(p);
        std::memcpy(f->storage.data(), p.bytes.data(), p.bytes.size());
        std::vector<uint8_t> contents = rebuild(*f);
        if (contents != f->bytes && !save_file(file_, contents, !backup_.no_backup, io, &f->source))
            return exit_trouble;
        if (quiet_.quiet) return exit_ok;
        // The lines of the editor's summary window, in its order, then the fields.
        if (ch.old_duty_status == 1)
            io.out << "Your pilot was CAPTURED, now he/she is on ACTIVE DUTY again.\n";
        else if (ch.old_duty_status == 2)
            io.out << "Your pilot was DEAD, now he/she is on ACTIVE DUTY again.\n";
        else
            io.out << "Your pilot is currently on active duty, no reincarnation needed!\n";
        for (int t = 0; t < 3; ++t) {
            if (ch.tour_reactivated[t])
                io.out << "Tour Of Duty " << t + 1 << " was INCOMPLETE, now ACTIVE again.\n";
        }
        if (ch.craft_lost != 0)
            io.out << "You have lost " << ch.craft_lost << " spacecraft, now you've lost NONE.\n";
        report_changes(*f, contents, quiet_, io);
        return exit_ok;
    }

  private:
    std::string file_;
    type_option type_;
    backup_option backup_;
    force_option force_;
    quiet_option quiet_;
};

}  // namespace

std::unique_ptr<command> make_revive_command() {
    return std::make_unique<revive_command>();
}

}  // namespace xwfile
