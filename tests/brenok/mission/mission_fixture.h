#pragma once
// Mission files for the scenario tests, and a run of the whole program on one.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "brenok/brenok_run.h"
#include "mission_file/mission_image.h"
#include "support/scenario.h"
#include "textscreen/keys.h"
#include "textscreen/scripted_terminal.h"

namespace fixture {

struct vehicle {
    std::string name;
    uint8_t type = 1, count = 1, importance = 0, accuracy = 0, radar_id = 0, activity = 0;
    uint8_t cmd[4] = {0xFF, 0xFF, 0xFF, 0xFF};
};

struct object {
    std::string name;  // may start with a NUL
    uint8_t type = 18, count = 1;
};

struct Run {
    support::RunResult result;
    std::vector<uint8_t> after;  // the file's bytes after the run
};

// A mission file: header (format byte 2, a pattern), the counts, the
// records (their other bytes a pattern), then `tail`.
inline std::vector<uint8_t> mission_file(const std::vector<vehicle>& vehicles,
                                         const std::vector<object>& objects,
                                         const std::string& tail = "TAIL BYTES") {
    std::vector<uint8_t> f(mission::object_offset(vehicles.size(), objects.size()), 0);
    for (size_t i = 0; i < mission::header_size; ++i) f[i] = static_cast<uint8_t>(i * 3 + 1);
    f[mission::file_off::format_byte] = mission::format_value;
    f[mission::file_off::vehicle_count] = static_cast<uint8_t>(vehicles.size());
    f[mission::file_off::carried_1] = 0x11;
    f[mission::file_off::object_count] = static_cast<uint8_t>(objects.size());
    f[mission::file_off::carried_2] = 0x22;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        uint8_t* r = f.data() + mission::vehicle_offset(i);
        for (size_t b = 60; b < 132; ++b) r[b] = static_cast<uint8_t>(b ^ (i * 16));
        const vehicle& v = vehicles[i];
        for (size_t c = 0; c < v.name.size(); ++c) r[c] = static_cast<uint8_t>(v.name[c]);
        r[mission::veh::type] = v.type;
        r[mission::veh::count] = v.count;
        r[mission::veh::importance] = v.importance;
        r[mission::veh::accuracy] = v.accuracy;
        r[mission::veh::radar_id] = v.radar_id;
        r[mission::veh::activity] = v.activity;
        for (size_t c = 0; c < 4; ++c) r[mission::veh::cmd_values + c] = v.cmd[c];
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        uint8_t* r = f.data() + mission::object_offset(vehicles.size(), i);
        for (size_t b = 58; b < mission::object_record_size; ++b)
            r[b] = static_cast<uint8_t>(0x80 + b + i);
        const object& o = objects[i];
        for (size_t c = 0; c < o.name.size(); ++c) r[c] = static_cast<uint8_t>(o.name[c]);
        r[mission::obj::type] = o.type;
        r[mission::obj::count] = o.count;
    }
    f.insert(f.end(), tail.begin(), tail.end());
    return f;
}

// Three vehicles (the last with values that have no text) and two objects
// (the second without a name).
inline std::vector<uint8_t> standard_mission() {
    vehicle red{"Red Leader", 1, 1, 0, 2, 1, 18, {0xFF, 0xFF, 0xFF, 0xFF}};
    vehicle gold{"Gold Two", 2, 3, 1, 1, 2, 5, {0xFF, 0xFF, 0xFF, 0xFE}};
    vehicle ghost{"Ghost", 0, 2, 25, 5, 4, 33, {0x01, 0x02, 0x03, 0x04}};
    object mines{"Mines", 18, 2};
    object unnamed{std::string("\0buoy", 5), 23, 1};
    return mission_file({red, gold, ghost}, {mines, unnamed});
}

inline size_t vehicle_byte(size_t n, size_t offset) {
    return mission::vehicle_offset(n - 1) + offset;
}
inline size_t object_byte(size_t vehicles, size_t n, size_t offset) {
    return mission::object_offset(vehicles, n - 1) + offset;
}

// Runs brenok with these arguments on the scripted terminal.
inline support::RunResult run_args(ts::ScriptedTerminal& term,
                                   const std::vector<std::string>& args) {
    return brenok_test::run(term, args);
}

// Runs brenok on dir/name; the script begins with the key that skips the logo.
inline Run run_on(const support::TempDir& dir, const std::string& name,
                  ts::ScriptedTerminal& term) {
    Run r;
    r.result = run_args(term, {dir.file(name)});
    if (std::filesystem::is_regular_file(dir.file(name))) r.after = dir.read(name);
    return r;
}

// The screen the program showed while it waited for the key the script did
// not have: the frame before the page was given back.
inline const ts::CellScreen& waiting_screen(const ts::ScriptedTerminal& t) {
    const auto& f = t.frames();
    return f.size() >= 2 ? f[f.size() - 2] : t.last_frame();
}

// A menu choice by its digit, and a typed answer.
inline ts::ScriptedTerminal& choose(ts::ScriptedTerminal& t, char digit) {
    return t.type(std::string(1, digit)).key(ts::key::enter);
}

inline ts::ScriptedTerminal& answer(ts::ScriptedTerminal& t, const std::string& text) {
    return t.type(text).key(ts::key::enter);
}

// A run of brenok on M.XWI, by default the standard mission (3 vehicles,
// 2 objects), its script beginning with the key that skips the logo.
struct Session {
    support::TempDir dir;
    ts::ScriptedTerminal term;
    std::vector<uint8_t> before;
    Run run;

    Session() : Session(standard_mission()) {}
    explicit Session(const std::vector<uint8_t>& file) : before(file) {
        dir.write("M.XWI", before);
        term.key(ts::key::space);
    }
    // Runs the script as it stands.
    const Run& run_script() {
        run = run_on(dir, "M.XWI", term);
        return run;
    }
    // Runs the script and gives the screen the editor waited on after it.
    const ts::CellScreen& waiting() {
        EXPECT_TRUE(run_script().result.exhausted);
        return waiting_screen(term);
    }
    // From a record loop: leave it (and the object editor's menu), go back
    // to the main menu, save and quit; gives the file's bytes.
    std::vector<uint8_t> save_and_quit(bool object = false) {
        term.key(ts::key::esc);
        answer(term, "n");
        if (object) term.key(ts::key::esc);
        choose(term, '5');
        answer(term, "y");
        term.key(ts::key::esc);
        EXPECT_FALSE(run_script().result.exhausted);
        return run.after;
    }
};

// Interior row r of a full-screen window (frame at 0, 0).
inline std::string full(const ts::CellScreen& s, int r) {
    return support::row(s, r + 1, 1, 78);
}

// The offsets where two byte strings differ.
inline std::vector<size_t> changed_offsets(const std::vector<uint8_t>& a,
                                           const std::vector<uint8_t>& b) {
    std::vector<size_t> out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) out.push_back(i);
    }
    return out;
}

}  // namespace fixture
