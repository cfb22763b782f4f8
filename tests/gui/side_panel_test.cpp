// The side windows on a screen of a given size (the offscreen platform's
// screen, set by ctest): in the main window's side panel where the screen
// leaves them no free side, as windows where it does; the clerk's undocking
// and docking, kept in the settings; the keys of a docked window.
//   QUILLET_SCREEN: the screen the test was started on ("1366x768")
//   QUILLET_SIDE_WINDOWS: where the windows go on it ("panel" or "windows")
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "problem_list_window.hpp"
#include "side_panel.hpp"
#include "support/clinic.hpp"
#include "tform1.hpp"
#include "tform2.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

QRect OnScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

}  // namespace

class SidePanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void theScreenDecidesWhereTheSideWindowsGo();
  void theClerksUndockingIsKept_data();
  void theClerksUndockingIsKept();
  void aDockedWindowKeepsItsKeys();

 private:
  // A main window over the clinic's two receipts, placed as at a start with `settings`.
  void Open();
  QDockWidget* DockOf(QWidget& window) const { return window_->Panel().DockOf(window); }
  // b and p: both side windows open.
  void OpenBoth();
  bool ScreenDocks() const { return qEnvironmentVariable("QUILLET_SIDE_WINDOWS") == QLatin1String("panel"); }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QSettings> settings_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<Form1Model> model_;
  std::unique_ptr<gui::TForm1> window_;
};

void SidePanelTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // The screen ctest asked for: a test on another screen would prove nothing.
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  QCOMPARE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), qEnvironmentVariable("QUILLET_SCREEN"));
  QVERIFY(QDir(dir_->path()).mkpath("kvz/work"));
  setenv("QUILLET_DRIVE_C", dir_->path().toStdString().c_str(), 1);
  std::string fee = "SI,80,1,120002910,,68,1,,,,,,";
  for (int day = 1; day <= 31; ++day) fee += day == 5 ? ",1" : ",";
  const std::string header = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\nh7\r\n";
  quillet::test::ClinicFixture(dir_->path().toStdString())
      .File("kvz.ini", "wpath=kvz/work/\r\neditor=ed\r\n")
      .File("kvz/work/yak.csv", "処方箋料,x68,120002910,0,0\r\n")
      .File("kvz/work/drdi.csv", "")
      .File("kvz/work/comment.yak", "%comments\r\n")
      .File("kvz/work/drdisy.csv", "アムロジピン,8833421\r\n")
      .File("kvz/work/Syoho1005.txt", "青木 健一\r\n" + header + "1) アムロジピン錠\r\n&\r\n")
      .File("kvz/work/claim.uke", "RE,1,1112,202610,青木　健一,1,19600101,70,,,,,,1001,\r\n"
                                  "SY,5319009,20261001,1,,,,,\r\n" + fee + ",\r\n"
                                  "RE,2,1112,202610,石川　由美子,2,19700101,70,,,,,,1002,\r\n"
                                  "SY,5319009,20261001,1,,,,,\r\n" + fee + ",\r\n");
  settings_ = std::make_unique<QSettings>(dir_->filePath("quillet.ini"), QSettings::IniFormat);
  Open();
}

void SidePanelTest::Open() {
  window_.reset();
  model_.reset();
  ui_ = std::make_unique<RecordingUi>();
  model_ = std::make_unique<Form1Model>(*ui_, *ui_);
  model_->SetCurrentFolder(dir_->path().toStdString());
  model_->FormCreate(ToSjis("kvz/work/claim.uke"));
  window_ = std::make_unique<gui::TForm1>(*model_);
  // As the program starts: where the window fits (maximised on a small
  // screen), the side windows as the clerk last chose.
  window_->RememberGeometryIn(*settings_);
  window_->RememberSidePanelIn(*settings_);
  window_->Render();
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void SidePanelTest::OpenBoth() {
  QTest::keyClick(window_->windowHandle(), 'b');
  QVERIFY(window_->Form2View().isVisible());
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_->windowHandle(), 'p');
  QVERIFY(window_->ProblemList() && window_->ProblemList()->isVisible());
  QApplication::processEvents();
}

void SidePanelTest::cleanup() {
  window_.reset();
  model_.reset();
  ui_.reset();
  settings_.reset();
  dir_.reset();
  unsetenv("QUILLET_DRIVE_C");
}

void SidePanelTest::theScreenDecidesWhereTheSideWindowsGo() {
  QCOMPARE(window_->SidePanelChosen(), gui::SidePanelChoice::Auto);
  OpenBoth();
  gui::TForm2& prescriptions = window_->Form2View();
  gui::ProblemListWindow& list = *window_->ProblemList();
  QCOMPARE(window_->Panel().Docked(), ScreenDocks());
  QCOMPARE(window_->SidePanelAction()->isChecked(), ScreenDocks());
  for (QWidget* side : {static_cast<QWidget*>(&prescriptions), static_cast<QWidget*>(&list)}) {
    QCOMPARE(side->isWindow(), !ScreenDocks());
    QCOMPARE(window_->Panel().Holds(side), ScreenDocks());
    QCOMPARE(DockOf(*side)->isVisible(), ScreenDocks());
  }
  // Docked or not, the two stand apart, and apart from the patient and the diseases.
  const QRect first = ScreenDocks() ? OnScreen(DockOf(prescriptions)) : prescriptions.frameGeometry();
  const QRect second = ScreenDocks() ? OnScreen(DockOf(list)) : list.frameGeometry();
  QVERIFY(!first.intersects(second));
  for (const char* kept : {"LeftColumnScroll", "StringGrid3"}) {
    const QRect part = OnScreen(window_->findChild<QWidget*>(QString::fromLatin1(kept)));
    QVERIFY2(!first.intersects(part) && !second.intersects(part), kept);
  }
  if (ScreenDocks()) {
    // In the main window, beside the grids: the detail lines stay in sight
    // whole (narrower, scrolling sideways themselves), the grids' column
    // needs no scrolling.
    const QRect detail = OnScreen(window_->findChild<QWidget*>(QStringLiteral("StringGrid1")));
    auto* grids = window_->findChild<QScrollArea*>(QStringLiteral("Form1Scroll"));
    QVERIFY(OnScreen(grids).contains(detail));
    QVERIFY(!first.intersects(detail) && !second.intersects(detail));
    QVERIFY(window_->geometry().contains(first) && window_->geometry().contains(second));
  } else {
    QCOMPARE(prescriptions.windowType(), Qt::Dialog);
    QCOMPARE(list.windowType(), Qt::Dialog);
  }
  // Nothing was chosen: the next screen decides again.
  QVERIFY(!settings_->contains(QString::fromLatin1(gui::kSidePanelKey)));
}

void SidePanelTest::theClerksUndockingIsKept_data() {
  QTest::addColumn<bool>("button");  // the dock's float button, else a double click on its title
  QTest::newRow("double click on the title") << false;
  QTest::newRow("float button") << true;
}

void SidePanelTest::theClerksUndockingIsKept() {
  QFETCH(bool, button);
  OpenBoth();
  // Docked by the menu where the screen would not: kept as the clerk's choice.
  if (!window_->Panel().Docked()) window_->SidePanelAction()->trigger();
  QVERIFY(window_->Panel().Docked());
  QCOMPARE(settings_->value(QString::fromLatin1(gui::kSidePanelKey)).toString(), ScreenDocks() ? QString() : "panel");
  gui::TForm2& prescriptions = window_->Form2View();
  QDockWidget* dock = DockOf(prescriptions);
  QVERIFY(dock->isVisible());
  if (button) {
    auto* floating = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
    QVERIFY(floating && floating->isVisible());
    QTest::mouseClick(floating, Qt::LeftButton);
  } else {
    QTest::mouseDClick(dock, Qt::LeftButton, {}, QPoint(dock->width() / 3, 4));
  }
  // Both go back to being windows of the main window, still open.
  QVERIFY(!window_->Panel().Docked());
  QVERIFY(!window_->SidePanelAction()->isChecked());
  for (QWidget* side : {static_cast<QWidget*>(&prescriptions), static_cast<QWidget*>(window_->ProblemList())}) {
    QVERIFY(side->isWindow());
    QVERIFY(side->isVisible());
    QCOMPARE(side->windowType(), Qt::Dialog);
    QCOMPARE(side->parentWidget(), window_.get());
    QVERIFY(!DockOf(*side)->isVisible());
  }
  QCOMPARE(settings_->value(QString::fromLatin1(gui::kSidePanelKey)).toString(), QStringLiteral("windows"));
  // The next start keeps them windows, whatever the screen.
  Open();
  QCOMPARE(window_->SidePanelChosen(), gui::SidePanelChoice::Windows);
  OpenBoth();
  QVERIFY(!window_->Panel().Docked());
  QVERIFY(window_->Form2View().isWindow());
  // The menu docks them again, at once and at the next start.
  window_->SidePanelAction()->trigger();
  QVERIFY(window_->Panel().Docked());
  QVERIFY(DockOf(window_->Form2View())->isVisible() && DockOf(*window_->ProblemList())->isVisible());
  Open();
  QCOMPARE(window_->SidePanelChosen(), gui::SidePanelChoice::Panel);
}

void SidePanelTest::aDockedWindowKeepsItsKeys() {
  settings_->setValue(QString::fromLatin1(gui::kSidePanelKey), QStringLiteral("panel"));
  Open();
  OpenBoth();
  QVERIFY(window_->Panel().Docked());
  // Typed into the list's search box, a letter is text, not the main window's key.
  auto* search = window_->ProblemList()->findChild<QLineEdit*>(QStringLiteral("Search"));
  search->setFocus();
  QTRY_VERIFY(search->hasFocus());
  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(search->text(), QStringLiteral("x"));
  QCOMPARE(model_->Snapshot().CurrentReceipt, 0);
  // The wheel over the docked list scrolls the list, never the detail row.
  QWidget* table = window_->ProblemList()->findChild<QWidget*>(QStringLiteral("ProblemTable"));
  const int row = model_->Snapshot().DetailGrid.Row;
  const QPoint inside = table->rect().center();
  QWheelEvent wheel(inside, table->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(table, &wheel);
  QCOMPARE(model_->Snapshot().DetailGrid.Row, row);
  // In the prescriptions' list x is the next receipt, for both windows.
  QListWidget* lines = window_->Form2View().List(1);
  lines->setFocus();
  QTRY_VERIFY(lines->hasFocus());
  QTest::keyClick(window_->windowHandle(), 'x');
  QCOMPARE(model_->Snapshot().CurrentReceipt, 1);
  QVERIFY(window_->Form2View().isVisible());
  // The dock's close button closes its window, as Escape there does.
  QDockWidget* dock = DockOf(window_->Form2View());
  QVERIFY(dock->close() == false);
  QVERIFY(!model_->Snapshot().Prescriptions.Visible);
  QVERIFY(!dock->isVisible());
  // b in the main window's grid brings it back into its dock.
  window_->findChild<QWidget*>(QStringLiteral("StringGrid1"))->setFocus();
  QTRY_VERIFY(window_->findChild<QWidget*>(QStringLiteral("StringGrid1"))->hasFocus());
  QTest::keyClick(window_->windowHandle(), 'b');
  QVERIFY(dock->isVisible());
  QVERIFY(window_->Form2View().isVisible());
}

QTEST_MAIN(SidePanelTest)
#include "side_panel_test.moc"
