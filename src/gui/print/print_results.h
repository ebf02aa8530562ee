#pragma once
// Printing the results window, and the main window's two ways to it: the
// "Print" button and the File menu's "&Print " item with its PRINT dialog.
class QWidget;

namespace rummix {

struct AppState;
class Desktop;
class Form1;

// One print job of the results window as it stands (edits included): writes
// the spool file temp.prn in the program directory, lays the text out and
// hands the pages to the desktop's printer service. A failure shows the error
// message with the step at which the job stopped, and nothing more is done.
// When the job went to a PDF file (no printer installed, or printing to a
// file), the status box says where the file is.
void print_results(Form1& form, AppState& state, Desktop& desktop);

// Connects the "Print" button (Truncate mode, printed at once) and the
// "&Print " menu item (the PRINT dialog) of the window, and enables the item.
void install_print_actions(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
