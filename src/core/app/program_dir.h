#pragma once
// Where the program keeps what it keeps beside itself (RUMMIX.INI and its
// backup, save.rmx, temp.prn, the help and tips files) when it is installed
// under a directory the user cannot write, such as /usr/bin.
//
// The directory the program runs from serves when it holds a RUMMIX.INI that
// can be written. Otherwise a per-user directory serves
// ($XDG_CONFIG_HOME/rummix, by default ~/.config/rummix), seeded with copies
// of the shipped files from the installed data directory
// (<prefix>/share/rummix beside <prefix>/bin). A file the user already has
// there is never replaced, so every setting the user stores lasts.
#include <functional>
#include <string>

namespace rummix {

// An environment: entry n (from 1) as "NAME=value", empty after the last.
using EnvironmentEntry = std::function<std::string(int)>;

// The per-user program directory the environment names:
// $XDG_CONFIG_HOME/rummix when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/rummix when HOME is one; empty when neither is (HOME unset,
// empty or relative).
std::string user_program_directory(const EnvironmentEntry& entry);

// The data directory of a program run from run_dir (<prefix>/bin):
// <prefix>/share/rummix.
std::string installed_data_directory(const std::string& run_dir);

// What the choice of program directory depends on.
struct ProgramDirFacts {
    bool run_has_config = false;   // the run directory holds a readable RUMMIX.INI
    bool run_writable = false;     // that file and its directory can be written
    bool user_dir_exists = false;  // the per-user directory is there (after making it)
    bool user_has_config = false;  // it holds a readable RUMMIX.INI (after seeding)
};

enum class ProgramDirChoice {
    Run,   // the directory the program runs from
    User,  // the per-user directory
    None,  // neither: no program directory, the configuration is missing
};

// The run directory with a writable configuration; else the per-user
// directory with a configuration; else a read-only configuration in the run
// directory (its settings are read, stores fail with the writer's messages);
// else the per-user directory without one (the missing-configuration note
// names it, and files kept beside the program go there); else none.
ProgramDirChoice choose_program_directory(const ProgramDirFacts& facts);

// Makes the per-user directory when it is missing (and the directory above it,
// e.g. ~/.config; the one above that, e.g. the home directory, must exist) and
// copies into it each regular file of data_dir whose name it does not hold,
// names compared without regard to letter case. An entry already there (a
// file, a directory, a dangling link) is never replaced; each copy appears
// whole or not at all. Returns whether the per-user directory exists.
bool seed_user_directory(const std::string& user_dir, const std::string& data_dir);

// Whether dir holds a configuration file (rummix.ini in any letter case) that
// can be read, and whether that file and dir can both be written.
bool has_config(const std::string& dir);
bool config_writable(const std::string& dir);

}  // namespace rummix
