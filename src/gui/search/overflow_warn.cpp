/*
 * Asks what to do when the results window is full and records the answer in the shared AppState.
 * Both continuing buttons lead to clear_and_continue, the third to terminate_search, and reject()
 * treats an unanswered close as continuing. After the dialog closes, the caller reads terminated()
 * and the search_to_end flag to decide how the run goes on.
 */
#include "gui/search/overflow_warn.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rummix {

QString OverflowWarn::message_text() {
    return QStringLiteral(
        "The maximum number of characters have already been placed in "
        "the Search window. \r\n\r\n"
        "Remember that the Temporary File, temp.rmx "
        "is concurrently being created and may be later printed or searched as required. "
        "temp.rmx is stored either in the temp directory or the program directory acording to your "
        "INI file setting. "
        "\r\n\r\n"
        "Click CLEAR TEXT AND CONTINUE to empty the Search window and continue searching and building  "
        "the temp.rmx file\r\n"
        "\r\n\r\n"
        "Click TERMINATE SEARCH to end search process NOW.\r\n\r\n"
        "If you check DON'T  PROMPT AGAIN - DO WHOLE FILE, then the whole file "
        "will be searched, this window will not show again. ");
}

OverflowWarn::OverflowWarn(QWidget* parent, AppState& state, QPlainTextEdit* results_window)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      results_window_(results_window) {
    setObjectName(QStringLiteral("OverflowWarn"));
    setWindowTitle(QStringLiteral("Search Results Window  Full"));

    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setAccessibleName(QStringLiteral("Message"));
    text->setReadOnly(true);
    text->setPlainText(QString(message_text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text->setMinimumSize(460, 220);
    layout->addWidget(text);

    no_prompt_ = new QCheckBox(QStringLiteral("DON'T  PROMPT AGAIN - DO WHOLE FILE"), this);
    no_prompt_->setObjectName(QStringLiteral("CheckSetNoPrompt"));
    // The box starts unticked whatever search_to_end holds, and the flag is written only by a
    // click, so an untouched box leaves it as it was.
    no_prompt_->setChecked(false);
    layout->addWidget(no_prompt_);
    // Each click sets the flag to the box's new state.
    connect(no_prompt_, &QCheckBox::clicked, this, [this](bool ticked) { state_.search_to_end = ticked; });

    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("Clear Text and Continue"), this);
    clear->setObjectName(QStringLiteral("ClearandContinue"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBUTTON"));
    auto* terminate = new QPushButton(QStringLiteral("Terminate Search"), this);
    terminate->setObjectName(QStringLiteral("TerminateSearch"));
    for (QPushButton* b : {clear, ok, terminate}) {
        // With auto-default off and no default button set, Enter chooses no answer; a button has
        // to be clicked or pressed with the space bar.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, this, &OverflowWarn::clear_and_continue);
    connect(ok, &QPushButton::clicked, this, &OverflowWarn::clear_and_continue);
    connect(terminate, &QPushButton::clicked, this, &OverflowWarn::terminate_search);

    layout->setSizeConstraint(QLayout::SetFixedSize);  // fixed border
    // An inch has 1440 twips, so 96 dpi gives 300 * 96 / 1440 = 20 pixels and 120 dpi gives 25.
    // Multiplying first matters: in integers, 300 / 1440 is 0.
    const int px = 300 * logicalDpiX() / 1440;         // 300 twips from the screen's corner
    move(px, px);
}

void OverflowWarn::clear_and_continue() {
    answered_ = true;
    terminated_ = false;
    state_.prompt_answer = "CONTINUE";
    // The stored length and the window's text are emptied together so that they keep matching.
    state_.results_length = 0;
    if (results_window_) results_window_->clear();
    QDialog::accept();
}

void OverflowWarn::terminate_search() {
    // Set before accept(), so that a later reject() only closes the dialog and cannot turn STOP
    // into CONTINUE. The window and its length are left alone here.
    answered_ = true;
    terminated_ = true;
    state_.prompt_answer = "STOP";
    QDialog::accept();
}

void OverflowWarn::reject() {
    if (!answered_) {
        // This closes the dialog itself through accept(), so the dialog's result is Accepted and
        // the base reject() must not run as well.
        clear_and_continue();
        return;
    }
    QDialog::reject();
}

}  // namespace rummix
