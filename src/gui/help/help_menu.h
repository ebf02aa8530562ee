#pragma once
// The Help menu (every topic, the name window, the About box and the web
// help page) and the Options menu's two tips items, hooked to a main window.
namespace rummix {

struct AppState;
class Desktop;
class Form1;

void install_help_features(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
