#pragma once
// Turns the bytes a terminal sends into PC key codes and mouse events. A pure
// function of the bytes and of when they arrived: an Esc alone is told apart
// from the start of a sequence by a short quiet time, and a sequence that
// makes no sense is dropped whole rather than typed as keys.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "textscreen/input_event.h"

namespace ts {

class KeyDecoder {
  public:
    // How long a lone Esc waits for the rest of a sequence.
    static constexpr int esc_delay_ms = 25;

    // Bytes that arrived at time now_ms.
    void feed(const uint8_t* bytes, size_t n, int64_t now_ms);
    void feed(const std::string& bytes, int64_t now_ms) {
        feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now_ms);
    }

    // The next complete event at time now_ms, if there is one.
    bool next(InputEvent& ev, int64_t now_ms);

    // Milliseconds until an incomplete sequence times out, or -1 when nothing
    // is held back.
    int ms_until_timeout(int64_t now_ms) const;

    // What a look at the bytes held back found.
    enum class Parse { complete, incomplete, invalid };

  private:
    Parse parse(InputEvent& ev, size_t& used, bool& has_event) const;
    Parse parse_csi(InputEvent& ev, size_t& used, bool& has_event) const;
    Parse parse_ss3(InputEvent& ev, size_t& used, bool& has_event) const;
    Parse parse_utf8(InputEvent& ev, size_t& used, bool& has_event) const;

    std::deque<uint8_t> pending_;
    int64_t last_byte_ms_ = 0;
};

}  // namespace ts
