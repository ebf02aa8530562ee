/*
 * Gives the configuration dialogs a common font, text conversion and scaling.
 */
#include "gui/config/dialogs_common.h"

#include <QWidget>

namespace rummix::config_gui {

QFont dialog_font() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9.75);
    return f;
}

QString to_window(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string from_window(const QString& text) { return text.toStdString(); }

// Integer division drops the fraction: 4710 twips at 96 dpi give 452160 / 1440 = 314 pixels.
int twips_to_pixels(const QWidget* w, int twips) { return twips * w->logicalDpiX() / 1440; }

}  // namespace rummix::config_gui
