#pragma once
// The desktop services every window uses: message and input boxes, showing
// dialogs, the common file/font/printer dialogs, the clipboard, launching
// programs, the clock, the environment and the end of the program. No code
// outside this folder calls these facilities of the toolkit or host directly,
// so tests can put a recording fake (tests/gui/support) in their place.
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/base/errors.h"
#include "core/print/print_job.h"

class QDialog;
class QWidget;

namespace rummix {

class Desktop {
public:
    // Button sets of a message box, and the answers it gives.
    enum Buttons {
        OkOnly = 0,
        OkCancel = 1,
        OkExclamation = 48,
        OkCancelExclamation = 49,
        RetryCancelExclamation = 53
    };
    enum Answer { Ok = 1, Cancel = 2, Retry = 4, Ignore = 5 };

    virtual ~Desktop() = default;

    // Every modal dialog of the program opens through the calls below, up to
    // choose_printer: while one is open, modal_open() is true, so that work
    // going on behind it (a search run) can wait until it closes.

    // A message box; an empty title means the program's title ("RUMMIX").
    int message_box(const QString& prompt, int buttons = OkOnly, const QString& title = {}) {
        const ModalScope open(*this);
        return run_message_box(prompt, buttons, title);
    }
    // The text typed, or empty when cancelled.
    QString input_box(const QString& prompt, const QString& title = {}, const QString& default_text = {}) {
        const ModalScope open(*this);
        return run_input_box(prompt, title, default_text);
    }

    // Shows a dialog modally and returns its result (QDialog::Accepted/Rejected).
    int show_modal(QDialog* dialog) {
        const ModalScope open(*this);
        return run_modal(dialog);
    }

    // Common file dialogs. filter is "Description|pattern|Description|pattern"
    // and lists each description once, as written; filter_index (from 1) is
    // the entry selected when the dialog opens. The answer is the file chosen
    // and the entry selected when it was chosen; nullopt when cancelled.
    struct FileChoice {
        QString path;
        int filter_index = 1;
    };
    std::optional<FileChoice> open_file(const QString& title, const QString& filter, int filter_index,
                                        const QString& initial) {
        const ModalScope open(*this);
        return run_file_dialog(false, title, filter, filter_index, initial);
    }
    std::optional<FileChoice> save_file(const QString& title, const QString& filter, int filter_index,
                                        const QString& initial) {
        const ModalScope open(*this);
        return run_file_dialog(true, title, filter, filter_index, initial);
    }
    // Open-file dialog for choosing a program to start: "Programs" shows
    // executable files, "All Files" every file. nullopt when cancelled.
    std::optional<QString> choose_program(const QString& title) {
        const ModalScope open(*this);
        return run_program_dialog(title);
    }
    // Font dialog; fixed_pitch_only limits it to fixed-pitch faces.
    std::optional<QFont> choose_font(const QFont& initial, bool fixed_pitch_only) {
        const ModalScope open(*this);
        return run_font_dialog(initial, fixed_pitch_only);
    }

    // Printer dialog (no selection, no page numbers): chooses the printer for
    // later print jobs. False when cancelled.
    bool choose_printer() {
        const ModalScope open(*this);
        return run_printer_dialog();
    }

    // Whether a modal dialog opened through these services is open now.
    bool modal_open() const { return modal_depth_ > 0; }

    // Shows a window without blocking its owner.
    virtual void show_modeless(QWidget* window) = 0;

    // Prints a laid-out job on the printer chosen for the run (the system's
    // default at first), one copy of every page. With no printer installed
    // and none chosen, the job is written as a PDF file to fallback_pdf. A
    // job that fails leaves no PDF behind that looks complete.
    struct PrintOutcome {
        Error error;                                      // number 0: printed
        print::Stage stage = print::Stage::PrinterStart;  // where it failed
        QString pdf_file;                                 // the PDF written, if one was
    };
    virtual PrintOutcome print_job(const print::Job& job, const QString& fallback_pdf) = 0;

    virtual QString clipboard_text() = 0;
    virtual void set_clipboard_text(const QString& text) = 0;

    // Starts a program with an argument list (never through a shell) and
    // returns at once; false when it could not be started.
    virtual bool launch(const QString& program, const QStringList& arguments) = 0;

    // Processes all pending window events, then returns.
    virtual void yield_events() = 0;
    // Processes window events as they come for ms milliseconds, then returns
    // (a pause during which the window stays usable).
    virtual void wait_events(int ms) = 0;
    // Seconds since midnight.
    virtual double timer() = 0;
    // "mm-dd-yyyy" and "hh:mm:ss" (24-hour clock) of the current moment.
    virtual QString date_text() = 0;
    virtual QString time_text() = 0;

    // Environment entry n (from 1) as "NAME=value"; empty after the last.
    virtual QString environment_entry(int n) = 0;
    // The directory the program runs from (no trailing separator).
    virtual QString program_directory() = 0;
    // The command line after the program's name, as one text.
    virtual QString command_line() = 0;

    // Busy (true) or default (false) mouse pointer.
    virtual void set_busy_pointer(bool busy) = 0;
    // Ends the program without writing anything.
    virtual void end_program() = 0;

protected:
    // The modal dialogs themselves, as the public calls above describe them.
    virtual int run_message_box(const QString& prompt, int buttons, const QString& title) = 0;
    virtual QString run_input_box(const QString& prompt, const QString& title,
                                  const QString& default_text) = 0;
    virtual int run_modal(QDialog* dialog) = 0;
    virtual std::optional<FileChoice> run_file_dialog(bool save, const QString& title, const QString& filter,
                                                      int filter_index, const QString& initial) = 0;
    virtual std::optional<QString> run_program_dialog(const QString& title) = 0;
    virtual std::optional<QFont> run_font_dialog(const QFont& initial, bool fixed_pitch_only) = 0;
    virtual bool run_printer_dialog() = 0;

private:
    struct ModalScope {
        explicit ModalScope(Desktop& d) : desktop(d) { ++desktop.modal_depth_; }
        ~ModalScope() { --desktop.modal_depth_; }
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
        Desktop& desktop;
    };
    int modal_depth_ = 0;
};

}  // namespace rummix
