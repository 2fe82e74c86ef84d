#pragma once
// xwfile as a function: the command line in, the exit status out.

#include <string>
#include <vector>

#include "xwfile/command.h"

namespace xwfile {

// The arguments without the program's name; they are used up.
int run(std::vector<std::string> args, streams& io);

}  // namespace xwfile
