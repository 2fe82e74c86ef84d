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

// Whether a name leads to something, through any links.
bool resolves(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of dir whose name is part in some case: of those that lead to
// something, the smallest; only where none does (links to nothing, say),
// the smallest of those. So the choice does not depend on the directory's
// order, and a dead link never hides a file.
bool find_in_directory(const std::string& dir, const std::string& part, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false, live = false;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || !same_ignoring_case(name, part)) continue;
        bool leads = resolves(dir + name);
        if (!any || (leads && !live) || (leads == live && name < found)) {
            found = name;
            any = true;
            live = leads;
        }
    }
    ::closedir(d);
    return any;
}

}  // namespace

std::string find_host_path(const std::string& name_as_given) {
    // A name that leads to something as typed is the file meant, a "\" in
    // it included.
    if (!name_as_given.empty() && resolves(name_as_given)) return name_as_given;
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
        // A part that is a link to nothing as typed gives way to one that
        // differs in case and leads somewhere; where none does, it stays,
        // so that what stands there can be said.
        if (resolving && part != "." && part != ".." && !resolves(candidate)) {
            std::string found;
            if (find_in_directory(out, part, found) &&
                (resolves(out + found) || !exists(candidate, if_unseen::absent))) {
                candidate = out + found;
            } else if (!exists(candidate, if_unseen::absent)) {
                resolving = false;  // nothing below a missing part can exist
            }
        }
        out = candidate;
        if (!last) out += '/';
    }
    // Nothing found in any case: a link to nothing that has the name as
    // typed is still what the name means, to be told as such.
    if (!exists(out, if_unseen::absent) && !name_as_given.empty() &&
        exists(name_as_given, if_unseen::absent))
        return name_as_given;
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
