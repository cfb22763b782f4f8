#pragma once
// The prescription window: a view over the main window model's Form2. Four tabs
// of owner-drawn lists, each line on its mark's colour; a click shows a marked
// line's note in the window's status line, i in a box; a double click closes
// the window.
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "app/form1.hpp"

class QLabel;
class QListWidget;
class QTabWidget;

namespace quillet::gui {

// Paints a line on its mark's colour, selected or not, in black 2 px from the
// left. A line wider than the list ends in "…" and shows whole as its tooltip.
class MarkedLineDelegate : public QStyledItemDelegate {
 public:
  MarkedLineDelegate(const PrescriptionSnapshot& shown, int tab, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // As wide as the list: a line never widens it past its window.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  const PrescriptionSnapshot& shown_;
  int tab_;
};

// A list of prescription lines: Enter does what a click does, Escape what a
// double click does, i explains the line in a box; typed letters do not jump
// between lines.
class PrescriptionList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  void keyboardSearch(const QString&) override {}
  std::function<void()> OnEnter;
  std::function<void()> OnEscape;
  std::function<void()> OnExplain;
  // A key of the main window's (x, z, p): true when it took it.
  std::function<bool(const QKeyEvent&)> OnMainWindowKey;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TForm2 : public QWidget {
 public:
  // A top-level window that stands beside `mainWindow`.
  TForm2(Form1Model& model, QWidget* mainWindow);
  ~TForm2() override;

  // Shows what the prescription window's model holds: its lines, tabs and
  // whether it is open.
  void Render();
  // Shows `shown` (the main window's snapshot carries it).
  void Render(const PrescriptionSnapshot& shown);
  // Runs after the window changed the model (a click or a double click), so
  // that the main window can show it too.
  std::function<void()> AfterEvent;
  // The main window's keys pressed here (x, z, p: to the next or the previous
  // receipt, the problem list): true when the main window took the key.
  std::function<bool(const QKeyEvent&)> MainWindowKey;

  QListWidget* List(int list) const { return lists_.at(static_cast<std::size_t>(list - 1)); }
  // What the window says instead of lines, and the colours' legend.
  QLabel* Notice() const { return notice_; }
  QLabel* Legend() const { return legend_; }
  // The window's status line: the note of the line selected or clicked.
  QLabel* StatusLine() const { return status_; }
  QTabWidget* Pages() const { return pages_; }
  // Where the window stands: right of the main window, on the screen.
  QPoint Placement() const;
  // Where the window's frame goes when it opens; unset, Placement() and
  // FittedSize() decide.
  std::function<QRect()> Place;
  // The designed size.
  static QSize DesignSize();
  // Its size: the designed one, or less on a screen too small for it.
  QSize FittedSize() const;
  // The designed size bounded by a screen's free area less a frame.
  static QSize FitInto(const QSize& available, const QMargins& frame);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clicked(int list, int row, bool doubleClick);

  Form1Model& model_;
  // What the lists show; their painters read it.
  PrescriptionSnapshot shown_;
  QWidget* mainWindow_;
  QTabWidget* pages_ = nullptr;
  QLabel* notice_ = nullptr;
  QLabel* legend_ = nullptr;
  QLabel* status_ = nullptr;
  std::array<PrescriptionList*, Form2Model::kTabCount> lists_{};
  // What the lists show: the model window's generation and line counts.
  std::int32_t shownGeneration_ = -1;
  std::array<std::size_t, Form2Model::kTabCount> shownCounts_{};
  bool rendering_ = false;
};

}  // namespace quillet::gui
