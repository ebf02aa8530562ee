#pragma once
// The start-up of the main window: gives the program-wide state its start
// values, finds the program directory, reads the configuration file and lays
// the window out from what was read.
#include <QString>
#include <string>

#include "core/app/state.h"

namespace rummix {

class Desktop;
class Form1;

// Runs the start-up on a newly built window. A failing step shows its
// message and the start-up goes on with the next step, so the window always
// ends up complete. Returns false when the start-up ended the program (a
// configured temp directory that cannot be written).
bool run_startup(Form1& form, AppState& state, Desktop& desktop);

// The text of a window box as the program's texts have it (CR LF line ends),
// and the reverse.
QString window_text(const std::string& program_text);
std::string program_text(const QString& window_text);

}  // namespace rummix
