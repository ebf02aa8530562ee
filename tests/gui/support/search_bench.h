#pragma once
// The main window, the state and the desktop of one search test, with a temp
// directory that holds the source files, temp.bak and temp.rmx.
#include <QString>
#include <QTemporaryDir>

#include "core/app/state.h"
#include "fake_desktop.h"
#include "gui/search/search_controller.h"
#include "test_form.h"

namespace rummix::test {

struct SearchBench {
    QTemporaryDir dir;
    AppState state;
    FakeDesktop desktop;
    TestForm form;
    SearchController* search;

    SearchBench() {
        state.settings.temp_dir = dir.path().toStdString();
        search = new SearchController(&form, state, desktop);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace rummix::test
