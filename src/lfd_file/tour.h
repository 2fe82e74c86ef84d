#pragma once
// The tours of duty in MISSIONS.LFD. Tour N is the TEXT resource "tourN":
// string 0 lists its missions' file names (without .XWI) as substrings,
// string 1 their titles the same way, and string 2 + i is mission i's
// description, one substring a line (bytes 0x01 and 0x02 mark highlighting).
// The game names the resource "tour%d" from the pilot's current tour + 1 and
// takes substring [mission] of string 0 as the mission's file name
// (elyosh/OpenXW, src/xw/frontend/brief.c; MikeG621/YOGEME's tour form). A
// pilot has room for eight tours, so tour1 to tour8 are read.
//
// The edits change only the strings they must: every other byte stays.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lfd_file/lfd_file.h"

namespace lfd {

inline constexpr int max_tours = 8;
inline constexpr size_t mission_name_size = 8;

// N for a TEXT resource named tourN with N from 1 to max_tours; else 0.
int tour_number(const resource& r);
// The tours of a file by number: their resource indexes, lowest number first
// (the first of two resources of one name, as the game finds it).
struct tour_ref {
    int number = 0;
    size_t resource = 0;
};
std::vector<tour_ref> tours_of(const image& im);
std::optional<size_t> find_tour(const image& im, int number);

// A tour's strings read as its three lists.
struct tour_lists {
    substrings names;
    substrings titles;
    std::vector<substrings> descriptions;  // strings 2 on
    // The three lists are of one length.
    bool even() const {
        return names.parts.size() == titles.parts.size() &&
               names.parts.size() == descriptions.size();
    }
};
// Nothing, with the reason, when the resource has fewer than two strings.
std::optional<tour_lists> read_tour(const text& t, std::string* why = nullptr);

// Whether a name may stand in a tour as a mission's file name: 1 to 8
// characters of a DOS file name, no dot, no directory. False with the reason.
bool valid_mission_name(std::string_view name, std::string* why = nullptr);

// The edits, on the tour's strings. Positions count from 0. Each refuses
// (false, the reason in `why`, `t` unchanged) a position that does not exist
// and a tour whose lists are not even or do not end as lists do.
bool tour_add(text& t, size_t at, const std::string& name, const std::string& title,
              const std::vector<std::string>& description, std::string* why = nullptr);
bool tour_remove(text& t, size_t at, std::string* why = nullptr);
bool tour_move(text& t, size_t from, size_t to, std::string* why = nullptr);

// Puts new strings into TEXT resource `index`: its data, its length and its
// RMAP entry. False, with nothing changed, when the data would not fit its
// fields or the RMAP has no entry for the resource at its place.
bool replace_text(image& im, size_t index, const text& t, std::string* why = nullptr);

}  // namespace lfd
