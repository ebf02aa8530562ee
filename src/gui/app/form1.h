#pragma once
// The main window: every control at its designed place and size, the menu
// bar with all its items (built from the table in app/menus.h), the status
// bar with its eight panels, and the bank select buttons. Controls and
// actions carry their program names as objectName, so features find them
// with findChild.
#include <QByteArray>
#include <QMainWindow>
#include <cstdint>

#include "core/app/state.h"
#include "gui/app/names.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace rummix {

// Window units: the design is in twips, 15 to a pixel.
constexpr int px(int twips) { return (twips + 7) / 15; }
constexpr int twips(int pixels) { return pixels * 15; }

// A colour written &H00BBGGRR& (0x00BBGGRR) as the toolkit's colour.
QColor colour_from_bgr(std::uint32_t bgr);

// The stand-in for the design's "MS Sans Serif" at a point size.
QFont sans_font(double point_size, bool bold = true);

// The numbered names: file buttons File1Button..File20Button and
// File21button..File40button, bank lights BankLbl1..4, bank buttons
// Bank1select..Bank4select.
QByteArray file_button_name(int n);
QByteArray bank_light_name(int b);
QByteArray bank_select_name(int b);

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(AppState& state, QWidget* parent = nullptr);

    QPlainTextEdit* pad_text() const { return pad_text_; }
    QPlainTextEdit* status_box() const { return status_bar_; }
    // Lookups by objectName (app/names.h lists the names); a name the window
    // does not have ends the program with a message naming it.
    QLineEdit* line_edit(const char* name) const;
    QPushButton* button(const char* name) const;
    QLabel* label(const char* name) const;
    QAction* action(const char* name) const;
    QMenu* menu(const char* name) const;

    // The button of file slot n (1..40).
    QPushButton* file_button(int n) const { return file_buttons_[n - 1]; }
    // Status bar panel n (1..8).
    QLabel* panel(int n) const { return panels_[n - 1]; }
    // Gives panel n its text and width in twips.
    void set_panel(int n, const QString& text, int width_twips);

    // Shows bank b (1..4): its ten file buttons visible and the others hidden,
    // its green light on and the others black, the current bank and panel 6.
    void select_bank(int b);

    // The background colour of the window and of its transparent labels.
    void apply_background(std::uint32_t bgr);
    std::uint32_t background() const { return background_; }

    // Emitted when the user closes the window through its frame.
    Q_SIGNAL void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls(QWidget* central);
    void build_menus();
    void build_status_bar();

    AppState& state_;
    QPlainTextEdit* pad_text_ = nullptr;
    QPlainTextEdit* status_bar_ = nullptr;
    QPushButton* file_buttons_[kFileButtons] = {};
    QLabel* bank_lights_[4] = {};
    QLabel* panels_[8] = {};
    QWidget* panel_strip_ = nullptr;
    std::uint32_t background_ = 0;
};

}  // namespace rummix
