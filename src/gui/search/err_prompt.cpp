/*
 * Shows a warning and the line that could not be read, and reports the user's answer as the dialog
 * result. Accepted means go on and rejected means end, so the key and close handlers replace
 * QDialog's defaults, which would reject.
 */
#include "gui/search/err_prompt.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rummix {

ErrPrompt::ErrPrompt(QWidget* parent, const QString& failing_line) : QDialog(parent) {
    setObjectName(QStringLiteral("ErrPrompt"));
    setWindowTitle(QStringLiteral("CSV Hard Error "));

    auto* layout = new QVBoxLayout(this);

    auto* warning = new QPlainTextEdit(this);
    warning->setObjectName(QStringLiteral("Text1"));
    warning->setAccessibleName(QStringLiteral("Warning"));
    warning->setReadOnly(true);
    QFont big(QStringLiteral("MS Sans Serif"));
    big.setPointSizeF(13.5);
    big.setBold(true);
    warning->setFont(big);
    QPalette grey = warning->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    warning->setPalette(grey);
    warning->setPlainText(
        QStringLiteral("There may be NON ASCII characters in this file!\n"
                       "This may cause Fatal Errors. . .Try to continue."));
    warning->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warning->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after the large font is set, as the height depends on it. A line spacing of 22
    // gives 4 * 22 + 16 = 104 pixels, leaving the two-line message room to wrap, since its scroll
    // bars are off.
    warning->setFixedHeight(warning->fontMetrics().lineSpacing() * 4 + 16);
    layout->addWidget(warning);

    auto* label = new QLabel(QStringLiteral("Failing Line Input"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    // The arrow from the label down to the failing line.
    auto* arrow = new QLabel(QStringLiteral("\u2193"), this);
    arrow->setObjectName(QStringLiteral("Line1"));
    layout->addWidget(arrow);

    auto* line = new QPlainTextEdit(this);
    line->setObjectName(QStringLiteral("StatusText"));
    // The buddy link lets assistive technology announce the label as the name of this box, which
    // is given no accessible name of its own.
    label->setBuddy(line);
    line->setReadOnly(true);
    // Without wrapping, the failing line keeps its own line breaks, and a long one is read with
    // the horizontal scroll bar.
    line->setLineWrapMode(QPlainTextEdit::NoWrap);
    line->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPointSizeF(9.75);
    line->setFont(small);
    QPalette white = line->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    line->setPalette(white);
    line->setPlainText(failing_line);
    layout->addWidget(line);

    auto* buttons = new QHBoxLayout;
    auto* go_on = new QPushButton(QStringLiteral("Try to Continue"), this);
    go_on->setObjectName(QStringLiteral("Continue"));
    // Enter chooses to continue, the answer that does not end the program.
    go_on->setDefault(true);
    auto* end = new QPushButton(QStringLiteral("END"), this);
    end->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(go_on);
    buttons->addWidget(end);
    layout->addLayout(buttons);
    connect(go_on, &QPushButton::clicked, this, &QDialog::accept);
    connect(end, &QPushButton::clicked, this, &QDialog::reject);

    resize(600, 340);
    // Converts twips to pixels for each axis: 500 at 96 dpi is 48000 / 1440, cut to 33.
    move(500 * logicalDpiX() / 1440, 500 * logicalDpiY() / 1440);
}

// The base class would reject on Escape, which the caller takes as END. Accepting here and
// returning early keeps that from happening.
void ErrPrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's own handler would reject as well, so it is not called. The visibility test leaves a
// result already given alone: once END has hidden the dialog, a late close event must not turn the
// answer into "continue".
void ErrPrompt::closeEvent(QCloseEvent* event) {
    event->accept();
    if (isVisible()) accept();
}

}  // namespace rummix
