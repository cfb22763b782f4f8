// The main window over a model started on a small clinic in a temporary folder:
// rendering, key and wheel forwarding, clicks, row colours and alignment, the
// keyboard walk, the layout at small and large sizes, long texts, orientation.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTimer>
#include <QTranslator>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <memory>
#include <string>

#include "app/actions.hpp"
#include "app/form1.hpp"
#include "app/ui.hpp"
#include "command_line.hpp"
#include "grid_view.hpp"
#include "qt_services.hpp"
#include "support/clinic.hpp"
#include "guide_window.hpp"
#include "tform1.hpp"
#include "tform2.hpp"
#include "problem_list_window.hpp"
#include "side_windows.hpp"
#include "translations.hpp"
#include "text/cp932.hpp"

using namespace quillet;
using quillet::test::WithClosingRecord;

namespace {

constexpr int kExtraDetailLines = 24;  // with the six lines below: 30 detail lines

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void WriteSjis(const QString& path, const std::string& utf8) { quillet::test::WriteSjis(path.toStdString(), utf8); }

// Receipt 1: an indicated drug (no mark), a contraindicated one (3), one with
// no indicated disease (2), an unknown code (1), then enough lines for Button7.
// Receipt 2: another patient.
void WriteClinic(const QString& dir) {
  std::string claims =
      "IR,1,13,1,1234567,,テスト医院,202611,00,\r\n"
      "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
      // The claimed points: what the lines below add up to.
      "HO,06123456,記号,番号,2," + std::to_string(288 + 10 + 10 + 140 + 10 + kExtraDetailLines * 288) + ",,,,,,300,\r\n"
      "SY,8833421,20240101,1,,,01,\r\n"
      "SY,5319009,20240301,1,,,,\r\n"
      "SI,11,1,111000110,,288,1,,,,,,,1,\r\n"
      "IY,21,1,610463147,3,10,1,\r\n"
      "IY,21,1,620098801,2,10,1,\r\n"
      "IY,21,1,630000001,2,10,14,\r\n"
      "IY,21,1,999999999,1,10,1,\r\n"
      "CO,21,1,850100001,１５,\r\n";
  for (int i = 0; i < kExtraDetailLines; ++i) claims += "SI,13,1,111000110,,288,1,\r\n";
  claims +=
      "RE,2,1112,202601,鈴木　花子,2,19751231,70,,,,,,1002,\r\n"
      "SY,8833421,20260105,2,,,,\r\n";
  quillet::test::ClinicFixture(dir.toStdString())
      .Settings("work/", "myeditor")
      .Drugs("初診料,x288,111000110,0,0\r\n"
             "処方箋料,x68,120002910,0,0\r\n"
             "アムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n"
             "ロキソプロフェン錠,x10,620098801,16,2\r\n"
             "テスト錠,x10,630000001,16,1\r\n")
      .DrugDiseases("610463147,アムロジピン錠５ｍｇ,8833421\r\n"
                    "620098801,ロキソプロフェン錠,2500013,,,,,,,,,,5319009\r\n"
                    "630000001,テスト錠,2500013\r\n")
      .Diseases("本態性高血圧症                   8833421\r\n"
                "腰痛症                           7243003\r\n"
                "胃潰瘍                           5319009\r\n")
      .Comments("%comment master\r\n検査実施日　日,850100001\r\n")
      .Claim(claims);
}

// The pixels of `rect` in `image` that differ from `background`: their left and right ends.
std::pair<int, int> InkSpan(const QImage& image, const QRect& rect, const QColor& background) {
  int left = rect.right() + 1, right = rect.left() - 1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixelColor(x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

}  // namespace

class TForm1Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void guideIsLookedForBesideTheProgramOnly();

  void rendersHeadersWidthsAndTexts_data();
  void rendersHeadersWidthsAndTexts();
  void keyCharMapsKeysLikeTheWindowSystem_data();
  void keyCharMapsKeysLikeTheWindowSystem();
  void chartBoxTypesAndEnterOrEscapeGoBack_data();
  void chartBoxTypesAndEnterOrEscapeGoBack();
  void button7TogglesBetweenTopAndEnd();
  void wheelMovesCurrentRowInsteadOfScrolling();
  void clickOnDetailCellMakesItCurrentAndLooksUpDiseases();
  void statusLineExplainsTheCurrentRowsMark();
  void rowColoursFollowMarks_data();
  void rowColoursFollowMarks();
  void focusedCurrentCellShowsItsTextInHighlight();
  void numberColumnsAreRightAligned_data();
  void numberColumnsAreRightAligned();
  void launcherWaitsAndPassesJapaneseArguments();
  void waitingEditorKeepsWindowPaintedAndOpen();
  void launcherTellsAProgramThatCannotStart();
  void messageBoxIsModalAndCaptioned();
  void errorAfterGridsShrankLeavesWindowWorking();
  void cursorIsBusyWhileAPassRuns();
  void dayViewCountsAreCentred();
  void messageBoxSetsTheBusyCursorAside();

  void startsInDetailGridWithReadOnlyBoxesAndTabsThroughTheInputs();
  void noKeyReachesAButton();
  void sideWindowsAreOwnedAndComeForward();
  void sideWindowsStandSideBySideOffTheDetailLines_data();
  void sideWindowsStandSideBySideOffTheDetailLines();
  void currentRowStaysFramedAndCtrlEndStaysInFilledLines();
  void qtTextsAreJapanese();
  void diseaseGridStartsAtItsLeftOnEachReceipt();
  void enterOnDetailRowDoesWhatAClickDoes_data();
  void enterOnDetailRowDoesWhatAClickDoes();
  void cutTextsShowWholeAsTooltip_data();
  void cutTextsShowWholeAsTooltip();
  void totalsThatDoNotAddUpTellTheirSumOnHover();
  void boxesOfWrongNumbersArePaintedAndSayWhy();
  void longBoxTextShowsItsStart();
  void everythingReachableOnSmallScreensAndGridsGrowOnLarge();
  void userWidenedColumnKeepsWidthUntilGridChangesIt();
  void nothingIsCutInLargerFonts_data();
  void nothingIsCutInLargerFonts();
  void titleNamesClaimFileAndReceipt();
  void everyKeyOfAnActionActsAsItsButton();
  void messagesNameTheFileOrChartNumber();
  void firstPlacementFitsTheScreen_data();
  void firstPlacementFitsTheScreen();
  void geometryIsRememberedAcrossStarts();
  void commandLineIsParsed_data();
  void commandLineIsParsed();
  void versionAndHelpAnswerWithoutAWindow();

 private:
  QTableView* Grid(const QString& name) const { return window_->findChild<QTableView*>(name); }
  QLineEdit* EditBox(int n) const { return window_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); }
  QPushButton* Button(int n) const { return window_->findChild<QPushButton*>(QStringLiteral("Button%1").arg(n)); }
  QString MessageText(std::size_t i) const { return QString::fromStdString(ToUtf8(ui_->Messages.at(i))); }
  // What the clerk sees and what was started: boxes, grids, the prescription
  // lists, the open windows, the messages and the launches.
  QStringList Observed() const;
  // The tooltip a hover over `pos` of `widget` brings up; empty: none.
  static QString TooltipAt(QWidget* widget, QPoint pos) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("(an earlier tooltip stays)");
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  void Wheel(QObject* target, QPoint pos, int delta) {
    QWheelEvent event(pos, window_->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<Form1Model> model_;
  std::unique_ptr<gui::TForm1> window_;
};

void TForm1Test::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QVERIFY(QDir(dir_->path()).mkpath("work"));
  WriteClinic(dir_->path());
  ui_ = std::make_unique<RecordingUi>();
  model_ = std::make_unique<Form1Model>(*ui_, *ui_);
  model_->SetCurrentFolder(dir_->path().toStdString());
  model_->FormCreate("work/jcsvs.uke");
  QCOMPARE(ui_->Messages.size(), 0u);
  QCOMPARE(model_->Snapshot().ReceiptCount, 2);
  window_ = std::make_unique<gui::TForm1>(*model_);
  window_->Render();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
}

void TForm1Test::cleanup() {
  window_.reset();
  model_.reset();
  ui_.reset();
  dir_.reset();
}

// No folder of the machine the program was built on: only beside the program
// and the package's folder, which the program's own place names.
void TForm1Test::guideIsLookedForBesideTheProgramOnly() {
  const QString app = QDir::cleanPath(QCoreApplication::applicationDirPath());
  const QStringList candidates = gui::GuideCandidates();
  QCOMPARE(candidates.size(), 2);
  const QString above = QDir::cleanPath(app + QStringLiteral("/.."));
  for (const QString& folder : candidates) QVERIFY2(QDir::cleanPath(folder).startsWith(above), qPrintable(folder));
  QVERIFY(!candidates.join(QLatin1Char('\n')).contains(QStringLiteral("docs/guide")));
}

void TForm1Test::rendersHeadersWidthsAndTexts_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("column");  // of the view
  QTest::addColumn<QString>("header");
  QTest::addColumn<int>("row");  // of the view: grid row - 1
  QTest::addColumn<QString>("cell");
  QTest::newRow("detail name") << "StringGrid1" << 3 << U("診療/薬剤/器材/コメント") << 0 << U("初診料");
  QTest::newRow("detail record kind") << "StringGrid1" << 0 << U("ﾚｺ") << 5 << U("CO");
  QTest::newRow("detail no header") << "StringGrid1" << 30 << QString() << 0 << QString();
  QTest::newRow("disease name") << "StringGrid3" << 1 << U("病名") << 1 << U("胃潰瘍");
  // StringGrid2's fixed column is the vertical header: view column 0 is grid column 1.
  QTest::newRow("totals days") << "StringGrid2" << 0 << U("実日数") << 0 << U("2");
  QTest::newRow("totals share") << "StringGrid2" << 2 << U("一部負担") << 0 << U("300");
}

void TForm1Test::rendersHeadersWidthsAndTexts() {
  QFETCH(QString, grid);
  QFETCH(int, column);
  QFETCH(QString, header);
  QFETCH(int, row);
  QFETCH(QString, cell);
  QTableView* view = Grid(grid);
  QVERIFY(view);
  QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), header);
  // Each column as wide as the model lays it out; the name column may take what
  // the view has beyond that.
  const Form1Snapshot shown = model_->Snapshot();
  const StringGrid& layout = grid == "StringGrid1"   ? shown.DetailGrid
                             : grid == "StringGrid2" ? shown.TotalsGrid
                                                     : shown.DiseaseGrid;
  const int width = layout.ColWidth(grid == "StringGrid2" ? column + 1 : column);
  auto* gridView = static_cast<gui::GridView*>(view);
  if (column == gridView->StretchColumn())
    QVERIFY(view->columnWidth(column) >= width);
  else
    QCOMPARE(view->columnWidth(column), width);
  QCOMPARE(view->model()->index(row, column).data().toString(), cell);
  QCOMPARE(view->model()->columnCount(), grid == "StringGrid1" ? 48 : grid == "StringGrid3" ? 6 : 3);

  QCOMPARE(EditBox(5)->text(), U(" 山田　太郎"));
  QTableView* totals = Grid("StringGrid2");
  QCOMPARE(totals->model()->headerData(0, Qt::Vertical).toString(), U("保険"));
  QCOMPARE(totals->verticalHeader()->width(), 46);
  // Every row of the totals grid is on screen.
  const int lastRow = totals->model()->rowCount() - 1;
  QVERIFY(totals->viewport()->rect().contains(totals->visualRect(totals->model()->index(lastRow, 0))));
}

void TForm1Test::keyCharMapsKeysLikeTheWindowSystem_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("expected");  // -1: no character for the handler
  QTest::newRow("letter") << int(Qt::Key_X) << 0 << "x" << int('x');
  // The key decides, not what it types.
  QTest::newRow("shift") << int(Qt::Key_X) << int(Qt::ShiftModifier) << "X" << int('x');
  QTest::newRow("caps lock") << int(Qt::Key_B) << 0 << "B" << int('b');
  QTest::newRow("input method, full width") << int(Qt::Key_Z) << 0 << U("ｚ") << int('z');
  QTest::newRow("input method, no text") << int(Qt::Key_P) << 0 << "" << int('p');
  QTest::newRow("digit") << int(Qt::Key_1) << 0 << "1" << int('1');
  QTest::newRow("keypad digit") << int(Qt::Key_2) << int(Qt::KeypadModifier) << "2" << int('2');
  QTest::newRow("full-width digit") << int(Qt::Key_3) << 0 << U("３") << int('3');
  QTest::newRow("space") << int(Qt::Key_Space) << 0 << " " << 0x20;
  QTest::newRow("enter") << int(Qt::Key_Return) << 0 << "\r" << int('\r');
  QTest::newRow("ctrl+a without text") << int(Qt::Key_A) << int(Qt::ControlModifier) << "" << 0x01;
  QTest::newRow("ctrl+a with caps lock") << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01" << 0x01;
  QTest::newRow("backspace without text") << int(Qt::Key_Backspace) << 0 << "" << 0x08;
  // The menus' and the system's keys: no shortcut of the window.
  QTest::newRow("alt+f, the file menu") << int(Qt::Key_F) << int(Qt::AltModifier) << "f" << -1;
  QTest::newRow("ctrl+c, a copy") << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03" << -1;
  QTest::newRow("ctrl+o, open") << int(Qt::Key_O) << int(Qt::ControlModifier) << "\x0f" << -1;
  QTest::newRow("ctrl+alt+a, AltGr") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::AltModifier) << "" << -1;
  QTest::newRow("windows key") << int(Qt::Key_X) << int(Qt::MetaModifier) << "x" << -1;
  QTest::newRow("arrow") << int(Qt::Key_Down) << 0 << "" << -1;
  QTest::newRow("kana") << int(Qt::Key_unknown) << 0 << U("あ") << -1;
}

void TForm1Test::keyCharMapsKeysLikeTheWindowSystem() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, text);
  QFETCH(int, expected);
  QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
  const std::optional<char> c = gui::TForm1::KeyChar(event);
  QCOMPARE(c ? int(static_cast<unsigned char>(*c)) : -1, expected);
}

// While the chart-number box has the focus every key is typed there and no
// shortcut runs; Enter looks up and Escape does not, both give the focus back
// to the detail grid, where the letters are shortcuts again.
void TForm1Test::chartBoxTypesAndEnterOrEscapeGoBack_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("key");  // pressed after the typing; 0: none
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("receipt");  // shown afterwards
  QTest::addColumn<QString>("boxText");
  QTest::addColumn<bool>("focusInGrid");
  QTest::addColumn<QString>("message");  // empty: none
  QTest::newRow("digits and Enter") << "1002" << int(Qt::Key_Return) << 0 << 1 << "1002" << true << QString();
  QTest::newRow("keypad Enter") << "1002" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << "1002" << true
                                << QString();
  QTest::newRow("full-width digits") << U("１００２") << int(Qt::Key_Return) << 0 << 1 << U("１００２") << true
                                     << QString();
  // "a" would start the editor and "x" move on: they are only typed.
  QTest::newRow("letters, not found") << "A001" << int(Qt::Key_Return) << 0 << 0 << "A001" << true
                                      << U("見つかりません");
  QTest::newRow("shortcut letters stay in the box") << "xvbza" << 0 << 0 << 0 << "xvbza" << false << QString();
  QTest::newRow("Backspace only deletes") << "10022" << int(Qt::Key_Backspace) << 0 << 0 << "1002" << false
                                          << QString();
  QTest::newRow("Escape, no lookup") << "1002" << int(Qt::Key_Escape) << 0 << 0 << "1002" << true << QString();
  QTest::newRow("Ctrl+A only selects") << "1002" << int(Qt::Key_A) << int(Qt::ControlModifier) << 0 << "1002" << false
                                       << QString();
}

void TForm1Test::chartBoxTypesAndEnterOrEscapeGoBack() {
  QFETCH(QString, typed);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, receipt);
  QFETCH(QString, boxText);
  QFETCH(bool, focusInGrid);
  QFETCH(QString, message);
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QLineEdit* chart = EditBox(21);
  chart->setFocus();
  QTRY_VERIFY(chart->hasFocus());
  const int row = model_->Snapshot().DetailGrid.Row;
  for (QChar c : typed) {
    if (c.unicode() < 0x80)
      QTest::keyClick(window_->windowHandle(), static_cast<char>(c.unicode()));
    else  // as the input method hands it over
      QTest::sendKeyEvent(QTest::Click, window_->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  if (key != 0) QTest::keyClick(window_->windowHandle(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));

  QCOMPARE(model_->Snapshot().CurrentReceipt, receipt);
  QCOMPARE(chart->text(), boxText);
  QCOMPARE(QString::fromStdString(ToUtf8(model_->Snapshot().Box(21))), boxText);
  QCOMPARE(QApplication::focusWidget(), focusInGrid ? static_cast<QWidget*>(Grid("StringGrid1")) : chart);
  QCOMPARE(ui_->Launches.size(), 0u);
  QCOMPARE(window_->Form2View().isVisible(), false);
  QCOMPARE(model_->Snapshot().DayViewShown, false);
  if (receipt == 0) QCOMPARE(model_->Snapshot().DetailGrid.Row, row);
  if (key == Qt::Key_A) QCOMPARE(chart->selectedText(), boxText);
  QStringList messages;
  for (const std::string& m : ui_->Messages) messages << QString::fromStdString(ToUtf8(m));
  QCOMPARE(messages.join(QStringLiteral("|")), message);
  // The chart number looked up is the one typed.
  if (!message.isEmpty()) QCOMPARE(QString::fromStdString(ToUtf8(ui_->Details.at(0).second)), U("カルテ番号: ") + typed);
}

void TForm1Test::button7TogglesBetweenTopAndEnd() {
  QCOMPARE(model_->Snapshot().DetailRowCount, 6 + kExtraDetailLines + 1);
  QTableView* detail = Grid("StringGrid1");
  auto* button7 = window_->findChild<QPushButton*>("Button7");
  QCOMPARE(button7->text(), U("上下(c)"));

  // A window too short for the 28 lines the key moves up from the end.
  window_->resize(1272, 500);
  QTRY_COMPARE(window_->size(), QSize(1272, 500));
  QApplication::processEvents();
  QTest::mouseClick(button7, Qt::LeftButton);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, model_->Snapshot().DetailRowCount - 28);
  QCOMPARE(detail->currentIndex().row(), model_->Snapshot().DetailGrid.Row - 1);
  // The end of the receipt is in sight, the current row where the key put it.
  const QModelIndex last = detail->model()->index(model_->Snapshot().DetailRowCount - 2, 0);
  QVERIFY(!detail->model()->index(last.row(), 0).data().toString().isEmpty());
  QVERIFY(detail->model()->index(last.row() + 1, 0).data().toString().isEmpty());
  QVERIFY(detail->viewport()->rect().contains(detail->visualRect(last)));

  QTest::mouseClick(button7, Qt::LeftButton);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 1);
  QCOMPARE(detail->currentIndex().row(), 0);
}

void TForm1Test::wheelMovesCurrentRowInsteadOfScrolling() {
  QTableView* detail = Grid("StringGrid1");
  QScrollBar* bar = detail->verticalScrollBar();
  QCOMPARE(bar->value(), 0);

  // Turned toward the user over the grid: the row moves, the grid does not scroll by itself.
  Wheel(detail->viewport(), detail->viewport()->rect().center(), -120);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 2);
  QCOMPARE(bar->value(), 0);

  // Through the window, over the middle column: far enough down that the grid must follow.
  const QPoint overEdits = Button(14)->mapTo(window_.get(), Button(14)->rect().center());
  for (int i = 0; i < 45; ++i) Wheel(window_->windowHandle(), overEdits, -120);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 47);
  QCOMPARE(model_->Snapshot().DetailGrid.Col, 0);
  const QModelIndex current = detail->currentIndex();
  QCOMPARE(current.row(), 46);
  QVERIFY(detail->viewport()->rect().contains(detail->visualRect(current)));

  Wheel(window_->windowHandle(), overEdits, 120);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 46);

  // Over the column of boxes, on a screen too short for it, the wheel scrolls
  // that column and leaves the detail row.
  window_->resize(960, 525);
  QTRY_COMPARE(window_->size(), QSize(960, 525));
  QApplication::processEvents();
  QScrollBar* leftBar = window_->findChild<QScrollArea*>(QStringLiteral("LeftColumnScroll"))->verticalScrollBar();
  QVERIFY(leftBar->maximum() > 0);
  QCOMPARE(leftBar->value(), 0);
  Wheel(window_->windowHandle(), EditBox(3)->mapTo(window_.get(), EditBox(3)->rect().center()), -120);
  QVERIFY(leftBar->value() > 0);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 46);
}

void TForm1Test::clickOnDetailCellMakesItCurrentAndLooksUpDiseases() {
  QTableView* detail = Grid("StringGrid1");
  QCOMPARE(model_->Snapshot().DetailMarks[3], RowMark::Contraindicated);
  const QRect cell = detail->visualRect(detail->model()->index(2, 3));  // grid row 3, column 3
  QTest::mouseClick(detail->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 3);
  QCOMPARE(model_->Snapshot().DetailGrid.Col, 3);
  // No box: the status line says it, with this receipt's disease.
  QCOMPARE(ui_->Messages.size(), 0u);
  QLabel* status = window_->findChild<QLabel*>(QStringLiteral("StatusLine"));
  QVERIFY2(status->text().contains(U("禁忌の病名: 胃潰瘍")), qPrintable(status->text()));
  // The key i asks for the box: the receipt's diseases only, no comma at the end.
  QTest::keyClick(window_->windowHandle(), 'i');
  QCOMPARE(ui_->Messages.size(), 1u);
  const QString said = QString::fromStdString(ToUtf8(ui_->Messages[0]));
  QVERIFY2(said.endsWith(U("禁忌の病名: 胃潰瘍")), qPrintable(said));

  // Keyboard moves are the model's current cell too, without the lookup.
  QTest::keyClick(detail, Qt::Key_Down);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, 4);
  QCOMPARE(ui_->Messages.size(), 1u);
}

// The status line says what the current row's mark means as the clerk
// walks the rows; Enter on the yellow row says it in a box; the legend names
// each colour.
void TForm1Test::statusLineExplainsTheCurrentRowsMark() {
  QTableView* detail = Grid("StringGrid1");
  QLabel* status = window_->findChild<QLabel*>(QStringLiteral("StatusLine"));
  QVERIFY(status);
  QVERIFY(status->isVisible());
  detail->setFocus();
  const struct {
    int row;
    const char* starts;
    const char* names;
  } rows[] = {
      {1, "", ""},
      {3, "桃色の行: 薬剤 ロキソプロフェン錠", "胃潰瘍"},
      {4, "水色の行: 薬剤 テスト錠", "本態性高血圧症、胃潰瘍"},
      {5, "黄の行: マスタ(yak.csv)にないコード IY:999999999", "999999999"},
  };
  for (const auto& r : rows) {
    detail->setCurrentIndex(detail->model()->index(r.row - 1, 2));
    QCOMPARE(model_->Snapshot().DetailGrid.Row, r.row);
    if (*r.starts == '\0') {
      QVERIFY2(status->text().isEmpty(), qPrintable(status->text()));
      continue;
    }
    QVERIFY2(status->text().startsWith(U(r.starts)), qPrintable(status->text()));
    QVERIFY2(status->text().contains(U(r.names)), qPrintable(status->text()));
  }
  // Enter opens no box; the key i says in one what the status line says.
  QTest::keyClick(detail, Qt::Key_Return);
  QCOMPARE(ui_->Messages.size(), 0u);
  QTest::keyClick(window_->windowHandle(), 'i');
  QCOMPARE(ui_->Messages.size(), 1u);
  QCOMPARE(QString::fromStdString(ToUtf8(ui_->Messages[0])), status->text());
  QLabel* legend = window_->findChild<QLabel*>(QStringLiteral("Legend"));
  QVERIFY(legend && legend->isVisible());
  // The words as the clerk reads them, without the joiners that keep each colour on one line.
  const QString words = legend->text().remove(QChar(0x2060));
  for (const char* colour : {"黄", "水色", "桃色", "赤", "橙"}) QVERIFY2(words.contains(U(colour) + U(":")), colour);
}

void TForm1Test::rowColoursFollowMarks_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("gridRow");
  QTest::addColumn<int>("gridCol");
  QTest::addColumn<int>("mark");
  QTest::addColumn<bool>("current");
  QTest::addColumn<QColor>("colour");  // invalid: the grid's window colour
  // Column 7 (単位) and the empty disease rows carry no text at the cell centre.
  QTest::newRow("detail none") << "StringGrid1" << 8 << 7 << 0 << false << QColor();
  QTest::newRow("detail uncoded") << "StringGrid1" << 8 << 7 << 1 << false << QColor(255, 255, 0);
  QTest::newRow("detail not indicated") << "StringGrid1" << 8 << 7 << 2 << false << QColor(9, 255, 237);
  QTest::newRow("detail contraindicated") << "StringGrid1" << 8 << 7 << 3 << false << QColor(255, 81, 251);
  QTest::newRow("detail unknown mark") << "StringGrid1" << 8 << 7 << 7 << false << QColor();
  QTest::newRow("detail current, no focus") << "StringGrid1" << 8 << 7 << 2 << true << QColor(9, 255, 237);
  QTest::newRow("disease uncoded") << "StringGrid3" << 6 << 1 << 1 << false << QColor(255, 255, 0);
  QTest::newRow("disease impossible date") << "StringGrid3" << 6 << 1 << 2 << false << QColor(255, 150, 150);
  QTest::newRow("disease suspected, open") << "StringGrid3" << 6 << 1 << 3 << false << QColor(255, 215, 140);
  QTest::newRow("disease other mark") << "StringGrid3" << 6 << 1 << 7 << false << QColor();
  QTest::newRow("disease current, no focus") << "StringGrid3" << 6 << 1 << 1 << true << QColor(255, 255, 0);
  QTest::newRow("totals current, no focus") << "StringGrid2" << 3 << 1 << 0 << true << QColor();
  // A total that does not add up: its claimed points only.
  QTest::newRow("totals points uncoded") << "StringGrid2" << 3 << 2 << 1 << false << QColor(255, 255, 0);
  QTest::newRow("totals days of that row") << "StringGrid2" << 3 << 1 << 1 << false << QColor();
  QTest::newRow("totals share of that row") << "StringGrid2" << 3 << 3 << 1 << false << QColor();
  // Days that differ from the days the lines mark: the days only; both may be marked at once.
  QTest::newRow("totals points, days mark") << "StringGrid2" << 3 << 2 << 2 << false << QColor();
  QTest::newRow("totals days, days mark") << "StringGrid2" << 3 << 1 << 2 << false << QColor(255, 255, 0);
  QTest::newRow("totals days, both marks") << "StringGrid2" << 3 << 1 << 3 << false << QColor(255, 255, 0);
  QTest::newRow("totals points, both marks") << "StringGrid2" << 3 << 2 << 3 << false << QColor(255, 255, 0);
  QTest::newRow("totals share, both marks") << "StringGrid2" << 3 << 3 << 3 << false << QColor();
}

// The mark a grid's row carries for the number the driver writes for it.
static RowMark MarkOfNumber(const QString& grid, int number) {
  if (number == 2 || number == 3) {
    if (grid == "StringGrid3") return number == 2 ? RowMark::DiseaseDate : RowMark::SuspectedDisease;
    if (grid == "StringGrid2") return number == 2 ? RowMark::DaysDiffer : RowMark::PointsAndDaysDiffer;
  }
  return static_cast<RowMark>(number);
}

void TForm1Test::rowColoursFollowMarks() {
  QFETCH(QString, grid);
  QFETCH(int, gridRow);
  QFETCH(int, gridCol);
  QFETCH(int, mark);
  QFETCH(bool, current);
  QFETCH(QColor, colour);
  // The window paints the marks it is given, whatever their finding.
  Form1Snapshot shown = model_->Snapshot();
  StringGrid& source = grid == "StringGrid1" ? shown.DetailGrid
                       : grid == "StringGrid3" ? shown.DiseaseGrid
                                               : shown.TotalsGrid;
  std::vector<RowMark>& marks = grid == "StringGrid1" ? shown.DetailMarks
                                : grid == "StringGrid3" ? shown.DiseaseMarks
                                                        : shown.TotalsMarks;
  marks[static_cast<std::size_t>(gridRow)] = MarkOfNumber(grid, mark);
  if (current) {
    source.Row = gridRow;
    source.Col = gridCol;
  }
  EditBox(21)->setFocus();
  window_->Render(shown);

  QTableView* view = Grid(grid);
  QVERIFY(!view->hasFocus());
  const QModelIndex index = view->model()->index(gridRow - source.FixedRows(), gridCol - source.FixedCols());
  QCOMPARE(view->currentIndex() == index, current);
  if (!colour.isValid()) colour = view->palette().color(QPalette::Base);
  const QImage image = view->viewport()->grab().toImage();
  const QRect cell = view->visualRect(index);
  QCOMPARE(image.pixelColor(cell.center()), colour);
  // Out to the cell's edge (the current row's frame runs along its top and bottom only).
  QCOMPARE(image.pixelColor(cell.left() + 1, cell.center().y()), colour);
}

void TForm1Test::focusedCurrentCellShowsItsTextInHighlight() {
  QTableView* detail = Grid("StringGrid1");
  detail->setFocus();
  QTRY_VERIFY(detail->hasFocus());
  QCOMPARE(model_->Snapshot().DetailGrid.Cell(0, 1), std::string("SI"));
  QVERIFY(model_->SelectCell(WindowGrid::Detail, 1, 0));  // "ﾚｺ", 20 pixels wide
  window_->Render();
  const QRect cell = detail->visualRect(detail->model()->index(0, 0));
  const QImage image = detail->viewport()->grab().toImage();
  const QColor highlight = detail->palette().color(QPalette::Highlight);
  QCOMPARE(image.pixelColor(cell.topLeft() + QPoint(1, 1)), highlight);
  // The record kind stays readable on the highlight.
  const auto [left, right] = InkSpan(image, cell.adjusted(1, 1, -1, -1), highlight);
  QVERIFY2(left <= right && right - left >= 6, qPrintable(QStringLiteral("ink %1..%2").arg(left).arg(right)));
}

void TForm1Test::numberColumnsAreRightAligned_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("gridRow");
  QTest::addColumn<int>("gridCol");
  QTest::addColumn<bool>("right");
  QTest::newRow("数量") << "StringGrid1" << 2 << 4 << true;
  QTest::newRow("点数") << "StringGrid1" << 1 << 5 << true;
  QTest::newRow("回数") << "StringGrid1" << 7 << 6 << true;
  QTest::newRow("識別") << "StringGrid1" << 2 << 1 << false;
  QTest::newRow("name") << "StringGrid1" << 1 << 3 << false;
  QTest::newRow("totals 実日数") << "StringGrid2" << 1 << 1 << true;
  QTest::newRow("totals 請求点") << "StringGrid2" << 1 << 2 << true;
  QTest::newRow("totals 一部負担") << "StringGrid2" << 1 << 3 << true;
}

void TForm1Test::numberColumnsAreRightAligned() {
  QFETCH(QString, grid);
  QFETCH(int, gridRow);
  QFETCH(int, gridCol);
  QFETCH(bool, right);
  const bool detail = grid == "StringGrid1";
  Form1Snapshot shown = model_->Snapshot();
  const StringGrid& source = detail ? shown.DetailGrid : shown.TotalsGrid;
  if (detail) QCOMPARE(shown.DetailMarks[static_cast<std::size_t>(gridRow)], RowMark::None);
  // The ink is told from the window colour: a painted cell would be all ink.
  if (!detail) {
    shown.TotalsMarks[static_cast<std::size_t>(gridRow)] = RowMark::None;
    window_->Render(shown);
  }
  QVERIFY(!source.Cell(gridCol, gridRow).empty());
  const auto kind = detail ? gui::GridKind::Detail : gui::GridKind::Totals;
  QCOMPARE(gui::GridDelegate::TextFlags(kind, gridCol) & Qt::AlignRight ? true : false, right);

  EditBox(21)->setFocus();
  QTableView* view = Grid(grid);
  const QRect cell = view->visualRect(view->model()->index(gridRow - 1, gridCol - source.FixedCols()));
  const QImage image = view->viewport()->grab().toImage();
  // Between the current row's frame lines, where the text is.
  const auto [left, rightEnd] = InkSpan(image, cell.adjusted(0, 3, 0, -3), view->palette().color(QPalette::Base));
  QVERIFY2(left <= rightEnd, "no text drawn");
  const int leftGap = left - cell.left();
  const int rightGap = cell.right() - rightEnd;
  if (right) {
    QVERIFY2(rightGap <= 3 && leftGap > rightGap, qPrintable(QStringLiteral("gaps %1 %2").arg(leftGap).arg(rightGap)));
  } else {
    // The 2-pixel inset, plus the glyph's own side bearing.
    QVERIFY2(leftGap >= 2 && leftGap <= 4 && rightGap > leftGap,
             qPrintable(QStringLiteral("gaps %1 %2").arg(leftGap).arg(rightGap)));
  }
}

void TForm1Test::launcherWaitsAndPassesJapaneseArguments() {
#ifndef Q_OS_UNIX
  QSKIP("uses /bin/sh");
#endif
  const QString out = dir_->filePath("out.txt");
  gui::QtLauncher launcher;
  launcher.Start("/bin/sh", {"-c", "sleep 0.2; printf %s \"$0\" > \"$1\"", ToSjis("日本語"), out.toStdString()}, true);
  // Waited for: the file is complete when Start returns.
  QFile file(out);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(file.readAll()), U("日本語"));
}

// The test program started under the name "mousepad" plays the editor: it
// writes its arguments and stays until the test tells it to close.
constexpr const char* kEditorClosedVariable = "QUILLET_TEST_EDITOR_CLOSED";

int RunAsEditor(int argc, char** argv) {
  const char* closed = std::getenv(kEditorClosedVariable);
  if (!closed) return 1;
  {
    std::ofstream args(std::string(closed) + ".args", std::ios::binary | std::ios::app);
    for (int i = 1; i < argc; ++i) args << argv[i] << "\n";
  }
  // Bounded, so that a failed test leaves no process behind for long.
  for (int i = 0; i < 6000 && !std::filesystem::exists(closed); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return 0;
}

void TForm1Test::waitingEditorKeepsWindowPaintedAndOpen() {
#ifndef Q_OS_UNIX
  QSKIP("starts the test program through a symbolic link");
#endif
  const QString editor = dir_->filePath("mousepad");
  QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), editor));
  const QString closed = dir_->filePath("editor-closed");
  qputenv(kEditorClosedVariable, closed.toUtf8());

  quillet::test::ClinicFixture(dir_->path().toStdString()).Settings("work/", editor.toStdString());
  RecordingUi dialogs;
  gui::QtLauncher launcher;
  Form1Model model(dialogs, launcher);
  model.SetCurrentFolder(dir_->path().toStdString());
  model.FormCreate("work/jcsvs.uke");
  gui::TForm1 window(model);
  launcher.BeforeWait = [&window] { window.Render(); };
  int asked = 0;
  window.AskForClaimFile = [&](const QString&) {
    ++asked;
    return QString();
  };
  window.Render();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // Paints of any part of the window: its controls cover the window itself.
  struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++Paints;
      return false;
    }
  } counter;
  window.installEventFilter(&counter);
  for (QWidget* part : window.findChildren<QWidget*>()) part->installEventFilter(&counter);

  // While the editor runs: ask for a repaint, see it done, try to close the
  // window and to move on, then close the editor.
  int paintsAtStart = -1;
  bool painted = false, stayedOpen = false, menusGreyed = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    if (!gui::QtLauncher::Waiting()) return;
    if (paintsAtStart < 0) {
      paintsAtStart = counter.Paints;
      for (QWidget* part : window.findChildren<QWidget*>()) part->update();
      return;
    }
    if (counter.Paints == paintsAtStart) return;
    painted = true;
    window.close();
    stayedOpen = window.isVisible();
    // A key and a click at the waiting window do nothing, now or later.
    QTest::keyClick(&window, Qt::Key_X);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
    // Nor Ctrl+O or a menu's item; the menus are greyed.
    menusGreyed = !window.MenuBar()->isEnabled();
    QTest::keyClick(window.windowHandle(), Qt::Key_O, Qt::ControlModifier);
    window.findChild<QAction*>(QStringLiteral("MenuButton3"))->trigger();
    window.findChild<QAction*>(QStringLiteral("OpenAction"))->trigger();
    QFile flag(closed);
    QVERIFY(flag.open(QIODevice::WriteOnly));
    poll.stop();
  });
  poll.start(10);
  // The key as the window system delivers it, through the window's key filter.
  QTest::keyClick(window.windowHandle(), Qt::Key_F);
  poll.stop();
  qunsetenv(kEditorClosedVariable);

  QVERIFY(painted);
  QVERIFY(stayedOpen);
  QApplication::processEvents();
  QCOMPARE(model.Snapshot().CurrentReceipt, 0);
  QCOMPARE(asked, 0);
  QVERIFY(menusGreyed);
  QVERIFY(window.MenuBar()->isEnabled());
  QVERIFY(!gui::QtLauncher::Waiting());
  QCOMPARE(dialogs.Messages.size(), 0u);
  // The editor ended before the handler returned, was started once, and got
  // the receipt's line.
  QVERIFY(QFile::exists(closed));
  QFile args(closed + ".args");
  QVERIFY(args.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(args.readAll()), QStringLiteral("--encoding=SHIFT_JIS\n--line=%1\nwork/jcsvs.uke\n")
                                                  .arg(model.Index()[0].LineNumber));
  // With the editor gone the window closes again.
  window.close();
  QVERIFY(!window.isVisible());
}

void TForm1Test::launcherTellsAProgramThatCannotStart() {
  gui::QtLauncher launcher;
  const std::string missing = dir_->filePath("no-such-editor").toStdString();
  QVERIFY(!launcher.Start(missing, {"x"}, true));
  QVERIFY(!launcher.Start(missing, {"x"}, false));
  QVERIFY(!launcher.Start("", {}, false));
  QVERIFY(!gui::QtLauncher::Waiting());
#ifdef Q_OS_UNIX
  QVERIFY(launcher.Start("/bin/sh", {"-c", "exit 0"}, true));
  // The current folder is the clinic's: a program planted there is not started,
  // by its bare name whatever PATH says, nor by a relative path.
  const QString planted = dir_->filePath("quillet-planted");
  QVERIFY(QFile::copy(QStringLiteral("/bin/sh"), planted));
  QVERIFY(QFile::setPermissions(planted, QFileDevice::ExeOwner | QFileDevice::ReadOwner));
  const QString before = QDir::currentPath();
  const QByteArray path = qgetenv("PATH");
  QDir::setCurrent(dir_->path());
  qputenv("PATH", ":.:" + path);
  const bool bare = launcher.Start("quillet-planted", {"-c", "exit 0"}, true);
  const bool relative = launcher.Start("./quillet-planted", {"-c", "exit 0"}, true);
  qputenv("PATH", path);
  QDir::setCurrent(before);
  QVERIFY(!bare);
  QVERIFY(!relative);
  QVERIFY(launcher.Start(planted.toStdString(), {"-c", "exit 0"}, true));
#endif
}

void TForm1Test::messageBoxIsModalAndCaptioned() {
  gui::QtDialogs dialogs(window_.get());
  QString title, text;
  bool modal = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    modal = box->isModal();
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  dialogs.ShowMessage(ToSjis("kvz.iniが見つかりません"));
  poll.stop();
  QCOMPARE(title, U("Quillet"));
  QCOMPARE(text, U("kvz.iniが見つかりません"));
  QVERIFY(modal);
}

// A message box's own event loop repaints the window while the handler that
// shrank the grids has not returned yet.
void TForm1Test::errorAfterGridsShrankLeavesWindowWorking() {
  struct RepaintingUi : RecordingUi {
    QWidget* Window = nullptr;
    void ShowMessage(const std::string& sjisText) override {
      RecordingUi::ShowMessage(sjisText);
      if (Window) Window->grab();
    }
  };
  std::string claims = "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                       "KO,1,1,,1,1,1,\r\nKO,2,2,,1,1,1,\r\nKO,3,3,,1,1,1,\r\n";
  for (int i = 0; i < 90; ++i) claims += "SI,13,1,111000110,,288,1,\r\n";
  claims += "RE,2,1112,202610,鈴木　花子,2,19751231,70,,,,,,1002,\r\nTO,40,1,700000001,2,,1,abc,\r\n";
  WriteSjis(dir_->filePath("work/bad.uke"), WithClosingRecord(claims));
  RepaintingUi ui;
  Form1Model model(ui, ui);
  model.SetCurrentFolder(dir_->path().toStdString());
  model.FormCreate("work/bad.uke");
  gui::TForm1 window(model);
  ui.Window = &window;
  window.Render();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* grid1 = window.findChild<QTableView*>(QStringLiteral("StringGrid1"));
  QCOMPARE(grid1->model()->rowCount(), 90);
  grid1->scrollToBottom();
  window.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
  QCOMPARE(ui.Messages.size(), 1u);
  QCOMPARE(QString::fromStdString(ToUtf8(ui.Messages[0])), U("bad.uke 96行目: 'abc' は有効な整数値ではありません"));
  QCOMPARE(model.Snapshot().CurrentReceipt, 1);
  QCOMPARE(grid1->model()->rowCount(), 79);
  QCOMPARE(window.findChild<QTableView*>(QStringLiteral("StringGrid2"))->model()->rowCount(), 3);
}

// A pass that ends at a bad value: the message is told while the pass
// runs, so the cursor seen then is the pass's cursor.
void TForm1Test::cursorIsBusyWhileAPassRuns() {
  struct CursorUi : RecordingUi {
    std::vector<int> Shapes;  // the override cursor's shape at each message, -1 for none
    void ShowMessage(const std::string& sjisText) override {
      RecordingUi::ShowMessage(sjisText);
      const QCursor* c = QApplication::overrideCursor();
      Shapes.push_back(c ? static_cast<int>(c->shape()) : -1);
    }
  };
  WriteSjis(dir_->filePath("work/bad.uke"),
            WithClosingRecord("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nIY,21,1,610463147,abc,10,1,\r\n"));
  CursorUi ui;
  Form1Model model(ui, ui);
  model.SetCurrentFolder(dir_->path().toStdString());
  model.FormCreate("work/bad.uke");
  gui::TForm1 window(model);
  window.Render();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.findChild<QPushButton*>(QStringLiteral("Button15"))->click();
  window.findChild<QPushButton*>(QStringLiteral("Button16"))->click();
  QCOMPARE(ui.Shapes, (std::vector<int>{Qt::WaitCursor, Qt::WaitCursor}));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Days 1 and 5 land in columns that the detail layout aligns differently; in
// the day view every count stands in the middle of its narrow column.
void TForm1Test::dayViewCountsAreCentred() {
  WriteSjis(dir_->filePath("work/days.uke"),
            WithClosingRecord("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nSI,11,1,111000110,,288,2,,,,,,,1,,,,1,\r\n"));
  RecordingUi ui;
  Form1Model model(ui, ui);
  model.SetCurrentFolder(dir_->path().toStdString());
  model.FormCreate("work/days.uke");
  gui::TForm1 window(model);
  window.Render();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.windowHandle(), 'v');
  QVERIFY(model.Snapshot().DayViewShown);
  QCOMPARE(model.Snapshot().DetailMarks[1], RowMark::None);
  window.findChild<QLineEdit*>(QStringLiteral("Edit21"))->setFocus();
  auto* view = window.findChild<QTableView*>(QStringLiteral("StringGrid1"));
  const QImage image = view->viewport()->grab().toImage();
  for (int gridCol : {1, 2, 6}) {
    const QRect cell = view->visualRect(view->model()->index(0, gridCol));
    QCOMPARE(view->columnWidth(gridCol), 20);
    const auto [left, right] = InkSpan(image, cell, view->palette().color(QPalette::Base));
    QVERIFY2(left <= right, "no text drawn");
    const int leftGap = left - cell.left(), rightGap = cell.right() - right;
    QVERIFY2(std::abs(leftGap - rightGap) <= 3,
             qPrintable(QStringLiteral("column %1: gaps %2 %3").arg(gridCol).arg(leftGap).arg(rightGap)));
  }
}

void TForm1Test::messageBoxSetsTheBusyCursorAside() {
  gui::QtDialogs dialogs(window_.get());
  const QCursor* duringBox = reinterpret_cast<const QCursor*>(1);
  bool seen = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = true;
    duringBox = QApplication::overrideCursor();
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  {
    gui::BusyCursor busy;
    dialogs.ShowMessage(ToSjis("見つかりません"));
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  poll.stop();
  QVERIFY(seen);
  QCOMPARE(duringBox, nullptr);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TForm1Test::startsInDetailGridWithReadOnlyBoxesAndTabsThroughTheInputs() {
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTableView* detail = Grid("StringGrid1");
  QCOMPARE(QApplication::focusWidget(), detail);
  for (int n = 1; n <= Form1Model::kBoxCount; ++n)
    QVERIFY2(EditBox(n)->isReadOnly() == (n != 21), qPrintable(QStringLiteral("Edit%1").arg(n)));

  // The first key of the day changes the receipt and nothing else on screen.
  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(model_->Snapshot().CurrentReceipt, 1);
  QCOMPARE(EditBox(1)->text(), U("13"));
  QCOMPARE(EditBox(21)->text(), QString());

  // Tab visits the detail grid, the chart-number box, the disease grid and the
  // totals, then comes back; it never stays inside a grid or lands on a button.
  const QList<QWidget*> walk = {EditBox(21), Grid("StringGrid3"), Grid("StringGrid2"), detail};
  for (QWidget* expected : walk) {
    const QModelIndex before = detail->currentIndex();
    QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(detail->currentIndex(), before);
  }
}

void TForm1Test::noKeyReachesAButton() {
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  for (const WindowAction& action : WindowActions())
    QCOMPARE(window_->findChild<QPushButton*>(QString::fromLatin1(action.ObjectName))->focusPolicy(), Qt::NoFocus);

  // A click on 次に leaves the focus where it was: Space then only goes back.
  QTest::mouseClick(Button(3), Qt::LeftButton);
  QCOMPARE(model_->Snapshot().CurrentReceipt, 1);
  QCOMPARE(QApplication::focusWidget(), Grid("StringGrid1"));
  QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
  QCOMPARE(model_->Snapshot().CurrentReceipt, 0);
  QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
  QCOMPARE(model_->Snapshot().CurrentReceipt, 0);
  QCOMPARE(ui_->Messages.size(), 1u);
  QCOMPARE(MessageText(0), U("ファイルの先頭です"));

  // A read-only box clicked into takes no typing; its letter is still a shortcut.
  QTest::mouseClick(EditBox(1), Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), EditBox(1));
  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(model_->Snapshot().CurrentReceipt, 1);
  QCOMPARE(EditBox(1)->text(), U("13"));
}

void TForm1Test::enterOnDetailRowDoesWhatAClickDoes_data() {
  QTest::addColumn<int>("gridRow");
  QTest::addColumn<QString>("message");  // empty: none
  QTest::newRow("contraindicated") << 3 << U("桃色の行: 薬剤 ロキソプロフェン錠 はレセプトの病名と禁忌です　禁忌の病名: 胃潰瘍");
  QTest::newRow("not indicated") << 4 << U("水色の行: 薬剤 テスト錠");
  QTest::newRow("unmarked") << 2 << QString();
  QTest::newRow("uncoded") << 5 << U("黄の行: マスタ(yak.csv)にないコード IY:999999999");
}

void TForm1Test::enterOnDetailRowDoesWhatAClickDoes() {
  QFETCH(int, gridRow);
  QFETCH(QString, message);
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTableView* detail = Grid("StringGrid1");
  QTRY_COMPARE(QApplication::focusWidget(), detail);
  // Walked to with the arrow keys, as a clerk without a mouse does.
  for (int r = 1; r < gridRow; ++r) QTest::keyClick(window_->windowHandle(), Qt::Key_Down);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, gridRow);
  // Enter, as a click, opens no box; the key i shows the row's note.
  QTest::keyClick(window_->windowHandle(), Qt::Key_Return);
  QCOMPARE(ui_->Messages.size(), 0u);
  QTest::keyClick(window_->windowHandle(), 'i');
  if (message.isEmpty()) {
    QCOMPARE(ui_->Messages.size(), 0u);
  } else {
    QCOMPARE(ui_->Messages.size(), 1u);
    QVERIFY2(MessageText(0).startsWith(message), qPrintable(MessageText(0)));
    QVERIFY(!MessageText(0).endsWith(u','));
  }
  QCOMPARE(model_->Snapshot().DetailGrid.Row, gridRow);
}

void TForm1Test::cutTextsShowWholeAsTooltip_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("gridCol");
  QTest::addColumn<int>("gridRow");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("cut");
  const QString longName = U("アムロジピンベシル酸塩口腔内崩壊錠５ｍｇ「テスト」長い名称");
  QTest::newRow("long drug name") << "StringGrid1" << 3 << 1 << longName << true;
  QTest::newRow("short drug name") << "StringGrid1" << 3 << 1 << U("初診料") << false;
  // A short column (numbers, units, dates, flags) takes the width its text needs: never cut.
  QTest::newRow("number wider than 点数") << "StringGrid1" << 5 << 1 << U("840000096") << false;
  QTest::newRow("unit wider than 単位") << "StringGrid1" << 7 << 2 << U("ｃｍ２") << false;
  QTest::newRow("転帰") << "StringGrid3" << 3 << 1 << U("継続中") << false;
  QTest::newRow("suspected disease") << "StringGrid3" << 1 << 1 << U("本態性高血圧症に伴う慢性腎臓病の疑い") << true;
  QTest::newRow("totals") << "StringGrid2" << 2 << 1 << U("123456789012") << false;
  QTest::newRow("empty cell") << "StringGrid1" << 9 << 1 << QString() << false;
}

void TForm1Test::cutTextsShowWholeAsTooltip() {
  QFETCH(QString, grid);
  QFETCH(int, gridCol);
  QFETCH(int, gridRow);
  QFETCH(QString, text);
  QFETCH(bool, cut);
  // The window paints the texts it is given, however long.
  Form1Snapshot given = model_->Snapshot();
  StringGrid& source = grid == "StringGrid1" ? given.DetailGrid
                       : grid == "StringGrid3" ? given.DiseaseGrid
                                               : given.TotalsGrid;
  source.Cell(gridCol, gridRow) = ToSjis(text.toStdString());
  window_->Render(given);
  QTableView* view = Grid(grid);
  const QModelIndex index = view->model()->index(gridRow - source.FixedRows(), gridCol - source.FixedCols());
  view->scrollTo(index);
  const QRect cell = view->visualRect(index);
  QVERIFY(view->viewport()->rect().contains(cell.center()));
  QCOMPARE(TooltipAt(view->viewport(), cell.center()), cut ? text : QString());

  // On screen a cut text keeps its start and ends in an ellipsis.
  const QString shown = gui::GridDelegate::ShownText(view->fontMetrics(), text, cell.width());
  if (cut) {
    QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() > 1 && text.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(view->fontMetrics().horizontalAdvance(shown) <= cell.width() - 2);
  } else {
    QCOMPARE(shown, text);
  }
}

void TForm1Test::totalsThatDoNotAddUpTellTheirSumOnHover() {
  Form1Snapshot shown = model_->Snapshot();
  shown.TotalsMarks[1] = RowMark::Uncoded;
  shown.TotalsPointsTips[1] = ToSjis("明細の合計 7360点");
  shown.TotalsDaysTips[1].clear();
  window_->Render(shown);
  QTableView* view = Grid("StringGrid2");
  auto tipAt = [&](int gridRow, int gridCol) {
    const QRect cell = view->visualRect(view->model()->index(gridRow - 1, gridCol - 1));
    return TooltipAt(view->viewport(), cell.center());
  };
  QCOMPARE(tipAt(1, 2), U("明細の合計 7360点"));
  QCOMPARE(tipAt(1, 1), QString());  // the days
  QCOMPARE(tipAt(2, 2), QString());  // a public expense that adds up
  // Days that differ tell theirs on the days cell.
  shown.TotalsDaysTips[1] = ToSjis("実日数 3、明細に印のある日は 2日");
  window_->Render(shown);
  QCOMPARE(tipAt(1, 1), U("実日数 3、明細に印のある日は 2日"));
  QCOMPARE(tipAt(1, 2), U("明細の合計 7360点"));
}

// A payer number whose check digit is wrong, shown in its box: painted, and
// its tooltip says why; the next receipt without one leaves the box plain.
void TForm1Test::boxesOfWrongNumbersArePaintedAndSayWhy() {
  Form1Snapshot shown = model_->Snapshot();
  for (std::string& tip : shown.BoxTips) tip.clear();
  window_->Render(shown);
  const QColor plain = EditBox(8)->grab().toImage().pixelColor(4, 4);
  shown.BoxTips[8] = ToSjis("保険者番号の検証番号（末尾）が合いません。末尾が正しければ 06131239");
  window_->Render(shown);
  QCOMPARE(EditBox(8)->toolTip(), U("保険者番号の検証番号（末尾）が合いません。末尾が正しければ 06131239"));
  QCOMPARE(EditBox(8)->grab().toImage().pixelColor(4, 4), QColor(255, 150, 150));
  QCOMPARE(EditBox(10)->toolTip(), QString());
  shown.BoxTips[8].clear();
  window_->Render(shown);
  QCOMPARE(EditBox(8)->toolTip(), QString());
  QCOMPARE(EditBox(8)->grab().toImage().pixelColor(4, 4), plain);
}

void TForm1Test::longBoxTextShowsItsStart() {
  const QString longName = U("寿限無寿限無五劫の擦り切れ海砂利水魚の水行末雲来末風来末");
  Form1Snapshot shown = model_->Snapshot();
  shown.Boxes[5] = ToSjis(longName.toStdString());
  window_->Render(shown);
  QLineEdit* name = EditBox(5);
  QCOMPARE(name->cursorPosition(), 0);
  QCOMPARE(TooltipAt(name, name->rect().center()), longName);
  // Shown from its start: the first character sits at the box's left.
  const QImage image = name->grab().toImage();
  const auto [left, right] = InkSpan(image, name->rect().adjusted(3, 3, -3, -3), image.pixelColor(4, name->height() / 2));
  QVERIFY2(left < 12, qPrintable(QString::number(left)));
  Q_UNUSED(right);
  // A text that fits needs no tooltip.
  QCOMPARE(TooltipAt(EditBox(1), EditBox(1)->rect().center()), QString());
}

void TForm1Test::everythingReachableOnSmallScreensAndGridsGrowOnLarge() {
  auto* scroll = window_->findChild<QScrollArea*>(QStringLiteral("Form1Scroll"));
  QVERIFY(scroll);
  QTableView* detail = Grid("StringGrid1");
  QTableView* diseases = Grid("StringGrid3");
  // 1280 x 720 less a window manager's frame.
  window_->resize(1272, 686);
  QTRY_COMPARE(window_->size(), QSize(1272, 686));
  QApplication::processEvents();
  QVERIFY(!scroll->horizontalScrollBar()->isVisible());
  QVERIFY(!scroll->verticalScrollBar()->isVisible());
  const QRect inside = window_->rect();
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    if (!(qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTableView*>(w))) continue;
    const QRect place(w->mapTo(window_.get(), QPoint(0, 0)), w->size());
    QVERIFY2(w->isVisible() && inside.contains(place), qPrintable(w->objectName()));
  }
  const int smallWidth = detail->width();

  // Double scale on 1920 x 1080: only the boxes' column scrolls, beside its boxes.
  auto* leftScroll = window_->findChild<QScrollArea*>(QStringLiteral("LeftColumnScroll"));
  window_->resize(960, 525);
  QTRY_COMPARE(window_->size(), QSize(960, 525));
  QApplication::processEvents();
  QVERIFY(!scroll->horizontalScrollBar()->isVisible());
  QVERIFY(!scroll->verticalScrollBar()->isVisible());
  QScrollBar* leftBar = leftScroll->verticalScrollBar();
  QVERIFY(leftBar->isVisible());
  const int barLeft = leftBar->mapTo(window_.get(), QPoint(0, 0)).x();
  QVERIFY(EditBox(3)->mapTo(window_.get(), QPoint(EditBox(3)->width(), 0)).x() <= barLeft);
  for (int n : {2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 17, 5, 6}) {
    const QRect place(Button(n)->mapTo(window_.get(), QPoint(0, 0)), Button(n)->size());
    QVERIFY2(window_->rect().contains(place), qPrintable(QString::number(n)));
  }
  // The chart-number box, reached with Tab, is scrolled into view.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), EditBox(21));
  QVERIFY(leftScroll->viewport()->rect().contains(
      QRect(EditBox(21)->mapTo(leftScroll->viewport(), QPoint(0, 0)), EditBox(21)->size())));
  const int smallDiseaseHeight = diseases->height();
  QCOMPARE(detail->columnWidth(3), 280);  // narrower than designed: the model's width

  // Maximised on 1920 x 1080: the grids take the room, the name columns widen.
  window_->resize(1920, 1050);
  QTRY_COMPARE(window_->size(), QSize(1920, 1050));
  QApplication::processEvents();
  QVERIFY(detail->width() > smallWidth + 400);
  QVERIFY(diseases->height() > smallDiseaseHeight + 300);
  // What the short columns grew by to hold their texts comes out of the name column's stretch.
  int grown = 0;
  for (int c = 0; c < detail->model()->columnCount(); ++c) {
    if (c == 3) continue;
    QVERIFY(detail->columnWidth(c) >= model_->Snapshot().DetailGrid.ColWidth(c));
    grown += detail->columnWidth(c) - model_->Snapshot().DetailGrid.ColWidth(c);
  }
  QCOMPARE(detail->columnWidth(3), 280 + detail->viewport()->width() - 783 - grown);
  QCOMPARE(diseases->columnWidth(1), 158 + diseases->viewport()->width() - 375);
  QCOMPARE(detail->columnWidth(9), 240);
  // The model keeps its widths: the driver reports them.
  QCOMPARE(model_->Snapshot().DetailGrid.ColWidth(3), 280);
  QCOMPARE(model_->Snapshot().DiseaseGrid.ColWidth(1), 158);
}

// A screen's scaling or another system's fonts (wine's stand-in for MS P
// Gothic) make every text wider: the short columns and the buttons grow with
// their texts, so that none is cut.
void TForm1Test::nothingIsCutInLargerFonts_data() {
  QTest::addColumn<double>("factor");
  QTest::newRow("125 %") << 1.25;
  QTest::newRow("150 %") << 1.5;
  QTest::newRow("200 %") << 2.0;
}

void TForm1Test::nothingIsCutInLargerFonts() {
  QFETCH(double, factor);
  Form1Snapshot given = model_->Snapshot();
  // Texts as wide as the columns hold on real receipts.
  given.DetailGrid.Cell(5, 1) = "12345";
  given.DetailGrid.Cell(7, 1) = ToSjis("ｃｍ２");
  given.DiseaseGrid.Cell(3, 1) = ToSjis("継続");
  given.DiseaseGrid.Cell(4, 1) = ToSjis("主病");
  given.TotalsGrid.Cell(2, 1) = "1234567";
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    if (!qobject_cast<QTableView*>(w) && !qobject_cast<QPushButton*>(w) && !qobject_cast<QLabel*>(w)) continue;
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * factor);
    w->setFont(f);
    if (auto* view = qobject_cast<QTableView*>(w)) view->horizontalHeader()->setFont(f);
  }
  window_->Render(given);
  QApplication::processEvents();
  for (const QString& name : {QStringLiteral("StringGrid1"), QStringLiteral("StringGrid2"), QStringLiteral("StringGrid3")}) {
    auto* view = static_cast<gui::GridView*>(Grid(name));
    const QAbstractItemModel* m = view->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      if (c == view->StretchColumn() || view->isColumnHidden(c)) continue;
      const StringGrid& grid = name == "StringGrid1" ? given.DetailGrid : name == "StringGrid2" ? given.TotalsGrid : given.DiseaseGrid;
      if (grid.ColWidth(c + grid.FixedCols()) > gui::GridView::kShortColumn) continue;
      const QString header = m->headerData(c, Qt::Horizontal).toString();
      QVERIFY2(view->horizontalHeader()->fontMetrics().horizontalAdvance(header) <= view->columnWidth(c),
               qPrintable(name + ": " + header));
      for (int r = 0; r < m->rowCount(); ++r) {
        const QString text = m->data(m->index(r, c)).toString();
        QVERIFY2(gui::GridDelegate::ShownText(view->fontMetrics(), text, view->columnWidth(c)) == text,
                 qPrintable(QStringLiteral("%1 column %2: %3").arg(name).arg(c).arg(text)));
      }
    }
  }
  for (QPushButton* button : window_->findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(window_.get())) continue;
    const int needed = button->fontMetrics().horizontalAdvance(button->text());
    QVERIFY2(button->width() >= needed, qPrintable(button->objectName() + " " + button->text()));
  }
  for (QLabel* label : window_->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window_.get()) || label->wordWrap() || label->textFormat() == Qt::RichText || label->text().isEmpty())
      continue;
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
  }
}

void TForm1Test::userWidenedColumnKeepsWidthUntilGridChangesIt() {
  QTableView* detail = Grid("StringGrid1");
  detail->horizontalHeader()->resizeSection(7, 90);  // as a drag on the border does
  window_->Render();
  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(detail->columnWidth(7), 90);
  QCOMPARE(model_->Snapshot().DetailGrid.ColWidth(7), 36);
  QTest::keyClick(window_->windowHandle(), 'v');  // the day view: a layout of the grid's own
  QCOMPARE(model_->Snapshot().DetailGrid.ColWidth(7), 20);
  QCOMPARE(detail->columnWidth(7), 20);
}

void TForm1Test::titleNamesClaimFileAndReceipt() {
  QCOMPARE(window_->windowTitle(), U("jcsvs.uke 1/2 - Quillet"));
  QVERIFY(!window_->windowIcon().isNull());
  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(window_->windowTitle(), U("jcsvs.uke 2/2 - Quillet"));
  // A claim file that is missing is not named as open.
  QTest::mouseClick(Button(9), Qt::LeftButton);
  QCOMPARE(window_->windowTitle(), U("Quillet"));
}

// Every action of the table has one button, whose tooltip names its keys, and
// every key does what a click on the button does: the same boxes, grids,
// windows, messages and launches afterwards, and the click changed something
// the clerk sees. A key bound to something else, or to nothing, fails here.
void TForm1Test::everyKeyOfAnActionActsAsItsButton() {
  struct Press {
    QString Name;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    bool InChartBox = false;  // typed in the chart-number box first; else in the detail grid
  };
  // The key the window turns into `key.Char` (TForm1::KeyChar).
  auto press = [](const ActionKey& key) {
    Press p;
    p.Name = QString::fromStdString(TooltipKeyName(key));
    p.InChartBox = key.Place == KeyPlace::ChartSearchBox;
    const char c = key.Char;
    if (c >= 'a' && c <= 'z')
      p.Key = Qt::Key_A + (c - 'a');
    else if (c >= '0' && c <= '9')
      p.Key = Qt::Key_0 + (c - '0');
    else if (c == ' ')
      p.Key = Qt::Key_Space;
    else if (c == '\x08')
      p.Key = Qt::Key_Backspace;
    else if (c == '\r')
      p.Key = Qt::Key_Return;
    else if (c >= '\x01' && c <= '\x1a') {
      p.Key = Qt::Key_A + (c - '\x01');
      p.Modifiers = Qt::ControlModifier;
    }
    return p;
  };
  // A fresh window on receipt 1, with a chart number typed where the press needs one.
  // With `fee`, receipt 1 of a claim file that bills a prescription fee on day 5
  // (whose prescription file is missing), opened by Button8.
  auto start = [&](const Press& p, bool fee) {
    cleanup();
    init();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    if (fee) {
      WriteSjis(dir_->filePath("work/jcsvs.uke"),
                WithClosingRecord("IR,1,13,1,1234567,,テスト医院,202611,00,\r\n"
                "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                "SI,80,1,120002910,,68,1,,,,,,,,,,,1,\r\n"));
      QTest::mouseClick(Button(8), Qt::LeftButton);
      QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // The folder import asks for a folder: one that is not there, the same for click and key.
    ui_->FolderAnswers = {dir_->filePath("no-such-folder").toStdString()};
    // A claim file's key opens it at its first receipt: from the second, that shows.
    if (!fee && p.Key >= Qt::Key_1 && p.Key <= Qt::Key_4) QTest::keyClick(window_->windowHandle(), 'x');
    if (!p.InChartBox) return;
    QLineEdit* box = EditBox(box::ChartSearch);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("1002"));
  };

  int buttons = 0;
  for (QPushButton* b : window_->findChildren<QPushButton*>())
    if (b->objectName().startsWith(QLatin1String("Button"))) ++buttons;
  QCOMPARE(buttons, static_cast<int>(WindowActions().size()));
  int pressesTried = 0;
  for (const WindowAction& action : WindowActions()) {
    const QString name = QString::fromLatin1(action.ObjectName);
    QCOMPARE(window_->findChildren<QPushButton*>(name).size(), 1);
    const QPushButton* button = window_->findChild<QPushButton*>(name);
    QCOMPARE(button->text(), U(action.Caption));
    const QString tip = button->toolTip();
    const QString keys = tip.mid(tip.lastIndexOf(U("キー: ")) + 4);
    for (const ActionKey& key : KeysOf(action))
      QVERIFY2(keys.split(U("、")).contains(QString::fromStdString(TooltipKeyName(key))), qPrintable(tip));
    // The window is made again for each press: `button` is gone.
    for (const ActionKey& key : KeysOf(action)) {
      const Press p = press(key);
      const QString what = name + QStringLiteral(", key ") + p.Name;
      QVERIFY2(p.Key != 0, qPrintable(what + ": a key this test cannot press"));
      // A click changes something on receipt 1 of the test clinic, or (the
      // prescription check) on a receipt billing a prescription fee.
      QStringList clicked;
      bool fee = false;
      for (; !fee || clicked.isEmpty(); fee = true) {
        start(p, fee);
        const QStringList before = Observed();
        QTest::mouseClick(window_->findChild<QPushButton*>(name), Qt::LeftButton);
        if (Observed() != before) {
          clicked = Observed();
          break;
        }
        QVERIFY2(!fee, qPrintable(what + ": the click changed nothing to compare with"));
      }
      // The same after the key as typed; after it typed in capitals (Caps
      // Lock, text "X" without Shift) or as an input method gives it (full
      // width); and after its menu item.
      QAction* item = window_->findChild<QAction*>(QStringLiteral("Menu") + name);
      QVERIFY2(item, qPrintable(what + ": no menu item"));
      QVERIFY2(item->text().section(u'\t', 1).split(QStringLiteral(", ")).contains(p.Name), qPrintable(item->text()));
      const bool letter = p.Key >= Qt::Key_A && p.Key <= Qt::Key_Z && p.Modifiers == Qt::NoModifier;
      const QString typed = QString(QChar(u'a' + (p.Key - Qt::Key_A)));
      const struct {
        const char* How;
        bool Tried;
        std::function<void()> Do;
      } ways[] = {
          {"as typed", true, [&] { QTest::keyClick(window_->windowHandle(), static_cast<Qt::Key>(p.Key), p.Modifiers); }},
          {"with caps lock", letter,
           [&] { QTest::sendKeyEvent(QTest::Click, window_->windowHandle(), static_cast<Qt::Key>(p.Key), typed.toUpper(), {}); }},
          {"through an input method", letter,
           [&] {
             // ａ..ｚ: the full-width letters an input method types.
             const QString wide(QChar(0xFF41 + (p.Key - Qt::Key_A)));
             QTest::sendKeyEvent(QTest::Click, window_->windowHandle(), static_cast<Qt::Key>(p.Key), wide, {});
           }},
          {"from the menu", true, [&] { window_->findChild<QAction*>(QStringLiteral("Menu") + name)->trigger(); }},
      };
      for (const auto& way : ways) {
        if (!way.Tried) continue;
        start(p, fee);
        way.Do();
        const QStringList pressed = Observed();
        const QString how = what + QStringLiteral(" ") + QString::fromLatin1(way.How);
        for (qsizetype i = 0; i < std::min(pressed.size(), clicked.size()); ++i)
          QVERIFY2(pressed[i] == clicked[i], qPrintable(how + ": after the key " + pressed[i] + "; after a click " + clicked[i]));
        QVERIFY2(pressed.size() == clicked.size(), qPrintable(how));
        ++pressesTried;
      }
    }
  }
  QVERIFY(pressesTried > 0);
  // Each action is in the menus once.
  QCOMPARE(window_->MenuBar()->findChildren<QAction*>(QRegularExpression(QStringLiteral("^MenuButton\\d+$"))).size(),
           static_cast<qsizetype>(WindowActions().size()));
}

// The prescription window and the problem list belong to the main window (on
// top of it, minimised with it); b and p bring them forward, b without loading
// again, so that its message about the missing file is not repeated; p leaves
// the prescriptions open.
void TForm1Test::sideWindowsAreOwnedAndComeForward() {
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  WriteSjis(dir_->filePath("work/jcsvs.uke"),
            WithClosingRecord("IR,1,13,1,1234567,,テスト医院,202611,00,\r\n"
            "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
            "SI,80,1,120002910,,68,1,,,,,,,,,,,1,\r\n"));
  QTest::mouseClick(Button(8), Qt::LeftButton);
  QTest::keyClick(window_->windowHandle(), 'b');
  gui::TForm2& prescriptions = window_->Form2View();
  QVERIFY(prescriptions.isVisible());
  const std::size_t messages = ui_->Messages.size();
  QVERIFY(messages > 0);  // the prescription file of day 5 is missing
  QTest::keyClick(window_->windowHandle(), 'p');
  gui::ProblemListWindow* list = window_->ProblemList();
  QVERIFY(list && list->isVisible());
  QVERIFY(prescriptions.isVisible());
  for (QWidget* side : {static_cast<QWidget*>(&prescriptions), static_cast<QWidget*>(list)}) {
    QCOMPARE(side->parentWidget(), window_.get());
    // A dialog of the main window: window managers keep it above its owner.
    QCOMPARE(side->windowType(), Qt::Dialog);
    QVERIFY(side->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(side->windowHandle()->transientParent(), window_->windowHandle());
  }
  // The two stand apart when the screen has the room.
  const QRect screen = window_->screen()->availableGeometry();
  if (screen.width() >= gui::TForm2::DesignSize().width() + gui::kNarrowestProblemList + 16)
    QVERIFY(!prescriptions.frameGeometry().intersects(list->frameGeometry()));

  for (char key : {'b', 'p'}) {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_->windowHandle(), key);
    QWidget* expected = key == 'b' ? static_cast<QWidget*>(&prescriptions) : list;
    QTRY_VERIFY2(expected->isActiveWindow(), &key);
    QCOMPARE(ui_->Messages.size(), messages);
  }
}

void TForm1Test::sideWindowsStandSideBySideOffTheDetailLines_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QRect>("main");          // the main window's frame
  QTest::addColumn<int>("scale");           // the screen's scaling in per cent: the window's parts grow with it
  QTest::addColumn<QString>("uncovered");   // what stays in sight: b boxes, d diseases, r the current row, m the main window
  QTest::addColumn<int>("detailEnd");       // where the detail grid's filled columns end at 100 %, from the window's left
  QTest::addColumn<bool>("docks");          // no free side: the windows go into the main window's panel
  // The main window's parts at 100 %, from its top left: the patient's boxes,
  // the diseases, the detail grid's filled columns and its current row.
  // Maximised: the side windows take the room right of the filled columns
  // (one above the other where side by side they would hide lines), never
  // the patient or the diseases.
  QTest::newRow("1920x1080 maximised") << QRect(0, 0, 1920, 1050) << QRect(0, 0, 1920, 1050) << 100 << "bd" << 1382 << false;
  // The name column stretched to the screen's edge: the windows stand over
  // the figures at the right, not over the lines' names.
  QTest::newRow("1920x1080 maximised, names stretched") << QRect(0, 0, 1920, 1050) << QRect(0, 0, 1920, 1050) << 100 << "bd"
                                                      << 1920 << false;
  QTest::newRow("2560x1440 maximised") << QRect(0, 0, 2560, 1410) << QRect(0, 0, 2560, 1410) << 100 << "bdr" << 1382 << false;
  QTest::newRow("3840x2160 at 150 %, maximised") << QRect(0, 0, 2560, 1410) << QRect(0, 0, 2560, 1410) << 150 << "bd" << 1382 << false;
  // The designed window at the top left: beside it where there is room.
  QTest::newRow("1920x1080 designed size") << QRect(0, 0, 1920, 1050) << QRect(0, 0, 1387, 785) << 100 << "bd" << 1382 << false;
  QTest::newRow("3840x2160 designed size") << QRect(0, 0, 3840, 2130) << QRect(0, 0, 1387, 785) << 100 << "bdrm" << 1382 << false;
  QTest::newRow("second screen") << QRect(1920, 0, 2560, 1440) << QRect(1920, 0, 1387, 790) << 100 << "bd" << 1382 << false;
  // No room beside the patient and the diseases for both side by side: one
  // above the other right of the diseases, over most of the detail lines (or
  // over the patient): no free side, they dock.
  QTest::newRow("1366x768 maximised") << QRect(0, 0, 1366, 738) << QRect(0, 0, 1366, 738) << 100 << "bd" << 1382 << true;
  QTest::newRow("1280x720 at 125 %") << QRect(0, 0, 1024, 546) << QRect(0, 0, 1024, 546) << 125 << "" << 1382 << true;
  QTest::newRow("too narrow for both") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << 100 << "" << 1382 << true;
}

void TForm1Test::sideWindowsStandSideBySideOffTheDetailLines() {
  QFETCH(QRect, area);
  QFETCH(QRect, main);
  QFETCH(int, scale);
  QFETCH(QString, uncovered);
  QFETCH(int, detailEnd);
  QFETCH(bool, docks);
  const auto scaled = [scale](int v) { return v * scale / 100; };
  const QPoint at = main.topLeft();
  gui::SideScene scene;
  scene.Area = area;
  scene.Main = main;
  const QRect boxes(at + QPoint(0, scaled(40)), QSize(scaled(210), scaled(660)));
  const QRect diseases(at + QPoint(scaled(212), scaled(40)), QSize(scaled(388), scaled(420)));
  scene.Detail = QRect(at + QPoint(scaled(602), scaled(40)),
                       QSize(std::min(scaled(detailEnd - 602), main.width() - scaled(602)), scaled(680)));
  const QRect row(scene.Detail.topLeft() + QPoint(0, scaled(23) * 3), QSize(scene.Detail.width(), scaled(23)));
  scene.Keep = {boxes, diseases};
  scene.Current = row;
  const QSize form2(scaled(555), scaled(762)), problems(scaled(788), scaled(636));
  const gui::SidePlaces places = gui::PlaceSideWindows(scene, form2, problems);
  for (const QRect& r : {places.Prescriptions, places.Problems}) QVERIFY(area.contains(r));
  // Never over each other: side by side at the top, or one above the other in
  // a column, each keeping at least its narrowest width and two fifths of the
  // screen's height.
  QVERIFY(!places.Prescriptions.intersects(places.Problems));
  QCOMPARE(places.Prescriptions.top(), area.top());
  const bool stacked = places.Problems.top() != area.top();
  if (stacked) QCOMPARE(places.Problems.top(), places.Prescriptions.bottom() + 1);
  for (const QRect& r : {places.Prescriptions, places.Problems}) {
    QVERIFY(r.width() >= std::min({gui::kNarrowestProblemList, problems.width(), area.width() / 2}));
    QVERIFY(r.height() >= std::min(area.height() * 2 / 5, problems.height()));
  }
  const std::pair<QChar, QRect> parts[] = {{u'b', boxes}, {u'd', diseases}, {u'r', row}, {u'm', main}};
  for (const auto& [name, part] : parts) {
    if (!uncovered.contains(name)) continue;
    QVERIFY2(!places.Prescriptions.intersects(part), qPrintable(QString(name)));
    QVERIFY2(!places.Problems.intersects(part), qPrintable(QString(name)));
  }
  QCOMPARE(gui::LeavesNoFreeSide(scene, places), docks);
}

// The current row is framed in every grid, with the focus or without; Ctrl+End
// goes to the last line with text in the same column, not to blank columns.
void TForm1Test::currentRowStaysFramedAndCtrlEndStaysInFilledLines() {
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTableView* detail = Grid("StringGrid1");
  Wheel(detail->viewport(), detail->viewport()->rect().center(), -120);
  QCOMPARE(detail->currentIndex().row(), 1);
  EditBox(21)->setFocus();
  QTRY_VERIFY(EditBox(21)->hasFocus());
  const QColor frame = detail->palette().color(QPalette::Active, QPalette::Highlight);
  const QImage image = detail->viewport()->grab().toImage();
  const QRect current = detail->visualRect(detail->model()->index(1, 3));
  const QRect other = detail->visualRect(detail->model()->index(3, 3));
  QCOMPARE(image.pixelColor(current.center().x(), current.top() + 1), frame);
  QVERIFY(image.pixelColor(other.center().x(), other.top() + 1) != frame);

  detail->setFocus();
  QTRY_VERIFY(detail->hasFocus());
  const int column = detail->currentIndex().column();
  const int scrolled = detail->horizontalScrollBar()->value();
  QTest::keyClick(window_->windowHandle(), Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(detail->currentIndex().row(), model_->Snapshot().DetailRowCount - 2);
  QCOMPARE(detail->currentIndex().column(), column);
  QCOMPARE(detail->horizontalScrollBar()->value(), scrolled);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, model_->Snapshot().DetailRowCount - 1);
}

// Qt's own texts (the folder dialog, the boxes' menus) come in Japanese.
void TForm1Test::qtTextsAreJapanese() {
  QTranslator translator;
  QVERIFY(gui::InstallQtTranslation(translator));
  for (const char* context : {"QPlatformTheme", "QLineEdit"}) {
    const char* source = QByteArray(context) == "QLineEdit" ? "Select All" : "Cancel";
    const QString text = QCoreApplication::translate(context, source);
    QVERIFY2(!text.isEmpty() && text.at(0).unicode() >= 0x3000, qPrintable(text));
  }
  QCoreApplication::removeTranslator(&translator);
}

// Scrolled sideways to read a long name, the disease grid starts at its left
// again on the next receipt, where the names begin.
void TForm1Test::diseaseGridStartsAtItsLeftOnEachReceipt() {
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  window_->resize(960, 525);
  QTRY_COMPARE(window_->size(), QSize(960, 525));
  QTableView* diseases = Grid("StringGrid3");
  diseases->setColumnWidth(1, 900);  // as a clerk widens the name column
  QApplication::processEvents();
  QScrollBar* bar = diseases->horizontalScrollBar();
  QVERIFY(bar->maximum() > 0);
  bar->setValue(bar->maximum());
  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(model_->Snapshot().CurrentReceipt, 1);
  QVERIFY(bar->maximum() > 0);  // still wide: the grid was put back, not narrowed
  QCOMPARE(bar->value(), 0);
}

QStringList TForm1Test::Observed() const {
  QStringList seen;
  seen << QStringLiteral("title ") + window_->windowTitle();
  for (QLineEdit* box : window_->findChildren<QLineEdit*>()) seen << box->objectName() + " " + box->text();
  for (QTableView* grid : window_->findChildren<QTableView*>()) {
    if (grid->window() != window_.get()) continue;  // the problem list's table fills on a thread
    const QModelIndex current = grid->currentIndex();
    seen << grid->objectName() + QStringLiteral(" current %1,%2").arg(current.row()).arg(current.column());
    const QAbstractItemModel* cells = grid->model();
    for (int r = 0; r < cells->rowCount(); ++r)
      for (int c = 0; c < cells->columnCount(); ++c)
        seen << grid->objectName() + QStringLiteral(" %1,%2 ").arg(r).arg(c) + cells->index(r, c).data().toString();
  }
  gui::TForm2& prescriptions = window_->Form2View();
  for (QListWidget* list : prescriptions.findChildren<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) seen << list->objectName() + " " + list->item(i)->text();
  // The windows open (the problem list fills itself on a thread: its title only).
  QStringList windows;  // in no particular order from Qt
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) windows << QStringLiteral("window ") + top->windowTitle();
  windows.sort();
  seen << windows;
  // Messages name files; each fresh window has a temporary folder of its own.
  for (const std::string& text : ui_->Messages)
    seen << QStringLiteral("message ") + QString::fromStdString(ToUtf8(text)).replace(dir_->path(), QStringLiteral("<clinic>"));
  for (const auto& launch : ui_->Launches) {
    QString line = QStringLiteral("launch ") + QString::fromStdString(ToUtf8(launch.Program));
    for (const std::string& argument : launch.Arguments) line += " " + QString::fromStdString(ToUtf8(argument));
    seen << line + (launch.Wait ? " (waits)" : "");
  }
  return seen;
}

void TForm1Test::messagesNameTheFileOrChartNumber() {
  // The model hands the detail with the unchanged text.
  model_->TypeInBox(box::ChartSearch, "4711");
  model_->ShowReceiptOfChart();
  model_->OpenLateElderlyFile();
  QCOMPARE(ui_->Messages.size(), 2u);
  QCOMPARE(MessageText(0), U("見つかりません"));
  QCOMPARE(MessageText(1), U("ファイル不明です"));
  QCOMPARE(ui_->Details.size(), 2u);
  QCOMPARE(ui_->Details[0], std::make_pair(std::size_t{0}, ToSjis("カルテ番号: 4711")));
  // The file as named, with the full path it was looked for at.
  const QString full = QDir::toNativeSeparators(QDir(dir_->path()).absoluteFilePath(QStringLiteral("work/jcsvkou.uke")));
  QCOMPARE(ui_->Details[1].first, std::size_t{1});
  QCOMPARE(QString::fromStdString(ToUtf8(ui_->Details[1].second)), U("work/jcsvkou.uke（探した場所: ") + full + U("）"));

  // The box shows the detail below the text.
  gui::QtDialogs dialogs(window_.get());
  QString text, detail;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    text = box->text();
    detail = box->informativeText();
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  dialogs.ShowMessageWithDetail(ToSjis("ファイル不明です"), ToSjis("C:\\kvz\\work\\jcsvk.uke"));
  poll.stop();
  QCOMPARE(text, U("ファイル不明です"));
  QCOMPARE(detail, U("C:\\kvz\\work\\jcsvk.uke"));
}

void TForm1Test::firstPlacementFitsTheScreen_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("expected");
  const QMargins frame(4, 30, 4, 4);
  Q_UNUSED(frame);
  QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QRect(4, 30, 1379, 753);
  QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << QRect(4, 30, 1358, 734);
  QTest::newRow("1280x720 with a panel") << QRect(0, 0, 1280, 690) << QRect(4, 30, 1272, 656);
  QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QRect(1924, 30, 1272, 753);
}

void TForm1Test::firstPlacementFitsTheScreen() {
  QFETCH(QRect, available);
  QFETCH(QRect, expected);
  const QRect place = gui::TForm1::FirstGeometry(available, QSize(1379, 753), QMargins(4, 30, 4, 4));
  QCOMPARE(place, expected);
  QVERIFY(available.contains(place.adjusted(-4, -30, 4, 4)));
}

void TForm1Test::geometryIsRememberedAcrossStarts() {
  QSettings settings(dir_->filePath("quillet.ini"), QSettings::IniFormat);
  const QRect place(40, 50, 1100, 640);
  {
    Form1Model model(*ui_, *ui_);
    gui::TForm1 first(model);
    first.RememberGeometryIn(settings);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    first.setGeometry(place);
    QTRY_COMPARE(first.geometry(), place);
    first.close();
  }
  Form1Model model(*ui_, *ui_);
  gui::TForm1 second(model);
  second.RememberGeometryIn(settings);
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));
  QCOMPARE(second.geometry(), place);
}

void TForm1Test::commandLineIsParsed_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("claimFile");
  QTest::addColumn<QString>("screenshot");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<bool>("help");
  QTest::addColumn<bool>("version");
  QTest::addColumn<bool>("error");
  QTest::newRow("nothing") << QStringList{} << "" << "" << "" << false << false << false;
  QTest::newRow("claim file") << QStringList{"C:\\kvz\\work\\jcsvs.uke"} << "C:\\kvz\\work\\jcsvs.uke" << "" << ""
                              << false << false << false;
  QTest::newRow("first file wins") << QStringList{"a.uke", "b.uke"} << "a.uke" << "" << "" << false << false << false;
  QTest::newRow("screenshot and keys") << QStringList{"--screenshot", "s.png", "--keys", "xx", "a.uke"} << "a.uke"
                                       << "s.png" << "xx" << false << false << false;
  QTest::newRow("version") << QStringList{"--version"} << "" << "" << "" << false << true << false;
  QTest::newRow("help") << QStringList{"-h"} << "" << "" << "" << true << false << false;
  QTest::newRow("misspelt option is no file") << QStringList{"--verison"} << "" << "" << "" << false << false << true;
  QTest::newRow("value missing") << QStringList{"a.uke", "--screenshot"} << "a.uke" << "" << "" << false << false
                                 << true;
  QTest::newRow("after --") << QStringList{"--", "--version"} << "--version" << "" << "" << false << false << false;
  QTest::newRow("clicks") << QStringList{"--screenshot", "s.png", "--click", "Button15", "--click", "Button16"} << ""
                          << "s.png" << "" << false << false << false;
  QTest::newRow("click without a button") << QStringList{"--click", "15"} << "" << "" << "" << false << false << true;
  QTest::newRow("open dialog, with a file") << QStringList{"--open-dialog", "a.uke"} << "a.uke" << "" << "" << false
                                            << false << false;
}

void TForm1Test::commandLineIsParsed() {
  QFETCH(QStringList, args);
  QFETCH(QString, claimFile);
  QFETCH(QString, screenshot);
  QFETCH(QString, keys);
  QFETCH(bool, help);
  QFETCH(bool, version);
  QFETCH(bool, error);
  const gui::CommandLine line = gui::ParseCommandLine(QStringList{"quillet"} + args);
  QCOMPARE(line.ClaimFile, claimFile);
  QCOMPARE(line.Screenshot, screenshot);
  QCOMPARE(line.Keys, keys);
  QCOMPARE(line.Help, help);
  QCOMPARE(line.Version, version);
  QCOMPARE(!line.Error.isEmpty(), error);
  if (QTest::currentDataTag() == QLatin1String("clicks")) QCOMPARE(line.Clicks, (QList<int>{15, 16}));
  QCOMPARE(line.OpenDialog, args.contains(QStringLiteral("--open-dialog")));
}

void TForm1Test::versionAndHelpAnswerWithoutAWindow() {
  struct Case {
    QString Option;
    QString Start;
  };
  for (const Case& c : {Case{"--version", "quillet " QUILLET_VERSION "\n"}, Case{"--help", "Usage: quillet "}}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display at all: the answer must not need one.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILLET_EXE), {c.Option});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(out.startsWith(c.Start), qPrintable(out));
  }
  QProcess unknown;
  unknown.start(QStringLiteral(QUILLET_EXE), {"--verison"});
  QVERIFY(unknown.waitForFinished(60000));
  QCOMPARE(unknown.exitCode(), 2);
  QVERIFY(QString::fromLocal8Bit(unknown.readAllStandardError()).contains("--verison"));
}

int main(int argc, char** argv) {
  if (std::filesystem::path(argv[0]).filename() == "mousepad") return RunAsEditor(argc, argv);
  QApplication app(argc, argv);
  TForm1Test test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tform1_test.moc"
