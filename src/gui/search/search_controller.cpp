#include "gui/search/search_controller.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>
#include <array>
#include <string>

#include "core/base/day_clock.h"
#include "core/base/errors.h"
#include "core/search/decode.h"
#include "core/search/panel_text.h"
#include "gui/app/names.h"
#include "gui/app/qt_text.h"
#include "gui/platform/desktop.h"
#include "gui/results/window_origins.h"
#include "gui/search/display_text.h"
#include "gui/search/err_prompt.h"
#include "gui/search/overflow_warn.h"
#include "gui/search/status_form.h"
#include "gui/search/window_guard.h"

namespace rummix {

namespace {

constexpr const char* kFullWindowMessage =
    "Results Buffer Full -- Refine FIND Parameters!\r\n                  Search Terminated !";
constexpr const char* kMeasuringNote = "Measuring CSV records for formatting.";
constexpr std::chrono::milliseconds kWaitBehindDialog(20);

// A control the search needs and the window lacks is a fault of the program,
// not a feature to switch off quietly: stop at once and name it.
template <typename T>
T* must_find(const QObject* form, const char* object_name) {
    T* found = form->findChild<T*>(QLatin1String(object_name));
    if (!found) qFatal("The search needs a %s named \"%s\"", T::staticMetaObject.className(), object_name);
    return found;
}

bool same_endings(const SentenceEndings& a, const SentenceEndings& b) {
    return a.period == b.period && a.period_quote == b.period_quote && a.question == b.question &&
           a.question_quote == b.question_quote && a.exclamation_quote == b.exclamation_quote &&
           a.exclamation == b.exclamation && a.fixed_exclamation == b.fixed_exclamation;
}

bool same_live(const search::LiveOptions& a, const search::LiveOptions& b) {
    return a.mode == b.mode && same_endings(a.endings, b.endings) && a.csv_spacing == b.csv_spacing &&
           a.status_interval == b.status_interval;
}

}  // namespace

// Collects what one slice of the run produces and puts it into the window in
// one go: the results (and notes) as one insertion at the caret, only the
// latest status, and the blank-line notes of Status_Form. An emptying of the
// window by the overflow rule drops what was collected before it, which the
// window would have lost anyway. The window's rules (guard_) decide whether
// the run goes on, pauses for the overflow question or fails.
class WindowSink : public search::Sink {
public:
    explicit WindowSink(SearchController& c) : c_(c) {}

    search::Flow result(std::string_view text) override {
        const WindowGuard::Verdict v = guard_.add(text, c_.state_.search_to_end);
        if (v == WindowGuard::Verdict::Refuse) return search::Flow::Refuse;
        pending_.append(text);
        if (v == WindowGuard::Verdict::Empty) clear_window();
        return v == WindowGuard::Verdict::Ask ? search::Flow::Pause : search::Flow::Go;
    }
    search::LongResult long_result(std::uint64_t bytes) override { return guard_.long_result(bytes); }
    Error refusal() const override { return Error::of(err::OutOfMemory, Cause::ResultsWindowFull); }

    void note(std::string_view text) override { pending_.append(text); }
    void read_as(std::string_view as) override {
        c_.read_as_note_ = QStringLiteral("Source read as ") + q(as);
        c_.set_status_box(c_.status_box_->toPlainText());
    }
    void status(const search::Status& s) override {
        status_ = s;
        has_status_ = true;
    }
    void blank_line(std::int64_t n) override {
        blank_notes_ += "Blank line at line = ";
        blank_notes_ += std::to_string(n);
    }
    // The overflow rule emptied the results window.
    void clear_window() {
        pending_.clear();
        cleared_ = true;
    }
    // The answer to the overflow question (see WindowGuard::answer).
    void answer_overflow(bool stop, bool search_to_end) {
        if (guard_.answer(stop, search_to_end)) clear_window();
    }
    std::int64_t results_length() const { return guard_.length(); }
    void measuring(bool begins) override {
        flush();
        if (begins) {
            c_.status_form()->set_text(QString::fromLatin1(kMeasuringNote));
            c_.show_status_form();
        } else {
            c_.close_status_form();
        }
    }

    void flush() {
        if (cleared_) {
            c_.pad_->clear();
            cleared_ = false;
        }
        if (!pending_.empty()) {
            QTextCursor cursor = c_.pad_->textCursor();
            insert_results(cursor, pending_);
            pending_.clear();
            c_.pad_->setTextCursor(cursor);
        }
        if (!blank_notes_.empty()) {
            c_.status_form()->append(q(blank_notes_));
            blank_notes_.clear();
            c_.show_status_form();
        }
        if (has_status_) {
            has_status_ = false;
            const QString line = q(search::status_text(status_));
            c_.set_status_box(line);
            c_.state_.saved_status_text = line.toStdString();
            c_.show_panels(status_);
        }
    }

private:
    SearchController& c_;
    WindowGuard guard_;
    std::string pending_;
    std::string blank_notes_;
    search::Status status_;
    bool has_status_ = false;
    bool cleared_ = false;
};

SearchController::SearchController(QWidget* form, AppState& state, Desktop& desktop)
    : QObject(form), form_(form), state_(state), desktop_(desktop) {
    setObjectName(QStringLiteral("SearchController"));
    pad_ = must_find<QPlainTextEdit>(form, name::Pad_text);
    status_box_ = must_find<QPlainTextEdit>(form, name::Status_Bar);
    const char* term_names[4] = {name::find_text, name::also_Text1, name::Also_Text2, name::And_Not1};
    for (int i = 0; i < 4; ++i) {
        terms_[i] = must_find<QLineEdit>(form, term_names[i]);
        connect(terms_[i], &QLineEdit::returnPressed, this, &SearchController::term_enter);
    }
    go_ = must_find<QPushButton>(form, name::Command4);
    fast_ = must_find<QPushButton>(form, name::FastMode);
    QWidget* bar = must_find<QWidget>(form, name::StatusBar1);
    for (int i = 0; i < 4; ++i)
        panels_[i] = must_find<QLabel>(bar, qPrintable(QStringLiteral("Panel%1").arg(i + 1)));
    connect(go_, &QPushButton::clicked, this, &SearchController::go_clicked);
    connect(fast_, &QPushButton::clicked, this, &SearchController::fast_clicked);

    QAction* to_end = must_find<QAction>(form, name::SetNoPromptSearch);
    to_end->setEnabled(true);
    connect(to_end, &QAction::triggered, this, [this] {
        state_.search_to_end = true;
        settings_changed();
    });
    QAction* prompt = must_find<QAction>(form, name::Set_PromptSearch);
    prompt->setEnabled(true);
    connect(prompt, &QAction::triggered, this, [this] {
        state_.search_to_end = false;
        settings_changed();
    });

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &SearchController::slice);
}

SearchController::~SearchController() {
    run_.reset();
    sink_.reset();
    if (status_form_) delete status_form_.data();
}

search::LiveOptions SearchController::live_options() const {
    search::LiveOptions live;
    live.mode = state_.csv_mode        ? search::Mode::Csv
                : state_.sentence_mode ? search::Mode::Sentence
                                       : search::Mode::Text;
    live.endings = state_.endings;
    live.csv_spacing = state_.settings.csv_spacing;
    live.status_interval = state_.settings.status_interval;
    return live;
}

void SearchController::send_live_if_changed() {
    if (!run_) return;
    search::LiveOptions live = live_options();
    if (same_live(live, sent_live_)) return;
    run_->set_live(live);
    sent_live_ = live;
}

void SearchController::settings_changed() { send_live_if_changed(); }

void SearchController::set_status_box(const QString& text) {
    // The note follows the status on its line (the box shows one line).
    const QString after = QStringLiteral("     ") + read_as_note_;
    if (read_as_note_.isEmpty() || text.isEmpty() || text.endsWith(after))
        status_box_->setPlainText(text);
    else
        status_box_->setPlainText(text + after);
}

void SearchController::show_panels(const search::Status& s) {
    const std::array<std::string, 4> texts = search::panel_texts(s);
    for (int i = 0; i < 4; ++i) panels_[i]->setText(q(texts[i]));
}

StatusForm* SearchController::status_form() {
    if (!status_form_) {
        status_form_ = new StatusForm(form_);
        status_form_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return status_form_;
}

void SearchController::show_status_form() {
    if (status_form_ && !status_form_->isVisible()) desktop_.show_modeless(status_form_);
}

void SearchController::close_status_form() {
    // Closing unloads the window: the next note starts in a new, empty one.
    if (status_form_) delete status_form_.data();
}

void SearchController::go_clicked() {
    if (in_dialog_) return;
    state_.saved_status_text = status_box_->toPlainText().toStdString();
    pad_->setVisible(true);
    fast_->setText(QStringLiteral("Fast"));
    if (!running()) {
        state_.search_running = true;
        go_->setText(QStringLiteral("STOP"));
        open_file_for_search();
    } else {
        stop_running();
    }
}

void SearchController::term_enter() {
    if (in_dialog_) return;
    if (running()) {
        // The running search ends exactly as STOP ends it; the new one takes the
        // terms the boxes hold now.
        go_clicked();
    }
    go_->setText(QStringLiteral("STOP"));
    state_.search_running = true;
    go_->setFocus();
    open_file_for_search();
}

void SearchController::fast_clicked() {
    if (go_->text() != QLatin1String("GO") && fast_->text() == QLatin1String("Fast")) {
        pad_->hide();
        fast_->setText(QStringLiteral("Show"));
    } else {
        pad_->show();
        fast_->setText(QStringLiteral("Fast"));
    }
}

void SearchController::open_file_for_search() {
    state_.results_length = 0;
    state_.prompt_answer = "CONTINUE";
    read_as_note_.clear();
    set_status_box(QString());
    pad_->clear();
    state_.lines_found = 0;

    search::Options options;
    options.source = state_.source_path;
    std::string* const terms[4] = {&options.terms.find, &options.terms.and1, &options.terms.and2,
                                   &options.terms.not_term};
    for (int i = 0; i < 4; ++i)
        if (terms_[i]) *terms[i] = terms_[i]->text().toStdString();
    emit run_started(options.terms);
    options.live = live_options();
    sent_live_ = options.live;
    options.work_file = state_.work_file();
    options.results_file = state_.results_file();
    options.results_may_be_source = true;  // searching the last results
    if (read_buffer_ > 0) options.read_buffer = read_buffer_;
    // The desktop's timer counts seconds since midnight; the run's clock counts on past it.
    options.clock = [this, clock = DayClock()]() mutable { return clock.next(desktop_.timer()); };

    run_.reset();
    sink_ = std::make_unique<WindowSink>(*this);
    run_ = std::make_unique<search::SearchRun>(std::move(options), *sink_);
    timer_->start();
}

void SearchController::slice() {
    if (!run_ || in_dialog_) return;
    // A modal dialog opened while the run goes on (an options dialog, a
    // message box): the run waits behind it, looking again now and then, and
    // takes up what it changed from the next line once it has closed.
    if (desktop_.modal_open()) {
        timer_->start(kWaitBehindDialog);
        return;
    }
    timer_->setInterval(0);
    send_live_if_changed();
    const search::State st = run_->step(budget_);
    sink_->flush();
    state_.lines_found = run_->lines_found();
    state_.results_length = sink_->results_length();
    switch (st) {
        case search::State::Running:
            timer_->start();
            break;
        case search::State::Paused:
            ask_overflow();
            if (run_) timer_->start();
            break;
        case search::State::HardError:
            hard_error();
            if (run_) timer_->start();
            break;
        case search::State::Finished:
            finish_normal();
            break;
        case search::State::Stopped:
        case search::State::Failed:
            finish_failed(false);
            break;
    }
}

void SearchController::ask_overflow() {
    desktop_.set_busy_pointer(false);
    OverflowWarn dialog(form_, state_, pad_);
    in_dialog_ = true;
    desktop_.show_modal(&dialog);
    in_dialog_ = false;
    if (!run_) return;
    const bool stop = dialog.terminated();
    sink_->answer_overflow(stop, state_.search_to_end);
    if (stop)
        run_->end_here();
    else
        run_->resume();
    sink_->flush();  // the rule may have emptied the window
    state_.results_length = sink_->results_length();
}

void SearchController::hard_error() {
    std::string location = run_->location();
    if (location.empty()) location = " Function CVS_MakeTextString ";
    in_dialog_ = true;
    desktop_.message_box(q(common_error_message(run_->error(), location)));
    desktop_.set_busy_pointer(false);
    ErrPrompt dialog(form_, display_text(run_->hard_error_line()));
    const int answer = desktop_.show_modal(&dialog);
    in_dialog_ = false;
    if (!run_) return;
    if (answer == QDialog::Accepted) {
        run_->resume_after_hard_error();
        return;
    }
    desktop_.end_program();
    run_->stop();
    finish_failed(true);
}

void SearchController::stop_running() {
    const QString text =
        q(search::stop_status_text(status_box_->toPlainText().toStdString(), run_->lines_found()));
    set_status_box(text);
    state_.saved_status_text = text.toStdString();
    run_->stop();
    state_.search_running = false;
    go_->setText(QStringLiteral("GO"));
    desktop_.set_busy_pointer(false);
    terms_[0]->setFocus();
    // The run unwinds through the failure path, which reports nothing for STOP.
    finish_failed(true);
}

void SearchController::finish_normal() {
    close_status_form();
    // 100 % when the source was read to its end; less when the user ended the run at a full window.
    const search::Status s = run_->status();
    set_status_box(q(search::final_status_text(s)));
    show_panels(s);
    pad_->setVisible(true);
    fast_->setText(QStringLiteral("Fast"));
    state_.saved_status_text = status_box_->toPlainText().toStdString();
    state_.lines_found = run_->lines_found();
    end_run();
    state_.search_running = false;
    go_->setText(QStringLiteral("GO"));
    terms_[0]->setFocus();
    desktop_.set_busy_pointer(false);
    emit run_ended();
}

void SearchController::finish_failed(bool by_stop) {
    const search::State st = run_->state();
    const Error error = run_->error();
    // Percent done and elapsed time as of the last update; the counts as they
    // stand now, as the STOP text has them.
    search::Status status = run_->status();
    status.lines_searched = run_->lines_searched();
    status.lines_found = run_->lines_found();
    state_.lines_found = run_->lines_found();
    end_run();

    desktop_.set_busy_pointer(false);
    pad_->setVisible(true);
    fast_->setText(QStringLiteral("Fast"));
    set_status_box(q(state_.saved_status_text));
    status_box_->hide();
    close_status_form();
    go_->setText(QStringLiteral("GO"));
    state_.search_running = false;

    // A source closed under the run is STOP's doing. A run without room (the
    // window full, or no memory to be had) shows the full-window message. A
    // thread that could not be started is no full window: it is reported in
    // the common form, as every other failure, under the run's location.
    const bool no_room = error.cause == Cause::ResultsWindowFull || error.cause == Cause::HostOutOfMemory;
    if (by_stop || st == search::State::Stopped || error.cause == Cause::SourceClosed) {
        // STOP: no message.
    } else if (no_room) {
        desktop_.message_box(QString::fromLatin1(kFullWindowMessage));
        set_status_box(q(search::failure_status_text(status)));
    } else {
        Error shown = error;
        if (error.cause == Cause::SourceIsOutput || search::is_damage_description(error.description))
            shown.description = state_.source_path + ": " + error.description;
        desktop_.message_box(q(common_error_message(shown, error.location)));
    }
    emit run_ended();
}

void SearchController::end_run() {
    timer_->stop();
    run_.reset();  // closes the source and work files
}

}  // namespace rummix
