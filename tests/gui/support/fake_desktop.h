#pragma once
// A recording stand-in for the desktop services: every message box, launch and
// modal dialog is recorded, and every question is answered from a script.
#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "gui/platform/desktop.h"

namespace rummix::test {

struct FileDialogCall {
    bool save = false;
    QString filter;
    int filter_index = 0;
    QString initial;
};

struct RecordedMessage {
    QString prompt;
    int buttons = 0;
    QString title;
};

class FakeDesktop : public Desktop {
public:
    // Scripted answers, taken in order; when a queue is empty the default applies
    // (message box: OK; input box: empty; file dialogs: cancelled; modal dialog: rejected).
    std::deque<int> message_answers;
    std::deque<QString> input_answers;
    std::deque<std::optional<QString>> file_answers;
    // The file type entry (from 1) selected in the next open or save dialog
    // that is answered with a file; with none queued, the entry it opened at.
    std::deque<int> filter_answers;
    std::deque<std::optional<QFont>> font_answers;
    // Each modal dialog shown is handed to the next handler, which acts on its
    // controls (clicks, typing) as a user would; the dialog closes itself.
    // With no handler left the dialog is rejected.
    std::deque<std::function<void(QDialog*)>> modal_handlers;

    std::vector<RecordedMessage> messages;
    QStringList input_prompts;
    std::vector<FileDialogCall> file_dialogs;  // every open and save dialog shown
    QStringList modal_titles;                  // window titles of the modal dialogs shown
    std::vector<QStringList> launches;         // program followed by its arguments
    bool launch_result = true;
    bool printer_answer = false;
    int printer_dialogs = 0;
    std::vector<bool> font_dialogs;  // fixed_pitch_only of each font dialog shown
    // Print jobs are recorded; with print_failure set they fail with it, and
    // without an installed printer they go to the fallback PDF.
    std::vector<print::Job> print_jobs;
    std::optional<PrintOutcome> print_failure;
    bool printer_installed = false;
    int yields = 0;
    bool ended = false;

    double now = 3600.0;  // timer(); tests move it
    QString date = QStringLiteral("12-16-2026");
    QString time = QStringLiteral("10:20:30");
    // A home that does not exist, so no start-up makes a per-user directory.
    QStringList environment{QStringLiteral("HOME=/nonexistent/home/user"), QStringLiteral("TEMP=/tmp")};
    QString program_dir = QStringLiteral("/opt/rummix");
    QString cmdline;
    QString clipboard;

    void show_modeless(QWidget* window) override;
    PrintOutcome print_job(const print::Job& job, const QString& fallback_pdf) override {
        print_jobs.push_back(job);
        if (print_failure) return *print_failure;
        return {{}, print::Stage::PrinterEnd, printer_installed ? QString() : fallback_pdf};
    }
    QString clipboard_text() override { return clipboard; }
    void set_clipboard_text(const QString& text) override { clipboard = text; }
    bool launch(const QString& program, const QStringList& arguments) override;
    void yield_events() override;
    // Processes pending events and moves the clock on by ms (past midnight
    // back to 0), so pauses take no real time; on_wait runs first, if set.
    void wait_events(int ms) override;
    std::function<void()> on_wait;
    double timer() override { return now; }
    QString date_text() override { return date; }
    QString time_text() override { return time; }
    QString environment_entry(int n) override;
    QString program_directory() override { return program_dir; }
    QString command_line() override { return cmdline; }
    void set_busy_pointer(bool) override {}
    void end_program() override { ended = true; }

protected:
    int run_message_box(const QString& prompt, int buttons, const QString& title) override;
    QString run_input_box(const QString& prompt, const QString& title, const QString& default_text) override;
    int run_modal(QDialog* dialog) override;
    std::optional<FileChoice> run_file_dialog(bool save, const QString& title, const QString& filter,
                                              int filter_index, const QString& initial) override;
    // Answered from file_answers, like the other file dialogs.
    std::optional<QString> run_program_dialog(const QString& title) override;
    std::optional<QFont> run_font_dialog(const QFont& initial, bool fixed_pitch_only) override;
    bool run_printer_dialog() override {
        ++printer_dialogs;
        return printer_answer;
    }
};

}  // namespace rummix::test
