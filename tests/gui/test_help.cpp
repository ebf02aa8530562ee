// The Help menu's topics, the About and name windows, and the tips of the
// day, through the main window and the recording desktop.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "fake_desktop.h"
#include "gui/app/application.h"
#include "gui/app/form1.h"
#include "gui/help/about.h"
#include "gui/help/help_window.h"
#include "gui/help/tips_window.h"
#include "program_fixture.h"
#include "test_form.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::FakeDesktop;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// The ENDOFTIPS line closes the list and is not itself a tip: after "five" the tests expect "one"
// again. Each tip here is a single line, so its text can be compared whole.
const QByteArray kFiveTips = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nENDOFTIPS\r\n";

// A program directory with a configuration file, and the program started on it.
struct Fixture : rummix::test::ProgramFixture {
    // The program is not started here, because a test first writes the help, tip and counter files
    // it needs. form() goes through app, so it can be used only after start().
    Fixture() : ProgramFixture(QStringLiteral("Prog")) {
        desktop.environment = {QStringLiteral("HOME=/home/user")};
    }
    QString path(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }
    void write(const char* name, const QByteArray& bytes) { write_file(path(name), bytes); }
    QByteArray read(const char* name) const { return read_file(path(name)); }
    // Puts a first line ahead of the given settings, so every line in config must end with its own
    // CRLF. The checks expand to a plain return, which is why this helper and the modal handlers
    // return void.
    void start(const QByteArray& config) {
        write("RUMMIX.INI", "RUMMIX32 test\r\n" + config);
        app = std::make_unique<Application>(desktop);
        QVERIFY(app->start());
    }
    Form1& form() { return *app->window(); }
    QStringList prompts() const { return rummix::test::message_prompts(desktop); }
};

// A modal handler that notes what the tips window shows and then presses
// one of its controls: "Next", "DONE", "untick+Next" or "close".
std::function<void(QDialog*)> tips_answer(QStringList* shown, const QString& action) {
    // The list is held by pointer and the action by value: the handler runs later, inside the
    // dialog, so the caller's list must still exist then. The entries come out in the order the
    // tips were shown, as in "three | TIP 3".
    return [shown, action](QDialog* d) {
        auto* w = qobject_cast<TipOfTheDay*>(d);
        QVERIFY(w);
        *shown << w->tip_box()->toPlainText() + QStringLiteral(" | ") + w->number_label()->text();
        // Leaves the way a window frame would, with neither button pressed, so that a test can
        // tell closing from DONE.
        if (action == QLatin1String("close")) {
            d->reject();
            return;
        }
        // The box is clicked before the button, since the button ends this showing. "untick+Next"
        // matches both the start test here and the end test below, so it does both.
        if (action.startsWith(QLatin1String("untick"))) w->check_box()->click();
        // An action that does not end in "Next" presses OK_Button; "DONE" gets there that way.
        QPushButton* b =
            d->findChild<QPushButton*>(action.endsWith(QLatin1String("Next")) ? "Next_Tip" : "OK_Button");
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

}  // namespace

// QtTest runs each private slot as a test. Each one builds its own Fixture, so no files, messages
// or handlers carry over from one to the next.
class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void menuTopicShowsItsBlock();
    void missingOrEmptyHelpFileIsReported();
    void aboutAndNameWindows();
    void startUpShowsTipsWhileNextTipIsPressed();
    void tipsOffInTheConfigurationShowNone();
    void untickingAppendsTheLineAndNextTipStillShows();
    void onRequestTipsComeBackUntilDone();
    void missingTipFilesAreReportedAndTheCounterMade();
    void failedCounterWriteIsReportedAndTheProgramGoesOn();
    void enableTipsAppendsItsLine();
};

// A topic is found by its whole "***" line: PRINT must not stop at PRINTING, nor the reverse. The
// file holds both, with different texts, to tell them apart.
void TestHelp::menuTopicShowsItsBlock() {
    Fixture f;
    // With tips on, start-up would open the tips dialog, or report its missing files, and so upset
    // the handlers and messages counted below.
    f.start("Do_notShowTips\r\n");
    f.write("RUMMIXHP.TXT",  // found whatever the letter case of its name
            "*** PRINT\r\nprinting in general\r\n>>>\r\n*** PRINTING\r\nthe dialog\r\n>>>\r\n"
            "*** Source File\r\nchoose a file\r\nnaïve café\r\n>>>\r\n");
    QString shown;
    // The handler must be queued before the menu item is triggered, because the dialog runs inside
    // trigger(). Queued handlers are used up in order, one for each dialog.
    f.desktop.modal_handlers.push_back([&shown](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("Help_Window"));
        shown = d->findChild<QPlainTextEdit*>("Text_DisplayBox")->toPlainText();
        QTest::mouseClick(d->findChild<QPushButton*>("Done_Command"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    f.form().action(name::Help_Source_File)->trigger();
    QCOMPARE(f.desktop.modal_titles, QStringList{QStringLiteral("Rummix's Help Window")});
    // The heading line belongs to the text shown and the ">>>" line that ends the block does not.
    // Line ends arrive as a bare line feed, and the accented letters must survive as UTF-8.
    QCOMPARE(shown, QStringLiteral("*** Source File\nchoose a file\nnaïve café\n"));

    // The Print entry and the PRINT dialog's topic each find their own block.
    f.desktop.modal_handlers.push_back(
        [&shown](QDialog* d) { shown = d->findChild<QPlainTextEdit*>("Text_DisplayBox")->toPlainText(); });
    f.form().action(name::HelpOnPrint)->trigger();
    QCOMPARE(shown, QStringLiteral("*** PRINT\nprinting in general\n"));
    f.desktop.modal_handlers.push_back(
        [&shown](QDialog* d) { shown = d->findChild<QPlainTextEdit*>("Text_DisplayBox")->toPlainText(); });
    // Called directly with the heading, since the PRINT dialog that offers this topic is not
    // opened in this test.
    show_help_topic(&f.form(), f.app->state(), f.desktop, "*** PRINTING");
    QCOMPARE(shown, QStringLiteral("*** PRINTING\nthe dialog\n"));
    QVERIFY(f.desktop.messages.empty());

    // Every topic item of the menu is enabled and opens the help window.
    for (const char* item :
         {name::Apnd2trgt, name::Help_Right_Mouse_Click, name::HelpTips, name::Help_Find123})
        QVERIFY2(f.form().action(item)->isEnabled(), item);
}

void TestHelp::missingOrEmptyHelpFileIsReported() {
    Fixture f;
    f.start("Do_notShowTips\r\n");
    // A start value no help file gives: if the window never opened, the text would stay "<not
    // shown>" and not pass for an empty one.
    QString shown = QStringLiteral("<not shown>");
    f.desktop.modal_handlers.push_back(
        [&shown](QDialog* d) { shown = d->findChild<QPlainTextEdit*>("Text_DisplayBox")->toPlainText(); });
    f.form().action(name::Help_Target_File)->trigger();
    const QString program_dir = QString::fromStdString(f.app->state().program_dir);
    QCOMPARE(f.prompts(),
             QStringList{QStringLiteral("Missing RUMMIXHP.TXT file in directory ") + program_dir +
                         QStringLiteral("\r\nReplace this file- Extract from  RUMMIX.ZIP file.")});
    QCOMPARE(shown, QString());  // the window opens all the same, empty

    // An empty file is a different case from a missing one: it is found, again under another
    // letter case, but the read ends at once, hence error 62 and not the "Missing" text.
    f.write("rummixhp.txt", "");
    f.form().action(name::Help_Target_File)->trigger();
    QCOMPARE(f.prompts().last(),
             QStringLiteral("Error #  62\r\nInput past end of file\r\nRUMMHELP Load Form "));
    // Two triggers, two windows: neither failure keeps the help window from opening.
    QCOMPARE(f.desktop.modal_titles.size(), 2);

    // Web Pages, with no browser to open the page with.
    f.desktop.modal_handlers.push_back(
        [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("callWebPageHelp"), Qt::LeftButton); });
    // The help file is still empty here, so loading can report first. last() therefore looks at
    // the message from the button, which comes after it.
    f.form().action(name::Help_Target_File)->trigger();
    QCOMPARE(f.prompts().last(),
             QStringLiteral(
                 "You have not defined your Web Browser. You may do that under the OPTIONS Pull-down Menu."));
}

void TestHelp::aboutAndNameWindows() {
    Fixture f;
    f.start("Do_notShowTips\r\n");
    QString about, name_entry;
    f.desktop.modal_handlers.push_back([&about](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("ABOUT1"));
        // Without the frame's close button the user leaves through Command2, which the handler
        // presses below.
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!d->findChild<QLabel*>("Picture1")->pixmap().isNull());
        about = d->findChild<QPlainTextEdit*>("Text1")->toPlainText();
        QTest::mouseClick(d->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    f.desktop.modal_handlers.push_back([&name_entry](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("About2"));
        QVERIFY(d->findChild<QLabel*>("Picture1")->pixmap().width() >= 96);
        name_entry = d->findChild<QPlainTextEdit*>("About")->toPlainText();
        QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    // The order of these two calls must match the order of the handlers above, because each
    // handler checks the name of the window it is given.
    f.form().action(name::About)->trigger();
    f.form().action(name::Rummix)->trigger();
    QCOMPARE(f.desktop.modal_titles, (QStringList{"About Rummix", "Rummix"}));
    const QStringList about_lines = about.split(QLatin1Char('\n'));
    QCOMPARE(about_lines.size(), 3);
    QCOMPARE(about_lines[0], QStringLiteral("RUMMIX32 , Revision 3.19,  April, 1999"));
    QCOMPARE(about_lines[1], QString());
    QVERIFY(!about_lines[2].isEmpty());
    const QStringList entry = name_entry.split(QLatin1Char('\n'));
    // Splitting after six line breaks gives seven pieces, the last one empty. The numbered points
    // start at pieces 1, 4 and 5.
    QCOMPARE(entry.size(), 7);  // six lines, each followed by a line break
    QVERIFY(entry[1].startsWith(QLatin1String("1.")));
    QVERIFY(entry[4].startsWith(QLatin1String("2.")));
    QVERIFY(entry[5].startsWith(QLatin1String("3.")));
}

// The counter holds the number of the next tip. From 3, three presses of Next show 4, 5 and, past
// the end, 1; DONE on tip 1 then leaves 2 in the file.
void TestHelp::startUpShowsTipsWhileNextTipIsPressed() {
    Fixture f;
    f.write("tips.txt", kFiveTips);
    f.write("TipCnt.txt", "3\r\n");
    QStringList shown;
    for (const char* a : {"Next", "Next", "Next", "DONE"})
        f.desktop.modal_handlers.push_back(tips_answer(&shown, a));
    f.start("");  // no tips line: shown by default
    QCOMPARE(shown, (QStringList{"three | TIP 3", "four | TIP 4", "five | TIP 5", "one | TIP 1"}));
    // Read under the same mixed-case name it was written with: the program must update the file it
    // found, not make a second one in another letter case.
    QCOMPARE(f.read("TipCnt.txt"), QByteArray("2\r\n"));
    QVERIFY(f.desktop.messages.empty());
    QVERIFY(f.form().isVisible());
    // A later failure of the main window is reported under its own location,
    // not that of the tips dialog.
    f.desktop.cmdline = f.path("gone.txt");
    // cmdline is set after start-up, so the missing file is met only here, once the tips dialog
    // has come and gone.
    f.form().action(name::mnuCommandLine)->trigger();
    QCOMPARE(f.prompts(),
             QStringList{QStringLiteral("Error #  53\r\nFile not found\r\nLoad Rummix Main Form")});
}

// Of two contrary lines the later one counts. With tips off the counter must stay as it was, since
// no tip was used up.
void TestHelp::tipsOffInTheConfigurationShowNone() {
    Fixture f;
    f.write("tips.txt", kFiveTips);
    f.write("tipcnt.txt", "1\r\n");
    f.start("Do_ShowTips\r\nDo_notShowTips\r\n");
    QVERIFY(f.desktop.modal_titles.isEmpty());
    QCOMPARE(f.read("tipcnt.txt"), QByteArray("1\r\n"));
}

// Unticking stores the choice for later starts but does not end the present round: Next on tip 5
// still brings tip 1. DONE then moves the counter from 1 to 2.
void TestHelp::untickingAppendsTheLineAndNextTipStillShows() {
    Fixture f;
    f.write("tips.txt", kFiveTips);
    f.write("tipcnt.txt", "5\r\n");
    QStringList shown;
    f.desktop.modal_handlers.push_back(tips_answer(&shown, "untick+Next"));
    f.desktop.modal_handlers.push_back(tips_answer(&shown, "DONE"));
    f.start("");
    QCOMPARE(shown, (QStringList{"five | TIP 5", "one | TIP 1"}));
    // The new line goes at the end of the configuration, followed by an empty line.
    QVERIFY(f.read("RUMMIX.INI").endsWith("\r\nDo_notShowTips\r\n\r\n"));
    QCOMPARE(f.read("tipcnt.txt"), QByteArray("2\r\n"));
}

// Closing through the frame does not move the counter, so tip 2 comes back; Next goes on to 3, and
// DONE writes 4 and ends the round. prompt_text carries the end of the loop: it starts as "YES"
// here and must be "NO" afterwards.
void TestHelp::onRequestTipsComeBackUntilDone() {
    Fixture f;
    f.write("tips.txt", kFiveTips);
    f.write("tipcnt.txt", "2\r\n");
    f.start("Do_notShowTips\r\n");
    f.app->state().prompt_text = "YES";
    QStringList shown;
    for (const char* a : {"close", "Next", "DONE"})
        f.desktop.modal_handlers.push_back(tips_answer(&shown, a));
    f.form().action(name::Option_TipsShow)->trigger();
    QCOMPARE(shown, (QStringList{"two | TIP 2", "two | TIP 2", "three | TIP 3"}));
    QCOMPARE(f.read("tipcnt.txt"), QByteArray("4\r\n"));
    QCOMPARE(QString::fromStdString(f.app->state().prompt_text), QStringLiteral("NO"));
}

void TestHelp::missingTipFilesAreReportedAndTheCounterMade() {
    Fixture f;
    f.write("tips.txt", kFiveTips);
    f.start("");  // no counter file
    // The failed read of the counter ends the attempt before any dialog opens. It leaves a counter
    // of 1 behind, so the next request has one to read.
    QCOMPARE(f.prompts(),
             QStringList{QStringLiteral("Error #  53\r\nFile not found\r\n in Tips of the Day/(10)")});
    QVERIFY(f.desktop.modal_titles.isEmpty());
    QCOMPARE(f.read("tipcnt.txt"), QByteArray("1\r\n"));

    // Counter there, tips file gone: reported, the counter written back as it was.
    QFile::remove(f.path("tips.txt"));
    f.write("tipcnt.txt", "4\r\n");
    f.form().action(name::Option_TipsShow)->trigger();  // "NO" after a failure: no endless loop
    QCOMPARE(f.prompts().last(), QStringLiteral("Error #  53\r\nFile not found\r\nTips of the Day/(11)"));
    // 4, not 5: no tip was shown, so none is counted.
    QCOMPARE(f.read("tipcnt.txt"), QByteArray("4\r\n"));
}

void TestHelp::failedCounterWriteIsReportedAndTheProgramGoesOn() {
    Fixture f;
    f.write("tips.txt", kFiveTips);
    f.write("tipcnt.txt", "1\r\n");
    // Still under the fixture's root, so the rename stays within one file system.
    const QString moved = f.root.path() + QStringLiteral("/Moved");
    QStringList shown;
    auto next = tips_answer(&shown, "Next");
    // The move has to happen while the dialog is open: the tip has been read by then, but pressing
    // Next has yet to write the counter.
    f.desktop.modal_handlers.push_back([&](QDialog* d) {
        QVERIFY(QDir().rename(f.dir, moved));  // the directory is gone when the counter is written
        next(d);
    });
    f.start("");
    QCOMPARE(shown, QStringList{"one | TIP 1"});
    // Error 76 and not 53, because the directory itself is gone and not just the file. The failed
    // write also ends the tips: one tip is shown although Next was pressed.
    QCOMPARE(
        f.prompts(),
        QStringList{QStringLiteral("Error #  76\r\nPath not found\r\nnext_tip_Click in Tips of the Day")});
    QVERIFY(!f.desktop.ended);
    QVERIFY(f.form().isVisible());
    // The old counter is read at its new place and must be unchanged.
    QCOMPARE(read_file(moved + QStringLiteral("/tipcnt.txt")), QByteArray("1\r\n"));
}

void TestHelp::enableTipsAppendsItsLine() {
    Fixture f;
    f.start("Do_notShowTips\r\n");
    f.form().action(name::OptionShowTips)->trigger();
    // The older Do_notShowTips line stays. Appending is enough, because the later of two contrary
    // lines counts.
    QVERIFY(f.read("RUMMIX.INI").endsWith("Do_notShowTips\r\nDo_ShowTips\r\n\r\n"));
    QVERIFY(f.desktop.messages.empty());

    QFile::remove(f.path("RUMMIX.INI"));
    // With the whole directory gone the append cannot create a new file, so the failure has to be
    // reported.
    QVERIFY(QDir(f.dir).removeRecursively());
    f.form().action(name::OptionShowTips)->trigger();
    QCOMPARE(f.prompts(), QStringList{QStringLiteral("Path not found  in Module  OptionShowTips_Click")});
}

QTEST_MAIN(TestHelp)
#include "test_help.moc"
