#pragma once
// The desktop services on Qt and the host.
#include <memory>

#include "gui/platform/desktop.h"

class QPrinter;

namespace rummix {

class QtDesktop : public Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;
    void show_modeless(QWidget* window) override;
    PrintOutcome print_job(const print::Job& job, const QString& fallback_pdf) override;
    QString clipboard_text() override;
    void set_clipboard_text(const QString& text) override;
    bool launch(const QString& program, const QStringList& arguments) override;
    void yield_events() override;
    void wait_events(int ms) override;
    double timer() override;
    QString date_text() override;
    QString time_text() override;
    QString environment_entry(int n) override;
    QString program_directory() override;
    QString command_line() override;
    void set_busy_pointer(bool busy) override;
    void end_program() override;

    // The printer that print jobs use, as the printer dialog left it.
    QPrinter& printer();

protected:
    int run_message_box(const QString& prompt, int buttons, const QString& title) override;
    QString run_input_box(const QString& prompt, const QString& title, const QString& default_text) override;
    int run_modal(QDialog* dialog) override;
    std::optional<FileChoice> run_file_dialog(bool save, const QString& title, const QString& filter,
                                              int filter_index, const QString& initial) override;
    std::optional<QString> run_program_dialog(const QString& title) override;
    std::optional<QFont> run_font_dialog(const QFont& initial, bool fixed_pitch_only) override;
    bool run_printer_dialog() override;

private:
    std::unique_ptr<QPrinter> printer_;
    bool printer_chosen_ = false;  // the printer dialog was confirmed
};

// "Text (*.txt)|*.txt|All Files (*.*)|*.*" as a Qt name filter list
// ("Text (*.txt) (*.txt)", "All Files (*.*) (*)"): the description, then the
// patterns Qt filters by in the last parentheses. A dialog that shows them
// hides those parentheses (QFileDialog::HideNameFilterDetails), so each entry
// reads as its description.
QStringList qt_name_filters(const QString& filter);

}  // namespace rummix
