#pragma once
// Helpers for the rummix-find tests: a scratch directory and the tool run
// in-process or as a process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/find.h"
#include "temp_dir.h"

extern char** environ;

namespace clitest {

using rummix::test::TempDir;

inline bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline Outcome find(const std::vector<std::string>& args, bool terminal = false) {
    std::ostringstream out, err;
    Outcome o;
    o.status = rummix::cli::run_find(args, out, err, terminal);
    o.out = out.str();
    o.err = err.str();
    return o;
}

// Where the real rummix-find's standard output goes.
enum class Stdout { File, DevFull, Closed };

// Starts the real rummix-find with stderr (and stdout, unless another place
// is asked for) caught in files of dir, and stdin from stdin_fd (-1: as the
// tests' own). Returns its process id, or -1.
inline pid_t start_find(const TempDir& dir, const std::vector<std::string>& args, Stdout to = Stdout::File,
                        int stdin_fd = -1) {
    const std::string out_file = dir.path("proc.out"), err_file = dir.path("proc.err");
    std::ofstream(out_file, std::ios::trunc);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdin_fd, 0);
    switch (to) {
        case Stdout::File:
            posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
            break;
        case Stdout::DevFull:
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
            break;
        case Stdout::Closed:
            posix_spawn_file_actions_addclose(&actions, 1);
            break;
    }
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{RUMMIX_FIND_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, RUMMIX_FIND_EXE, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for a started rummix-find, at most timeout_ms (then it is killed and
// the status is -1), and collects what it wrote.
inline Outcome wait_find(const TempDir& dir, pid_t pid, int timeout_ms = 60000) {
    Outcome o;
    if (pid <= 0) return o;
    int ws = 0;
    pid_t done = 0;
    for (int waited = 0; (done = ::waitpid(pid, &ws, WNOHANG)) == 0 && waited < timeout_ms; waited += 10)
        ::usleep(10000);
    if (done == pid) {
        o.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    } else {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &ws, 0);
    }
    o.out = read_file(dir.path("proc.out"));
    o.err = read_file(dir.path("proc.err"));
    return o;
}

// Runs the real rummix-find with stdout and stderr caught in files of dir.
inline Outcome find_process(const TempDir& dir, const std::vector<std::string>& args,
                            Stdout to = Stdout::File) {
    return wait_find(dir, start_find(dir, args, to));
}

}  // namespace clitest
