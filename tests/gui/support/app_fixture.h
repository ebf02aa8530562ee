#pragma once
// The whole program on the recording desktop: a program directory of its own
// with a small configuration file (tips off), the application started over
// it, and its main window active, so that menu shortcuts reach their items.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "fake_desktop.h"
#include "gui/app/application.h"
#include "gui/app/form1.h"
#include "program_fixture.h"

namespace rummix::test {

struct AppFixture : ProgramFixture {
    explicit AppFixture(const QByteArray& config_lines = {}) : ProgramFixture(QStringLiteral("prog")) {
        desktop.environment = {QStringLiteral("TEMP=") + dir};
        QFile f(dir + QStringLiteral("/RUMMIX.INI"));
        if (f.open(QIODevice::WriteOnly)) f.write("RUMMIX32 test\r\nDo_notShowTips\r\n" + config_lines);
    }
    // Starts the program; false when it did not start or its window did not
    // become active.
    bool start() {
        app = std::make_unique<Application>(desktop);
        if (!app->start()) return false;
        form().activateWindow();
        return QTest::qWaitForWindowActive(&form());
    }
    Form1& form() { return *app->window(); }
    AppState& state() { return app->state(); }
};

}  // namespace rummix::test
