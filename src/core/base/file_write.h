#pragma once
// Writing a user's file so that a failure never costs what was in it.
#include <string>
#include <string_view>

#include "base/errors.h"

namespace rummix {

// Writes all of data to the open descriptor fd; false with errno set on failure.
bool write_all(int fd, const char* data, std::size_t size);

// The directory part of a host path ("." when it has none, "/" at the root).
std::string directory_of(const std::string& host_path);

// Appends data to the file at host_path, creating it when missing, and flushes
// it to the disk before closing. When a write fails part-way the file is cut
// back to its former length, so nothing already in it is lost and no part of
// data stays behind. A missing directory on the way is "Path not found".
Error append_file(const std::string& host_path, std::string_view data);

// Makes the file at host_path hold exactly data: data goes into a new file
// beside it, which is flushed and renamed over the old one (whose permission
// bits it takes), so a failure leaves the old file whole. A symbolic link is
// followed, so the file it names is replaced and the link stays.
Error replace_file(const std::string& host_path, std::string_view data);

}  // namespace rummix
