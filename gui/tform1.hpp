#pragma once
// The main window: a view over quillet::Form1Model. It forwards the user's
// events to the model's handlers and shows what the model holds afterwards.
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/actions.hpp"
#include "app/form1.hpp"
#include "grid_view.hpp"
#include "side_panel.hpp"
#include "side_windows.hpp"

class QKeyEvent;
class QDragEnterEvent;
class QDropEvent;
namespace quillet::gui {
class ProblemListWindow;
}
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QSettings;

namespace quillet::gui {

class TForm2;

class TForm1 : public QWidget {
 public:
  explicit TForm1(Form1Model& model, QWidget* parent = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Shows what the model holds now: its boxes, grids and current cells, and the title.
  void Render();
  // Shows `shown` as the model's state: the window paints what it is given.
  void Render(const Form1Snapshot& shown);

  // The size the window was designed for; smaller screens get less.
  static constexpr int kDesignWidth = 1379;
  static constexpr int kDesignHeight = 753;
  // Where a window of `size` (without its frame) opens in a screen's free
  // area `available` when it was never placed before: at the top left, shrunk
  // to fit with its frame of about `frame`.
  static QRect FirstGeometry(const QRect& available, const QSize& size, const QMargins& frame);
  // Places the window where it was when it last closed, as kept in
  // `settings`, or by FirstGeometry (maximised when it had to shrink); keeps
  // the place there again when the window closes.
  void RememberGeometryIn(QSettings& settings);

  // The window title: the open claim file and the receipt on show.
  QString TitleText() const;

  // The character the window's key handler receives for a key press, if any.
  // The key decides, not the text it types: x with Caps Lock, Shift or a
  // Japanese input method switched on is still 'x' (and 1 is '1'); a key
  // with Ctrl, Alt or the Windows key is the menus' or the system's, Ctrl+A
  // (0x01) aside. Backspace 0x08, Enter '\r', Space ' '; other keys by their
  // ASCII text.
  static std::optional<char> KeyChar(const QKeyEvent& event);
  // Whether the focus is where text is selected (a box): Ctrl+A selects it there.
  static bool TextHasFocus();

  // The menu bar: ファイル 表示 点検 ヘルプ, the table's actions with their keys.
  QMenuBar* MenuBar() { return menuBar_; }
  // Opens the claim file at `path` (a file dialog's, a dropped file's, a
  // recent file's), and keeps it first among the recent files.
  void OpenClaimFilePath(const QString& path);
  // ファイル > 医院のフォルダー: the clinic's folder chosen again (OfferFirstStart); unset: nothing.
  std::function<void()> ChooseClinicFolder;
  // A later start handed its claim file over (SingleInstance; empty: none):
  // the window comes forward and opens it; while a box or the waited-for
  // editor holds the window, the file is opened once they are done.
  void ComeForward(const QString& file);
  // ファイル > 開く: the clerk chooses a claim file, starting in the folder
  // of the last file opened; cancelled, nothing changes.
  void ChooseAndOpenClaimFile();
  // Asks for the claim file to open, starting in `folder`; empty: cancelled.
  // A file dialog unless a test puts another answer here.
  std::function<QString(const QString& folder)> AskForClaimFile;
  // The file dialog AskForClaimFile asks with.
  static QString ChooseClaimFileInDialog(QWidget* parent, const QString& folder);
  // Keeps the recent files and the last folder in `settings` from now on,
  // starting from what it holds.
  void RememberFilesIn(QSettings& settings);
  // The claim files opened last, newest first (at most kMaxRecentFiles).
  QStringList RecentFiles() const { return recentFiles_; }
  static constexpr int kMaxRecentFiles = 8;
  // The folder the file dialog starts in.
  QString LastFolder() const { return lastFolder_; }

  // The prescription window beside this one.
  TForm2& Form2View() { return *form2_; }

  GridDelegate& DetailPainter() { return *detailDelegate_; }
  GridDelegate& DiseasePainter() { return *diseaseDelegate_; }
  // The problem list window, once Button18 or the key "p" opened it.
  ProblemListWindow* ProblemList() { return problems_; }
  // Where the side windows stand for this screen and this window: side by
  // side, over the fewest detail lines.
  SidePlaces SideWindowPlaces() const;
  // The panel beside the grids the side windows dock in where the screen
  // leaves them no free side (LeavesNoFreeSide), or where the clerk wants them.
  SidePanel& Panel() { return *panel_; }
  // Keeps the clerk's choice of the panel or windows in `settings` from now
  // on, starting from what it holds (none: the screen decides). Until then
  // the side windows are windows.
  void RememberSidePanelIn(QSettings& settings);
  SidePanelChoice SidePanelChosen() const { return panelChoice_; }
  // The clerk's choice (表示 > 横の窓をパネルに置く, a dock's float button):
  // kept, and the open side windows moved at once; Auto moves them when next opened.
  void ChooseSidePanel(SidePanelChoice choice);
  // The menu item that docks the side windows and undocks them.
  QAction* SidePanelAction() { return panelAction_; }
  // The status line under the grids: what the current row's mark means, or
  // what the window waits for.
  QLabel* StatusLine() { return statusLine_; }
  // The banner above the columns naming the masters that could not be loaded; hidden when none is missing.
  QLabel* MastersBanner() { return mastersBanner_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Grid {
    GridView* View = nullptr;
    GridModel* Model = nullptr;
    const StringGrid* Source = nullptr;  // in shown_
  };

  void BuildControls();
  QMenuBar* BuildMenuBar();
  // The recent files' menu, made again each time it opens.
  void FillRecentMenu();
  // The file now open goes first among the recent files.
  void NoteOpenFile();
  QWidget* BuildLeftColumn();
  QWidget* BuildMiddleColumn();
  // The colours' legend and the status line, below the columns.
  QWidget* BuildStatusBar();
  // Shows the model's words of the marks and figures: the status line, the
  // lines' sums of a wrong total, the analysis boxes' explanations.
  void RenderNotes();
  void SetUpKeyboard();
  void FitLeftColumn();
  // The button of `action`: its caption, object name and tooltip from the table.
  QPushButton* MakeButton(const WindowAction& action, QWidget* parent);
  // A box whose text does not fit shows it whole as its tooltip.
  bool ShowCutBoxText(QLineEdit* edit, const QPoint& globalPos);
  Grid MakeGrid(const char* name, const StringGrid& source, WindowGrid which, GridKind kind,
                const std::vector<RowMark>* marks, int rowHeight, GridDelegate** delegate);
  void RenderGrid(Grid& grid);
  // The totals grid grows with its rows (a third or fourth public expense).
  void FitTotalsGrid();
  // What a click on the action's button does: its handler, then its follow-up.
  void Perform(const WindowAction& action);
  // Shows the problem list beside the window while the model asks for it.
  void ShowProblemList();
  // What the side windows must leave in sight of this window, on its screen.
  SideScene CurrentScene() const;
  // Before a side window shows while neither does: into the panel or out as
  // windows, as the clerk chose or the screen decides.
  void PrepareSideWindow();
  // The menu's check and the detail grid's narrowest for the panel docked or not.
  void FitToPanel();
  // Where a floating side window goes.
  QRect SideWindowPlace(QWidget& window) const;

  // Runs `act` on the model and shows the result, then what the action's
  // row of the table asks to follow: a side window comes forward, or the last
  // filled line comes in sight.
  void Act(ActionFollow follow, const std::function<void()>& act);
  // A key the chart-number box has while it has the focus: true when it is
  // used up here (Enter, Escape), false when the box types it.
  bool ChartBoxKey(const QKeyEvent& event);
  // Scrolls the detail grid so that its last filled line is in sight.
  void ShowLastFilledLine();

  Form1Model& model_;
  // What the window shows: the model's snapshot after the last event. The
  // grids' models and painters read it.
  Form1Snapshot shown_;
  std::array<QLineEdit*, Form1Model::kBoxCount + 1> boxes_{};
  // Each action's button, in the order they were made.
  std::vector<std::pair<const WindowAction*, QPushButton*>> buttons_;
  Grid detailGrid_, totalsGrid_, diseaseGrid_;
  GridDelegate* detailDelegate_ = nullptr;
  GridDelegate* totalsDelegate_ = nullptr;
  GridDelegate* diseaseDelegate_ = nullptr;
  ProblemListWindow* problems_ = nullptr;
  // Set while the view writes the model's state into the widgets, so that the
  // widgets' change signals do not write it back.
  bool rendering_ = false;
  std::unique_ptr<TForm2> form2_;
  QSettings* geometryStore_ = nullptr;
  SidePanel* panel_ = nullptr;
  QSettings* panelStore_ = nullptr;
  SidePanelChoice panelChoice_ = SidePanelChoice::Windows;
  QAction* panelAction_ = nullptr;
  QScrollArea* leftScroll_ = nullptr;
  // The receipt (claim file, index) the prescription window was last opened
  // for: b there again brings the window forward without loading it again.
  std::pair<std::string, int> prescriptionsOf_{{}, -1};
  // The receipt last shown, so that a new one starts the disease grid at its left.
  std::pair<std::string, int> receiptShown_{{}, -1};
  QLabel* statusLine_ = nullptr;
  QLabel* mastersBanner_ = nullptr;
  QLabel* pointsSums_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QSettings* filesStore_ = nullptr;
  QStringList recentFiles_;
  QString lastFolder_;
  // The claim file last put among the recent files.
  std::string notedFile_;
  // A handed-over claim file waiting for a box or the editor to be done.
  QString handedOver_;
};

}  // namespace quillet::gui
