#pragma once
// "Re-Read RUMMIX.INI file": a modeless window from which the user makes
// edited settings take effect without leaving the program.
#include <QDialog>

namespace rummix {

struct AppState;
class Desktop;

// "Update from the INI file" hides the window, then (from the event loop)
// emits updateRequested(), on which the main window rebuilds itself and runs
// the start-up again, and deletes the window; a receiver may delete it first.
// "Cancel" closes it. The window is deleted when closed.
class ReReadIniDialog : public QDialog {
    Q_OBJECT
public:
    ReReadIniDialog(AppState& state, Desktop& desktop, QWidget* parent = nullptr);

    Q_SIGNAL void updateRequested();
};

// The "Re-Read RUMMIX.INI file" menu item: shows the window without making
// it modal and returns it (the caller connects updateRequested()).
QDialog* show_reread_dialog(QWidget* parent, AppState& state, Desktop& desktop);

}  // namespace rummix
