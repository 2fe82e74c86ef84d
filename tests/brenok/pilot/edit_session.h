#pragma once
// A whole brenok run on a pilot file, driven by keys: the logo is skipped,
// the test types its edits, and the run ends with a confirmed save and Esc,
// so that the file on disk shows what the edits did; or the test gives the
// keys to the end itself and runs the program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenok/brenok_run.h"
#include "brenok/shell/editor_context.h"
#include "pilot_file/pilot.h"
#include "support/scenario.h"
#include "textscreen/keys.h"
#include "textscreen/scripted_terminal.h"

namespace pilot_edits {

namespace key = ts::key;
using pilot::PILOT;

// A pilot whose bytes all differ from their neighbours, so that a write that
// strays into the next field shows. Byte 0 must stay 0 for the file to load.
inline PILOT patterned_pilot() {
    PILOT p;
    for (size_t i = 0; i < pilot::pilot_size; ++i) p.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    p.bytes[pilot::off::format_byte] = 0;
    return p;
}

// The first frame that shows `text` at screen row `row`, column `col`.
inline const ts::CellScreen* frame_showing(const ts::ScriptedTerminal& term, int row, int col,
                                           const std::string& text) {
    for (const auto& f : term.frames()) {
        if (f.row_text(row, col, static_cast<int>(text.size())) == text) return &f;
    }
    return nullptr;
}

class EditSession {
  public:
    explicit EditSession(const PILOT& start = PILOT{})
        : EditSession(std::vector<uint8_t>(start.bytes.begin(), start.bytes.end())) {
        before_ = start;
    }
    // A pilot file of any layout, as its bytes.
    explicit EditSession(const std::vector<uint8_t>& file) {
        dir_.write("ACE.PLT", file);
        term_.key(key::space);  // past the logo
    }

    ts::ScriptedTerminal& term() { return term_; }

    // A menu choice by the digit its text starts with, then Enter.
    EditSession& choose(char digit) {
        term_.type(std::string(1, digit)).key(key::enter);
        return *this;
    }
    // A menu choice by moving the bar down from the first item.
    EditSession& choose_item(int item) {
        for (int i = 1; i < item; ++i) term_.key(key::down);
        term_.key(key::enter);
        return *this;
    }
    // A prompt's reply: the text typed, then Enter.
    EditSession& reply(const std::string& text) {
        term_.type(text).key(key::enter);
        return *this;
    }
    EditSession& esc(int times = 1) {
        for (int i = 0; i < times; ++i) term_.key(key::esc);
        return *this;
    }

    // Runs brenok on the file with the keys given so far.
    support::RunResult run() { return brenok_test::run(term_, {path()}); }

    // Leaves the edit menus with Esc (`depth` of them), saves with y and
    // quits; gives the file's bytes afterwards.
    std::vector<uint8_t> save_and_quit_file(int depth) {
        esc(depth);
        choose('7').reply("y").esc();
        result_ = run();
        EXPECT_FALSE(result_.exhausted) << "the run waited for more keys";
        EXPECT_EQ(result_.status, 0);
        EXPECT_EQ(result_.out, "");
        return file();
    }
    // The same for a file of the DOS layout: the image the file holds.
    PILOT save_and_quit(int depth) {
        std::vector<uint8_t> bytes = save_and_quit_file(depth);
        EXPECT_EQ(bytes.size(), pilot::pilot_size);
        PILOT after;
        for (size_t i = 0; i < pilot::pilot_size && i < bytes.size(); ++i)
            after.bytes[i] = bytes[i];
        return after;
    }
    // The pilot file: where it is, and its bytes now.
    std::string path() const { return dir_.file("ACE.PLT"); }
    std::vector<uint8_t> file() const { return dir_.read("ACE.PLT"); }
    // The backup copy brenok made of the file.
    std::vector<uint8_t> backup() const { return dir_.read("TMP1.$$$"); }
    // The directory the file is in, for what a test does around the run.
    const support::TempDir& dir() const { return dir_; }

    const PILOT& before() const { return before_; }

    const ts::CellScreen* frame_showing(int row, int col, const std::string& text) const {
        return pilot_edits::frame_showing(term_, row, col, text);
    }
    bool shown_anywhere(const std::string& text) const {
        for (const auto& f : term_.frames()) {
            if (support::screen_shows(f, text)) return true;
        }
        return false;
    }

  private:
    support::TempDir dir_;
    ts::ScriptedTerminal term_;
    PILOT before_;
    support::RunResult result_;
};

// The colours of a colour entry, as the start-up fills them.
inline int entry_attr(int entry) {
    brenok::editor_context ctx;
    brenok::fill_colour_entries(ctx);
    return ctx.window_attrs[entry];
}

}  // namespace pilot_edits
