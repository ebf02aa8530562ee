#pragma once
// File > Send: the results handed to the word processor or the spreadsheet
// program, and the two Define items that say where those programs are.
#include "core/app/state.h"

namespace rummix {

class Desktop;
class Form1;

// Connects the four Send items and "Define Winword's Path" / "Define Excel's Path".
void install_send_actions(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
