// The printer service on Qt: laid-out jobs written as PDF and read back with
// pdftotext, as a user reads the printout.
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/platform/qt_print.h"

using namespace rummix;

namespace {

print::Job job_of(const std::string& window_text, bool wrap = false) {
    print::JobInput in;
    in.spool = print::spool_text(window_text);
    in.header_bar = "NAME       CITY";
    in.source_path = "/data/people.txt";
    in.date = "12-16-2026";
    in.time = "10:20:30";
    in.wrap = wrap;
    return print::lay_out(in);
}

std::string numbered_lines(int n, int width = 0) {
    std::string t;
    for (int i = 1; i <= n; ++i) {
        std::string line = "line " + std::to_string(i) + " |col 20";
        if (width > 0) line += std::string(static_cast<std::size_t>(width) - line.size(), '.');
        t += line + "\r\n";
    }
    t.resize(t.size() - 2);
    return t;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<failed: %1>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF as pdftotext -layout gives them, each a list of lines
// without the blank lines between. The pitch of 9-point text in a face of
// 0.6 em (5.4 points) is given, so the blanks between words come out as
// printed rather than guessed from the gaps.
QList<QStringList> pdf_pages(const QString& pdf) {
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                          QStringLiteral("5.4"), pdf, QStringLiteral("-")});
    QList<QStringList> pages;
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& l : page.split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty()) lines << l;
        if (!lines.isEmpty()) pages << lines;
    }
    return pages;
}

// Width and height of the first page in points, from pdfinfo.
QSizeF page_size(const QString& pdf) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

Desktop::PrintOutcome print_pdf(const print::Job& job, const QString& file, const QString& fallback = {}) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return print_on(printer, true, job, fallback);
}

}  // namespace

class TestPrintPdf : public QObject {
    Q_OBJECT
private slots:
    void portraitPagesHeaderAndColumns();
    void landscapeWithContinuationLines();
    void unwritablePdfLeavesNoFile();
};

// The page's lines checked against the job's: the same texts in the same
// columns, blanks inside a line included. The page's left margin shifts
// every line alike, so both sides lose their common indent first.
static void check_page(const QStringList& got, const print::Page& want, int page_no) {
    QStringList expected;
    for (const std::string& l : want.lines)
        if (!QString::fromStdString(l).trimmed().isEmpty())
            expected << QString::fromStdString(l).replace(QLatin1Char('\t'),
                                                          QLatin1Char(' '));  // a tab prints as a blank
    QCOMPARE(got.size(), expected.size());
    auto indent = [](const QStringList& lines) {
        qsizetype n = 1000;
        for (const QString& l : lines)
            n = std::min(n, l.size() - QString(l).remove(QRegularExpression(QStringLiteral("^ +"))).size());
        return n;
    };
    const qsizetype gi = indent(got), ei = indent(expected);
    for (int i = 0; i < expected.size(); ++i) {
        const QString g = got[i].mid(gi), e = expected[i].mid(ei);
        QVERIFY2(
            g.trimmed() == e.trimmed() && QString(g).remove(QRegularExpression(QStringLiteral(" +$"))) == e,
            qPrintable(QStringLiteral("page %1 line %2: '%3' for '%4'").arg(page_no).arg(i).arg(g, e)));
    }
}

void TestPrintPdf::portraitPagesHeaderAndColumns() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const print::Job job = job_of(numbered_lines(60) + "\r\nblanks  two    four\ttab");
    const Desktop::PrintOutcome outcome = print_pdf(job, pdf);
    QCOMPARE(outcome.error.number, 0);
    QCOMPARE(outcome.pdf_file, pdf);
    QVERIFY(!QFile::exists(pdf + QStringLiteral(".part")));

    const QList<QStringList> pages = pdf_pages(pdf);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0][0].trimmed(), QStringLiteral("Page  1"));
    QCOMPARE(pages[1][0].trimmed(), QStringLiteral("Page  2"));
    // "TimeStamped: " at column 43, where "Page" stands at column 5.
    QCOMPARE(
        pages[0][1].indexOf(QStringLiteral("TimeStamped: 10:20:30")) - pages[0][0].indexOf(QLatin1Char('P')),
        38);
    QCOMPARE(pages[0][4].trimmed(), QString(80, QLatin1Char('-')));
    QCOMPARE(pages[0][5].trimmed(), QStringLiteral("line 1 |col 20"));
    QCOMPARE(pages[0].last().trimmed(), QStringLiteral("line 54 |col 20"));
    QCOMPARE(pages[1][5].trimmed(), QStringLiteral("line 55 |col 20"));
    QCOMPARE(pages[1].last().trimmed(), QStringLiteral("blanks  two    four tab"));
    for (int p = 0; p < 2; ++p) check_page(pages[p], job.pages[static_cast<std::size_t>(p)], p + 1);

    const QSizeF size = page_size(pdf);
    QVERIFY2(size.height() > size.width(),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void TestPrintPdf::landscapeWithContinuationLines() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
    // 20 lines of 200 characters, each continued on a second line.
    const print::Job job = job_of(numbered_lines(20, 200), true);
    QCOMPARE(print_pdf(job, pdf).error.number, 0);
    const QList<QStringList> pages = pdf_pages(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0][4].trimmed(), QString(132, QLatin1Char('-')));
    check_page(pages[0], job.pages[0], 1);
    const QSizeF size = page_size(pdf);
    QVERIFY2(size.width() > size.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));

    // A full page whose every line is continued is drawn smaller, still on one sheet.
    const print::Job full = job_of(numbered_lines(47, 200), true);
    QCOMPARE(print_pdf(full, pdf).error.number, 0);
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QCOMPARE(text.count(QLatin1Char('\f')), 1);
    QVERIFY(text.contains(QStringLiteral("line 1 |col 20")));
    QVERIFY(text.contains(QStringLiteral("line 47 |col 20")));
}

void TestPrintPdf::unwritablePdfLeavesNoFile() {
    QTemporaryDir dir;
    // A printer set to print to a file without a name prints to the fallback file.
    const QString missing = dir.filePath(QStringLiteral("gone/temp.pdf"));
    const Desktop::PrintOutcome outcome = print_pdf(job_of("text"), QString(), missing);
    QCOMPARE(outcome.error.number, 75);
    QCOMPARE(outcome.stage, print::Stage::PrinterStart);
    QVERIFY(outcome.pdf_file.isEmpty());
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!QFile::exists(missing + QStringLiteral(".part")));

    const QString fallback = dir.filePath(QStringLiteral("temp.pdf"));
    QCOMPARE(print_pdf(job_of("text"), QString(), fallback).pdf_file, fallback);
    QCOMPARE(pdf_pages(fallback).size(), 1);
}

QTEST_MAIN(TestPrintPdf)
#include "test_print_pdf.moc"
