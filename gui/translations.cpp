/*
 * Tries the folders in order and installs the first Japanese Qt catalogue that loads; the
 * application object must already exist.
 */
#include "translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillet::gui {

QStringList QtTranslationFolders() {
  const QString program = QCoreApplication::applicationDirPath();
  return {program, program + QStringLiteral("/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

// installTranslator takes no ownership, so `translator` must stay alive while installed.
bool InstallQtTranslation(QTranslator& translator) {
  for (const QString& folder : QtTranslationFolders())
    if (translator.load(QStringLiteral("qtbase_ja"), folder)) return QCoreApplication::installTranslator(&translator);
  return false;
}

}  // namespace quillet::gui
