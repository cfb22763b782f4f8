#include "problem_list_window.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#ifdef QUILLET_PRINT
#include <QPrintDialog>
#include <QPrinter>
#endif

#include <algorithm>

#include "app/form1.hpp"
#include "grid_view.hpp"
#include "report.hpp"
#include "side_windows.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString U(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString FromSjis(const std::string& sjis) { return QString::fromStdString(ToUtf8(sjis)); }
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

constexpr int kSeenColumn = static_cast<int>(WorklistColumn::Seen);
constexpr int kReceiptColumn = static_cast<int>(WorklistColumn::Receipt);
constexpr int kPatientColumn = static_cast<int>(WorklistColumn::Patient);
constexpr int kKindColumn = static_cast<int>(WorklistColumn::Kind);
constexpr int kSeverityColumn = static_cast<int>(WorklistColumn::Severity);
constexpr int kLineColumn = static_cast<int>(WorklistColumn::Line);
constexpr int kNoteColumn = static_cast<int>(WorklistColumn::Note);

// The settings group of the seen receipts, one entry per claim file.
const char* const kSeenGroup = "ProblemListSeen";

}  // namespace

ProblemTableModel::ProblemTableModel(ProblemListModel& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

namespace {
// Rows handed to the view at a time.
constexpr int kFetchedRows = 50000;
}  // namespace

int ProblemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fetched_; }

bool ProblemTableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && fetched_ < Total(); }

void ProblemTableModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || fetched_ >= Total()) return;
  Reach(std::min(Total(), fetched_ + kFetchedRows) - 1);
}

int ProblemTableModel::Reach(int row) {
  if (row < 0 || row >= Total()) return -1;
  if (row < fetched_) return row;
  const int upTo = std::min(Total(), std::max(row + 1, fetched_ + kFetchedRows));
  beginInsertRows({}, fetched_, upTo - 1);
  fetched_ = upTo;
  endInsertRows();
  return row;
}

int ProblemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kWorklistColumns; }

int ProblemTableModel::ReceiptAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].Position : -1;
}

int ProblemTableModel::RowOf(int receipt) const {
  return static_cast<int>(rows_.FirstOf(receipt));
}

int ProblemTableModel::RowOf(const WorklistRow& row) const {
  return static_cast<int>(rows_.Find(row));
}

QVariant ProblemTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= fetched_) return {};
  const WorklistRow row = rows_[static_cast<std::size_t>(index.row())];
  const int col = index.column();
  if (role == Qt::TextAlignmentRole)
    return col == kReceiptColumn || col == kLineColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  const WorklistCells c = list_.Cells(row, index_);
  const ProblemFinding* f = list_.FindingOf(row);
  if (role == Qt::BackgroundRole) {
    if (col == kKindColumn && f) return RoleColour(KindRow(f->Kind()).Colour, QColor(Qt::white));
    if (col == kSeverityColumn && f) return RoleColour(c.Error ? MarkRole::Wrong : MarkRole::Doubt, QColor(Qt::white));
    return {};
  }
  // The receipts seen are greyed: what is left to do stands out.
  if (role == Qt::ForegroundRole) return c.Seen ? QVariant(QColor(Qt::darkGray)) : QVariant();
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (static_cast<WorklistColumn>(col)) {
    case WorklistColumn::Seen: return c.Seen ? U("確認済") : QString();
    case WorklistColumn::Receipt: {
      // The receipt number only where it is not the receipt's place in the file.
      QString text = QString::number(c.Receipt);
      if (!c.ReceiptNumber.empty()) text += U(" (番号 ") + Q(c.ReceiptNumber) + U(")");
      return text;
    }
    case WorklistColumn::Chart: return Q(c.Chart);
    case WorklistColumn::Patient: return Q(c.Patient);
    case WorklistColumn::Kind: return role == Qt::ToolTipRole ? Q(c.KindTip) : Q(c.KindText);
    case WorklistColumn::Severity: return Q(c.SeverityText);
    case WorklistColumn::Line: return Q(c.Line);
    case WorklistColumn::Note: return Q(c.Note);
  }
  return {};
}

QVariant ProblemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  static const char* names[kWorklistColumns] = {"確認", "No.", "カルテ番号", "患者氏名", "種類", "重要度", "行", "内容"};
  static const char* tips[kWorklistColumns] = {
      "確認済のレセ（スペースキーで付け外し）", "ファイルの中のレセの順（番号が違うときは括弧に）", "カルテ番号",
      "患者氏名", "見つかったものの種類", "エラーは返戻・査定になるもの、警告は確かめるもの", "請求ファイルの行",
      "見つかったもの"};
  if (role == Qt::DisplayRole) return U(names[section]);
  if (role == Qt::ToolTipRole)
    return U(tips[section]) + U("（見出しのクリック、またはコントロールキーと %1 で並べ替え、もう一度で逆順）").arg(section + 1);
  return {};
}

void ProblemTableModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kWorklistColumns) return;
  list_.SortBy(static_cast<WorklistColumn>(column), order == Qt::DescendingOrder);
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The current row stays on its finding wherever the order puts it.
  const QModelIndexList before = persistentIndexList();
  std::vector<WorklistRow> kept;
  for (const QModelIndex& i : before) kept.push_back(rows_[static_cast<std::size_t>(i.row())]);
  rows_ = {};  // let go before the new rows are made: a hospital's list holds millions
  rows_ = list_.Rows(index_);
  QModelIndexList after;
  for (int i = 0; i < before.size(); ++i) {
    // The same rows in another order: those moved past the rows fetched are let go.
    const int row = RowOf(kept[static_cast<std::size_t>(i)]);
    after.push_back(row < 0 || row >= fetched_ ? QModelIndex() : this->index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ProblemTableModel::Refresh(const ReceiptIndex* index) {
  beginResetModel();
  index_ = index;
  rows_ = {};  // let go before the new rows are made: a hospital's list holds millions
  rows_ = list_.Rows(index);
  fetched_ = std::min(Total(), kFetchedRows);
  endResetModel();
}

void ProblemTableModel::SeenChanged(int receipt) {
  const std::ptrdiff_t first = rows_.FirstOf(receipt);
  if (first < 0) return;
  for (std::size_t i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(fetched_); ++i) {
    if (rows_[i].Position == receipt)
      emit dataChanged(this->index(static_cast<int>(i), 0), this->index(static_cast<int>(i), kWorklistColumns - 1));
    else if (rows_.EveryFinding())
      break;  // a receipt's rows stand together
  }
}

ProblemListWindow::ProblemListWindow(Form1Model& form, std::function<void()> afterJump, QWidget* parent)
    : QWidget(parent, parent ? kSideWindowFlags : Qt::WindowFlags(Qt::Window)), form_(form), afterJump_(std::move(afterJump)) {
  setObjectName(QStringLiteral("ProblemList"));
  setWindowTitle(U("問題一覧"));
  resize(DesignSize());

  onlyProblems_ = new QCheckBox(U("問題のあるレセのみ"), this);
  onlyProblems_->setObjectName(QStringLiteral("OnlyProblems"));
  onlyProblems_->setChecked(list_.OnlyWithProblems);
  onlyUnseen_ = new QCheckBox(U("未確認のみ"), this);
  onlyUnseen_->setObjectName(QStringLiteral("OnlyUnseen"));
  onlyUnseen_->setToolTip(U("確認済にしていないレセだけを出す"));
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("Search"));
  search_->setPlaceholderText(U("カルテ番号・氏名・内容で検索"));
  search_->setClearButtonEnabled(true);
  severities_ = new QComboBox(this);
  severities_->setObjectName(QStringLiteral("Severities"));
  // In SeverityFilter order.
  severities_->addItems({U("エラー・警告"), U("エラーのみ"), U("警告のみ")});
  severities_->setToolTip(U("重要度で絞る：エラーは返戻・査定になるもの、警告は確かめるもの（↓で一覧を開く）"));
  // The arrows open the list to choose from rather than change the filter unseen.
  severities_->installEventFilter(this);
  auto* filters = new QHBoxLayout;
  filters->addWidget(onlyProblems_);
  filters->addWidget(onlyUnseen_);
  filters->addWidget(severities_);
  filters->addWidget(search_, 1);

  // The kinds, each with its count, checked when listed.
  kinds_ = new QListWidget(this);
  kinds_->setObjectName(QStringLiteral("Kinds"));
  kinds_->setToolTip(U("種類で絞る（Ctrl+K）：スペースキーで付け外し、Enter でその種類だけ"));
  auto* allKinds = new QPushButton(U("すべての種類"), this);
  allKinds->setObjectName(QStringLiteral("AllKinds"));
  auto* kindPane = new QWidget(this);
  auto* kindLayout = new QVBoxLayout(kindPane);
  kindLayout->setContentsMargins(0, 0, 0, 0);
  kindLayout->addWidget(new QLabel(U("種類"), kindPane));
  kindLayout->addWidget(kinds_, 1);
  kindLayout->addWidget(allKinds);

  table_ = new ProblemTableModel(list_, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("ProblemTable"));
  view_->setModel(table_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setDefaultSectionSize(22);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setSortingEnabled(true);
  view_->horizontalHeader()->setSortIndicator(kReceiptColumn, Qt::AscendingOrder);
  const int widths[kWorklistColumns] = {44, 44, 64, 92, 60, 46, 40, 260};
  for (int c = 0; c < kWorklistColumns; ++c) view_->setColumnWidth(c, widths[c]);
  // No. holds five digits (a hospital's month) with the cell's margins.
  view_->setColumnWidth(kReceiptColumn, std::max(view_->columnWidth(kReceiptColumn),
                                                 view_->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12));
  // Tab leaves the table for the filters and the search.
  view_->setTabKeyNavigation(false);
  // The current finding in full: the table's note column is often out of sight.
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("Note"));
  note_->setWordWrap(true);
  note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note_->setMinimumHeight(note_->fontMetrics().height() * 3);
  note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  note_->setFrameShape(QFrame::StyledPanel);
  auto* rowsPane = new QWidget(this);
  auto* rowsLayout = new QVBoxLayout(rowsPane);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->addWidget(view_, 1);
  rowsLayout->addWidget(note_);
  kindPane->setMaximumWidth(kinds_->fontMetrics().horizontalAdvance(U("請求点 (99999)")) + 48);
  auto* split = new QSplitter(this);
  split->addWidget(kindPane);
  split->addWidget(rowsPane);
  split->setStretchFactor(1, 1);
  split->setSizes({kindPane->maximumWidth(), DesignSize().width() - kindPane->maximumWidth()});

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  cancel_ = new QPushButton(U("中止"), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  print_ = new QPushButton(U("印刷… (Ctrl+P)"), this);
  print_->setObjectName(QStringLiteral("Print"));
  csv_ = new QPushButton(U("CSV保存… (Ctrl+S)"), this);
  csv_->setObjectName(QStringLiteral("ExportCsv"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(progress_);
  bottom->addWidget(cancel_);
  bottom->addWidget(print_);
  bottom->addWidget(csv_);

  fileFindings_ = new QLabel(this);
  fileFindings_->setObjectName(QStringLiteral("FileFindings"));
  fileFindings_->setWordWrap(true);
  fileFindings_->setStyleSheet(QStringLiteral("color: #b00000;"));
  fileFindings_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(fileFindings_);
  layout->addWidget(split, 1);
  layout->addLayout(bottom);
  setTabOrder(view_, kinds_);
  setTabOrder(kinds_, allKinds);
  setTabOrder(allKinds, onlyProblems_);
  setTabOrder(onlyProblems_, onlyUnseen_);
  setTabOrder(onlyUnseen_, severities_);
  setTabOrder(severities_, search_);

  AskSaveFile = [this](const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(this, windowTitle(), suggested, filter);
  };
#ifdef QUILLET_PRINT
  AskPrinter = [this](QPagedPaintDevice& device) {
    QPrintDialog dialog(static_cast<QPrinter*>(&device), this);
    return dialog.exec() == QDialog::Accepted;
  };
#endif

  timer_ = new QTimer(this);
  timer_->setInterval(50);
  connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
  connect(onlyProblems_, &QCheckBox::toggled, this, [this](bool on) {
    list_.OnlyWithProblems = on;
    RefreshTable();
  });
  connect(onlyUnseen_, &QCheckBox::toggled, this, [this](bool on) {
    list_.OnlyUnseen = on;
    RefreshTable();
  });
  connect(severities_, &QComboBox::currentIndexChanged, this, [this](int index) {
    list_.Severities = static_cast<SeverityFilter>(std::clamp(index, 0, 2));
    RefreshTable();
  });
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    list_.Search = ToSjis(text.toStdString());
    RefreshTable();
    ShowState();
  });
  // Enter in the search: to the first row found, in the list.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (table_->rowCount() == 0) return;
    view_->setFocus(Qt::OtherFocusReason);
    view_->setCurrentIndex(table_->index(0, kPatientColumn));
    Choose(0);
  });
  connect(kinds_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (fillingKinds_) return;
    const int k = item->data(Qt::UserRole).toInt();
    list_.ShownKinds[static_cast<std::size_t>(k)] = item->checkState() == Qt::Checked;
    RefreshTable();
  });
  // Enter (or a double click) on a kind: that kind only.
  connect(kinds_, &QListWidget::itemActivated, this, [this](QListWidgetItem* chosen) {
    list_.ShownKinds.fill(false);
    list_.ShownKinds[static_cast<std::size_t>(chosen->data(Qt::UserRole).toInt())] = true;
    FillKinds();
    RefreshTable();
  });
  connect(allKinds, &QPushButton::clicked, this, [this] {
    list_.ShownKinds = ProblemListModel::AllKinds();
    FillKinds();
    RefreshTable();
  });
  // Ctrl+F to the search, Ctrl+K to the kinds, Escape closes the window.
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
  });
  auto* toKinds = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
  connect(toKinds, &QShortcut::activated, this, [this] { kinds_->setFocus(Qt::ShortcutFocusReason); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  auto* printKey = new QShortcut(QKeySequence::Print, this);
  connect(printKey, &QShortcut::activated, this, [this] { PrintReport(); });
  auto* saveKey = new QShortcut(QKeySequence::Save, this);
  connect(saveKey, &QShortcut::activated, this, [this] { ExportCsv(); });
  connect(print_, &QPushButton::clicked, this, [this] { PrintReport(); });
  connect(csv_, &QPushButton::clicked, this, [this] { ExportCsv(); });
  // Space on the list marks the receipt seen.
  auto* seen = new QShortcut(QKeySequence(Qt::Key_Space), view_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(seen, &QShortcut::activated, this, [this] { ToggleSeen(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { StopCheck(); });
  // The main window follows the row as it moves, by a click or by the keys.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            ShowNote();
            if (!quiet_ && current.isValid()) Choose(current.row());
          });
  connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { Choose(i.row()); });
  // A click on the row already current shows it again (the main window may have moved on).
  connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { Choose(i.row()); });
  // Ctrl+1 … Ctrl+8 order the list by a column, as a click on its header does.
  for (int c = 0; c < kWorklistColumns; ++c) {
    auto* sortKey = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + c)), this);
    connect(sortKey, &QShortcut::activated, this, [this, c] {
      QHeaderView* header = view_->horizontalHeader();
      const bool again = header->sortIndicatorSection() == c;
      const Qt::SortOrder order =
          again && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
      header->setSortIndicator(c, order);  // the view sorts the model
    });
  }
  FillKinds();
  ShowState();
}

ProblemListWindow::~ProblemListWindow() { StopCheck(); }

QSize ProblemListWindow::DesignSize() { return {780, 600}; }

bool ProblemListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == severities_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        severities_->showPopup();
        return true;
      default:
        break;
    }
  }
  if (watched == severities_ && event->type() == QEvent::Wheel && !severities_->hasFocus()) return true;
  return QWidget::eventFilter(watched, event);
}

void ProblemListWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The worklist is what the window is for: the keys start there.
  view_->setFocus(Qt::ActiveWindowFocusReason);
}

void ProblemListWindow::FillKinds() {
  fillingKinds_ = true;
  const auto totals = list_.Totals();
  const bool keep = kinds_->count() == static_cast<int>(kFindingKindCount);
  for (std::size_t k = 0; k < kFindingKinds.size(); ++k) {
    const FindingKindRow& kind = kFindingKindTable[k];
    const QString text = U(kind.Column) + QStringLiteral(" (%1)").arg(totals[k]);
    QListWidgetItem* item = keep ? kinds_->item(static_cast<int>(k)) : new QListWidgetItem(kinds_);
    item->setText(text);
    item->setToolTip(U(kind.ColumnTip));
    item->setData(Qt::UserRole, static_cast<int>(k));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(list_.ShownKinds[k] ? Qt::Checked : Qt::Unchecked);
    // A kind the file does not have is there greyed, so the list keeps its order.
    item->setForeground(totals[k] > 0 ? QBrush() : QBrush(Qt::gray));
  }
  if (!kinds_->currentItem() && kinds_->count() > 0) kinds_->setCurrentRow(0);
  fillingKinds_ = false;
}

void ProblemListWindow::CheckOpenFile() {
  const bool current = list_.FileName() == form_.Snapshot().ReceiptFileName &&
                       list_.CurrentState() != ProblemListModel::State::Idle &&
                       list_.CurrentState() != ProblemListModel::State::Cancelled;
  if (!current) StartCheck();
}

QString ProblemListWindow::ClaimFileShownName() const {
  const QString path = FromSjis(list_.FileName());
  return path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

void ProblemListWindow::StartCheck() {
  RefreshTable();
  const Form1Snapshot shown = form_.Snapshot();
  if (shown.ReceiptFileName.empty() || shown.ReceiptCount == 0) {
    list_.Cancel();
    ShowState();
    status_->setText(U("レセファイルが開かれていません"));
    return;
  }
  list_.Start(shown.ReceiptFileName, form_.ReceiptFilePath(), form_.MastersInUse(), form_.Checks());
  checkedPath_ = QDir::toNativeSeparators(QFileInfo(QString::fromStdWString(form_.ReceiptFilePath().wstring())).absoluteFilePath());
  LoadSeen();
  // The title names the claim file the list is of.
  setWindowTitle(U("問題一覧 - ") + ClaimFileShownName());
  RefreshTable();
  timer_->start();
  ShowState();
}

void ProblemListWindow::StopCheck() {
  // Only a check that was running leaves rows the table does not show yet.
  const bool running = list_.CurrentState() == ProblemListModel::State::Running;
  list_.Cancel();
  timer_->stop();
  if (running) RefreshTable();
  ShowState();
}

void ProblemListWindow::Poll() {
  if (list_.Poll()) {
    timer_->stop();
    FillKinds();
    RefreshTable();
  }
  ShowState();
}

void ProblemListWindow::ShowState() {
  const bool running = list_.CurrentState() == ProblemListModel::State::Running;
  progress_->setVisible(running);
  cancel_->setVisible(running);
  print_->setEnabled(list_.CurrentState() == ProblemListModel::State::Done);
  csv_->setEnabled(list_.CurrentState() == ProblemListModel::State::Done);
  if (running) {
    progress_->setMaximum(1000);
    progress_->setValue(list_.Progress());
    status_->setText(U("確認中… %1件").arg(list_.Done()));
    return;
  }
  // The file's own faults, once for the file, above its receipts.
  const QString fileText = FromSjis(list_.FileNote());
  fileFindings_->setText(fileText);
  fileFindings_->setVisible(!fileText.isEmpty());
  const auto totals = list_.Totals();
  long long findings = 0;
  for (auto t : totals) findings += t;
  const int receipts = list_.CheckedReceipts();
  switch (list_.CurrentState()) {
    case ProblemListModel::State::Failed:
      status_->setText(FromSjis(list_.Error()));
      break;
    case ProblemListModel::State::Cancelled:
      status_->setText(
          U("中止しました：%1件まで確認、%2件に問題").arg(receipts).arg(list_.ReceiptsWithProblems()));
      break;
    case ProblemListModel::State::Done: {
      QString text = U("%1件中 %2件に問題（%3項目）").arg(receipts).arg(list_.ReceiptsWithProblems()).arg(findings);
      text += U("　確認済 %1件").arg(list_.SeenReceipts().size());
      // What the search leaves in the table.
      if (!search_->text().isEmpty()) text += U("　検索に合う %1件").arg(table_->Total());
      status_->setText(text);
      break;
    }
    default:
      status_->clear();
      break;
  }
}

void ProblemListWindow::SetCurrentQuietly(int row) {
  quiet_ = true;
  if (table_->Reach(row) >= 0) {
    const int column = std::max(0, view_->currentIndex().column());
    view_->setCurrentIndex(table_->index(row, column));
    view_->scrollTo(table_->index(row, column));
  } else {
    view_->setCurrentIndex({});
  }
  quiet_ = false;
}

void ProblemListWindow::ShowNote() {
  const int row = view_->currentIndex().row();
  if (row < 0 || row >= static_cast<int>(table_->Rows().size())) {
    note_->clear();
    return;
  }
  const WorklistCells c = list_.Cells(table_->Rows()[static_cast<std::size_t>(row)], table_->Index());
  QString text = U("%1 %2 %3").arg(c.Receipt).arg(Q(c.Chart), Q(c.Patient));
  if (!c.KindText.empty()) text += U("　") + Q(c.SeverityText) + U("・") + Q(c.KindTip) + U("（%1行）").arg(Q(c.Line));
  if (c.Seen) text += U("　確認済");
  if (!c.Note.empty()) text += u'\n' + Q(c.Note);
  note_->setText(text);
}

void ProblemListWindow::RefreshTable() {
  // The row current before stays current, or the one that took its place.
  const int before = view_ ? view_->currentIndex().row() : -1;
  const WorklistRow kept = before >= 0 && before < static_cast<int>(table_->Rows().size())
                               ? table_->Rows()[static_cast<std::size_t>(before)]
                               : WorklistRow{-1, -1};
  const bool same = list_.FileName() == form_.Snapshot().ReceiptFileName;
  quiet_ = true;
  table_->Refresh(same ? &form_.Index() : nullptr);
  quiet_ = false;
  ShowNote();
  if (table_->Total() == 0) return;
  int row = kept.Position >= 0 ? table_->RowOf(kept) : -1;
  if (row < 0) row = std::clamp(before, 0, table_->Total() - 1);
  SetCurrentQuietly(row);
}

void ProblemListWindow::Choose(int row) {
  if (row < 0 || row >= static_cast<int>(table_->Rows().size())) return;
  const WorklistRow chosen = table_->Rows()[static_cast<std::size_t>(row)];
  bool shown = true;
  form_.RunGuarded([&] { shown = list_.ShowIn(form_, chosen); });
  if (!shown) {
    // The main window has another claim file open now: the list follows it.
    StartCheck();
    return;
  }
  if (afterJump_) afterJump_();
}

void ProblemListWindow::RememberSeenIn(QSettings& settings) {
  seenStore_ = &settings;
  LoadSeen();
  RefreshTable();
  ShowState();
}

QString ProblemListWindow::SeenKey() const {
  // One entry per claim file, by its full path (kept as the entry's name hashed:
  // a path's slashes would make groups of the settings).
  QString path = checkedPath_;
#ifdef _WIN32
  path = path.toLower();
#endif
  const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QString::fromLatin1(kSeenGroup) + u'/' + QString::fromLatin1(hash);
}

void ProblemListWindow::LoadSeen() {
  if (!seenStore_ || list_.FileName().empty() || checkedPath_.isEmpty()) return;
  std::vector<std::int32_t> positions;
  const QStringList numbers = seenStore_->value(SeenKey() + QStringLiteral("/Receipts")).toString().split(u',', Qt::SkipEmptyParts);
  for (const QString& n : numbers) {
    bool ok = false;
    const int receipt = n.toInt(&ok);
    if (ok && receipt > 0) positions.push_back(receipt - 1);
  }
  list_.RestoreSeen(std::move(positions));
}

void ProblemListWindow::SaveSeen() {
  if (!seenStore_ || checkedPath_.isEmpty()) return;
  QStringList numbers;
  for (std::int32_t p : list_.SeenReceipts()) numbers << QString::number(p + 1);
  const QString key = SeenKey();
  if (numbers.isEmpty()) {
    seenStore_->remove(key);
  } else {
    seenStore_->setValue(key + QStringLiteral("/File"), checkedPath_);
    seenStore_->setValue(key + QStringLiteral("/Receipts"), numbers.join(u','));
  }
  seenStore_->sync();
}

void ProblemListWindow::ToggleSeen() {
  if (list_.FileName() != form_.Snapshot().ReceiptFileName) {
    // The main window has another claim file open now: the list follows it.
    StartCheck();
    return;
  }
  const int row = view_->currentIndex().row();
  const int receipt = table_->ReceiptAt(row);
  if (receipt < 0) return;
  list_.SetSeen(receipt, !list_.IsSeen(receipt));
  SaveSeen();
  if (list_.OnlyUnseen) {
    // The receipt's rows go; the row that takes the place is the next to do.
    quiet_ = true;
    table_->Refresh(table_->Index());
    quiet_ = false;
    if (table_->Total() > 0) {
      SetCurrentQuietly(std::min(row, table_->Total() - 1));
      Choose(view_->currentIndex().row());
    }
  } else {
    table_->SeenChanged(receipt);
    ShowNote();
    // On to the next receipt's first row.
    int next = row + 1;
    while (next < table_->Total() && table_->ReceiptAt(next) == receipt) ++next;
    if (table_->Reach(next) >= 0) view_->setCurrentIndex(table_->index(next, std::max(0, view_->currentIndex().column())));
  }
  ShowState();
}

void ProblemListWindow::PrintReport() {
  if (list_.CurrentState() != ProblemListModel::State::Done) return;
  const report::ReportData data = report::FromWorklist(list_, table_->Rows().All(), table_->Index(), ClaimFileShownName(),
                                                       QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
  const QString pdfName = QFileInfo(ClaimFileShownName()).completeBaseName() + U("_問題一覧.pdf");
#ifdef QUILLET_PRINT
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(data.Title + U(" ") + data.FileName);
  printer.setOutputFileName(QDir(QFileInfo(QString::fromStdWString(form_.ReceiptFilePath().wstring())).absolutePath()).filePath(pdfName));
  if (!AskPrinter || !AskPrinter(printer)) return;
  const int pages = report::Render(printer, data);
  status_->setText(pages > 0 ? U("印刷しました（%1ページ）").arg(pages) : U("印刷できませんでした"));
#else
  // No printing in this build: the report as a PDF to print from elsewhere.
  const QString path = AskSaveFile ? AskSaveFile(pdfName, U("PDF (*.pdf)")) : QString();
  if (path.isEmpty()) return;
  status_->setText(report::WritePdf(path, data) ? U("PDFに保存しました: ") + QDir::toNativeSeparators(path)
                                                : QDir::toNativeSeparators(path) + U(" に書き込めません"));
#endif
}

void ProblemListWindow::ExportCsv() {
  if (list_.CurrentState() != ProblemListModel::State::Done || !AskSaveFile) return;
  const QString suggested = QFileInfo(ClaimFileShownName()).completeBaseName() + U("_問題一覧.csv");
  const QString path = AskSaveFile(suggested, U("CSV (*.csv)"));
  if (path.isEmpty()) return;
  const std::string csv = WorklistCsv(list_, table_->Rows().All(), table_->Index());
  QFile out(path);
  const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       out.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size());
  out.close();
  status_->setText(written ? U("CSVに保存しました: ") + QDir::toNativeSeparators(path)
                           : QDir::toNativeSeparators(path) + U(" に書き込めません"));
}

void ProblemListWindow::closeEvent(QCloseEvent* event) {
  StopCheck();
  form_.ProblemListClosed();
  event->accept();
}

}  // namespace quillet::gui
