#include "gui/platform/qt_print.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "core/base/file_write.h"

namespace rummix {

namespace {

using Outcome = Desktop::PrintOutcome;

// Margins of a quarter inch, so that a landscape page of 48 lines and its
// header fits on A4 as on Letter at the face's own line spacing.
constexpr double kMarginPoints = 18;

QFont job_font(const print::JobFont& f) {
    QFont font;
    font.setFamilies({QString::fromStdString(f.face), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

QString printed_text(const std::string& line) {
    QString s = QString::fromStdString(line);
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\b'), QLatin1Char(' '));
    return s;
}

Outcome failed(int number, print::Stage stage) { return {Error::of(number), stage, {}}; }

// Paints the job's pages on printer; start_error is the error of a printer
// that cannot be opened.
Outcome paint(QPrinter& printer, const print::Job& job, int start_error) {
    const bool landscape = job.orientation == print::Orientation::Landscape;
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints),
                           QPageLayout::Point);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);

    QPainter painter;
    if (!painter.begin(&printer)) return failed(start_error, print::Stage::PrinterStart);
    const QFont font = job_font(job.font);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const double step = metrics.lineSpacing();
    // A full page of the job's width and line count fits at full size; a page
    // that continuation lines make longer is drawn smaller.
    const double columns = job.width + static_cast<double>(print::kMargin.size());
    const double full_page = job.line_limit + 6.0;
    const double job_scale =
        std::min({1.0, area.height() / (full_page * step),
                  area.width() / (columns * metrics.horizontalAdvance(QLatin1Char('M')))});

    for (std::size_t p = 0; p < job.pages.size(); ++p) {
        const print::Page& page = job.pages[p];
        if (p > 0 && !printer.newPage()) {
            printer.abort();
            painter.end();
            return failed(err::DeviceIO, print::Stage::PageBreak);
        }
        const double scale =
            std::min(job_scale, area.height() / (static_cast<double>(page.lines.size()) * step));
        painter.save();
        painter.scale(scale, scale);
        double y = metrics.ascent();
        for (const std::string& line : page.lines) {
            if (!line.empty()) painter.drawText(QPointF(0, y), printed_text(line));
            y += step;
        }
        painter.restore();
    }
    if (!painter.end()) return failed(err::DeviceIO, print::Stage::PrinterEnd);
    return {};
}

}  // namespace

Outcome print_on(QPrinter& printer, bool chosen, const print::Job& job, const QString& fallback_pdf) {
    const bool to_file = printer.outputFormat() == QPrinter::PdfFormat;
    const bool no_printer = !chosen && QPrinterInfo::availablePrinterNames().isEmpty();
    if (!to_file && !no_printer) return paint(printer, job, err::DeviceUnavailable);

    const bool chosen_file = to_file && !printer.outputFileName().isEmpty();
    const QString pdf = chosen_file ? printer.outputFileName() : fallback_pdf;
    // The PDF is drawn in a directory of its own beside its file (mode 0700,
    // so nothing can be planted in it while the printing writes by name) and
    // then moved to its name by the file rules: the program's own temp.pdf,
    // or the file the user chose.
    QTemporaryDir drawing(pdf + QStringLiteral(".part.XXXXXX"));
    if (!drawing.isValid()) return failed(err::PathFileAccess, print::Stage::PrinterStart);
    const QString partial = drawing.filePath(QStringLiteral("print.pdf"));
    QPrinter out(QPrinter::HighResolution);
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setPageSize(printer.pageLayout().pageSize());
    out.setOutputFileName(partial);
    Outcome outcome = paint(out, job, err::PathFileAccess);
    if (outcome.error) return outcome;
    const std::string from = QFile::encodeName(partial).toStdString();
    const std::string to = QFile::encodeName(pdf).toStdString();
    if (Error e = chosen_file ? move_file_replacing(from, to) : move_own_file(from, to)) {
        outcome.error = e;
        outcome.stage = print::Stage::PrinterEnd;
        return outcome;
    }
    outcome.pdf_file = pdf;
    return outcome;
}

}  // namespace rummix
