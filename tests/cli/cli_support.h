#pragma once
// Helpers for the rummix-find tests: a scratch directory and the tool run
// in-process or as a process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "find.h"

extern char** environ;

namespace clitest {

struct TempDir {
    std::string root;
    TempDir() {
        char tmpl[] = "/tmp/rummix-cli-XXXXXX";
        root = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        ::chmod(root.c_str(), 0700);
        std::system(("chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'").c_str());
    }
    std::string path(const std::string& name) const { return root + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
};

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

// Runs the real rummix-find with stdout and stderr caught in files of dir.
inline Outcome find_process(const TempDir& dir, const std::vector<std::string>& args) {
    const std::string out_file = dir.path("proc.out"), err_file = dir.path("proc.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{RUMMIX_FIND_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome o;
    if (posix_spawn(&pid, RUMMIX_FIND_EXE, &actions, nullptr, argv.data(), environ) == 0) {
        int ws = 0;
        ::waitpid(pid, &ws, 0);
        o.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    }
    posix_spawn_file_actions_destroy(&actions);
    o.out = read_file(out_file);
    o.err = read_file(err_file);
    return o;
}

}  // namespace clitest
