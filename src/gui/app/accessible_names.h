#pragma once
// Names that say what each control of the main window is, for screen readers
// and for tests that drive the program through the accessibility tree.
// Buttons are named by their captions and labels by their texts (the
// toolkit's own rule); this gives names to the controls whose text does not
// say it: the boxes by the label beside them, the results window, the header
// bar, the status box, the "..." buttons and bank controls, and file buttons
// without a caption ("File button n").

namespace rummix {

class Form1;

void name_controls_for_accessibility(Form1& form);

}  // namespace rummix
