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

class QDialog;
class QWidget;

namespace rummix {

class Desktop {
public:
    // Button sets of a message box, and the answers it gives.
    enum Buttons { OkOnly = 0, OkCancel = 1, OkExclamation = 48, OkCancelExclamation = 49,
                   RetryCancelExclamation = 53 };
    enum Answer { Ok = 1, Cancel = 2, Retry = 4, Ignore = 5 };

    virtual ~Desktop() = default;

    // A message box; an empty title means the program's title ("RUMMIX").
    virtual int message_box(const QString& prompt, int buttons = OkOnly, const QString& title = {}) = 0;
    // The text typed, or empty when cancelled.
    virtual QString input_box(const QString& prompt, const QString& title = {},
                              const QString& default_text = {}) = 0;

    // Shows a dialog modally and returns its result (QDialog::Accepted/Rejected).
    virtual int show_modal(QDialog* dialog) = 0;
    // Shows a window without blocking its owner.
    virtual void show_modeless(QWidget* window) = 0;

    // Common file dialogs. filter is "Description|pattern|Description|pattern";
    // index counts from 1. nullopt when cancelled.
    virtual std::optional<QString> open_file(const QString& title, const QString& filter,
                                             int filter_index, const QString& initial) = 0;
    virtual std::optional<QString> save_file(const QString& title, const QString& filter,
                                             int filter_index, const QString& initial) = 0;
    // Font dialog; fixed_pitch_only limits it to fixed-pitch faces.
    virtual std::optional<QFont> choose_font(const QFont& initial, bool fixed_pitch_only) = 0;

    // Printer dialog (no selection, no page numbers): chooses the printer for
    // later print jobs. False when cancelled.
    virtual bool choose_printer() = 0;

    virtual QString clipboard_text() = 0;
    virtual void set_clipboard_text(const QString& text) = 0;

    // Starts a program with an argument list (never through a shell) and
    // returns at once; false when it could not be started.
    virtual bool launch(const QString& program, const QStringList& arguments) = 0;

    // Processes all pending window events, then returns.
    virtual void yield_events() = 0;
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
};

}  // namespace rummix
