/*
 * Maps program paths to host paths and leaves the writing and copying to the own-file routines,
 * whose errors are returned unchanged.
 */
#include "core/external/send_files.h"

#include <sys/stat.h>

#include "core/base/file_write.h"
#include "core/base/paths.h"
#include "core/base/text.h"

namespace rummix::web {

Error write_send_file(const std::string& program_path, const std::string& text) {
    return write_own_file(map_path(program_path), text + std::string(CRLF));
}

Error copy_send_file(const std::string& from, const std::string& to) {
    return copy_own_file(map_path(from), map_path(to));
}

bool same_directory(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // An inode number is unique only within its device, so both must match; one S_ISDIR test then
    // covers both paths.
    return ::stat(map_path(a).c_str(), &sa) == 0 && ::stat(map_path(b).c_str(), &sb) == 0 &&
           S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace rummix::web
