// A Comma Delimited search in the window: the STATUS window with its
// measuring and blank-line notes, and the hard-error prompt.
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/base/errors.h"
#include "fake_desktop.h"
#include "gui/search/search_controller.h"
#include "test_form.h"

using namespace rummix;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// Records, for each modeless window shown, its title and the text of its box,
// and follows that box's text while the window lives.
struct RecordingDesktop : test::FakeDesktop {
    QStringList shown;
    QString latest;
    void show_modeless(QWidget* window) override {
        auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("StatusText"));
        shown << window->windowTitle() + QStringLiteral(": ") + (box ? box->toPlainText() : QString());
        if (box) {
            latest = box->toPlainText();
            QObject::connect(box, &QPlainTextEdit::textChanged, box,
                             [this, box] { latest = box->toPlainText(); });
        }
        FakeDesktop::show_modeless(window);
    }
};

struct Bench {
    QTemporaryDir dir;
    AppState state;
    RecordingDesktop desktop;
    test::TestForm form;
    SearchController* search;

    explicit Bench(const QByteArray& source) {
        state.settings.temp_dir = dir.path().toStdString();
        state.csv_mode = true;
        write_file(dir.filePath(QStringLiteral("src.csv")), source);
        state.source_path = dir.filePath(QStringLiteral("src.csv")).toStdString();
        write_file(rmx(), "OLD\r\n");
        search = new SearchController(&form, state, desktop);
        search->set_slice_budget(std::chrono::nanoseconds(0));
    }
    QString rmx() const { return dir.filePath(QStringLiteral("temp.rmx")); }
    QWidget* status_window() const { return form.findChild<QWidget*>(QStringLiteral("Status_Form")); }
};

}  // namespace

class TestSearchCsv : public QObject {
    Q_OBJECT
private slots:
    void status_window_notes();
    void hard_error_data();
    void hard_error();
};

void TestSearchCsv::status_window_notes() {
    Bench b("ab,c,d\r\n\r\nx\r\nabc,de,f\r\n");
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();
    QVERIFY(ended.wait(20000));
    QCOMPARE(b.desktop.shown, (QStringList{"STATUS: Measuring CSV records for formatting.",
                                           "STATUS: Blank line at line = 1"}));
    // The notes follow each other with no separator.
    QCOMPARE(b.desktop.latest, QStringLiteral("Blank line at line = 1Blank line at line = 1"));
    QVERIFY(!b.status_window());  // closed at the end of the run
    QCOMPARE(read_file(b.rmx()), QByteArray("ab       c       d\r\nabc      de      f\r\n"));
    QCOMPARE(b.form.pad->toPlainText(), QStringLiteral("ab       c       d\nabc      de      f\n"));
}

void TestSearchCsv::hard_error_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("program_ended");
    QTest::addColumn<QByteArray>("rmx");

    // "Try to Continue" sets the line aside as blank and the run ends normally.
    QTest::newRow("try to continue") << "Continue" << false << QByteArray("abc\r\nzzzz\r\n");
    QTest::newRow("END") << "Command2" << true << QByteArray("OLD\r\n");
}

void TestSearchCsv::hard_error() {
    QFETCH(QString, button);
    QFETCH(bool, program_ended);
    QFETCH(QByteArray, rmx);
    // With a spacing of -2 the widest first field would get -1 blanks.
    Bench b("ab,c\r\nabc,d\r\nzzzz\r\n");
    b.state.settings.csv_spacing = -2;
    QString failing;
    b.desktop.modal_handlers.push_back([&](QDialog* d) {
        failing = d->findChild<QPlainTextEdit*>(QStringLiteral("StatusText"))->toPlainText();
        QTest::mouseClick(d->findChild<QAbstractButton*>(button), Qt::LeftButton);
    });
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();
    QVERIFY(ended.wait(20000));

    QCOMPARE(b.desktop.messages.size(), 1u);
    QCOMPARE(b.desktop.messages[0].prompt,
             QString::fromStdString(common_error_message(Error::of(5), " Function CVS_MakeTextString ")));
    QCOMPARE(b.desktop.modal_titles, QStringList{QStringLiteral("CSV Hard Error ")});
    QCOMPARE(failing, QStringLiteral("abc,d"));
    QCOMPARE(b.desktop.ended, program_ended);
    QCOMPARE(read_file(b.rmx()), rmx);
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
}

QTEST_MAIN(TestSearchCsv)
#include "test_search_csv.moc"
