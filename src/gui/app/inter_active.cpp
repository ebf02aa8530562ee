/*
 * Builds a small fixed dialog in code and turns the typed text into a screen percent in the shared
 * settings. The OK button and a released Enter both run take_answer, which either reports an error
 * and leaves the dialog open, or stores the percent and accepts. Cancelling goes through reject,
 * which stores 0, so the outcome can be read from AppState afterwards.
 */
#include "gui/app/inter_active.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/display.h"
#include "gui/app/form1.h"
#include "gui/platform/desktop.h"

namespace rummix {

// Both references must outlive the dialog; the widgets made here belong to it through their
// parent.
InterActive::InterActive(AppState& state, Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), state_(state), desktop_(desktop) {
    setObjectName(QStringLiteral("Inter_active"));
    setWindowTitle(QStringLiteral("SELECT SCREEN SIZE %"));
    // px rounds twips to whole pixels: 4470 gives 298 and 1590 gives 106.
    setFixedSize(px(4470), px(1590));
    move(px(500), px(500));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, colour_from_bgr(0x00C0C0C0));
    setPalette(grey);
    setAutoFillBackground(true);

    auto* label = new QLabel(QStringLiteral("Screen Size Percent 50-100"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(sans_font(12));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(px(120), px(60), px(4230), px(390));

    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("Users_Value"));
    value_->setFont(sans_font(12));
    value_->setAlignment(Qt::AlignCenter);
    value_->setGeometry(px(1560), px(480), px(1350), px(420));
    label->setBuddy(value_);
    value_->installEventFilter(this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    for (QPushButton* b : {ok, cancel}) {
        b->setFont(sans_font(9.75));
        b->setAutoDefault(false);  // Enter belongs to Users_Value's own rule
    }
    ok->setGeometry(px(840), px(1020), px(1215), px(375));
    cancel->setGeometry(px(2415), px(1020), px(1215), px(375));
    connect(ok, &QPushButton::clicked, this, [this] { take_answer(kInterActiveOkLocation); });
    connect(cancel, &QPushButton::clicked, this, &InterActive::reject);
}

// The location goes into the error message and tells the OK path from the key path. On an error
// the settings stay as they were.
void InterActive::take_answer(const char* location) {
    const ScreenPercentAnswer answer = screen_percent_from_text(value_->text().toStdString());
    if (answer.error) {
        desktop_.message_box(QString::fromStdString(common_error_message(answer.error, location)));
        desktop_.set_busy_pointer(false);
        return;
    }
    state_.settings.screen_percent = answer.percent;
    accept();
}

void InterActive::reject() {
    // Stored before the base call, which closes the dialog and emits its signals, so listeners
    // already see 0.
    state_.settings.screen_percent = 0;
    QDialog::reject();
}

bool InterActive::eventFilter(QObject* watched, QEvent* event) {
    if (watched == value_ && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key, Enter the keypad's.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            take_answer(kInterActiveKeyLocation);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace rummix
