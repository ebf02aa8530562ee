// Times one search in the main window's search controller on the offscreen
// platform: Fast mode, search to end (no dialog), from GO to the end of the
// run, and the longest time the event loop went without serving a 1 ms timer.
// Also measures how long a STOP click waits before the run has ended, and,
// with the results window shown, what a full window (65,535 characters) of
// marked terms costs: putting it in, and turning the marks off and on.
//
//   gui_window_run CORPUS TERM [RUNS] [on|off]
// The last argument turns the marking of the search terms on (the default)
// or off. Prints "window_seconds S", "longest_gap_ms G", "stop_ms T",
// "full_window_insert_ms I", "marks_off_ms F" and "marks_on_ms N".
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/app/state.h"
#include "gui/platform/qt_desktop.h"
#include "gui/results/term_highlighter.h"
#include "gui/search/search_controller.h"

namespace {

struct Form : QWidget {
    QLineEdit* find;
    QPushButton* go;
    QPushButton* fast;
    QPlainTextEdit* pad;
    Form() {
        auto* layout = new QVBoxLayout(this);
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        find = static_cast<QLineEdit*>(add(new QLineEdit, "find_text"));
        add(new QLineEdit, "also_Text1");
        add(new QLineEdit, "Also_Text2");
        add(new QLineEdit, "And_Not1");
        go = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("GO")), "Command4"));
        fast = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("Fast")), "FastMode"));
        add(new QPlainTextEdit, "Status_Bar")->hide();
        pad = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit, "Pad_text"));
        for (const char* item : {"SetNoPromptSearch", "Set_PromptSearch"}) {
            auto* action = new QAction(this);
            action->setObjectName(QString::fromLatin1(item));
        }
        auto* bar = static_cast<QStatusBar*>(add(new QStatusBar, "StatusBar1"));
        for (int i = 1; i <= 8; ++i) {
            auto* panel = new QLabel;
            panel->setObjectName(QStringLiteral("Panel%1").arg(i));
            bar->addWidget(panel);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: gui_window_run CORPUS TERM [RUNS] [on|off]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    QTemporaryDir temp;
    rummix::AppState state;
    state.settings.temp_dir = temp.path().toStdString();
    state.source_path = argv[1];
    state.search_to_end = true;
    rummix::QtDesktop desktop;
    Form form;
    form.resize(800, 600);
    form.show();
    auto* search = new rummix::SearchController(&form, state, desktop);
    form.find->setText(QString::fromLocal8Bit(argv[2]));
    auto* marks = new rummix::TermHighlighter(form.pad);
    marks->set_on(!(argc > 4 && std::string(argv[4]) == "off"));
    QObject::connect(search, &rummix::SearchController::run_started, marks,
                     &rummix::TermHighlighter::take_terms);

    QElapsedTimer clock;
    qint64 last_tick = 0, longest_gap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last_tick > 0 && now - last_tick > longest_gap) longest_gap = now - last_tick;
        last_tick = now;
    });

    double best = 0;
    for (int i = 0; i < runs; ++i) {
        QEventLoop loop;
        QObject::connect(search, &rummix::SearchController::run_ended, &loop, &QEventLoop::quit);
        clock.start();
        last_tick = 0;
        ticker.start();
        form.go->click();
        form.fast->click();
        loop.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        ticker.stop();
        if (i == 0 || seconds < best) best = seconds;
    }

    // STOP: due 200 ms into a run, or half way through a shorter one (so that
    // it still finds the run going); the delay from then until the run has
    // ended is how long a user's STOP waits.
    double stop_ms = 0;
    {
        const int due = std::min(200, static_cast<int>(best * 500));
        QEventLoop loop;
        QElapsedTimer since_go;
        QObject::connect(search, &rummix::SearchController::run_ended, &loop, [&] {
            stop_ms = since_go.nsecsElapsed() / 1e6 - due;
            loop.quit();
        });
        QTimer::singleShot(due, &loop, [&] { form.go->click(); });
        since_go.start();
        form.go->click();
        loop.exec();
    }
    // A full window of marks, shown: lines of the term and a blank, 65,535
    // characters in all (each line break counts two).
    QString line;
    while (line.size() < 100) line += form.find->text() + QLatin1Char(' ');
    QString full;
    while (full.size() + line.size() + 2 <= 65535) full += line + QLatin1Char('\n');
    const bool on = marks->is_on();
    auto timed = [&](auto&& action) {
        QElapsedTimer t;
        t.start();
        action();
        form.pad->viewport()->repaint();
        QCoreApplication::processEvents();
        return t.nsecsElapsed() / 1e6;
    };
    const double insert_ms = timed([&] { form.pad->setPlainText(full); });
    const double off_ms = timed([&] { marks->set_on(false); });
    const double on_ms = timed([&] { marks->set_on(true); });
    marks->set_on(on);

    std::printf("window_seconds %.3f\nlongest_gap_ms %.1f\nstop_ms %.1f\n", best, longest_gap / 1e6, stop_ms);
    std::printf("full_window_insert_ms %.1f\nmarks_off_ms %.1f\nmarks_on_ms %.1f\n", insert_ms, off_ms,
                on_ms);
    return 0;
}
