#pragma once
// xwfile map: the map's records read from a mission through the field tables.

#include "xwfile/loaded_file.h"
#include "xwfile/map_svg.h"

namespace xwfile {

// The flight groups and map objects the mission holds whole, in file order.
map_input map_input_of(const loaded_file& f);

}  // namespace xwfile
