// The results window's rules for a run's results: the cap, the overflow
// question and search-to-end, and records too long for the run to hold.
#include <QTest>
#include <string>

#include "core/results/find.h"
#include "gui/search/window_guard.h"

using namespace rummix;
using Verdict = WindowGuard::Verdict;

class TestWindowGuard : public QObject {
    Q_OBJECT
private slots:
    void results();
    void answers();
    void long_results();
};

// Results of 100 characters (98 and CR LF): the 506th takes the window past
// 50500; one that would take it past the cap is refused and not counted.
void TestWindowGuard::results() {
    const std::string line = std::string(98, 'a') + "\r\n";
    for (bool to_end : {false, true}) {
        WindowGuard g;
        for (int i = 1; i < 506; ++i) QCOMPARE(g.add(line, to_end), Verdict::Keep);
        QCOMPARE(g.add(line, to_end), to_end ? Verdict::Empty : Verdict::Ask);
        QCOMPARE(g.length(), to_end ? 0 : 50600);
    }
    WindowGuard g;
    QCOMPARE(g.add("x small\r\n", false), Verdict::Keep);
    QCOMPARE(g.add(std::string(70000, 'x') + "\r\n", false), Verdict::Refuse);
    QCOMPARE(g.length(), 9);
    // One result over 50500 that still fits is asked about right after it.
    QCOMPARE(g.add(std::string(60000, 'y') + "\r\n", false), Verdict::Ask);
    QCOMPARE(g.length(), 60011);
}

void TestWindowGuard::answers() {
    struct Case {
        bool stop, to_end, empties;
        std::int64_t length;
    };
    const Case cases[] = {
        {false, false, false, 0},  // Clear Text and Continue: the dialog emptied the window
        {false, true, false, 0},
        {true, false, false, 50600},  // Terminate Search: the window keeps what it shows
        {true, true, true, 0},        // ticked, then terminated: emptied too
    };
    const std::string line = std::string(98, 'a') + "\r\n";
    for (const Case& c : cases) {
        WindowGuard g;
        for (int i = 0; i < 506; ++i) g.add(line, false);
        QCOMPARE(g.answer(c.stop, c.to_end), c.empties);
        QCOMPARE(g.length(), c.length);
    }
}

// Gathered whole when the window could hold it (a character takes at most
// four bytes), else refused at once.
void TestWindowGuard::long_results() {
    const std::uint64_t most = 4 * static_cast<std::uint64_t>(results::kWindowCapacity);
    WindowGuard g;
    QCOMPARE(g.long_result(most), search::LongResult::Whole);
    QCOMPARE(g.long_result(most + 1), search::LongResult::Refuse);
    QCOMPARE(g.long_result(300000), search::LongResult::Refuse);
}

QTEST_MAIN(TestWindowGuard)
#include "test_window_guard.moc"
