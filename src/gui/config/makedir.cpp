/*
 * Asks for a path in a small modal dialog and makes that one directory. OK passes the typed text
 * to Make_Folder, shows the description of an error if there is one, and closes the dialog.
 * Nothing is returned to the caller, so it cannot tell a made directory from a cancelled or failed
 * attempt.
 */
#include "gui/config/makedir.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/state.h"
#include "core/base/paths.h"
#include "gui/config/dialogs_common.h"
#include "gui/platform/desktop.h"

namespace rummix {

using namespace config_gui;

MakeDirDialog::MakeDirDialog(AppState&, Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), desktop_(desktop) {
    setObjectName(QStringLiteral("makedir"));
    setWindowTitle(QStringLiteral("CREATE DIRECTORY"));
    setFont(dialog_font());
    resize(twips_to_pixels(this, 4710), twips_to_pixels(this, 1755));

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("PATH AND NAME"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    dirbox_ = new QLineEdit(this);
    dirbox_->setObjectName(QStringLiteral("dirbox"));
    label->setBuddy(dirbox_);
    layout->addWidget(dirbox_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // "OK" starts enabled; typing only ever enables it.
    connect(dirbox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) ok_->setEnabled(true);
    });
    connect(ok_, &QPushButton::clicked, this, &MakeDirDialog::ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void MakeDirDialog::ok_clicked() {
    // The text goes on as typed, possibly empty, since nothing here disables OK.
    Error e = Make_Folder(from_window(dirbox_->text()));
    if (e) desktop_.message_box(QString::fromStdString(e.description));
    // Closes after a failure too, so another try means opening the dialog again.
    accept();
}

void make_directory(QWidget* parent, AppState& state, Desktop& desktop) {
    // The dialog is a local that dies on return, so show_modal must not come back before the user
    // has finished with it.
    MakeDirDialog dialog(state, desktop, parent);
    desktop.show_modal(&dialog);
}

}  // namespace rummix
