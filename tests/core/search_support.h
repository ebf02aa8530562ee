#pragma once
// Shared helpers for the search tests: a scratch directory, files in it and a
// sink that records everything the run pushes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/search/search_run.h"
#include "core/search/simd.h"
#include "temp_dir.h"

namespace rummix::search::testing {

using rummix::test::TempDir;

inline std::string read_file(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool file_exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

struct RecordingSink : Sink {
    std::vector<std::string> results;
    std::vector<Status> statuses;
    std::vector<std::string> notes;
    std::vector<std::int64_t> blanks;
    std::vector<bool> measuring_calls;
    Flow result(std::string_view text) override {
        results.emplace_back(text);
        return Flow::Go;
    }
    void status(const Status& s) override { statuses.push_back(s); }
    void note(std::string_view t) override { notes.emplace_back(t); }
    void blank_line(std::int64_t n) override { blanks.push_back(n); }
    void measuring(bool b) override { measuring_calls.push_back(b); }

    std::string all() const {
        std::string s;
        for (const auto& r : results) s += r;
        return s;
    }
};

// The vector levels and read sizes a comparison table runs at: every level
// at the largest size, and every size at the best level the machine has.
// Between them they cover each level's sweeps and each size's buffer edges
// without running the whole product of the two.
inline std::vector<std::pair<int, std::size_t>> levels_and_buffers(std::initializer_list<std::size_t> sizes) {
    std::vector<std::pair<int, std::size_t>> plan;
    const std::size_t largest = std::max(sizes);
    const int best = simd::vector_levels() - 1;
    for (int level = 0; level < best; ++level) plan.emplace_back(level, largest);
    for (std::size_t size : sizes) plan.emplace_back(best, size);
    return plan;
}

// Steps a run until it needs its caller or ends.
inline State run_to_end(SearchRun& run, std::chrono::nanoseconds budget = std::chrono::milliseconds(50)) {
    State s;
    do s = run.step(budget);
    while (s == State::Running);
    return s;
}

}  // namespace rummix::search::testing
