// Time of one print job of a full results window (65535 characters, line
// breaks counted as two) from the window's text to a finished PDF file: the
// layout of the pages and the printer service writing them. Best of N runs.
//   print_pdf OUT_DIR [RUNS]
// Prints "case seconds pages" lines. Never part of the test run.
#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <cstdio>
#include <string>

#include "gui/platform/qt_print.h"

using namespace rummix;

namespace {

constexpr int kWindowChars = 65535;

// Lines of `width` characters (digits and letters, so no line is empty)
// filling the window: each line costs width + 2.
std::string window_text(int width) {
    std::string text;
    const int lines = kWindowChars / (width + 2);
    for (int i = 0; i < lines; ++i) {
        std::string line = std::to_string(i) + " ";
        while (static_cast<int>(line.size()) < width) line += static_cast<char>('a' + line.size() % 26);
        line.resize(static_cast<std::size_t>(width));
        text += line;
        if (i + 1 < lines) text += "\r\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_pdf OUT_DIR [RUNS]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench.pdf");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    struct Case {
        const char* name;
        std::string text;
        bool wrap;
    } cases[] = {
        {"one_line_65535", std::string(kWindowChars, 'x'), false},
        {"lines_of_63_truncate", window_text(63), false},
        {"lines_of_300_wrap", window_text(300), true},
        {"lines_of_1", window_text(1), false},
    };
    for (const Case& c : cases) {
        double best = 1e9;
        std::size_t pages = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            print::JobInput in;
            in.spool = print::spool_text(c.text);
            in.source_path = "/data/bench.txt";
            in.date = "12-16-2026";
            in.time = "10:20:30";
            in.wrap = c.wrap;
            const print::Job job = print::lay_out(in);
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            const Desktop::PrintOutcome outcome = print_on(printer, true, job, out);
            const double s = t.nsecsElapsed() / 1e9;
            if (outcome.error) {
                std::fprintf(stderr, "%s: error %d\n", c.name, outcome.error.number);
                return 1;
            }
            best = std::min(best, s);
            pages = job.pages.size();
        }
        std::printf("%s %.3f %zu\n", c.name, best, pages);
    }
    return 0;
}
