/*
 * Drives the configuration dialogs against a real temporary directory and then compares the files,
 * messages and launches they leave. A test queues handlers on the recording desktop before it
 * opens a modal dialog; each handler runs inside the opening call and plays the user, so the
 * outcome can be checked as soon as the call returns. A failed check inside a handler leaves only
 * the handler, while the test is still marked as failed. The re-read dialog is modeless and needs
 * no handler, so the tests work on it directly and wait for the event loop.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/app/state.h"
#include "fake_desktop.h"
#include "gui/config/edit_ini.h"
#include "gui/config/makedir.h"
#include "gui/config/rreadini.h"
#include "gui/config/tempdir.h"
#include "test_form.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::child;
using rummix::test::FakeDesktop;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// A program directory with its configuration file.
struct Program {
    QTemporaryDir dir;
    AppState state;
    explicit Program(const QByteArray& ini = "T\r\n") {
        state.program_dir = dir.path().toStdString();
        // Joined with a backslash, while the file itself is written through QTemporaryDir's path;
        // the tests expect both to lead to the same file.
        state.config_file = state.program_dir + "\\RUMMIX.INI";
        // A null array, QByteArray{}, means no file at all, whereas an empty but non-null one
        // would write an empty file.
        if (!ini.isNull()) write_file(dir.filePath("RUMMIX.INI"), ini);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

class ConfigDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void tempdirEnablingAndCancel();
    void tempdirOkAppendsEachChoice();
    void tempdirOkWithoutConfigurationFile();
    void tempdirFailedAppendKeepsDialogOpen();
    void tempdirMakeItNow();
    void makedirReportsAndCloses();
    void rereadIsModelessAndRequestsUpdate();
    void editConfigurationLaunchesEditor();
    void menuActionsInstalled();
};

void ConfigDialogsTest::tempdirEnablingAndCancel() {
    Program p;
    FakeDesktop desk;
    desk.modal_handlers.push_back([](QDialog* d) {
        QVERIFY(child<QPlainTextEdit>(d, "Text2")
                    ->toPlainText()
                    .endsWith(QStringLiteral("temp.rmx\n\n\nPlease define the temp directory below.\n")));
        auto* box = child<QLineEdit>(d, "dirbox");
        auto* ok = child<QPushButton>(d, "Command1");
        QCOMPARE(box->text(), QString());
        QVERIFY(!ok->isEnabled());
        // Typed key by key, so the button must follow the edits; clearing the box has to disable
        // it again.
        QTest::keyClicks(box, "D:\\SCRATCH");
        QVERIFY(ok->isEnabled());
        box->clear();
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(box, "D:\\SCRATCH");
        child<QPushButton>(d, "Command2")->click();
    });
    QVERIFY(!define_temp_directory(nullptr, p.state, desk));  // cancelled: nothing backed up
    QCOMPARE(desk.modal_titles, QStringList{"Define Temp Directory"});
    // The typed text stays the temp directory for the run; nothing is written.
    QCOMPARE(p.state.settings.temp_dir, std::string("D:\\SCRATCH"));
    QCOMPARE(read_file(p.path("RUMMIX.INI")), QByteArray("T\r\n"));
    QVERIFY(!QFile::exists(p.path("rummix.bak")));
    QVERIFY(desk.messages.empty());

    // Opening again shows the directory in force with "OK" enabled.
    desk.modal_handlers.push_back([](QDialog* d) {
        QCOMPARE(child<QLineEdit>(d, "dirbox")->text(), QStringLiteral("D:\\SCRATCH"));
        QVERIFY(child<QPushButton>(d, "Command1")->isEnabled());
    });
    define_temp_directory(nullptr, p.state, desk);
}

// Goes through the dialog twice on one file, so that an append can be told from a rewrite and the
// backup of the second round from that of the first.
void ConfigDialogsTest::tempdirOkAppendsEachChoice() {
    Program p;
    FakeDesktop desk;
    for (const char* dir : {"C:\\ONE", "C:\\TWO"}) {
        desk.modal_handlers.push_back([dir](QDialog* d) {
            child<QLineEdit>(d, "dirbox")->setText(QString::fromLatin1(dir));
            child<QPushButton>(d, "Command1")->click();
            QVERIFY(!d->isVisible());
        });
        QVERIFY(define_temp_directory(nullptr, p.state, desk));  // a later failure names the backup
    }
    QVERIFY(desk.messages.empty());
    QCOMPARE(read_file(p.path("RUMMIX.INI")),
             QByteArray("T\r\nSET TEMP = C:\\ONE\r\n\r\nSET TEMP = C:\\TWO\r\n\r\n"));
    // One step behind the file: this copy was made before C:\TWO was appended, so it holds the
    // first choice only.
    QCOMPARE(read_file(p.path("rummix.bak")), QByteArray("T\r\nSET TEMP = C:\\ONE\r\n\r\n"));
}

void ConfigDialogsTest::tempdirOkWithoutConfigurationFile() {
    Program p(QByteArray{});
    FakeDesktop desk;
    // Fills the box when the dialog opens; with it empty OK would be disabled and click() would do
    // nothing.
    p.state.settings.temp_dir = "/tmp";
    desk.modal_handlers.push_back([](QDialog* d) { child<QPushButton>(d, "Command1")->click(); });
    define_temp_directory(nullptr, p.state, desk);
    // The failed backup is reported, and the append creates the file all the same.
    QCOMPARE(desk.messages.size(), size_t(1));
    QCOMPARE(desk.messages[0].prompt,
             QStringLiteral("Error #  53\r\nFile not found\r\nFunction Bak_ini() in Rummix's Main "));
    QCOMPARE(read_file(p.path("RUMMIX.INI")), QByteArray("SET TEMP = /tmp\r\n\r\n"));
}

void ConfigDialogsTest::tempdirFailedAppendKeepsDialogOpen() {
    Program p;
    // Only program_dir is moved to a directory that does not exist; config_file keeps the path set
    // by the constructor.
    p.state.program_dir = p.path("missing").toStdString();
    FakeDesktop desk;
    desk.modal_handlers.push_back([](QDialog* d) {
        child<QLineEdit>(d, "dirbox")->setText("C:\\X");
        child<QPushButton>(d, "Command1")->click();
        // Must be looked at inside the handler, since run_modal() closes a dialog still open once
        // the handler is done.
        QVERIFY(d->isVisible());
        child<QPushButton>(d, "Command2")->click();
    });
    define_temp_directory(nullptr, p.state, desk);
    QCOMPARE(desk.messages.size(), size_t(2));
    QCOMPARE(desk.messages[1].prompt,
             QStringLiteral("Path not found\r\nin module TempDir Make Temp directory Setting"));
}

void ConfigDialogsTest::tempdirMakeItNow() {
    Program p;
    FakeDesktop desk;
    // The parent NEW does not exist, and creating a directory must not create its parent as well.
    const QString nested = p.path("NEW") + "\\SUB";
    const QString fresh = p.path("Fresh");
    desk.modal_handlers.push_back([&](QDialog* d) {
        auto* box = child<QLineEdit>(d, "dirbox");
        auto* make = child<QPushButton>(d, "CallMakeDir");
        box->setText(nested);
        make->click();
        QVERIFY(d->isVisible());
        box->setText(fresh);
        make->click();
        make->click();  // it exists now
    });
    define_temp_directory(nullptr, p.state, desk);
    QVERIFY(!QFileInfo::exists(p.path("NEW")));
    QVERIFY(QFileInfo(fresh).isDir());
    // Three clicks give two messages: the nested path and the repeat fail, and making Fresh in
    // between is silent.
    QCOMPARE(desk.messages.size(), size_t(2));
    QCOMPARE(desk.messages[0].prompt, QStringLiteral("Path not found"));
    QCOMPARE(desk.messages[1].prompt, QStringLiteral("Path  -File access error-"));
}

// Queues both handlers up front, one for each make_directory() call below. The first confirms an
// empty box, which is reported but closes the dialog all the same; the second makes a directory
// without a message.
void ConfigDialogsTest::makedirReportsAndCloses() {
    Program p;
    FakeDesktop desk;
    const QString made = p.path("made");
    desk.modal_handlers.push_back([](QDialog* d) {
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(child<QPushButton>(d, "Command1")->isEnabled());
        child<QPushButton>(d, "Command1")->click();  // empty box
        QVERIFY(!d->isVisible());
    });
    desk.modal_handlers.push_back([&](QDialog* d) {
        child<QLineEdit>(d, "dirbox")->setText(made);
        child<QPushButton>(d, "Command1")->click();
    });
    make_directory(nullptr, p.state, desk);
    make_directory(nullptr, p.state, desk);
    QCOMPARE(desk.modal_titles, QStringList({"CREATE DIRECTORY", "CREATE DIRECTORY"}));
    QCOMPARE(desk.messages.size(), size_t(1));
    QCOMPARE(desk.messages[0].prompt, QStringLiteral("Path not found"));
    QVERIFY(QFileInfo(made).isDir());
}

void ConfigDialogsTest::rereadIsModelessAndRequestsUpdate() {
    Program p;
    FakeDesktop desk;
    auto* owner = new QWidget;
    // A QPointer turns null once the dialog is deleted, which is how the end of the dialog is seen
    // below.
    QPointer<QDialog> d = show_reread_dialog(owner, p.state, desk);
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QCOMPARE(d->windowTitle(), QStringLiteral("Re-Read RUMMIX.INI file"));
    QCOMPARE(child<QPlainTextEdit>(d, "Text1")->toPlainText(),
             QStringLiteral("Changes previously made to Rummix's INI file will now take effect.\n"));

    // The receiver unloads the window that owns the dialog, as the rebuild does.
    QSignalSpy spy(d.data(), SIGNAL(updateRequested()));
    QPointer<QWidget> owner_alive(owner);
    connect(d.data(), SIGNAL(updateRequested()), owner, SLOT(deleteLater()));
    child<QPushButton>(d, "Command1")->click();
    // The waiting checks run the event loop, which deleteLater() needs before it deletes anything.
    QTRY_COMPARE(spy.count(), 1);
    QTRY_VERIFY(d.isNull());
    QTRY_VERIFY(owner_alive.isNull());

    QPointer<QDialog> again = show_reread_dialog(nullptr, p.state, desk);
    QSignalSpy none(again.data(), SIGNAL(updateRequested()));
    child<QPushButton>(again, "Command2")->click();
    // Waits for the deletion before counting, so a signal sent at any moment up to the dialog's
    // end would show in the spy.
    QTRY_VERIFY(again.isNull());
    QCOMPARE(none.count(), 0);
}

void ConfigDialogsTest::editConfigurationLaunchesEditor() {
    Program p(QByteArray{});
    // The file is written under a lower-case name, and the editor must be given that name and not
    // the RUMMIX.INI of config_file.
    write_file(p.path("rummix.ini"), "T\r\n");
    FakeDesktop desk;
    edit_configuration(nullptr, p.state, desk);
    QCOMPARE(desk.launches.size(), size_t(1));
    QCOMPARE(desk.launches[0], QStringList({"xdg-open", p.path("rummix.ini")}));
    QVERIFY(desk.messages.empty());

    // The second launch is recorded too but reports failure, which must give one message naming
    // the file.
    desk.launch_result = false;
    edit_configuration(nullptr, p.state, desk);
    QCOMPARE(desk.messages.size(), size_t(1));
    QVERIFY(desk.messages[0].prompt.contains(p.path("rummix.ini")));
    QVERIFY(desk.messages[0].prompt.contains("could not be started"));
}

void ConfigDialogsTest::menuActionsInstalled() {
    Program p;
    FakeDesktop desk;
    QWidget window;
    for (const char* name : {"mnuDefineTempDir", "mnuMakeDirectory", "mnuEditIni", "mnuReReadIni"}) {
        auto* a = new QAction(&window);
        a->setObjectName(QString::fromLatin1(name));
        // Disabled at first, so the check after install_config_actions() shows that it enabled
        // them.
        a->setEnabled(false);
    }
    int updates = 0;
    install_config_actions(&window, p.state, desk, [&] { ++updates; });
    auto action = [&](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };
    for (const char* name : {"mnuDefineTempDir", "mnuMakeDirectory", "mnuEditIni", "mnuReReadIni"})
        QVERIFY2(action(name)->isEnabled(), name);

    // With no handlers queued, both dialogs are rejected as soon as they are shown; their titles
    // are the proof that the actions reached them.
    action("mnuDefineTempDir")->trigger();
    action("mnuMakeDirectory")->trigger();
    action("mnuEditIni")->trigger();
    QCOMPARE(desk.modal_titles, QStringList({"Define Temp Directory", "CREATE DIRECTORY"}));
    QCOMPARE(desk.launches.size(), size_t(1));

    action("mnuReReadIni")->trigger();
    // The dialog is modeless, so trigger() returns with it open, and it is found as a child of the
    // window.
    auto* reread = window.findChild<ReReadIniDialog*>(QStringLiteral("rreadini"));
    QVERIFY(reread);
    child<QPushButton>(reread, "Command1")->click();
    QTRY_COMPARE(updates, 1);
}

QTEST_MAIN(ConfigDialogsTest)
#include "test_config_dialogs.moc"
