// The problem list window beside the main window: opened by Button18, the
// check on its own thread, the filter and the search, a chosen receipt shown
// in the main window, and the main window closing while a check runs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <memory>
#include <string>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "problem_list_window.hpp"
#include "support/clinic.hpp"
#include "tform1.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

// Receipt 1 clean; receipt 2 with an unknown disease (disease row 1) and an
// unknown drug (detail row 2); then `clean` more clean receipts.
void WriteClinic(const QString& dir, int clean) {
  std::string claims = "IR,1,13,1,1234567,,医院,202611,00,\r\n"
                       "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                       "SY,8833421,20240101,1,,,01,\r\n"
                       "SI,11,1,111000110,,288,,\r\n"
                       "RE,2,1112,202610,鈴木　花子,2,19751231,70,,,,,,1002,\r\n"
                       "SY,9999999,20260105,1,,,,\r\n"
                       "SI,11,1,111000110,,288,,\r\n"
                       "IY,21,1,629999999,1,10,,\r\n";
  for (int i = 0; i < clean; ++i)
    claims += "RE," + std::to_string(i + 3) + ",1112,202610,患者,1,19600101,70,,,,,,," + std::to_string(i + 3) +
              ",\r\nSY,8833421,20240101,1,,,01,\r\nSI,11,1,111000110,,288,,\r\n";
  quillet::test::ClinicFixture(dir.toStdString())
      .Settings()
      .Drugs("初診料,x288,111000110,0,0\r\nアムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n")
      .DrugDiseases("")
      .Diseases("本態性高血圧症                   8833421\r\n")
      .Comments("%\r\n")
      .Claim(claims);
}

}  // namespace

class ProblemListWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The window goes before the model it shows.
  void cleanup() {
    window_.reset();
    model_.reset();
  }
  void button18OpensTheListAndAChoiceShowsTheReceipt();
  void closingTheMainWindowStopsARunningCheck();
  void keysReachTheSearchAndCloseTheList();

 private:
  void Start(int clean) {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkpath("work"));
    WriteClinic(dir_->path(), clean);
    ui_ = std::make_unique<RecordingUi>();
    model_ = std::make_unique<Form1Model>(*ui_, *ui_);
    model_->SetCurrentFolder(dir_->path().toStdString());
    model_->FormCreate("work/jcsvs.uke");
    window_ = std::make_unique<gui::TForm1>(*model_);
    window_->Render();
    window_->show();
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<Form1Model> model_;
  std::unique_ptr<gui::TForm1> window_;
};

void ProblemListWindowTest::button18OpensTheListAndAChoiceShowsTheReceipt() {
  Start(1);
  QCOMPARE(window_->ProblemList(), nullptr);
  auto* button = window_->findChild<QPushButton*>(QStringLiteral("Button18"));
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
  gui::ProblemListWindow* list = window_->ProblemList();
  QVERIFY(list);
  QVERIFY(list->isVisible());
  // Owned by the main window: above it, minimised with it.
  QCOMPARE(list->parentWidget(), window_.get());
  QCOMPARE(list->windowType(), Qt::Dialog);
  QCOMPARE(list->windowHandle()->transientParent(), window_->windowHandle());
  QTRY_VERIFY_WITH_TIMEOUT(list->List().CurrentState() == ProblemListModel::State::Done, 30000);
  auto* table = list->findChild<QTableView*>(QStringLiteral("ProblemTable"));
  QVERIFY(table);
  // One row per finding: the receipt's unknown disease and unknown drug.
  QTRY_COMPARE(table->model()->rowCount(), 2);
  QStringList kinds;
  for (int r = 0; r < 2; ++r) {
    QCOMPARE(table->model()->index(r, 1).data().toString(), QStringLiteral("2"));  // No., without a 番号 repeating it
    QCOMPARE(table->model()->index(r, 2).data().toString(), QStringLiteral("1002"));
    QCOMPARE(table->model()->index(r, 5).data().toString(), QString::fromUtf8("エラー"));
    kinds << table->model()->index(r, 4).data().toString();
    QVERIFY(!table->model()->index(r, 7).data().toString().isEmpty());  // the note
  }
  kinds.sort();
  QCOMPARE(kinds, (QStringList{QString::fromUtf8("未コード"), QString::fromUtf8("病名")}));
  // The severity filter: the receipt has errors and no warning.
  auto* severities = list->findChild<QComboBox*>(QStringLiteral("Severities"));
  QVERIFY(severities);
  severities->setCurrentIndex(2);  // warnings
  QCOMPARE(table->model()->rowCount(), 0);
  severities->setCurrentIndex(1);  // errors
  QCOMPARE(table->model()->rowCount(), 2);
  severities->setCurrentIndex(0);

  list->findChild<QCheckBox*>(QStringLiteral("OnlyProblems"))->setChecked(false);
  QCOMPARE(table->model()->rowCount(), 4);
  // A clean receipt, kept by the list as a count only, is named by the main window's index.
  QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("1"));
  QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("1001"));
  QCOMPARE(table->model()->index(0, 3).data().toString(), QString::fromUtf8("山田　太郎"));
  QCOMPARE(table->model()->index(0, 5).data().toString(), QString());
  QCOMPARE(table->model()->index(1, 2).data().toString(), QStringLiteral("1002"));
  list->findChild<QLineEdit*>(QStringLiteral("Search"))->setText(QString::fromUtf8("鈴木花子"));
  QCOMPARE(table->model()->rowCount(), 2);

  // A click on the row shows the receipt with its first concerned rows current.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 3)).center());
  QCOMPARE(model_->Snapshot().CurrentReceipt, 1);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 2);
  QCOMPARE(model_->Snapshot().DiseaseGrid.Row, 1);
  auto* grid1 = window_->findChild<QTableView*>(QStringLiteral("StringGrid1"));
  QCOMPARE(grid1->currentIndex().row(), 1);  // view rows start below the header row
  QVERIFY(ui_->Messages.empty());

  // Closed, the list is asked for again by the key "p".
  list->close();
  QVERIFY(!model_->Snapshot().ProblemListVisible);
  model_->FormKeyPress('p');
  window_->Render();
  QVERIFY(list->isVisible());
}

void ProblemListWindowTest::closingTheMainWindowStopsARunningCheck() {
  Start(20000);
  model_->FormKeyPress('p');
  window_->Render();
  gui::ProblemListWindow* list = window_->ProblemList();
  QVERIFY(list);
  // Whether the check is still running or not, closing lets the masters go safely.
  window_->close();
  QVERIFY(!list->isVisible());
  QVERIFY(list->List().CurrentState() != ProblemListModel::State::Running);
  QVERIFY(model_->MastersInUse().Drugs == nullptr);
}

// Tab leaves the table for the filters, Ctrl+F goes to the search, Escape
// closes the list; the title names the claim file, the status line counts
// what the search finds, the headers explain themselves in Japanese.
void ProblemListWindowTest::keysReachTheSearchAndCloseTheList() {
  Start(1);
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_->windowHandle(), 'p');
  gui::ProblemListWindow* list = window_->ProblemList();
  QVERIFY(list);
  QTRY_VERIFY_WITH_TIMEOUT(list->List().CurrentState() == ProblemListModel::State::Done, 30000);
  QCOMPARE(list->windowTitle(), QString::fromUtf8("問題一覧 - jcsvs.uke"));
  QVERIFY(QTest::qWaitForWindowActive(list));
  auto* table = list->findChild<QTableView*>(QStringLiteral("ProblemTable"));
  auto* search = list->findChild<QLineEdit*>(QStringLiteral("Search"));
  QVERIFY(table && search);

  table->setFocus();
  QTRY_VERIFY(table->hasFocus());
  QTest::keyClick(list->windowHandle(), Qt::Key_Tab);
  QVERIFY(QApplication::focusWidget() != table);
  QCOMPARE(QApplication::focusWidget()->window(), static_cast<QWidget*>(list));

  table->setFocus();
  QTest::keyClick(list->windowHandle(), Qt::Key_F, Qt::ControlModifier);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search));
  list->findChild<QCheckBox*>(QStringLiteral("OnlyProblems"))->setChecked(false);
  search->setText(QStringLiteral("1002"));
  QCOMPARE(table->model()->rowCount(), 2);  // its two findings
  auto* status = list->findChild<QLabel*>(QStringLiteral("Status"));
  QVERIFY2(status->text().endsWith(QString::fromUtf8("検索に合う 2件")), qPrintable(status->text()));

  // Five-digit receipt numbers fit their column.
  QVERIFY(table->columnWidth(1) > table->fontMetrics().horizontalAdvance(QStringLiteral("99999")));
  // No program's own ids among the header tips.
  for (int c = 0; c < table->model()->columnCount(); ++c) {
    const QString tip = table->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    QVERIFY2(!tip.contains(QRegularExpression(QStringLiteral("[a-z]{2}"))), qPrintable(tip));
  }

  QTest::keyClick(list->windowHandle(), Qt::Key_Escape);
  QVERIFY(!list->isVisible());
  QVERIFY(!model_->Snapshot().ProblemListVisible);
}

QTEST_MAIN(ProblemListWindowTest)
#include "problem_list_window_test.moc"
