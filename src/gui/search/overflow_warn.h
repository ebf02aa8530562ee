#pragma once
// "Search Results Window  Full": asked when a search has put more than 50500
// characters into the results window. The answer goes into the program-wide
// prompt answer ("CONTINUE" or "STOP"); the check box sets the search-to-end
// flag at each click.
#include <QDialog>

#include "core/app/state.h"

class QCheckBox;
class QPlainTextEdit;

namespace rummix {

class OverflowWarn : public QDialog {
    Q_OBJECT
public:
    // results_window is emptied by "Clear Text and Continue" and "OK"; it may
    // be null.
    OverflowWarn(QWidget* parent, AppState& state, QPlainTextEdit* results_window);

    // The text of Text1 as the program builds it (CR LF line ends).
    static QString message_text();

    // Whether the user pressed "Terminate Search".
    bool terminated() const { return terminated_; }

    // The window has no close box; Escape (or any close that is not one of the
    // buttons) counts as "OK", so the run always gets an answer and the window
    // never stays full.
    void reject() override;

private:
    void clear_and_continue();
    void terminate_search();

    AppState& state_;
    QPlainTextEdit* results_window_;
    QCheckBox* no_prompt_ = nullptr;
    bool answered_ = false;
    bool terminated_ = false;
};

}  // namespace rummix
