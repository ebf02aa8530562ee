#pragma once
// The backup every Define item of the outside programs makes before it
// appends to the configuration file.
#include "core/app/state.h"

namespace rummix {

class Desktop;

// Bak_ini; a failure is reported with its own message and the caller's
// append goes on.
void backup_config(AppState& state, Desktop& desktop);

}  // namespace rummix
