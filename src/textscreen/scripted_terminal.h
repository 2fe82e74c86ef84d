#pragma once
// A terminal that plays a script: the keys and mouse events a test wants
// typed, a virtual clock that moves only when the program waits, and a record
// of every frame the program showed.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "textscreen/terminal.h"

namespace ts {

// Thrown when the program waits for input that the script does not have.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the program waited for input beyond the script") {}
};

class ScriptedTerminal : public Terminal {
  public:
    explicit ScriptedTerminal(bool mouse = false) : mouse_(mouse) {}

    // Script building. Each event becomes available `after_ms` after the
    // previous one was taken (0: at once).
    ScriptedTerminal& key(uint16_t code, int after_ms = 0);
    ScriptedTerminal& keys(const std::vector<uint16_t>& codes);
    // Types text: each character as the key a PC keyboard gives for it.
    ScriptedTerminal& type(const std::string& text);
    ScriptedTerminal& mouse_move(int row, int col, int after_ms = 0);
    ScriptedTerminal& mouse_click(int row, int col, int after_ms = 0);  // press and release, left
    ScriptedTerminal& event(const InputEvent& ev, int after_ms = 0);    // any one event
    ScriptedTerminal& pause(int ms);  // the next event comes this much later
    // Runs an action when the script reaches this point (to change a file
    // behind the program's back, say); it is not an input event.
    ScriptedTerminal& then(std::function<void()> action);

    size_t events_left() const { return script_.size(); }
    const std::vector<CellScreen>& frames() const { return frames_; }
    const CellScreen& last_frame() const;
    const PointerCell& last_pointer() const { return pointer_; }
    int bells() const { return bells_; }
    // How often the program waited or paused: a loop that spins shows here.
    int waits() const { return waits_; }
    int64_t clock() const { return now_; }
    bool closed() const { return closed_; }
    const CellScreen* left_visible() const { return left_visible_ ? &left_ : nullptr; }

    void present(const CellScreen& screen, const PointerCell& pointer) override;
    bool wait_event(InputEvent& ev, int timeout_ms) override;
    int64_t now_ms() override { return now_; }
    void sleep_ms(int ms) override {
        ++waits_;
        now_ += ms;
    }
    void bell() override { ++bells_; }
    bool has_mouse() const override { return mouse_; }
    void close(const CellScreen* leave_visible) override;

  private:
    struct Scripted {
        InputEvent ev;
        int after_ms;
        std::function<void()> action;
    };
    ScriptedTerminal& push(const InputEvent& ev, int after_ms);

    bool mouse_;
    std::deque<Scripted> script_;
    int pending_pause_ = 0;
    int64_t now_ = 0;
    int64_t last_taken_ = 0;
    std::vector<CellScreen> frames_;
    PointerCell pointer_;
    int bells_ = 0;
    int waits_ = 0;
    bool closed_ = false;
    bool left_visible_ = false;
    CellScreen left_;
};

}  // namespace ts
