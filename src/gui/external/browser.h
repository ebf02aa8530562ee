#pragma once
// The web browser: opening an address in it, the "BROWSE  URL LOCATION"
// window, "Define Web Browser" and the menu items that open the program's
// own pages.
#include <QWidget>
#include <string>

#include "core/app/state.h"

class QLineEdit;

namespace rummix {

class Desktop;
class Form1;

inline constexpr const char* kBrowserUndefinedMessage =
    "You have not defined your Web Browser. You may do that under the OPTIONS Pull-down Menu.";

// Starts the configured browser with the address as its one argument. With
// no browser defined (a path of 4 characters or fewer) it shows the message
// above instead, and with an empty address "You have not defined a http://
// target for the Browser.". A browser that cannot be started is reported with
// the common error message under location, the caller's.
void browse_address(QWidget* parent, AppState& state, Desktop& desktop, const std::string& address,
                    const std::string& location);

// "BROWSE  URL LOCATION": an address, "Browse" and "Quit". Quit hides it; it
// stays loaded and keeps following the main window's Text2.
class BrowseWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own that goes with form; on loading it takes the text
    // of form's Text2, and every later change of Text2.
    BrowseWindow(Form1& form, AppState& state, Desktop& desktop);

private:
    void browse_clicked();

    AppState& state_;
    Desktop& desktop_;
    QLineEdit* text1_ = nullptr;
};

// Puts the address into the main window's Text2 (and so into the browse
// window) and shows the browse window without blocking, loading it first
// when it is not loaded yet.
void show_browse_window(Form1& form, AppState& state, Desktop& desktop, const std::string& address);

// Connects "Define Web Browser" and the items that open the program's pages.
void install_browser_actions(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
