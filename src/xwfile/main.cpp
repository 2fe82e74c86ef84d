/*
 * Runs the command line through xwfile::run and turns output that could not be written into
 * exit_trouble, whatever status the command returned.
 */
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "xwfile/program.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    xwfile::streams io{std::cin, std::cout, std::cerr};
    int status = xwfile::run(std::move(args), io);
    // Buffered output can fail as late as this flush, so the stream is tested only after it.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "xwfile: the output could not be written\n";
        return xwfile::exit_trouble;
    }
    return status;
}
