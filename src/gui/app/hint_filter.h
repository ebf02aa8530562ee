#pragma once
// Right-press hints: a right mouse press over a control of the hint table (or
// over a file button, with its help text) saves the status box's text, shows
// the hint in the status box and makes it visible; a release of any button
// over one of these controls puts the saved text back and hides the box. On
// the text boxes and the results window the right press shows the hint in
// place of the toolkit's context menu.
#include "core/app/state.h"

namespace rummix {

class Form1;

void install_control_hints(Form1& form, AppState& state);

}  // namespace rummix
