/*
 * Sends the terms of the find boxes to the chosen web search engines and lets the user pick those
 * engines. A click on the Web button reads three boxes and calls web_search, which turns terms,
 * engine flags and hosts into a plan and goes through it step by step. The dialog edits the same
 * flags: opening it loads them into the boxes, Ok stores them for this run, and Save Settings
 * appends them to the configuration file.
 */
#include "gui/external/web_search_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/config/writer.h"
#include "core/external/wait.h"
#include "gui/app/form1.h"
#include "gui/config/dialogs_common.h"
#include "gui/external/browser.h"
#include "gui/external/config_backup.h"
#include "gui/external/launch.h"
#include "gui/platform/desktop.h"

namespace rummix {

namespace {

// One row per engine is required: the constructor fills boxes_ from these rows, and an engine left
// out would leave a null pointer that open_dialog and checked dereference.
struct EngineBox {
    Engine engine;
    const char* name;
    const char* caption;
};

// Top to bottom, as the dialog shows them.
constexpr EngineBox kBoxes[EngineCount] = {
    {Dogpile, "Check_Dogpile", "Dogpile - Heaped Search"},
    {Webcrawler, "Check_WebCrawler", "WebCrawler Summaries"},
    {Altavista, "Check_Altavista", "Altavista"},
    {Go2net, "Check_Go2net", "go2net"},
    {Thunderstone, "Check_Thunderstone", "Thunderstone"},
    {Yahoo, "Check_Yahoo", "Yahoo"},
    {Lycos, "Check_Lycos", "Lycos-ProSearch"},
};

constexpr const char* kSaveLocation = "Save_SearchEngine_Settings";

}  // namespace

WwwDialog::WwwDialog(QWidget* parent, AppState& state, Desktop& desktop)
    // Fixed border, no minimise, maximise or close box.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      desktop_(desktop) {
    // install_web_search looks for an existing dialog under this name; with another name it would
    // build a new one at every opening.
    setObjectName(QStringLiteral("www"));
    setWindowTitle(QStringLiteral("Web Search Engines to Use"));
    setFont(config_gui::dialog_font());
    auto* layout = new QVBoxLayout(this);

    auto* engines = new QGroupBox(QStringLiteral("Enable Web Search Engines by Name"), this);
    engines->setObjectName(QStringLiteral("Frame1"));
    auto* list = new QVBoxLayout(engines);
    for (const EngineBox& b : kBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(b.caption), engines);
        box->setObjectName(QString::fromLatin1(b.name));
        // Only a starting value, since open_dialog sets the boxes from the flags before showing
        // them.
        box->setChecked(true);
        // Indexed by engine, not by row, so box e belongs to settings.engines[e] whatever order
        // the dialog shows.
        boxes_[b.engine] = box;
        list->addWidget(box);
    }
    auto* save = new QPushButton(QStringLiteral("Save Settings"), engines);
    save->setObjectName(QStringLiteral("Command2"));
    list->addWidget(save);
    layout->addWidget(engines);

    auto* answers = new QGroupBox(this);
    answers->setObjectName(QStringLiteral("Frame2"));
    auto* row = new QHBoxLayout(answers);
    auto* ok = new QPushButton(QStringLiteral("Ok"), answers);
    ok->setObjectName(QStringLiteral("search"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), answers);
    cancel->setObjectName(QStringLiteral("Command1"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addWidget(answers);

    connect(save, &QPushButton::clicked, this, &WwwDialog::save_settings);
    connect(ok, &QPushButton::clicked, this, &WwwDialog::ok_clicked);
    // Closing hides the dialog: it stays loaded, with its boxes as left.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void WwwDialog::open_dialog() {
    for (int e = 0; e < EngineCount; ++e) boxes_[e]->setChecked(state_.settings.engines[e]);
    desktop_.show_modal(this);
}

std::array<bool, EngineCount> WwwDialog::checked() const {
    std::array<bool, EngineCount> on{};
    for (int e = 0; e < EngineCount; ++e) on[e] = boxes_[e]->isChecked();
    return on;
}

// Changes the flags in memory only: the next web_search uses them, but nothing reaches the
// configuration file.
void WwwDialog::ok_clicked() {
    state_.settings.engines = checked();
    accept();
}

// Writes the boxes as ticked now and leaves state_.settings.engines alone, so Save Settings
// followed by Cancel changes the file but not the searches of this run. The dialog stays open.
void WwwDialog::save_settings() {
    backup_config(state_, desktop_);
    const Error e = config::append_config(state_.program_dir, config::engine_lines(checked()));
    if (e)
        desktop_.message_box(QString::fromStdString(e.description + std::string(CRLF) + " in module   " +
                                                    kSaveLocation + std::string(CRLF)));
}

// The terms are checked before the browser, so with both missing only the first message appears.
void web_search(AppState& state, Desktop& desktop, const web::Terms& terms) {
    if (terms.all_empty()) {
        desktop.message_box(QStringLiteral(
            "Nothing to Search for on the Web. Type something into the of the find boxes and try again."));
        return;
    }
    if (!web::program_defined(state.settings.browser_path)) {
        desktop.message_box(QString::fromLatin1(kBrowserUndefinedMessage));
        return;
    }
    // Taken before the first pause: a change made while the launches run
    // (another Define Web Browser, say) leaves this search as it began.
    const std::string browser = state.settings.browser_path;
    // Built before the loop, so engine flags changed in the dialog during a pause count from the
    // next search on.
    const auto plan = web::web_search_plan(terms, state.settings.engines, state.settings.engine_hosts);
    // A step without an address starts nothing, yet its pause still runs.
    for (const web::WebLaunch& step : plan) {
        // A browser that cannot be started is passed over; the pause still follows.
        if (step.address) launch_outside(desktop, browser, *step.address);
        web::Wait_Tenths(
            step.pause_tenths, [&desktop] { return desktop.timer(); },
            [&desktop](int ms) { desktop.wait_events(ms); });
    }
}

// The handlers hold state and desktop by reference, so both must outlive the form, whose end also
// ends the connections.
void install_web_search(Form1& form, AppState& state, Desktop& desktop) {
    QObject::connect(form.button(name::Command2), &QPushButton::clicked, &form, [&form, &state, &desktop] {
        web::Terms terms{form.line_edit(name::find_text)->text().toStdString(),
                         form.line_edit(name::also_Text1)->text().toStdString(),
                         form.line_edit(name::Also_Text2)->text().toStdString()};
        web_search(state, desktop, terms);
    });
    QAction* options = form.action(name::DefineWebSearchOptions);
    QObject::connect(options, &QAction::triggered, &form, [&form, &state, &desktop] {
        auto* dialog = form.findChild<WwwDialog*>(QStringLiteral("www"), Qt::FindDirectChildrenOnly);
        if (!dialog) dialog = new WwwDialog(&form, state, desktop);
        dialog->open_dialog();
    });
    options->setEnabled(true);
}

}  // namespace rummix
