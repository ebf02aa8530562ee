// The results window guard: the "Search Results Window  Full" dialog, its
// answers, search-to-end, and a window that cannot take a result at all.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "fake_desktop.h"
#include "gui/search/overflow_warn.h"
#include "gui/search/search_controller.h"
#include "test_form.h"

using namespace rummix;
using rummix::test::read_file;
using rummix::test::write_file;

namespace {

// Fills the results window from generated files and checks what the run does about it. Past 50500
// characters the run asks through a dialog or, with search-to-end set, empties the window by
// itself; a single result too long for the window ends the run with a message. Handlers queued in
// the fake desktop answer the dialogs, so they are pushed before GO is clicked. After run_ended
// the tests compare the window, temp.rmx and the status text, which can each hold a different
// number of results.
constexpr int kResults = 1200;
// Result 495 brings the count to 50,490, just short of the threshold, and result 496 to 50,592. CR
// LF counts as two here, although the window's text holds one newline for it: at 101 a line the
// first prompt would not come before result 501. A change to the line length in source_bytes needs
// a new value here.
constexpr int kFirstPrompt = 496;  // 496 results of 102 characters are the first past 50500

// kResults matching lines of 100 characters each (102 with CR LF), with a
// non-matching line between two of them.
QByteArray source_bytes() {
    QByteArray b;
    for (int i = 1; i <= kResults; ++i) {
        // The padding shrinks as the number grows, so the length stays at 100: "hit 1 " gets 94
        // x's and "hit 1200 " gets 91.
        QByteArray line = "hit " + QByteArray::number(i) + " ";
        line += QByteArray(100 - line.size(), 'x');
        b += line + "\r\nmiss\r\n";
    }
    return b;
}

// Counts newlines, so text after the last one is not counted. Every result shown ends in one
// newline, which makes this the number of results in the window.
int lines_in(const QString& s) { return static_cast<int>(s.count(QLatin1Char('\n'))); }

}  // namespace

// QTest pairs answers and result_that_cannot_fit with the slots of the same name ending in _data
// and runs them once per row, each time with a fresh directory, state and form.
class TestSearchOverflow : public QObject {
    Q_OBJECT
private slots:
    void dialog_texts();
    void answers_data();
    void answers();
    void search_to_end_chosen_during_run();
    void one_result_past_the_threshold();
    void result_that_cannot_fit_data();
    void result_that_cannot_fit();
};

// Builds the dialog alone, with no run behind it. The controls are looked up by object name, the
// same names that the rows of answers_data click.
void TestSearchOverflow::dialog_texts() {
    AppState state;
    QPlainTextEdit pad;
    OverflowWarn dialog(nullptr, state, &pad);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Search Results Window  Full"));
    QCOMPARE(dialog.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(),
             QStringLiteral(
                 "The maximum number of characters have already been placed in the Search window. \n\n"
                 "Remember that the Temporary File, temp.rmx is concurrently being created and may be later "
                 "printed or searched as required. temp.rmx is stored either in the temp directory or the "
                 "program directory acording to your INI file setting. \n\n"
                 "Click CLEAR TEXT AND CONTINUE to empty the Search window and continue searching and "
                 "building  the temp.rmx file\n\n\n"
                 "Click TERMINATE SEARCH to end search process NOW.\n\n"
                 "If you check DON'T  PROMPT AGAIN - DO WHOLE FILE, then the whole file will be searched, "
                 "this window will not show again. "));
    const std::pair<const char*, const char*> buttons[] = {{"ClearandContinue", "Clear Text and Continue"},
                                                           {"OKBUTTON", "OK"},
                                                           {"TerminateSearch", "Terminate Search"}};
    for (auto [name, caption] : buttons)
        QCOMPARE(dialog.findChild<QPushButton*>(QString::fromLatin1(name))->text(),
                 QString::fromLatin1(caption));
    auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("CheckSetNoPrompt"));
    QCOMPARE(check->text(), QStringLiteral("DON'T  PROMPT AGAIN - DO WHOLE FILE"));
    QVERIFY(!check->isChecked());
    // With none of these title bar buttons, the dialog's own controls are the visible way out of
    // it.
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(
        !(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Each click sets the search-to-end flag to the box's new state.
    check->click();
    // The flag follows the click at once, while the dialog is still open. The "tick" rows below
    // depend on this, since there the box is clicked before the button that answers the prompt.
    QVERIFY(state.search_to_end);
    check->click();
    QVERIFY(!state.search_to_end);
}

void TestSearchOverflow::answers_data() {
    QTest::addColumn<QStringList>("clicks");  // per prompt, the controls clicked in turn
    QTest::addColumn<bool>("menu_search_to_end");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<int>("window_lines");  // results left in the window
    QTest::addColumn<int>("rmx_lines");     // results in temp.rmx
    QTest::addColumn<int>("percent");       // %Done at the end

    // 1200 - 2 * 496 = 208 results, or 21,216 characters, which stays below the threshold, so no
    // third prompt comes.
    const int rest = kResults - 2 * kFirstPrompt;  // after the window was emptied twice
    // Terminated after result 496, line 991: 53,562 of 129,600 bytes (counted in 128-byte units).
    const int stopped = 41;
    QTest::newRow("clear twice") << QStringList{"ClearandContinue", "ClearandContinue"} << false << 2 << rest
                                 << kResults << 100;
    QTest::newRow("OK twice") << QStringList{"OKBUTTON", "OKBUTTON"} << false << 2 << rest << kResults << 100;
    // An empty string names no control, so the handler returns without a click. The run is
    // expected to go on just as it does after OK.
    QTest::newRow("closed without a button") << QStringList{"", ""} << false << 2 << rest << kResults << 100;
    // The bytes read by then are 496 * 102 for the results and 495 * 6 for the lines between them,
    // 50,592 + 2,970 = 53,562. The window is not emptied, so it holds as many results as temp.rmx.
    QTest::newRow("terminate") << QStringList{"TerminateSearch"} << false << 1 << kFirstPrompt << kFirstPrompt
                               << stopped;
    // With the box ticked the window ends up empty even though the search is terminated, while
    // temp.rmx still receives all 496 results.
    QTest::newRow("tick, terminate") << QStringList{"CheckSetNoPrompt TerminateSearch"} << false << 1 << 0
                                     << kFirstPrompt << stopped;
    // The window still fills a second time, but it is then emptied without a prompt: one dialog,
    // and the same 208 results left.
    QTest::newRow("tick, clear") << QStringList{"CheckSetNoPrompt ClearandContinue"} << false << 1 << rest
                                 << kResults << 100;
    QTest::newRow("search to end from the menu") << QStringList{} << true << 0 << rest << kResults << 100;
}

void TestSearchOverflow::answers() {
    QFETCH(QStringList, clicks);
    QFETCH(bool, menu_search_to_end);
    QFETCH(int, prompts);
    QFETCH(int, window_lines);
    QFETCH(int, rmx_lines);
    QFETCH(int, percent);

    QTemporaryDir dir;
    AppState state;
    test::FakeDesktop desktop;
    test::TestForm form;
    state.settings.temp_dir = dir.path().toStdString();
    write_file(dir.filePath(QStringLiteral("src.txt")), source_bytes());
    state.source_path = dir.filePath(QStringLiteral("src.txt")).toStdString();
    write_file(dir.filePath(QStringLiteral("temp.rmx")), "OLD\r\n");
    auto* search = new SearchController(&form, state, desktop);
    search->set_read_buffer(4096);
    // Upper case on purpose: the source has "hit", so the rows also show that the search ignores
    // case.
    form.find->setText(QStringLiteral("HIT"));
    if (menu_search_to_end) form.search_to_end->trigger();

    QList<int> shown_at;  // results in the window when each prompt came
    for (const QString& step : clicks) {
        // The step is captured by value because the loop variable is gone by the time the dialog
        // opens. The other captures are locals of the test that outlive the run.
        desktop.modal_handlers.push_back([&, step](QDialog* d) {
            shown_at << lines_in(form.pad->toPlainText());
            // The run's count goes on across an emptied window: 496 at the first prompt and 992 at
            // the second, while the window shows 496 both times. The append above must come first,
            // as its size is the number of this prompt.
            QCOMPARE(static_cast<int>(state.lines_found), shown_at.size() * kFirstPrompt);
            for (const QString& name : step.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QTest::mouseClick(d->findChild<QAbstractButton*>(name), Qt::LeftButton);
        });
    }
    // The spy must exist before the click, or it could miss the signal. The wait below needs a
    // run_ended that arrives after it is called, so the run has to outlast the click.
    QSignalSpy ended(search, &SearchController::run_ended);
    form.go->click();
    QVERIFY(ended.wait(20000));

    QCOMPARE(desktop.modal_titles.size(), prompts);
    for (const QString& t : desktop.modal_titles) QCOMPARE(t, QStringLiteral("Search Results Window  Full"));
    // Each prompt comes right after the result that crossed 50500 characters.
    for (int n : shown_at) QCOMPARE(n, kFirstPrompt);
    QCOMPARE(lines_in(form.pad->toPlainText()), window_lines);
    const QByteArray rmx = read_file(dir.filePath(QStringLiteral("temp.rmx")));
    QCOMPARE(rmx.count('\n'), rmx_lines);
    // The old content is gone: temp.rmx is replaced after a terminated search as well as after a
    // full one.
    QVERIFY(rmx.startsWith("hit 1 x"));
    QVERIFY(desktop.messages.empty());
    // A full run counts 2 * 1200 = 2400 lines. A terminated one stops on the line of result 496,
    // which is 2 * 496 - 1 = 991, before the non-matching line after it.
    QCOMPARE(
        form.status_box->toPlainText(),
        QStringLiteral("SEARCH STATUS:     Lines Searched:  %1     %Done: %2    Time: 0    Lines Found:   %3")
            .arg(rmx_lines == kResults ? 2 * kResults : 2 * rmx_lines - 1)
            .arg(percent)
            .arg(rmx_lines));
}

// The menu item acts during the run's pauses and applies from the next line.
void TestSearchOverflow::search_to_end_chosen_during_run() {
    QTemporaryDir dir;
    AppState state;
    test::FakeDesktop desktop;
    test::TestForm form;
    state.settings.temp_dir = dir.path().toStdString();
    write_file(dir.filePath(QStringLiteral("src.txt")), source_bytes());
    state.source_path = dir.filePath(QStringLiteral("src.txt")).toStdString();
    auto* search = new SearchController(&form, state, desktop);
    // A zero budget keeps each slice of the run short, so the loop below gets to look at the
    // window between slices.
    search->set_slice_budget(std::chrono::nanoseconds(0));
    search->set_read_buffer(256);
    form.find->setText(QStringLiteral("hit"));
    QSignalSpy ended(search, &SearchController::run_ended);
    form.go->click();
    // One pass of the event loop at a time, so the menu item comes well before the first prompt.
    while (lines_in(form.pad->toPlainText()) < 10 && ended.isEmpty()) QCoreApplication::processEvents();
    // Makes sure the flag is set before the first threshold. A prompt that had already come would
    // make the check for no dialogs meaningless.
    QVERIFY(lines_in(form.pad->toPlainText()) < kFirstPrompt);
    form.search_to_end->trigger();
    QVERIFY(ended.wait(20000));
    QVERIFY(desktop.modal_titles.isEmpty());
    // Both emptyings took place without a dialog, and temp.rmx still has every result.
    QCOMPARE(lines_in(form.pad->toPlainText()), kResults - 2 * kFirstPrompt);
    QCOMPARE(read_file(dir.filePath(QStringLiteral("temp.rmx"))).count('\n'), kResults);
}

void TestSearchOverflow::one_result_past_the_threshold() {
    QTemporaryDir dir;
    AppState state;
    test::FakeDesktop desktop;
    test::TestForm form;
    state.settings.temp_dir = dir.path().toStdString();
    // 7 characters for "short" and 50,602 for the long line make 50,609. One result takes the
    // window from almost empty to past the threshold, yet it is still short enough to be shown.
    write_file(dir.filePath(QStringLiteral("src.txt")),
               "short\r\n" + QByteArray(50600, 'a') + "\r\nlast\r\n");
    state.source_path = dir.filePath(QStringLiteral("src.txt")).toStdString();
    auto* search = new SearchController(&form, state, desktop);
    QString at_prompt;
    desktop.modal_handlers.push_back([&](QDialog* d) {
        at_prompt = form.pad->toPlainText();
        QTest::mouseClick(d->findChild<QAbstractButton*>(QStringLiteral("ClearandContinue")), Qt::LeftButton);
    });
    QSignalSpy ended(search, &SearchController::run_ended);
    form.go->click();  // all four boxes empty: every line is a result
    QVERIFY(ended.wait(20000));
    // The result that crosses the threshold is placed whole before the prompt, so clearing the
    // window loses it there but not from the run. Only "last" follows.
    QCOMPARE(at_prompt, QStringLiteral("short\n") + QString(50600, QLatin1Char('a')) + "\n");
    QCOMPARE(form.pad->toPlainText(), QStringLiteral("last\n"));
    QCOMPARE(desktop.modal_titles.size(), 1);
}

void TestSearchOverflow::result_that_cannot_fit_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("status");
    // The long line was counted (and, at interval 1, the status updated) before
    // it was tested. Percent done and time are those of the last update; the
    // counts are the run's as they stand.
    QTest::newRow("updated before the line")
        << 1 << "STATUS:     Lines Searched:  2     %Done: 99    Time: 0    Lines Found: 1";
    // Two lines never reach an interval of 50, so percent and time stay blank while the two counts
    // are still filled in.
    QTest::newRow("no update yet")
        << 50 << "STATUS:     Lines Searched:  2     %Done:     Time:     Lines Found: 1";
}

// A result longer than the window can hold ends the run with the full-window
// message; temp.rmx keeps what it had.
void TestSearchOverflow::result_that_cannot_fit() {
    QFETCH(int, interval);
    QFETCH(QString, status);
    QTemporaryDir dir;
    AppState state;
    test::FakeDesktop desktop;
    test::TestForm form;
    state.settings.temp_dir = dir.path().toStdString();
    state.settings.status_interval = interval;
    // 70,000 characters are too many even for a window that holds only "one", so emptying it would
    // not help and no dialog handler is queued.
    write_file(dir.filePath(QStringLiteral("src.txt")), "one\r\n" + QByteArray(70000, 'b') + "\r\n");
    state.source_path = dir.filePath(QStringLiteral("src.txt")).toStdString();
    write_file(dir.filePath(QStringLiteral("temp.rmx")), "OLD\r\n");
    auto* search = new SearchController(&form, state, desktop);
    QSignalSpy ended(search, &SearchController::run_ended);
    form.go->click();
    QVERIFY(ended.wait(20000));
    QCOMPARE(desktop.messages.size(), 1u);
    QCOMPARE(desktop.messages[0].prompt,
             QStringLiteral(
                 "Results Buffer Full -- Refine FIND Parameters!\r\n                  Search Terminated !"));
    QCOMPARE(form.status_box->toPlainText(), status);
    // "one" was found and is still in the window, but a run that ends this way does not replace
    // the earlier temp.rmx, unlike Terminate Search.
    QCOMPARE(read_file(dir.filePath(QStringLiteral("temp.rmx"))), QByteArray("OLD\r\n"));
    QCOMPARE(form.pad->toPlainText(), QStringLiteral("one\n"));
    QCOMPARE(form.go->text(), QStringLiteral("GO"));
}

QTEST_MAIN(TestSearchOverflow)
#include "test_search_overflow.moc"
