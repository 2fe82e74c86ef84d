#include <memory>

#include "host_io/host_io.h"
#include "talmo/viewer.h"
#include "textscreen/output.h"
#include "textscreen/terminfo_terminal.h"

int main(int argc, char** argv) {
    // A signal that ends the program mid-save leaves no half-written file.
    ts::set_fatal_signal_cleanup(host_io::remove_pending_temp);
    std::unique_ptr<ts::Terminal> terminal;
    auto open = [&](bool assume, talmo::display_refusal* refusal) -> ts::Terminal* {
        ts::TerminalOptions options;
        options.mouse = false;
        // Without ASSUME a full page with colours will do (with 8, bright is
        // bold); with it, whatever terminal there is.
        options.require_full_page = !assume;
        options.min_colors = assume ? 0 : 8;
        std::string why;
        bool by_request = false;
        terminal = ts::open_terminfo_terminal(options, &why, &by_request);
        if (!terminal && refusal) *refusal = talmo::display_refusal{why, by_request};
        return terminal.get();
    };
    return talmo::talmo_main(argc, argv, open);
}
