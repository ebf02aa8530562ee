// Printing from the main window: the Print button, the PRINT dialog and the
// job they hand to the desktop's printer service (recorded by the fake).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "fake_desktop.h"
#include "gui/app/application.h"
#include "gui/app/form1.h"
#include "program_fixture.h"
#include "test_form.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::child;
using rummix::test::FakeDesktop;
using rummix::test::read_file;

namespace {

// Runs the whole program against a fake desktop and checks what printing leaves behind: recorded
// jobs, message prompts, the status box, the spool file and the program state. Text put in the
// results window is written to temp.prn, laid out into pages and handed to the fake, which keeps
// it in print_jobs. The PRINT dialog is modal, so a test queues a handler with its checks first
// and then triggers the menu item. Each test builds its own Fixture, so no job, flag or font
// carries over to the next one.
const QString kWarning =
    QStringLiteral("Some Print Lines are greater than 132  characters in length: truncating Lines.\r\n");

// The order in the constructor matters: the environment and RUMMIX.INI must be in place before
// start() runs, and the message list is emptied afterwards so that prompts() holds just what the
// test itself caused.
struct Fixture : rummix::test::ProgramFixture {
    Fixture() : ProgramFixture(QStringLiteral("Prog")) {
        desktop.environment = {QStringLiteral("HOME=/nonexistent"), QStringLiteral("TEMP=") + root.path()};
        QFile ini(dir + QStringLiteral("/RUMMIX.INI"));
        if (ini.open(QIODevice::WriteOnly)) ini.write("RUMMIX32 test\r\nDo_notShowTips\r\n");
        app = std::make_unique<Application>(desktop);
        // qFatal ends the whole test run, so no test goes on with a window that was never set up.
        if (!app->start()) qFatal("start-up failed");
        desktop.messages.clear();
    }
    Form1& form() { return *app->window(); }
    AppState& state() { return app->state(); }
    void results(const QString& text) { form().pad_text()->setPlainText(text); }
    void press_print() { QTest::mouseClick(form().button(name::Print_Pad_text), Qt::LeftButton); }
    // Opens the PRINT dialog from the menu; act works on it as a user would.
    void open_dialog(std::function<void(QDialog*)> act) {
        // The handler has to be queued before the trigger, because the modal dialog runs inside
        // trigger(). A QVERIFY or QCOMPARE that fails in the handler returns from the lambda
        // alone: the failure is recorded, but the calling test continues.
        desktop.modal_handlers.push_back(std::move(act));
        form().action(name::FilePrintOptions)->trigger();
    }
    QStringList prompts() const { return rummix::test::message_prompts(desktop); }
    // The text lines of the last job's pages, one list per page.
    std::vector<std::vector<std::string>> bodies() const {
        // Needs at least one recorded job, since back() on an empty list is undefined, and pages
        // of six lines or more. The first six lines are the page header; the tests read "Printed
        // On", the source file and the header bar at indexes 2, 3 and 4.
        std::vector<std::vector<std::string>> out;
        for (const print::Page& p : desktop.print_jobs.back().pages)
            out.emplace_back(p.lines.begin() + 6, p.lines.end());
        return out;
    }
};

// Looking the control up as QAbstractButton lets one helper serve both the radio buttons and the
// push buttons.
void click(QDialog* d, const char* name) { child<QAbstractButton>(d, name)->click(); }

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void printButtonPrintsWindowToPdfWithoutPrinter();
    void wrapFlagAcrossCancelAndPrintButton();
    void dialogControls();
    void printerFontsRule();
    void printerDialogCancelChangesNothing();
    void unwritableSpoolFileStopsTheJob();
    void failingPrinterIsReported();
};

// wrap starts out true so that the check after the press proves the Print button switches it off.
// Both 300-character lines are therefore cut, yet one warning covers the job.
void TestPrint::printButtonPrintsWindowToPdfWithoutPrinter() {
    Fixture f;
    f.state().wrap = true;
    f.state().source_path = "/data/people.txt";
    f.form().line_edit(name::HeaderBar)->setText(QStringLiteral("NAME CITY"));
    const QString long_line(300, QLatin1Char('x'));
    f.results(QStringLiteral("M\u00fcller \u6771\u4eac\n") + long_line + QLatin1Char('\n') + long_line);
    f.press_print();

    QCOMPARE(f.state().wrap, false);
    QCOMPARE(f.prompts(), QStringList{kWarning});  // once for the job
    QCOMPARE(f.desktop.print_jobs.size(), std::size_t(1));
    const print::Job& job = f.desktop.print_jobs[0];
    QCOMPARE(job.orientation, print::Orientation::Landscape);
    QCOMPARE(job.pages[0].lines[3], std::string("    Printed from File: /data/people.txt"));
    QCOMPARE(job.pages[0].lines[4], std::string("    NAME CITY"));
    QCOMPARE(job.pages[0].lines[2],
             std::string("    Printed On: 12-16-2026                TimeStamped: 10:20:30"));
    // Every printed line has a margin of four blanks, and the cut counts text without it: 300
    // characters become 132, which makes a line of 136.
    QCOMPARE(f.bodies()[0],
             (std::vector<std::string>{"    M\u00fcller \u6771\u4eac", "    " + std::string(132, 'x'),
                                       "    " + std::string(132, 'x')}));
    // The spool file holds the window's text with CR LF line ends.
    QCOMPARE(read_file(f.dir + QStringLiteral("/temp.prn")),
             (QStringLiteral("M\u00fcller \u6771\u4eac\r\n") + long_line + QStringLiteral("\r\n") +
              long_line + QStringLiteral("\r\n"))
                 .toUtf8());
    // No printer: the status box names the PDF beside the spool file.
    const QString pdf = f.dir + QStringLiteral("/temp.pdf");
    QCOMPARE(f.form().status_box()->toPlainText(), QStringLiteral("PRINTED TO PDF FILE:     ") + pdf);
    // isVisibleTo asks whether the box would show if the form were shown, so the check does not
    // depend on the form being on screen.
    QVERIFY(f.form().status_box()->isVisibleTo(&f.form()));
    QCOMPARE(QString::fromStdString(f.state().saved_status_text), f.form().status_box()->toPlainText());

    // With a printer nothing is said about a file.
    f.desktop.printer_installed = true;
    // The first job left the box showing; without hiding it here the next check could not tell an
    // old message from a new one.
    f.form().status_box()->hide();
    f.press_print();
    QVERIFY(!f.form().status_box()->isVisibleTo(&f.form()));
    QCOMPARE(f.prompts().size(), 2);  // the warning again, once for this job
}

// Follows one flag through three dialogs: choosing wrap takes effect at the click and outlives
// Cancel, Print in the dialog obeys it, and the Print button sets it back to truncation.
void TestPrint::wrapFlagAcrossCancelAndPrintButton() {
    Fixture f;
    f.results(QString(300, QLatin1Char('y')));
    // Of the 300 characters the first line takes 132 and the continuation, set in by nine blanks,
    // takes 126. The expected page has these two lines and nothing for the remaining 42.
    const std::vector<std::string> wrapped{"    " + std::string(132, 'y'),
                                           "         " + std::string(126, 'y')};
    const std::vector<std::string> truncated{"    " + std::string(132, 'y')};

    f.open_dialog([](QDialog* d) {
        QVERIFY(child<QRadioButton>(d, "Truncate")->isChecked());
        click(d, "WrapTextOption");
        click(d, "PrintCancel");
    });
    QCOMPARE(f.state().wrap, true);
    QVERIFY(f.desktop.print_jobs.empty());

    f.open_dialog([](QDialog* d) {
        QVERIFY(child<QRadioButton>(d, "WrapTextOption")->isChecked());
        click(d, "PPrintNow");
        QVERIFY(!d->isVisible());  // Print closes the dialog
    });
    QCOMPARE(f.bodies()[0], wrapped);
    // Wrapping gives no truncation warning, although the line is longer than 132.
    QVERIFY(f.prompts().isEmpty());

    f.press_print();
    QCOMPARE(f.bodies()[0], truncated);
    f.open_dialog([](QDialog* d) { QVERIFY(child<QRadioButton>(d, "Truncate")->isChecked()); });
    // Three titles for three open_dialog calls: the Print button in between printed without
    // opening a dialog.
    QCOMPARE(f.desktop.modal_titles, (QStringList{"PRINT", "PRINT", "PRINT"}));
}

// Controls are found by object name, so renaming one in the dialog breaks this test even if the
// dialog looks the same.
void TestPrint::dialogControls() {
    Fixture f;
    f.open_dialog([](QDialog* d) {
        QCOMPARE(child<QPlainTextEdit>(d, "Information")->toPlainText(),
                 QStringLiteral(
                     "Note: Truncation occurs only after 132 characters per line if lines are that long.\n"
                     "Print auto-switches between Portrait and Landscape based on the length of lines.\n\n"
                     "Line length for fixed width FONTS is independent of font size."));
        QCOMPARE(child<QPushButton>(d, "PPrintNow")->text(), QStringLiteral("Print"));
        QCOMPARE(child<QPushButton>(d, "PrintCancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(child<QPushButton>(d, "PrinterFonts")->text(), QStringLiteral("Printer Fonts"));
        QCOMPARE(child<QPushButton>(d, "SelPrinter")->text(), QStringLiteral("Printer"));
        QCOMPARE(child<QPushButton>(d, "Command1")->text(), QStringLiteral("Help"));
        QVERIFY(!child<QPlainTextEdit>(d, "Information")->accessibleName().isEmpty());
        QCOMPARE(d->objectName(), QStringLiteral("Prntng"));
    });
    // Guards the checks above: had the dialog not opened, the handler would not have run and its
    // comparisons would have passed unnoticed.
    QCOMPARE(f.desktop.modal_titles, QStringList{"PRINT"});
}

void TestPrint::printerFontsRule() {
    Fixture f;
    QFont bold(QStringLiteral("Liberation Mono"));
    bold.setPointSizeF(10.5);
    bold.setBold(true);
    // The answers are used in order, one for each click on Printer Fonts; nullopt stands for a
    // cancelled font dialog.
    f.desktop.font_answers = {bold, std::nullopt};
    f.open_dialog([](QDialog* d) {
        click(d, "PrinterFonts");
        click(d, "PrinterFonts");  // cancelled: the dialog gives back what it held
    });
    QCOMPARE(f.desktop.font_dialogs, (std::vector<bool>{true, true}));  // fixed pitch only
    const print::ChosenFont& chosen = f.state().chosen_printer_font;
    QCOMPARE(chosen.name, std::string("Liberation Mono"));
    // The 10.5 points picked above are stored as the whole number 10.
    QCOMPARE(chosen.size, 10);
    QVERIFY(chosen.bold);
    QVERIFY(!chosen.italic);

    // In a fresh dialog a cancel returns an empty name; a short name is no choice.
    QFont short_name(QStringLiteral("Mono"), 14);
    f.desktop.font_answers = {std::nullopt, short_name};
    f.open_dialog([](QDialog* d) {
        click(d, "PrinterFonts");
        click(d, "PrinterFonts");
    });
    // Neither the cancel nor the font named "Mono" replaced the earlier choice; a size of 14 here
    // would mean the short name had been accepted.
    QCOMPARE(f.state().chosen_printer_font.name, std::string("Liberation Mono"));
    QCOMPARE(f.state().chosen_printer_font.size, 10);

    f.results(QStringLiteral("text"));
    f.press_print();
    // The chosen face and size do not reach the job, which stays with Courier New at 9 points, but
    // the bold style does.
    const print::JobFont& font = f.desktop.print_jobs.back().font;
    QCOMPARE(font.face, std::string("Courier New"));
    QCOMPARE(font.size, 9.0);
    QVERIFY(font.bold);
}

// The printer dialog is opened from within the PRINT dialog, which must still be open after the
// cancel. The count of one shows that the button really asked the desktop.
void TestPrint::printerDialogCancelChangesNothing() {
    Fixture f;
    f.open_dialog([](QDialog* d) {
        click(d, "SelPrinter");
        QVERIFY(d->isVisible());
        click(d, "PrintCancel");
    });
    QCOMPARE(f.desktop.printer_dialogs, 1);
    QVERIFY(f.prompts().isEmpty());
}

void TestPrint::unwritableSpoolFileStopsTheJob() {
    Fixture f;
    // A directory of that name makes opening the file for writing fail for any user, whereas file
    // permissions would not stop an administrator.
    QDir().mkpath(f.dir + QStringLiteral("/temp.prn"));  // a directory where the spool file goes
    f.results(QStringLiteral("text"));
    f.press_print();
    QCOMPARE(f.prompts().size(), 1);
    // The start and the end of the message are compared and the error number between them is left
    // open.
    QVERIFY2(f.prompts()[0].startsWith(QStringLiteral("Error #  ")), qPrintable(f.prompts()[0]));
    QVERIFY2(f.prompts()[0].endsWith(QStringLiteral("\r\n Rummix Print \r\non line#  0")),
             qPrintable(f.prompts()[0]));
    QVERIFY(f.desktop.print_jobs.empty());
    // The program goes on: the next job, once the spool file can be written, prints.
    QDir().rmdir(f.dir + QStringLiteral("/temp.prn"));
    f.press_print();
    QCOMPARE(f.desktop.print_jobs.size(), std::size_t(1));
}

void TestPrint::failingPrinterIsReported() {
    Fixture f;
    f.desktop.print_failure = Desktop::PrintOutcome{Error::of(57), print::Stage::PageBreak, {}};
    f.results(QStringLiteral("text"));
    f.press_print();
    QCOMPARE(
        f.prompts(),
        QStringList{QStringLiteral("Error #  57\r\nDevice I/O error\r\n Rummix Print \r\non line#  20")});
    // No printer is installed here, so a successful job would have named its PDF in the box; a
    // failed one must not.
    QVERIFY(!f.form().status_box()->isVisibleTo(&f.form()));
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
