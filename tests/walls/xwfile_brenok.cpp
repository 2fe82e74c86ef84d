// Must not build: xwfile sees nothing of brenok.
#include "brenok/shell/menu.h"
