#pragma once
// Work the second reader (read_ahead.h) does on each block it reads, on its
// own thread, right after reading it: a look over the block's whole lines
// whose result the run takes when the block is handed over, instead of
// doing that work itself.
#include <cstdint>
#include <functional>
#include <memory>

namespace rummix::search {

// The result of the work on one block; each kind of work has its own.
class BlockWork {
public:
    virtual ~BlockWork() = default;
};

// Looks over the whole lines [from, to) of a block, which begin at file
// offset from_off, into result: made by the job when null, else the one it
// made for an earlier block, to be used again.
using BlockJob = std::function<void(const char* from, const char* to, std::uint64_t from_off,
                                    std::unique_ptr<BlockWork>& result)>;

}  // namespace rummix::search
