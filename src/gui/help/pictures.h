#pragma once
// The program's icon: the window icon of every window, and the pictures of
// the About box, the name window and the tips window.
#include <QIcon>
#include <QPixmap>

namespace rummix {

// The icon in all the sizes the program carries.
QIcon program_icon();

// The icon drawn at size × size pixels.
QPixmap program_picture(int size);

}  // namespace rummix
