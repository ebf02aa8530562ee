#pragma once
// The Help menu (every topic, the name window and the About box) and the
// Options menu's two tips items, hooked to a main window. "Web Help Pages"
// belongs with the browser.
namespace rummix {

struct AppState;
class Desktop;
class Form1;

void install_help_features(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
