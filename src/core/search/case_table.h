#pragma once
// The simple upper-case mapping of Unicode: each code point above U+007F
// whose upper case is one other code point, in ascending order.
#include <cstddef>

namespace rummix::search {

struct CasePair {
    char32_t from, to;
};

extern const CasePair kUpperTable[];
extern const std::size_t kUpperTableSize;

}  // namespace rummix::search
