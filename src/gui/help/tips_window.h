#pragma once
// Tips of the day: the window "TIP OF THE DAY", the two loops that show it
// (at start-up and on request), and "Enable Tips of the Day".
#include <QDialog>

#include "core/app/state.h"
#include "core/help/tips.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace rummix {

class Desktop;

// One showing of one tip. "Next Tip" answers "YES" and "DONE" answers "NO"
// in the prompt text, both after writing the next tip's number to the
// counter file; clearing "Show Tips of the Day" appends Do_notShowTips to
// RUMMIX.INI and answers "NO". The close box leaves the answer as it was.
class TipOfTheDay : public QDialog {
    Q_OBJECT
public:
    TipOfTheDay(QWidget* parent, AppState& state, Desktop& desktop, const help::TipChoice& tip);

    QPlainTextEdit* tip_box() const { return tip_box_; }
    QLabel* number_label() const { return label_; }
    QCheckBox* check_box() const { return check_; }

private:
    // Writes the counter and closes; a failed write is reported, ends the
    // showing ("NO") and closes all the same: the program goes on.
    void close_with(const char* answer, const char* location);
    void check_changed(bool checked);

    AppState& state_;
    Desktop& desktop_;
    int number_;
    QPlainTextEdit* tip_box_ = nullptr;
    QLabel* label_ = nullptr;
    QCheckBox* check_ = nullptr;
};

// Shows the tips window once: chooses the tip and shows it modally. A tip
// that cannot be chosen (a missing or unreadable file) is reported, answers
// "NO" and writes the counter back, without showing the window.
void show_tip_once(QWidget* parent, AppState& state, Desktop& desktop);

// At start-up: while the show-tips flag is on, a tip, then another as long as
// the answer is "YES".
void show_tips_at_startup(QWidget* parent, AppState& state, Desktop& desktop);

// "Call Tips WINDOW": a tip, again and again, until the answer is "NO".
void show_tips_on_request(QWidget* parent, AppState& state, Desktop& desktop);

// "Enable Tips of the Day": appends Do_ShowTips to RUMMIX.INI.
void enable_tips(AppState& state, Desktop& desktop);

}  // namespace rummix
