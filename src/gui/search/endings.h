#pragma once
// "Sentence Endings Options": which punctuation ends a record in Sentence mode.
#include <QDialog>

#include "core/app/state.h"

class QCheckBox;
class QKeyEvent;

namespace rummix {

class Desktop;

// Shows one check box per sentence-ending flag, ticked as the flag stands.
// OK stores the six ticks into the flags; it is the only way out, so the
// Escape key does nothing. The flags take effect for the next search run.
class Endings : public QDialog {
    Q_OBJECT
public:
    explicit Endings(AppState& state, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ok_clicked();

    AppState& state_;
    QCheckBox* checks_[6] = {};
};

// Opens the dialog modally over parent (the Options menu item and the click on
// the SOURCE label both come here).
void show_sentence_endings(QWidget* parent, AppState& state, Desktop& desktop);

}  // namespace rummix
