#pragma once
// The terminfo terminal as its three files share it: set-up and close
// (terminfo_terminal.cpp), the display (terminfo_display.cpp: the terminal's
// description from setupterm, every string sent made by terminfo_strings.h,
// frames through the frame writer) and the input wait (terminfo_input.cpp).
// The signal side is terminal_signals.h.

#include <cstdint>
#include <string>

#include "textscreen/colour_map.h"
#include "textscreen/frame_writer.h"
#include "textscreen/key_decoder.h"
#include "textscreen/terminfo_terminal.h"

// ncurses' own type of a loaded entry, kept out of this header's users.
struct term;

namespace ts {

int64_t monotonic_ms();

class TerminfoTerminal : public Terminal {
  public:
    ~TerminfoTerminal() override { close(nullptr); }

    bool open(const TerminalOptions& options, std::string* why);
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
    bool check_terminal(const TerminalOptions& options, std::string* why);
    bool start_terminfo(std::string* why);
    bool choose_colours(const TerminalOptions& options, std::string* why);
    void enter_program_modes();
    void start_mouse();

    static void end_terminfo(void* self);
    static void leave_program_modes(void* self);

    void handle_signals();
    void handle_resize();
    void repaint_all();
    void start_frames();
    GlyphTable glyph_table() const;
    // The last page drawn on the terminal's own page, as the program ends.
    void write_parting_page(const CellScreen& screen, std::string& out);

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
    // Our own output: the frames are written from the entry's strings
    // (frame_writer.h).
    FrameWriter writer_;
    std::string frame_bytes_;
    std::string enter_seq_;
    std::string leave_seq_, margins_back_, bel_;
    const CellScreen* leave_visible_ = nullptr;
    bool refused_by_request_ = false;
    bool wrap_off_ = false;
    // Some glyph may go out in the terminal's line-drawing set.
    bool uses_line_set_ = false;
};

}  // namespace ts
