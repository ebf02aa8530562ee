/*
 * Records each request made of the desktop before looking for its answer, so a test can check even
 * a call it left unscripted. Answers to dialogs come off the front of the queues, one per call,
 * and an empty queue gives the default at once, so nothing here waits for a user.
 */
#include "fake_desktop.h"

#include <QCoreApplication>
#include <QWidget>
#include <cmath>

namespace rummix::test {

int FakeDesktop::run_message_box(const QString& prompt, int buttons, const QString& title) {
    messages.push_back({prompt, buttons, title});
    if (message_answers.empty()) return Ok;
    int a = message_answers.front();
    message_answers.pop_front();
    return a;
}

QString FakeDesktop::run_input_box(const QString& prompt, const QString&, const QString&) {
    input_prompts << prompt;
    if (input_answers.empty()) return {};
    QString a = input_answers.front();
    input_answers.pop_front();
    return a;
}

int FakeDesktop::run_modal(QDialog* dialog) {
    modal_titles << dialog->windowTitle();
    dialog->setResult(QDialog::Rejected);
    // Shown without exec(), so no nested event loop starts and the handler runs right here, inside
    // the caller's call.
    dialog->show();
    if (modal_handlers.empty()) {
        dialog->reject();
    } else {
        // Taken off the queue before it runs, so a dialog opened by the handler gets the next
        // entry and not this one again.
        auto handler = std::move(modal_handlers.front());
        modal_handlers.pop_front();
        handler(dialog);
        if (dialog->isVisible()) dialog->reject();
    }
    return dialog->result();
}

void FakeDesktop::show_modeless(QWidget* window) { window->show(); }

std::optional<Desktop::FileChoice> FakeDesktop::run_file_dialog(bool save, const QString&,
                                                                const QString& filter, int index,
                                                                const QString& initial) {
    file_dialogs.push_back({save, filter, index, initial});
    if (file_answers.empty()) return std::nullopt;
    auto a = file_answers.front();
    file_answers.pop_front();
    // A queued nullopt is a cancelled dialog and leaves filter_answers untouched for the next one.
    if (!a) return std::nullopt;
    int chosen = index;
    if (!filter_answers.empty()) {
        chosen = filter_answers.front();
        filter_answers.pop_front();
    }
    return FileChoice{*a, chosen};
}

std::optional<QString> FakeDesktop::run_program_dialog(const QString& title) {
    // Recorded as an open dialog with an empty filter at entry 1; the title is not kept.
    auto chosen = run_file_dialog(false, title, {}, 1, {});
    if (!chosen) return std::nullopt;
    return chosen->path;
}

std::optional<QFont> FakeDesktop::run_font_dialog(const QFont&, bool fixed_pitch_only) {
    font_dialogs.push_back(fixed_pitch_only);
    if (font_answers.empty()) return std::nullopt;
    auto a = font_answers.front();
    font_answers.pop_front();
    return a;
}

bool FakeDesktop::launch(const QString& program, const QStringList& arguments) {
    launches.push_back(QStringList{program} + arguments);
    return launch_result;
}

void FakeDesktop::yield_events() {
    ++yields;
    QCoreApplication::processEvents();
}

void FakeDesktop::wait_events(int ms) {
    if (on_wait) on_wait();
    QCoreApplication::processEvents();
    // At 86399.5, a wait of 1000 ms gives 86400.5, which wraps to 0.5.
    now = std::fmod(now + ms / 1000.0, 86400.0);
}

QString FakeDesktop::environment_entry(int n) {
    if (n < 1 || n > environment.size()) return {};
    return environment[n - 1];
}

}  // namespace rummix::test
