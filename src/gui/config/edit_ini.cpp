/*
 * Hands the configuration file to an outside editor and wires the configuration menu to its
 * dialogs. The actions are looked up by object name under the window, so they must exist before
 * the wiring runs. An update request travels from the re-read dialog's signal to the caller's
 * callback.
 */
#include "gui/config/edit_ini.h"

#include <QAction>
#include <QWidget>

#include "core/app/state.h"
#include "core/base/paths.h"
#include "gui/config/makedir.h"
#include "gui/config/rreadini.h"
#include "gui/config/tempdir.h"
#include "gui/platform/desktop.h"

namespace rummix {

void edit_configuration(QWidget*, AppState& state, Desktop& desktop) {
    const QString host = QString::fromStdString(map_path(state.config_file));
    if (desktop.launch(QStringLiteral("xdg-open"), {host})) return;
    desktop.message_box(
        QStringLiteral("The text editor could not be started (xdg-open was not found or "
                       "could not run).\r\n\r\nPlease edit this file with any text editor:\r\n") +
            host + QStringLiteral("\r\n\r\nthen choose \"Re-Read RUMMIX.INI file\" from the Edit menu."),
        Desktop::OkExclamation);
}

void install_config_actions(QWidget* window, AppState& state, Desktop& desktop,
                            std::function<void()> on_update) {
    auto hook = [&](const char* name, std::function<void()> run) {
        QAction* a = window->findChild<QAction*>(QString::fromLatin1(name));
        // A window without this action is passed over silently, and the other hooks still run.
        if (!a) return;
        QObject::connect(a, &QAction::triggered, window, [run = std::move(run)] { run(); });
        a->setEnabled(true);
    };
    // The lambdas outlive this call, so state and desktop must last as long as the window's
    // connections.
    AppState* s = &state;
    Desktop* d = &desktop;
    hook("mnuDefineTempDir", [window, s, d] { define_temp_directory(window, *s, *d); });
    hook("mnuMakeDirectory", [window, s, d] { make_directory(window, *s, *d); });
    hook("mnuEditIni", [window, s, d] { edit_configuration(window, *s, *d); });
    hook("mnuReReadIni", [window, s, d, on_update = std::move(on_update)] {
        // Each trigger builds a new dialog, so the callback is connected anew each time.
        QDialog* dialog = show_reread_dialog(window, *s, *d);
        if (on_update)
            QObject::connect(static_cast<ReReadIniDialog*>(dialog), &ReReadIniDialog::updateRequested, window,
                             on_update);
    });
}

}  // namespace rummix
