/*
 * Carries out the desktop services with Qt's dialogs, clipboard, process and clock classes. The
 * base class counts a modal dialog as open and then calls the matching run_ method here, which
 * returns once the user has answered; dialogs take the active window as parent. The printer dialog
 * and the print jobs share one QPrinter, together with a flag that tells whether the user has
 * confirmed a printer. Waiting and modal calls keep handling events, so other code of the program
 * can run before they return.
 */
#include "gui/platform/qt_desktop.h"

#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <limits>

#include "core/files/source_target.h"
#include "gui/platform/qt_print.h"

namespace rummix {

// Constructor and destructor are defined here, where QPrinter is a complete type; the header only
// declares it, and unique_ptr needs the full type to delete it.
QtDesktop::QtDesktop() = default;
QtDesktop::~QtDesktop() = default;

QPrinter& QtDesktop::printer() {
    // Made on first use and then kept, so what the printer dialog sets on it is still there for
    // later jobs.
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool QtDesktop::run_printer_dialog() {
    QPrintDialog dialog(&printer(), QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Set only on acceptance and never cleared: cancelling a later dialog leaves an earlier
    // confirmation standing. print_on uses the flag to decide whether a system without printers
    // means writing a PDF.
    printer_chosen_ = true;
    return true;
}

Desktop::PrintOutcome QtDesktop::print_job(const print::Job& job, const QString& fallback_pdf) {
    return print_on(printer(), printer_chosen_, job, fallback_pdf);
}

int QtDesktop::run_message_box(const QString& prompt, int buttons, const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("RUMMIX") : title);
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // buttons is a sum: 48 asks for the warning icon and the low three bits pick the button set.
    // For example 53 is 48 + 5, so 53 & 48 gives 48 (icon) and 53 & 7 gives 5 (Retry and Cancel).
    const bool exclamation = (buttons & 48) == 48;
    if (exclamation) box.setIcon(QMessageBox::Warning);
    switch (buttons & 7) {
        case 1:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case 5:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return Cancel;
        case QMessageBox::Retry:
            return Retry;
        case QMessageBox::Ignore:
            return Ignore;
        // Closing the box by Escape or its frame counts as Cancel where that button exists; a box
        // with OK alone answers Ok.
        default:
            return Ok;
    }
}

QString QtDesktop::run_input_box(const QString& prompt, const QString& title, const QString& default_text) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(),
                                         title.isEmpty() ? QStringLiteral("RUMMIX") : title, prompt,
                                         QLineEdit::Normal, default_text, &ok);
    return ok ? text : QString();
}

int QtDesktop::run_modal(QDialog* dialog) { return dialog->exec(); }

void QtDesktop::show_modeless(QWidget* window) {
    window->show();
    // A window that is already visible is not moved by show(), so raise() brings it to the front.
    window->raise();
}

QStringList qt_name_filters(const QString& filter) {
    QStringList out;
    for (const files::FilterEntry& e : files::filter_entries(filter.toStdString())) {
        QStringList patterns;
        for (const std::string& p : e.patterns) patterns << QString::fromStdString(p);
        // Qt reads the patterns from the last parentheses, separated by blanks, so a description
        // may hold parentheses of its own.
        out << QString::fromStdString(e.description) + QStringLiteral(" (") +
                   patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

std::optional<Desktop::FileChoice> QtDesktop::run_file_dialog(bool save, const QString& title,
                                                              const QString& filter, int filter_index,
                                                              const QString& initial) {
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet, as saving needs; ExistingFile does not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qt_name_filters(filter);
    if (!filters.isEmpty()) {
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        // The index counts from 1, so 2 selects filters[1]. One out of range leaves the dialog's
        // own first selection.
        if (filter_index >= 1 && filter_index <= filters.size())
            dialog.selectNameFilter(filters[filter_index - 1]);
    }
    if (!initial.isEmpty()) dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The entry chosen, named in full or (details hidden) by its description.
    const QString selected = dialog.selectedNameFilter();
    // Without a match the caller's index is returned unchanged. The " (" added in the comparison
    // makes "All Files (*.*)" match "All Files (*.*) (*)", but keeps "Text" from matching an entry
    // such as "Text Files (*.txt)".
    int chosen = filter_index;
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i] == selected || filters[i].startsWith(selected + QStringLiteral(" ("))) chosen = i + 1;
    return FileChoice{dialog.selectedFiles().first(), chosen};
}

std::optional<QString> QtDesktop::run_program_dialog(const QString& title) {
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString programs = QStringLiteral("Programs (*)");
    dialog.setNameFilters({programs, QStringLiteral("All Files (*)")});
    // Directories always show, so the user can walk to the program.
    const QDir::Filters every_file = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot;
    // Both name filters have the pattern *, so the difference between them is made here, by the
    // directory filter's Executable flag.
    auto apply = [&](const QString& filter) {
        dialog.setFilter(filter == programs ? every_file | QDir::Executable : every_file);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
    dialog.selectNameFilter(programs);
    // filterSelected reports the user's choices, so the filter for the starting entry is applied
    // by hand.
    apply(programs);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QFont> QtDesktop::run_font_dialog(const QFont& initial, bool fixed_pitch_only) {
    bool ok = false;
    QFontDialog::FontDialogOptions options;
    if (fixed_pitch_only) options |= QFontDialog::MonospacedFonts;
    QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(), QString(), options);
    // On cancel getFont returns the initial font, so only ok tells the two cases apart.
    if (!ok) return std::nullopt;
    return f;
}

QString QtDesktop::clipboard_text() { return QGuiApplication::clipboard()->text(); }

void QtDesktop::set_clipboard_text(const QString& text) { QGuiApplication::clipboard()->setText(text); }

bool QtDesktop::launch(const QString& program, const QStringList& arguments) {
    // The started program is detached and goes on running after this one ends.
    return QProcess::startDetached(program, arguments);
}

void QtDesktop::yield_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtDesktop::wait_events(int ms) {
    // The local loop handles user input too, so slots may run, and change state, before the caller
    // continues.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double QtDesktop::timer() {
    // A search asks for the time every few lines. Local time costs a look at
    // the system's time zone file each time, so the offset from UTC is taken
    // at most once a second and the moment read from the system clock.
    static qint64 offset_taken = std::numeric_limits<qint64>::min();
    static qint64 offset_ms = 0;
    constexpr qint64 kDay = 86400000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now < offset_taken || now - offset_taken >= 1000) {
        offset_ms = QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc() * qint64(1000);
        offset_taken = now;
    }
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -1000 becomes 86399000, and the result stays from 0 to kDay - 1.
    const qint64 of_day = ((now + offset_ms) % kDay + kDay) % kDay;
    return of_day / 1000.0;
}

QString QtDesktop::date_text() { return QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")); }

QString QtDesktop::time_text() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

QString QtDesktop::environment_entry(int n) {
    // The process's own order: "the first entry that ..." depends on it.
    if (n < 1) return {};
    // Walks from the start instead of indexing directly, so an n past the end meets the closing
    // null pointer first. Entry 1 is environ[0].
    for (int i = 0; environ[i]; ++i)
        if (i == n - 1) return QString::fromLocal8Bit(environ[i]);
    return {};
}

QString QtDesktop::program_directory() { return QCoreApplication::applicationDirPath(); }

QString QtDesktop::command_line() {
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // Arguments are joined by single blanks and quoting is not restored: "a b" and "c" give "a b
    // c".
    return args.join(QLatin1Char(' '));
}

void QtDesktop::set_busy_pointer(bool busy) {
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void QtDesktop::end_program() {
    QApplication::closeAllWindows();
    // Closing the windows does not end the event loop, because main turns quitting on the last
    // closed window off. exit() only asks the loop to stop, so control still returns to the
    // caller.
    QCoreApplication::exit(0);
}

}  // namespace rummix
