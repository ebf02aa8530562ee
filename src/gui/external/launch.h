#pragma once
// Starting an outside program (browser, word processor, spreadsheet) the one
// way the program does it: the configured program as it is, then exactly one
// argument; never through a shell, never waited for.
#include <string>

namespace rummix {

class Desktop;

// False when the program could not be started.
bool launch_outside(Desktop& desktop, const std::string& configured_program, const std::string& argument);

}  // namespace rummix
