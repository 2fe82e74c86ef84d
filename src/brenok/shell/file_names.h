#pragma once
// The names a run works with: the argument split by DOS rules, and the name
// of the backup copy, drawn beside the file.

#include <string>

#include "brenok/shell/editor_context.h"

namespace brenok {

struct split_name {
    std::string drive;  // "C:" or empty
    std::string dir;    // up to and including the last '\' or '/'
    std::string base;   // without the extension
    std::string ext;    // from the last dot, the dot included
};

// Splits a path: a drive letter and colon, the directory up to its last
// separator, the base name, and the extension from the last dot.
split_name split_dos_path(const std::string& path);

// Fills the name fields of the context from the argument, and draws the
// backup name: the first TMP<n>.$$$ that does not exist in the file's directory.
void fill_file_names(editor_context& ctx, const std::string& argument);

}  // namespace brenok
