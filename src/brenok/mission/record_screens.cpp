/*
 * Drives the prompt, summary and menu screens for a kind of record it knows nothing about: the
 * caller supplies the windows, the count, the menu and a printing function. edit_records asks for
 * a number and hands it to record_loop, which alternates summary and menu until the menu is left
 * and then asks whether to go round again. show_summary_pages only reads, reusing one window for
 * page after page.
 */
#include "brenok/mission/record_screens.h"

#include "brenok/shell/scoped_window.h"
#include "brenok/shell/typed_number.h"
#include "brenok/shell/wait.h"
#include "textscreen/keys.h"
#include "textscreen/output.h"

namespace brenok {

namespace {

// Edits record n until the user leaves its menu; true when another record
// is wanted.
bool record_loop(editor_context& ctx, wk::Mouse* mouse, const record_screens& s, int n) {
    for (;;) {
        // Opened and printed anew on each round, so it shows what the last action changed.
        scoped_window summary(ctx, s.summary);
        s.print_summary(summary, n);
        const menu_item* chosen = menu_choose(ctx, *s.edit_menu, mouse);
        // Closed before the action or the question opens a window of its own.
        summary.close();
        if (chosen == nullptr) {
            char reply[10];
            ask_in_record_prompt(ctx, s.prompt, "\n  Do you want to edit another record? (y|n) ",
                                 reply, wk::gets_letters);
            return reply[0] == 'Y' || reply[0] == 'y';
        }
        if (chosen->act) chosen->act(ctx, mouse, n);
    }
}

}  // namespace

void ask_in_record_prompt(editor_context& ctx, const window_rec& prompt,
                          const std::string& question, char (&reply)[10], int mode) {
    scoped_window w(ctx, prompt);
    wk::wn_printf(w, "%s", question.c_str());
    wk::wn_gets(w, reply, sizeof reply, mode, nullptr);
}

void edit_records(editor_context& ctx, wk::Mouse* mouse, const record_screens& s) {
    for (;;) {
        int32_t n = 0;
        {
            // The braces close the prompt before the record's screens open. This range check is
            // what lets the printing functions and actions index with n - 1.
            scoped_window w(ctx, s.prompt);
            wk::wn_printf(w, "\n  What Record do you want to edit? (1-%d)   ", s.count);
            if (!read_number_in(w, 1, s.count, n)) return;
        }
        if (!record_loop(ctx, mouse, s, n)) return;
    }
}

void show_summary_pages(editor_context& ctx, wk::Mouse* mouse, const summary_pages& p) {
    scoped_window w(ctx, p.window);
    const int attr = ctx.window_attrs[p.window.entry], battr = ctx.border_attrs[p.window.entry];
    for (int n = 1; n <= p.count; ++n) {
        // Needed on each page, since the key hint at the foot of the previous one changed the
        // colours.
        wk::wn_color(w, attr, battr);
        wk::wn_printf(w, "                      SUMMARY OF MISSION %s RECORDS\n\n\n", p.kind);
        wk::wn_print_name(w, "Summary of File:            ", ctx.file_name, "\n");
        wk::wn_printf(w, "Backup File:                %s\n", ctx.temp_name);
        wk::wn_printf(w, "%s%d\n\n\n", p.count_label, p.count);
        p.print_record(w, n);
        wk::wn_printf(w, "\n\n\n");
        wk::wn_color(w, 0x1D, battr);
        wk::wn_printf(w, "           Press <Esc> to stop this summary, any other key to go on");
        if (press_any_key_code(mouse) == ts::key::esc) break;
        wk::wn_clr(w);
    }
}

}  // namespace brenok
