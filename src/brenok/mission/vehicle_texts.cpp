/*
 * Keeps the names of the vehicle fields' values as fixed-width texts built at compile time.
 * Lookups by value go through text_in, which answers nullptr for a value outside its table; the
 * order text is picked by a test on the record, so it is never null. The pointers returned lead
 * into static tables: they stay valid for the whole run and callers must not free them.
 */
#include "brenok/mission/vehicle_texts.h"

#include <array>

#include "text/fixed_text.h"

namespace brenok {

namespace {

using text::fixed_text;

// Every name of a table padded to one width, built at compile time so that
// a name too long for its column fails to compile.
template <size_t Width, size_t N>
constexpr std::array<fixed_text<Width>, N> padded_names(const std::array<const char*, N>& names) {
    std::array<fixed_text<Width>, N> t{};
    for (size_t i = 0; i < N; ++i) t[i] = text::padded<Width>(0, names[i]);
    return t;
}

constexpr auto type_texts = padded_names<type_name_width>(mission::vehicle_type_names);
constexpr auto imp_texts = padded_names<imp_text_width>(mission::importance_names);
constexpr auto acc_texts = padded_names<acc_text_width>(mission::accuracy_names);
constexpr auto radid_texts = padded_names<radid_text_width>(mission::radar_id_names);
constexpr auto cmd_texts = padded_names<cmd_text_width>(mission::order_names);
// An 'f' in the last column proves that this text has no trailing blank to set it off from
// whatever is printed next.
static_assert(cmd_texts[0].s[cmd_text_width - 1] == 'f', "the first order text fills its field");

// "  Level " and the value left-aligned in two columns, " -- " and the
// description, blank to the field's end.
constexpr fixed_text<act_text_width> act_text(int level) {
    // Level 7 gives "  Level 7 " and level 26 gives "  Level 26", both 10 characters, so the
    // dashes line up.
    return fixed_text<act_text_width>{}
        .text("  Level ")
        .number(level)
        .blanks_to(10)
        .text(" -- ")
        .text(mission::activity_name(level))
        .pad();
}

constexpr std::array<fixed_text<act_text_width>, mission::act_last + 1> make_act_texts() {
    std::array<fixed_text<act_text_width>, mission::act_last + 1> t{};
    for (int v = 0; v <= mission::act_last; ++v) t[static_cast<size_t>(v)] = act_text(v);
    return t;
}

constexpr auto act_texts = make_act_texts();

template <size_t Width, size_t N>
const char* text_in(const std::array<fixed_text<Width>, N>& texts, int first, int v) {
    // N is cast to int because comparing with a size_t would turn a negative v into a huge number.
    // `first` shuts out table slots below the first valid value.
    return v >= first && v < static_cast<int>(N) ? texts[static_cast<size_t>(v)].s : nullptr;
}

}  // namespace

const char* veh_type_text(int type) {
    return text_in(type_texts, mission::type_first, type);
}
const char* veh_imp_text(int importance) {
    return text_in(imp_texts, 0, importance);
}
const char* veh_acc_text(int accuracy) {
    return text_in(acc_texts, 0, accuracy);
}
const char* veh_radid_text(int radar_id) {
    return text_in(radid_texts, 0, radar_id);
}
const char* veh_act_text(int activity) {
    return text_in(act_texts, 0, activity);
}

const char* const veh_cmd_texts[2] = {cmd_texts[0].s, cmd_texts[1].s};

const char* veh_cmd_text(const mission::vehicle_record& rec) {
    return veh_cmd_texts[mission::cmd_values_all_ff(rec) ? 0 : 1];
}

}  // namespace brenok
