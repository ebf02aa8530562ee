/*
 * Builds a small options dialog whose controls write straight to the shared application state as
 * the user acts, so Cancel closes it without undoing a choice already made. The constructor lays
 * out the widgets, ticks the option that matches the stored flag and only then connects the
 * signals. Printing itself is handed to the callback given at construction, while the font,
 * printer and help windows are reached through the desktop object.
 */
#include "gui/print/prntng.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/state.h"
#include "gui/help/help_window.h"
#include "gui/platform/desktop.h"

namespace rummix {

namespace {

const QString kInformation = QStringLiteral(
    "Note: Truncation occurs only after 132 characters per line if lines are that long.\n"
    "Print auto-switches between Portrait and Landscape based on the length of lines.\n"
    "\n"
    "Line length for fixed width FONTS is independent of font size.");

// A push button in a QDialog is an auto-default button unless told otherwise, so Enter could press
// whichever one has the focus or comes first. Turning that off for each button here means that
// Enter alone does not start a print.
QPushButton* add_button(QWidget* parent, QVBoxLayout* column, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    column->addWidget(b);
    return b;
}

}  // namespace

Prntng::Prntng(AppState& state, Desktop& desktop, std::function<void()> print, QWidget* parent)
    : QDialog(parent), state_(state), desktop_(desktop), print_(std::move(print)) {
    setObjectName(QStringLiteral("Prntng"));
    setWindowTitle(QStringLiteral("PRINT"));
    auto* grid = new QGridLayout(this);

    auto* frame = new QGroupBox(QStringLiteral("Lines Longer than Page"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(frame);
    auto* wrap = new QRadioButton(QStringLiteral("WrapText"), frame);
    wrap->setObjectName(QStringLiteral("WrapTextOption"));
    auto* truncate = new QRadioButton(QStringLiteral("Truncate"), frame);
    truncate->setObjectName(QStringLiteral("Truncate"));
    options->addWidget(wrap);
    options->addWidget(truncate);
    grid->addWidget(frame, 0, 0);

    auto* information = new QPlainTextEdit(this);
    information->setObjectName(QStringLiteral("Information"));
    information->setAccessibleName(QStringLiteral("Information"));
    information->setReadOnly(true);
    information->setPlainText(kInformation);
    information->setMinimumSize(420, 110);
    grid->addWidget(information, 1, 0);

    // The column has no parent yet, so the buttons take the dialog as theirs explicitly. The grid
    // adopts the layout in addLayout below.
    auto* column = new QVBoxLayout;
    QPushButton* print_now = add_button(this, column, "PPrintNow", QStringLiteral("Print"));
    QPushButton* cancel = add_button(this, column, "PrintCancel", QStringLiteral("Cancel"));
    QPushButton* fonts = add_button(this, column, "PrinterFonts", QStringLiteral("Printer Fonts"));
    QPushButton* printer = add_button(this, column, "SelPrinter", QStringLiteral("Printer"));
    QPushButton* help = add_button(this, column, "Command1", QStringLiteral("Help"));
    column->addStretch();
    grid->addLayout(column, 0, 1, 2, 1);

    (state_.wrap ? wrap : truncate)->setChecked(true);
    // Connected to clicked rather than toggled, so the setChecked above, made by the program,
    // writes nothing back to the state.
    connect(wrap, &QRadioButton::clicked, this, [this] { state_.wrap = true; });
    connect(truncate, &QRadioButton::clicked, this, [this] { state_.wrap = false; });
    // The job runs while the dialog is still open, which closes once the callback returns. An
    // empty callback is skipped, and the dialog is accepted all the same.
    connect(print_now, &QPushButton::clicked, this, [this] {
        if (print_) print_();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fonts, &QPushButton::clicked, this, &Prntng::printer_fonts_clicked);
    connect(printer, &QPushButton::clicked, this, &Prntng::printer_clicked);
    connect(help, &QPushButton::clicked, this,
            [this] { show_help_topic(this, state_, desktop_, "*** PRINTING"); });
}

void Prntng::printer_fonts_clicked() {
    QFont initial(QStringLiteral("Courier New"), 9);
    if (held_font_) initial = *held_font_;
    // A cancelled dialog gives an empty optional and leaves held_font_ as it was. After choosing
    // Arial 10 once, opening again and cancelling still holds Arial 10, and the choice below is
    // worked out from it again.
    if (std::optional<QFont> f = desktop_.choose_font(initial, true)) held_font_ = *f;
    if (!held_font_) return;  // cancelled with nothing held: the name is empty
    state_.chosen_printer_font =
        print::font_choice(state_.chosen_printer_font, held_font_->family().toStdString(),
                           held_font_->pointSizeF(), held_font_->bold(), held_font_->italic());
}

void Prntng::printer_clicked() {
    // No print document is ever left open between jobs, and a cancelled
    // printer dialog keeps the printer as it was.
    desktop_.choose_printer();
}

}  // namespace rummix
