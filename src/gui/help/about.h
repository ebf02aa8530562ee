#pragma once
// The About box ABOUT1 ("About Rummix") and the name window About2
// ("Rummix"), both opened from the Help menu and closed with their OK.
#include <QDialog>

namespace rummix {

class Desktop;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);
};

class NameWindow : public QDialog {
    Q_OBJECT
public:
    explicit NameWindow(QWidget* parent);
};

// The text of the About box's Text1 (CR LF line breaks).
extern const char* const kAboutText;
// The six lines of the name window's About box, each followed by CR LF.
extern const char* const kNameEntry;

void show_about_box(QWidget* parent, Desktop& desktop);
void show_name_window(QWidget* parent, Desktop& desktop);

}  // namespace rummix
