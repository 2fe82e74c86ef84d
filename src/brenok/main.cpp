#include <memory>

#include "brenok/program.h"
#include "textscreen/curses_terminal.h"

int main(int argc, char** argv) {
    std::unique_ptr<ts::Terminal> terminal;
    auto open = [&](std::string* why) -> ts::Terminal* {
        terminal = ts::open_curses_terminal(ts::CursesOptions{}, why);
        return terminal.get();
    };
    return brenok::run_brenok(argc, argv, open);
}
