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
// it to the disk before closing. A regular file gets data in one write, so an
// append by another process never lands inside it. When that write fails
// part-way (or the flush fails) the part of data that got in is cut off again
// as long as the file still ends with it; a line another process appended
// after it is never cut. A missing directory on the way is "Path not found".
Error append_file(const std::string& host_path, std::string_view data);

// Makes the file at host_path hold exactly data: data goes into a new file
// beside it, which is flushed and renamed over the old one (whose permission
// bits it takes), so a failure leaves the old file whole. A symbolic link is
// followed, so the file it names is replaced and the link stays.
Error replace_file(const std::string& host_path, std::string_view data);

// Makes the file at host path to a copy of the file at host path from, the way
// replace_file does: streamed into a new file beside to and renamed over it,
// so a failure leaves the old file whole and copying a file onto itself (under
// another spelling of its path) leaves it as it was. A replaced file keeps its
// permission bits; a new one takes the source's, less the umask. The source's
// errors come first: a missing source is "File not found", a directory 75.
Error copy_file_replacing(const std::string& from, const std::string& to);

// Makes the file at host path to a copy of from only when nothing is there
// yet: the copy is made beside it and then linked under its name, which never
// replaces an entry (a file, a directory, a dangling link), so to appears
// whole or not at all. An entry already there is no error.
Error copy_file_if_absent(const std::string& from, const std::string& to);

}  // namespace rummix
