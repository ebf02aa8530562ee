/*
 * Decides which directory serves as the program's own and prepares the per-user one. Paths are
 * first derived from the environment and the run directory; seed_user_directory then creates and
 * fills the user's directory. has_config and config_writable supply the kind of facts that
 * choose_program_directory weighs, which itself touches no files. The facts about the user's
 * directory have to be gathered after seeding, since seeding can change them.
 */
#include "core/app/program_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

#include "core/base/file_write.h"
#include "core/base/paths.h"
#include "core/base/text.h"

namespace rummix {

namespace {

// The value of the environment variable name, or "" when it is not set.
std::string env_value(const EnvironmentEntry& entry, const std::string& name) {
    // The "=" keeps HOME from matching a longer name such as HOMEDRIVE.
    const std::string prefix = name + "=";
    for (int i = 1;; ++i) {
        const std::string e = entry(i);
        // The only end of the loop when nothing matches, so entry must return an empty string past
        // the last variable.
        if (e.empty()) return {};
        if (e.compare(0, prefix.size(), prefix) == 0) return e.substr(prefix.size());
    }
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes one directory unless it is there; its parent must exist.
bool make_directory(const std::string& path) {
    if (is_directory(path)) return true;
    // EEXIST with a directory there counts as success: another process may have made it since the
    // check above.
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && is_directory(path));
}

// The names in dir: all of them, or only those of regular files (links
// followed), skipping hidden ones.
std::vector<std::string> entries(const std::string& dir, bool regular_files_only) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    // A directory that cannot be opened reads as empty, so seeding without a data directory copies
    // nothing and still succeeds.
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (regular_files_only) {
            struct stat st;
            if (name[0] == '.' || ::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        out.push_back(name);
    }
    ::closedir(d);
    return out;
}

}  // namespace

std::string user_program_directory(const EnvironmentEntry& entry) {
    const std::string xdg = env_value(entry, "XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/rummix";
    const std::string home = env_value(entry, "HOME");
    // A home of "/" is dropped to avoid a double slash, giving /.config/rummix.
    if (!home.empty() && home[0] == '/') return (home == "/" ? "" : home) + "/.config/rummix";
    return {};
}

std::string installed_data_directory(const std::string& run_dir) {
    std::string prefix = run_dir;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    // Works on the text alone: /usr/bin/ becomes /usr/share/rummix, and a bare "bin" becomes
    // ./share/rummix.
    const auto slash = prefix.rfind('/');
    prefix = slash == std::string::npos ? "." : prefix.substr(0, slash);
    return prefix + "/share/rummix";
}

ProgramDirChoice choose_program_directory(const ProgramDirFacts& f) {
    if (f.run_has_config && f.run_writable) return ProgramDirChoice::Run;
    if (f.user_dir_exists && f.user_has_config) return ProgramDirChoice::User;
    // Comes before the bare user directory, so a read-only configuration is still used when the
    // user has none.
    if (f.run_has_config) return ProgramDirChoice::Run;
    if (f.user_dir_exists) return ProgramDirChoice::User;
    return ProgramDirChoice::None;
}

bool seed_user_directory(const std::string& user_dir, const std::string& data_dir) {
    const auto slash = user_dir.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    if (!make_directory(user_dir.substr(0, slash)) || !make_directory(user_dir)) return false;

    std::set<std::string> present;
    // Lists hidden names and dangling links too, so that whatever is there blocks a copy. Lower
    // case makes a user's rummix.ini keep out a shipped RUMMIX.INI.
    for (const std::string& name : entries(user_dir, false)) present.insert(ascii_lower(name));
    for (const std::string& name : entries(data_dir, true))
        if (!present.count(ascii_lower(name)))
            (void)copy_file_if_absent(data_dir + "/" + name, user_dir + "/" + name);
    return true;
}

bool has_config(const std::string& dir) { return File_Exists(join_path(dir, "rummix.ini")); }

bool config_writable(const std::string& dir) {
    const std::string host_dir = map_path(dir);
    const std::string host_config = map_path(join_path(dir, "rummix.ini"));
    // Creating or renaming files in a directory takes both write and search permission on it. A
    // missing configuration fails the second test and gives false.
    return ::access(host_dir.c_str(), W_OK | X_OK) == 0 && ::access(host_config.c_str(), W_OK) == 0;
}

}  // namespace rummix
