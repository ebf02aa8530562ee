// Sources the window must handle with care: the work or results file named
// as the SOURCE, a FIFO whose writer is slow or silent or that no thread can
// be started to read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/base/worker.h"
#include "fake_desktop.h"
#include "gui/search/search_controller.h"
#include "search_bench.h"
#include "test_form.h"

using namespace rummix;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

using Bench = test::SearchBench;

// While it lives, no thread can be started for the program's work.
struct NoThreads {
    NoThreads() { Worker::refuse_threads(true); }
    ~NoThreads() { Worker::refuse_threads(false); }
};

}  // namespace

class TestSearchSources : public QObject {
    Q_OBJECT
private slots:
    void source_is_an_output_file_data();
    void source_is_an_output_file();
    void fifo_keeps_the_window_alive();
    void no_thread_to_read_a_fifo();
    void compressed_source();
};

void TestSearchSources::source_is_an_output_file_data() {
    QTest::addColumn<QString>("name");
    // (The results file may be the source: it is replaced only once the
    // source is read; see test_file_rules.)
    QTest::newRow("work file") << QStringLiteral("temp.bak");
}

// The failure path with a message that names the file; both files keep their bytes.
void TestSearchSources::source_is_an_output_file() {
    QFETCH(QString, name);
    Bench b;
    write_file(b.path(QStringLiteral("temp.bak")), "cat in work\r\n");
    write_file(b.path(QStringLiteral("temp.rmx")), "cat in results\r\n");
    b.state.source_path = b.path(name).toStdString();
    b.form.find->setText(QStringLiteral("cat"));
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();
    QVERIFY(!ended.isEmpty() || ended.wait(5000));

    QCOMPARE(b.desktop.messages.size(), 1u);
    QCOMPARE(b.desktop.messages[0].prompt,
             QStringLiteral("Error #  75\r\n") + b.path(name) +
                 QStringLiteral(": input file is also the output\r\nOpen_File_ForSearch"));
    QCOMPARE(read_file(b.path(QStringLiteral("temp.bak"))), QByteArray("cat in work\r\n"));
    QCOMPARE(read_file(b.path(QStringLiteral("temp.rmx"))), QByteArray("cat in results\r\n"));
    QCOMPARE(b.form.pad->toPlainText(), QString());
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
}

// While the FIFO has no writer the window answers its events; what the
// writer sends is found; a second run over a silent FIFO ends at STOP.
void TestSearchSources::fifo_keeps_the_window_alive() {
    Bench b;
    const QString fifo = b.path(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    b.state.source_path = fifo.toStdString();
    b.form.find->setText(QStringLiteral("error"));
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();

    // The event loop turns while nobody writes: a timer fires on time.
    QElapsedTimer clock;
    clock.start();
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 2000);
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(ended.isEmpty());
    QCOMPARE(b.form.go->text(), QStringLiteral("STOP"));

    const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY);
    QVERIFY(fd >= 0);
    const char text[] = "one\r\nan error here\r\nthree\r\n";
    QCOMPARE(::write(fd, text, sizeof text - 1), ssize_t(sizeof text - 1));
    ::close(fd);
    QVERIFY(!ended.isEmpty() || ended.wait(5000));
    QCOMPARE(b.form.pad->toPlainText(), QStringLiteral("an error here\n"));
    QCOMPARE(read_file(b.path(QStringLiteral("temp.rmx"))), QByteArray("an error here\r\n"));
    QVERIFY(b.desktop.messages.empty());

    // A writer that never comes: STOP ends the run at once.
    b.form.go->click();
    QTest::qWait(50);
    QCOMPARE(ended.size(), 1);
    clock.restart();
    b.form.go->click();  // STOP
    QCOMPARE(ended.size(), 2);
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
    QCOMPARE(read_file(b.path(QStringLiteral("temp.rmx"))), QByteArray("an error here\r\n"));
    QVERIFY(b.desktop.messages.empty());
}

// A FIFO is read by a thread of its own. When none can be started the run
// ends with the common message under the run's location, not with the
// full-window message; temp.rmx keeps what it had.
void TestSearchSources::no_thread_to_read_a_fifo() {
    Bench b;
    const QString fifo = b.path(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    write_file(b.path(QStringLiteral("temp.rmx")), "OLD\r\n");
    b.state.source_path = fifo.toStdString();
    b.form.find->setText(QStringLiteral("cat"));
    QSignalSpy ended(b.search, &SearchController::run_ended);
    {
        NoThreads none;
        b.form.go->click();
        QVERIFY(!ended.isEmpty() || ended.wait(5000));
    }
    QCOMPARE(b.desktop.messages.size(), 1u);
    QCOMPARE(b.desktop.messages[0].prompt,
             QStringLiteral("Error #  7\r\nA thread could not be started\r\nOpen_File_ForSearch"));
    QCOMPARE(read_file(b.path(QStringLiteral("temp.rmx"))), QByteArray("OLD\r\n"));
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
}

// A gzipped source: its text is searched and the status box says how it
// was read; damaged data ends the run with a message that names the file,
// and what was found before stays in the window.
void TestSearchSources::compressed_source() {
    Bench b;
    write_file(b.path(QStringLiteral("log.txt")), "one cat\r\ntwo dog\r\nthree cat\r\n");
    const std::string dir = QFileInfo(b.path(QStringLiteral("log.txt"))).absolutePath().toStdString();
    QCOMPARE(std::system(
                 ("cd '" + dir + "' && gzip -c log.txt > log.gz && cp log.gz cut.gz && printf junk >> cut.gz")
                     .c_str()),
             0);
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.state.source_path = b.path(QStringLiteral("log.gz")).toStdString();
    b.form.find->setText(QStringLiteral("cat"));
    b.form.go->click();
    QVERIFY(!ended.isEmpty() || ended.wait(5000));
    QCOMPARE(b.form.pad->toPlainText(), QStringLiteral("one cat\nthree cat\n"));
    QVERIFY2(b.form.status_box->toPlainText().endsWith(QStringLiteral("     Source read as gzip")),
             qPrintable(b.form.status_box->toPlainText()));
    QVERIFY(b.desktop.messages.empty());

    ended.clear();
    b.state.source_path = b.path(QStringLiteral("cut.gz")).toStdString();
    b.form.go->click();
    QVERIFY(!ended.isEmpty() || ended.wait(5000));
    QCOMPARE(b.desktop.messages.size(), 1u);
    const QString offset = QString::number(QFileInfo(b.path(QStringLiteral("log.gz"))).size());
    QCOMPARE(b.desktop.messages[0].prompt, QStringLiteral("Error #  57\r\n") +
                                               b.path(QStringLiteral("cut.gz")) +
                                               QStringLiteral(": damaged gzip data at offset ") + offset +
                                               QStringLiteral("\r\nOpen_File_ForSearch"));
    QCOMPARE(b.form.pad->toPlainText(), QStringLiteral("one cat\nthree cat\n"));
}

QTEST_MAIN(TestSearchSources)
#include "test_search_sources.moc"
