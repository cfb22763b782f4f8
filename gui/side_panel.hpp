#pragma once
// The main window's side panel: where the screen leaves the side windows no
// free side, they stand in docks beside the grids instead of over them.
#include <QDockWidget>
#include <QMainWindow>
#include <functional>
#include <vector>

namespace quillet::gui {

// How the clerk wants the side windows: decided by the screen, in the panel,
// or as windows of their own. Kept in the settings under kSidePanelKey.
enum class SidePanelChoice { Auto, Panel, Windows };
inline constexpr const char* kSidePanelKey = "window/sideWindows";
// The settings' words for the choices ("panel", "windows"; anything else: Auto).
SidePanelChoice SidePanelChoiceOf(const QString& word);
QString SidePanelWord(SidePanelChoice choice);

// Holds the main window's grids (its central widget) and, docked at their
// right, the side windows given to Adopt: each in a dock of its own, one above
// the other. A docked window keeps its own showing and hiding: its dock shows
// and hides with it, and the dock's close button closes it. The dock's float
// button and a double click on its title ask for the windows back as windows.
class SidePanel : public QMainWindow {
 public:
  explicit SidePanel(QWidget* mainWindow);

  // A side window (a dialog of the main window with `windowFlags`), docked
  // from now on whenever the panel is; its dock named `dockName`.
  void Adopt(QWidget& window, const QString& dockName, Qt::WindowFlags windowFlags);
  bool Docked() const { return docked_; }
  // Every adopted window into its dock (one shown stays shown), or out again
  // as a window of the main window at the frame `place` gives it.
  void Dock();
  void Float(const std::function<QRect(QWidget&)>& place);
  // Whether `widget` stands in the panel (a docked window or a part of one).
  bool Holds(const QWidget* widget) const;
  // The dock of an adopted window, else null.
  QDockWidget* DockOf(const QWidget& window) const;
  // The clerk asked for the windows back as windows (the float button, a
  // double click on a dock's title).
  std::function<void()> Undock;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Side {
    QWidget* Window = nullptr;
    QDockWidget* Dock = nullptr;
    Qt::WindowFlags Flags;
  };
  // The panel's width for the grids' room: about a third of the window,
  // never narrower than the narrowest problem list nor wider than the
  // prescription window was designed.
  int PanelWidth() const;
  // The shown docks at the panel's width, sharing its height.
  void FitDocks();

  std::vector<Side> sides_;
  bool docked_ = false;
  // Set while a window changes its parent: its hiding then is not the clerk's.
  bool moving_ = false;
};

}  // namespace quillet::gui
