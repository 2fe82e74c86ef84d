// Builds: a file module sees its own headers and the rooms it links.
#include "field_table/field_table.h"
#include "mission_file/fields.h"
