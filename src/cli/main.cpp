#include <unistd.h>

#include <iostream>

#include "find.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return rummix::cli::run_find(args, std::cout, std::cerr, ::isatty(2));
}
