// The search run as the main window drives it: GO/STOP, Enter, Fast/Show,
// status texts, the results file and the failure path.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include "core/base/errors.h"
#include "fake_desktop.h"
#include "gui/app/form1.h"
#include "gui/platform/qt_desktop.h"
#include "gui/search/fpoption.h"
#include "gui/search/search_controller.h"
#include "search_bench.h"
#include "test_form.h"

using namespace rummix;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// The search bench with the source and run helpers these tests share.
struct Bench : test::SearchBench {
    QString rmx() const { return path(QStringLiteral("temp.rmx")); }
    void source(const QByteArray& bytes) {
        write_file(path(QStringLiteral("src.txt")), bytes);
        state.source_path = path(QStringLiteral("src.txt")).toStdString();
    }
    // Many slices for a small file: one unit of work each, a tiny read buffer.
    void slow() {
        search->set_slice_budget(std::chrono::nanoseconds(0));
        search->set_read_buffer(64);
    }
    // Presses GO and waits for the run to end.
    bool run() {
        QSignalSpy ended(search, &SearchController::run_ended);
        form.go->click();
        return ended.count() > 0 || ended.wait(20000);
    }
    QString status_box() const { return form.status_box->toPlainText(); }
    int pad_lines() const { return form.pad->toPlainText().count(QLatin1Char('\n')); }
};

// 2000 lines; every 20th holds "cat", every 20th (another) holds "dog".
QByteArray long_source(int lines = 2000) {
    QByteArray b;
    for (int i = 1; i <= lines; ++i) {
        b += "line " + QByteArray::number(i);
        if (i % 20 == 0) b += " cat";
        if (i % 20 == 10) b += " dog";
        b += "\r\n";
    }
    return b;
}

const QRegularExpression kStatusLine(
    QStringLiteral("^SEARCH STATUS:     Lines Searched:  (\\d+)     %Done: (\\d+)    Time: 0$"));

}  // namespace

class TestSearchRun : public QObject {
    Q_OBJECT
private slots:
    void small_file();
    void status_updates_during_run();
    void zero_length_file();
    void failures_data();
    void failures();
    void stop_mid_run();
    void enter_while_running_restarts();
    void fast_and_show();
    void menu_items_set_search_to_end();
    void elapsed_time_across_midnight();
    void desktop_timer_is_local_time_of_day();
    void in_the_main_window();
    void waits_behind_dialogs();
};

void TestSearchRun::small_file() {
    Bench b;
    b.source("alpha cat\r\nbeta\r\nCat gamma concatenate\r\n");
    write_file(b.rmx(), "OLD\r\n");
    b.form.find->setText(QStringLiteral("cat"));
    b.form.not_term->setText(QStringLiteral("concat"));
    b.form.pad->setPlainText(QStringLiteral("earlier text\n"));
    QVERIFY(b.run());

    QCOMPARE(b.form.pad->toPlainText(), QStringLiteral("alpha cat\n"));
    QCOMPARE(read_file(b.rmx()), QByteArray("alpha cat\r\n"));
    QCOMPARE(read_file(b.path(QStringLiteral("temp.bak"))), QByteArray("alpha cat\r\n"));
    // Fewer lines than the status interval: no update, so "Time: " has nothing after it.
    const QString final_text =
        QStringLiteral("SEARCH STATUS:     Lines Searched:  3     %Done: 100    Time:     Lines Found:   1");
    QCOMPARE(b.status_box(), final_text);
    QCOMPARE(QString::fromStdString(b.state.saved_status_text), final_text);
    QCOMPARE(b.form.panel_texts(), (QStringList{"Lines: 3", "%Done: 100", "Time: ", "Found: 1"}));
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
    QVERIFY(!b.state.search_running);
    QCOMPARE(b.state.lines_found, 1);
    QVERIFY(b.desktop.messages.empty());
}

void TestSearchRun::status_updates_during_run() {
    Bench b;
    b.slow();
    b.source(long_source());
    b.state.settings.status_interval = 50;
    b.form.find->setText(QStringLiteral("CAT"));
    QStringList seen;
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();
    QCOMPARE(b.form.go->text(), QStringLiteral("STOP"));
    QVERIFY(b.state.search_running);
    // Watch the status box between slices, as a user would see it.
    while (ended.isEmpty()) {
        const QString s = b.status_box();
        if (!s.isEmpty() && (seen.isEmpty() || seen.last() != s)) seen << s;
        QTest::qWait(0);
    }
    QVERIFY(seen.size() >= 3);
    for (const QString& s : seen.first(seen.size() - 1)) {
        auto m = kStatusLine.match(s);
        QVERIFY2(m.hasMatch(), qPrintable(s));
        QCOMPARE(m.captured(1).toInt() % 50, 0);
    }
    QCOMPARE(b.status_box(),
             QStringLiteral(
                 "SEARCH STATUS:     Lines Searched:  2000     %Done: 100    Time: 0    Lines Found:   100"));
    QCOMPARE(b.form.panel_texts(), (QStringList{"Lines: 2000", "%Done: 100", "Time: 0", "Found: 100"}));
    QCOMPARE(b.pad_lines(), 100);
}

void TestSearchRun::zero_length_file() {
    Bench b;
    b.source(QByteArray());
    write_file(b.rmx(), "OLD\r\n");
    b.form.find->setText(QStringLiteral("x"));
    QVERIFY(b.run());
    QCOMPARE(b.form.pad->toPlainText(), QStringLiteral("No data in file - zero lenth.\n"));
    QCOMPARE(read_file(b.rmx()), QByteArray());
    QCOMPARE(
        b.status_box(),
        QStringLiteral("SEARCH STATUS:     Lines Searched:  0     %Done: 100    Time:     Lines Found:   0"));
    QVERIFY(b.desktop.messages.empty());
}

void TestSearchRun::failures_data() {
    QTest::addColumn<QString>("source");    // relative to the test's directory
    QTest::addColumn<QString>("temp_dir");  // "" for the test's directory
    QTest::addColumn<QString>("message");

    QTest::newRow("missing source") << "nothing.txt"
                                    << ""
                                    << "Error #  53\r\nFile not found\r\nOpen_File_ForSearch";
    QTest::newRow("source is a directory")
        << "."
        << "" << QString::fromStdString(common_error_message(Error::of(75), "Open_File_ForSearch"));
    QTest::newRow("temp directory missing") << "src.txt"
                                            << "no/such/dir"
                                            << "Error #  76\r\nPath not found\r\nOpen_File_ForSearch";
}

void TestSearchRun::failures() {
    QFETCH(QString, source);
    QFETCH(QString, temp_dir);
    QFETCH(QString, message);
    Bench b;
    b.source("a cat\r\n");
    b.state.source_path = b.path(source).toStdString();
    if (!temp_dir.isEmpty()) b.state.settings.temp_dir = b.path(temp_dir).toStdString();
    write_file(b.rmx(), "OLD\r\n");
    b.form.status_box->setPlainText(QStringLiteral("hint text"));
    b.form.status_box->show();
    b.form.find->setText(QStringLiteral("cat"));
    QVERIFY(b.run());

    QCOMPARE(b.desktop.messages.size(), 1u);
    QCOMPARE(b.desktop.messages[0].prompt, message);
    QCOMPARE(read_file(b.rmx()), QByteArray("OLD\r\n"));
    // The status box is restored from the saved status text and hidden.
    QCOMPARE(b.status_box(), QStringLiteral("hint text"));
    QVERIFY(b.form.status_box->isHidden());
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
    QVERIFY(!b.state.search_running);
}

void TestSearchRun::stop_mid_run() {
    Bench b;
    b.slow();
    // Long enough that the run cannot end between two looks at the window.
    b.source(long_source(200000));
    write_file(b.rmx(), "OLD\r\n");
    b.form.find->setText(QStringLiteral("cat"));
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();
    while ((b.pad_lines() < 5 || b.status_box().isEmpty()) && ended.isEmpty())
        QCoreApplication::processEvents();  // a slice at a time
    QVERIFY(ended.isEmpty());
    const QString before = b.status_box();
    b.form.go->click();  // STOP

    QCOMPARE(ended.size(), 1);
    const int found = b.pad_lines();
    QVERIFY(found < 200000 / 20);  // stopped before the end
    const QString stopped = before + QStringLiteral("    Lines Found:   ") + QString::number(found);
    QVERIFY2(kStatusLine.match(before).hasMatch(), qPrintable(before));
    QCOMPARE(b.status_box(), stopped);
    QCOMPARE(QString::fromStdString(b.state.saved_status_text), stopped);
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
    QVERIFY(!b.state.search_running);
    QVERIFY(b.desktop.messages.empty());
    QCOMPARE(read_file(b.rmx()), QByteArray("OLD\r\n"));
    // The work file keeps the results written so far.
    QCOMPARE(read_file(b.path(QStringLiteral("temp.bak"))).count('\n'), found);
    // Nothing more arrives afterwards.
    QTest::qWait(50);
    QCOMPARE(b.pad_lines(), found);
    QCOMPARE(b.status_box(), stopped);
}

void TestSearchRun::enter_while_running_restarts() {
    Bench b;
    b.slow();
    b.source(long_source());
    write_file(b.rmx(), "OLD\r\n");
    b.form.find->setText(QStringLiteral("cat"));
    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();
    while (b.pad_lines() < 2 && ended.isEmpty()) QCoreApplication::processEvents();  // a slice at a time

    b.form.find->setText(QStringLiteral("dog"));
    QTest::keyClick(b.form.find, Qt::Key_Return);
    QCOMPARE(ended.size(), 1);  // the first run ended as STOP ends it
    QVERIFY(b.desktop.messages.empty());
    QCOMPARE(b.form.go->text(), QStringLiteral("STOP"));
    QVERIFY(b.search->running());
    QVERIFY(ended.wait(20000));

    const QByteArray rmx = read_file(b.rmx());
    QCOMPARE(rmx.count('\n'), 100);
    QVERIFY(rmx.startsWith("line 10 dog\r\nline 30 dog\r\n"));
    QVERIFY(!rmx.contains("cat"));
    QVERIFY(!b.form.pad->toPlainText().contains(QStringLiteral("cat")));
    QCOMPARE(b.status_box(),
             QStringLiteral(
                 "SEARCH STATUS:     Lines Searched:  2000     %Done: 100    Time: 0    Lines Found:   100"));
    QCOMPARE(b.form.go->text(), QStringLiteral("GO"));
}

void TestSearchRun::fast_and_show() {
    Bench b;
    b.slow();
    b.source(long_source());
    b.form.find->setText(QStringLiteral("cat"));
    // Idle: Fast leaves the window shown.
    b.form.fast->click();
    QVERIFY(!b.form.pad->isHidden());
    QCOMPARE(b.form.fast->text(), QStringLiteral("Fast"));

    QSignalSpy ended(b.search, &SearchController::run_ended);
    b.form.go->click();
    b.form.fast->click();
    QVERIFY(b.form.pad->isHidden());
    QCOMPARE(b.form.fast->text(), QStringLiteral("Show"));
    b.form.fast->click();
    QVERIFY(!b.form.pad->isHidden());
    QCOMPARE(b.form.fast->text(), QStringLiteral("Fast"));
    b.form.fast->click();
    QVERIFY(b.form.pad->isHidden());
    // A hidden window still receives every result; the end shows it again.
    QVERIFY(ended.wait(20000));
    QVERIFY(!b.form.pad->isHidden());
    QCOMPARE(b.form.fast->text(), QStringLiteral("Fast"));
    QCOMPARE(b.pad_lines(), 100);
}

void TestSearchRun::menu_items_set_search_to_end() {
    Bench b;
    QVERIFY(b.form.search_to_end->isEnabled());
    QVERIFY(b.form.prompt_action->isEnabled());
    b.form.search_to_end->trigger();
    QVERIFY(b.state.search_to_end);
    b.form.prompt_action->trigger();
    QVERIFY(!b.state.search_to_end);
}

// The desktop's timer counts seconds since midnight; a run that passes
// midnight still reports a small, positive elapsed time.
void TestSearchRun::elapsed_time_across_midnight() {
    struct MidnightDesktop : test::FakeDesktop {
        double timer() override {
            now += 0.25;
            if (now >= 86400.0) now -= 86400.0;
            return now;
        }
    };
    QTemporaryDir dir;
    AppState state;
    MidnightDesktop desktop;
    desktop.now = 86399.0;
    test::TestForm form;
    state.settings.temp_dir = dir.path().toStdString();
    state.settings.status_interval = 1;
    write_file(dir.filePath(QStringLiteral("src.txt")), "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    state.source_path = dir.filePath(QStringLiteral("src.txt")).toStdString();
    auto* search = new SearchController(&form, state, desktop);
    QSignalSpy ended(search, &SearchController::run_ended);
    form.go->click();
    QVERIFY(ended.wait(20000));
    // Six updates a quarter of a second apart, three of them after midnight.
    const QString time = form.panels[2]->text();
    QVERIFY2(time.startsWith(QStringLiteral("Time: ")), qPrintable(time));
    const double seconds = time.mid(6).toDouble();
    QVERIFY2(seconds >= 1.0 && seconds < 3.0, qPrintable(time));
}

// The real desktop's timer: the local time of day in seconds, as the local
// clock shows it, however often it is asked.
void TestSearchRun::desktop_timer_is_local_time_of_day() {
    QtDesktop desktop;
    for (int i = 0; i < 3; ++i) {
        const double before = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
        const double t = desktop.timer();
        const double again = desktop.timer();
        const double after = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
        if (after < before) continue;  // midnight passed
        QVERIFY2(t >= before && t <= after && again >= t && again <= after,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(before).arg(t).arg(again).arg(after)));
        QTest::qWait(400);
    }
}

// The controller finds everything it needs in the real main window: Enter in
// the FIND box runs the search, the results and the panels show it.
void TestSearchRun::in_the_main_window() {
    QTemporaryDir dir;
    AppState state;
    test::FakeDesktop desktop;
    Form1 form(state);
    state.settings.temp_dir = dir.path().toStdString();
    write_file(dir.filePath(QStringLiteral("src.txt")), "one cat\r\ntwo\r\nthree CAT\r\n");
    state.source_path = dir.filePath(QStringLiteral("src.txt")).toStdString();
    auto* search = new SearchController(&form, state, desktop);
    QVERIFY(form.action("SetNoPromptSearch")->isEnabled());
    QVERIFY(form.action("Set_PromptSearch")->isEnabled());
    QSignalSpy ended(search, &SearchController::run_ended);
    form.line_edit("find_text")->setText(QStringLiteral("cat"));
    QTest::keyClick(form.line_edit("find_text"), Qt::Key_Return);
    QCOMPARE(form.button("Command4")->text(), QStringLiteral("STOP"));
    QVERIFY(ended.wait(20000));
    QCOMPARE(form.pad_text()->toPlainText(), QStringLiteral("one cat\nthree CAT\n"));
    QCOMPARE(form.panel(1)->text(), QStringLiteral("Lines: 3"));
    QCOMPARE(form.panel(4)->text(), QStringLiteral("Found: 2"));
    QCOMPARE(
        form.status_box()->toPlainText(),
        QStringLiteral("SEARCH STATUS:     Lines Searched:  3     %Done: 100    Time:     Lines Found:   2"));
    QCOMPARE(form.button("Command4")->text(), QStringLiteral("GO"));
    QCOMPARE(read_file(dir.filePath(QStringLiteral("temp.rmx"))), QByteArray("one cat\r\nthree CAT\r\n"));
}

// A dialog opened from the menus while a run goes on holds the run until it
// closes; what it changed applies from the next line. File Processing Options
// switches Text mode to Sentence mode, then Sentence Endings takes away the
// only ending the lines have, so that no record ends after it.
void TestSearchRun::waits_behind_dialogs() {
    Bench b;
    b.slow();
    QByteArray src;
    for (int i = 1; i <= 3000; ++i) src += "cat " + QByteArray::number(i) + "? yes. \r\n";
    src += "the end\r\n";  // a NOT term: the record left open at the end is no result
    b.source(src);
    b.state.endings = SentenceEndings{};
    b.state.endings.period = false;  // the question mark ends these lines
    auto* options = new QAction(&b.form);
    options->setObjectName(QStringLiteral("Opt_FileProccessing"));
    auto* endings = new QAction(&b.form);
    endings->setObjectName(QStringLiteral("Option_Endings"));
    attach_mode_dialogs(&b.form, b.state, b.desktop, [&] { b.search->settings_changed(); });
    b.form.find->setText(QStringLiteral("cat"));
    b.form.not_term->setText(QStringLiteral("the end"));

    // Opens a dialog; its handler sees that nothing moves while the dialog
    // is open (changes made in it included), then clicks its way out.
    // Returns the lines in the window when the dialog opened.
    auto pause_in = [&](QAction* item, std::function<void(QDialog*)> change) {
        int at_open = -1;
        b.desktop.modal_handlers.push_back([&](QDialog* dlg) {
            at_open = b.pad_lines();
            const QString text = b.form.pad->toPlainText();
            QTest::qWait(150);
            change(dlg);
            QTest::qWait(150);
            QCOMPARE(b.form.pad->toPlainText(), text);
            QVERIFY(b.search->running());
        });
        item->trigger();
        return at_open;
    };
    QSignalSpy ended(b.search, &SearchController::run_ended);
    // Looks at the window after every slice, so that a dialog opens within a
    // few lines of the count asked for: far before the window fills up and
    // the run asks what to do about it.
    auto wait_for_lines = [&](int n) {
        QElapsedTimer waited;
        waited.start();
        while (b.pad_lines() < n && ended.isEmpty() && waited.elapsed() < 20000) QTest::qWait(0);
        return b.pad_lines() >= n;
    };
    b.form.go->click();
    QVERIFY(wait_for_lines(100));
    const int text_lines = pause_in(options, [](QDialog* dlg) {
        dlg->findChild<QRadioButton*>(QStringLiteral("File_processing_Sentences"))->click();
        dlg->findChild<QPushButton*>(QStringLiteral("OK_button"))->click();
    });
    QVERIFY(text_lines >= 100);
    QVERIFY(wait_for_lines(text_lines + 3 * 100));
    const int before_endings = pause_in(endings, [](QDialog* dlg) {
        dlg->findChild<QCheckBox*>(QStringLiteral("Check3"))->setChecked(false);
        dlg->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    QVERIFY(ended.count() > 0 || ended.wait(20000));

    // Lines 1 .. n as Text mode shows them, then one Sentence record a line
    // up to the dialog that took its ending away.
    QString want;
    const int n = text_lines;
    for (int i = 1; i <= n; ++i) want += QStringLiteral("cat %1? yes. \n").arg(i);
    const int records = (before_endings - n) / 3;
    for (int i = n + 1; i <= n + records; ++i) want += QStringLiteral("Line = %1\nCAT %1? YES. \n\n").arg(i);
    QCOMPARE(b.form.pad->toPlainText(), want);
    QCOMPARE(b.form.panel_texts().first(), QStringLiteral("Lines: 3001"));
    QVERIFY(b.desktop.messages.empty());
}

QTEST_MAIN(TestSearchRun)
#include "test_search_run.moc"
