#include "gui/help/pictures.h"

namespace rummix {

// The images come from packaging/linux (rummix.svg drawn at 48 and 128
// pixels), built into the program as resources.
QIcon program_icon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/rummix-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/rummix-128.png"), QSize(128, 128));
    return icon;
}

QPixmap program_picture(int size) { return program_icon().pixmap(size, size); }

}  // namespace rummix
