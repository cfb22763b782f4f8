// quillet: the claims clerk's main window.
//   quillet [--screenshot FILE [--keys KEYS] [--click ButtonN]...] [CLAIMFILE]
//   quillet --help | --version
// With --screenshot the window is drawn to a PNG file and the program ends;
// message boxes are then written to stderr instead of waiting for a click.
// --keys runs shortcut keys first ("xx": the third receipt), so that any
// receipt can be pictured; with "b" the prescription window is pictured beside it.
// --click ButtonN (repeatable) then clicks buttons without a shortcut, for
// instance the analyses.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QStringList>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "app_icon.hpp"
#include "command_line.hpp"
#include "first_start_window.hpp"
#include "guide_window.hpp"
#include "platform/paths.hpp"
#include "problem_list_window.hpp"
#include "qt_services.hpp"
#include "single_instance.hpp"
#include "tform1.hpp"
#include "tform2.hpp"
#include "translations.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

// --help and --version answer without a display.
int AnswerWithoutWindow(const gui::CommandLine& line) {
  const QString text = line.Help ? gui::HelpText() : gui::VersionText() + u'\n';
  std::fputs(text.toLocal8Bit().constData(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  {
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const gui::CommandLine early = gui::ParseCommandLine(raw);
    if (early.Help || early.Version) return AnswerWithoutWindow(early);
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(gui::kAppTitle));
  QApplication::setOrganizationName(QString::fromLatin1(gui::kAppTitle));
  QApplication::setWindowIcon(gui::AppIcon());
  // Qt's own texts (dialog buttons, the folder dialog, menus) in Japanese like the rest of the window.
  QTranslator qtTexts;
  gui::InstallQtTranslation(qtTexts);

  // Parsed again from Qt's arguments: Qt has taken its own options out, and on
  // Windows these hold the file name in full Unicode.
  const gui::CommandLine line = gui::ParseCommandLine(QApplication::arguments());
  if (!line.Error.isEmpty()) {
    std::fprintf(stderr, "quillet: %s\n%s", line.Error.toLocal8Bit().constData(),
                 gui::HelpText().toLocal8Bit().constData());
    return 2;
  }
  const QString& screenshot = line.Screenshot;
  const QString& claimFile = line.ClaimFile;
  const QString& keys = line.Keys;
  const QList<int>& clicks = line.Clicks;

  // A second start hands its file to the window already open, which comes forward, and ends.
  const bool headless = !screenshot.isEmpty();
  gui::SingleInstance instance;
  if (!headless) {
    const QString handed = !claimFile.isEmpty() && QFileInfo::exists(claimFile) ? QFileInfo(claimFile).absoluteFilePath()
                                                                                 : claimFile;
    if (instance.HandOver(handed)) return 0;
    instance.Listen();
  }

  RecordingUi recording;
  gui::QtDialogs dialogs;
  gui::QtLauncher launcher;
  UserDialogs& shownDialogs = headless ? static_cast<UserDialogs&>(recording) : dialogs;
  ProcessLauncher& usedLauncher = headless ? static_cast<ProcessLauncher&>(recording) : launcher;

  // Relative paths are read from the process's current folder.
  Form1Model model(shownDialogs, usedLauncher);
  gui::TForm1 window(model);
  dialogs.SetParent(&window);
  dialogs.BeforeModal = [&window] { window.Render(); };
  launcher.BeforeWait = [&window] { window.Render(); };

  // Where the clerk left the window, or fitted to the screen (never for a picture, which has the designed size).
  QSettings settings;
  QString claimToOpen = claimFile;
  QStringList alsoLookedAt;
  if (!headless) {
    window.RememberGeometryIn(settings);
    // The recent files and the file dialog's folder, kept across starts.
    window.RememberFilesIn(settings);
    // The side windows in a panel or as windows, as the clerk last chose; else as the screen allows.
    window.RememberSidePanelIn(settings);
    // Started where there is no kvz.ini (the unzipped folder, a menu entry):
    // the clinic's folder chosen at a first start, if it still holds one.
    const QString started = QDir::currentPath();
    const QString folder = gui::ClinicFolderToStartIn(started, settings);
    const QString remembered = settings.value(QString::fromLatin1(gui::kClinicFolderKey)).toString();
    if (!folder.isEmpty() && folder != started) {
      // A file named relative to where the program was started stays that file.
      if (!claimToOpen.isEmpty() && QFileInfo(claimToOpen).isRelative() && QFileInfo::exists(claimToOpen))
        claimToOpen = QFileInfo(claimToOpen).absoluteFilePath();
      QDir::setCurrent(folder);
    } else if (folder.isEmpty() && !remembered.isEmpty()) {
      alsoLookedAt << QDir(remembered).filePath(QStringLiteral("kvz.ini"));
    }
  }

  auto start = [&](const QString& claim) {
    const std::string name = claim.toStdString();
    model.RunGuarded([&] { model.FormCreate(ToSjis(name), FileNamedOutsideCp932(name)); });
    window.Render();
  };
  start(claimToOpen);
  window.show();
  instance.Received = [&window](const QString& file) { window.ComeForward(file); };
  // Without kvz.ini: where it was looked for, what it is, and the clinic's folder or the demo to choose.
  if (!headless) {
    gui::OfferFirstStart(model, &window, &settings, alsoLookedAt, gui::DemoFolder(), claimToOpen, start);
    window.ChooseClinicFolder = [&] {
      gui::OfferFirstStart(model, &window, &settings, {}, gui::DemoFolder(), {}, start, {}, true);
    };
  }

  // F1 opens the guide, from any of the program's windows.
  QShortcut help(QKeySequence(Qt::Key_F1), &window);
  help.setContext(Qt::ApplicationShortcut);
  QObject::connect(&help, &QShortcut::activated, &window, [&window] { gui::ShowGuide(&window); });

  // Started from the desktop's menu without a file: the clerk is asked for one at once.
  if (!headless && line.OpenDialog && claimFile.isEmpty())
    QTimer::singleShot(0, &window, [&window] { window.ChooseAndOpenClaimFile(); });

  if (!headless) return QApplication::exec();

  for (QChar key : keys)
    if (key.unicode() < 0x80) model.RunGuarded([&] { model.FormKeyPress(static_cast<char>(key.unicode())); });
  for (int button : clicks) model.RunGuarded([&] { model.ClickButton(button); });
  window.Render();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  for (const auto& text : recording.Messages) std::fprintf(stderr, "message: %s\n", ToUtf8(text).c_str());
  // The prescription window, when a check opened it, is pictured beside the main window.
  QPixmap picture = window.grab();
  if (window.Form2View().isVisible()) {
    const QPixmap beside = window.Form2View().grab();
    QPixmap both(picture.width() + beside.width(), std::max(picture.height(), beside.height()));
    both.fill(Qt::black);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, picture);
    painter.drawPixmap(picture.width(), 0, beside);
    painter.end();
    picture = both;
  }
  // With the problem list open ("p"), its check is awaited and the list is
  // pictured beside the main window.
  if (gui::ProblemListWindow* list = window.ProblemList(); list && list->isVisible()) {
    while (list->List().CurrentState() == ProblemListModel::State::Running) {
      QApplication::processEvents();
      QThread::msleep(10);
    }
    // Pictured wide enough for a column of every kind, whatever width the screen left it.
    list->resize(std::max(list->width(), 1000), std::max(list->height(), picture.height()));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QPixmap listShot = list->grab();
    QPixmap both(picture.width() + 8 + listShot.width(), std::max(picture.height(), listShot.height()));
    both.fill(Qt::darkGray);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, picture);
    painter.drawPixmap(picture.width() + 8, 0, listShot);
    painter.end();
    picture = both;
  }
  const bool saved = picture.save(screenshot, "PNG");
  if (!saved) std::fprintf(stderr, "cannot write %s\n", screenshot.toLocal8Bit().constData());
  model.FormClose();
  return saved ? 0 : 1;
}
