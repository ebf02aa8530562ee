/*
 * Picks a page's address: a configured one is returned untouched, and only the fallback is mapped.
 */
#include "core/external/pages.h"

#include "core/base/paths.h"

namespace rummix::web {

std::string page_address(const Settings& s, WebPage p, const std::string& program_dir) {
    if (!s.web_pages[p].empty()) return s.web_pages[p];
    return map_path(join_path(program_dir, "rummixhp.txt"));
}

}  // namespace rummix::web
