#include <QApplication>

#include "gui/app/application.h"
#include "gui/help/pictures.h"
#include "gui/platform/qt_desktop.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program ends through its Exit items or by closing the main window;
    // a re-read of the configuration closes the main window and opens it again.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(rummix::program_icon());
    // The installed desktop entry, org.rummix.Rummix.desktop: under Wayland
    // its name is the window's application id, which lets the desktop show
    // the entry's name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.rummix.Rummix"));
    rummix::QtDesktop desktop;
    rummix::Application rummix_app(desktop);
    if (!rummix_app.start()) return 0;
    if (rummix_app.ended()) return 0;
    return app.exec();
}
