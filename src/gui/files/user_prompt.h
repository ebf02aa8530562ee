#pragma once
// The CONFIRMATION dialog: shows the prompt text and hands back "YES" (OK) or
// "no" (CANCEL) in the prompt answer. Callers go on only on "YES".
#include <QDialog>
#include <string>

#include "core/app/state.h"

namespace rummix {

class Desktop;

class UserPrompt : public QDialog {
    Q_OBJECT
public:
    // Loading the dialog shows the prompt text and sets the answer to "YES".
    UserPrompt(QWidget* parent, AppState& state);
    void reject() override;

private:
    AppState& state_;
};

// The whole protocol: sets the prompt text, shows the dialog modally and
// reports whether the answer is exactly "YES" afterwards.
bool confirm(QWidget* parent, AppState& state, Desktop& desktop, const std::string& prompt);

}  // namespace rummix
