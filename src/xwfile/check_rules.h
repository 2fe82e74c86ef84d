#pragma once
// The rules of `xwfile check`: what the game chokes on in a mission, and
// what does not add up in a pilot. Each rule has a short name (for
// --ignore and the manual), a severity, and the reason it exists.
//
// The rules work on plain records of the values they look at; check.cpp
// fills them from the files through the field tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lfd_file/lfd_file.h"

namespace xwfile {

enum class severity : uint8_t { warning, error };

struct rule_info {
    const char* name;
    severity level;
    std::string reason;
};

// Every rule, missions first, in the order the manual lists them.
const std::vector<rule_info>& check_rules();
// The rule of that name, or nullptr.
const rule_info* find_rule(std::string_view name);
// The rule of a name the checks use: a name not in the table (a typo) ends
// the program, as fields::need does, so that the first test run shows it.
const rule_info& need_rule(std::string_view name);
// Whether a name is that of a rule that was dropped: --ignore still takes
// it, so that scripts written for it go on working.
bool is_retired_rule(std::string_view name);

struct finding {
    std::string record;  // "mission header", "flight group 3 \"Red\"", "pilot"; empty: the file
    std::string field;   // the field as xwfile set names it ("vehicles[2].status"); may be empty
    std::string value;   // its value as show prints it ("14"); empty when field is
    std::string value_note;  // the flight group a value names: "flight group 2, \"Tempest\""
    const rule_info* rule = nullptr;
    std::string message;
    // Whether `record` says more than `field` does: a numbered record's name.
    bool named_record = false;
    std::string file = {};  // the file it is in, when not the one checked (a mission's briefing)
};

// ---- missions

// A text field: its name ("name", or "end_messages" with an index) and all
// of its bytes, in the file's image.
struct text_value {
    const char* field = "";
    int index = -1;  // -1: a field of one text
    std::string_view bytes;
};

struct group_values {
    std::string_view name;  // up to its first zero, in the file's image
    int craft_type = 0;
    bool special_cargo = false;  // a special cargo text is set
    int status = 0;
    int count = 0;
    int arrival_event = 0;
    int arrival_delay = 0;
    int arrival_group = -1;  // -1: none
    int mothership = -1;
    bool by_hyperspace = true;  // false: it comes out of its mothership
    int formation = 0;
    int player = 0;  // 0: not the player's group
    int ai_skill = 0;
    int order = 0;
    int markings = 0;  // the first of the two words
    int goal = 0;
    int primary_target = -1;
    int secondary_target = -1;
    int special_cargo_craft = -1;  // which craft of the group carries it
    std::array<text_value, 3> texts;
};

struct object_values {
    std::string_view name;
    int type = 0;
    int count = 0;
    int formation = 0;
    int z = 0;  // as an unsigned word: a backdrop's face
    std::array<text_value, 3> texts;
};

struct mission_values {
    size_t file_size = 0;
    size_t needed_size = 0;  // what the header and the record counts announce
    int format = 0;
    int end_event = 0;
    int location = 0;
    int group_count_high = 0;  // the high bytes of the two 16-bit counts
    int object_count_high = 0;
    std::vector<text_value> header_texts;
    // The records the file holds whole.
    std::vector<group_values> groups;
    std::vector<object_values> objects;
};

void check_mission(const mission_values& m, std::vector<finding>& out);

// ---- pilots

struct pilot_values {
    size_t file_size = 0;
    bool readable_layout = true;  // a layout brenok and talmo read
    bool foreign = false;         // another game's pilot file, by its length and first byte
    int format = 0;
    int duty_status = 0, rank = 0, kalidor = 0;
    int tod_status[8] = {};
    int current_tod = 0, current_tod_mission = 0;
    int tod_missions_completed[8] = {};
    int tour_missions[8] = {};  // missions each tour has
    int tour_slots[8] = {};     // score slots the game fills per tour
    int32_t tod_scores[8][25] = {};
};

void check_pilot(const pilot_values& p, std::vector<finding>& out);

// ---- LFD files

// What the missions folder holds of a tour's mission; nullptr as the
// lookup: no folder to look in.
struct mission_files {
    bool xwi = false;
    bool brf = false;
    // Where no file is found: what stands under the name in some case, if
    // anything ("CONVOY.XWI is a link to nothing").
    std::string xwi_there, brf_there;
};
using mission_lookup = std::function<mission_files(const std::string& name)>;

void check_lfd(const lfd::image& im, const mission_lookup* lookup, std::vector<finding>& out);

}  // namespace xwfile
