#pragma once
// Briefings (.brf) in xwfile: a variable kind laid out by briefing_file.

#include "briefing_file/briefing.h"
#include "xwfile/loaded_file.h"

namespace xwfile {

extern const variable_kind briefing_kind;

// The briefing layout of a loaded briefing, as its records were laid out.
brf::layout briefing_layout(const loaded_file& f);

}  // namespace xwfile
