/*
 * Turns mission records into the label and value lines that the editor's screens print. Coded
 * bytes are looked up in text tables, and a code with no text is still shown by its number, so
 * unexpected file contents stay visible.
 */
#include "brenok/mission/mission_text.h"

#include "brenok/mission/vehicle_texts.h"
#include "mission_file/mission_values.h"
#include "textscreen/output.h"

namespace brenok {

std::string vehicle_name(const mission::vehicle_record& rec) {
    return mission::record_name(rec.data(), rec.size());
}

std::string object_name(const mission::object_record& rec) {
    return mission::record_name(rec.data(), rec.size());
}

// A null text means the code has no entry. The two labels are separate because their padding may
// differ. Adds no newline; with a null text and value 200 the result ends in "UNKNOWN TYPE 200".
std::string text_or_unknown(const std::string& label, const std::string& unknown_label,
                            const char* text, int value) {
    if (text != nullptr) return label + text;
    return unknown_label + ts::format("UNKNOWN TYPE %d", value);
}

// Gives nine lines, or ten when command values are listed, so callers should not assume a fixed
// count.
std::vector<std::string> vehicle_field_lines(const mission::vehicle_record& rec, int record_number,
                                             bool end_with_newline) {
    using namespace mission;
    std::vector<std::string> lines;
    lines.push_back(ts::format("File Record Number:      %d\n", record_number));
    lines.push_back(ts::format("Vehicle Name:            %s\n", vehicle_name(rec).c_str()));

    // Text and value must come from the same byte, or an unknown code would be reported with the
    // wrong number.
    const auto coded = [&](const char* label, const char* unknown_label, const char* text,
                           int value) {
        lines.push_back(text_or_unknown(label, unknown_label, text, value) + "\n");
    };
    coded("Vehicle Type:            ", "Vehicle Type:            ", veh_type_text(rec[veh::type]),
          rec[veh::type]);
    lines.push_back(ts::format("Number Of Vehicles:      %d\n", rec[veh::count]));
    coded("Vehicle Importance:      ", "Vehicle Importance:      ",
          veh_imp_text(rec[veh::importance]), rec[veh::importance]);
    coded("Vehicle Accuracy:        ", "Vehicle Accuracy:      ", veh_acc_text(rec[veh::accuracy]),
          rec[veh::accuracy]);
    coded("Vehicle ID:              ", "Vehicle ID:      ", veh_radid_text(rec[veh::radar_id]),
          rec[veh::radar_id]);
    coded("Vehicle Activity:      ", "Vehicle Activity:        ", veh_act_text(rec[veh::activity]),
          rec[veh::activity]);

    // Affects only the last line, whichever branch below supplies it; earlier lines always end in
    // a newline.
    const char* nl = end_with_newline ? "\n" : "";
    if (cmd_values_all_ff(rec)) {
        lines.push_back(ts::format("Vehicle Commanding:      %s%s", veh_cmd_texts[0], nl));
    } else {
        lines.push_back(ts::format("Vehicle Commanding:      %s\n", veh_cmd_texts[1]));
        // Shown in hex, unlike the decimal count above: bytes 0, 1, 16, 255 read "00, 01, 10, ff".
        lines.push_back(ts::format("        Cmd Values:      %02x, %02x, %02x, %02x%s",
                                   rec[veh::cmd_values], rec[veh::cmd_values + 1],
                                   rec[veh::cmd_values + 2], rec[veh::cmd_values + 3], nl));
    }
    return lines;
}

}  // namespace brenok
