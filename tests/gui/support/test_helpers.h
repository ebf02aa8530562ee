#pragma once
// Small helpers that many GUI test fixtures share.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "fake_desktop.h"

namespace rummix::test {

// A control of a window found by its object name; a missing one ends the test
// program at once, naming it, so no test goes on with a null control.
template <class T>
T* child(QObject* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// The prompt of each message box the desktop showed, in order.
inline QStringList message_prompts(const FakeDesktop& desktop) {
    QStringList out;
    for (const auto& m : desktop.messages) out << m.prompt;
    return out;
}

}  // namespace rummix::test
