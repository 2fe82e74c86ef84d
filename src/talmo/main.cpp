#include <memory>

#include "talmo/viewer.h"
#include "textscreen/curses_terminal.h"

int main(int argc, char** argv) {
    std::unique_ptr<ts::Terminal> terminal;
    auto open = [&](bool assume) -> ts::Terminal* {
        ts::CursesOptions options;
        options.mouse = false;
        // Without ASSUME only a full page with all 16 colours will do; with
        // it, whatever terminal there is.
        options.require_full_page = !assume;
        options.min_colors = assume ? 0 : 16;
        terminal = ts::open_curses_terminal(options, nullptr);
        return terminal.get();
    };
    return talmo::talmo_main(argc, argv, open);
}
