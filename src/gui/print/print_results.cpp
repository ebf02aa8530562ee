/*
 * Takes the results window's text, header bar and print settings through one job: spool file,
 * layout, then the desktop's printer service, stopping with a message at the first step that
 * fails. The button and the PRINT dialog both lead to print_results, which reads the wrap mode and
 * font from the shared AppState when the job starts, so they must be set before the call.
 */
#include "gui/print/print_results.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/base/paths.h"
#include "gui/app/form1.h"
#include "gui/app/qt_text.h"
#include "gui/platform/desktop.h"
#include "gui/print/prntng.h"

namespace rummix {

namespace {

void report(Desktop& desktop, const Error& e, print::Stage stage) {
    desktop.message_box(q(print::failure_message(e, print::kLocation, print::step_number(stage))));
}

}  // namespace

void print_results(Form1& form, AppState& state, Desktop& desktop) {
    print::JobInput in;
    in.spool = print::spool_text(form.pad_text()->toPlainText().toStdString());
    in.header_bar = form.line_edit(name::HeaderBar)->text().toStdString();
    in.source_path = state.source_path;
    in.date = desktop.date_text().toStdString();
    in.time = desktop.time_text().toStdString();
    in.wrap = state.wrap;
    in.chosen = state.chosen_printer_font;

    const std::string spool = map_path(join_path(state.program_dir, std::string(print::kSpoolName)));
    if (Error e = print::write_spool(spool, in.spool)) {
        report(desktop, e, print::Stage::Spool);
        return;
    }
    const print::Job job = print::lay_out(in);
    // This only informs: the box has no Cancel, and printing goes on once it is closed.
    if (job.warn_truncation) desktop.message_box(q(print::kTruncationWarning));

    const QString pdf =
        QString::fromStdString(map_path(join_path(state.program_dir, std::string(print::kPdfName))));
    const Desktop::PrintOutcome outcome = desktop.print_job(job, pdf);
    if (outcome.error) {
        report(desktop, outcome.error, outcome.stage);
        return;
    }
    // The name is empty when the job went to a printer, and the status box then stays as it was.
    if (!outcome.pdf_file.isEmpty()) {
        // Shown as a search's status is: in the status box, kept as the
        // text a hint gives way to.
        const QString text = QStringLiteral("PRINTED TO PDF FILE:     ") + outcome.pdf_file;
        form.status_box()->setPlainText(text);
        form.status_box()->show();
        state.saved_status_text = text.toStdString();
    }
}

void install_print_actions(Form1& form, AppState& state, Desktop& desktop) {
    // The lambdas copy these pointers because the parameters are gone when a click arrives. The
    // connections end with the form, but state and desktop must outlive it.
    Form1* f = &form;
    AppState* s = &state;
    Desktop* d = &desktop;
    QObject::connect(form.button(name::Print_Pad_text), &QPushButton::clicked, &form, [f, s, d] {
        // This changes the shared setting, not just this job: wrap stays false until something
        // sets it again.
        s->wrap = false;
        print_results(*f, *s, *d);
    });
    QAction* item = form.action(name::FilePrintOptions);
    QObject::connect(item, &QAction::triggered, &form, [f, s, d] {
        Prntng dialog(
            *s, *d, [f, s, d] { print_results(*f, *s, *d); }, f);
        d->show_modal(&dialog);
    });
    item->setEnabled(true);
}

}  // namespace rummix
