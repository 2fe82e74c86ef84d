#include "brenok/mission/mission_text.h"

#include "mission_file/mission_values.h"
#include "textscreen/output.h"

namespace brenok {

std::string vehicle_name(const mission::vehicle_record& rec) {
    return mission::record_name(rec.data(), rec.size());
}

std::string object_name(const mission::object_record& rec) {
    return mission::record_name(rec.data(), rec.size());
}

std::vector<std::string> vehicle_field_lines(const mission::vehicle_record& rec, int record_number,
                                             bool end_with_newline) {
    using namespace mission;
    std::vector<std::string> lines;
    lines.push_back(ts::format("File Record Number:      %d\n", record_number));
    lines.push_back(ts::format("Vehicle Name:            %s\n", vehicle_name(rec).c_str()));

    int type = rec[veh::type];
    if (const char* t = veh_type_text(type)) {
        lines.push_back(ts::format("Vehicle Type:            %s\n", t));
    } else {
        lines.push_back(ts::format("Vehicle Type:            UNKNOWN TYPE %d\n", type));
    }
    lines.push_back(ts::format("Number Of Vehicles:      %d\n", rec[veh::count]));

    int imp = rec[veh::importance];
    if (const char* t = veh_imp_text(imp)) {
        lines.push_back(ts::format("Vehicle Importance:      %s\n", t));
    } else {
        lines.push_back(ts::format("Vehicle Importance:      UNKNOWN TYPE %d\n", imp));
    }
    int acc = rec[veh::accuracy];
    if (const char* t = veh_acc_text(acc)) {
        lines.push_back(ts::format("Vehicle Accuracy:        %s\n", t));
    } else {
        lines.push_back(ts::format("Vehicle Accuracy:      UNKNOWN TYPE %d\n", acc));
    }
    int radid = rec[veh::radar_id];
    if (const char* t = veh_radid_text(radid)) {
        lines.push_back(ts::format("Vehicle ID:              %s\n", t));
    } else {
        lines.push_back(ts::format("Vehicle ID:      UNKNOWN TYPE %d\n", radid));
    }
    int act = rec[veh::activity];
    if (const char* t = veh_act_text(act)) {
        lines.push_back(ts::format("Vehicle Activity:      %s\n", t));
    } else {
        lines.push_back(ts::format("Vehicle Activity:        UNKNOWN TYPE %d\n", act));
    }

    const char* nl = end_with_newline ? "\n" : "";
    if (cmd_values_all_ff(rec)) {
        lines.push_back(ts::format("Vehicle Commanding:      %s%s", veh_cmd_texts[0], nl));
    } else {
        lines.push_back(ts::format("Vehicle Commanding:      %s\n", veh_cmd_texts[1]));
        lines.push_back(ts::format("        Cmd Values:      %02x, %02x, %02x, %02x%s",
                                   rec[veh::cmd_values], rec[veh::cmd_values + 1],
                                   rec[veh::cmd_values + 2], rec[veh::cmd_values + 3], nl));
    }
    return lines;
}

}  // namespace brenok
