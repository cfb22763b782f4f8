#pragma once
// The clerk's guide (docs/guide, Japanese Markdown with pictures), shown by F1 in a window of
// its own, so that it reads the same on Windows and Linux without a browser or a Markdown viewer.
#include <QString>
#include <QStringList>

class QWidget;

namespace quillet::gui {

// Where the guide is looked for: beside the program (the Windows zip, and the build, which puts
// a copy there) and the installed data folder (../share/quillet/guide from the program).
QStringList GuideCandidates();

// The first of GuideCandidates() holding the guide's README.md; empty when none holds it.
QString GuideFolder();

// Opens (or raises) the guide window; says where the guide was looked for when it is missing.
void ShowGuide(QWidget* parent);

}  // namespace quillet::gui
