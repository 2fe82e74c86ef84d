#pragma once
// A window that is open for one scope: it is closed at the end of the scope
// or at an earlier close().

#include "brenok/shell/editor_context.h"
#include "brenok/shell/window_table.h"

namespace brenok {

class scoped_window {
  public:
    // Opens the window of record `rec`; one that cannot be opened ends the
    // program with its failure line (open_window).
    scoped_window(const editor_context& ctx, const window_rec& rec)
        : window_(open_window(ctx, rec.at, rec.entry, rec.failure_line)) {}
    ~scoped_window() { close(); }
    scoped_window(const scoped_window&) = delete;
    scoped_window& operator=(const scoped_window&) = delete;

    // Only a named one hands out its handle: a temporary would close the
    // window again at once.
    operator wk::Window*() const& { return window_; }
    operator wk::Window*() const&& = delete;

    void close() {
        if (window_ == nullptr) return;
        wk::wn_close(window_);
        window_ = nullptr;
    }

  private:
    wk::Window* window_;
};

}  // namespace brenok
