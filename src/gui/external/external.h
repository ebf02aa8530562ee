#pragma once
// Outside programs and the web: File > Send, the Web button and its options,
// the browser and its pages, and links followed from the results window.
#include "core/app/state.h"

namespace rummix {

class Desktop;
class Form1;

void install_external(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
