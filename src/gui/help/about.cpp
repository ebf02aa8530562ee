/*
 * Builds two small information windows, one with the program's version and ownership text and one
 * with a mock dictionary entry for its name. Both are put together from the same two helpers, a
 * read-only text box and a centred icon, and both end with an OK button that accepts. The show
 * functions make a window on the stack and run it modally; the result is ignored, as there is
 * nothing to answer.
 */
#include "gui/help/about.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/form1.h"
#include "gui/help/pictures.h"
#include "gui/platform/desktop.h"

namespace rummix {

// A const at namespace scope is private to its source file by default. The extern declaration in
// about.h, included above, is what lets other files link to this text and the next.
const char* const kAboutText =
    "RUMMIX32 , Revision 3.19,  April, 1999\r\n\r\n"
    "Rummix is written and owned by the Rummix developers, who keep every right in it.";

// The bytes C2 B7 are the UTF-8 form of the middle dot. A hex escape runs on over all hex digits
// that follow, so the letter after it matters: "m" ends it, while an "a" would be taken into the
// number.
const char* const kNameEntry =
    "rum\xc2\xb7mix  (rum'-miks)\r\n"
    "1. n. A program that rummages through text files too big to read,\r\n"
    "   picks out every line that holds the words you name,\r\n"
    "   and mixes them into one list you can keep, print or search again.\r\n"
    "2. v. To search a file that way: \"Rummix the log for the failed orders.\"\r\n"
    "3. interj. Said when the one line you needed turns up at last. (informal)\r\n";

namespace {

QPlainTextEdit* fixed_text(QWidget* parent, const char* name, const char* accessible, const QString& text) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(QString::fromLatin1(accessible));
    box->setReadOnly(true);
    box->setFont(sans_font(9.75));
    // The texts are stored with CR LF and the box gets LF alone. replace changes the string it is
    // called on, hence the copy of text: "1999\r\n\r\nRummix" becomes "1999\n\nRummix", with one
    // blank line between.
    box->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return box;
}

QLabel* picture(QWidget* parent, const char* name, int size) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(QStringLiteral("Rummix icon"));
    // The callers ask for 48 and 128, the two sizes the icon carries. QIcon does not enlarge, so a
    // size above 128 would give a picture smaller than asked for.
    label->setPixmap(program_picture(size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent)
    // Modal and without a control box: OK is the way out.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ABOUT1"));
    setWindowTitle(QStringLiteral("About Rummix"));
    // Reads the title back, so it has to come after setWindowTitle.
    setAccessibleName(windowTitle());
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture(this, "Picture1", 48), 0, Qt::AlignTop);
    // The texts must be read as UTF-8: taken as Latin-1, the middle dot of the name entry would
    // show as two characters.
    auto* text = fixed_text(this, "Text1", "About Rummix", QString::fromUtf8(kAboutText));
    text->setMinimumSize(px(5400), px(1500));
    layout->addWidget(text, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignTop);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// No window flags are passed, so unlike the About box this window has the usual title bar of a
// dialog.
NameWindow::NameWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About2"));
    setWindowTitle(QStringLiteral("Rummix"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture(this, "Picture1", 128));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* inside = new QVBoxLayout(frame);
    auto* text = fixed_text(frame, "About", "The name Rummix", QString::fromUtf8(kNameEntry));
    text->setMinimumSize(px(8400), px(1900));
    inside->addWidget(text);
    layout->addWidget(frame, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setAccessibleName(ok->text());
    ok->setFont(sans_font(12));
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void show_about_box(QWidget* parent, Desktop& desktop) {
    // The window and its child widgets are destroyed on return, so show_modal has to last until
    // the window is closed.
    AboutBox box(parent);
    desktop.show_modal(&box);
}

void show_name_window(QWidget* parent, Desktop& desktop) {
    NameWindow window(parent);
    desktop.show_modal(&window);
}

}  // namespace rummix
