#pragma once
// The help window, "Rummix's Help Window": one topic of the help file
// rummixhp.txt, read from the program directory, with "Done" and "Web Pages".
#include <QDialog>
#include <QString>
#include <string>

#include "core/app/state.h"

class QPlainTextEdit;

namespace rummix {

class Desktop;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    HelpWindow(QWidget* parent, AppState& state, Desktop& desktop);

    // Text_DisplayBox.
    QPlainTextEdit* text_box() const { return text_; }
    // Shows a topic's bytes (CR LF line ends) as window text.
    void set_topic_text(const std::string& bytes);

private:
    void open_web_pages();

    AppState& state_;
    Desktop& desktop_;
    QPlainTextEdit* text_ = nullptr;
};

// Shows one help topic: reads the block of marker from the help file (a
// missing or unreadable file is reported first, and the window then shows
// what was read), opens the window modally and returns when it is closed.
void show_help_topic(QWidget* parent, AppState& state, Desktop& desktop, const std::string& marker);

}  // namespace rummix
