// The pilot loader on any file contents: a message or a loaded image, never
// a crash, and a loaded image is exactly the file's first 1706 bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "brenok/pilot/pilot_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("pilot", 0);
    if (fd < 0) return 0;
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    static brenok::editor_context ctx;
    ctx.file_path = "/proc/self/fd/" + std::to_string(fd);
    const char* msg = brenok::load_pilot(ctx);
    close(fd);
    bool loaded = msg[0] == '\0';
    if (loaded != (size >= pilot::pilot_size && data[0] == 0)) __builtin_trap();
    if (loaded && std::memcmp(ctx.pilot_image.bytes.data(), data, pilot::pilot_size) != 0) __builtin_trap();
    return 0;
}
