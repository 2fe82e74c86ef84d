/*
 * Declares the factories that make_commands calls to fill its list; each returns a command owned
 * by the caller, so a command's class can stay private to its source file, as diff_command does.
 */
#pragma once
// One make_ function per command file; commands.cpp registers them.

#include <memory>

#include "xwfile/command.h"

namespace xwfile {

std::unique_ptr<command> make_show_command();
std::unique_ptr<command> make_dump_command();
std::unique_ptr<command> make_write_command();
std::unique_ptr<command> make_set_command();
std::unique_ptr<command> make_get_command();
std::unique_ptr<command> make_revive_command();
std::unique_ptr<command> make_diff_command();
std::unique_ptr<command> make_check_command();
std::unique_ptr<command> make_map_command();
std::unique_ptr<command> make_po_command();
std::unique_ptr<command> make_tour_command();
std::unique_ptr<command> make_lfd_command();

}  // namespace xwfile
