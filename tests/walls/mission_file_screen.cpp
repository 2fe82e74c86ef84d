// Must not build: a file module sees no screen.
#include "textscreen/cell_screen.h"
