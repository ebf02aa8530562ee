// Every control of the main window and of the dialogs has an accessible name
// that says what it is, so screen readers and tests find controls by name.
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <memory>

#include "app_fixture.h"
#include "gui/app/inter_active.h"
#include "gui/config/makedir.h"
#include "gui/config/rreadini.h"
#include "gui/config/tempdir.h"
#include "gui/external/browser.h"
#include "gui/files/query_fileinfo.h"
#include "gui/files/user_prompt.h"
#include "gui/help/about.h"
#include "gui/help/help_window.h"
#include "gui/help/tips_window.h"
#include "gui/print/prntng.h"
#include "gui/search/endings.h"
#include "gui/search/err_prompt.h"
#include "gui/search/fpoption.h"
#include "gui/search/overflow_warn.h"
#include "gui/search/status_form.h"

using namespace rummix;
using rummix::test::AppFixture;

namespace {

// A null object, as from a failed findChild, has no interface and gives an empty name, so a
// missing control fails the comparison instead of crashing the test.
QString accessible_name(QObject* o) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    return i ? i->text(QAccessible::Name) : QString();
}

// The controls under `top` (shown or not) whose accessible name is empty;
// the toolkit's own parts (named "qt_...") aside.
QStringList unnamed_controls(QWidget* top) {
    QStringList unnamed;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLabel*>(w) ||
                             qobject_cast<QStatusBar*>(w);
        // A control without an object name is passed over, and an accessible name of blanks alone
        // counts as missing.
        if (control && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            accessible_name(w).trimmed().isEmpty())
            unnamed << w->objectName();
    }
    return unnamed;
}

// The labels under `top` whose text a sighted user reads but the tree hides:
// neither the label's accessible name nor its description holds the text.
QStringList hidden_label_texts(QWidget* top) {
    QStringList hidden;
    for (QLabel* l : top->findChildren<QLabel*>()) {
        // The shortcut marker is dropped before comparing, so "&Find" is looked for as "Find".
        const QString text = l->text().remove(QLatin1Char('&')).trimmed();
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(l);
        // Only labels set to Qt::RichText are skipped for their format; one left at the default
        // AutoText is still checked, even if its text holds markup.
        if (text.isEmpty() || l->textFormat() == Qt::RichText || !i) continue;
        if (!i->text(QAccessible::Name).contains(text) && !i->text(QAccessible::Description).contains(text))
            hidden << l->objectName() + QLatin1Char('=') + text;
    }
    return hidden;
}

}  // namespace

// Each test starts the program afresh, so the captions and the bank changed by mainWindow() do not
// reach dialogs().
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void mainWindow();
    void dialogs();
};

// Checks the fixed names first, then the file buttons, whose names follow their captions, then
// sweeps the window for controls and labels that the table does not list, and last looks at the
// bank lights.
void TestAccessibility::mainWindow() {
    AppFixture f;
    QVERIFY(f.start());
    Form1& form = f.form();
    const struct {
        const char* control;
        const char* name;
    } expected[] = {
        {name::find_text, "FIND"},
        {name::also_Text1, "AND"},
        {name::Also_Text2, "AND"},
        {name::And_Not1, "NOT"},
        {name::FileBox_Name, "SOURCE File"},
        {name::Target_FileNameBox, "TARGET File"},
        {name::file_Date_box, "SOURCE File Date"},
        {name::Pad_text, "Search Results Window"},
        {name::HeaderBar, "Header Bar"},
        {name::Status_Bar, "Status Box"},
        {name::Command3, "Find1"},
        {name::command1, "Clear All"},
        {name::Command4, "GO"},
        {name::Find_textWindow, "FIND"},
    };
    // Two boxes share the name AND and two share FIND, so the lookup goes by object name and the
    // accessible name is only the value compared.
    for (const auto& e : expected)
        QCOMPARE(accessible_name(form.findChild<QWidget*>(e.control)), QString::fromLatin1(e.name));

    // A file button: its caption, or "File button n" while it has none.
    form.file_button(3)->setText(QStringLiteral("PHONE"));
    // Emptied so that the numbered fallback shows; button 31 is left as the start-up made it and
    // is expected to have no caption either.
    form.file_button(4)->setText(QString());
    QCOMPARE(accessible_name(form.file_button(3)), QStringLiteral("PHONE"));
    QCOMPARE(accessible_name(form.file_button(4)), QStringLiteral("File button 4"));
    QCOMPARE(accessible_name(form.file_button(31)), QStringLiteral("File button 31"));
    // The name check above has passed, so the interface is not null here.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form.file_button(4));
    QCOMPARE(button->role(), QAccessible::Button);
    // The whole list is compared, so an action beyond press would fail as well.
    QCOMPARE(button->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});

    // Runs while button 4 has no caption, so the sweep covers the fallback name too.
    QCOMPARE(unnamed_controls(&form), QStringList());
    QCOMPARE(hidden_label_texts(&form), QStringList());
    // The green light of the bank shown.
    form.button(bank_select_name(2).constData())->click();
    for (int b = 1; b <= 4; ++b) {
        QAccessibleInterface* light =
            QAccessible::queryAccessibleInterface(form.label(bank_light_name(b).constData()));
        // With bank 2 selected only light 2 may be described as lit; 1, 3 and 4 must have an empty
        // description.
        QCOMPARE(light->text(QAccessible::Description), b == 2 ? QStringLiteral("lit") : QString());
    }
}

// Builds the dialogs without showing them, since names and descriptions can be read from hidden
// widgets, and puts each through the same two sweeps as the main window.
void TestAccessibility::dialogs() {
    AppFixture f;
    QVERIFY(f.start());
    AppState& s = f.state();
    QPlainTextEdit* pad = f.form().pad_text();
    help::TipChoice tip;
    tip.number = 7;
    tip.found = true;
    tip.text = "Blanks count.";
    // Entries 0, 1 and 11 are looked up by position below, so a new dialog belongs at the end. The
    // array is declared after the fixture and is therefore destroyed first, while the state,
    // desktop and pad given to the dialogs still exist.
    std::unique_ptr<QWidget> dialogs[] = {
        std::make_unique<InterActive>(s, f.desktop),
        std::make_unique<MakeDirDialog>(s, f.desktop),
        std::make_unique<ReReadIniDialog>(s, f.desktop),
        std::make_unique<TempDirDialog>(s, f.desktop),
        std::make_unique<UserPrompt>(nullptr, s),
        std::make_unique<QueryFileInfo>(nullptr, s),
        std::make_unique<Endings>(s),
        std::make_unique<ErrPrompt>(nullptr, QStringLiteral("a,b,c")),
        std::make_unique<FPOption>(s, f.desktop, pad),
        std::make_unique<OverflowWarn>(nullptr, s, pad),
        std::make_unique<StatusForm>(nullptr),
        std::make_unique<TipOfTheDay>(nullptr, s, f.desktop, tip),
        std::make_unique<HelpWindow>(nullptr, s, f.desktop),
        std::make_unique<AboutBox>(nullptr),
        std::make_unique<NameWindow>(nullptr),
        std::make_unique<Prntng>(s, f.desktop, [] {}),
        std::make_unique<BrowseWindow>(f.form(), s, f.desktop),
    };
    for (const auto& d : dialogs) {
        QCOMPARE(unnamed_controls(d.get()), QStringList());
        QCOMPARE(hidden_label_texts(d.get()), QStringList());
    }
    // The tip's number is read as the label's name, what it is as its description.
    auto* number = dialogs[11]->findChild<QLabel*>(QStringLiteral("Label1"));
    // Comes before the description check: a missing label gives an empty name and ends the test
    // here, before its null interface would be used.
    QCOMPARE(accessible_name(number), QStringLiteral("TIP 7"));
    QCOMPARE(QAccessible::queryAccessibleInterface(number)->text(QAccessible::Description),
             QStringLiteral("Tip number"));
    // A box is named by the label beside it.
    QCOMPARE(accessible_name(dialogs[0]->findChild<QLineEdit*>(QStringLiteral("Users_Value"))),
             QStringLiteral("Screen Size Percent 50-100"));
    QCOMPARE(accessible_name(dialogs[1]->findChild<QLineEdit*>(QStringLiteral("dirbox"))),
             QStringLiteral("PATH AND NAME"));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
