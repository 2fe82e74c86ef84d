#pragma once
// The curses terminal as its three files share it: set-up and close
// (curses_terminal.cpp), the display (curses_display.cpp: the terminal's
// description from setupterm, frames through the frame writer) and the input
// wait (curses_input.cpp). The signal side is terminal_signals.h.

#include <cstdint>
#include <string>

#include "textscreen/colour_map.h"
#include "textscreen/curses_terminal.h"
#include "textscreen/frame_writer.h"
#include "textscreen/key_decoder.h"

// curses' own type, kept out of this header's users.
struct term;

namespace ts {

int64_t monotonic_ms();

class CursesTerminal : public Terminal {
  public:
    ~CursesTerminal() override { close(nullptr); }

    bool open(const CursesOptions& options, std::string* why);
    // After a failed open: refused only for what the options asked (size, colours).
    bool refused_by_request() const { return refused_by_request_; }

    void present(const CellScreen& screen, const PointerCell& pointer) override;
    bool wait_event(InputEvent& ev, int timeout_ms) override;
    int64_t now_ms() override { return monotonic_ms(); }
    void sleep_ms(int ms) override;
    void bell() override;
    bool has_mouse() const override { return mouse_; }
    void close(const CellScreen* leave_visible) override;

  private:
    // The steps of open, each pushing its own undo.
    bool check_terminal(const CursesOptions& options, std::string* why);
    bool start_curses(std::string* why);
    bool choose_colours(const CursesOptions& options, std::string* why);
    void enter_program_modes();
    void start_mouse();

    static void end_curses(void* self);
    static void leave_program_modes(void* self);

    void handle_signals();
    void handle_resize();
    void repaint_all();
    void start_frames();
    GlyphTable glyph_table() const;
    void write_frame_as_text(const CellScreen& screen);

    struct term* term_ = nullptr;
    // The terminal's size as the driver last told it.
    int rows_ = screen_rows, cols_ = screen_cols;
    bool closed_ = true;
    bool mouse_ = false;
    bool utf8_ = true;
    ColourMode colours_;
    KeyDecoder decoder_;
    CellScreen last_screen_;
    PointerCell last_pointer_;
    bool have_frame_ = false;
    // Our own output: curses sets the terminal up, the frames are written
    // from the terminal's strings (frame_writer.h).
    FrameWriter writer_;
    std::string frame_bytes_;
    std::string enter_seq_;
    const CellScreen* leave_visible_ = nullptr;
    bool refused_by_request_ = false;
    bool wrap_off_ = false;
};

}  // namespace ts
