// quillet: the claims clerk's main window.
//   quillet [--screenshot FILE [--keys KEYS] [--click ButtonN]...] [CLAIMFILE]
// With --screenshot the window is drawn to a PNG file and the program ends;
// message boxes are then written to stderr instead of waiting for a click.
// --keys runs shortcut keys first ("xx": the third receipt), so that any
// receipt can be pictured; with "b" the prescription window is pictured beside it.
// --click ButtonN (repeatable) then clicks buttons without a shortcut, for
// instance the analyses.
#include <QApplication>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "qt_services.hpp"
#include "tform1.hpp"
#include "tform2.hpp"
#include "text/cp932.hpp"

using namespace quillet;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(gui::kAppTitle));

  QString screenshot;
  QString claimFile;
  QString keys;
  QList<int> clicks;
  QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (args[i] == QLatin1String("--keys") && i + 1 < args.size()) {
      keys = args[++i];
    } else if (args[i] == QLatin1String("--click") && i + 1 < args.size()) {
      const QString button = args[++i];
      if (button.startsWith(QLatin1String("Button"))) clicks << button.mid(6).toInt();
    } else if (claimFile.isEmpty()) {
      claimFile = args[i];
    }
  }

  RecordingUi recording;
  gui::QtDialogs dialogs;
  gui::QtLauncher launcher;
  const bool headless = !screenshot.isEmpty();
  UserDialogs& shownDialogs = headless ? static_cast<UserDialogs&>(recording) : dialogs;
  ProcessLauncher& usedLauncher = headless ? static_cast<ProcessLauncher&>(recording) : launcher;

  Form1Model model(shownDialogs, usedLauncher);
  model.CurrentFolder.clear();
  gui::TForm1 window(model);
  dialogs.SetParent(&window);
  dialogs.BeforeModal = [&window] { window.Render(); };

  model.FormCreate(ToSjis(claimFile.toStdString()));
  window.Render();
  window.show();

  if (!headless) return QApplication::exec();

  for (QChar key : keys)
    if (key.unicode() < 0x80) model.FormKeyPress(static_cast<char>(key.unicode()));
  for (int button : clicks) model.ClickButton(button);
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
  const bool saved = picture.save(screenshot, "PNG");
  if (!saved) std::fprintf(stderr, "cannot write %s\n", screenshot.toLocal8Bit().constData());
  model.FormClose();
  return saved ? 0 : 1;
}
