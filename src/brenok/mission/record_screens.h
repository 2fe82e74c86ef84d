#pragma once
// The screens vehicles and objects share: the record prompt, the record
// choice with its record loop, and the summary pager. Each kind of record
// brings its windows, its colours and what it prints.

#include <functional>
#include <string>

#include "brenok/shell/editor_context.h"
#include "brenok/shell/menu.h"
#include "brenok/shell/window_table.h"

namespace brenok {

// Opens the record prompt window, asks `question` and reads the answer.
void ask_in_record_prompt(editor_context& ctx, const window_rec& prompt,
                          const std::string& question, char (&reply)[10], int mode);

struct record_screens {
    window_rec prompt;   // the record prompt
    window_rec summary;  // the record summary
    // The edit menu: its actions take the record's number as their subject.
    const menu_table* edit_menu;
    int count;  // records 1..count can be edited
    std::function<void(wk::Window* w, int n)> print_summary;
};

// Asks for a record number and edits that record, its summary over the edit
// menu, until the user leaves the menu; then again if another record is wanted.
void edit_records(editor_context& ctx, wk::Mouse* mouse, const record_screens& screens);

struct summary_pages {
    window_rec window;
    const char* kind;         // "VEHICLE" or "OBJECT"
    const char* count_label;  // the label of the number of records, blanks included
    int count;
    // The lines of record n, from its record number on.
    std::function<void(wk::Window* w, int n)> print_record;
};

// One page per record, 1 to count: Esc stops, any other key or a click goes on.
void show_summary_pages(editor_context& ctx, wk::Mouse* mouse, const summary_pages& pages);

}  // namespace brenok
