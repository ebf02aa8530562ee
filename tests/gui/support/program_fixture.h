#pragma once
// The ground of the fixtures that start the whole program: a program
// directory of its own, named as the test needs (a mixed-case name shows
// whether a path is upper-cased on the way), the recording desktop that
// reports it, and the application once a test starts it.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "fake_desktop.h"
#include "gui/app/application.h"

namespace rummix::test {

struct ProgramFixture {
    QTemporaryDir root;
    QString dir;  // root/name, made by the constructor
    FakeDesktop desktop;
    std::unique_ptr<Application> app;

    explicit ProgramFixture(const QString& name) : dir(root.path() + QLatin1Char('/') + name) {
        QDir().mkpath(dir);
        desktop.program_dir = dir;
    }
};

}  // namespace rummix::test
