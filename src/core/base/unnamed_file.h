#pragma once
// A scratch file without a name: it takes no room in a directory listing and
// goes with its last descriptor, however the program ends.
#include <string>

#include "core/base/errors.h"

namespace rummix {

// Makes such a file in dir, open for reading and writing, into fd.
Error make_unnamed_file(const std::string& dir, int& fd);

}  // namespace rummix

namespace rummix {

// An unnamed scratch file used over and over: made on first use, emptied
// for every later one, closed with the object.
class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // The file, empty and written from its start; made in dir when there is none yet.
    Error empty(const std::string& dir);
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace rummix
