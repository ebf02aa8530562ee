/*
 * Resolves the configured program with the help of PATH, then starts it.
 */
#include "gui/external/launch.h"

#include "core/external/program_file.h"
#include "gui/platform/desktop.h"

namespace rummix {

namespace {

// The value of PATH in the program's environment.
std::string search_path(Desktop& desktop) {
    // Entries count from 1 and an empty one ends the list, so a missing PATH gives an empty
    // string; mid(5) drops the five characters "PATH=".
    for (int n = 1;; ++n) {
        const QString entry = desktop.environment_entry(n);
        if (entry.isEmpty()) return {};
        if (entry.startsWith(QLatin1String("PATH="))) return entry.mid(5).toStdString();
    }
}

}  // namespace

bool launch_outside(Desktop& desktop, const std::string& configured_program, const std::string& argument) {
    const std::string program = web::program_file(configured_program, search_path(desktop));
    return desktop.launch(QString::fromStdString(program), {QString::fromStdString(argument)});
}

}  // namespace rummix
