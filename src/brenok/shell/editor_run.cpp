#include "brenok/shell/editor_run.h"

#include "brenok/shell/menu.h"
#include "host_io/host_io.h"

namespace brenok {

const char* run_editor(editor_context& ctx, wk::Mouse* mouse, const editor_steps& steps) {
    const char* err = steps.load(ctx);
    if (err[0] != '\0') return err;
    // Our own copy, never a shell command built from the names, of the
    // bytes just read, through the file still open from the load.
    ctx.backup_made = host_io::copy_to_new(ctx.loaded, ctx.backup_path).ok();
    menu_loop(ctx, *steps.main_menu, mouse);
    // A failed save has shown why and kept the edits; it is reported again
    // at the end unless a later save succeeded.
    return ctx.save_error;
}

}  // namespace brenok
