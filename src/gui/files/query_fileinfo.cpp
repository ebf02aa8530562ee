/*
 * Builds and runs the dialog that takes a help text and a header choice for a file button.
 * ask_file_info makes the dialog on the stack and shows it modally, and the answers travel back
 * through the shared AppState: OK stores the help text as prompt text and the check box as prompt
 * answer, then accepts. The state must outlive the dialog, which keeps a reference to it.
 */
#include "gui/files/query_fileinfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/files/file_buttons.h"
#include "gui/app/form1.h"
#include "gui/config/dialogs_common.h"
#include "gui/platform/desktop.h"

namespace rummix {

namespace {

// The box's layout takes content over as a child of the box, whatever parent it was made with, so
// the box deletes it. The box in turn belongs to parent.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, QWidget* content) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

}  // namespace

QueryFileInfo::QueryFileInfo(QWidget* parent, AppState& state)
    // Fixed border, no minimise, maximise or close box: OK closes it.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setObjectName(QStringLiteral("Query_FileInfo"));
    setWindowTitle(QStringLiteral("File Button  Assign or Re-Assign"));
    setFont(sans_font(8.25, false));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, colour_from_bgr(0x00C0C0C0));
    // palette() hands out the current colours and grey is a copy of them, so the new background
    // counts only once it is set back.
    setPalette(grey);
    setAutoFillBackground(true);
    // A twip is 1/1440 inch: at 96 dots per inch, 9300 by 6585 twips come to 620 by 439 pixels.
    setFixedSize(config_gui::twips_to_pixels(this, 9300), config_gui::twips_to_pixels(this, 6585));
    // An explicit move also keeps QDialog from centring itself over its parent when it is shown.
    move(config_gui::twips_to_pixels(this, 300), config_gui::twips_to_pixels(this, 300));

    auto* instructions = new QPlainTextEdit(this);
    instructions->setObjectName(QStringLiteral("Text1"));
    instructions->setAccessibleName(QStringLiteral("Instructions"));
    instructions->setFont(config_gui::dialog_font());
    instructions->setReadOnly(true);
    instructions->setPlainText(config_gui::to_window(
        "Help Information is available from a Right Mouse Click on Rummix Control Objects. \r\n\r\n"
        "To provide this same type of Help infomation for your Hot Key - "
        "File Buttons, enter the Help Information below.\r\n\r\n"
        "Button settings and Help Information is stored in the  RUMMIX.INI file. "));

    help_ = new QPlainTextEdit(this);
    help_->setObjectName(QStringLiteral("Text2"));
    help_->setAccessibleName(QStringLiteral("Input Help Information for Right Click Help on this key."));
    // The help text is one line of text: Tab moves on to the next control.
    help_->setTabChangesFocus(true);
    instructions->setTabChangesFocus(true);

    use_header_ =
        new QCheckBox(QStringLiteral("Use First non Blank Line as Header for  this File  Button"), this);
    use_header_->setObjectName(QStringLiteral("Check1"));
    use_header_->setAccessibleName(use_header_->text());
    use_header_->setChecked(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("DONE_button"));
    ok->setAccessibleName(QStringLiteral("OK"));

    auto* layout = new QVBoxLayout(this);
    // Both text frames have stretch 2 and the two frames below have none, so the texts share the
    // spare height equally.
    layout->addWidget(frame(this, "Frame2", QStringLiteral("Instructions"), instructions), 2);
    layout->addWidget(
        frame(this, "Frame1", QStringLiteral("Input Help Information for Right Click Help on this key. "),
              help_),
        2);
    layout->addWidget(frame(this, "Frame3", QString(), use_header_));
    layout->addWidget(frame(this, "Frame4", QString(), ok));
    help_->setFocus();

    // clicked comes from the user only; a setChecked in code does not send it.
    connect(use_header_, &QCheckBox::clicked, this, &QueryFileInfo::header_choice_changed);
    connect(ok, &QPushButton::clicked, this, &QueryFileInfo::done_clicked);
}

// Runs at each click on the box, before OK, so a caller must go by the result of ask_file_info and
// not by the prompt answer alone.
void QueryFileInfo::header_choice_changed() {
    state_.prompt_answer = use_header_->isChecked() ? "YES" : "NO";
}

// Both answers are stored before accept ends the modal run. The header choice is written again
// here because a box that was never clicked has stored nothing yet: left ticked, it gives "YES".
void QueryFileInfo::done_clicked() {
    state_.prompt_text = files::fold_to_one_line(config_gui::from_window(help_->toPlainText()));
    header_choice_changed();
    accept();
}

bool ask_file_info(QWidget* parent, AppState& state, Desktop& desktop) {
    QueryFileInfo dialog(parent, state);
    return desktop.show_modal(&dialog) == QDialog::Accepted;
}

}  // namespace rummix
