/*
 * Calls the program's entry function with a built argument list and a terminal source that gives
 * the caller's scripted terminal or refuses with a reason, and returns the captured result.
 */
#pragma once
// Runs the whole of brenok on a scripted terminal.

#include <string>
#include <vector>

#include "brenok/program.h"
#include "support/scenario.h"

namespace brenok_test {

inline support::RunResult run(ts::ScriptedTerminal& term, const std::vector<std::string>& args,
                              bool have_terminal = true) {
    std::vector<const char*> argv{"brenok"};
    // argv holds pointers into args, so args must outlive the run.
    for (auto& a : args) argv.push_back(a.c_str());
    return support::run_captured([&] {
        return brenok::run_brenok(static_cast<int>(argv.size()), argv.data(),
                                  [&](std::string* why) -> ts::Terminal* {
                                      if (have_terminal) return &term;
                                      *why = "the terminal is 70x20";
                                      return nullptr;
                                  });
    });
}

}  // namespace brenok_test
