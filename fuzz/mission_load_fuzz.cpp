// The mission loader on any file contents: a message or a loaded image,
// never a crash, and a loaded image written back is the file's own start.

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "brenok/mission/mission_editor.h"
#include "mission_file/mission_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("mission", 0);
    if (fd < 0) return 0;
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    static brenok::editor_context ctx;
    ctx.file_path = "/proc/self/fd/" + std::to_string(fd);
    const char* msg = brenok::load_mission(ctx);
    close(fd);
    if (msg[0] != '\0') return 0;
    std::vector<uint8_t> out = mission::write_mission(ctx.mission_image);
    if (out.size() > size || std::memcmp(out.data(), data, out.size()) != 0) __builtin_trap();
    return 0;
}
