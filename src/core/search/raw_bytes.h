#pragma once
// Buffers for bytes read from a source: not zeroed (only bytes read are ever
// looked at), and, from a megabyte up, asked to be backed by huge pages. A
// page is made when it is first touched, and on a virtual machine each such
// fault is costly: a buffer of a megabyte in small pages costs more to touch
// the first time than a search of a hundred megabytes takes.
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace rummix::search {

struct FreeBytes {
    void operator()(char* p) const { std::free(p); }
};
using RawBytes = std::unique_ptr<char[], FreeBytes>;

// At least n bytes (throws std::bad_alloc when there is no room).
RawBytes raw_bytes(std::size_t n);

}  // namespace rummix::search
