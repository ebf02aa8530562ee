/*
 * Puts the outside-program features on the main window by running four installers in turn, handing
 * the same form, state and desktop to each.
 */
#include "gui/external/external.h"

#include "gui/external/browser.h"
#include "gui/external/result_links.h"
#include "gui/external/send.h"
#include "gui/external/web_search_window.h"

namespace rummix {

void install_external(Form1& form, AppState& state, Desktop& desktop) {
    install_send_actions(form, state, desktop);
    install_web_search(form, state, desktop);
    install_browser_actions(form, state, desktop);
    install_result_links(form, state, desktop);
}

}  // namespace rummix
