#pragma once

#include <cstdint>

namespace ts {

// One thing the user did, as the back end decoded it.
struct InputEvent {
    enum class Type : uint8_t { key, mouse_move, mouse_press, mouse_release };
    Type type = Type::key;
    uint16_t key = 0;  // BIOS code, for key events
    int button = 0;    // 0 left, 1 middle, 2 right, for mouse events
    int row = 0;       // text cell of a mouse event, 0-based
    int col = 0;

    static InputEvent of_key(uint16_t code) { return InputEvent{Type::key, code, 0, 0, 0}; }
    static InputEvent mouse(Type t, int button, int row, int col) {
        return InputEvent{t, 0, button, row, col};
    }
    bool operator==(const InputEvent&) const = default;
};

}  // namespace ts
