/*
 * Lets the user name a temp directory, make it and store the choice in the configuration file. The
 * edit box writes straight through to the shared settings, and OK stores what the settings hold
 * rather than reading the box again. The caller learns from the result whether OK was pressed,
 * which is not the same as whether the store succeeded.
 */
#include "gui/config/tempdir.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/paths.h"
#include "core/config/temp_dir.h"
#include "gui/config/dialogs_common.h"
#include "gui/platform/desktop.h"

namespace rummix {

using namespace config_gui;

TempDirDialog::TempDirDialog(AppState& state, Desktop& desktop, QWidget* parent)
    : QDialog(parent), state_(state), desktop_(desktop) {
    setObjectName(QStringLiteral("tempdir"));
    setWindowTitle(QStringLiteral("Define Temp Directory"));
    resize(twips_to_pixels(this, 8910), twips_to_pixels(this, 5895));

    auto* layout = new QVBoxLayout(this);

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(frame1);
    auto* text2 = new QPlainTextEdit(frame1);
    text2->setObjectName(QStringLiteral("Text2"));
    text2->setAccessibleName(QStringLiteral("Guidance"));
    text2->setPlainText(to_window(config::temp_dir_guidance()));
    f1->addWidget(text2);
    layout->addWidget(frame1, 1);

    auto* frame2 = new QGroupBox(QStringLiteral("Define a Temp Directory"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFont(dialog_font());
    auto* f2 = new QVBoxLayout(frame2);
    dirbox_ = new QLineEdit(frame2);
    dirbox_->setObjectName(QStringLiteral("dirbox"));
    dirbox_->setAccessibleName(frame2->title());
    f2->addWidget(dirbox_);
    auto* make = new QPushButton(
        QStringLiteral("If the Directory to use does not already exist - Make It now"), frame2);
    make->setObjectName(QStringLiteral("CallMakeDir"));
    f2->addWidget(make);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), frame2);
    ok_->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), frame2);
    cancel->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    f2->addLayout(buttons);
    layout->addWidget(frame2);

    // Connected before the box is filled below, so that filling it also runs dir_changed().
    connect(dirbox_, &QLineEdit::textChanged, this, &TempDirDialog::dir_changed);
    connect(make, &QPushButton::clicked, this, &TempDirDialog::make_dir_clicked);
    connect(ok_, &QPushButton::clicked, this, &TempDirDialog::ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // An empty box raises no textChanged, so OK has to be disabled by hand here. In the other case
    // setText() leads to dir_changed(), which writes the same path back and enables OK.
    if (state_.settings.temp_dir.empty())
        ok_->setEnabled(false);
    else
        dirbox_->setText(QString::fromStdString(state_.settings.temp_dir));
}

// Runs on each edit, so partial paths reach the settings too: typing /tmp stores /, /t and /tm on
// the way.
void TempDirDialog::dir_changed(const QString& text) {
    state_.settings.temp_dir = from_window(text);
    ok_->setEnabled(!text.isEmpty());
}

// Leaves the dialog open whatever the result, so the user can correct the path and try again, or
// go on to OK.
void TempDirDialog::make_dir_clicked() {
    Error e = Make_Folder(from_window(dirbox_->text()));
    if (e) desktop_.message_box(QString::fromStdString(e.description));
}

void TempDirDialog::ok_clicked() {
    config::StoreResult r = config::store_temp_dir(state_.program_dir, state_.settings.temp_dir);
    // Set before the result is looked at, so it stays true when the append fails and the user then
    // cancels.
    backed_up_ = true;
    for (const std::string& m : r.messages) desktop_.message_box(QString::fromStdString(m));
    // The messages have been shown by now; without a stored line the dialog stays open for another
    // OK.
    if (r.stored) accept();
}

bool define_temp_directory(QWidget* parent, AppState& state, Desktop& desktop) {
    TempDirDialog dialog(state, desktop, parent);
    desktop.show_modal(&dialog);
    // Read while the local dialog still exists; it is destroyed on return.
    return dialog.backed_up();
}

}  // namespace rummix
