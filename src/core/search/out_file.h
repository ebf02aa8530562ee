#pragma once
// The files a search run writes: its work file, written through a buffer,
// and the results file that is made to hold what the work file holds when
// the run is over. The data of a file that loses its last name here is let
// go on the run's releasing worker: freeing the blocks of a large file takes
// a good while, and the search need not wait for it.
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/worker.h"

namespace rummix::search {

// A file written through a buffer; every failure carries the program's number.
class OutFile {
public:
    explicit OutFile(Worker& releaser) : releaser_(releaser) {}
    ~OutFile() { close(); }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    // The file is made afresh, never emptied in place: an earlier run's work
    // file may share its data with the results file (see publish_results).
    // It is created exclusively and never through a link, so that a name
    // planted in a shared directory cannot redirect the writes. With unique,
    // host_path is only the beginning of the name: the file gets a name of
    // its own beside it, and nothing that is already there is removed.
    Error open(const std::string& host_path, bool unique);
    // The host path of the file as made ("" before it is made).
    const std::string& path() const { return path_; }
    void forget_path() { path_.clear(); }
    bool is_open() const { return fd_ >= 0; }

    Error write(std::string_view s);
    Error flush();
    // Flushes and closes; the first failure is returned. With sync the data
    // is on the disk before the file is closed, so that a crash soon after
    // never leaves a published results file empty.
    Error close(bool sync = false);

private:
    Worker& releaser_;
    int fd_ = -1;
    std::string path_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
};

// Makes the results file hold what the work file holds: a second name for the
// work file's data beside the results file, renamed over it (no copy, and the
// results file is replaced at once or not at all). Where no second name can
// be made (another file system, a file system without links) the data is
// copied instead. The work file is never written again once published: the
// next run removes it and makes a new one.
Error publish_results(const std::string& work, const std::string& results, Worker& releaser);

// Whether the source and an output file are one file: the same host path,
// or the same device and inode (a link, another spelling of the path, the
// standard input redirected from it).
bool is_same_file(const std::string& source_host, const std::string& out_host);

}  // namespace rummix::search
