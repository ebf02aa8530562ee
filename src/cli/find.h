#pragma once
// rummix-find: the headless search over the same engine as the window.
#include <ostream>
#include <string>
#include <vector>

namespace rummix::cli {

// Runs the tool with its arguments (without the program name), writing
// results to out and messages to err; returns the exit status
// (0 found, 1 none, 2 error, 130 interrupted). stderr_is_terminal enables the
// progress line. Everything meant for out is flushed before it returns: a
// write to out that fails, the last flush included, is reported as
// "standard output: write error" and gives 2.
int run_find(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool stderr_is_terminal = false);

// Asks a running search to stop (safe to call from a signal handler): the run
// ends as if STOP had been pressed, the results file keeps its old contents,
// and run_find returns 130.
void request_interrupt() noexcept;

// Whether SIGINT or SIGTERM (request_interrupt) has come since the start.
bool interrupt_requested() noexcept;

}  // namespace rummix::cli
