#pragma once
// A second thread for Text mode's sweep: while the run sweeps the near half
// of a long stretch of whole lines, the helper sweeps the far half and notes
// each line that holds a find (where the find is, and how many line ends lie
// between the start of its half and the find). The run then takes the far
// half's lines from those notes without reading the bytes between them.
#include <cstdint>
#include <vector>

#include "core/base/worker.h"
#include "core/search/block_work.h"
#include "core/search/match.h"
#include "core/search/scan.h"

namespace rummix::search {

// The notes of one sweep over whole lines [from, to).
struct SweepNotes {
    struct Find {
        std::size_t at;             // bytes from `from` to the find
        std::uint64_t ends_before;  // line ends in [from, from + at)
    };
    // The first find of every line that holds one, in order.
    std::vector<Find> finds;
    // Whether the finds cover the whole range (otherwise they stop early and
    // the rest is left to the caller); then total_ends is the number of line
    // ends in it.
    bool complete = false;
    std::uint64_t total_ends = 0;
};

// Sweeps [from, to), which must begin at the start of a line and end just
// after a line end, noting at most max_finds lines; given only, just the
// lines that its test passes (the others count as lines without a find).
void sweep_lines(const scan::TermFinder& finder, const char* from, const char* to, std::size_t max_finds,
                 SweepNotes& notes, Matcher* only = nullptr);

// The sweep of one block by the second reader.
struct SweptBlock final : BlockWork {
    SweepNotes notes;
};
// The second reader's job that sweeps each block (into a SweptBlock) for
// finds of a copy of finder, noting at most max_finds lines; given only,
// just the lines that a copy of it passes, which saves the run the test of
// the others when a find does not decide it (other terms are given).
BlockJob sweep_job(const scan::TermFinder& finder, std::size_t max_finds, const Matcher* only);

class SweepHelper {
public:
    // At most max_finds lines are noted a sweep; the rest is swept by the run.
    explicit SweepHelper(std::size_t max_finds) : max_finds_(max_finds) {}
    SweepHelper(const SweepHelper&) = delete;
    SweepHelper& operator=(const SweepHelper&) = delete;

    // Starts the sweep of [from, to) (see sweep_lines). The bytes must stay
    // in place until wait() has returned. False when no thread can be had
    // (nothing was started).
    bool start(const scan::TermFinder& finder, const char* from, const char* to);
    // Waits until the sweep is over.
    void wait() { worker_.wait(); }

    // After wait(): the notes of the sweep.
    const SweepNotes& notes() const { return notes_; }

private:
    const std::size_t max_finds_;
    SweepNotes notes_;
    Worker worker_;  // last: its thread is joined before the notes go
};

}  // namespace rummix::search
