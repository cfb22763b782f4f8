// The main window over a model started on a small clinic in a temporary folder:
// rendering, key and wheel forwarding, clicks, row colours and alignment.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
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

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "grid_view.hpp"
#include "qt_services.hpp"
#include "tform1.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

constexpr int kExtraDetailLines = 24;  // with the six lines below: 30 detail lines

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void WriteSjis(const QString& path, const std::string& utf8) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  const std::string bytes = ToSjis(utf8);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Receipt 1: an indicated drug (no mark), a contraindicated one (3), one with
// no indicated disease (2), an unknown code (1), then enough lines for Button7.
// Receipt 2: another patient.
void WriteClinic(const QString& dir) {
  WriteSjis(dir + "/kvz.ini", "wpath=work/\r\neditor=myeditor\r\n");
  WriteSjis(dir + "/work/yak.csv",
            "初診料,x288,111000110,0,0\r\n"
            "アムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n"
            "ロキソプロフェン錠,x10,620098801,16,2\r\n"
            "テスト錠,x10,630000001,16,1\r\n");
  WriteSjis(dir + "/work/drdi.csv",
            "610463147,アムロジピン錠５ｍｇ,8833421\r\n"
            "620098801,ロキソプロフェン錠,2500013,,,,,,,,,,5319009\r\n"
            "630000001,テスト錠,2500013\r\n");
  WriteSjis(dir + "/work/diag.ref",
            "本態性高血圧症                   8833421\r\n"
            "腰痛症                           7243003\r\n"
            "胃潰瘍                           5319009\r\n");
  WriteSjis(dir + "/work/comment.yak", "%comment master\r\n検査実施日　日,850100001\r\n");
  std::string claims =
      "IR,1,13,1,1234567,,テスト医院,202611,00,\r\n"
      "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
      "HO,06123456,記号,番号,2,1200,,,,,,300,\r\n"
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
  WriteSjis(dir + "/work/jcsvs.uke", claims);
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

  void rendersHeadersWidthsAndTexts_data();
  void rendersHeadersWidthsAndTexts();
  void keyCharMapsKeysLikeTheWindowSystem_data();
  void keyCharMapsKeysLikeTheWindowSystem();
  void letterTypedIntoEdit21RunsShortcutAndIsTyped();
  void button7TogglesBetweenTopAndEnd();
  void wheelMovesCurrentRowInsteadOfScrolling();
  void clickOnDetailCellMakesItCurrentAndLooksUpDiseases();
  void rowColoursFollowMarks_data();
  void rowColoursFollowMarks();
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

 private:
  QTableView* Grid(const QString& name) const { return window_->findChild<QTableView*>(name); }
  QLineEdit* EditBox(int n) const { return window_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); }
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
  model_->CurrentFolder = dir_->path().toStdString();
  model_->FormCreate("work/jcsvs.uke");
  QCOMPARE(ui_->Messages.size(), 0u);
  QCOMPARE(model_->FReceiptCount, 2);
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

void TForm1Test::rendersHeadersWidthsAndTexts_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("column");  // of the view
  QTest::addColumn<QString>("header");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("row");  // of the view: grid row - 1
  QTest::addColumn<QString>("cell");
  QTest::newRow("detail name") << "StringGrid1" << 3 << U("診療/薬剤/器材/コメント") << 280 << 0 << U("初診料");
  QTest::newRow("detail record kind") << "StringGrid1" << 0 << U("ﾚｺ") << 20 << 5 << U("CO");
  QTest::newRow("detail no header") << "StringGrid1" << 30 << QString() << 64 << 0 << QString();
  QTest::newRow("disease name") << "StringGrid3" << 1 << U("病名") << 180 << 1 << U("胃潰瘍");
  // StringGrid2's fixed column is the vertical header: view column 0 is grid column 1.
  QTest::newRow("totals days") << "StringGrid2" << 0 << U("実日数") << 60 << 0 << U("2");
  QTest::newRow("totals share") << "StringGrid2" << 2 << U("一部負担") << 60 << 0 << U("300");
}

void TForm1Test::rendersHeadersWidthsAndTexts() {
  QFETCH(QString, grid);
  QFETCH(int, column);
  QFETCH(QString, header);
  QFETCH(int, width);
  QFETCH(int, row);
  QFETCH(QString, cell);
  QTableView* view = Grid(grid);
  QVERIFY(view);
  QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), header);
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
  QTest::newRow("upper case") << int(Qt::Key_X) << int(Qt::ShiftModifier) << "X" << int('X');
  QTest::newRow("space") << int(Qt::Key_Space) << 0 << " " << 0x20;
  QTest::newRow("ctrl+a without text") << int(Qt::Key_A) << int(Qt::ControlModifier) << "" << 0x01;
  QTest::newRow("backspace without text") << int(Qt::Key_Backspace) << 0 << "" << 0x08;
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

void TForm1Test::letterTypedIntoEdit21RunsShortcutAndIsTyped() {
  QLineEdit* edit21 = EditBox(21);
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  edit21->setFocus();
  QTRY_VERIFY(edit21->hasFocus());

  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(model_->FCurrentReceipt, 1);
  QCOMPARE(EditBox(5)->text(), U(" 鈴木　花子"));
  QCOMPARE(edit21->text(), U("x"));

  QTest::keyClick(window_->windowHandle(), 'z');
  QCOMPARE(model_->FCurrentReceipt, 0);
  QCOMPARE(EditBox(5)->text(), U(" 山田　太郎"));
  QCOMPARE(edit21->text(), U("xz"));
  // What Button4 reads is what the user sees.
  QCOMPARE(QString::fromStdString(ToUtf8(model_->Edit(21))), edit21->text());
}

void TForm1Test::button7TogglesBetweenTopAndEnd() {
  QCOMPARE(model_->FDetailRowCount, 6 + kExtraDetailLines + 1);
  QTableView* detail = Grid("StringGrid1");
  auto* button7 = window_->findChild<QPushButton*>("Button7");
  QCOMPARE(button7->text(), U("上下(c)"));

  QTest::mouseClick(button7, Qt::LeftButton);
  QCOMPARE(model_->StringGrid1.Row, model_->FDetailRowCount - 28);
  QCOMPARE(detail->currentIndex().row(), model_->StringGrid1.Row - 1);

  QTest::mouseClick(button7, Qt::LeftButton);
  QCOMPARE(model_->StringGrid1.Row, 1);
  QCOMPARE(detail->currentIndex().row(), 0);
}

void TForm1Test::wheelMovesCurrentRowInsteadOfScrolling() {
  QTableView* detail = Grid("StringGrid1");
  QScrollBar* bar = detail->verticalScrollBar();
  QCOMPARE(bar->value(), 0);

  // Turned toward the user over the grid: the row moves, the grid does not scroll by itself.
  Wheel(detail->viewport(), detail->viewport()->rect().center(), -120);
  QCOMPARE(model_->StringGrid1.Row, 2);
  QCOMPARE(bar->value(), 0);

  // Through the window, anywhere in it: far enough down that the grid must follow.
  const QPoint overEdits = EditBox(3)->geometry().center();
  for (int i = 0; i < 45; ++i) Wheel(window_->windowHandle(), overEdits, -120);
  QCOMPARE(model_->StringGrid1.Row, 47);
  QCOMPARE(model_->StringGrid1.Col, 0);
  const QModelIndex current = detail->currentIndex();
  QCOMPARE(current.row(), 46);
  QVERIFY(detail->viewport()->rect().contains(detail->visualRect(current)));

  Wheel(window_->windowHandle(), overEdits, 120);
  QCOMPARE(model_->StringGrid1.Row, 46);
}

void TForm1Test::clickOnDetailCellMakesItCurrentAndLooksUpDiseases() {
  QTableView* detail = Grid("StringGrid1");
  QCOMPARE(model_->FDetailRowMarks[3], MarkContraindicated);
  const QRect cell = detail->visualRect(detail->model()->index(2, 3));  // grid row 3, column 3
  QTest::mouseClick(detail->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(model_->StringGrid1.Row, 3);
  QCOMPARE(model_->StringGrid1.Col, 3);
  QCOMPARE(ui_->Messages.size(), 1u);
  QVERIFY(QString::fromStdString(ToUtf8(ui_->Messages[0])).contains(U("胃潰瘍")));

  // Keyboard moves are the model's current cell too, without the lookup.
  QTest::keyClick(detail, Qt::Key_Down);
  QCOMPARE(model_->StringGrid1.Row, 4);
  QCOMPARE(ui_->Messages.size(), 1u);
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
  QTest::newRow("disease other mark") << "StringGrid3" << 6 << 1 << 2 << false << QColor();
  QTest::newRow("disease current, no focus") << "StringGrid3" << 6 << 1 << 1 << true << QColor(255, 255, 0);
  QTest::newRow("totals current, no focus") << "StringGrid2" << 3 << 1 << 0 << true << QColor();
}

void TForm1Test::rowColoursFollowMarks() {
  QFETCH(QString, grid);
  QFETCH(int, gridRow);
  QFETCH(int, gridCol);
  QFETCH(int, mark);
  QFETCH(bool, current);
  QFETCH(QColor, colour);
  StringGrid& source = grid == "StringGrid1" ? model_->StringGrid1
                       : grid == "StringGrid3" ? model_->StringGrid3
                                               : model_->StringGrid2;
  if (grid == "StringGrid1") model_->FDetailRowMarks[static_cast<std::size_t>(gridRow)] = mark;
  if (grid == "StringGrid3") model_->FDiseaseRowMarks[static_cast<std::size_t>(gridRow)] = mark;
  if (current) {
    source.Row = gridRow;
    source.Col = gridCol;
  }
  EditBox(21)->setFocus();
  window_->Render();

  QTableView* view = Grid(grid);
  QVERIFY(!view->hasFocus());
  const QModelIndex index = view->model()->index(gridRow - source.FixedRows(), gridCol - source.FixedCols());
  QCOMPARE(view->currentIndex() == index, current);
  if (!colour.isValid()) colour = view->palette().color(QPalette::Base);
  const QImage image = view->viewport()->grab().toImage();
  const QRect cell = view->visualRect(index);
  QCOMPARE(image.pixelColor(cell.center()), colour);
  QCOMPARE(image.pixelColor(cell.topLeft() + QPoint(1, 1)), colour);
}

void TForm1Test::numberColumnsAreRightAligned_data() {
  QTest::addColumn<int>("gridRow");
  QTest::addColumn<int>("gridCol");
  QTest::addColumn<bool>("right");
  QTest::newRow("数量") << 2 << 4 << true;
  QTest::newRow("点数") << 1 << 5 << true;
  QTest::newRow("回数") << 7 << 6 << true;
  QTest::newRow("識別") << 2 << 1 << false;
  QTest::newRow("name") << 1 << 3 << false;
}

void TForm1Test::numberColumnsAreRightAligned() {
  QFETCH(int, gridRow);
  QFETCH(int, gridCol);
  QFETCH(bool, right);
  QCOMPARE(model_->FDetailRowMarks[static_cast<std::size_t>(gridRow)], MarkNone);
  QVERIFY(!model_->StringGrid1.Cell(gridCol, gridRow).empty());
  QCOMPARE(gui::GridDelegate::TextFlags(gui::GridKind::Detail, gridCol) & Qt::AlignRight ? true : false, right);

  EditBox(21)->setFocus();
  QTableView* view = Grid("StringGrid1");
  const QRect cell = view->visualRect(view->model()->index(gridRow - 1, gridCol));
  const QImage image = view->viewport()->grab().toImage();
  const auto [left, rightEnd] = InkSpan(image, cell, view->palette().color(QPalette::Base));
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

  RecordingUi dialogs;
  gui::QtLauncher launcher;
  Form1Model model(dialogs, launcher);
  model.CurrentFolder = dir_->path().toStdString();
  model.FormCreate("work/jcsvs.uke");
  model.FEditorPath = editor.toStdString();
  gui::TForm1 window(model);
  window.Render();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++Paints;
      return false;
    }
  } counter;
  window.installEventFilter(&counter);

  // While the editor runs: ask for a repaint, see it done, try to close the
  // window and to move on, then close the editor.
  int paintsAtStart = -1;
  bool painted = false, stayedOpen = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    if (!gui::QtLauncher::Waiting()) return;
    if (paintsAtStart < 0) {
      paintsAtStart = counter.Paints;
      window.update();
      return;
    }
    if (counter.Paints == paintsAtStart) return;
    painted = true;
    window.close();
    stayedOpen = window.isVisible();
    // A key and a click at the waiting window do nothing, now or later.
    QTest::keyClick(&window, Qt::Key_X);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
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
  QCOMPARE(model.FCurrentReceipt, 0);
  QVERIFY(!gui::QtLauncher::Waiting());
  QCOMPARE(dialogs.Messages.size(), 0u);
  // The editor ended before the handler returned, was started once, and got
  // the receipt's line.
  QVERIFY(QFile::exists(closed));
  QFile args(closed + ".args");
  QVERIFY(args.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(args.readAll()), QStringLiteral("--encoding=SHIFT_JIS\n--line=%1\nwork/jcsvs.uke\n")
                                                  .arg(model.FReceiptIndex[0].LineNumber));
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
  WriteSjis(dir_->filePath("work/bad.uke"), claims);
  RepaintingUi ui;
  Form1Model model(ui, ui);
  model.CurrentFolder = dir_->path().toStdString();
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
  QCOMPARE(model.FCurrentReceipt, 1);
  QCOMPARE(grid1->model()->rowCount(), 79);
  QCOMPARE(window.findChild<QTableView*>(QStringLiteral("StringGrid2"))->model()->rowCount(), 3);
}

// A pass that ends in a conversion error: the message is told while the pass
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
            "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nIY,21,1,610463147,abc,10,1,\r\n");
  CursorUi ui;
  Form1Model model(ui, ui);
  model.CurrentFolder = dir_->path().toStdString();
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
            "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nSI,11,1,111000110,,288,2,,,,,,,1,,,,1,\r\n");
  RecordingUi ui;
  Form1Model model(ui, ui);
  model.CurrentFolder = dir_->path().toStdString();
  model.FormCreate("work/days.uke");
  gui::TForm1 window(model);
  window.Render();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.windowHandle(), 'v');
  QVERIFY(model.FDayViewShown);
  QCOMPARE(model.FDetailRowMarks[1], MarkNone);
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

int main(int argc, char** argv) {
  if (std::filesystem::path(argv[0]).filename() == "mousepad") return RunAsEditor(argc, argv);
  QApplication app(argc, argv);
  TForm1Test test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tform1_test.moc"
