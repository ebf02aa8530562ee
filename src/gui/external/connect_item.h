#pragma once
// Connecting a main-window menu item to its handler and enabling it.
#include <QAction>

#include "gui/app/form1.h"

namespace rummix {

template <class Handler>
void connect_item(Form1& form, const char* item, Handler handler) {
    QAction* a = form.action(item);
    QObject::connect(a, &QAction::triggered, &form, handler);
    a->setEnabled(true);
}

}  // namespace rummix
