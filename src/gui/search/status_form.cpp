/*
 * Builds a small modeless dialog around one read-only text box, whose text callers can replace
 * whole, extend at its end or read back.
 */
#include "gui/search/status_form.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace rummix {

StatusForm::StatusForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Status_Form"));
    setWindowTitle(QStringLiteral("STATUS"));
    setModal(false);
    // 500 twips from the left and top of the screen.
    const int px = 500 * logicalDpiX() / 1440;
    // At 96 dpi the offset is 500 * 96 / 1440 = 33 pixels, and the horizontal resolution sets it
    // for both axes.
    move(px, px);

    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("StatusText"));
    text_->setAccessibleName(QStringLiteral("Status"));
    text_->setReadOnly(true);
    text_->setUndoRedoEnabled(false);
    QPalette grey = text_->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    text_->setPalette(grey);
    layout->addWidget(text_);
    resize(320, 120);
}

void StatusForm::set_text(const QString& text) { text_->setPlainText(text); }

void StatusForm::append(const QString& text) {
    // Inserting through a cursor at the end continues the last line, where appendPlainText would
    // start a new paragraph.
    QTextCursor c(text_->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
}

QString StatusForm::text() const { return text_->toPlainText(); }

}  // namespace rummix
