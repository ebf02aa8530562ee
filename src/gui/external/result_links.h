#pragma once
// Following a link in the results: a double-click in the results window of an
// HTML source finds the link element around the spot, shows its address in
// the header bar and opens the browse window with it.
#include <QObject>

#include "core/app/state.h"

namespace rummix {

class Desktop;
class Form1;

class ResultLinks : public QObject {
    Q_OBJECT
public:
    ResultLinks(Form1& form, AppState& state, Desktop& desktop);

    // Runs on the results window's selection as it stands (after a
    // double-click, the word under the pointer).
    void follow_link();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& form_;
    AppState& state_;
    Desktop& desktop_;
};

void install_result_links(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
