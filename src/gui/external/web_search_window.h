#pragma once
// The Web button and "Web Search Engines to Use" (www): which engines the Web
// button sends the terms to.
#include <QDialog>
#include <array>

#include "core/app/state.h"
#include "core/external/web_search.h"

class QCheckBox;

namespace rummix {

class Desktop;
class Form1;

// Ok and Cancel hide the dialog, which keeps its boxes as they were left;
// opening it again sets each box from its engine's flag.
class WwwDialog : public QDialog {
    Q_OBJECT
public:
    WwwDialog(QWidget* parent, AppState& state, Desktop& desktop);

    // Sets the boxes from the engine flags and shows the dialog modally.
    void open_dialog();

private:
    void ok_clicked();
    void save_settings();
    std::array<bool, EngineCount> checked() const;

    AppState& state_;
    Desktop& desktop_;
    std::array<QCheckBox*, EngineCount> boxes_{};
};

// The Web button: launches the browser once per enabled engine, in launch
// order, with a pause after each launch during which the window stays usable.
void web_search(AppState& state, Desktop& desktop, const web::Terms& terms);

// Connects the Web button and "Define Web Search Options".
void install_web_search(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
