#include "brenok/mission/mission_text.h"

#include <cstdarg>
#include <cstdio>

#include "mission_file/mission_values.h"

namespace brenok {

std::string format_text(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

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
    lines.push_back(format_text("File Record Number:      %d\n", record_number));
    lines.push_back(format_text("Vehicle Name:            %s\n", vehicle_name(rec).c_str()));

    int type = rec[veh::type];
    if (const char* t = veh_type_text(type)) {
        lines.push_back(format_text("Vehicle Type:            %s\n", t));
    } else {
        lines.push_back(format_text("Vehicle Type:            UNKNOWN TYPE %d\n", type));
    }
    lines.push_back(format_text("Number Of Vehicles:      %d\n", rec[veh::count]));

    int imp = rec[veh::importance];
    if (const char* t = veh_imp_text(imp)) {
        lines.push_back(format_text("Vehicle Importance:      %s\n", t));
    } else {
        lines.push_back(format_text("Vehicle Importance:      UNKNOWN TYPE %d\n", imp));
    }
    int acc = rec[veh::accuracy];
    if (const char* t = veh_acc_text(acc)) {
        lines.push_back(format_text("Vehicle Accuracy:        %s\n", t));
    } else {
        lines.push_back(format_text("Vehicle Accuracy:      UNKNOWN TYPE %d\n", acc));
    }
    int radid = rec[veh::radar_id];
    if (const char* t = veh_radid_text(radid)) {
        lines.push_back(format_text("Vehicle ID:              %s\n", t));
    } else {
        lines.push_back(format_text("Vehicle ID:      UNKNOWN TYPE %d\n", radid));
    }
    int act = rec[veh::activity];
    if (const char* t = veh_act_text(act)) {
        lines.push_back(format_text("Vehicle Activity:      %s\n", t));
    } else {
        lines.push_back(format_text("Vehicle Activity:        UNKNOWN TYPE %d\n", act));
    }

    const char* nl = end_with_newline ? "\n" : "";
    if (cmd_values_all_ff(rec)) {
        lines.push_back(format_text("Vehicle Commanding:      %s%s", veh_cmd_texts[0], nl));
    } else {
        lines.push_back(format_text("Vehicle Commanding:      %s\n", veh_cmd_texts[1]));
        lines.push_back(format_text("        Cmd Values:      %02x, %02x, %02x, %02x%s",
                                    rec[veh::cmd_values], rec[veh::cmd_values + 1],
                                    rec[veh::cmd_values + 2], rec[veh::cmd_values + 3], nl));
    }
    return lines;
}

}  // namespace brenok
