#include "brenok/shell/save_prompt.h"

#include "host_io/host_io.h"
#include "textscreen/display.h"

namespace brenok {

const char* confirm_and_save(editor_context& ctx, wk::Window*& slot, int entry, const char* failure_line,
                             const uint8_t* image, size_t size) {
    slot = open_window(ctx, 8, 8, 63, 7, entry, failure_line);
    wk::Window* w = slot;
    wk::wn_printf(w, "\n");
    wk::wn_printf(w, "  You are about to OVERWRITE %s !!\n", ctx.file_name);
    // Never claim a copy that could not be made: the user is about to
    // overwrite what may be the only one.
    if (ctx.backup_made) {
        wk::wn_printf(w, "  A copy of your ORIGINAL file has been saved in %s\n", ctx.temp_name);
    } else {
        wk::wn_printf(w, "  NO copy of your ORIGINAL file could be saved in %s\n", ctx.temp_name);
    }
    wk::wn_printf(w, "\n\n           Do you really want to do this? (y|n)    ");
    char reply[10];
    wk::wn_gets(w, reply, sizeof reply, wk::gets_letters, nullptr);
    const char* result = "";
    if (reply[0] == 'Y' || reply[0] == 'y') {
        wk::wn_clr(w);
        wk::wn_printf(w, "\n\n\n                    S  A  V  I  N  G  !!!!");
        wk::wn_display().present();
        // Laid over the file's start: its own tail stays, and a failed write
        // leaves the file as it was.
        host_io::outcome r = host_io::replace(ctx.file_path, image, size, ctx.file_path, ctx.backup_made);
        if (r.st == host_io::status::open_failed) result = ERR_OPEN;
        else if (!r.ok()) result = ERR_WRITE;
    }
    wk::wn_close(w);
    slot = nullptr;
    return result;
}

}  // namespace brenok
