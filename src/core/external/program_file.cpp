/*
 * Turns a configured program name into a host path, trying the search_path directories in order
 * for a bare name and only mapping a name that holds a separator.
 */
#include "core/external/program_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/base/paths.h"

namespace rummix::web {

namespace {

bool executable_file(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(host.c_str(), X_OK) == 0;
}

}  // namespace

std::string program_file(const std::string& configured, const std::string& search_path) {
    if (configured.find_first_of("/\\") != std::string::npos) return map_path(configured);
    if (configured.empty()) return configured;
    size_t begin = 0;
    // With <= an empty piece at the end still counts: "/bin:" gives "/bin" and then ".", and an
    // empty search_path gives ".".
    while (begin <= search_path.size()) {
        size_t end = search_path.find(':', begin);
        if (end == std::string::npos) end = search_path.size();
        std::string dir = search_path.substr(begin, end - begin);
        if (dir.empty()) dir = ".";
        const std::string candidate = map_path(join_path(dir, configured));
        if (executable_file(candidate)) return candidate;
        begin = end + 1;
    }
    return configured;
}

}  // namespace rummix::web
