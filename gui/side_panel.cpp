#include "side_panel.hpp"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QShortcut>
#include <algorithm>

#include "side_windows.hpp"
#include "tform2.hpp"

namespace quillet::gui {
namespace {

// The prescription window's designed width: the panel grows no wider.
const int kWidestPanel = TForm2::DesignSize().width();

}  // namespace

SidePanelChoice SidePanelChoiceOf(const QString& word) {
  if (word == QLatin1String("panel")) return SidePanelChoice::Panel;
  if (word == QLatin1String("windows")) return SidePanelChoice::Windows;
  return SidePanelChoice::Auto;
}

QString SidePanelWord(SidePanelChoice choice) {
  switch (choice) {
    case SidePanelChoice::Panel: return QStringLiteral("panel");
    case SidePanelChoice::Windows: return QStringLiteral("windows");
    case SidePanelChoice::Auto: break;
  }
  return QStringLiteral("auto");
}

SidePanel::SidePanel(QWidget* mainWindow) : QMainWindow(mainWindow) {
  // A part of the main window, not a window: QMainWindow makes itself one.
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("SidePanel"));
  setDockOptions(QMainWindow::AllowNestedDocks);
}

void SidePanel::Adopt(QWidget& window, const QString& dockName, Qt::WindowFlags windowFlags) {
  auto* dock = new QDockWidget(window.windowTitle(), this);
  dock->setObjectName(dockName);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable);
  dock->setAllowedAreas(Qt::RightDockWidgetArea);
  dock->hide();
  addDockWidget(Qt::RightDockWidgetArea, dock, Qt::Vertical);
  dock->installEventFilter(this);
  window.installEventFilter(this);
  // The dock's title says what the window's title says.
  connect(&window, &QWidget::windowTitleChanged, dock, &QDockWidget::setWindowTitle);
  // The float button asks for windows, as a double click on the title does;
  // Qt's own floating dock is never made.
  if (auto* button = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"))) {
    button->disconnect();
    button->setToolTip(QString::fromUtf8("別の窓にする（ダブルクリックでも）"));
    connect(button, &QAbstractButton::clicked, this, [this] {
      if (Undock) Undock();
    });
  }
  // A window's keys (Escape, Ctrl+P) are its own also when it stands in the
  // main window: never the grids'.
  for (QShortcut* shortcut : window.findChildren<QShortcut*>())
    if (shortcut->context() == Qt::WindowShortcut) shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  sides_.push_back({&window, dock, windowFlags});
  if (docked_) {
    docked_ = false;
    Dock();
  }
}

int SidePanel::PanelWidth() const { return std::clamp(width() / 3, kNarrowestProblemList, kWidestPanel); }

void SidePanel::Dock() {
  if (docked_) return;
  docked_ = true;
  for (Side& side : sides_) {
    const bool visible = side.Window->isVisible();
    moving_ = true;
    side.Window->setParent(side.Dock, Qt::Widget);
    side.Dock->setWidget(side.Window);
    side.Window->setVisible(visible);
    moving_ = false;
    side.Dock->setWindowTitle(side.Window->windowTitle());
    side.Dock->setVisible(visible);
  }
  FitDocks();
}

void SidePanel::FitDocks() {
  QList<QDockWidget*> shown;
  for (const Side& side : sides_)
    if (side.Dock->isVisibleTo(this)) shown << side.Dock;
  if (shown.isEmpty()) return;
  resizeDocks(shown, QList<int>(shown.size(), PanelWidth()), Qt::Horizontal);
  // One above the other, each half of the height: the list's rows count as
  // much as the prescription's lines.
  if (shown.size() > 1) resizeDocks(shown, QList<int>(shown.size(), height() / static_cast<int>(shown.size())), Qt::Vertical);
}

void SidePanel::Float(const std::function<QRect(QWidget&)>& place) {
  if (!docked_) return;
  docked_ = false;
  std::vector<QWidget*> shown;
  for (Side& side : sides_) {
    const bool visible = side.Dock->isVisible() && side.Window->isVisibleTo(side.Dock);
    moving_ = true;
    side.Dock->setWidget(nullptr);
    side.Dock->hide();
    side.Window->setParent(parentWidget(), side.Flags);
    moving_ = false;
    if (visible) shown.push_back(side.Window);
  }
  if (layout()) layout()->activate();
  // Placed once the panel has given its room back to the grids.
  for (QWidget* window : shown) {
    PutWindowAt(*window, place(*window), FrameOf(*window, QMargins(4, 32, 4, 4)));
    window->show();
  }
}

bool SidePanel::Holds(const QWidget* widget) const {
  return std::any_of(sides_.begin(), sides_.end(), [widget](const Side& side) {
    return side.Window && side.Window->parentWidget() == side.Dock &&
           (side.Window == widget || side.Window->isAncestorOf(widget));
  });
}

QDockWidget* SidePanel::DockOf(const QWidget& window) const {
  for (const Side& side : sides_)
    if (side.Window == &window) return side.Dock;
  return nullptr;
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event) {
  for (Side& side : sides_) {
    if (watched == side.Window && docked_ && !moving_ && side.Window->parentWidget() == side.Dock) {
      // The dock shows and hides with its window.
      if (event->type() == QEvent::ShowToParent) {
        const bool first = !side.Dock->isVisible();
        side.Dock->show();
        if (first) FitDocks();
      } else if (event->type() == QEvent::HideToParent) {
        side.Dock->hide();
      }
      return false;
    }
    if (watched != side.Dock) continue;
    // The dock's close button closes its window, as the window's own would.
    if (event->type() == QEvent::Close) {
      event->ignore();
      side.Window->close();
      return true;
    }
    // A double click on the title (above the window) asks for windows.
    if (event->type() == QEvent::MouseButtonDblClick && side.Dock->widget()) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && mouse->position().y() < side.Dock->widget()->geometry().top()) {
        if (Undock) Undock();
        return true;
      }
    }
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quillet::gui
