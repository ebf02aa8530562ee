#pragma once
// The PRINT dialog: WrapText or Truncate for lines longer than the page, the
// printer font, the printer, a note on how pages are laid out, and Print.
// It keeps nothing of its own: it shows the wrap flag when it opens and
// writes the wrap flag and the chosen printer font as the user acts.
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QPushButton;
class QRadioButton;

namespace rummix {

struct AppState;
class Desktop;

class Prntng : public QDialog {
    Q_OBJECT
public:
    // print runs one print job of the results window.
    Prntng(AppState& state, Desktop& desktop, std::function<void()> print, QWidget* parent = nullptr);

private:
    void printer_fonts_clicked();
    void printer_clicked();

    AppState& state_;
    Desktop& desktop_;
    std::function<void()> print_;
    // What the font dialog returned last in this dialog: a cancelled font
    // dialog gives back what it held before (nothing on first use).
    std::optional<QFont> held_font_;
};

}  // namespace rummix
