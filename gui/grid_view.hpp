#pragma once
// Qt side of the three grids: a table model that reads a quillet::StringGrid as
// it stands, a view without Qt's own key search, and the cell painter.
#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/row_mark.hpp"
#include "app/string_grid.hpp"
#include "app/window_parts.hpp"

class QPainter;

namespace quillet::gui {

// Row 0 of every grid is its header row and becomes the view's horizontal
// header; a fixed column becomes the vertical header. Data cell (row r, column
// c) of the view is grid cell (c + FixedCols, r + FixedRows).
class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(const StringGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Tells the view that the grid changed: a reset when its shape changed, else
  // a repaint of every cell and header.
  void Refresh();

  const StringGrid& Grid() const { return grid_; }

 private:
  const StringGrid& grid_;
  int rows_ = 0;
  int cols_ = 0;
};

// QTableView jumps to a row whose text starts with a typed letter; the letters
// belong to the window's shortcuts, so that search is switched off.
class GridView : public QTableView {
 public:
  static constexpr int kShortColumn = 80;
  explicit GridView(QWidget* parent = nullptr);
  void keyboardSearch(const QString&) override {}

  // Enter or Return on the grid; unset, the keys do what the view does with them.
  std::function<void()> OnEnter;

  // The grid's widest column (its name column) takes the width the view has
  // beyond `baseWidth`, the viewport width the column widths were made for.
  // 0: no column stretches.
  void SetStretch(int baseWidth);
  // Brings the view up to date with the grid behind `model`: cells, headers and
  // column widths as the grid holds them, a short column (numbers, dates,
  // codes: kShortColumn pixels or less, the name column aside) widened to what
  // its texts need in the font on screen, at any scaling, out of the name
  // column's stretch first.
  // A column the user widened keeps his width until the grid itself gives
  // that column another width.
  void ShowGrid(GridModel& model);
  // The view column that stretches, or -1.
  int StretchColumn() const;
  // The last view row with any text, or -1.
  int LastFilledRow() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The whole current row is framed: repainted as the current cell moves.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutColumns();

  // The width each short column's header and cells need in the fonts on
  // screen (0 for a column made wide, which keeps its width and cuts with "…").
  void MeasureShortColumns(const GridModel& model);
  std::vector<int> gridWidths_;  // per view column, as the grid last gave them
  std::vector<int> needed_;      // per view column: see MeasureShortColumns
  std::vector<int> userWidths_;  // per view column; 0: not set by the user
  int stretchBase_ = 0;
  bool applying_ = false;
};

// The frame of a current row or line: two pixels in the highlight colour,
// visible over any mark colour, with or without the focus.
void DrawCurrentFrame(QPainter& painter, const QRect& rect, const QPalette& palette);

enum class GridKind { Detail, Disease, Totals };
// The totals grid's column of the claimed points (実日数, 請求点, 一部負担).
inline constexpr int kTotalsPointsColumn = totals_column::Points;
// And of the days (実日数).
inline constexpr int kTotalsDaysColumn = totals_column::ActualDays;
// The one place the colours are chosen: the colour of each role a mark,
// a box or a problem-list cell can have; no role gets the window colour.
QColor RoleColour(MarkRole role, const QColor& window);
// The colour of a row's mark, on any grid.
QColor MarkColour(RowMark mark, const QColor& window);

// Paints the data cells: the row's mark colour, the text 2 px in from the
// left and top, and no selection highlight while the grid lacks the focus.
// A text wider than its cell ends in "…" and shows whole as the cell's tooltip.
class GridDelegate : public QStyledItemDelegate {
 public:
  // `marks` is indexed by grid row; null for a grid without marks.
  GridDelegate(GridKind kind, const std::vector<RowMark>* marks, QAbstractItemView* view);

  // Background of the cell in grid row `gridRow` and column `gridCol`: the
  // row's mark colour, in the totals grid on the claimed points only.
  QColor CellColour(int gridRow, int gridCol, const QPalette& palette) const;
  // QPainter::drawText flags (alignment, single line) of grid column `gridCol`;
  // `dayView` for the detail grid while it shows the day view.
  static int TextFlags(GridKind kind, int gridCol, bool dayView = false);
  // The flag that tells when the detail grid shows the day view (may be null).
  void SetDayView(const bool* shown) { dayView_ = shown; }
  // Texts (CP932, by grid row) a hover over column `gridCol` shows (-1: any
  // column of the row); an empty one shows none. A grid may have several.
  void SetTips(const std::vector<std::string>* tips, int gridCol) { tips_.push_back({tips, gridCol}); }

  // The text as the cell of width `cellWidth` shows it: whole, or cut with "…".
  static QString ShownText(const QFontMetrics& metrics, const QString& text, int cellWidth);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  GridKind kind_;
  const std::vector<RowMark>* marks_;
  QAbstractItemView* view_;
  const bool* dayView_ = nullptr;
  struct Tips {
    const std::vector<std::string>* Texts;
    int Column;
  };
  std::vector<Tips> tips_;
};

}  // namespace quillet::gui
