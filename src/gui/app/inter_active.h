#pragma once
// Inter_active, "SELECT SCREEN SIZE %": asks for the main window's size as a
// percent of the screen. OK (or Enter released in Users_Value) sets the screen
// percent to 50..99 and closes; Cancel, Escape and the close box set it to 0.
// A number too large for the program's 16-bit setting is reported and the
// dialog stays open.
#include <QDialog>

#include "core/app/state.h"

class QLineEdit;

namespace rummix {

class Desktop;

class InterActive : public QDialog {
    Q_OBJECT
public:
    InterActive(AppState& state, Desktop& desktop, QWidget* parent = nullptr);

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take_answer(const char* location);

    AppState& state_;
    Desktop& desktop_;
    QLineEdit* value_;
};

}  // namespace rummix
