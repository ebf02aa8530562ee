#pragma once
// A scratch directory for a test: made fresh under $TMPDIR (or /tmp), and
// removed with everything in it when the object goes, whatever the test left
// behind: directories without write or search permission, files of another
// user (a test run as root may hand the directory to one), file systems
// mounted inside it. Header-only and free of Qt, for every kind of test.
#include <dirent.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace rummix::test {

class TempDir {
public:
    // The directory's name begins "rummix-<tag>-", so a leftover says which
    // tests made it. parent is where it is made: "" for $TMPDIR or /tmp.
    explicit TempDir(const std::string& tag = "test", const std::string& parent = "")
        : root(make(tag, parent)) {}
    ~TempDir() { remove(root); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string root;

    std::string path(const std::string& name) const { return root + "/" + name; }

    // Writes bytes to name (made or replaced) and gives its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    // The bytes of name; "" when it cannot be read.
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The number of names in the directory, hidden ones included.
    int entries() const {
        int n = 0;
        if (DIR* d = ::opendir(root.c_str())) {
            while (const dirent* e = ::readdir(d))
                n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
            ::closedir(d);
        }
        return n;
    }

private:
    static std::string make(const std::string& tag, const std::string& parent) {
        std::string base = parent;
        if (base.empty()) {
            const char* tmpdir = std::getenv("TMPDIR");
            base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
        }
        std::string name = base + "/rummix-" + tag + "-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "no temporary directory in " + base);
        return name;
    }

    // Detaches the file systems mounted at or below dir, deepest first (only
    // root can have mounted any).
    static void unmount_below(const std::string& dir) {
        std::ifstream mounts("/proc/self/mountinfo");
        std::vector<std::string> points;
        for (std::string line; std::getline(mounts, line);) {
            // "id parent major:minor root mount-point ...": the fifth field.
            std::size_t at = 0;
            for (int field = 0; field < 4 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
            if (at == std::string::npos) continue;
            const std::string point = line.substr(at + 1, line.find(' ', at + 1) - at - 1);
            if (point.rfind(dir + "/", 0) == 0) points.push_back(point);
        }
        std::sort(points.rbegin(), points.rend());
        for (const std::string& p : points) ::umount2(p.c_str(), MNT_DETACH);
    }

    // Gives the owner full access to dir and every directory below it, so
    // that nothing a test locked stays in the way of the removal.
    static void open_up(const std::filesystem::path& dir) {
        struct stat st;
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
        ::chmod(dir.c_str(), (st.st_mode & 07777) | S_IRWXU);
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            open_up(it->path());
    }

    static void remove(const std::string& dir) {
        unmount_below(dir);
        open_up(dir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        if (ec) std::fprintf(stderr, "could not remove %s: %s\n", dir.c_str(), ec.message().c_str());
    }
};

}  // namespace rummix::test
