#pragma once
// The problem list window, the clerk's worklist for the month: a thin view
// over quillet::ProblemListModel beside the main window, one row per finding.
// The check runs on the model's own thread; a timer brings its progress and
// results to the screen, so the main window stays usable. The receipts the
// clerk marks seen (確認済) are kept per claim file in the program's settings.
#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/problem_list.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QSettings;
class QTableView;
class QTimer;

namespace quillet {
class Form1Model;
}

namespace quillet::gui {

// The worklist's rows as the table shows them: seen, No., chart number,
// name, kind, severity, line and the note (ProblemListModel::Cells).
class ProblemTableModel : public QAbstractTableModel {
 public:
  explicit ProblemTableModel(ProblemListModel& list, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // A click on a header: the list orders its rows by that column.
  void sort(int column, Qt::SortOrder order) override;
  // The table holds the first rows and more as the view scrolls to them
  // (canFetchMore, fetchMore): a view keeps a header section for every row it
  // has, 12 bytes each, and a hospital's list holds millions.
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Every row of the worklist, those not fetched yet too.
  int Total() const { return static_cast<int>(rows_.size()); }
  // Makes the view hold rows up to `row` (a row of Total()); gives it back, or -1.
  int Reach(int row);
  // Takes the list's worklist afresh; `index` (the claim file's, or null)
  // names the clean receipts and must stay until the next Refresh.
  void Refresh(const ReceiptIndex* index);
  // The receipt's position in the file of a view row, or -1.
  int ReceiptAt(int row) const;
  // View row of a receipt's position (its first), or -1.
  int RowOf(int receipt) const;
  // View row of a worklist row, or -1.
  int RowOf(const WorklistRow& row) const;
  const WorklistRows& Rows() const { return rows_; }
  const ReceiptIndex* Index() const { return index_; }
  // The seen column of every row of a receipt has changed.
  void SeenChanged(int receipt);

 private:
  ProblemListModel& list_;
  const ReceiptIndex* index_ = nullptr;
  WorklistRows rows_;
  int fetched_ = 0;  // the rows the view holds: the first ones of rows_
};

class ProblemListWindow : public QWidget {
 public:
  // `afterJump` brings the main window up to date after a receipt was shown.
  ProblemListWindow(Form1Model& form, std::function<void()> afterJump, QWidget* parent = nullptr);
  ~ProblemListWindow() override;
  ProblemListWindow(const ProblemListWindow&) = delete;
  ProblemListWindow& operator=(const ProblemListWindow&) = delete;

  // Checks the main window's claim file, unless the list already belongs to it.
  void CheckOpenFile();
  // Stops a running check (before the main window lets the masters go).
  void StopCheck();
  const ProblemListModel& List() const { return list_; }
  ProblemTableModel& Table() { return *table_; }
  // Shows the receipt of view row `row` in the main window.
  void Choose(int row);
  // The size it opens with.
  static QSize DesignSize();

  // Where the receipts marked seen are kept (the program's settings); none: not kept.
  void RememberSeenIn(QSettings& settings);
  // Marks the receipt of the current row seen, or no longer seen, and moves on.
  void ToggleSeen();
  // The report of the rows shown: printed (Ctrl+P; a print dialog, or a PDF
  // where the build has no printing), or saved as CSV (Ctrl+S).
  void PrintReport();
  void ExportCsv();
  // Asked for a file to save to (suggested name, filter); empty: not saved.
  // A test answers instead of the dialog.
  std::function<QString(const QString& suggested, const QString& filter)> AskSaveFile;
  // Asked to set up the printer (the print dialog); false: not printed. The
  // device is a QPrinter where the build prints, else a QPdfWriter made from AskSaveFile.
  std::function<bool(QPagedPaintDevice& printer)> AskPrinter;
  // The settings key of the seen receipts of the claim file checked.
  QString SeenKey() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartCheck();
  // The table afresh, its clean receipts named by the main window's index
  // while it holds the file checked; the current row kept where it can be.
  void RefreshTable();
  void Poll();
  void ShowState();
  void FillKinds();
  void LoadSeen();
  void SaveSeen();
  // Makes `row` current without showing it in the main window.
  void SetCurrentQuietly(int row);
  // The current row's note in the pane under the table.
  void ShowNote();
  QString ClaimFileShownName() const;

  Form1Model& form_;
  std::function<void()> afterJump_;
  ProblemListModel list_;
  ProblemTableModel* table_ = nullptr;
  QTableView* view_ = nullptr;
  QListWidget* kinds_ = nullptr;
  QCheckBox* onlyProblems_ = nullptr;
  QCheckBox* onlyUnseen_ = nullptr;
  QComboBox* severities_ = nullptr;
  QLineEdit* search_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* csv_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* fileFindings_ = nullptr;  // what the check says of the file as a whole, above the table
  QLabel* note_ = nullptr;          // the current row's finding in full, under the table
  QTimer* timer_ = nullptr;
  QSettings* seenStore_ = nullptr;
  QString checkedPath_;  // the full path of the claim file checked: its seen receipts' key
  bool quiet_ = false;  // the current row moves without the main window following
  bool fillingKinds_ = false;
};

}  // namespace quillet::gui
