#pragma once
// Runs searches from the main window. Finds its widgets and menu actions by
// object name (app/names.h) in the form it is given, and stops the program
// naming any that is missing: GO/STOP (Command4), Enter in the four term
// boxes, Fast/Show (FastMode) and the two "When Search Buffer Full" items of
// the Search menu.
//
// A run works in slices on the window's thread: each slice steps the engine
// for a short budget, puts the slice's results into Pad_text in one insertion
// and hands control back to the event loop, so the window stays alive and
// STOP takes effect at once. The overflow question, the CSV hard-error prompt
// and the failure messages go through the desktop services. While any modal
// dialog opened through them is open (an options dialog from the menus, say)
// the run waits, and takes up what the dialog changed from the next line.
#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

#include "core/app/state.h"
#include "core/search/search_run.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace rummix {

class Desktop;
class StatusForm;
class WindowSink;

class SearchController : public QObject {
    Q_OBJECT
public:
    SearchController(QWidget* form, AppState& state, Desktop& desktop);
    ~SearchController() override;

    bool running() const { return run_ != nullptr; }

    // How long one slice may work before the window gets its events back
    // (default 12 ms), and the engine's read buffer (default the engine's).
    // Tests make both tiny so that a small file takes many slices.
    void set_slice_budget(std::chrono::nanoseconds budget) { budget_ = budget; }
    void set_read_buffer(std::size_t bytes) { read_buffer_ = bytes; }

public slots:
    // The owner calls this after a dialog that changes the processing mode,
    // the sentence endings, the CSV spacing, the status interval or the
    // search-to-end flag has closed; a running search applies the change from
    // its next line.
    void settings_changed();

    // GO/STOP: starts a run, or stops the running one.
    void go_clicked();
    // Enter in a term box: starts a run with the boxes' current terms; a run
    // that is going on is stopped first, exactly as STOP does.
    void term_enter();
    // Fast/Show.
    void fast_clicked();

signals:
    // A run begins with these terms, the results window just emptied.
    void run_started(const search::Terms& terms);
    // A run ended, whichever way.
    void run_ended();

private:
    friend class WindowSink;

    void open_file_for_search();
    void slice();
    void ask_overflow();
    void hard_error();
    void stop_running();
    void finish_normal();
    // The failure path; by_stop: the run ends because STOP was pressed.
    void finish_failed(bool by_stop);
    void end_run();
    search::LiveOptions live_options() const;
    void send_live_if_changed();
    StatusForm* status_form();  // created when missing, not shown
    void show_status_form();
    void close_status_form();
    void set_status_box(const QString& text);
    void show_panels(const search::Status& s);

    QWidget* form_;
    AppState& state_;
    Desktop& desktop_;

    QPlainTextEdit* pad_ = nullptr;
    QPlainTextEdit* status_box_ = nullptr;
    // "Source read as gzip" once the run's source turned out to be decoded;
    // the status box shows it after the status.
    QString read_as_note_;
    QLineEdit* terms_[4] = {};
    QPushButton* go_ = nullptr;
    QPushButton* fast_ = nullptr;
    QLabel* panels_[4] = {};
    QPointer<StatusForm> status_form_;

    std::unique_ptr<WindowSink> sink_;
    std::unique_ptr<search::SearchRun> run_;
    search::LiveOptions sent_live_;
    QTimer* timer_ = nullptr;
    std::chrono::nanoseconds budget_ = std::chrono::milliseconds(12);
    std::size_t read_buffer_ = 0;
    bool in_dialog_ = false;
};

}  // namespace rummix
