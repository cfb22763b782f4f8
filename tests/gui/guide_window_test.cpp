// The guide window: Escape and Ctrl+W close it, the search finds every place
// of a text in turn, its pictures fit the window, and it is placed whole on
// the screen.
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QtTest>
#include <memory>

#include "guide_window.hpp"

using namespace quillet;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The widest picture of the guide as the document lays it out, and how many there are.
std::pair<qreal, int> WidestPicture(const QTextDocument& doc) {
  qreal widest = 0;
  int count = 0;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        ++count;
        widest = std::max(widest, it.fragment().charFormat().toImageFormat().width());
      }
  return {widest, count};
}

}  // namespace

class GuideWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void escapeAndCtrlWClose_data();
  void escapeAndCtrlWClose();
  void theSearchFindsEachPlaceInTurnAndSaysWhenThereIsNone();
  void picturesAreNeverWiderThanTheWindow();
  void placedWholeOnTheScreen();

 private:
  std::unique_ptr<gui::GuideWindow> window_;
};

void GuideWindowTest::init() {
  window_ = std::make_unique<gui::GuideWindow>(QString::fromUtf8(QUILLET_GUIDE_DIR));
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void GuideWindowTest::cleanup() { window_.reset(); }

void GuideWindowTest::escapeAndCtrlWClose_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("inSearch");  // the focus in the search box, else in the text
  QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
  QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << false;
  QTest::newRow("Escape in the search") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
  QTest::newRow("Ctrl+W in the search") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
}

void GuideWindowTest::escapeAndCtrlWClose() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, inSearch);
  QWidget* focus = inSearch ? static_cast<QWidget*>(window_->SearchBox()) : window_->Browser();
  focus->setFocus();
  QTRY_VERIFY(focus->hasFocus());
  QTest::keyClick(focus, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
  QVERIFY(!window_->isVisible());
}

void GuideWindowTest::theSearchFindsEachPlaceInTurnAndSaysWhenThereIsNone() {
  const QString plain = window_->Browser()->toPlainText();
  const qsizetype places = plain.count(QStringLiteral("kvz.ini"));
  QVERIFY(places > 2);
  // Ctrl+F goes to the search box.
  window_->Browser()->setFocus();
  QTest::keyClick(window_->Browser(), Qt::Key_F, Qt::ControlModifier);
  QTRY_VERIFY(window_->SearchBox()->hasFocus());
  QTest::keyClicks(window_->SearchBox(), QStringLiteral("kvz.ini"));
  QList<int> found;
  for (qsizetype i = 0; i < places; ++i) {
    QTest::keyClick(window_->SearchBox(), Qt::Key_Return);
    QCOMPARE(window_->Browser()->textCursor().selectedText(), QStringLiteral("kvz.ini"));
    found << window_->Browser()->textCursor().selectionStart();
  }
  // Every place once, in order; then round to the first.
  for (qsizetype i = 1; i < found.size(); ++i) QVERIFY(found[i] > found[i - 1]);
  QTest::keyClick(window_->SearchBox(), Qt::Key_Return);
  QCOMPARE(window_->Browser()->textCursor().selectionStart(), found.first());
  // Shift+F3 goes back round to the last.
  QTest::keyClick(window_->SearchBox(), Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(window_->Browser()->textCursor().selectionStart(), found.last());
  QVERIFY(window_->SearchResult()->text().isEmpty());
  window_->SearchBox()->setText(U("ガイドにない言葉ｘｙｚ"));
  QTest::keyClick(window_->SearchBox(), Qt::Key_Return);
  QCOMPARE(window_->SearchResult()->text(), U("見つかりません"));
}

void GuideWindowTest::picturesAreNeverWiderThanTheWindow() {
  for (int width : {1400, 900, 520}) {
    window_->resize(width, 700);
    QTRY_COMPARE(window_->width(), width);
    const auto [widest, count] = WidestPicture(*window_->Browser()->document());
    QVERIFY(count >= 5);
    QVERIFY2(widest > 0 && widest <= window_->Browser()->viewport()->width(),
             qPrintable(QStringLiteral("%1 in %2").arg(widest).arg(window_->Browser()->viewport()->width())));
    // Never blown up beyond their own size (1379 pixels wide).
    QVERIFY(widest <= 1379);
  }
}

void GuideWindowTest::placedWholeOnTheScreen() {
  const QMargins frame(4, 32, 4, 4);
  struct Case {
    QRect available;
    QSize wanted;
  };
  const Case cases[] = {
      {QRect(0, 0, 1920, 1040), QSize(960, 800)},
      {QRect(0, 0, 1024, 600), QSize(960, 800)},       // a small screen: shrunk
      {QRect(1920, 0, 1280, 1024), QSize(960, 800)},   // a second screen to the right
      {QRect(0, 40, 1366, 728), QSize(960, 800)},      // a task bar at the top
      {QRect(-1280, 100, 1280, 900), QSize(960, 800)},  // a screen to the left
  };
  for (const Case& c : cases) {
    const QRect placed = gui::GuideWindow::PlaceOn(c.available, c.wanted, frame);
    QVERIFY2(c.available.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                           .arg(placed.width()).arg(placed.height())));
    const QSize inner = placed.size().shrunkBy(frame);
    QVERIFY(inner.width() <= c.wanted.width() && inner.height() <= c.wanted.height());
    // As large as wanted where the screen has the room.
    if (c.available.width() >= c.wanted.width() + 8) QCOMPARE(inner.width(), c.wanted.width());
  }
}

QTEST_MAIN(GuideWindowTest)
#include "guide_window_test.moc"
