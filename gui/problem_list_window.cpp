#include "problem_list_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/form1.hpp"
#include "grid_view.hpp"
#include "side_windows.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString FromSjis(const std::string& sjis) { return QString::fromStdString(ToUtf8(sjis)); }

constexpr int kFixedColumns = 5;  // No., receipt number, chart number, name, severity
constexpr int kSeverityColumn = 4;

// One column per finding kind, in the table's order, coloured as the main
// window colours what it finds.
const FindingKindRow& KindOfColumn(int column) { return kFindingKindTable[static_cast<std::size_t>(column - kFixedColumns)]; }
QString U(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The worst severity of a receipt's findings, as the clerk reads it.
QString SeverityText(const ProblemReceipt& r) {
  if (r.Count(Severity::Error) > 0) return U("エラー");
  if (r.Count(Severity::Warning) > 0) return U("警告");
  return {};
}

}  // namespace

ProblemTableModel::ProblemTableModel(const ProblemListModel& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

int ProblemTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProblemTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFixedColumns + static_cast<int>(kFindingKindCount);
}

int ProblemTableModel::ReceiptAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].Position : -1;
}

int ProblemTableModel::RowOf(int receipt) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Position == receipt) return static_cast<int>(i);
  return -1;
}

QVariant ProblemTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(rows_.size())) return {};
  const ProblemListRow& row = rows_[static_cast<std::size_t>(index.row())];
  const int col = index.column();
  if (row.Problem < 0 || static_cast<std::size_t>(row.Problem) >= list_.Receipts().size()) {
    // A clean receipt: its number and names as the claim file's index has them.
    if (role == Qt::TextAlignmentRole && col <= 1) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const bool named = index_ && static_cast<std::size_t>(row.Position) < index_->size();
    const ReceiptIndexEntry e = named ? (*index_)[static_cast<std::size_t>(row.Position)] : ReceiptIndexEntry{};
    switch (col) {
      case 0: return row.Position + 1;
      case 1: return named ? QVariant(e.ReceiptNumber) : QVariant(QString());
      case 2: return FromSjis(std::string(e.ChartNumber));
      case 3: return FromSjis(std::string(e.PatientName));
      default: return QString();
    }
  }
  const ProblemReceipt& r = list_.Receipts()[static_cast<std::size_t>(row.Problem)];
  if (col >= kFixedColumns) {
    const FindingKindRow& kind = KindOfColumn(col);
    const int count = r.Count(kind.Kind);
    if (role == Qt::DisplayRole) return count > 0 ? QVariant(count) : QVariant(QString());
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole && count > 0) return RoleColour(kind.Colour, QColor(Qt::white));
    return {};
  }
  if (role == Qt::TextAlignmentRole && col <= 1) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (col == kSeverityColumn && role == Qt::BackgroundRole && r.Total() > 0)
    return RoleColour(r.Count(Severity::Error) > 0 ? MarkRole::Wrong : MarkRole::Doubt, QColor(Qt::white));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (col) {
    case 0: return r.Position + 1;
    case 1: return FromSjis(r.ReceiptNumber);
    case 2: return FromSjis(r.ChartNumber);
    case 3: return FromSjis(r.PatientName);
    default:
      if (role == Qt::ToolTipRole && r.Total() > 0)
        return U("エラー %1、警告 %2").arg(r.Count(Severity::Error)).arg(r.Count(Severity::Warning));
      return SeverityText(r);
  }
}

QVariant ProblemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  static const char* fixed[] = {"No.", "番号", "カルテ番号", "患者氏名", "重要度"};
  if (role == Qt::DisplayRole)
    return section < kFixedColumns ? U(fixed[section]) : U(KindOfColumn(section).Column);
  if (role == Qt::ToolTipRole && section >= kFixedColumns) return U(KindOfColumn(section).ColumnTip);
  return {};
}

void ProblemTableModel::Refresh(const ReceiptIndex* index) {
  beginResetModel();
  index_ = index;
  rows_ = list_.Visible(index);
  endResetModel();
}

ProblemListWindow::ProblemListWindow(Form1Model& form, std::function<void()> afterJump, QWidget* parent)
    : QWidget(parent, parent ? kSideWindowFlags : Qt::WindowFlags(Qt::Window)), form_(form), afterJump_(std::move(afterJump)) {
  setObjectName(QStringLiteral("ProblemList"));
  setWindowTitle(U("問題一覧"));
  resize(DesignSize());

  onlyProblems_ = new QCheckBox(U("問題のあるレセのみ"), this);
  onlyProblems_->setObjectName(QStringLiteral("OnlyProblems"));
  onlyProblems_->setChecked(list_.OnlyWithProblems);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("Search"));
  search_->setPlaceholderText(U("カルテ番号・氏名で検索"));
  search_->setClearButtonEnabled(true);
  severities_ = new QComboBox(this);
  severities_->setObjectName(QStringLiteral("Severities"));
  // In SeverityFilter order.
  severities_->addItems({U("エラー・警告"), U("エラーのあるレセ"), U("警告のあるレセ")});
  severities_->setToolTip(U("重要度で絞る：エラーは返戻・査定になるもの、警告は確かめるもの"));
  auto* filters = new QHBoxLayout;
  filters->addWidget(onlyProblems_);
  filters->addWidget(severities_);
  filters->addWidget(search_, 1);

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
  view_->horizontalHeader()->setStretchLastSection(false);
  const int widths[kFixedColumns] = {40, 40, 72, 110, 46};
  for (int c = 0; c < kFixedColumns; ++c) view_->setColumnWidth(c, widths[c]);
  // A kind's column as wide as its header.
  for (int c = kFixedColumns; c < table_->columnCount(); ++c)
    view_->setColumnWidth(c, std::max(40, view_->horizontalHeader()->fontMetrics().horizontalAdvance(
                                              table_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 14));
  view_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  // Tab leaves the table for the filters and the search.
  view_->setTabKeyNavigation(false);
  // No. holds five digits (a hospital's month) with the cell's margins.
  view_->setColumnWidth(0, std::max(view_->columnWidth(0), view_->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12));

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  cancel_ = new QPushButton(U("中止"), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(progress_);
  bottom->addWidget(cancel_);

  fileFindings_ = new QLabel(this);
  fileFindings_->setObjectName(QStringLiteral("FileFindings"));
  fileFindings_->setWordWrap(true);
  fileFindings_->setStyleSheet(QStringLiteral("color: #b00000;"));
  fileFindings_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(fileFindings_);
  layout->addWidget(view_, 1);
  layout->addLayout(bottom);

  timer_ = new QTimer(this);
  timer_->setInterval(50);
  connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
  connect(onlyProblems_, &QCheckBox::toggled, this, [this](bool on) {
    list_.OnlyWithProblems = on;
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
  // Ctrl+F to the search, Escape closes the window.
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
  });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  connect(cancel_, &QPushButton::clicked, this, [this] { StopCheck(); });
  // A click, a double click or Enter on a row shows its receipt.
  connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { Choose(i.row()); });
  connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { Choose(i.row()); });
  ShowState();
}

ProblemListWindow::~ProblemListWindow() { StopCheck(); }

QSize ProblemListWindow::DesignSize() { return {780, 600}; }

void ProblemListWindow::CheckOpenFile() {
  const bool current = list_.FileName() == form_.Snapshot().ReceiptFileName &&
                       list_.CurrentState() != ProblemListModel::State::Idle &&
                       list_.CurrentState() != ProblemListModel::State::Cancelled;
  if (!current) StartCheck();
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
  // The title names the claim file the list is of.
  const QString path = FromSjis(shown.ReceiptFileName);
  setWindowTitle(U("問題一覧 - ") + path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1));
  RefreshTable();
  timer_->start();
  ShowState();
}

void ProblemListWindow::StopCheck() {
  list_.Cancel();
  timer_->stop();
  RefreshTable();
  ShowState();
}

void ProblemListWindow::Poll() {
  if (list_.Poll()) {
    timer_->stop();
    RefreshTable();
  }
  ShowState();
}

void ProblemListWindow::ShowState() {
  const bool running = list_.CurrentState() == ProblemListModel::State::Running;
  progress_->setVisible(running);
  cancel_->setVisible(running);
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
      // What the search leaves in the table.
      if (!search_->text().isEmpty()) text += U("　検索に合う %1件").arg(table_->rowCount());
      status_->setText(text);
      break;
    }
    default:
      status_->clear();
      break;
  }
}

void ProblemListWindow::RefreshTable() {
  const bool same = list_.FileName() == form_.Snapshot().ReceiptFileName;
  table_->Refresh(same ? &form_.Index() : nullptr);
}

void ProblemListWindow::Choose(int row) {
  const int receipt = table_->ReceiptAt(row);
  if (receipt < 0) return;
  bool shown = true;
  form_.RunGuarded([&] { shown = list_.ShowIn(form_, receipt); });
  if (!shown) {
    // The main window has another claim file open now: the list follows it.
    StartCheck();
    return;
  }
  if (afterJump_) afterJump_();
}

void ProblemListWindow::closeEvent(QCloseEvent* event) {
  StopCheck();
  form_.ProblemListClosed();
  event->accept();
}

}  // namespace quillet::gui
