#pragma once
// The program's icon, drawn rather than shipped: a claim sheet whose rows carry
// the three mark colours, and a quill.
#include <QIcon>
#include <QPixmap>

namespace quillet::gui {

QPixmap AppIconPixmap(int size);
QIcon AppIcon();

}  // namespace quillet::gui
