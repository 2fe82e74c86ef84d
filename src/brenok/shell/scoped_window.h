#pragma once
// A window of the editor_context that is open for one scope: its handle
// stands in its PTR_ field while it is open, and the field is cleared when it
// closes, at the end of the scope or at an earlier close().

#include "brenok/shell/editor_context.h"

namespace brenok {

class scoped_window {
  public:
    // Opens the window in the colours of entry `entry`; one that cannot be
    // opened ends the program with `failure_line` (open_window).
    scoped_window(const editor_context& ctx, wk::Window*& slot, int row, int col, int width,
                  int height, int entry, const char* failure_line)
        : slot_(slot) {
        slot_ = open_window(ctx, row, col, width, height, entry, failure_line);
    }
    ~scoped_window() { close(); }
    scoped_window(const scoped_window&) = delete;
    scoped_window& operator=(const scoped_window&) = delete;

    // Only a named one hands out its handle: a temporary would close the
    // window again at once.
    operator wk::Window*() const& { return slot_; }
    operator wk::Window*() const&& = delete;

    void close() {
        if (slot_ == nullptr) return;
        wk::wn_close(slot_);
        slot_ = nullptr;
    }

  private:
    wk::Window*& slot_;
};

}  // namespace brenok
