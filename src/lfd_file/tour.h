#pragma once
// The tours of duty in MISSIONS.LFD. Tour N is the TEXT resource "tourN":
// string 0 lists its missions' file names (without .XWI) as substrings,
// string 1 their titles the same way, and string 2 + i is mission i's
// description, one substring a line (bytes 0x01 and 0x02 mark highlighting).
// The game looks the resource up as "tour%d" from the pilot's current tour
// + 1, through the RMAP (so by the RMAP entry's name), and takes substring
// [mission] of string 0 as the mission's file name (elyosh/OpenXW,
// src/xw/frontend/brief.c). A pilot has room for eight tours, so tour1 to
// tour8 are read.
//
// How many operations a tour has is not in the file but in the game's
// program: see operation_count below.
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
// The same for resource `index` of a file, by the name the game finds it
// by (its RMAP entry's).
int tour_number(const image& im, size_t index);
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

// ---- The game's table of operations

// The operations of each tour, which the game's program fixes: 12, 12 and
// 14 in tours 1 to 3, 20 in tours 4 and 5, none in tours 6 to 8. Four
// operations of tours 4 and 5 are flown in one of two versions, each
// version a mission of its own in the tour's list (6, 8, 12 and 16 of tour
// 4; 11, 14, 17 and 20 of tour 5): the 24 score slots the pilot file fills
// for those tours, in the order 1 to 5, 6a, 6b, 7 ...
int operation_count(int tour);
// The missions the game plays of a tour: its operations and the second
// versions, 12, 12, 14, 24, 24, then 0.
size_t played_missions(int tour);
// Which operation plays the mission at a position (from 0): version 0 for
// an operation of one version, 1 and 2 for the two of a pair. Nothing past
// the missions the game plays.
struct play_slot {
    int operation = 0;  // from 1
    int version = 0;
};
std::optional<play_slot> slot_at(int tour, size_t position);
// "operation 6", "operation 6, its first version".
std::string slot_text(const play_slot& s);

// Each position's mission after an edit, given by its position before the
// edit, new_mission for the one added.
inline constexpr size_t new_mission = SIZE_MAX;
std::vector<size_t> order_after_add(size_t count, size_t at);
std::vector<size_t> order_after_remove(size_t count, size_t at);
std::vector<size_t> order_after_move(size_t count, size_t from, size_t to);
// What an edit that gives the tour that order does to what the game plays:
// a mission taken off its version of a two-version operation (the pair is
// shifted onto other operations), a mission put where no operation plays
// it. One line each; none when the edit keeps both.
std::vector<std::string> play_changes(int tour, const std::vector<size_t>& order,
                                      size_t count_before);

// ---- Titles

// A mission's title is one line the game draws on its 320-pixel screen:
// what the format allows (a string of 65535 bytes for all the titles) is
// far more than it shows.
inline constexpr size_t max_title_length = 40;
// Why the game cannot show a title as it stands (a control byte; with
// `length`, too many characters too), or empty.
std::string title_problem(std::string_view title, bool length = true);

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
