#include "cli/show_config.h"

#include <string>

#include "cli/find.h"
#include "core/app/startup.h"
#include "core/app/state.h"
#include "core/base/paths.h"
#include "core/config/loader.h"
#include "core/config/settings.h"
#include "core/config/show.h"

extern char** environ;

namespace rummix::cli {

namespace {

constexpr const char* kProgram = "rummix-find";

// The directory part of a path as given ("" for a bare name).
std::string directory_of(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return ".";
    if (cut == 0) return path.substr(0, 1);
    return path.substr(0, cut);
}

// The system temp directory as the start-up finds it: from the environment,
// or the directory that holds the configuration file when it names none.
std::string system_temp_dir(const std::string& config_file) {
    int entries = 0;
    while (environ && environ[entries]) ++entries;
    std::string dir = system_temp_from_environment([entries](int n) -> std::string {
        return n >= 1 && n <= entries ? std::string(environ[n - 1]) : std::string();
    });
    return dir.empty() ? directory_of(config_file) : dir;
}

}  // namespace

void write_lines(std::ostream& err, const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            err << line << '\n';
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) err << line << '\n';
}

int show_config(const std::string& config_file, std::ostream& out, std::ostream& err, bool quiet) {
    Settings settings;
    const config::LoadOutcome outcome = config::load(config_file, settings, system_temp_dir(config_file),
                                                     [] { return interrupt_requested(); });
    if (outcome.interrupted) {
        err << kProgram << ": interrupted\n";
        return 130;
    }
    if (outcome.read_error) {
        err << kProgram << ": " << config_file << ": " << outcome.read_error.description << '\n';
        return 2;
    }
    if (outcome.long_line)
        err << kProgram << ": " << config_file << ": line " << outcome.long_line << " is longer than "
            << config::kMaxLineBytes << " bytes; it and the lines after it were not read\n";
    if (!quiet && !outcome.notes.empty()) write_lines(err, outcome.notes);
    if (outcome.fatal) {
        write_lines(err, outcome.fatal_message);
        return 2;
    }
    // A line whose number is out of range is reported and skipped; loading
    // went on, so the settings printed are those in force all the same.
    AppState state;
    for (const config::LineError& e : outcome.errors)
        write_lines(err, startup_error_message(e.error, state, e.place()));
    out << config::show_settings(settings);
    return outcome.errors.empty() && !outcome.long_line ? 0 : 2;
}

}  // namespace rummix::cli
