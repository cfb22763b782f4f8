#include "qt_services.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <optional>

#include "platform/command_line.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString FromSjis(const std::string& sjis) { return QString::fromStdString(ToUtf8(sjis)); }

QString FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()), static_cast<qsizetype>(utf8.size()));
}

// A box or dialog waits for the user: the busy cursor steps aside while it is
// open and comes back for the rest of the handler.
class CursorPause {
 public:
  CursorPause() {
    while (QApplication::overrideCursor()) {
      QApplication::restoreOverrideCursor();
      ++depth_;
    }
  }
  ~CursorPause() {
    for (int i = 0; i < depth_; ++i) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  CursorPause(const CursorPause&) = delete;
  CursorPause& operator=(const CursorPause&) = delete;

 private:
  int depth_ = 0;
};

}  // namespace

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void QtDialogs::ShowMessage(const std::string& sjisText) {
  if (BeforeModal) BeforeModal();
  CursorPause pause;
  QMessageBox::information(parent_, QString::fromLatin1(kAppTitle), FromSjis(sjisText), QMessageBox::Ok);
}

void QtDialogs::ShowMessageWithDetail(const std::string& sjisText, const std::string& sjisDetail) {
  if (BeforeModal) BeforeModal();
  CursorPause pause;
  QMessageBox box(QMessageBox::Information, QString::fromLatin1(kAppTitle), FromSjis(sjisText), QMessageBox::Ok,
                  parent_);
  box.setInformativeText(FromSjis(sjisDetail));
  box.exec();
}

std::optional<std::string> QtDialogs::SelectFolder() {
  if (BeforeModal) BeforeModal();
  CursorPause pause;
  // Titled with what it asks: the folder the claim files are taken from.
  QString dir = QFileDialog::getExistingDirectory(parent_, QString::fromUtf8("取り込むレセファイルのフォルダを選択"));
  chosenOutside_.clear();
  if (dir.isEmpty()) return std::nullopt;
  // As the shell's dialog returns it: no separator at the end, the program
  // joins "\jcsvs.uke" itself.
  dir = QDir::toNativeSeparators(dir);
  const std::string utf8 = dir.toStdString();
  std::string sjis = ToSjis(utf8);
  // A name CP932 cannot write is kept as the system names it, for the import.
#ifdef Q_OS_WIN
  chosenOutside_ = ToUtf8(sjis) == utf8 ? std::filesystem::path() : std::filesystem::path(dir.toStdWString());
#else
  chosenOutside_ = ToUtf8(sjis) == utf8 ? std::filesystem::path() : std::filesystem::path(QFile::encodeName(dir).toStdString());
#endif
  return sjis;
}

namespace {
int waitingStarts = 0;

// Drops the user's keys and clicks while a started program is waited for:
// dropped, not queued, so nothing typed at the waiting window acts later.
// Installed once, before any dispatch: a filter installed while an event is
// being filtered would make Qt hand that event to the next filter twice.
class InputBlocker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return QtLauncher::Waiting() && QtLauncher::IsUserInput(*event); }
};

}  // namespace

QtLauncher::QtLauncher() {
  static InputBlocker* blocker = nullptr;
  if (!blocker && QCoreApplication::instance()) {
    blocker = new InputBlocker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(blocker);
  }
}

bool QtLauncher::IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

bool QtLauncher::Waiting() { return waitingStarts > 0; }

bool QtLauncher::Start(const std::string& program, const std::vector<std::string>& arguments, bool wait) {
  std::vector<std::string> native;
  for (const auto& a : arguments) native.push_back(NativeArgument(a));
  return StartUtf8(program, native, wait);
}

bool QtLauncher::StartUtf8(const std::string& program, const std::vector<std::string>& native, bool wait) {
  // The file found here is the one started: a bare name along PATH only, never
  // in the current folder, and on Windows never a batch file.
  const std::optional<std::filesystem::path> found = ProgramToStart(program);
  if (!found) return false;
  QProcess process;
  process.setProgram(FromPath(*found));
#ifdef Q_OS_WIN
  // The command line is made here, quoted by the rules the editor reads it with,
  // and handed to CreateProcess as it stands (wide: every character kept).
  process.setNativeArguments(QString::fromStdString(WindowsArgumentText(native)));
#else
  QStringList args;
  for (const auto& a : native) args << QString::fromStdString(a);
  process.setArguments(args);
#endif
  if (!wait) return process.startDetached();
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  process.start();
  if (!process.waitForStarted(-1)) return false;
  // No time limit: the clerk closes the editor when done. Paint and timer
  // events go on meanwhile; keys and clicks are dropped.
  ++waitingStarts;
  if (BeforeWait) BeforeWait();
  // The busy cursor says the window is not taking input, whatever the handler set.
  BusyCursor busy;
  if (process.state() != QProcess::NotRunning) loop.exec();
  --waitingStarts;
  return true;
}

}  // namespace quillet::gui
