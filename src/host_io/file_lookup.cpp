#include "host_io/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "host_io/host_io.h"

namespace host_io {

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The entry of dir whose name is part in some case; the smallest such name
// when there are several, so that the choice does not depend on the
// directory's order.
bool find_in_directory(const std::string& dir, const std::string& part, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (same_ignoring_case(name, part) && (!any || name < found)) {
            found = name;
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

}  // namespace

std::string find_host_path(const std::string& name_as_given) {
    // A name that exists as typed is the file meant, a "\" in it included.
    if (!name_as_given.empty() && exists(name_as_given, if_unseen::absent)) return name_as_given;
    std::string name = name_as_given;
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    std::string out;
    size_t pos = 0;
    if (!name.empty() && name[0] == '/') {
        out.push_back('/');
        pos = 1;
    }
    bool resolving = true;
    while (pos <= name.size()) {
        size_t next = name.find('/', pos);
        if (next == std::string::npos) next = name.size();
        std::string part = name.substr(pos, next - pos);
        bool last = next == name.size();
        pos = next + 1;
        if (part.empty()) {
            if (last) break;
            continue;
        }
        std::string candidate = out + part;
        if (resolving && part != "." && part != ".." && !exists(candidate, if_unseen::absent)) {
            std::string found;
            if (find_in_directory(out, part, found)) {
                candidate = out + found;
            } else {
                resolving = false;  // nothing below a missing part can exist
            }
        }
        out = candidate;
        if (!last) out += '/';
    }
    return out;
}

std::string find_in_any_case(const std::string& directory, const std::string& name) {
    std::string found;
    return find_in_directory(directory, name, found) ? found : std::string();
}

std::string host_directory(const std::string& host_path) {
    size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? std::string() : host_path.substr(0, slash + 1);
}

std::string draw_temp_name(const std::string& directory) {
    for (unsigned long n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "TMP%lu.$$$", n);
        // A name that cannot be looked at is as free as any: the copy made
        // to it says whether it could be written. Taken that way, the draw
        // also ends in a directory that may not be searched.
        if (!exists(directory + name, if_unseen::absent)) return name;
    }
}

}  // namespace host_io
