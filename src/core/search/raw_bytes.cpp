/*
 * Serves large requests from aligned_alloc and small ones from malloc, both released by free.
 */
#include "core/search/raw_bytes.h"

#include <sys/mman.h>

#include <new>

namespace rummix::search {

RawBytes raw_bytes(std::size_t n) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    void* p = nullptr;
    if (n >= (std::size_t{1} << 20)) {
        // 1 MiB becomes 2 MiB, as aligned_alloc wants a multiple of the alignment.
        const std::size_t whole = (n + kHuge - 1) / kHuge * kHuge;
        p = std::aligned_alloc(kHuge, whole);
#ifdef MADV_HUGEPAGE
        if (p) ::madvise(p, whole, MADV_HUGEPAGE);  // only advice: small pages do too
#endif
    } else {
        // malloc(0) may return null, which would be taken for a failure below.
        p = std::malloc(n == 0 ? 1 : n);
    }
    if (!p) throw std::bad_alloc();
    return RawBytes(static_cast<char*>(p));
}

}  // namespace rummix::search
