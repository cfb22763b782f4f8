// The prescription window over a model whose receipt bills a prescription fee:
// placement, tabs, owner-drawn colours (also for the selected line), clicks,
// the double click, and closing with the main window's commands; the window on
// a small screen, long lines, and the keyboard.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "grid_view.hpp"
#include "support/clinic.hpp"
#include "tform1.hpp"
#include "tform2.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Day 5: lines marked 0, 3, 1, 2, 0; day 9: one line marked 0.
void WritePrescriptions(const QString& work) {
  const std::string header = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\n";
  quillet::test::ClinicFixture(work.toStdString())
      .File("Syoho1005.txt", "青木 健一\r\n" + header +
                                 "【内服薬】\r\n"
                                 "1) ロキソプロフェン錠\r\n"
                                 "2) 未登録の薬\r\n"
                                 "3) アムロジピン錠\r\n"
                                 "　1日1回　Ｘ7日分\r\n&\r\n")
      .File("Syoho1009.txt", "青木 健一\r\n" + header + "1) レバミピド錠\r\n&\r\n")
      .File("drdisy.csv",
            "ロキソプロフェン,7243003,,,,,,,,,,5319009\r\n"
            "レバミピド,5319009\r\n"
            "アムロジピン,8833421\r\n")
      .File("diag.ref",
            "本態性高血圧症                   8833421\r\n"
            "胃潰瘍                           5319009\r\n");
}

}  // namespace

class TForm2Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void opensBesideTheMainWindowWithItsTabs();
  void linesKeepTheirMarkColourAlsoWhenSelected();
  void clickShowsTheNoteInTheWindowAndDoubleClickCloses();
  void mainWindowCommandClosesIt();
  void fitsTheScreenAndItsListsFillIt();
  void longLineEndsInEllipsisAndShowsWholeAsTooltip();
  void enterShowsTheNoteAndIBoxesItAndEscapeCloses();
  void theMovesFromItTakeBothWindowsAlong();

 private:
  QListWidget* List(int n) const { return window_->Form2View().List(n); }
  QColor Pixel(int list, int row) {
    QListWidget* l = List(list);
    const QRect r = l->visualItemRect(l->item(row));
    // Right of any text: only the line's background.
    return l->viewport()->grab().toImage().pixelColor(r.right() - 5, r.center().y());
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<Form1Model> model_;
  std::unique_ptr<gui::TForm1> window_;
};

void TForm2Test::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  QVERIFY(QDir(dir_->path()).mkpath("kvz/work"));
  WritePrescriptions(dir_->path() + "/kvz/work");
  setenv("QUILLET_DRIVE_C", dir_->path().toStdString().c_str(), 1);
  ui_ = std::make_unique<RecordingUi>();
  model_ = std::make_unique<Form1Model>(*ui_, *ui_);
  Form1Model& m = *model_;
  // A clinic whose receipt of October, with 胃潰瘍, bills the prescription fee
  // twice, on days 5 and 9 (fields 18 and 22).
  std::string fee = "SI,80,1,120002910,,68,2,,,,,,";
  for (int day = 1; day <= 31; ++day) fee += day == 5 || day == 9 ? ",1" : ",";
  quillet::test::ClinicFixture(dir_->path().toStdString())
      .File("kvz.ini", "wpath=kvz/work/\r\neditor=ed\r\n")
      .File("kvz/work/yak.csv", "処方箋料,x68,120002910,0,0\r\n末尾,x1,999999999,0,0\r\n")
      .File("kvz/work/drdi.csv", "")
      .File("kvz/work/comment.yak", "%comments\r\n")
      .File("kvz/work/claim.uke", "RE,1,1112,202610,青木　健一,1,19600101,70,,,,,,1001,\r\n"
                                  "SY,5319009,20261001,1,,,,,\r\n" + fee + ",\r\n");
  m.SetCurrentFolder(dir_->path().toStdString());
  m.FormCreate(ToSjis("kvz/work/claim.uke"));
  QCOMPARE(ui_->Messages.size(), 0u);
  window_ = std::make_unique<gui::TForm1>(m);
  window_->Render();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(!window_->Form2View().isVisible());
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_->windowHandle(), 'b');
  QVERIFY(model_->Snapshot().Prescriptions.Visible);
  QVERIFY(QTest::qWaitForWindowExposed(&window_->Form2View()));
}

void TForm2Test::cleanup() {
  window_.reset();
  model_.reset();
  ui_.reset();
  dir_.reset();
  unsetenv("QUILLET_DRIVE_C");
}

void TForm2Test::opensBesideTheMainWindowWithItsTabs() {
  gui::TForm2& f = window_->Form2View();
  QVERIFY(f.isVisible());
  QVERIFY(f.isWindow());
  QCOMPARE(f.windowModality(), Qt::NonModal);
  // Whose prescriptions, of which month, from which claim file.
  QCOMPARE(f.windowTitle(), U("青木　健一　2026年10月の処方　claim.uke"));
  // What each colour means, and how the window closes.
  QVERIFY(f.Legend()->isVisible());
  for (const char* words : {"黄", "水色", "桃色", "表上ダブルクリックで閉じる"})
    QVERIFY2(f.Legend()->text().contains(U(words)), words);
  QVERIFY(!f.Notice()->isVisible());
  // Where the main window places its side windows; never off the screen.
  QCOMPARE(f.pos(), window_->SideWindowPlaces().Prescriptions.topLeft());
  const QRect screen = window_->screen()->availableGeometry();
  QVERIFY(screen.contains(f.frameGeometry()));
  QTabWidget* pages = f.Pages();
  QCOMPARE(pages->count(), 4);
  for (int t = 0; t < 4; ++t) {
    // The tab of each billed day says its date.
    const QString date = t == 0 ? U("　10月5日") : t == 1 ? U("　10月9日") : QString();
    QCOMPARE(pages->tabText(t), U("処方") + QString::number(t + 1) + date);
    QCOMPARE(pages->isTabVisible(t), t < 2);
  }
  QCOMPARE(List(1)->count(), 5);
  QCOMPARE(List(1)->item(1)->text(), U("1) ロキソプロフェン錠"));
  QCOMPARE(List(2)->count(), 1);
  QCOMPARE(List(1)->font().families().first(), U("メイリオ"));
  QVERIFY(List(1)->font().families().contains(U("IPAGothic")));
  QCOMPARE(List(1)->visualItemRect(List(1)->item(0)).height(), 23);
}

void TForm2Test::linesKeepTheirMarkColourAlsoWhenSelected() {
  const QColor window = List(1)->palette().color(QPalette::Base);
  const QColor expected[] = {window, QColor(255, 81, 251), QColor(255, 255, 0), QColor(9, 255, 237), window};
  for (int row = 0; row < 5; ++row) QCOMPARE(Pixel(1, row), expected[row]);
  List(1)->setFocus();
  for (int row = 0; row < 5; ++row) {
    List(1)->setCurrentRow(row);
    QVERIFY(List(1)->item(row)->isSelected());
    QCOMPARE(Pixel(1, row), expected[row]);
  }
  QCOMPARE(model_->Snapshot().Prescriptions.TabAt(1).Selected, 4);
}

void TForm2Test::clickShowsTheNoteInTheWindowAndDoubleClickCloses() {
  QListWidget* l = List(1);
  auto centre = [&](int row) { return l->visualItemRect(l->item(row)).center(); };
  QLabel* status = window_->Form2View().StatusLine();
  // No box: the clicked line's note stands in the window's status line, with
  // the diseases of this receipt only and no list ending in a comma.
  const std::pair<int, const char*> clicks[] = {
      {1, "桃色の行: 薬剤 ロキソプロフェン はレセプトの病名と禁忌です　禁忌の病名: 胃潰瘍"},
      {0, ""},
      {3, "水色の行: 薬剤 アムロジピン の適応病名がレセプトの病名にありません　適応病名: 本態性高血圧症　レセプトの病名: 胃潰瘍"},
      {2, "黄の行: 薬効・病名表(drdisy.csv)に名前の見つからない薬剤です。適応病名を調べられません"}};
  for (const auto& [row, note] : clicks) {
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centre(row));
    QCOMPARE(status->text(), U(note));
    QCOMPARE(status->isVisible(), true);
  }
  QCOMPARE(ui_->Messages.size(), 0u);
  // A double click is a press and release, then the double-click press.
  QTest::mousePress(l->viewport(), Qt::LeftButton, {}, centre(0));
  QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, centre(0));
  QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, centre(0));
  QVERIFY(!model_->Snapshot().Prescriptions.Visible);
  QVERIFY(!window_->Form2View().isVisible());
}

void TForm2Test::mainWindowCommandClosesIt() {
  model_->JumpDetailTopOrBottom();  // up/down
  window_->Render();
  QVERIFY(!window_->Form2View().isVisible());
  // The next check opens it again with the same lines.
  QTest::keyClick(window_->windowHandle(), 'b');
  QVERIFY(window_->Form2View().isVisible());
  QCOMPARE(List(1)->count(), 5);
}

void TForm2Test::fitsTheScreenAndItsListsFillIt() {
  // 1280 x 720 and a double-scaled 1920 x 1080 are shorter than the designed 726 pixels.
  const QMargins frame(4, 30, 4, 4);
  QCOMPARE(gui::TForm2::FitInto(QSize(1920, 1040), frame), QSize(547, 726));
  QCOMPARE(gui::TForm2::FitInto(QSize(1280, 720), frame), QSize(547, 686));
  QCOMPARE(gui::TForm2::FitInto(QSize(960, 540), frame), QSize(547, 506));
  QCOMPARE(gui::TForm2::FitInto(QSize(500, 540), frame), QSize(492, 506));
  gui::TForm2& f = window_->Form2View();
  const QRect screen = f.screen()->availableGeometry();
  QVERIFY(screen.contains(f.frameGeometry()));

  // The list takes its page at any size; the last line is reached by scrolling, not lost below.
  f.resize(547, 300);
  QTRY_COMPARE(f.height(), 300);
  QListWidget* l = List(1);
  QVERIFY(l->height() > 300 - 60 - f.Legend()->height());
  QVERIFY(f.rect().contains(QRect(l->mapTo(&f, QPoint(0, 0)), l->size())));
  for (int i = 0; i < 12; ++i) l->addItem(QStringLiteral("line %1").arg(i));
  l->scrollToBottom();
  QVERIFY(l->viewport()->rect().contains(l->visualItemRect(l->item(l->count() - 1))));
}

void TForm2Test::longLineEndsInEllipsisAndShowsWholeAsTooltip() {
  const QString longLine = U("2) アムロジピンベシル酸塩口腔内崩壊錠５ｍｇ「テスト」　１回１錠　１日１回朝食後　２８日分");
  // The window paints the lines it is given, however long.
  PrescriptionSnapshot given = model_->Snapshot().Prescriptions;
  given.Tabs[1].Lines.push_back(ToSjis(longLine.toStdString()));
  given.Tabs[1].Marks.push_back(RowMark::None);
  window_->Form2View().Render(given);
  window_->Form2View().Pages()->setCurrentIndex(1);
  QListWidget* l = List(2);
  QCOMPARE(l->count(), 2);
  const QRect line = l->visualItemRect(l->item(1));
  const QRect shortLine = l->visualItemRect(l->item(0));
  // Lines are as wide as the list: nothing runs off to the right.
  QCOMPARE(line.width(), l->viewport()->width());
  QVERIFY(!l->horizontalScrollBar()->isVisible());
  const QString shown = gui::GridDelegate::ShownText(l->fontMetrics(), longLine, line.width());
  QVERIFY(shown.endsWith(QChar(0x2026)) && longLine.startsWith(shown.chopped(1)));

  auto tooltipAt = [&](QPoint pos) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("(an earlier tooltip stays)");
    QHelpEvent event(QEvent::ToolTip, pos, l->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(l->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  QCOMPARE(tooltipAt(line.center()), longLine);
  QCOMPARE(tooltipAt(shortLine.center()), QString());
}

void TForm2Test::enterShowsTheNoteAndIBoxesItAndEscapeCloses() {
  gui::TForm2& f = window_->Form2View();
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  // The lines have the keyboard from the start: the arrows choose, Enter clicks.
  QListWidget* l = List(1);
  QTRY_VERIFY(l->hasFocus());
  // Up to the first line however the window opened, then three lines down.
  for (int i = 0; i < 5; ++i) QTest::keyClick(f.windowHandle(), Qt::Key_Up);
  QCOMPARE(model_->Snapshot().Prescriptions.TabAt(1).Selected, 0);
  for (int i = 0; i < 3; ++i) QTest::keyClick(f.windowHandle(), Qt::Key_Down);
  QCOMPARE(model_->Snapshot().Prescriptions.TabAt(1).Selected, 3);
  const QString note = U("水色の行: 薬剤 アムロジピン の適応病名がレセプトの病名にありません　適応病名: 本態性高血圧症　レセプトの病名: 胃潰瘍");
  // The status line follows the arrows; Enter opens no box, i does.
  QCOMPARE(f.StatusLine()->text(), note);
  QTest::keyClick(f.windowHandle(), Qt::Key_Return);
  QCOMPARE(ui_->Messages.size(), 0u);
  QTest::keyClick(f.windowHandle(), Qt::Key_I);
  QCOMPARE(ui_->Messages.size(), 1u);
  QCOMPARE(QString::fromStdString(ToUtf8(ui_->Messages[0])), note);
  QCOMPARE(l->currentRow(), 3);
  // A letter is not a search: the selected line stays.
  QTest::keyClick(l, 'a');
  QCOMPARE(l->currentRow(), 3);
  QTest::keyClick(l, Qt::Key_Escape);
  QVERIFY(!model_->Snapshot().Prescriptions.Visible);
  QVERIFY(!f.isVisible());
}

// x and z pressed in the prescription window are the main window's: here at
// the file's only receipt they say so, and the window stays open beside it.
void TForm2Test::theMovesFromItTakeBothWindowsAlong() {
  gui::TForm2& f = window_->Form2View();
  QListWidget* l = List(1);
  l->setFocus();
  QTest::keyClick(l, 'x');
  QCOMPARE(ui_->Messages.size(), 1u);
  QCOMPARE(QString::fromStdString(ToUtf8(ui_->Messages[0])), U("ファイルの末尾です"));
  QVERIFY(f.isVisible());
  // Caps Lock on: the key, not its letter.
  QTest::keyClick(l, Qt::Key_Z, Qt::ShiftModifier);
  QCOMPARE(ui_->Messages.size(), 2u);
  QCOMPARE(QString::fromStdString(ToUtf8(ui_->Messages[1])), U("ファイルの先頭です"));
  QVERIFY(f.isVisible());
  QCOMPARE(List(1)->count(), 5);
}

QTEST_MAIN(TForm2Test)
#include "tform2_test.moc"

