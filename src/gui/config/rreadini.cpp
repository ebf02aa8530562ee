/*
 * Shows a modeless window whose update button asks for the configuration to be read again. The
 * window reads nothing itself: it emits updateRequested() and leaves the work to whoever connected
 * to it. The click, the signal and the deletion are kept apart so that a receiver may destroy the
 * window meanwhile.
 */
#include "gui/config/rreadini.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/config/dialogs_common.h"
#include "gui/platform/desktop.h"

namespace rummix {

using namespace config_gui;

ReReadIniDialog::ReReadIniDialog(AppState&, Desktop&, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("rreadini"));
    setWindowTitle(QStringLiteral("Re-Read RUMMIX.INI file"));
    // Closing frees the object, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(dialog_font());
    resize(twips_to_pixels(this, 6630), twips_to_pixels(this, 2355));
    // 400 twips at 96 dpi come to 26 pixels, the fraction being dropped.
    move(twips_to_pixels(this, 400), twips_to_pixels(this, 400));

    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setAccessibleName(QStringLiteral("Message"));
    text->insertPlainText(
        to_window("Changes previously made to Rummix's INI file will now take effect.\r\n"));
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    auto* update = new QPushButton(QStringLiteral("Update from the INI file"), this);
    update->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(update);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The rebuild that answers updateRequested() may unload the main window and
    // with it this window, so it runs from the event loop, not inside the click.
    connect(update, &QPushButton::clicked, this, [this] {
        // Hiding is not closing, so the object survives for the timer below.
        hide();
        // With this as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Turns null if a receiver deletes the window during the signal, which prevents a
            // second delete.
            QPointer<ReReadIniDialog> self(this);
            emit updateRequested();
            if (self) self->deleteLater();
        });
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

QDialog* show_reread_dialog(QWidget* parent, AppState& state, Desktop& desktop) {
    auto* dialog = new ReReadIniDialog(state, desktop, parent);
    desktop.show_modeless(dialog);
    // Shown at its designed place, whatever the window system chose.
    dialog->move(twips_to_pixels(dialog, 400), twips_to_pixels(dialog, 400));
    // The pointer is good only until the window closes, so callers should connect at once and not
    // keep it.
    return dialog;
}

}  // namespace rummix
