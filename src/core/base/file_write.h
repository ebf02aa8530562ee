#pragma once
// Every file the program writes is written here, under one set of rules.
//
// A file the user named (a Copy to target, a results file):
// - a device, a FIFO or any other file that is not a regular file is written
//   in place (opened for writing, never created, emptied or renamed over);
// - a regular file is written only when its own permission allows it, and it
//   keeps its owner, group, mode and other hard links: its new content goes
//   into a new file beside it that takes its owner, group and mode and is
//   renamed over it, so a failure leaves it whole; where that cannot keep all
//   of it (the file has other links, the directory takes no new file, the
//   owner cannot be given to a new file) the file is written in place, once
//   the room for the new content is reserved;
// - a symbolic link is followed to the file it names; a link to nothing is
//   refused (creating a file where a link points could put it anywhere);
// - a new file gets the name as given and mode 0666 less the umask.
//
// A file the program makes for itself in a directory others may write (the
// temp directory, the program directory: temp.txt, temp.csv, temp.prn, the
// work file, the configuration backup):
// - it is made afresh, exclusively and never through a link, with mode 0666
//   less the umask (a copy: no more than the file copied has; a regular file
//   of ours already there: its mode), and renamed into place (a rename
//   replaces a directory entry and never writes through a link);
// - an entry already at its name is replaced only when it is ours (our user
//   owns it); another user's file or link stops the write with an error that
//   names it.
#include <string>
#include <string_view>

#include "core/base/errors.h"

namespace rummix {

// Writes all of data to the open descriptor fd; false with errno set on failure.
bool write_all(int fd, const char* data, std::size_t size);

// The directory part of a host path ("." when it has none, "/" at the root).
std::string directory_of(const std::string& host_path);

// ---- files the user named ----

// Appends data to the file at host_path, creating it when missing, and flushes
// it to the disk before closing. A regular file gets data in one write, so an
// append by another process never lands inside it. When that write fails
// part-way (or the flush fails) the part of data that got in is cut off again
// as long as the file still ends with it; a line another process appended
// after it is never cut. A missing directory on the way is "Path not found".
Error append_file(const std::string& host_path, std::string_view data);

// Makes the file at host_path hold exactly data, by the rules above.
Error replace_file(const std::string& host_path, std::string_view data);

// Makes the file at host path to a copy of the file at host path from, by the
// rules above; copying a file onto itself (under another spelling of its path)
// leaves it as it was. The source's errors come first: a missing source is
// "File not found", a directory 75.
Error copy_file_replacing(const std::string& from, const std::string& to);

// Makes the file at host path to hold what the regular file from holds, as
// copy_file_replacing does, and removes from. When from may simply be renamed
// over to (same directory, a regular file or nothing there, nothing to keep
// that a rename would lose), it is, with to's owner, group and mode: no copy.
// from must be the program's own file (it is given to's owner and mode).
Error move_file_replacing(const std::string& from, const std::string& to);

// ---- files the program makes for itself ----

// Makes the program's own file at host_path hold exactly data.
Error write_own_file(const std::string& host_path, std::string_view data);

// Makes the program's own file at host path to a copy of the file from.
Error copy_own_file(const std::string& from, const std::string& to);

// Moves the file from (the program's own, in the same file system) to the
// program's own name to, by a rename.
Error move_own_file(const std::string& from, const std::string& to);

// Creates the program's own file at host_path, empty and open for writing:
// the descriptor, or -1 with error set. What was there (ours) is removed
// first: a file's data that another name still shares is never emptied.
int create_own_file(const std::string& host_path, Error& error);

// Creates a file of a name of its own that begins with prefix + "." (then six
// characters), open for writing and locked for as long as the descriptor is
// open; its name goes into path. Before that, files of this pattern that are
// ours and left behind by a run that ended without removing them (unlocked,
// and unchanged for a minute) are removed.
int create_own_unique(const std::string& prefix, std::string& path, Error& error);

// Makes a file created by create_own_unique look in use (changed just now)
// for the minute after its descriptor is closed, so that it can be published.
void touch_own_unique(int fd);

// Makes a copy of the file at host path from only when nothing is there yet:
// the copy is made beside it and then linked under its name, which never
// replaces an entry (a file, a directory, a dangling link), so to appears
// whole or not at all. An entry already there is no error.
Error copy_file_if_absent(const std::string& from, const std::string& to);

}  // namespace rummix
