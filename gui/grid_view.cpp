#include "grid_view.hpp"

#include <QStyle>
#include <QStyleOptionHeader>

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

// The model's grid may already be smaller than the view believes: a handler
// that shrank it can open a message box, whose event loop repaints, before the
// view is brought up to date.
QString Text(const StringGrid& grid, int col, int row) {
  if (row < 0 || row >= grid.RowCount() || col < 0 || col >= grid.ColCount()) return {};
  return QString::fromStdString(ToUtf8(grid.Cell(col, row)));
}

}  // namespace

GridModel::GridModel(const StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      grid_(grid),
      rows_(grid.RowCount() - grid.FixedRows()),
      cols_(grid.ColCount() - grid.FixedCols()) {}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ || index.column() >= cols_) return {};
  return Text(grid_, index.column() + grid_.FixedCols(), index.row() + grid_.FixedRows());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  if (orientation == Qt::Horizontal) {
    if (section >= cols_ || grid_.FixedRows() == 0) return {};
    return Text(grid_, section + grid_.FixedCols(), 0);
  }
  if (section >= rows_ || grid_.FixedCols() == 0) return {};
  return Text(grid_, 0, section + grid_.FixedRows());
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::Refresh() {
  const int rows = grid_.RowCount() - grid_.FixedRows();
  const int cols = grid_.ColCount() - grid_.FixedCols();
  if (rows != rows_ || cols != cols_) {
    beginResetModel();
    rows_ = rows;
    cols_ = cols;
    endResetModel();
    return;
  }
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {Qt::DisplayRole});
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

GridView::GridView(QWidget* parent) : QTableView(parent) {
  // A border the user drags is his width for that column.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (applying_ || column < 0 || static_cast<std::size_t>(column) >= userWidths_.size()) return;
    userWidths_[static_cast<std::size_t>(column)] = width;
  });
}

void GridView::SetStretch(int baseWidth) {
  stretchBase_ = baseWidth;
  LayOutColumns();
}

void GridView::ShowGrid(GridModel& model) {
  const StringGrid& grid = model.Grid();
  {
    // A reset gives every column the header's default width: not the user's doing.
    const bool was = applying_;
    applying_ = true;
    model.Refresh();
    applying_ = was;
  }
  const std::size_t cols = static_cast<std::size_t>(std::max(0, grid.ColCount() - grid.FixedCols()));
  gridWidths_.resize(cols, -1);
  userWidths_.resize(cols, 0);
  for (std::size_t c = 0; c < cols; ++c) {
    const int width = grid.ColWidth(static_cast<int>(c) + grid.FixedCols());
    if (gridWidths_[c] == width) continue;
    gridWidths_[c] = width;
    userWidths_[c] = 0;
  }
  MeasureShortColumns(model);
  LayOutColumns();
}

void GridView::MeasureShortColumns(const GridModel& model) {
  const int cols = model.columnCount();
  needed_.assign(static_cast<std::size_t>(cols), 0);
  const QFontMetrics cells(font());
  const QFontMetrics header(horizontalHeader()->font());
  QStyleOptionHeader option;
  option.initFrom(horizontalHeader());
  const int headerMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, &option, horizontalHeader()) + 2;
  const int stretch = StretchColumn();
  for (int c = 0; c < cols; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (c == stretch || i >= gridWidths_.size() || gridWidths_[i] <= 0 || gridWidths_[i] > kShortColumn) continue;
    int need = header.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString()) + headerMargins;
    for (int r = 0; r < model.rowCount(); ++r) {
      const QString text = model.data(model.index(r, c)).toString();
      // The text starts 2 px in from the left and keeps 2 px from the grid line.
      if (!text.isEmpty()) need = std::max(need, cells.horizontalAdvance(text) + 4);
    }
    needed_[i] = need;
  }
}

int GridView::StretchColumn() const {
  if (stretchBase_ <= 0 || gridWidths_.empty()) return -1;
  return static_cast<int>(std::max_element(gridWidths_.begin(), gridWidths_.end()) - gridWidths_.begin());
}

void GridView::LayOutColumns() {
  if (!model()) return;
  const int stretch = StretchColumn();
  const int extra = stretchBase_ > 0 ? std::max(0, viewport()->width() - stretchBase_) : 0;
  const bool was = applying_;
  applying_ = true;
  const int cols = std::min(model()->columnCount(), static_cast<int>(gridWidths_.size()));
  // The short columns first: what they grow by comes out of the name
  // column's stretch, never out of its own width (the grid scrolls sideways).
  std::vector<int> widths(static_cast<std::size_t>(cols));
  int grown = 0;
  for (int c = 0; c < cols; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const int need = i < needed_.size() ? needed_[i] : 0;
    widths[i] = userWidths_[i] > 0 ? userWidths_[i] : std::max(gridWidths_[i], need);
    if (userWidths_[i] == 0) grown += widths[i] - gridWidths_[i];
  }
  if (stretch >= 0 && stretch < cols && userWidths_[static_cast<std::size_t>(stretch)] == 0) {
    const int base = gridWidths_[static_cast<std::size_t>(stretch)];
    widths[static_cast<std::size_t>(stretch)] = base + std::max(0, extra - grown);
  }
  for (int c = 0; c < cols; ++c)
    if (columnWidth(c) != widths[static_cast<std::size_t>(c)]) setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  applying_ = was;
}

void GridView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && OnEnter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    OnEnter();
    event->accept();
    return;
  }
  // Ctrl+End goes to the last line with text, in the same column: the grid's
  // blank rows and columns beyond are not worth a look.
  if (event->matches(QKeySequence::MoveToEndOfDocument) && model()) {
    const int row = LastFilledRow();
    const int col = std::max(0, currentIndex().column());
    if (row >= 0) setCurrentIndex(model()->index(row, col));
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

int GridView::LastFilledRow() const {
  if (!model()) return -1;
  for (int r = model()->rowCount() - 1; r >= 0; --r)
    for (int c = 0; c < model()->columnCount(); ++c)
      if (!model()->index(r, c).data().toString().isEmpty()) return r;
  return -1;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.row() != previous.row()) viewport()->update();
}

void DrawCurrentFrame(QPainter& painter, const QRect& rect, const QPalette& palette) {
  painter.save();
  painter.setClipping(false);
  QPen pen(palette.color(QPalette::Active, QPalette::Highlight), 2);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
  painter.restore();
}

void GridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  LayOutColumns();
}

QColor RoleColour(MarkRole role, const QColor& window) {
  switch (role) {
    case MarkRole::Unmatched: return QColor(255, 255, 0);
    case MarkRole::NotIndicated: return QColor(9, 255, 237);
    case MarkRole::Contraindicated: return QColor(255, 81, 251);
    case MarkRole::Wrong: return QColor(255, 150, 150);
    case MarkRole::Doubt: return QColor(255, 215, 140);
    case MarkRole::None: break;
  }
  return window;
}

QColor MarkColour(RowMark mark, const QColor& window) { return RoleColour(RoleOf(mark), window); }

GridDelegate::GridDelegate(GridKind kind, const std::vector<RowMark>* marks, QAbstractItemView* view)
    : QStyledItemDelegate(view), kind_(kind), marks_(marks), view_(view) {}

QColor GridDelegate::CellColour(int gridRow, int gridCol, const QPalette& palette) const {
  const QColor window = palette.color(QPalette::Base);
  if (!marks_ || gridRow < 0 || static_cast<std::size_t>(gridRow) >= marks_->size()) return window;
  const RowMark mark = (*marks_)[static_cast<std::size_t>(gridRow)];
  switch (kind_) {
    // The marks of the totals' days are no row's colour.
    case GridKind::Detail:
    case GridKind::Disease: return DaysDiffer(mark) ? window : MarkColour(mark, window);
    // The claimed points and days that do not add up, in the colour of what the masters lack.
    case GridKind::Totals: {
      const bool points = PointsDiffer(mark) && gridCol == kTotalsPointsColumn;
      const bool days = DaysDiffer(mark) && gridCol == kTotalsDaysColumn;
      return points || days ? MarkColour(mark, window) : window;
    }
  }
  return window;
}

int GridDelegate::TextFlags(GridKind kind, int gridCol, bool dayView) {
  switch (kind) {
    case GridKind::Detail:
      // The count and the 31 narrow day columns: centred, one alignment for all.
      if (dayView) {
        if (gridCol >= 1 && gridCol <= 32) return Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
        if (gridCol == 0) return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
      }
      // The number columns (数量 .. 単価) line up on the right.
      if (gridCol >= 4 && gridCol <= 8) return Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
      return Qt::AlignLeft | Qt::AlignTop;
    case GridKind::Disease: return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Days, points and the patient's share: numbers, lined up like the detail grid's.
    case GridKind::Totals: return Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

QString GridDelegate::ShownText(const QFontMetrics& metrics, const QString& text, int cellWidth) {
  const int room = cellWidth - 2;  // the text starts 2 px in from the left
  if (metrics.horizontalAdvance(text) <= room) return text;
  // Cut at the end, visibly: a number must never lose its first digits.
  return metrics.elidedText(text, Qt::ElideRight, std::max(0, room));
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
  if (!event || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
  QStringList lines;
  const QString text = index.data().toString();
  if (!text.isEmpty() && ShownText(QFontMetrics(option.font), text, option.rect.width()) != text) lines << text;
  const auto* model = static_cast<const GridModel*>(index.model());
  const int gridRow = index.row() + model->Grid().FixedRows();
  const int gridCol = index.column() + model->Grid().FixedCols();
  for (const Tips& tips : tips_) {
    if ((tips.Column != -1 && gridCol != tips.Column) || gridRow < 0 ||
        static_cast<std::size_t>(gridRow) >= tips.Texts->size())
      continue;
    const std::string& tip = (*tips.Texts)[static_cast<std::size_t>(gridRow)];
    if (!tip.empty()) lines << QString::fromStdString(ToUtf8(tip));
  }
  if (!lines.isEmpty()) {
    QToolTip::showText(event->globalPos(), lines.join(QLatin1Char('\n')), view->viewport(), option.rect);
  } else {
    QToolTip::hideText();
  }
  return true;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const GridModel*>(index.model());
  const int gridRow = index.row() + model->Grid().FixedRows();
  const int gridCol = index.column() + model->Grid().FixedCols();
  // With the focus the grid shows its current cell in the highlight colours,
  // its text placed like every other cell's (the platform's own margins would
  // leave nothing of it in a narrow column).
  const bool highlighted = view_->hasFocus() && (option.state & QStyle::State_Selected);
  painter->save();
  painter->setClipRect(option.rect);
  painter->fillRect(option.rect, highlighted ? option.palette.color(QPalette::Highlight)
                                             : CellColour(gridRow, gridCol, option.palette));
  painter->setFont(option.font);
  painter->setPen(option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(option.rect.adjusted(2, 2, 0, 0), TextFlags(kind_, gridCol, dayView_ && *dayView_),
                    ShownText(QFontMetrics(option.font), index.data().toString(), option.rect.width()));
  // The current row stays visible when the focus is elsewhere: a line above
  // and below each of its cells, in the highlight colour.
  if (view_->currentIndex().isValid() && view_->currentIndex().row() == index.row()) {
    QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
    painter->setPen(pen);
    painter->drawLine(QLineF(option.rect.left(), option.rect.top() + 1, option.rect.right() + 1, option.rect.top() + 1));
    painter->drawLine(
        QLineF(option.rect.left(), option.rect.bottom(), option.rect.right() + 1, option.rect.bottom()));
  }
  painter->restore();
}

}  // namespace quillet::gui
