#pragma once
// "CSV Hard Error ": shown when a comma-delimited line cannot be laid out.
#include <QDialog>

class QCloseEvent;
class QKeyEvent;

namespace rummix {

// Shows the failing line. "Try to Continue" accepts the dialog (the search
// goes on and sets the line aside); "END" rejects it, and the caller ends the
// program. Closing the window or pressing Escape counts as "Try to Continue":
// only the END button ends the program.
class ErrPrompt : public QDialog {
    Q_OBJECT
public:
    ErrPrompt(QWidget* parent, const QString& failing_line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace rummix
