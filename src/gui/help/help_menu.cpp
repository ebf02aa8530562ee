/*
 * Connects the help and tips menu items of a main window to the functions that open their windows,
 * and enables each item as it is connected. The handlers keep plain pointers to the form, state
 * and desktop, so these must live as long as the menu can be used. Call it once per form: a second
 * call would make each click run its handler twice.
 */
#include "gui/help/help_menu.h"

#include <QAction>
#include <functional>

#include "core/help/topics.h"
#include "gui/app/form1.h"
#include "gui/help/about.h"
#include "gui/help/help_window.h"
#include "gui/help/tips_window.h"
#include "gui/platform/desktop.h"

namespace rummix {

void install_help_features(Form1& form, AppState& state, Desktop& desktop) {
    Form1* window = &form;
    AppState* s = &state;
    Desktop* d = &desktop;
    // The form is the context object of the connection, so the handler goes when the form does.
    // The action is used unchecked, so every name passed must exist in the form.
    auto hook = [window](const char* name, std::function<void()> run) {
        QAction* a = window->action(name);
        QObject::connect(a, &QAction::triggered, window, [run = std::move(run)] { run(); });
        a->setEnabled(true);
    };
    for (const help::MenuTopic& topic : help::kMenuTopics) {
        // Copied into a string that the handler holds by value, since it runs long after this loop
        // is over.
        const std::string marker = topic.marker;
        hook(topic.item, [window, s, d, marker] { show_help_topic(window, *s, *d, marker); });
    }
    hook(name::Rummix, [window, d] { show_name_window(window, *d); });
    hook(name::About, [window, d] { show_about_box(window, *d); });
    hook(name::Option_TipsShow, [window, s, d] { show_tips_on_request(window, *s, *d); });
    hook(name::OptionShowTips, [s, d] { enable_tips(*s, *d); });
}

}  // namespace rummix
