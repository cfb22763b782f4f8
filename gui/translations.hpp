#pragma once
// Qt's own texts (dialog buttons, the folder dialog, the edit boxes' menus)
// in Japanese, like the rest of the program.
#include <QString>
#include <QStringList>

class QTranslator;

namespace quillet::gui {

// Where qtbase_ja.qm is looked for, first to last: the program's folder and
// its translations/ (the Windows zip), then Qt's own translations (Debian's
// qt6-translations-l10n).
QStringList QtTranslationFolders();

// Loads qtbase_ja.qm into `translator` from the first folder that has it and
// installs it in the application. False when no folder has it: Qt's texts
// then stay English.
bool InstallQtTranslation(QTranslator& translator);

}  // namespace quillet::gui
