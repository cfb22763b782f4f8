#include "guide_window.hpp"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>

#include "fonts.hpp"
#include "side_windows.hpp"

namespace quillet::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr QSize kGuideSize(960, 800);
// A window manager's frame, about, before the window is shown.
constexpr QMargins kFrameGuess(4, 32, 4, 4);

}  // namespace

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

GuideWindow::GuideWindow(const QString& folder, QWidget* parent) : QWidget(parent), folder_(folder) {
  // A window of its own that goes with the main window: closing the main window ends the program.
  setWindowFlag(Qt::Window);
  setObjectName(QStringLiteral("GuideWindow"));
  setWindowTitle(U("Quillet 操作説明書"));
  setFont(JapaneseFont(U("Meiryo UI"), 15));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  auto* label = new QLabel(U("検索(&S):"), this);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("GuideSearch"));
  search_->setPlaceholderText(U("探す言葉（Enter で次、Shift+Enter で前）"));
  search_->setClearButtonEnabled(true);
  label->setBuddy(search_);
  auto* previous = new QPushButton(U("前へ"), this);
  auto* next = new QPushButton(U("次へ"), this);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("GuideSearchResult"));
  bar->addWidget(label);
  bar->addWidget(search_, 1);
  bar->addWidget(previous);
  bar->addWidget(next);
  bar->addWidget(result_);
  layout->addLayout(bar);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("GuideText"));
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({folder});
  browser_->setSource(QUrl::fromLocalFile(folder + QStringLiteral("/README.md")), QTextDocument::MarkdownResource);
  layout->addWidget(browser_, 1);
  // A link followed inside the guide is a new page: its pictures fit too.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    fittedWidth_ = -1;
    FitPictures();
  });

  connect(search_, &QLineEdit::returnPressed, this, [this] {
    FindNext(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
  });
  connect(search_, &QLineEdit::textChanged, this, [this] { result_->clear(); });
  connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
  connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
  auto shortcut = [this](const QKeySequence& keys, auto act) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, act);
  };
  shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
  shortcut(QKeySequence::Find, [this] {
    search_->setFocus();
    search_->selectAll();
  });
  shortcut(QKeySequence(Qt::Key_F3), [this] { FindNext(false); });
  shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindNext(true); });
  resize(kGuideSize);
}

bool GuideWindow::FindNext(bool backward) {
  const QString text = search_->text();
  result_->clear();
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (browser_->find(text, flags)) return true;
  // Round from the other end.
  QTextCursor from(browser_->document());
  from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  browser_->setTextCursor(from);
  if (browser_->find(text, flags)) return true;
  result_->setText(U("見つかりません"));
  return false;
}

void GuideWindow::FitPictures() {
  const int room = browser_->viewport()->width() - 2 * static_cast<int>(browser_->document()->documentMargin()) - 8;
  if (room <= 0 || room == fittedWidth_) return;
  fittedWidth_ = room;
  QTextDocument* doc = browser_->document();
  QTextCursor edit(doc);
  edit.beginEditBlock();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat image = fragment.charFormat().toImageFormat();
      // Its own size, from the file beside the guide.
      const QSize natural = QImageReader(QDir(folder_).filePath(QUrl(image.name()).path())).size();
      if (!natural.isValid() || natural.width() <= 0) continue;
      const int width = std::min(natural.width(), room);
      image.setWidth(width);
      image.setHeight(static_cast<qreal>(natural.height()) * width / natural.width());
      QTextCursor at(doc);
      at.setPosition(fragment.position());
      at.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      at.setCharFormat(image);
    }
  }
  edit.endEditBlock();
}

void GuideWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitPictures();
}

QRect GuideWindow::PlaceOn(const QRect& available, const QSize& wanted, const QMargins& frame) {
  const QSize room = available.size().shrunkBy(frame);
  const QSize size(std::min(wanted.width(), room.width()), std::min(wanted.height(), room.height()));
  const QSize outer = size.grownBy(frame);
  const QPoint topLeft(available.left() + (available.width() - outer.width()) / 2,
                       available.top() + (available.height() - outer.height()) / 2);
  return QRect(topLeft, outer);
}

GuideWindow* ShowGuide(QWidget* parent) {
  static QPointer<GuideWindow> window;
  const QString folder = GuideFolder();
  if (folder.isEmpty()) {
    QMessageBox::warning(parent, QStringLiteral("Quillet"),
                         U("操作説明書が見つかりません\n") + QDir::toNativeSeparators(GuideCandidates().join(QLatin1Char('\n'))));
    return nullptr;
  }
  if (!window) {
    window = new GuideWindow(folder, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // On the main window's screen, whole: its title bar never off the top.
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) PutWindowAt(*window, GuideWindow::PlaceOn(screen->availableGeometry(), kGuideSize, kFrameGuess), kFrameGuess);
  }
  BringForward(*window);
  window->FitPictures();
  return window;
}

}  // namespace quillet::gui
