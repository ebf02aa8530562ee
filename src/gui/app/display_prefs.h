#pragma once
// Display preferences of the main window, kept until the program ends and
// never written to the configuration file: "Set a Percent Screen Size" (the
// Inter_active dialog), the four background colours, the three screen font
// faces and the seven sizes of the results window and the header bar, and the
// resize rule that keeps both fitted to the window.
#include <QObject>

#include "core/app/state.h"

namespace rummix {

class Desktop;
class Form1;

class DisplayPreferences : public QObject {
    Q_OBJECT
public:
    DisplayPreferences(Form1& form, AppState& state, Desktop& desktop);

    // "Set a Percent Screen Size".
    void set_screen_percent();
    // Face item item (0..2 as in kFaceWords): the last installed font whose
    // name contains its word, else the installed family fontconfig puts in
    // for its face; nothing changes when there is neither.
    void set_face(int item);
    void set_size(int item);  // index into kFontSizeItems

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit(int pad_width, int pad_height, int header_width, int header_height);

    Form1& form_;
    AppState& state_;
    Desktop& desktop_;
    bool shown_ = false;  // the start-up's own sizes hold until the window is first shown
};

// Connects the display preference items of a newly built main window.
void install_display_preferences(Form1& form, AppState& state, Desktop& desktop);

}  // namespace rummix
