#pragma once
// xwfile as a function: the command line in, the exit status out.

#include <string>
#include <vector>

#include "xwfile/command.h"

namespace xwfile {

int run(const std::vector<std::string>& args, streams& io);

}  // namespace xwfile
