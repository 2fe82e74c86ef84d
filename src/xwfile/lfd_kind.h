#pragma once
// LFD resource files in xwfile: a variable kind laid out by lfd_file.

#include "lfd_file/lfd_file.h"
#include "xwfile/loaded_file.h"

namespace xwfile {

extern const variable_kind lfd_kind;

// The resources of a loaded LFD file, as its records were laid out.
const lfd::image& lfd_image(const loaded_file& f);

}  // namespace xwfile
