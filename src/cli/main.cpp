#include <unistd.h>

#include <csignal>
#include <iostream>

#include "find.h"

namespace {
extern "C" void on_interrupt(int) { rummix::cli::request_interrupt(); }
}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    std::vector<std::string> args(argv + 1, argv + argc);
    return rummix::cli::run_find(args, std::cout, std::cerr, ::isatty(2));
}
