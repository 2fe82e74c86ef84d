/*
 * Plays a queue of events and actions against a virtual clock. The building calls append to the
 * queue and return the object, so they chain; wait_event takes from the front and moves the clock
 * by as long as the wait would have lasted. present records what the program showed in between.
 */
#include "textscreen/scripted_terminal.h"

#include "textscreen/keys.h"

namespace ts {

ScriptedTerminal& ScriptedTerminal::push(const InputEvent& ev, int after_ms) {
    // Pauses add up until an event uses them: pause(100) and then key(c, 20) gives a delay of 120.
    // An action in between leaves them for the next event.
    script_.push_back(Scripted{ev, after_ms + pending_pause_, nullptr});
    pending_pause_ = 0;
    return *this;
}

ScriptedTerminal& ScriptedTerminal::key(uint16_t code, int after_ms) {
    return push(InputEvent::of_key(code), after_ms);
}

ScriptedTerminal& ScriptedTerminal::keys(const std::vector<uint16_t>& codes) {
    for (uint16_t c : codes) key(c);
    return *this;
}

ScriptedTerminal& ScriptedTerminal::type(const std::string& text) {
    for (unsigned char c : text) key(bios_code_for_char(c));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::mouse_move(int row, int col, int after_ms) {
    return push(InputEvent::mouse(InputEvent::Type::mouse_move, 0, row, col), after_ms);
}

ScriptedTerminal& ScriptedTerminal::mouse_click(int row, int col, int after_ms) {
    push(InputEvent::mouse(InputEvent::Type::mouse_press, 0, row, col), after_ms);
    return push(InputEvent::mouse(InputEvent::Type::mouse_release, 0, row, col), 0);
}

ScriptedTerminal& ScriptedTerminal::event(const InputEvent& ev, int after_ms) {
    return push(ev, after_ms);
}

ScriptedTerminal& ScriptedTerminal::then(std::function<void()> action) {
    script_.push_back(Scripted{InputEvent{}, 0, std::move(action)});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::pause(int ms) {
    pending_pause_ += ms;
    return *this;
}

const CellScreen& ScriptedTerminal::last_frame() const {
    static const CellScreen blank{};
    return frames_.empty() ? blank : frames_.back();
}

void ScriptedTerminal::present(const CellScreen& screen, const PointerCell& pointer) {
    pointer_ = pointer;
    // A frame equal to the one before is not recorded again, though the pointer is still updated.
    if (frames_.empty() || !(frames_.back() == screen)) frames_.push_back(screen);
}

bool ScriptedTerminal::wait_event(InputEvent& ev, int timeout_ms) {
    if (timeout_ms != 0) ++waits_;
    // An action runs once the program has taken everything before it and
    // waits for more.
    while (!script_.empty() && script_.front().action) {
        // A mere poll leaves the action in place for a real wait.
        if (timeout_ms == 0) return false;
        auto action = std::move(script_.front().action);
        // Removed before it runs, so the action may itself extend the script.
        script_.pop_front();
        action();
    }
    if (script_.empty()) {
        if (timeout_ms < 0) throw ScriptExhausted();
        now_ += timeout_ms;
        return false;
    }
    // Taken at 100 with a delay of 50, the next event is due at 150. A wait of 20 from 100 ends at
    // 120 with nothing; a further wait of 40 stops at 150 and delivers it. An event already
    // overdue leaves the clock alone.
    int64_t available = last_taken_ + script_.front().after_ms;
    if (available > now_) {
        if (timeout_ms >= 0 && available > now_ + timeout_ms) {
            now_ += timeout_ms;
            return false;
        }
        now_ = available;
    }
    ev = script_.front().ev;
    script_.pop_front();
    last_taken_ = now_;
    return true;
}

void ScriptedTerminal::close(const CellScreen* leave_visible) {
    closed_ = true;
    if (leave_visible) {
        left_visible_ = true;
        left_ = *leave_visible;
    }
}

}  // namespace ts
