#pragma once
// The SOURCE and TARGET files and the forty file buttons on the main window:
// clicking a file button, binding a file to it by dragging the SOURCE box onto
// it, the source and target file dialogs, dragging one box onto the other,
// dropping a file from the desktop onto the SOURCE box, the change rules of
// both boxes, and Copy to / Append to. Also installs the right-press hints.
#include <QString>
#include <functional>

#include "core/app/state.h"

class QMimeData;
class QWidget;

namespace rummix {

class Desktop;
class Form1;

// on_mode_change runs after a change of the SOURCE box switched the
// processing mode, so that a running search takes the new mode.
void install_file_features(Form1& form, AppState& state, Desktop& desktop,
                           std::function<void()> on_mode_change);

// The drag of a box of the main window, as the boxes and buttons that take a
// drop recognise it: the data of a drag started by pressing on the box named
// control_name.
QMimeData* box_drag_data(const QString& control_name);

}  // namespace rummix
