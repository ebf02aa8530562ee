/*
 * Lets the user tick which sentence endings count, working on the application state. Each box is
 * tied to its flag by position: the constructor copies flags into ticks, and ok_clicked copies
 * ticks back. In between, the state is untouched.
 */
#include "gui/search/endings.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/platform/desktop.h"

namespace rummix {

namespace {

// The six flags that have a check box, in the order Check1 .. Check6.
bool SentenceEndings::*const kFlags[6] = {
    &SentenceEndings::period,         &SentenceEndings::period_quote,      &SentenceEndings::question,
    &SentenceEndings::question_quote, &SentenceEndings::exclamation_quote, &SentenceEndings::exclamation,
};

// The order must match kFlags, since box i takes its label from here and its flag from there. The
// exclamation with a quote stands before the plain one in both.
const char* const kLabels[6] = {
    "PERIOD/SPACE OR PERIOD CR/LF",
    "PERIOD/QUOTE/SPACE OR PERIOD/QUOTE CR/LF",
    "QUESTION/SPACE OR QUESTION CR/LF",
    "QUESTION/QUOTE ",
    "EXCLAMATION/QUOTE  OR EXCLAMATION/QUOTE CR/LF",
    "EXCLAMATION/SPACE OR EXCLAMATION CR/LF",
};

// There are 1440 twips to an inch, so 250 twips at 96 dpi give 24000 / 1440 = 16 pixels.
// Multiplying first matters, because dividing 250 by 1440 in integers would give 0.
int twips_to_pixels(QWidget* w, int twips) { return twips * w->logicalDpiX() / 1440; }

}  // namespace

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back only the
// title, so the window offers no close button.
Endings::Endings(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state) {
    setObjectName(QStringLiteral("Endings"));
    setWindowTitle(QStringLiteral("Sentence Endings Options"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral(" LINE TERMINATOR(S) FOR SENTENCE MODE"), this);
    title->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(title);
    auto* note = new QLabel(QStringLiteral("CHECK ALL THAT APPLY"), this);
    note->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(note);

    for (int i = 0; i < 6; ++i) {
        checks_[i] = new QCheckBox(QString::fromLatin1(kLabels[i]), this);
        checks_[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        checks_[i]->setChecked(state_.endings.*kFlags[i]);
        layout->addWidget(checks_[i]);
    }

    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setAccessibleName(QStringLiteral("Advice"));
    text->setPlainText(
        QStringLiteral("You may need to play with these a bit "
                       "by trying various combinations and see "
                       "how these settings work out.  "
                       "If a FIND yields improperly, check for the "
                       "data with another FIND in the NON-Sentence "
                       "Mode as a Sanity Check."));
    text->setReadOnly(true);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for five lines of the current font plus 12 pixels for the frame and margins: a line
    // spacing of 13 gives 77 pixels.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 5 + 12);
    layout->addWidget(text);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    // Enter presses OK and so stores the ticks.
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &Endings::ok_clicked);

    // Fixed border: the dialog keeps the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    move(twips_to_pixels(this, 250), twips_to_pixels(this, 250));
}

// QDialog would reject and close on Escape, so that key is consumed before the base class sees it.
// All other keys keep their usual meaning.
void Endings::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Endings::ok_clicked() {
    // All six flags are written, ticked or not, so clearing a box turns its flag off. Nothing
    // prevents all six from being off.
    for (int i = 0; i < 6; ++i) state_.endings.*kFlags[i] = checks_[i]->isChecked();
    accept();
}

void show_sentence_endings(QWidget* parent, AppState& state, Desktop& desktop) {
    // The dialog lives on the stack, so show_modal must not return before it is closed.
    Endings dialog(state, parent);
    desktop.show_modal(&dialog);
}

}  // namespace rummix
