/*
 * Shows a text and asks for a yes or no, with the AppState carrying both the question and the
 * answer. The answer starts as "YES" when the dialog is built, OK leaves it alone, and reject
 * turns it into "no". confirm wraps these steps in the order they need.
 */
#include "gui/files/user_prompt.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/config/dialogs_common.h"
#include "gui/platform/desktop.h"

namespace rummix {

UserPrompt::UserPrompt(QWidget* parent, AppState& state)
    // Fixed border and no close box: the user answers with one of the buttons.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("UserPrompt"));
    setWindowTitle(QStringLiteral("CONFIRMATION"));
    setFont(config_gui::dialog_font());
    move(config_gui::twips_to_pixels(this, 400), config_gui::twips_to_pixels(this, 400));

    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setAccessibleName(QStringLiteral("Confirmation text"));
    text->setReadOnly(true);
    text->setMinimumSize(420, 160);
    text->setPlainText(config_gui::to_window(state_.prompt_text));
    layout->addWidget(text);
    // OK is connected to plain accept and writes no answer, so the "YES" has to be in place
    // beforehand.
    state_.prompt_answer = "YES";

    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ProConfirm"));
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cancel->setObjectName(QStringLiteral("ProCancel"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    ok->setDefault(true);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // reject is virtual, so this connection reaches UserPrompt::reject and its "no".
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// CANCEL, Escape and the window manager's close all answer "no": only OK confirms.
void UserPrompt::reject() {
    state_.prompt_answer = "no";
    QDialog::reject();
}

bool confirm(QWidget* parent, AppState& state, Desktop& desktop, const std::string& prompt) {
    // The constructor copies the prompt text into its box, so the text must be set before the
    // dialog is made.
    state.prompt_text = prompt;
    UserPrompt dialog(parent, state);
    desktop.show_modal(&dialog);
    // The comparison is exact and case matters: the "no" of reject, like every value other than
    // "YES", gives false.
    return state.prompt_answer == "YES";
}

}  // namespace rummix
