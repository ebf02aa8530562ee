/*
 * Opens addresses in the configured browser and lets the user choose that browser. Menu items and
 * the browse window both end in launch_outside(), after a check that a browser is defined. The
 * browse window is created on first use as a child of the main form, then hidden and shown again
 * rather than rebuilt. Text flows one way, from the form's Text2 into the window, so what the user
 * types there does not change Text2.
 */
#include "gui/external/browser.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/base/errors.h"
#include "core/base/text.h"
#include "core/config/writer.h"
#include "core/external/pages.h"
#include "core/external/web_search.h"
#include "gui/app/form1.h"
#include "gui/external/config_backup.h"
#include "gui/external/connect_item.h"
#include "gui/external/launch.h"
#include "gui/files/user_prompt.h"
#include "gui/platform/desktop.h"

namespace rummix {

namespace {

void show(Desktop& desktop, const std::string& text) { desktop.message_box(QString::fromStdString(text)); }

// A fixed page from the "Rummix" menu: a browser that cannot be started is
// reported with the error's text followed by the entry's location.
void open_menu_page(AppState& state, Desktop& desktop, WebPage page) {
    // Checked first, so without a browser no page address is worked out and no launch is tried.
    if (!web::program_defined(state.settings.browser_path)) {
        show(desktop, kBrowserUndefinedMessage);
        return;
    }
    const std::string address = web::page_address(state.settings, page, state.program_dir);
    if (!launch_outside(desktop, state.settings.browser_path, address))
        show(desktop,
             error_description(err::FileNotFound) + "in module Call Web Browser with HTTP:// address");
}

void define_browser(AppState& state, Desktop& desktop, QWidget* parent) {
    // A cancelled dialog leaves the browser as it was.
    const std::optional<QString> chosen = desktop.choose_program(QStringLiteral("Define Web Browser"));
    // No choice and an empty choice are treated alike: the settings and the file stay untouched.
    if (!chosen || chosen->isEmpty()) return;
    const std::string path = chosen->toStdString();
    state.settings.browser_path = path;  // in force for this run, stored or not
    const std::string crlf(CRLF);
    const std::string prompt =
        " You have defined your broswer path as " + path + crlf + crlf +
        "Yes,  I want to save this browser setup in the  rummix.ini initialization file. " + crlf + crlf +
        "The path:" + path + crlf + "is correct.";
    // Declining skips both the backup and the append, but the new path is already in the settings
    // and stays there.
    if (!confirm(parent, state, desktop, prompt)) return;
    // Must come before the append, so that the backup holds the file without the new line.
    backup_config(state, desktop);
    // A line that cannot be appended is not reported: the message below is
    // shown all the same.
    (void)config::append_config(state.program_dir, {config::webbrowser_line(path)});
    show(desktop,
         "Created a backup INI file,  then Updated RUMMIX.INI with a browser definition by defining "
         "your broswer path as " +
             path);
}

}  // namespace

// The checks run in order and each ends the call: with neither a browser nor an address, only the
// message about the browser appears. The location matters only when the launch itself fails, where
// it becomes part of the common error message.
void browse_address(QWidget*, AppState& state, Desktop& desktop, const std::string& address,
                    const std::string& location) {
    if (!web::program_defined(state.settings.browser_path)) {
        show(desktop, kBrowserUndefinedMessage);
        return;
    }
    if (address.empty()) {
        show(desktop, "You have not defined a http:// target for the Browser.");
        return;
    }
    if (!launch_outside(desktop, state.settings.browser_path, address))
        show(desktop, common_error_message(Error::of(err::FileNotFound), location));
}

// Being a child of the form, the window is deleted with it, while Qt::Window keeps it a separate
// top-level window. It holds references to state and desktop, which must outlive it.
BrowseWindow::BrowseWindow(Form1& form, AppState& state, Desktop& desktop)
    : QWidget(&form, Qt::Window), state_(state), desktop_(desktop) {
    setObjectName(QStringLiteral("BrowseWindow"));
    setWindowTitle(QStringLiteral("BROWSE  URL LOCATION"));
    auto* row = new QHBoxLayout(this);
    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(QStringLiteral("URL location"));
    text1_->setMinimumWidth(px(6000));
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("Command1"));
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    quit->setObjectName(QStringLiteral("Command2"));
    row->addWidget(text1_, 1);
    row->addWidget(browse);
    row->addWidget(quit);
    move(px(200), px(200));

    QLineEdit* text2 = form.line_edit(name::Text2);
    // Copied by hand because the connection below reports only later changes of Text2.
    text1_->setText(text2->text());
    connect(text2, &QLineEdit::textChanged, text1_, &QLineEdit::setText);
    connect(browse, &QPushButton::clicked, this, &BrowseWindow::browse_clicked);
    // Only hides, so the connection to Text2 stays alive and show_browse_window() finds the same
    // window again.
    connect(quit, &QPushButton::clicked, this, &QWidget::hide);
}

void BrowseWindow::browse_clicked() {
    // Takes the window's own text, which may differ from Text2 once the user has edited it.
    browse_address(this, state_, desktop_, text1_->text().toStdString(),
                   "Call Web Browser with HTTP:// while browsing HTM files");
}

void show_browse_window(Form1& form, AppState& state, Desktop& desktop, const std::string& address) {
    // The search relies on the object name set in the constructor and on the form being the direct
    // parent; if either changed, each call would build another window.
    auto* window = form.findChild<BrowseWindow*>(QStringLiteral("BrowseWindow"), Qt::FindDirectChildrenOnly);
    if (!window) window = new BrowseWindow(form, state, desktop);
    QLineEdit* text2 = form.line_edit(name::Text2);
    // A new address reaches the window through textChanged. Setting the text Text2 already holds
    // raises no signal, which is why the box is also filled directly below.
    text2->setText(QString::fromStdString(address));
    // The same address again replaces whatever the user typed over it.
    window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(text2->text());
    desktop.show_modeless(window);
}

// The handlers hold references to form, state and desktop, so all three must outlive the menu
// connections.
void install_browser_actions(Form1& form, AppState& state, Desktop& desktop) {
    connect_item(form, name::definebrowser,
                 [&form, &state, &desktop] { define_browser(state, desktop, &form); });
    connect_item(form, name::BrowseRummix, [&state, &desktop] { open_menu_page(state, desktop, HomePage); });
    connect_item(form, name::BrowseSearchables,
                 [&state, &desktop] { open_menu_page(state, desktop, SearchablesPage); });
    // Goes through browse_address() rather than open_menu_page(), so a failed launch is reported
    // with the common error message under this location. The address is worked out at each click
    // and so follows later changes of the settings.
    connect_item(form, name::WelbHelpPages, [&form, &state, &desktop] {
        browse_address(&form, state, desktop,
                       web::page_address(state.settings, WebHelpMenuPage, state.program_dir),
                       "Web Browser Help Pages with HTTP:// address");
    });
}

}  // namespace rummix
