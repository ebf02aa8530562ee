#include "gui/app/application.h"

#include <QAction>
#include <QLineEdit>

#include "core/app/startup.h"
#include "core/base/paths.h"
#include "core/base/text.h"
#include "gui/app/form1.h"
#include "gui/app/startup_sequence.h"
#include "gui/config/edit_ini.h"
#include "gui/external/external.h"
#include "gui/files/file_features.h"
#include "gui/help/help_menu.h"
#include "gui/platform/desktop.h"
#include "gui/print/print_results.h"
#include "gui/results/results_commands.h"
#include "gui/results/term_highlighter.h"
#include "gui/search/fpoption.h"
#include "gui/search/search_controller.h"

namespace rummix {

Application::Application(Desktop& desktop, QObject* parent) : QObject(parent), desktop_(desktop) {}

Application::~Application() { delete form_; }

bool Application::start() { return build_window(); }

bool Application::reload() {
    if (form_) {
        Form1* old = form_;
        form_ = nullptr;
        old->hide();
        old->deleteLater();  // the caller may be one of its children
    }
    return build_window();
}

bool Application::build_window() {
    auto* form = new Form1(state_);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form_ = form;

    connect(form, &Form1::closeRequested, this, &Application::exit_program);
    QAction* command_line = form->action(name::mnuCommandLine);
    connect(command_line, &QAction::triggered, this, &Application::take_command_line_file);
    command_line->setEnabled(true);
    for (const char* item : {name::mnuExit, name::mnuExitTop}) {
        QAction* exit = form->action(item);
        connect(exit, &QAction::triggered, this, &Application::exit_program);
        exit->setEnabled(true);
    }

    attach_features(*form);

    if (!run_startup(*form, state_, desktop_)) {
        ended_ = true;
        return false;
    }
    form->show();
    return true;
}

// ---------------------------------------------------------------------------
// FEATURES ATTACH HERE. Every newly built main window passes through this one
// place before its start-up runs (at program start and after each re-read of
// the configuration). Controllers and dialog openers find their controls and
// actions by objectName, connect them and enable their actions. Give them the
// window as parent, so that they go with it when it is rebuilt; they share
// state_ and desktop_, which outlive every window.
// ---------------------------------------------------------------------------
void Application::attach_features(Form1& form) {
    auto* search = new SearchController(&form, state_, desktop_);
    attach_mode_dialogs(&form, state_, desktop_, [search] { search->settings_changed(); });
    // The rebuild runs from the event loop, after the dialog's signal returns.
    install_config_actions(&form, state_, desktop_, [this] { reload(); });
    install_file_features(form, state_, desktop_, [search] { search->settings_changed(); });
    install_print_actions(form, state_, desktop_);
    install_results_window(form, state_, desktop_);
    install_term_highlighter(form, state_, desktop_, *search);
    install_help_features(form, state_, desktop_);
    install_external(form, state_, desktop_);
}

void Application::take_command_line_file() {
    if (!form_) return;
    const std::string source = desktop_.command_line().toStdString();
    state_.source_path = source;
    QLineEdit* box = form_->line_edit("FileBox_Name");
    box->setText(QString::fromStdString(source));
    if (source.empty()) {
        desktop_.message_box(
            QStringLiteral("No File was specified on the command line !\r\n\r\n"
                           "Use the FILE MENU to select a file"));
        return;
    }
    box->setText(QString::fromStdString(source));
    // A file that cannot be found is reported in the common form under the
    // main window's location, the start-up's.
    Error e;
    const std::string date = file_date_text(source, e);
    if (e) {
        desktop_.message_box(QString::fromStdString(common_error_message(e, kLoadLocation)));
        return;
    }
    form_->line_edit("file_Date_box")->setText(QString::fromStdString(date));
}

void Application::exit_program() {
    if (ended_) return;
    ended_ = true;
    desktop_.set_busy_pointer(false);
    desktop_.end_program();
}

}  // namespace rummix
