#pragma once
// A window of the editor_context that is open for one scope: its handle
// stands in its PTR_ field while it is open, and the field is cleared when it
// closes, at the end of the scope or at an earlier close().

#include "brenok/shell/editor_context.h"
#include "brenok/shell/window_table.h"

namespace brenok {

class scoped_window {
  public:
    // Opens the window of record `rec` in its slot; one that cannot be
    // opened ends the program with its failure line (open_window).
    scoped_window(editor_context& ctx, const window_spec& rec)
        : scoped_window(ctx, ctx.*rec.slot, rec.at, rec.entry, rec.failure_line) {}
    // The same for a window whose slot the caller holds.
    scoped_window(const editor_context& ctx, wk::Window*& slot, const window_place& at, int entry,
                  const char* failure_line)
        : slot_(slot) {
        slot_ = open_window(ctx, at, entry, failure_line);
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
