// xwfile revive FILE: the pilot editor's revive, printing its change lines.

#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>

#include "pilot_file/pilot.h"
#include "xwfile/commands_list.h"

namespace xwfile {

namespace {

// Hands the loaded pilot to pilot::revive and turns the changes it reports into summary lines.
// change_file does not test the kind of file itself; it relies on admits having turned the other
// kinds away.
class revive_command : public command {
  public:
    const char* name() const override { return "revive"; }
    const char* summary() const override {
        return "brings a captured or dead pilot back on active duty, keeping the scores";
    }
    void setup(CLI::App& sub) override {
        sub.add_option("FILE", file_, "the pilot file")->required();
    }
    needs needed() const override {
        return wants::reads_all | wants::writes_back | wants::takes_type | wants::keeps_backup |
               wants::takes_force | wants::reports;
    }
    std::vector<std::string> inputs() const override { return {file_}; }
    bool admits(const loaded_file& f, streams& io) override {
        if (f.kind == file_kind::pilot) return true;
        complain(io, file_ + " is " + a_kind_file(f.kind) + "; revive takes a pilot file");
        return false;
    }
    std::optional<change> change_file(loaded_file& f, streams&) override {
        // The revive works on a separate pilot image, which is then copied over the start of the
        // storage; bytes past the image stay as they were. The copy must come before rebuild(f),
        // which would otherwise work from the old bytes.
        pilot::PILOT p = f.pilot_image();
        pilot::revive_changes ch = pilot::revive(p);
        std::memcpy(f.storage.data(), p.bytes.data(), p.bytes.size());
        // The lines of the editor's summary window, in its order; the
        // changed fields follow them.
        std::string said;
        // The old status is taken from ch because p has already been changed. Status 1 is captured
        // and 2 is dead; for other values the first line says no revival was needed, yet tour and
        // craft lines can still follow it.
        if (ch.old_duty_status == 1)
            said += "Your pilot was CAPTURED, now he/she is on ACTIVE DUTY again.\n";
        else if (ch.old_duty_status == 2)
            said += "Your pilot was DEAD, now he/she is on ACTIVE DUTY again.\n";
        else
            said += "Your pilot is currently on active duty, no reincarnation needed!\n";
        // Tours are indexed from 0 and told from 1, so t = 0 is "Tour Of Duty 1".
        for (int t = 0; t < 3; ++t) {
            if (ch.tour_reactivated[t])
                said += "Tour Of Duty " + std::to_string(t + 1) +
                        " was INCOMPLETE, now ACTIVE again.\n";
        }
        if (ch.craft_lost != 0)
            said += "You have lost " + std::to_string(ch.craft_lost) +
                    " spacecraft, now you've lost NONE.\n";
        return change{rebuild(f), said};
    }

  private:
    std::string file_;
};

}  // namespace

std::unique_ptr<command> make_revive_command() {
    return std::make_unique<revive_command>();
}

}  // namespace xwfile
