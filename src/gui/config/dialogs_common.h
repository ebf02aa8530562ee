#pragma once
// Small helpers shared by the configuration dialogs.
#include <QFont>
#include <QString>
#include <string>

class QWidget;

namespace rummix::config_gui {

// The stand-in for the design's "MS Sans Serif" 9.75 of these dialogs.
QFont dialog_font();

// A program text (CR LF line ends) as a window shows it, and back.
QString to_window(const std::string& text);
std::string from_window(const QString& text);

// Twips of the design as pixels of this widget's screen.
int twips_to_pixels(const QWidget* w, int twips);

}  // namespace rummix::config_gui
