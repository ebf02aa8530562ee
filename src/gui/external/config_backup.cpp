/*
 * Backs up the configuration file and shows a message box on failure, returning normally either
 * way.
 */
#include "gui/external/config_backup.h"

#include "core/config/writer.h"
#include "gui/platform/desktop.h"

namespace rummix {

void backup_config(AppState& state, Desktop& desktop) {
    const Error e = config::Bak_ini(state.program_dir);
    if (e) desktop.message_box(QString::fromStdString(config::bak_ini_message(e)));
}

}  // namespace rummix
