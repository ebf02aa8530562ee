#pragma once
// Opening the configuration file in the desktop's text editor, and the
// connection of the configuration menu items.
#include <functional>

class QObject;
class QWidget;

namespace rummix {

struct AppState;
class Desktop;

// The "Edit Rummix INI file" menu item: hands the configuration file (its
// host path, found whatever the letter case of its name) to xdg-open, which
// opens it in the desktop's editor for text files. Not waited for; the file
// is not re-read when the editor closes. When xdg-open cannot be started a
// message box says so and names the file to edit by hand.
void edit_configuration(QWidget* parent, AppState& state, Desktop& desktop);

// Finds the actions mnuDefineTempDir, mnuMakeDirectory, mnuEditIni and
// mnuReReadIni under window, connects them to the functions of this folder
// and enables them. on_update runs when "Update from the INI file" is chosen.
void install_config_actions(QWidget* window, AppState& state, Desktop& desktop,
                            std::function<void()> on_update);

}  // namespace rummix
