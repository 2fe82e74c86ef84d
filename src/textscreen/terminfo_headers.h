#pragma once
// The terminfo layer of ncurses (term.h, which needs curses.h), built for
// wide characters, for the files of this folder that read the terminal's
// entry. term.h defines short macro names (lines, columns, bell) that clash
// with ordinary identifiers; none of them is used.

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
#undef lines
#undef columns
#undef bell
