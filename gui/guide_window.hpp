#pragma once
// The clerk's guide (docs/guide, Japanese Markdown with pictures), shown by F1 in a window of
// its own, so that it reads the same on Windows and Linux without a browser or a Markdown viewer.
#include <QString>

class QWidget;

namespace quillet::gui {

// The folder holding the guide's README.md: beside the program (the Windows zip), in the
// installed data folder (../share/quillet/guide from the program), or the source tree's docs/guide
// (a build run in place). Empty when none holds it.
QString GuideFolder();

// Opens (or raises) the guide window; says where the guide was looked for when it is missing.
void ShowGuide(QWidget* parent);

}  // namespace quillet::gui
