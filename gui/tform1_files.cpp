// The main window's menu bar and the ways a clerk opens a claim file there:
// ファイル > 開く, the recent files, a file dropped on the window.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "app/actions.hpp"
#include "command_line.hpp"
#include "guide_window.hpp"
#include "platform/paths.hpp"
#include "qt_services.hpp"
#include "tform1.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr const char* kRecentKey = "files/recent";
constexpr const char* kFolderKey = "files/lastFolder";

// The first local file a drag carries, else empty.
QString DraggedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

}  // namespace

QMenuBar* TForm1::BuildMenuBar() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("MenuBar"));
  // An action's keys stand after the tab, where a menu shows a shortcut: they
  // are only named there, the window's key handling runs them.
  auto addActions = [this](QMenu* menu, ActionMenu group) {
    for (const WindowAction* action : ActionsOfMenu(group)) {
      QString text = U(action->Does);
      if (const std::string keys = MenuKeyText(*action); !keys.empty()) text += u'\t' + QString::fromStdString(keys);
      QAction* item = menu->addAction(text);
      item->setObjectName(QStringLiteral("Menu") + QString::fromLatin1(action->ObjectName));
      connect(item, &QAction::triggered, this, [this, action] { Perform(*action); });
    }
  };

  QMenu* file = bar->addMenu(U("ファイル(&F)"));
  file->setObjectName(QStringLiteral("FileMenu"));
  QAction* open = file->addAction(U("開く(&O)..."));
  open->setObjectName(QStringLiteral("OpenAction"));
  open->setShortcut(QKeySequence::Open);
  open->setShortcutContext(Qt::WindowShortcut);
  connect(open, &QAction::triggered, this, [this] { ChooseAndOpenClaimFile(); });
  // The shortcut works whether or not the menu was ever opened.
  addAction(open);
  recentMenu_ = file->addMenu(U("最近使ったファイル(&R)"));
  recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
  FillRecentMenu();
  file->addSeparator();
  addActions(file, ActionMenu::FileClaims);
  file->addSeparator();
  addActions(file, ActionMenu::FileImport);
  file->addSeparator();
  addActions(file, ActionMenu::FileEditor);
  file->addSeparator();
  // The clinic's folder chosen again (another clinic, a folder moved): the first-start window.
  QAction* clinic = file->addAction(U("医院のフォルダー(&K)..."));
  clinic->setObjectName(QStringLiteral("ClinicFolderAction"));
  connect(clinic, &QAction::triggered, this, [this] {
    if (ChooseClinicFolder && !QtLauncher::Waiting()) ChooseClinicFolder();
  });
  file->addSeparator();
  QAction* quit = file->addAction(U("終了(&X)"));
  quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* view = bar->addMenu(U("表示(&V)"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  addActions(view, ActionMenu::View);
  view->addSeparator();
  // Checked: the prescription window and the problem list stand in a panel
  // beside the grids; unchecked: as windows of their own.
  panelAction_ = view->addAction(U("横の窓をパネルに置く(&D)"));
  panelAction_->setObjectName(QStringLiteral("SidePanelAction"));
  panelAction_->setCheckable(true);
  connect(panelAction_, &QAction::triggered, this, [this](bool checked) {
    ChooseSidePanel(checked ? SidePanelChoice::Panel : SidePanelChoice::Windows);
  });
  QMenu* check = bar->addMenu(U("点検(&C)"));
  check->setObjectName(QStringLiteral("CheckMenu"));
  addActions(check, ActionMenu::Check);

  QMenu* help = bar->addMenu(U("ヘルプ(&H)"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  // F1 itself is the application's shortcut (main.cpp): only named here.
  connect(help->addAction(U("使い方ガイド(&G)\tF1")), &QAction::triggered, this, [this] { ShowGuide(this); });
  connect(help->addAction(U("バージョン情報(&A)")), &QAction::triggered, this,
          [this] { QMessageBox::about(this, windowTitle(), VersionText()); });
  return bar;
}

void TForm1::FillRecentMenu() {
  if (!recentMenu_) return;
  recentMenu_->clear();
  for (int i = 0; i < recentFiles_.size(); ++i) {
    const QString path = recentFiles_[i];
    // "&1 C:\kvz\work\jcsvs.uke": a number to press, and an & of the path shown as it is.
    QAction* item = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(path).replace(u'&', QStringLiteral("&&"))));
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, path] { OpenClaimFilePath(path); });
  }
  if (recentFiles_.isEmpty()) recentMenu_->addAction(U("（なし）"))->setEnabled(false);
  recentMenu_->setEnabled(true);
}

void TForm1::RememberFilesIn(QSettings& settings) {
  filesStore_ = &settings;
  recentFiles_ = settings.value(QString::fromLatin1(kRecentKey)).toStringList().mid(0, kMaxRecentFiles);
  lastFolder_ = settings.value(QString::fromLatin1(kFolderKey)).toString();
  // A file open already goes first, as if opened now.
  notedFile_.clear();
  NoteOpenFile();
  FillRecentMenu();
}

void TForm1::NoteOpenFile() {
  if (!shown_.ClaimFileOpen || shown_.ReceiptFileName.empty()) {
    notedFile_.clear();
    return;
  }
  if (shown_.ReceiptFileName == notedFile_) return;
  notedFile_ = shown_.ReceiptFileName;
  // UTF-16 from the path itself: wstring() would convert by the C locale on Linux.
  const QFileInfo info(QString::fromStdU16String(model_.ReceiptFilePath().u16string()));
  const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
  // The same file named two ways (C:/ and C:\, a case apart on Windows) is one entry.
  const Qt::CaseSensitivity cases =
#ifdef _WIN32
      Qt::CaseInsensitive;
#else
      Qt::CaseSensitive;
#endif
  for (qsizetype i = recentFiles_.size() - 1; i >= 0; --i)
    if (QDir::toNativeSeparators(recentFiles_[i]).compare(path, cases) == 0) recentFiles_.removeAt(i);
  recentFiles_.prepend(path);
  while (recentFiles_.size() > kMaxRecentFiles) recentFiles_.removeLast();
  lastFolder_ = QDir::toNativeSeparators(info.absolutePath());
  if (filesStore_) {
    filesStore_->setValue(QString::fromLatin1(kRecentKey), recentFiles_);
    filesStore_->setValue(QString::fromLatin1(kFolderKey), lastFolder_);
  }
  FillRecentMenu();
}

void TForm1::OpenClaimFilePath(const QString& path) {
  if (path.isEmpty()) return;
  const std::string name = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString();
  Act(ActionFollow::Nothing, [this, &name] { model_.OpenClaimFileNamed(ToSjis(name), FileNamedOutsideCp932(name)); });
}

void TForm1::ComeForward(const QString& file) {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  if (!file.isEmpty()) handedOver_ = file;
  if (handedOver_.isEmpty()) return;
  // Not over a box waiting for its click, nor under the editor waited for: later.
  if (QApplication::activeModalWidget() || QtLauncher::Waiting()) {
    QTimer::singleShot(500, this, [this] { ComeForward({}); });
    return;
  }
  const QString path = std::exchange(handedOver_, QString());
  // A Windows path the drive mapping reads (C:\kvz\work\jcsvs.uke on Linux) goes to the model as written.
  if (QFileInfo(path).isAbsolute()) {
    OpenClaimFilePath(path);
  } else {
    const std::string name = path.toStdString();
    Act(ActionFollow::Nothing, [this, &name] { model_.OpenClaimFileNamed(ToSjis(name), FileNamedOutsideCp932(name)); });
  }
}

void TForm1::ChooseAndOpenClaimFile() {
  if (QtLauncher::Waiting()) return;  // no dialog over the waited-for editor
  const QString chosen = AskForClaimFile ? AskForClaimFile(lastFolder_) : QString();
  if (chosen.isEmpty()) return;
  // The next dialog starts here even when this file could not be read.
  lastFolder_ = QDir::toNativeSeparators(QFileInfo(chosen).absolutePath());
  if (filesStore_) filesStore_->setValue(QString::fromLatin1(kFolderKey), lastFolder_);
  OpenClaimFilePath(chosen);
}

QString TForm1::ChooseClaimFileInDialog(QWidget* parent, const QString& folder) {
  // RECEIPTC.UKE and other upper-case names too, where names have cases.
  return QFileDialog::getOpenFileName(parent, U("レセファイルを開く"), folder,
                                      U("レセファイル (*.uke *.UKE *.Uke);;すべてのファイル (*)"));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  OpenClaimFilePath(file);
}

}  // namespace quillet::gui
