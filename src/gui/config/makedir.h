#pragma once
// "CREATE DIRECTORY": makes one directory anywhere (its parent must exist).
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rummix {

struct AppState;
class Desktop;

// "OK" makes the directory named in the box and closes the dialog, after
// showing the error's description when it could not be made. The dialog has
// no close box; "Cancel" closes it.
class MakeDirDialog : public QDialog {
    Q_OBJECT
public:
    MakeDirDialog(AppState& state, Desktop& desktop, QWidget* parent = nullptr);

private:
    void ok_clicked();

    Desktop& desktop_;
    QLineEdit* dirbox_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The "Make Directory" menu item: shows the dialog modally over parent.
void make_directory(QWidget* parent, AppState& state, Desktop& desktop);

}  // namespace rummix
