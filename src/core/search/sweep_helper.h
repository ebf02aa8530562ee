#pragma once
// A second thread for Text mode's sweep: while the run sweeps the near half
// of a long stretch of whole lines, the helper sweeps the far half and notes
// each line that holds a find (where the find is, and how many line ends lie
// between the start of its half and the find). The run then takes the far
// half's lines from those notes without reading the bytes between them.
#include <cstdint>
#include <vector>

#include "core/base/worker.h"
#include "core/search/scan.h"

namespace rummix::search {

class SweepHelper {
public:
    struct Find {
        std::size_t at;             // bytes from `from` to the find
        std::uint64_t ends_before;  // line ends in [from, from + at)
    };

    // At most max_finds lines are noted a sweep; the rest is swept by the run.
    explicit SweepHelper(std::size_t max_finds) : max_finds_(max_finds) {}
    SweepHelper(const SweepHelper&) = delete;
    SweepHelper& operator=(const SweepHelper&) = delete;

    // Starts the sweep of [from, to), which must begin at the start of a line
    // and end just after a line end. The bytes must stay in place until wait()
    // has returned. False when no thread can be had (nothing was started).
    bool start(const scan::TermFinder& finder, const char* from, const char* to);
    // Waits until the sweep is over.
    void wait() { worker_.wait(); }

    // After wait(): the first find of every line that holds one, in order;
    // complete tells whether they cover the whole range (otherwise the notes
    // stop early and the rest is left to the caller), and then total_ends is
    // the number of line ends in it.
    const std::vector<Find>& finds() const { return finds_; }
    bool complete() const { return complete_; }
    std::uint64_t total_ends() const { return total_ends_; }

private:
    void sweep();

    const std::size_t max_finds_;
    const scan::TermFinder* finder_ = nullptr;
    const char* from_ = nullptr;
    const char* to_ = nullptr;
    std::vector<Find> finds_;
    bool complete_ = false;
    std::uint64_t total_ends_ = 0;
    Worker worker_;  // last: its thread is joined before the notes go
};

}  // namespace rummix::search
