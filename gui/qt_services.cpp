#include "qt_services.hpp"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(ToUtf8(sjis)); }

// A configured "C:\..." editor path must name a file of this system too.
QString ProgramPath(const std::string& sjis) {
  const std::u8string utf8 = NativePath(sjis).u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

void QtDialogs::ShowMessage(const std::string& sjisText) {
  if (BeforeModal) BeforeModal();
  QMessageBox::information(parent_, QString::fromLatin1(kAppTitle), FromSjis(sjisText), QMessageBox::Ok);
}

std::optional<std::string> QtDialogs::SelectFolder() {
  if (BeforeModal) BeforeModal();
  QString dir = QFileDialog::getExistingDirectory(parent_, QString::fromLatin1(kAppTitle));
  if (dir.isEmpty()) return std::nullopt;
  dir = QDir::toNativeSeparators(dir);
  if (!dir.endsWith(QDir::separator())) dir += QDir::separator();
  return ToSjis(dir.toStdString());
}

void QtLauncher::Start(const std::string& program, const std::vector<std::string>& arguments, bool wait) {
  QStringList args;
  for (const auto& a : arguments) args << FromSjis(a);
  const QString exe = ProgramPath(program);
  if (!wait) {
    QProcess::startDetached(exe, args);
    return;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(exe, args);
  // The editor is waited for without a time limit; one that never starts ends the wait.
  if (process.waitForStarted(-1)) process.waitForFinished(-1);
}

}  // namespace quillet::gui
