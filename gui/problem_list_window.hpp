#pragma once
// The problem list window: a thin view over quillet::ProblemListModel beside
// the main window. The check runs on the model's own thread; a timer brings
// its progress and results to the screen, so the main window stays usable.
#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/problem_list.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace quillet {
class Form1Model;
}

namespace quillet::gui {

// The rows the list model shows: receipt number, chart number, name, the
// worst severity and the count of each finding kind.
class ProblemTableModel : public QAbstractTableModel {
 public:
  explicit ProblemTableModel(const ProblemListModel& list, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Takes the list's visible rows afresh; `index` (the claim file's, or
  // null) names the clean receipts and must stay until the next Refresh.
  void Refresh(const ReceiptIndex* index);
  // The receipt's position in the file of a view row, or -1.
  int ReceiptAt(int row) const;
  // View row of a receipt's position, or -1.
  int RowOf(int receipt) const;

 private:
  const ProblemListModel& list_;
  const ReceiptIndex* index_ = nullptr;
  std::vector<ProblemListRow> rows_;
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

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void StartCheck();
  // The table afresh, its clean receipts named by the main window's index
  // while it holds the file checked.
  void RefreshTable();
  void Poll();
  void ShowState();

  Form1Model& form_;
  std::function<void()> afterJump_;
  ProblemListModel list_;
  ProblemTableModel* table_ = nullptr;
  QTableView* view_ = nullptr;
  QCheckBox* onlyProblems_ = nullptr;
  QComboBox* severities_ = nullptr;
  QLineEdit* search_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* fileFindings_ = nullptr;  // what the check says of the file as a whole, above the table
  QTimer* timer_ = nullptr;
};

}  // namespace quillet::gui
