#include "brenok/shell/file_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host_io/file_lookup.h"
#include "text/cp437.h"

namespace brenok {

namespace {

void copy_cut(char* field, size_t width, const std::string& text) {
    size_t n = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

split_name split_dos_path(const std::string& path) {
    split_name s;
    size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        s.drive = path.substr(0, 2);
        pos = 2;
    }
    size_t sep = path.find_last_of("\\/");
    if (sep != std::string::npos && sep >= pos) {
        s.dir = path.substr(pos, sep + 1 - pos);
        pos = sep + 1;
    }
    std::string rest = path.substr(pos);
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos) {
        s.base = rest;
    } else {
        s.base = rest.substr(0, dot);
        s.ext = rest.substr(dot);
    }
    return s;
}

void fill_file_names(editor_context& ctx, const std::string& argument) {
    split_name s = split_dos_path(argument);
    // As on the PC, a name in another case ("ace.plt" for ACE.PLT) opens the
    // file: the exact name when it exists, else the one that differs only in case.
    ctx.file_path = host_io::find_host_path(argument);
    ctx.drive = s.drive;
    ctx.dir = s.dir;
    // The names on the screen are those the PC showed: one code page
    // character for each character of the name.
    copy_cut(ctx.base_name, sizeof ctx.base_name, text::name_as_drawn(s.base));
    copy_cut(ctx.ext, sizeof ctx.ext, text::name_as_drawn(s.ext));
    std::string shown = std::string(ctx.base_name) + ctx.ext;
    copy_cut(ctx.file_name, sizeof ctx.file_name, shown);
    // The backup lies in the directory of the file that is opened, whatever
    // the length of its path.
    std::string where = host_io::host_directory(ctx.file_path);
    std::string temp = host_io::draw_temp_name(where);
    copy_cut(ctx.temp_name, sizeof ctx.temp_name, temp);
    ctx.backup_path = where + temp;
}

}  // namespace brenok
