#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>

#include "cli/find.h"

namespace {
extern "C" void on_interrupt(int) { rummix::cli::request_interrupt(); }

// Standard input, output and error that were closed get /dev/null opened the
// wrong way round, so that no file the tool opens later (the results file,
// say) takes their number and receives what is meant for them: a write to a
// closed standard output fails (and is reported) as it would have.
void hold_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (opened >= 0 && opened != fd) ::close(opened);  // a lower number was free: never expected
    }
}
}  // namespace

int main(int argc, char** argv) {
    hold_standard_descriptors();
    std::ios::sync_with_stdio(false);
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    std::vector<std::string> args(argv + 1, argv + argc);
    return rummix::cli::run_find(args, std::cout, std::cerr, ::isatty(2));
}
