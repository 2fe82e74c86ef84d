#pragma once
// curses and its terminfo layer, built for wide characters, for the files of
// this folder that draw with them. term.h defines short macro names (lines,
// columns, bell) that clash with ordinary identifiers; none of them is used.

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
#undef lines
#undef columns
#undef bell
