#pragma once
// Paths as the program writes them (backslashes, any letter case, upper- or
// lower-cased by the configuration) mapped onto the host's file system.
#include <string>

#include "core/base/errors.h"

namespace rummix {

// Maps a program path to a host path: "\" and "/" both separate; a
// component that exists exactly as written is taken as written; one that
// does not is matched, within its parent directory, without regard to letter
// case, but only when exactly one entry matches. Components that match
// nothing, or more than one entry (and everything after them), are kept as
// written, so a new file is created with the name as given. A path that
// begins with a separator is absolute; any other is relative to the current
// directory.
std::string map_path(const std::string& program_path);

// Maps the path of a file the user names to be written (a results or target
// file): its directories as map_path maps them, its own name kept exactly as
// written, so that NOTES.TXT is a new file beside notes.txt, never notes.txt.
std::string map_target_path(const std::string& program_path);

// A directory and a name inside it, as the program builds its own paths:
// joined with "/" (one separator, whatever the directory ends with), so the
// boxes show real paths. An empty directory gives "/name".
std::string join_path(const std::string& dir, const std::string& name);

// Whether the file can be opened for reading: false for a missing file, a
// directory, an empty name or an unreadable file. One trailing backslash is
// dropped first. Never reports anything, and never waits (for a pipe's writer,
// say).
bool File_Exists(const std::string& program_path);

// Whether the path names an existing directory (after mapping). Trailing
// blanks are dropped first; an empty path is no directory.
bool Folder_Exists(const std::string& program_path);

// Makes one directory; its parent must exist. Errors: 75 when it exists
// already, 76 when the parent is missing, 70 when access is refused.
Error Make_Folder(const std::string& program_path);

// The last-modified date and time of a file as text ("mm-dd-yyyy hh:mm:ss",
// local time). Sets err (53 for a missing file) and returns "" on failure.
std::string file_date_text(const std::string& program_path, Error& err);

// Length of a file in bytes; -1 with err set on failure.
long long file_length(const std::string& program_path, Error& err);

}  // namespace rummix
