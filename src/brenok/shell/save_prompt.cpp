#include "brenok/shell/save_prompt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "brenok/shell/scoped_window.h"
#include "brenok/shell/wait.h"
#include "host_io/host_io.h"
#include "textscreen/display.h"

namespace brenok {

const char* confirm_and_save(editor_context& ctx, const window_rec& rec, const uint8_t* image,
                             size_t size, wk::Mouse* mouse) {
    // Another program (the game after a mission, a second editor) may have
    // written the file since we read it; saving now would undo that.
    bool changed = host_io::changed_since(ctx.file_path, ctx.loaded);
    scoped_window w(ctx, rec);
    wk::wn_printf(w, "\n");
    wk::wn_print_name(w, "  You are about to OVERWRITE ", ctx.file_name, " !!\n");
    // Never claim a copy that could not be made: the user is about to
    // overwrite what may be the only one.
    if (ctx.backup_made) {
        wk::wn_printf(w, "  A copy of your ORIGINAL file has been saved in %s\n", ctx.temp_name);
    } else {
        wk::wn_printf(w, "  NO copy of your ORIGINAL file could be saved in %s\n", ctx.temp_name);
    }
    if (changed) {
        wk::wn_print_name(w, "  ", ctx.file_name,
                          " was CHANGED by another program since loading !!\n");
        wk::wn_printf(w, "\n           Do you really want to do this? (y|n)    ");
    } else {
        wk::wn_printf(w, "\n\n           Do you really want to do this? (y|n)    ");
    }
    char reply[10];
    wk::wn_gets(w, reply, sizeof reply, wk::gets_letters, nullptr);
    const char* result = "";
    if (reply[0] == 'Y' || reply[0] == 'y') {
        wk::wn_clr(w);
        wk::wn_printf(w, "\n\n\n                    S  A  V  I  N  G  !!!!");
        wk::wn_display().present();
        // Laid over the file's start: its tail as it was loaded stays, even
        // when another file has taken the name since, and a failed write
        // leaves the file as it was. The copy holds that tail too, should
        // the file have been written over where it lies. A file removed
        // since is not made anew: a save updates the file it loaded.
        const std::string& tail = ctx.backup_made ? ctx.backup_path : ctx.file_path;
        host_io::outcome r =
            host_io::exists(ctx.file_path)
                ? host_io::replace(ctx.file_path, image, size, tail, ctx.backup_made, &ctx.loaded)
                : host_io::outcome{host_io::status::open_failed, ENOENT};
        if (r.ok()) {
            ctx.save_error = "";
            // What is on disk now is ours: the next save compares with it.
            host_io::read_start(ctx.file_path, std::max(ctx.loaded.bytes.size(), size), ctx.loaded);
        } else {
            result = file_error_text(r, true);
            ctx.save_error = result;
            // The edits are all still here: say why, and let the user make
            // room or mend the file and save again.
            wk::wn_clr(w);
            wk::wn_printf(w, "\n  %s\n", result);
            if (r.st == host_io::status::gone && ctx.backup_made) {
                // The file is there; what is missing is the copy that held
                // its bytes as loaded, the file having been written over.
                wk::wn_printf(w, "  (%.12s is gone, and the file was changed in place)\n",
                              ctx.temp_name);
            } else if (r.st == host_io::status::damaged) {
                // Written over in part: say so, and where the file still is.
                const char* cause = std::strerror(r.error != 0 ? r.error : EIO);
                if (ctx.backup_made)
                    wk::wn_printf(w, "  (%.24s: file DAMAGED, %.12s holds it)\n", cause,
                                  ctx.temp_name);
                else
                    wk::wn_printf(w, "  (%.30s: the file is DAMAGED)\n", cause);
            } else {
                wk::wn_printf(w, "  (%.56s)\n", host_io::describe(r).c_str());
            }
            wk::wn_printf(w, "  Your edits are kept: you may SAVE them again.\n");
            wk::wn_printf(w, "\n                    Press any key to go on");
            press_any_key(mouse);
        }
    }
    return result;
}

}  // namespace brenok
