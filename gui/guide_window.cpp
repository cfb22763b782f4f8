#include "guide_window.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "fonts.hpp"

namespace quillet::gui {

// Beside the program or in the package's folder, never elsewhere: a folder
// any user may create could hand the window its links.
QStringList GuideCandidates() {
  const QString app = QCoreApplication::applicationDirPath();
  return {app + QStringLiteral("/guide"), app + QStringLiteral("/../share/quillet/guide")};
}

QString GuideFolder() {
  for (const QString& folder : GuideCandidates())
    if (QFileInfo(folder + QStringLiteral("/README.md")).isFile()) return QDir::cleanPath(folder);
  return {};
}

void ShowGuide(QWidget* parent) {
  static QPointer<QTextBrowser> browser;
  const QString folder = GuideFolder();
  if (folder.isEmpty()) {
    QMessageBox::warning(parent, QStringLiteral("Quillet"),
                         QStringLiteral("操作説明書が見つかりません\n") +
                             QDir::toNativeSeparators(GuideCandidates().join(QLatin1Char('\n'))));
    return;
  }
  if (!browser) {
    // A window of its own that goes with the main window: closing the main window ends the program.
    browser = new QTextBrowser(parent);
    browser->setWindowFlag(Qt::Window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowTitle(QStringLiteral("Quillet 操作説明書"));
    browser->setFont(JapaneseFont(QStringLiteral("Meiryo UI"), 15));
    browser->setOpenExternalLinks(true);
    browser->setSearchPaths({folder});
    browser->setSource(QUrl::fromLocalFile(folder + QStringLiteral("/README.md")), QTextDocument::MarkdownResource);
    browser->resize(960, 800);
  }
  browser->show();
  browser->raise();
  browser->activateWindow();
}

}  // namespace quillet::gui
