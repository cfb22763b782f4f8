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
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#ifdef QUILLET_PRINT
#include <QPrinter>
#endif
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

// The clerk's month in small: unknown drugs for three patients whose names
// sort otherwise than their receipts, an unknown disease beside one of them,
// and a clean receipt between.
void WriteWalkClinic(const QString& dir) {
  const std::string claims = "IR,1,13,1,1234567,,医院,202611,00,\r\n"
                             // 1: ウエダ, an unknown disease (line 3) and an unknown drug (line 5)
                             "RE,1,1112,202610,ウエダ　タロウ,1,19600101,70,,,,,,2001,\r\n"
                             "SY,9999999,20260105,1,,,,\r\n"
                             "SI,11,1,111000110,,288,,\r\n"
                             "IY,21,1,629999999,1,10,,\r\n"
                             // 2: アオキ, an unknown drug (line 8)
                             "RE,2,1112,202610,アオキ　ハナコ,2,19700101,70,,,,,,2002,\r\n"
                             "SI,11,1,111000110,,288,,\r\n"
                             "IY,21,1,629999999,1,10,,\r\n"
                             // 3: clean
                             "RE,3,1112,202610,イトウ　サブロウ,1,19800101,70,,,,,,2003,\r\n"
                             "SY,8833421,20240101,1,,,01,\r\n"
                             "SI,11,1,111000110,,288,,\r\n"
                             // 4: イトウ, two unknown drugs (lines 14 and 15)
                             "RE,4,1112,202610,イトウ　ジロウ,1,19500101,70,,,,,,2004,\r\n"
                             "SY,8833421,20240101,1,,,01,\r\n"
                             "IY,21,1,629999999,1,10,,\r\n"
                             "IY,21,1,628888888,1,10,,\r\n";
  quillet::test::ClinicFixture(dir.toStdString())
      .Settings()
      .Drugs("初診料,x288,111000110,0,0\r\nアムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n")
      .DrugDiseases("")
      .Diseases("本態性高血圧症                   8833421\r\n")
      .Comments("%\r\n")
      .Claim(claims);
}

// `receipts` receipts of other patients, each with an unknown disease and an
// unknown drug: two rows each.
void WriteLongClinic(const QString& dir, int receipts) {
  std::string claims = "IR,1,13,1,1234567,,医院,202611,00,\r\n";
  for (int i = 1; i <= receipts; ++i)
    claims += "RE," + std::to_string(i) + ",1112,202610,患者" + std::to_string(i) + ",1,19600101,70,,,,,," +
              std::to_string(i) + ",\r\nSY,9999999,20260105,1,,,,\r\nIY,21,1,629999999,1,10,,\r\n";
  quillet::test::ClinicFixture(dir.toStdString())
      .Settings()
      .Drugs("初診料,x288,111000110,0,0\r\n")
      .DrugDiseases("")
      .Diseases("本態性高血圧症                   8833421\r\n")
      .Comments("%\r\n")
      .Claim(claims);
}

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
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
  void theClerksWalkByKeyboard();
  void theSeverityBoxAndTheSearchKeys();
  void aLongListIsHandedToTheViewAsItIsReached();

 private:
  void Start(int clean, bool walk = false, int longList = 0) {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkpath("work"));
    if (walk) WriteWalkClinic(dir_->path());
    else if (longList > 0) WriteLongClinic(dir_->path(), longList);
    else WriteClinic(dir_->path(), clean);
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

// The walk of issue 36, by keys alone: open the list (its focus on the
// rows), filter to one kind, sort by patient, walk the findings with the main
// window following, mark each receipt seen, print the report to PDF and save
// the CSV; the marks come back with the settings for the same file.
void ProblemListWindowTest::theClerksWalkByKeyboard() {
  Start(0, true);
  QSettings settings(dir_->filePath(QStringLiteral("quillet.conf")), QSettings::IniFormat);
  window_->RememberFilesIn(settings);
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_->windowHandle(), 'p');
  gui::ProblemListWindow* list = window_->ProblemList();
  QVERIFY(list);
  QTRY_VERIFY_WITH_TIMEOUT(list->List().CurrentState() == ProblemListModel::State::Done, 30000);
  QVERIFY(QTest::qWaitForWindowActive(list));
  auto* table = list->findChild<QTableView*>(QStringLiteral("ProblemTable"));
  auto* kinds = list->findChild<QListWidget*>(QStringLiteral("Kinds"));
  QVERIFY(table && kinds);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
  QAbstractItemModel* rows = table->model();
  QCOMPARE(rows->rowCount(), 6);  // every finding of receipts 1, 2 (its missing diseases too) and 4
  // The kinds with their counts: 4 unknown codes, 1 unknown disease.
  QCOMPARE(kinds->item(0)->text(), QString::fromUtf8("未コード (4)"));
  QCOMPARE(kinds->item(1)->text(), QString::fromUtf8("病名 (1)"));

  // Ctrl+K to the kinds; Enter on the first: unknown codes only.
  QTest::keyClick(list->windowHandle(), Qt::Key_K, Qt::ControlModifier);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(kinds));
  QCOMPARE(kinds->currentRow(), 0);
  QTest::keyClick(list->windowHandle(), Qt::Key_Return);
  QCOMPARE(rows->rowCount(), 4);
  for (int r = 0; r < rows->rowCount(); ++r) QCOMPARE(rows->index(r, 4).data().toString(), QString::fromUtf8("未コード"));
  QCOMPARE(kinds->item(0)->checkState(), Qt::Checked);
  for (int k = 1; k < kinds->count(); ++k) QCOMPARE(kinds->item(k)->checkState(), Qt::Unchecked);

  // Back to the rows, sorted by patient (Ctrl+4): アオキ, イトウ twice, ウエダ.
  QTest::keyClick(list->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
  QTest::keyClick(list->windowHandle(), Qt::Key_4, Qt::ControlModifier);
  QStringList patients, lines;
  for (int r = 0; r < rows->rowCount(); ++r) {
    patients << rows->index(r, 3).data().toString();
    lines << rows->index(r, 6).data().toString();
  }
  QCOMPARE(patients, (QStringList{QString::fromUtf8("アオキ　ハナコ"), QString::fromUtf8("イトウ　ジロウ"),
                                  QString::fromUtf8("イトウ　ジロウ"), QString::fromUtf8("ウエダ　タロウ")}));
  QCOMPARE(lines, (QStringList{"8", "14", "15", "5"}));  // ties in file order

  // The walk: the main window follows every move; Space marks the receipt
  // seen at its last finding and goes on to the next receipt.
  QTest::keyClick(list->windowHandle(), Qt::Key_Home, Qt::ControlModifier);
  const int expectedReceipts[] = {1, 3, 3, 0};
  const int expectedDetailRows[] = {2, 1, 2, 2};  // the finding's own detail row
  for (int r = 0; r < 4; ++r) {
    QCOMPARE(table->currentIndex().row(), r);
    QCOMPARE(model_->Snapshot().CurrentReceipt, expectedReceipts[r]);
    QCOMPARE(model_->Snapshot().DetailGrid.Row, expectedDetailRows[r]);
    QVERIFY(ui_->Messages.empty());
    const bool last = r == 3 || expectedReceipts[r + 1] != expectedReceipts[r];
    QTest::keyClick(list->windowHandle(), last ? Qt::Key_Space : Qt::Key_Down);
    if (last) {
      QVERIFY(list->List().IsSeen(expectedReceipts[r]));
      QCOMPARE(rows->index(r, 0).data().toString(), QString::fromUtf8("確認済"));
    }
  }
  QCOMPARE(list->List().SeenReceipts(), (std::vector<std::int32_t>{0, 1, 3}));
  QCOMPARE(settings.value(list->SeenKey() + QStringLiteral("/Receipts")).toString(), QStringLiteral("1,2,4"));

  // The report of these rows, printed to a PDF by the print dialog's choice.
  const QString pdf = dir_->filePath(QStringLiteral("report.pdf"));
  const QString csv = dir_->filePath(QStringLiteral("report.csv"));
  int asked = 0;
  QStringList suggestions;
  list->AskPrinter = [&](QPagedPaintDevice& device) -> bool {
    ++asked;
#ifdef QUILLET_PRINT
    auto& printer = static_cast<QPrinter&>(device);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
#else
    (void)device;
#endif
    return true;
  };
  list->AskSaveFile = [&](const QString& suggested, const QString& filter) -> QString {
    suggestions << suggested;
    return filter.contains(QStringLiteral("csv")) ? csv : pdf;
  };
  QTest::keyClick(list->windowHandle(), Qt::Key_P, Qt::ControlModifier);
#ifdef QUILLET_PRINT
  QCOMPARE(asked, 1);
#endif
  QVERIFY(QFileInfo(pdf).size() > 0);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (text.waitForFinished(30000) && text.exitCode() == 0) {
    // Blanks as the PDF's text has them (an ideographic one comes back as spaces) do not count.
    QString pages = QString::fromUtf8(text.readAllStandardOutput());
    pages.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* wanted : {"jcsvs.uke", "1/1ページ", "アオキハナコ", "イトウジロウ", "ウエダタロウ", "済2"})
      QVERIFY2(pages.contains(QString::fromUtf8(wanted)), wanted);
    QVERIFY(!pages.contains(QString::fromUtf8("マスタにない病名")));  // the filter's rows only
  }

  // Ctrl+S: the same rows as CSV, the check's cells and kinds.
  QTest::keyClick(list->windowHandle(), Qt::Key_S, Qt::ControlModifier);
  const QStringList csvLines = ReadText(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QCOMPARE(csvLines.size(), 5);
  for (const QString& name : suggestions) QVERIFY2(name.startsWith(QStringLiteral("jcsvs_")), qPrintable(name));
  QCOMPARE(csvLines[0], QString::fromUtf8("\uFEFFreceipt,receipt_number,chart,patient,line,kind,severity,seen,note"));
  QVERIFY2(csvLines[1].startsWith(QString::fromUtf8("2,,2002,アオキ　ハナコ,8,unknown-code,error,1,")), qPrintable(csvLines[1]));

  // Opened again for the same file, the list knows what was seen.
  gui::ProblemListWindow again(*model_, {}, nullptr);
  again.RememberSeenIn(settings);
  again.CheckOpenFile();
  QTRY_VERIFY_WITH_TIMEOUT(again.List().CurrentState() == ProblemListModel::State::Done, 30000);
  QCOMPARE(again.List().SeenReceipts(), (std::vector<std::int32_t>{0, 1, 3}));
}

// Down on the severity box opens its list instead of changing the filter;
// Enter in the search goes to the one receipt found, in the main window.
void ProblemListWindowTest::theSeverityBoxAndTheSearchKeys() {
  Start(0, true);
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_->windowHandle(), 'p');
  gui::ProblemListWindow* list = window_->ProblemList();
  QTRY_VERIFY_WITH_TIMEOUT(list->List().CurrentState() == ProblemListModel::State::Done, 30000);
  QVERIFY(QTest::qWaitForWindowActive(list));
  auto* severities = list->findChild<QComboBox*>(QStringLiteral("Severities"));
  auto* table = list->findChild<QTableView*>(QStringLiteral("ProblemTable"));
  severities->setFocus();
  QTest::keyClick(severities, Qt::Key_Down);
  QCOMPARE(severities->currentIndex(), 0);
  QCOMPARE(table->model()->rowCount(), 6);
  QTRY_VERIFY(severities->view()->isVisible());  // the choice is the clerk's
  severities->hidePopup();

  auto* search = list->findChild<QLineEdit*>(QStringLiteral("Search"));
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("2002"));
  QCOMPARE(table->model()->rowCount(), 2);  // the receipt's two findings
  QTest::keyClick(search, Qt::Key_Return);
  QCOMPARE(model_->Snapshot().CurrentReceipt, 1);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table));
}

// A hospital's list has millions of rows, and a view keeps a header section
// for each row it holds: the view gets the first rows, and more as it scrolls
// to them or a row beyond is made current.
void ProblemListWindowTest::aLongListIsHandedToTheViewAsItIsReached() {
  constexpr int kReceipts = 30000;  // 60,000 rows
  Start(0, false, kReceipts);
  QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("Button18")), Qt::LeftButton);
  gui::ProblemListWindow* list = window_->ProblemList();
  QVERIFY(list);
  QTRY_VERIFY_WITH_TIMEOUT(list->List().CurrentState() == ProblemListModel::State::Done, 60000);
  gui::ProblemTableModel& table = list->Table();
  auto* view = list->findChild<QTableView*>(QStringLiteral("ProblemTable"));
  QVERIFY(view);
  QTRY_COMPARE(table.Total(), 2 * kReceipts);
  QVERIFY(table.rowCount() < table.Total());
  QVERIFY(table.canFetchMore({}));
  const int first = table.rowCount();
  // The last row the view holds, marked seen: on to the next receipt's first
  // row, which the view is handed then.
  view->setCurrentIndex(table.index(first - 1, 3));
  const int receipt = table.ReceiptAt(first - 1);
  list->ToggleSeen();
  QVERIFY(list->List().IsSeen(receipt));
  QVERIFY(table.rowCount() > first);
  QCOMPARE(view->currentIndex().row(), first);
  QCOMPARE(table.index(first, 1).data().toString(), QString::number(receipt + 2));
  // Scrolled down to its end, the view gets every row.
  for (int i = 0; i < 10 && table.rowCount() < table.Total(); ++i) {
    view->scrollToBottom();
    QCoreApplication::processEvents();
  }
  QCOMPARE(table.rowCount(), table.Total());
  QVERIFY(!table.canFetchMore({}));
  QCOMPARE(table.index(table.Total() - 1, 1).data().toString(), QString::number(kReceipts));
  // Taken afresh (the kinds shown changed back and forth), it starts again from the first rows.
  table.Refresh(table.Index());
  QCOMPARE(table.rowCount(), first);
}

QTEST_MAIN(ProblemListWindowTest)
#include "problem_list_window_test.moc"
