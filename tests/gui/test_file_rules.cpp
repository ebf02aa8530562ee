// The file rules seen from the main window: Send never writes through a link
// planted in the temp directory, the last results can be searched again, and
// Copy to keeps the target's permission, owner, group, mode and links.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "fake_desktop.h"
#include "gui/app/application.h"
#include "gui/app/form1.h"
#include "gui/app/names.h"
#include "program_fixture.h"
#include "test_form.h"
#include "test_helpers.h"

using namespace rummix;
using rummix::test::child;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

constexpr uid_t kOther = 65534;  // another user (nobody)

// The program with a temp directory others may write (as /tmp is), a file
// to search and a program that stands for the word processor and the
// spreadsheet.
struct Fixture : rummix::test::ProgramFixture {
    QString temp;

    Fixture() : ProgramFixture(QStringLiteral("prog")) {
        temp = root.path() + QStringLiteral("/shared");
        QDir().mkpath(temp);
        ::chmod(QFile::encodeName(temp).constData(), 01777);
        desktop.environment = {QStringLiteral("PATH=/bin"), QStringLiteral("TEMP=") + temp};
        write_file(file("Office"), "#!/bin/sh\n");
        QFile::setPermissions(file("Office"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write_file(file("phones.txt"), "ann 123\r\nbob 456\r\nann 789\r\n");
        const QByteArray office = file("Office").toUtf8();
        write_file(file("RUMMIX.INI"),
                   "RUMMIX test\r\nDo_notShowTips\r\nWINWORD = " + office + "\r\nEXCEL = " + office + "\r\n");
        app = std::make_unique<Application>(desktop);
        app->start();
        desktop.messages.clear();
    }
    QString file(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }
    QString in_temp(const char* name) const { return temp + QLatin1Char('/') + QLatin1String(name); }
    Form1& form() { return *app->window(); }
    AppState& state() { return app->state(); }
    QStringList prompts() const { return rummix::test::message_prompts(desktop); }
    // Answers the next CONFIRMATION with OK.
    void confirm() {
        desktop.modal_handlers.push_back([](QDialog* d) { child<QPushButton>(d, "ProConfirm")->click(); });
    }
    // GO with find, to the end of the run.
    void search(const QString& find) {
        form().line_edit(name::find_text)->setText(find);
        QPushButton* go = form().button(name::Command4);
        go->click();
        QTRY_COMPARE_WITH_TIMEOUT(go->text(), QStringLiteral("GO"), 20000);
    }
};

struct stat lstat_of(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool plant_link(const QString& target, const QString& at, bool other_user) {
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) != 0)
        return false;
    return !other_user || ::lchown(QFile::encodeName(at).constData(), kOther, kOther) == 0;
}

}  // namespace

class TestFileRules : public QObject {
    Q_OBJECT
private slots:
    void sendNeverWritesThroughAPlantedLink_data();
    void sendNeverWritesThroughAPlantedLink();
    void sendFailureAfterTheTempDirDialog_data();
    void sendFailureAfterTheTempDirDialog();
    void lastResultsCanBeSearchedAgain();
    void copyToKeepsTheTargetsPermissionOwnerAndLinks();
};

void TestFileRules::sendNeverWritesThroughAPlantedLink_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::newRow("word") << QString::fromLatin1(name::msword_SendPadText) << QStringLiteral("temp.txt")
                          << QStringLiteral("Ms Word_Send Search Text from Rummix ");
    QTest::newRow("excel") << QString::fromLatin1(name::callMSExcelText) << QStringLiteral("temp.csv")
                           << QStringLiteral("Send last search results window to Excel");
}

// A link another user planted at the name stops the action with a message;
// a link of ours is replaced by the file. The file it points at keeps its
// bytes either way.
void TestFileRules::sendNeverWritesThroughAPlantedLink() {
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QString, location);
    const QByteArray n = name.toLatin1();
    Fixture f;
    const QString victim = f.file("victim.txt");
    write_file(victim, "precious\r\n");
    f.form().pad_text()->setPlainText(QStringLiteral("found line"));
    const bool excel = name == QStringLiteral("temp.csv");

    if (::geteuid() == 0) {
        QVERIFY(plant_link(victim, f.in_temp(n.constData()), true));
        if (!excel) f.confirm();
        f.form().action(item.toLatin1().constData())->trigger();
        QCOMPARE(
            f.prompts(),
            QStringList{QStringLiteral("Error #  70\r\n") + f.in_temp(n.constData()) +
                        QStringLiteral(": belongs to another user; it is left as it is\r\n") + location});
        QVERIFY(f.desktop.launches.empty());
        QVERIFY(S_ISLNK(lstat_of(f.in_temp(n.constData())).st_mode));
        QCOMPARE(read_file(victim), QByteArray("precious\r\n"));
        QFile::remove(f.in_temp(n.constData()));
        f.desktop.messages.clear();
    }

    QVERIFY(plant_link(victim, f.in_temp(n.constData()), false));
    const mode_t old = ::umask(077);
    if (!excel) f.confirm();
    f.form().action(item.toLatin1().constData())->trigger();
    ::umask(old);
    QCOMPARE(f.prompts(), QStringList());
    QCOMPARE(f.desktop.launches.size(), size_t(1));
    QCOMPARE(read_file(victim), QByteArray("precious\r\n"));
    QCOMPARE(read_file(f.in_temp(n.constData())), QByteArray("found line\r\n"));
    QVERIFY(S_ISREG(lstat_of(f.in_temp(n.constData())).st_mode));
    QCOMPARE(lstat_of(f.in_temp(n.constData())).st_mode & 0777, mode_t(0600));
}

// File > File > "Source  File = Last Search Results File ", then GO: the run
// reads the last results and replaces them with its own.
void TestFileRules::sendFailureAfterTheTempDirDialog_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("location");
    const QString word = QString::fromLatin1(name::msword_SendPadText);
    const QString excel = QString::fromLatin1(name::callMSExcelText);
    const QString backup = QStringLiteral("Function Bak_ini() in Rummix's Main ");
    QTest::newRow("word, OK") << word << QStringLiteral("temp.txt") << true << backup;
    QTest::newRow("word, cancelled") << word << QStringLiteral("temp.txt") << false
                                     << QStringLiteral("Ms Word_Send Search Text from Rummix ");
    QTest::newRow("excel, OK") << excel << QStringLiteral("temp.csv") << true << backup;
    QTest::newRow("excel, cancelled") << excel << QStringLiteral("temp.csv") << false
                                      << QStringLiteral("Send last search results window to Excel");
}

// With no temp directory the entry opens the temp directory dialog, whose OK
// backs up the configuration: a file that then cannot be written is reported
// under the backup's location. A cancelled dialog (the directory typed stays
// in force) leaves the entry's own.
void TestFileRules::sendFailureAfterTheTempDirDialog() {
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(QString, location);
    Fixture f;
    QVERIFY(QDir(f.temp).removeRecursively());
    const QString chosen = f.file("chosen");
    QVERIFY(QDir().mkpath(chosen + QLatin1Char('/') + name));  // a directory where the file goes
    f.form().pad_text()->setPlainText(QStringLiteral("found line"));
    const bool word = name == QStringLiteral("temp.txt");
    if (word) f.confirm();
    f.desktop.modal_handlers.push_back([&](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("tempdir"));
        child<QLineEdit>(d, "dirbox")->setText(chosen);
        child<QPushButton>(d, ok ? "Command1" : "Command2")->click();
    });
    if (word) f.confirm();
    f.form().action(item.toLatin1().constData())->trigger();
    QCOMPARE(f.prompts(), QStringList{QStringLiteral("Error #  75\r\n") + chosen + QLatin1Char('/') + name +
                                      QStringLiteral(": Path  -File access error-\r\n") + location});
    QVERIFY(f.desktop.launches.empty());
}

void TestFileRules::lastResultsCanBeSearchedAgain() {
    Fixture f;
    f.state().source_path = f.file("phones.txt").toStdString();
    f.search(QStringLiteral("ann"));
    QCOMPARE(f.form().pad_text()->toPlainText(), QStringLiteral("ann 123\nann 789\n"));
    QCOMPARE(read_file(f.in_temp("temp.rmx")), QByteArray("ann 123\r\nann 789\r\n"));

    f.form().action(name::Filesubsearch)->trigger();
    f.search(QStringLiteral("789"));
    QCOMPARE(f.prompts(), QStringList());
    QCOMPARE(f.form().pad_text()->toPlainText(), QStringLiteral("ann 789\n"));
    QCOMPARE(read_file(f.in_temp("temp.rmx")), QByteArray("ann 789\r\n"));
    QCOMPARE(read_file(f.in_temp("temp.bak")), QByteArray("ann 789\r\n"));
    // And again: the results keep shrinking, nothing is lost on the way.
    f.search(QStringLiteral("nobody"));
    QCOMPARE(f.prompts(), QStringList());
    QCOMPARE(read_file(f.in_temp("temp.rmx")), QByteArray());
}

// Copy to a target with a second hard link, owned by another user, mode
// 0660: both names get the text, owner, group and mode stay. A read-only
// target is refused as Append to refuses it.
void TestFileRules::copyToKeepsTheTargetsPermissionOwnerAndLinks() {
    Fixture f;
    const QString target = f.file("shared.rmx");
    const QString second = f.file("second.rmx");
    write_file(target, "old contents\r\n");
    QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()) == 0);
    ::chmod(QFile::encodeName(target).constData(), 0660);
    const bool root = ::geteuid() == 0;
    if (root) QVERIFY(::chown(QFile::encodeName(target).constData(), kOther, kOther) == 0);
    const struct stat before = lstat_of(target);
    f.form().line_edit(name::Target_FileNameBox)->setText(target);
    f.form().pad_text()->setPlainText(QStringLiteral("ann 123"));
    f.form().button(name::Cpy2Trgt)->click();
    QCOMPARE(f.prompts(), QStringList());
    QCOMPARE(read_file(second), QByteArray("ann 123\r\n"));
    const struct stat after = lstat_of(target);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_nlink, nlink_t(2));
    QCOMPARE(after.st_mode & 07777, mode_t(0660));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);

    if (root) return;  // root writes whatever the mode says, with Append to as well
    ::chmod(QFile::encodeName(target).constData(), 0444);
    f.form().button(name::Cpy2Trgt)->click();
    QCOMPARE(f.prompts(), QStringList{QStringLiteral("Permission denied\r\n")});
    QCOMPARE(read_file(target), QByteArray("ann 123\r\n"));
}

QTEST_MAIN(TestFileRules)
#include "test_file_rules.moc"
