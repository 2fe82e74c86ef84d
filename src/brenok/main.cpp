#include <memory>

#include "brenok/program.h"
#include "host_io/host_io.h"
#include "textscreen/output.h"
#include "textscreen/terminfo_terminal.h"

int main(int argc, char** argv) {
    // A signal that ends the program mid-save leaves no half-written file.
    ts::set_fatal_signal_cleanup(host_io::remove_pending_temp);
    std::unique_ptr<ts::Terminal> terminal;
    auto open = [&](std::string* why) -> ts::Terminal* {
        terminal = ts::open_terminfo_terminal(ts::TerminalOptions{}, why);
        return terminal.get();
    };
    return brenok::run_brenok(argc, argv, open);
}
