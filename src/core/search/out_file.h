#pragma once
// The files a search run writes: its work file, written through a buffer,
// and the results file that is made to hold what the work file holds when
// the run is over. The data of a file that loses its last name here is let
// go on the run's releasing worker: freeing the blocks of a large file takes
// a good while, and the search need not wait for it.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"
#include "core/base/worker.h"

namespace rummix::search {

// A file written through a buffer; every failure carries the program's number.
class OutFile {
public:
    explicit OutFile(Worker& releaser) : releaser_(releaser) {}
    ~OutFile() { close(); }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    // The file is made afresh as the program's own file (create_own_file):
    // never emptied in place, created exclusively and never through a link,
    // so that a name planted in a shared directory cannot redirect the
    // writes. With unique, host_path is only the beginning of the name: the
    // file gets a name of its own beside it (create_own_unique: ours left
    // behind by a killed run are cleared), and nothing in use is removed.
    Error open(const std::string& host_path, bool unique);
    // The host path of the file as made ("" before it is made).
    const std::string& path() const { return path_; }
    void forget_path() { path_.clear(); }
    bool is_open() const { return fd_ >= 0; }
    // Whether the file has a name of its own (opened with unique).
    bool own() const { return unique_; }

    Error write(std::string_view s);
    Error flush();
    // Flushes and closes; the first failure is returned. With sync the data
    // is on the disk before the file is closed, so that a crash soon after
    // never leaves a published results file empty.
    Error close(bool sync = false);

private:
    Worker& releaser_;
    int fd_ = -1;
    bool unique_ = false;
    std::string path_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
};

// Makes the results file hold what the closed work file holds, by the rules
// for a file the user named (base/file_write.h): a work file of its own name
// is moved there (renamed, when nothing would be lost that way, else copied
// and removed); any other work file is copied and stays as it is, apart
// from the results file, so that the next run may read the results while it
// writes its work file. The data of a results file replaced is let go on
// releaser.
Error publish_results(const OutFile& work, const std::string& results, Worker& releaser);

// Whether the source and an output file are one file: the same host path,
// or the same device and inode (a link, another spelling of the path, the
// standard input redirected from it).
bool is_same_file(const std::string& source_host, const std::string& out_host);

}  // namespace rummix::search
