// The file buttons, the SOURCE and TARGET boxes, the assignment dialog and
// the right-press hints on the real main window, driven through the
// recording desktop.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "core/app/control_hints.h"
#include "core/files/source_target.h"
#include "fake_desktop.h"
#include "gui/app/application.h"
#include "gui/app/form1.h"
#include "gui/files/file_features.h"
#include "gui/platform/qt_desktop.h"
#include "gui/search/search_controller.h"
#include "program_fixture.h"
#include "test_form.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::FakeDesktop;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// The help text of an unassigned button as a QString, since the status box is compared as one. The
// settings keep it as a std::string, which is why assignmentDialog uses kUnassignedHelp directly.
const QString kUnassigned = QString::fromLatin1(kUnassignedHelp);

// A program directory with a ready configuration, and the application already started on it by the
// constructor. Lines a test needs on top are passed as extra and come last in the file, since the
// configuration is read before the constructor returns.
struct Fixture : rummix::test::ProgramFixture {
    // Slot 1: a file with a header; slot 2: a "NO HEADER" header; slot 3: a
    // missing file; slot 4: an empty path; slot 5: a directory.
    explicit Fixture(const QByteArray& extra = {}) : ProgramFixture(QStringLiteral("prog")) {
        QDir().mkpath(dir + QStringLiteral("/folder"));
        // TEMP is the root and not the program directory, so temp.rmx lies one level above
        // RUMMIX.INI. results_file() relies on this.
        desktop.environment = {QStringLiteral("TEMP=") + root.path()};
        write_file(file("phones.txt"), "NAME PHONE\r\nann 123\r\nbob 456\r\n");
        write_file(file("list.csv"), "a,b\r\n");
        const QByteArray d = dir.toUtf8();
        write_file(dir + QStringLiteral("/RUMMIX.INI"),
                   "RUMMIX test\r\nDo_notShowTips\r\n"
                   "Find_File01 = " +
                       d +
                       "/phones.txt\r\nHelp_File01_Text= Phone numbers\r\n"
                       "Header_File01 =NAME PHONE\r\n"
                       "Find_File02 = " +
                       d +
                       "/phones.txt\r\nHeader_File02 =NO HEADER\r\n"
                       "Find_File03 = " +
                       d +
                       "/gone.txt\r\n"
                       "Find_File04 =\r\n"
                       "Find_File05 = " +
                       d + "/folder\r\n" + extra);
        app = std::make_unique<Application>(desktop);
        app->start();
    }
    QString file(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }
    Form1& form() { return *app->window(); }
    AppState& state() { return app->state(); }
    QLineEdit* box(const char* name) { return form().line_edit(name); }
    QString text(const char* name) { return box(name)->text(); }
    // The path the program works with, kept apart from the text of the source box. The two can
    // differ: after an unreadable file is chosen the box is empty while this still holds the path,
    // so tests check both.
    QString source_path() { return QString::fromStdString(state().source_path); }
    // The results window joins its lines with a bare LF, while files and settings use CR LF;
    // expected texts are written accordingly.
    QString pad() { return form().pad_text()->toPlainText(); }
    QStringList prompts() const { return rummix::test::message_prompts(desktop); }
    // Sends a drag entering w and dropping there, as the toolkit would; true when w took it.
    bool drop(QWidget* w, QMimeData* data) {
        // Takes over data, which is freed on both ways out of the function. Callers hand in a new
        // object and must not use or delete it afterwards.
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        // A refusal is known as soon as the drag enters, and a drop is not sent then, because a
        // toolkit would not send one either.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(3, 3), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        // Work that the drop put off, such as opening a dialog, is done before the function
        // returns, so the caller can check its effects at once.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }
    // The source chosen with the source dialog, as a user picks it.
    void choose_source(const QString& path) {
        // The answer has to be queued before the click, because the dialog opens and ends within
        // it.
        desktop.file_answers.push_back(path);
        form().button(name::ReDef_SourceFile)->click();
    }
    // A search for term over the source, run to its end; false when it did not end.
    bool search(const QString& term) {
        box(name::find_text)->setText(term);
        // The spy is set up before the click, since a short search may end while click() is still
        // running. That case is seen by the list not being empty; wait() looks for a further
        // signal and would run into its 5 seconds.
        QSignalSpy ended(form().findChild<SearchController*>(QStringLiteral("SearchController")),
                         &SearchController::run_ended);
        form().button(name::Command4)->click();
        return !ended.isEmpty() || ended.wait(5000);
    }
    QByteArray results_file() const { return read_file(root.path() + QStringLiteral("/temp.rmx")); }
    // Makes the kind of data a file manager offers. The object has no owner until it is passed to
    // drop().
    static QMimeData* urls(const QList<QUrl>& list) {
        auto* data = new QMimeData;
        data->setUrls(list);
        return data;
    }
};

// Fills Query_FileInfo as a user would and closes it with OK.
auto answer_file_info(const QString& help, bool header) {
    return [help, header](QDialog* d) {
        d->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->setPlainText(help);
        auto* check = d->findChild<QCheckBox*>(QStringLiteral("Check1"));
        // The box is clicked only when it differs from the wanted state, because a click turns it
        // over; starting from ticked with header true, a click would untick it.
        if (check->isChecked() != header) check->click();
        d->findChild<QPushButton*>(QStringLiteral("DONE_button"))->click();
    };
}

}  // namespace

// Apart from realDialogListsEachFileTypeOnce, which drives QtDesktop itself, the tests each build
// a Fixture with a directory and configuration of its own. Many compare the source box, the source
// path, the date and the header bar one by one, since an action may change some of them and leave
// the others.
class TestFileFeatures : public QObject {
    Q_OBJECT
private slots:
    void hintsOnEveryControl();
    void fileButtonClick();
    void dropSourceOnButtonAssignsIt();
    void assignmentDialog();
    void otherDropsOnButtonsDoNothing();
    void boxesDroppedOnEachOther();
    void desktopFileDroppedOnSource();
    void sourceDialogs();
    void typedAndSubstitutedSourcePaths();
    void csvDetectionFromTheSourceBox();
    void targetDialogsAndTransfer();
    void transferFailures();
    void transferRefusesTheSource();
    void transferWritesTheResultsAsFound();
    void transferAfterTheWindowWasEmptied();
    void menuItemsOpenAtTheFileTypeLastChosen();
    void realDialogListsEachFileTypeOnce();
};

void TestFileFeatures::hintsOnEveryControl() {
    Fixture f;
    QPlainTextEdit* status = f.form().status_box();
    // This text stands for something the program was showing, so the loop can check that it comes
    // back after each hint.
    status->setPlainText(QStringLiteral("Lines: 12"));
    // The loop runs over the program's own table of hints, so a control added there is tested
    // without a change here.
    for (const ControlHint& h : control_hints()) {
        QWidget* w = f.form().findChild<QWidget*>(QLatin1String(h.control));
        // A scroll area gets its mouse events through its viewport, so the press has to be sent
        // there.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
        QTest::mousePress(w, Qt::RightButton, {}, QPoint(2, 2));
        // isVisibleTo asks whether the box would be seen if the main window were shown, so the
        // check does not depend on the window being on the screen.
        QVERIFY2(status->isVisibleTo(&f.form()), h.control);
        // The table has CR LF between lines and the box gives back LF, so the expected text is
        // changed first. The copy in hint_text keeps the CR LF.
        QCOMPARE(status->toPlainText(),
                 QString::fromLatin1(h.hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(f.state().hint_text, std::string(h.hint));
        QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY2(!status->isVisibleTo(&f.form()), h.control);
        QCOMPARE(status->toPlainText(), QStringLiteral("Lines: 12"));
    }
    QVERIFY(!status->isVisibleTo(&f.form()));

    // File buttons: their help texts, assigned or not (bank 3 shown first).
    f.form().select_bank(3);
    // Button 27 belongs to bank 3, which holds the buttons 21 to 30, so that bank has to be shown
    // before the press.
    QPushButton* unassigned = f.form().file_button(27);
    QTest::mousePress(unassigned, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(status->toPlainText(), kUnassigned);
    QTest::mouseRelease(unassigned, Qt::RightButton, {}, QPoint(2, 2));
    f.form().select_bank(1);
    QTest::mousePress(f.form().file_button(1), Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(status->toPlainText(), QStringLiteral("Phone numbers"));

    // A left click on "Clear All" hides the box; Clear All itself then
    // empties it. A left press shows nothing.
    QPushButton* clear = f.form().button(name::command1);
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(!status->isVisibleTo(&f.form()));
    // The text is gone too, where a right press and release would have put the earlier one back.
    QCOMPARE(status->toPlainText(), QString());

    // The text boxes and the results window show the hint instead of a
    // context menu (a menu that did open would be closed by the timer).
    for (QWidget* w : {static_cast<QWidget*>(f.box(name::find_text)), f.form().pad_text()->viewport()}) {
        // The timer fires after 300 ms and the loop body lasts at least the 400 ms wait below, so
        // the flag still exists when the timer sets it.
        bool menu_opened = false;
        QTimer::singleShot(300, [&menu_opened] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menu_opened = true;
                popup->close();
            }
        });
        // The event is sent directly, since a press made by QTest does not bring the platform's
        // context menu event with it.
        QContextMenuEvent by_mouse(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &by_mouse);
        QTest::qWait(400);
        QVERIFY(!menu_opened);
    }
}

void TestFileFeatures::fileButtonClick() {
    Fixture f;
    // With a header.
    f.form().file_button(1)->click();
    const QString phones = f.file("phones.txt");
    QCOMPARE(f.text(name::FileBox_Name), phones);
    QCOMPARE(f.source_path(), phones);
    QVERIFY(!f.text(name::file_Date_box).isEmpty());
    QCOMPARE(f.text(name::HeaderBar), QStringLiteral("NAME PHONE"));
    // The keyboard focus can be tested only while the window is active, which a test desktop may
    // not grant; the check passes in that case.
    QCOMPARE(QApplication::focusWidget() == f.box(name::find_text) || !f.form().isActiveWindow(), true);
    QVERIFY(f.prompts().isEmpty());

    // "NO HEADER" is never shown.
    f.form().file_button(2)->click();
    QCOMPARE(f.text(name::HeaderBar), QString());

    // Missing file, directory: the message; box and source path hold the
    // path, date and header keep what they had.
    f.form().file_button(1)->click();
    // The first button was pressed again just before, so that there is a date and a header which
    // the failing buttons below can be seen to leave alone.
    const QString date = f.text(name::file_Date_box);
    // Slot 16 has no line in the configuration; its path is then the bare name "File16", which is
    // reported as a missing file. Its message says "File Button_Click" without the number, unlike
    // those of the slots 3 and 5.
    struct Case {
        int slot;
        QString path;
        QString message;
    } cases[] = {
        {3, f.file("gone.txt"),
         QStringLiteral("Error #  53\r\nFile not found\r\nFile03 Button_Click \r\nCheck the setting in  the "
                        "rummix.ini file.")},
        {5, f.file("folder"),
         QStringLiteral("Error #  75\r\nPath  -File access error-\r\nFile05 Button_Click \r\nCheck the "
                        "setting in  the rummix.ini file.")},
        {16, QStringLiteral("File16"),
         QStringLiteral("Error #  53\r\nFile not found\r\nFile Button_Click \r\nCheck the setting in  the "
                        "rummix.ini file.")},
    };
    for (const Case& c : cases) {
        f.desktop.messages.clear();
        // Ten buttons make a bank, so slot 16 gives 15 / 10 + 1 = 2 and slot 5 gives 4 / 10 + 1 =
        // 1 in whole numbers.
        f.form().select_bank((c.slot - 1) / 10 + 1);
        f.form().file_button(c.slot)->click();
        QCOMPARE(f.prompts(), QStringList{c.message});
        QCOMPARE(f.text(name::FileBox_Name), c.path);
        // The path is taken over even though the file could not be opened, so the user can see
        // what the button points to.
        QCOMPARE(f.source_path(), c.path);
        QCOMPARE(f.text(name::file_Date_box), date);
        QCOMPARE(f.text(name::HeaderBar), QStringLiteral("NAME PHONE"));
    }

    // An empty path: empty box and source path, date kept, nothing reported.
    f.desktop.messages.clear();
    f.form().select_bank(1);
    // Slot 4 has its key in the configuration with nothing after the sign, which differs from slot
    // 16, where the key is absent.
    f.form().file_button(4)->click();
    QCOMPARE(f.text(name::FileBox_Name), QString());
    QCOMPARE(f.source_path(), QString());
    QCOMPARE(f.text(name::file_Date_box), date);
    QVERIFY(f.prompts().isEmpty());
}

void TestFileFeatures::dropSourceOnButtonAssignsIt() {
    Fixture f;
    // The name has two dots on purpose for the caption: the part before the first one, in
    // capitals, gives PHONE.
    const QString data = f.file("phone.list.txt");
    // Of the two lines it is the second that is expected as the header, both in the header bar and
    // in the Header_File07 line.
    write_file(data, "abc\r\nCOLUMN TITLES\r\n");
    f.box(name::FileBox_Name)->setText(data);
    f.form().pad_text()->setPlainText(QStringLiteral("old results"));
    // Kept so that the file can be compared as a whole: the old bytes first, then what the
    // assignment added.
    const QByteArray before = read_file(f.dir + QStringLiteral("/RUMMIX.INI"));

    // The help text has two lines. The configuration keeps one line for each key, so the break
    // must come back as a space: "Line one line two".
    f.desktop.modal_handlers.push_back(answer_file_info(QStringLiteral("Line one\nline two"), true));
    QVERIFY(f.drop(f.form().file_button(7), box_drag_data(QLatin1String(name::FileBox_Name))));
    QCOMPARE(f.desktop.modal_titles, QStringList{QStringLiteral("File Button  Assign or Re-Assign")});
    QCOMPARE(f.form().file_button(7)->text(), QStringLiteral("PHONE"));
    QCOMPARE(f.text(name::HeaderBar), QStringLiteral("COLUMN TITLES"));
    // The old results are gone and the note about the header takes their place.
    QCOMPARE(f.pad(),
             QStringLiteral("Opening File=") + data + QStringLiteral("  To look for possible Header\n"));
    // Three keys are added at the end, for path, help and header, and an empty line follows each
    // of them.
    QCOMPARE(read_file(f.dir + QStringLiteral("/RUMMIX.INI")),
             before + "Find_File07 = " + data.toUtf8() +
                 "\r\n\r\nHelp_File07_Text= Line one line two\r\n\r\n" +
                 "Header_File07 =COLUMN TITLES\r\n\r\n");
    QCOMPARE(read_file(f.dir + QStringLiteral("/rummix.bak")), before);
    QVERIFY(f.prompts().isEmpty());
    // The button now opens the file; its right press shows the new help text.
    f.form().file_button(7)->click();
    // The new assignment works at once, without reading the configuration again.
    QCOMPARE(f.source_path(), data);
    QTest::mousePress(f.form().file_button(7), Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(f.form().status_box()->toPlainText(), QStringLiteral("Line one line two"));
    QTest::mouseRelease(f.form().file_button(7), Qt::RightButton, {}, QPoint(2, 2));

    // A missing file with the header box checked: only the note at the top.
    f.box(name::FileBox_Name)->setText(f.file("nothing.txt"));
    // Taken after the first assignment, so the check below shows that a missing file adds nothing
    // more.
    const QByteArray after = read_file(f.dir + QStringLiteral("/RUMMIX.INI"));
    f.desktop.modal_handlers.push_back(answer_file_info(QStringLiteral("x"), true));
    QVERIFY(f.drop(f.form().file_button(8), box_drag_data(QLatin1String(name::FileBox_Name))));
    QCOMPARE(f.pad(), QStringLiteral("File does not exist.\n"));
    QCOMPARE(f.form().file_button(8)->text(), QString());
    QCOMPARE(read_file(f.dir + QStringLiteral("/RUMMIX.INI")), after);

    // A failing append: its message, the button keeps its caption.
    QFile::remove(f.dir + QStringLiteral("/RUMMIX.INI"));
    // A directory with the name of the configuration file makes writing to it fail, whatever
    // rights the user running the test has.
    QDir().mkdir(f.dir + QStringLiteral("/RUMMIX.INI"));
    f.desktop.modal_handlers.push_back(answer_file_info(QString(), false));
    QVERIFY(f.drop(f.form().file_button(7), box_drag_data(QLatin1String(name::FileBox_Name))));
    QCOMPARE(f.form().file_button(7)->text(), QStringLiteral("PHONE"));
    // Two messages come from one failed assignment: the error itself, then a line saying what was
    // being done.
    QCOMPARE(f.prompts().size(), 2);
    QVERIFY(f.prompts().at(0).startsWith(QStringLiteral("Error # ")));
    QVERIFY(
        f.prompts().at(1).endsWith(QStringLiteral(" while trying to backup or update rummix's INI file.")));
    // The caption stays, but the help text of the button is back to a default. The settings count
    // from 0, so button 7 is entry 6.
    QCOMPARE(f.state().settings.buttons[6].help,
             std::string("A file description has not been User defined - Edit RUMMIX.INI"));
}

void TestFileFeatures::assignmentDialog() {
    Fixture f;
    f.box(name::FileBox_Name)->setText(f.file("phones.txt"));
    const QByteArray before = read_file(f.dir + QStringLiteral("/RUMMIX.INI"));
    f.form().pad_text()->setPlainText(QStringLiteral("old results"));
    // Its texts; closed without OK (the window's close box, Escape): the
    // assignment is abandoned.
    f.desktop.modal_handlers.push_back([](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("Query_FileInfo"));
        QCOMPARE(d->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(),
                 QStringLiteral(
                     "Help Information is available from a Right Mouse Click on Rummix Control Objects. \n\n"
                     "To provide this same type of Help infomation for your Hot Key - File Buttons, enter "
                     "the Help Information below.\n\nButton settings and Help Information is stored in the  "
                     "RUMMIX.INI file. "));
        QVERIFY(d->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
        QCOMPARE(d->findChild<QCheckBox*>(QStringLiteral("Check1"))->text(),
                 QStringLiteral("Use First non Blank Line as Header for  this File  Button"));
        // Without the close button in its frame the dialog is left through OK or by way of the
        // keyboard.
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(f.drop(f.form().file_button(9), box_drag_data(QLatin1String(name::FileBox_Name))));
    // The results window is emptied even though the assignment was abandoned; the caption, the
    // file and the help text are not touched.
    QCOMPARE(f.pad(), QString());
    QCOMPARE(f.form().file_button(9)->text(), QString());
    QCOMPARE(read_file(f.dir + QStringLiteral("/RUMMIX.INI")), before);
    QCOMPARE(f.state().settings.buttons[8].help, std::string(kUnassignedHelp));

    // Unchecked: "NO", the help text folded, no header probed or written.
    f.desktop.modal_handlers.push_back(answer_file_info(QStringLiteral("a\r\nb\nc"), false));
    QVERIFY(f.drop(f.form().file_button(9), box_drag_data(QLatin1String(name::FileBox_Name))));
    // The dialog hands its outcome on through the shared state: the tick as a word in
    // prompt_answer, the help text in prompt_text.
    QCOMPARE(f.state().prompt_answer, std::string("NO"));
    // CR LF and a bare LF each become one space, so "a", "b" and "c" stand in a single line.
    QCOMPARE(f.state().prompt_text, std::string("a b c"));
    QCOMPARE(f.pad(), QString());
    // The name phones.txt gives PHONES, by the same rule as PHONE for phone.list.txt above.
    QCOMPARE(f.form().file_button(9)->text(), QStringLiteral("PHONES"));
    QVERIFY(!read_file(f.dir + QStringLiteral("/RUMMIX.INI")).contains("Header_File09"));
}

void TestFileFeatures::otherDropsOnButtonsDoNothing() {
    Fixture f;
    f.box(name::FileBox_Name)->setText(f.file("phones.txt"));
    f.form().pad_text()->setPlainText(QStringLiteral("kept"));
    // Three kinds of data are refused by a file button: the TARGET box, a file from the desktop,
    // and plain text. What it takes is the SOURCE box.
    QVERIFY(!f.drop(f.form().file_button(6), box_drag_data(QLatin1String(name::Target_FileNameBox))));
    // A file dropped from the desktop is welcome on the SOURCE box, as desktopFileDroppedOnSource
    // shows, but not on a button.
    QVERIFY(!f.drop(f.form().file_button(6), Fixture::urls({QUrl::fromLocalFile(f.file("phones.txt"))})));
    auto* plain = new QMimeData;
    plain->setText(QStringLiteral("hello"));
    QVERIFY(!f.drop(f.form().file_button(6), plain));
    // No dialog was opened and the results were not emptied, so the refusals came before the
    // assignment began.
    QVERIFY(f.desktop.modal_titles.isEmpty());
    QCOMPARE(f.pad(), QStringLiteral("kept"));
}

void TestFileFeatures::boxesDroppedOnEachOther() {
    Fixture f;
    // Gives the date and the header bar a value, so the next check can show that a box dropped on
    // the other leaves them alone.
    f.form().file_button(1)->click();
    const QString date = f.text(name::file_Date_box);
    // TARGET onto SOURCE: the source, unchecked; date and header stay.
    f.box(name::Target_FileNameBox)->setText(QStringLiteral("/no/such/file.rmx"));
    QVERIFY(f.drop(f.box(name::FileBox_Name), box_drag_data(QLatin1String(name::Target_FileNameBox))));
    QCOMPARE(f.text(name::FileBox_Name), QStringLiteral("/no/such/file.rmx"));
    // The path is taken although no such file exists, and box and source path agree on it.
    QCOMPARE(f.source_path(), QStringLiteral("/no/such/file.rmx"));
    QCOMPARE(f.text(name::file_Date_box), date);
    QCOMPARE(f.text(name::HeaderBar), QStringLiteral("NAME PHONE"));
    // SOURCE onto TARGET: the target.
    f.box(name::FileBox_Name)->setText(f.file("phones.txt"));
    QVERIFY(f.drop(f.box(name::Target_FileNameBox), box_drag_data(QLatin1String(name::FileBox_Name))));
    QCOMPARE(QString::fromStdString(f.state().target_path), f.file("phones.txt"));
    // A box onto itself, and plain text, are ignored.
    QVERIFY(!f.drop(f.box(name::FileBox_Name), box_drag_data(QLatin1String(name::FileBox_Name))));
    auto* plain = new QMimeData;
    plain->setText(QStringLiteral("typed"));
    QVERIFY(!f.drop(f.box(name::Target_FileNameBox), plain));
    // The target is still the path from the earlier drop, so neither refused drop changed it.
    QCOMPARE(f.text(name::Target_FileNameBox), f.file("phones.txt"));
    // Both boxes show the cross-hair.
    QCOMPARE(f.box(name::FileBox_Name)->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(f.box(name::Target_FileNameBox)->cursor().shape(), Qt::CrossCursor);
}

void TestFileFeatures::desktopFileDroppedOnSource() {
    Fixture f;
    // Button 1 puts NAME PHONE into the header bar, which the dropped file then has to clear.
    f.form().file_button(1)->click();
    QVERIFY(f.drop(f.box(name::FileBox_Name), Fixture::urls({QUrl::fromLocalFile(f.file("list.csv"))})));
    QCOMPARE(f.text(name::FileBox_Name), f.file("list.csv"));
    QCOMPARE(f.source_path(), f.file("list.csv"));
    // A file from the desktop counts as a new source and empties the header bar; a path dropped
    // from the TARGET box leaves it as it was.
    QCOMPARE(f.text(name::HeaderBar), QString());
    QVERIFY(!f.text(name::file_Date_box).isEmpty());
    // Several files, or an address that is not a local file: ignored.
    QVERIFY(!f.drop(f.box(name::FileBox_Name), Fixture::urls({QUrl::fromLocalFile(f.file("phones.txt")),
                                                              QUrl::fromLocalFile(f.file("list.csv"))})));
    QVERIFY(!f.drop(f.box(name::FileBox_Name),
                    Fixture::urls({QUrl(QStringLiteral("https://example.org/a.txt"))})));
    // Both refused drops left the file from the first drop as the source.
    QCOMPARE(f.source_path(), f.file("list.csv"));
    // A dropped directory is no readable file: the boxes are emptied.
    QVERIFY(f.drop(f.box(name::FileBox_Name), Fixture::urls({QUrl::fromLocalFile(f.file("folder"))})));
    QCOMPARE(f.text(name::FileBox_Name), QString());
    QCOMPARE(f.text(name::file_Date_box), QString());
}

void TestFileFeatures::sourceDialogs() {
    Fixture f;
    f.form().file_button(1)->click();
    const QString date = f.text(name::file_Date_box);
    // Cancel changes nothing.
    f.form().action(name::Select_Source_file)->trigger();
    QCOMPARE(f.text(name::FileBox_Name), f.file("phones.txt"));
    QCOMPARE(f.source_path(), f.file("phones.txt"));
    QCOMPARE(f.text(name::HeaderBar), QStringLiteral("NAME PHONE"));
    QCOMPARE(f.text(name::file_Date_box), date);
    // With no answer queued the dialog counts as cancelled, yet the desktop has noted the call, so
    // its filter and its mode can be checked.
    QCOMPARE(f.desktop.file_dialogs.size(), size_t(1));
    QCOMPARE(f.desktop.file_dialogs[0].filter, QLatin1String(files::kFileFilter));
    QCOMPARE(f.desktop.file_dialogs[0].filter_index, 1);
    QVERIFY(!f.desktop.file_dialogs[0].save);

    // A chosen file: box, source, date; the header bar emptied.
    f.desktop.file_answers.push_back(f.file("list.csv"));
    f.form().button(name::ReDef_SourceFile)->click();
    QCOMPARE(f.text(name::FileBox_Name), f.file("list.csv"));
    QCOMPARE(f.source_path(), f.file("list.csv"));
    QCOMPARE(f.text(name::HeaderBar), QString());
    QVERIFY(!f.text(name::file_Date_box).isEmpty());
    // The cursor is left in front of the last character and not behind it: in a path of 20
    // characters it stands at 19.
    QCOMPARE(f.box(name::FileBox_Name)->cursorPosition(), f.file("list.csv").size() - 1);

    // A file that cannot be read: both boxes emptied, the source path keeps it.
    f.desktop.file_answers.push_back(f.file("folder"));
    // A directory can be chosen here because the answer comes from the test and not from a real
    // file dialog.
    f.form().action(name::Select_Source_file)->trigger();
    QCOMPARE(f.text(name::FileBox_Name), QString());
    QCOMPARE(f.text(name::file_Date_box), QString());
    // This is the one place that keeps the failed choice, although both boxes are empty.
    QCOMPARE(f.source_path(), f.file("folder"));
    // The dialog remembers the last name chosen.
    QCOMPARE(f.desktop.file_dialogs.back().initial, f.file("list.csv"));
    QVERIFY(f.prompts().isEmpty());
}

void TestFileFeatures::typedAndSubstitutedSourcePaths() {
    Fixture f;
    // The path is typed key by key, and the source path must follow the text without Enter or a
    // change of focus.
    QTest::keyClicks(f.box(name::FileBox_Name), QStringLiteral("/data/typed.txt"));
    QCOMPARE(f.source_path(), QStringLiteral("/data/typed.txt"));
    // The item makes the results of the last search the new source; it sets the path even though
    // no search has written the file here.
    f.form().action(name::Filesubsearch)->trigger();
    const QString results = f.root.path() + QStringLiteral("/temp.rmx");
    QCOMPARE(f.text(name::FileBox_Name), results);
    QCOMPARE(f.source_path(), results);

    // A temp directory configured in another letter case is shown as it is on disk.
    QVERIFY(QDir().mkpath(f.root.path() + QStringLiteral("/Logs/Temp")));
    // The setting differs from the directory on disk by the small letters in "logs" and "temp", so
    // the name shown must have been looked up on disk.
    f.state().settings.temp_dir = (f.root.path() + QStringLiteral("/logs/temp")).toStdString();
    f.form().action(name::Filesubsearch)->trigger();
    QCOMPARE(f.text(name::FileBox_Name), f.root.path() + QStringLiteral("/Logs/Temp/temp.rmx"));
}

void TestFileFeatures::csvDetectionFromTheSourceBox() {
    Fixture f("FILE EXTENSION AUTO DETECT MODE = TRUE\r\n");
    QVERIFY(f.state().settings.auto_detect);
    // Setting the text is enough to switch the mode. The file does not exist, and the capital
    // letters of .CSV make no difference.
    f.box(name::FileBox_Name)->setText(QStringLiteral("/d/list.CSV"));
    QVERIFY(f.state().csv_mode);
    QCOMPARE(f.form().panel(5)->text(), QStringLiteral("CSV Mode/Auto"));
    f.form().file_button(1)->click();
    // Button 1 changes the same box to phones.txt, which leads back to text mode.
    QVERIFY(!f.state().csv_mode);
    QCOMPARE(f.form().panel(5)->text(), QStringLiteral("Text Mode/Auto"));
}

void TestFileFeatures::targetDialogsAndTransfer() {
    Fixture f;
    // Without a target in the configuration the program proposes save.rmx in its own directory.
    QCOMPARE(f.text(name::Target_FileNameBox), f.dir + QStringLiteral("/save.rmx"));
    const QString target = f.file("out.rmx");
    // Cancel keeps the target; a chosen file becomes it.
    f.form().action(name::Select_Target_File)->trigger();
    // No answer is queued yet, so this first dialog was cancelled.
    QCOMPARE(f.text(name::Target_FileNameBox), f.dir + QStringLiteral("/save.rmx"));
    f.desktop.file_answers.push_back(target);
    f.form().button(name::ReDefTargetFile)->click();
    QCOMPARE(f.text(name::Target_FileNameBox), target);
    QCOMPARE(QString::fromStdString(f.state().target_path), target);
    QVERIFY(f.desktop.file_dialogs.back().save);
    QCOMPARE(f.desktop.file_dialogs.back().filter, QLatin1String(files::kFileFilter));

    f.form().pad_text()->setPlainText(QStringLiteral("ann 123\nbob 456\n"));
    // The old contents show that copying replaces the file: bytes written over the start alone, or
    // added at the end, would leave some of them behind.
    write_file(target, "old contents that are longer\r\n");
    f.form().button(name::Cpy2Trgt)->click();
    // Each LF of the window becomes CR LF, and one more CR LF is written after the text, which
    // gives the empty line at the end.
    QCOMPARE(read_file(target), QByteArray("ann 123\r\nbob 456\r\n\r\n"));
    // The button and the menu item append once each, so the copy from before is followed by two
    // more: three in all.
    f.form().button(name::Command8)->click();
    f.form().action(name::File_Append)->trigger();
    QCOMPARE(read_file(target), QByteArray("ann 123\r\nbob 456\r\n\r\n").repeated(3));
    f.form().action(name::File_Copy)->trigger();
    QCOMPARE(read_file(target), QByteArray("ann 123\r\nbob 456\r\n\r\n"));

    // A typed target is used at once; an empty window gives CR LF.
    f.box(name::Target_FileNameBox)->clear();
    // The keys are added to what the box holds, which is why it was cleared first.
    QTest::keyClicks(f.box(name::Target_FileNameBox), f.file("typed.rmx"));
    f.form().pad_text()->clear();
    f.form().button(name::Cpy2Trgt)->click();
    QCOMPARE(read_file(f.file("typed.rmx")), QByteArray("\r\n"));
    QVERIFY(f.prompts().isEmpty());
}

void TestFileFeatures::transferFailures() {
    Fixture f;
    // The directory is missing as well as the file, so the target cannot be created.
    f.box(name::Target_FileNameBox)->setText(f.file("missing/dir/out.rmx"));
    // The four ways to transfer share one error text and differ in what follows it: the Cpy2Trgt
    // button adds nothing, the others add their own location. The menu flag says whether item
    // names an action or a button.
    struct Case {
        const char* item;
        bool menu;
        QString message;
    } cases[] = {
        {name::Cpy2Trgt, false, QStringLiteral("Path not found\r\n")},
        {name::File_Copy, true, QStringLiteral("Path not found\r\nMenuFileCopy2Traget")},
        {name::Command8, false, QStringLiteral("Path not found\r\n Command8 - Append File Click")},
        {name::File_Append, true, QStringLiteral("Path not found\r\nin Module File_Append_Click")},
    };
    for (const Case& c : cases) {
        f.desktop.messages.clear();
        if (c.menu)
            f.form().action(c.item)->trigger();
        else
            f.form().button(c.item)->click();
        QCOMPARE(f.prompts(), QStringList{c.message});
    }
}

// The source file dragged onto the TARGET box, or named there by another
// name: each transfer refuses, with a message, and the source keeps its lines.
void TestFileFeatures::transferRefusesTheSource() {
    Fixture f;
    const QByteArray data("ann 123\r\nbob 456\r\n");
    const QString source = f.file("data.txt");
    write_file(source, data);
    QVERIFY(QFile::link(source, f.file("alias.txt")));
    // A hard link has a path of its own and does not point back to the first name, so comparing
    // resolved paths would not find it out. Both names lead to the same file, and writing to one
    // changes the other.
    QCOMPARE(::link(source.toLocal8Bit().constData(), f.file("hard.txt").toLocal8Bit().constData()), 0);
    f.choose_source(source);
    QVERIFY(f.search(QStringLiteral("ann")));
    // There must be results to transfer, so that the refusals below do not come from an empty
    // window.
    QCOMPARE(f.pad(), QStringLiteral("ann 123\n"));

    QVERIFY(f.drop(f.box(name::Target_FileNameBox), box_drag_data(QLatin1String(name::FileBox_Name))));
    // The three names of the source, each with four ways to transfer, make twelve refusals.
    for (const QString& target : {source, f.file("alias.txt"), f.file("hard.txt")}) {
        f.box(name::Target_FileNameBox)->setText(target);
        // The message shows the target under the name given in the box, so for the two links it is
        // the link's name and not that of the source.
        const QString refused = target + QStringLiteral(": input file is also the output\r\n");
        struct Case {
            const char* item;
            bool menu;
            QString message;
        } cases[] = {
            {name::Cpy2Trgt, false, refused},
            {name::File_Copy, true, refused + QStringLiteral("MenuFileCopy2Traget")},
            {name::Command8, false, refused + QStringLiteral(" Command8 - Append File Click")},
            {name::File_Append, true, refused + QStringLiteral("in Module File_Append_Click")},
        };
        for (const Case& c : cases) {
            f.desktop.messages.clear();
            if (c.menu)
                f.form().action(c.item)->trigger();
            else
                f.form().button(c.item)->click();
            QCOMPARE(f.prompts(), QStringList{c.message});
            // Checked after every attempt and not once at the end, so a failure shows which way of
            // writing touched the source.
            QCOMPARE(read_file(source), data);
        }
    }
    // Another target takes the results.
    f.box(name::Target_FileNameBox)->setText(f.file("out.rmx"));
    f.desktop.messages.clear();
    f.form().button(name::Cpy2Trgt)->click();
    QVERIFY(f.prompts().isEmpty());
    // The results line with its CR LF, and the further CR LF that a transfer adds to a window
    // ending in a line break.
    QCOMPARE(read_file(f.file("out.rmx")), QByteArray("ann 123\r\n\r\n"));
}

// Copy to writes the bytes of the results as temp.rmx holds them (a
// Windows-1252 line, U+2028 and U+2029 inside a line), and the window's text
// as UTF-8 only where the user put it: a date stamp, a typed line.
void TestFileFeatures::transferWritesTheResultsAsFound() {
    Fixture f;
    const QString source = f.file("mixed.txt");
    // The literals are cut after A8 and A9 because a hexadecimal escape takes in every hexadecimal
    // digit that follows: "\xA8b" would be read as one number. The byte E9 followed by a space is
    // not valid UTF-8, and the last line ends in a bare LF.
    write_file(source,
               "caf\xE9 match \x93quoted\x94\r\n"
               "plain match\r\n"
               "skip\r\n"
               "a\xE2\x80\xA8"
               "b\xE2\x80\xA9"
               "c match\r\n"
               "\xC3\xA9t\xC3\xA9 match\n");
    f.choose_source(source);
    QVERIFY(f.search(QStringLiteral("match")));
    const QByteArray results = f.results_file();
    // The line "skip" is left out, the others keep their bytes, and the bare LF at the end of the
    // source has become CR LF.
    QCOMPARE(results, QByteArray("caf\xE9 match \x93quoted\x94\r\nplain match\r\n"
                                 "a\xE2\x80\xA8"
                                 "b\xE2\x80\xA9"
                                 "c match\r\n\xC3\xA9t\xC3\xA9 match\r\n"));
    const QString target = f.file("out.rmx");
    f.box(name::Target_FileNameBox)->setText(target);
    f.form().button(name::Cpy2Trgt)->click();
    // This is the check the test is about: had the text gone through the window, E9 would come out
    // as the two bytes C3 A9.
    QCOMPARE(read_file(target), results + "\r\n");

    // A stamp at the top and a line typed at the end are the window's text;
    // the results between them keep their bytes.
    f.form().action(name::Paste_TimeDate)->trigger();
    QPlainTextEdit* pad = f.form().pad_text();
    // The typed line has to go behind the results; a key pressed inside one of them would turn it
    // into window text.
    pad->moveCursor(QTextCursor::End);
    QTest::keyClicks(pad, QStringLiteral("typed caf"));
    // The é is sent as one key event that carries its text, while the plain letters before it can
    // go through keyClicks.
    QTest::sendKeyEvent(QTest::Click, pad, Qt::Key_Eacute, QStringLiteral("\u00E9"), Qt::NoModifier);
    f.form().action(name::File_Copy)->trigger();
    // The date and the time come from the recording desktop, so the expected stamp does not depend
    // on the real clock.
    const QByteArray stamp =
        "Date: " + f.desktop.date.toUtf8() + " TimeStamped:   " + f.desktop.time.toUtf8() + "\r\n";
    // The window now ends in a typed line without a break, so the CR LF that a transfer adds
    // closes this line and leaves no empty one.
    QCOMPARE(read_file(target), stamp + results + "typed caf\xC3\xA9\r\n");

    // An edited line is the window's text; Clear All forgets the rest.
    QTextCursor line(pad->document()->findBlockByNumber(1));
    // Block 1 is the first line of the results, because the stamp fills block 0.
    line.movePosition(QTextCursor::EndOfBlock);
    line.insertText(QStringLiteral("!"));
    f.form().action(name::File_Copy)->trigger();
    // Just the edited line changes its bytes: E9 becomes C3 A9, and the quotes 93 and 94 become E2
    // 80 9C and E2 80 9D. From "plain" on, the bytes are those of the results file, as before.
    QCOMPARE(read_file(target), stamp + "caf\xC3\xA9 match \xE2\x80\x9Cquoted\xE2\x80\x9D!\r\n" +
                                    results.mid(results.indexOf("plain")) + "typed caf\xC3\xA9\r\n");
    f.form().button(name::command1)->click();
    // After Clear All the same word that came from the file as E9 is the window's own text, and so
    // it is written as UTF-8.
    pad->insertPlainText(QStringLiteral("caf\u00E9"));
    f.form().action(name::File_Copy)->trigger();
    QVERIFY(f.prompts().isEmpty());
    QCOMPARE(read_file(target), QByteArray("caf\xC3\xA9\r\n"));
}

// Searching to the end empties the window whenever it fills: what it holds
// at the end, the last results of temp.rmx, keeps its bytes.
void TestFileFeatures::transferAfterTheWindowWasEmptied() {
    Fixture f;
    QByteArray lines;
    // The running number makes each line different, so the checks at the end can tell which part
    // of the file was written.
    for (int n = 0; n < 4000; ++n) lines += "caf\xE9 match " + QByteArray::number(n) + "\r\n";
    write_file(f.file("big.txt"), lines);
    f.choose_source(f.file("big.txt"));
    // Set before the search, so that it goes through the 4000 lines without stopping for an
    // answer; the handlers for such a question are not queued here.
    f.form().action(name::SetNoPromptSearch)->trigger();
    QVERIFY(f.search(QStringLiteral("match")));
    // The results file has everything, also what the window no longer shows.
    QCOMPARE(f.results_file(), lines);
    const QString target = f.file("out.rmx");
    f.box(name::Target_FileNameBox)->setText(target);
    f.form().button(name::Cpy2Trgt)->click();
    const QByteArray written = read_file(target);
    // Proof that the window was emptied on the way: had it kept all 4000 lines, the copy would be
    // two bytes longer than the source.
    QVERIFY(written.size() < lines.size() / 2);
    QVERIFY(written.endsWith("\r\n\r\n"));
    // Without the two bytes added by the transfer, the copy must be the very end of the source,
    // byte for byte.
    QVERIFY(lines.endsWith(written.chopped(2)));
    // The line break in front shows that the copy begins at the start of a line and not in the
    // middle of one.
    QVERIFY(lines.contains("\r\n" + written.chopped(2)));
}

// The slots defined below this line are found as well, since the class declared above lists them.
QTEST_MAIN(TestFileFeatures)
// The ">" buttons open at the first file type; the menu items at the one
// chosen last in either dialog; a cancelled dialog changes nothing.
void TestFileFeatures::menuItemsOpenAtTheFileTypeLastChosen() {
    Fixture f;
    f.desktop.file_answers.push_back(f.file("list.csv"));
    // The file type is answered by its number in the filter, counted from 1, and goes with the
    // file answer queued just before it.
    f.desktop.filter_answers.push_back(5);
    f.form().action(name::Select_Source_file)->trigger();
    f.form().action(name::Select_Target_File)->trigger();  // cancelled
    f.desktop.file_answers.push_back(f.file("out.dat"));
    f.desktop.filter_answers.push_back(6);
    f.form().action(name::Select_Target_File)->trigger();
    f.form().action(name::Select_Source_file)->trigger();
    f.form().button(name::ReDefTargetFile)->click();
    f.form().action(name::Select_Target_File)->trigger();
    std::vector<int> opened_at;
    for (const auto& call : f.desktop.file_dialogs) opened_at.push_back(call.filter_index);
    // In order: the first dialog opens at 1 and answers 5; the cancelled one and the next open at
    // 5, and the latter answers 6; the source item opens at 6. The button then opens at 1, and the
    // last menu item follows it to 1 although both were cancelled, so the opening itself sets the
    // type.
    QCOMPARE(opened_at, (std::vector<int>{1, 5, 5, 6, 1, 1}));
}

// Gives a null pointer as long as no file dialog is on the screen, which lets the caller ask again
// until there is one.
QFileDialog* visible_file_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The desktop's own file dialog lists each file type once, as the filter
// writes it; "All Files (*.*)" shows a name without "."; the answer names the
// file type the user chose.
void TestFileFeatures::realDialogListsEachFileTypeOnce() {
    QTemporaryDir dir;
    write_file(dir.path() + QStringLiteral("/README"), "x");
    write_file(dir.path() + QStringLiteral("/notes.txt"), "x");
    QtDesktop desktop;
    QStringList entries;
    QStringList listed;
    // The timer is set before open_file() is called, because that call does not return until the
    // dialog is closed. The lambda runs in the dialog's own event loop and fills the two lists for
    // the checks made afterwards.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = visible_file_dialog()));
        // Whatever fails below, the dialog closes (cancelled unless accepted).
        const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> closer(dialog, [](QFileDialog* d) {
            // An accepted dialog is already hidden at this point, so it is not turned into a
            // cancelled one.
            if (d->isVisible()) d->reject();
        });
        // The combo box, the list and the edit are found by the object names that Qt's own file
        // dialog uses, so the test needs that dialog and not one of the platform.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        for (int i = 0; i < types->count(); ++i) entries << types->itemText(i);
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(view);
        // The directory is read in the background, so the rows are waited for. Two of them mean
        // that README is listed although its name has no dot.
        QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) == 2);
        for (int r = 0; r < 2; ++r) listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        types->setCurrentIndex(1);
        // Setting the index from code does not send activated, which stands for a choice made by
        // the user, so the signal is sent by hand.
        emit types->activated(1);
        // The text filter leaves notes.txt alone, which shows that the choice has taken effect
        // before the name is entered.
        QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) == 1);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("notes.txt"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto chosen =
        desktop.open_file(QStringLiteral("Select Source File"), QLatin1String(files::kFileFilter), 1,
                          dir.path() + QStringLiteral("/README"));
    QCOMPARE(entries, (QStringList{QStringLiteral("All Files (*.*)"), QStringLiteral("Text (*.txt)"),
                                   QStringLiteral("Rummix (*.rmx)"), QStringLiteral("HTM (*.htm)"),
                                   QStringLiteral("Delimited (*.csv)"), QStringLiteral("Data (*.dat)")}));
    // The order of the view is not part of the check. Sorted by character code, README comes
    // before notes.txt, because capitals come first.
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("README"), QStringLiteral("notes.txt")}));
    QVERIFY(chosen);
    QCOMPARE(chosen->path, dir.path() + QStringLiteral("/notes.txt"));
    // The combo box counts from 0 and the desktop from 1, so the entry with index 1 comes back as
    // 2, though the dialog was opened at 1.
    QCOMPARE(chosen->filter_index, 2);
}

#include "test_file_features.moc"
