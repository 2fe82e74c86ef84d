// Must not build: xwfile sees no screen.
#include "textscreen/cell_screen.h"
