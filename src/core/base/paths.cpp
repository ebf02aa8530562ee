/*
 * Turns paths written the program's way into host paths and answers questions about what they
 * name. map_components does the matching: it builds the host path from left to right, asks the
 * disk about one component at a time, and lists a directory only when the exact spelling is
 * missing. The functions that look at the disk or make a folder map their argument first and then
 * put the result to the system. No result is kept between calls, so a mapped path reflects the
 * directories as they were at that moment.
 */
#include "core/base/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "core/base/text.h"

namespace rummix {

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// lstat does not follow links, so a dangling link counts as there and its own spelling wins over a
// folded match.
bool exists_as_written(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// The one entry of dir whose name equals name without regard to letter case,
// or "" when none does or several do (Report.txt beside report.txt): a guess
// between two files would be a guess at which one the user meant.
std::string find_folded(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string folded = ascii_lower(name);
    std::string found;
    int matches = 0;
    while (dirent* e = ::readdir(d)) {
        if (ascii_lower(e->d_name) == folded && ++matches == 1) found = e->d_name;
    }
    ::closedir(d);
    return matches == 1 ? found : std::string();
}

// Maps every component but, when keep_last is set, the last one, which is
// then kept as written.
std::string map_components(const std::string& program_path, bool keep_last) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : program_path) {
        if (is_sep(c)) {
            // Empty pieces are dropped, so a run of separators counts as one.
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);

    const bool absolute = !program_path.empty() && is_sep(program_path[0]);
    std::string out = absolute ? "/" : "";
    bool matching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string name = part;
        if (keep_last && i + 1 == parts.size()) matching = false;
        if (matching && part != "." && part != "..") {
            // out already holds the mapped parents with a slash at the end: for DATA\Log.txt with
            // only data on disk, the second lookup is data/Log.txt.
            std::string candidate = out + part;
            if (!exists_as_written(candidate)) {
                std::string folded = find_folded(out, part);
                if (folded.empty())
                    matching = false;
                else
                    name = folded;
            }
        }
        out += name;
        out += '/';
    }
    // The root alone has no parts and keeps its slash; otherwise the slash added after the last
    // component goes.
    if (!parts.empty() && !out.empty()) out.pop_back();
    // A trailing separator on a non-root path is kept out: callers name files.
    return out;
}

}  // namespace

std::string map_path(const std::string& program_path) { return map_components(program_path, false); }

std::string map_target_path(const std::string& program_path) { return map_components(program_path, true); }

std::string join_path(const std::string& dir, const std::string& name) {
    std::string joined = dir;
    while (!joined.empty() && is_sep(joined.back())) joined.pop_back();
    // A root directory is stripped to nothing above, so / and x give /x, not //x.
    return joined + "/" + name;
}

bool File_Exists(const std::string& program_path) {
    std::string p = program_path;
    if (!p.empty() && p.back() == '\\') p.pop_back();
    if (p.empty()) return false;
    std::string host = map_path(p);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe without writer must not hang
    if (fd < 0) return false;
    struct stat st;
    // A directory can be opened for reading too, so the type is checked as well, on the descriptor
    // already open.
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
}

bool Folder_Exists(const std::string& program_path) {
    const std::string path = rtrim(program_path);
    if (path.empty()) return false;
    struct stat st;
    return ::stat(map_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Error Make_Folder(const std::string& program_path) {
    if (program_path.empty()) return Error::of(err::PathNotFound);
    std::string host = map_path(program_path);
    if (::mkdir(host.c_str(), 0777) == 0) return {};
    switch (errno) {
        // mkdir gives EEXIST for a plain file of that name as well as for a directory.
        case EEXIST:
            return Error::of(err::PathFileAccess);
        case ENOENT:
        case ENOTDIR:
            return Error::of(err::PathNotFound);
        default:
            return error_from_errno(errno);
    }
}

std::string file_date_text(const std::string& program_path, Error& err) {
    struct stat st;
    if (program_path.empty() || ::stat(map_path(program_path).c_str(), &st) != 0) {
        // With an empty path stat is not called and errno would be left from something earlier, so
        // ENOENT takes its place.
        err = error_from_errno(program_path.empty() ? ENOENT : errno);
        // A missing directory on the way is reported like a missing file here; file_length passes
        // the two on as they come.
        if (err.number == err::PathNotFound) err = Error::of(err::FileNotFound);
        return {};
    }
    std::tm tm{};
    ::localtime_r(&st.st_mtime, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m-%d-%Y %H:%M:%S", &tm);
    return buf;
}

long long file_length(const std::string& program_path, Error& err) {
    struct stat st;
    if (program_path.empty() || ::stat(map_path(program_path).c_str(), &st) != 0) {
        err = error_from_errno(program_path.empty() ? ENOENT : errno);
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

}  // namespace rummix
