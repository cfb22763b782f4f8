// The main window as a desktop program: its menu bar and Alt keys, Ctrl+A
// where text is selected, opening a claim file by the file dialog, the recent
// files, a dropped file and after a folder import, and what the window says
// when no claim file is open.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <string>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "support/clinic.hpp"
#include "support/files.hpp"
#include "tform1.hpp"
#include "tform2.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A claim file of one receipt per patient name.
std::string Claims(std::initializer_list<const char*> patients) {
  std::string text = "IR,1,13,1,1234567,,テスト医院,202611,00,\r\n";
  int n = 1;
  for (const char* patient : patients) {
    text += "RE," + std::to_string(n) + ",1112,202610," + patient + ",1,19600101,70,,,,,,100" + std::to_string(n) + ",\r\n";
    text += "SI,11,1,111000110,,288,1,\r\n";
    ++n;
  }
  return quillet::test::WithClosingRecord(text);
}

}  // namespace

class MenuAndFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void altKeysOpenTheirMenusAndRunNoShortcut_data();
  void altKeysOpenTheirMenusAndRunNoShortcut();
  void ctrlAMovesReceiptsInTheGridOnly_data();
  void ctrlAMovesReceiptsInTheGridOnly();
  void inputMethodLeavesTheGridsKeysToTheShortcuts();
  void ctrlOOpensTheChosenFileAndRemembersFolderAndRecentFiles();
  void recentFilesAreKeptNewestFirstWithoutRepeats();
  void aDroppedFileIsOpened();
  void folderImportReopensTheFileOnShow();
  void withoutAClaimFileTheStatusLineSaysHowToOpenOne();
  void theStatusLineSaysTheEarlierMonthsRead();

 private:
  // A window over a model started with `argument` as the claim file.
  void Start(const std::string& argument);
  QString Patient() const { return window_->findChild<QLineEdit*>(QStringLiteral("Edit5"))->text(); }
  QString Native(const QString& relative) const {
    return QDir::toNativeSeparators(QDir(dir_->path()).absoluteFilePath(relative));
  }
  QMenu* Menu(const char* name) const { return window_->MenuBar()->findChild<QMenu*>(QString::fromLatin1(name)); }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<quillet::test::ClinicFixture> clinic_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<Form1Model> model_;
  std::unique_ptr<gui::TForm1> window_;
};

void MenuAndFilesTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  clinic_ = std::make_unique<quillet::test::ClinicFixture>(dir_->path().toStdString());
  clinic_->Standard().Claim(Claims({"山田　太郎", "鈴木　花子"}));
  Start("work/jcsvs.uke");
}

void MenuAndFilesTest::Start(const std::string& argument) {
  window_.reset();
  model_.reset();
  ui_ = std::make_unique<RecordingUi>();
  model_ = std::make_unique<Form1Model>(*ui_, *ui_);
  model_->SetCurrentFolder(dir_->path().toStdString());
  model_->FormCreate(argument);
  window_ = std::make_unique<gui::TForm1>(*model_);
  window_->Render();
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void MenuAndFilesTest::cleanup() {
  window_.reset();
  model_.reset();
  ui_.reset();
  clinic_.reset();
  dir_.reset();
}

// Alt and a menu's letter opens the menu, as on Windows: Alt+F never starts
// the editor (f), nor any other shortcut.
void MenuAndFilesTest::altKeysOpenTheirMenusAndRunNoShortcut_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("title");
  QTest::newRow("Alt+F") << int(Qt::Key_F) << "FileMenu" << U("ファイル(&F)");
  QTest::newRow("Alt+V") << int(Qt::Key_V) << "ViewMenu" << U("表示(&V)");
  QTest::newRow("Alt+C") << int(Qt::Key_C) << "CheckMenu" << U("点検(&C)");
  QTest::newRow("Alt+H") << int(Qt::Key_H) << "HelpMenu" << U("ヘルプ(&H)");
}

void MenuAndFilesTest::altKeysOpenTheirMenusAndRunNoShortcut() {
  QFETCH(int, key);
  QFETCH(QString, menu);
  QFETCH(QString, title);
  QMenu* opened = window_->MenuBar()->findChild<QMenu*>(menu);
  QVERIFY(opened);
  QCOMPARE(opened->title(), title);
  const QString before = window_->windowTitle();
  QTest::keyClick(window_->windowHandle(), static_cast<Qt::Key>(key), Qt::AltModifier);
  QTRY_VERIFY(opened->isVisible());
  QTest::keyClick(opened, Qt::Key_Escape);
  QTRY_VERIFY(!opened->isVisible());
  QCOMPARE(ui_->Launches.size(), 0u);
  QCOMPARE(ui_->Messages.size(), 0u);
  QCOMPARE(window_->windowTitle(), before);
  QVERIFY(!window_->Form2View().isVisible());
}

// Ctrl+A is the next receipt in the grids; where text is selected it selects
// all of it and the receipt stays.
void MenuAndFilesTest::ctrlAMovesReceiptsInTheGridOnly_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<bool>("moves");
  QTest::newRow("detail grid") << "StringGrid1" << true;
  QTest::newRow("disease grid") << "StringGrid3" << true;
  QTest::newRow("patient name box") << "Edit5" << false;
  QTest::newRow("chart-number box") << "Edit21" << false;
}

void MenuAndFilesTest::ctrlAMovesReceiptsInTheGridOnly() {
  QFETCH(QString, focus);
  QFETCH(bool, moves);
  auto* target = window_->findChild<QWidget*>(focus);
  QVERIFY(target);
  if (auto* box = qobject_cast<QLineEdit*>(target); box && box->text().isEmpty()) box->setText(QStringLiteral("1002"));
  target->setFocus();
  QTRY_VERIFY(target->hasFocus());
  QTest::keyClick(window_->windowHandle(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(window_->windowTitle(), moves ? U("jcsvs.uke 2/2 - Quillet") : U("jcsvs.uke 1/2 - Quillet"));
  if (auto* box = qobject_cast<QLineEdit*>(target)) {
    QVERIFY(!box->text().isEmpty());
    QCOMPARE(box->selectedText(), box->text());
  }
}

// The grids take no input method, so that a Japanese one switched on leaves
// x to the shortcut; a letter it still commits there (ｘ, X) acts as the key,
// a kana does nothing. The boxes keep it for typing.
void MenuAndFilesTest::inputMethodLeavesTheGridsKeysToTheShortcuts() {
  for (const char* name : {"StringGrid1", "StringGrid2", "StringGrid3"})
    QVERIFY2(!window_->findChild<QWidget*>(QString::fromLatin1(name))->testAttribute(Qt::WA_InputMethodEnabled), name);
  QVERIFY(window_->findChild<QWidget*>(QStringLiteral("Edit21"))->testAttribute(Qt::WA_InputMethodEnabled));
  auto* grid = window_->findChild<QWidget*>(QStringLiteral("StringGrid1"));
  const struct {
    QString Commit;
    QString Title;
  } commits[] = {
      {U("ｘ"), U("jcsvs.uke 2/2 - Quillet")},
      {U("あ"), U("jcsvs.uke 2/2 - Quillet")},
      {QStringLiteral("Z"), U("jcsvs.uke 1/2 - Quillet")},
  };
  for (const auto& c : commits) {
    QInputMethodEvent event;
    event.setCommitString(c.Commit);
    QApplication::sendEvent(grid, &event);
    QCOMPARE(window_->windowTitle(), c.Title);
  }
  QCOMPARE(ui_->Messages.size(), 0u);
}

// Ctrl+O asks for a file in the folder of the last one, opens what was chosen
// (any name: RECEIPTC.UKE in capitals, in another folder), and keeps it in
// the settings for the next start; a cancel changes nothing.
void MenuAndFilesTest::ctrlOOpensTheChosenFileAndRemembersFolderAndRecentFiles() {
  QSettings settings(dir_->filePath("settings.ini"), QSettings::IniFormat);
  window_->RememberFilesIn(settings);
  // The command line's file is the first recent one.
  QCOMPARE(window_->RecentFiles(), QStringList{Native("work/jcsvs.uke")});
  QStringList askedIn;
  QString answer;
  window_->AskForClaimFile = [&](const QString& folder) {
    askedIn << folder;
    return answer;
  };
  const QString before = window_->windowTitle();
  QTest::keyClick(window_->windowHandle(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(askedIn, QStringList{Native("work")});
  QCOMPARE(window_->windowTitle(), before);
  QCOMPARE(ui_->Messages.size(), 0u);

  quillet::test::WriteSjis(dir_->filePath("other/RECEIPTC.UKE").toStdString(), Claims({"佐藤　一郎"}));
  answer = dir_->filePath("other/RECEIPTC.UKE");
  window_->findChild<QAction*>(QStringLiteral("OpenAction"))->trigger();
  QCOMPARE(window_->windowTitle(), U("RECEIPTC.UKE 1/1 - Quillet"));
  QCOMPARE(Patient(), U(" 佐藤　一郎"));
  QCOMPARE(ui_->Messages.size(), 0u);
  QCOMPARE(window_->RecentFiles(), (QStringList{Native("other/RECEIPTC.UKE"), Native("work/jcsvs.uke")}));
  QCOMPARE(window_->LastFolder(), Native("other"));
  QTest::keyClick(window_->windowHandle(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(askedIn.last(), Native("other"));

  // A file that is not there is said, and the dialog still starts in its folder.
  answer = dir_->filePath("gone/jcsvs.uke");
  QTest::keyClick(window_->windowHandle(), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(ui_->Messages.size(), 1u);
  QCOMPARE(ui_->Details.size(), 1u);
  QCOMPARE(QString::fromStdString(ToUtf8(ui_->Details[0].second)), Native("gone/jcsvs.uke"));
  QCOMPARE(window_->LastFolder(), Native("gone"));

  // The next start finds them in the settings, and its recent-files menu opens them.
  settings.sync();
  Start("");
  QSettings again(dir_->filePath("settings.ini"), QSettings::IniFormat);
  window_->RememberFilesIn(again);
  QCOMPARE(window_->RecentFiles(), (QStringList{Native("other/RECEIPTC.UKE"), Native("work/jcsvs.uke")}));
  QCOMPARE(window_->LastFolder(), Native("gone"));
  const QList<QAction*> items = Menu("RecentMenu")->actions();
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[1]->text(), QStringLiteral("&2 ") + Native("work/jcsvs.uke"));
  items[1]->trigger();
  QCOMPARE(window_->windowTitle(), U("jcsvs.uke 1/2 - Quillet"));
  QCOMPARE(window_->RecentFiles(), (QStringList{Native("work/jcsvs.uke"), Native("other/RECEIPTC.UKE")}));
}

// Every way of opening a file puts it first; a file opened again moves up
// rather than being listed twice; the oldest go beyond kMaxRecentFiles.
void MenuAndFilesTest::recentFilesAreKeptNewestFirstWithoutRepeats() {
  const int files = gui::TForm1::kMaxRecentFiles + 2;
  for (int i = 0; i < files; ++i) {
    const QString name = QStringLiteral("f%1/jcsvs.uke").arg(i);
    quillet::test::WriteSjis(dir_->filePath(name).toStdString(), Claims({"山田　太郎"}));
    window_->OpenClaimFilePath(dir_->filePath(name));
  }
  QStringList expected;
  for (int i = files - 1; i > 1; --i) expected << Native(QStringLiteral("f%1/jcsvs.uke").arg(i));
  QCOMPARE(window_->RecentFiles(), expected);
  // The claim-file button's file, then one opened before again.
  QTest::keyClick(window_->windowHandle(), Qt::Key_1);
  window_->OpenClaimFilePath(dir_->filePath("f5/jcsvs.uke"));
  const QStringList recent = window_->RecentFiles();
  QCOMPARE(recent.size(), gui::TForm1::kMaxRecentFiles);
  QCOMPARE(recent.mid(0, 2), (QStringList{Native("f5/jcsvs.uke"), Native("work/jcsvs.uke")}));
  QCOMPARE(recent.count(Native("f5/jcsvs.uke")), 1);
  QCOMPARE(Menu("RecentMenu")->actions().size(), gui::TForm1::kMaxRecentFiles);
}

// A claim file dropped on the window is opened; a drag of no file is refused,
// and no box takes a file for text.
void MenuAndFilesTest::aDroppedFileIsOpened() {
  quillet::test::WriteSjis(dir_->filePath("other/jcsvk.uke").toStdString(), Claims({"佐藤　一郎", "高橋　次郎", "田中　三郎"}));
  QMimeData text;
  text.setText(QStringLiteral("jcsvk.uke"));
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &refused);
  QVERIFY(!refused.isAccepted());

  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(dir_->filePath("other/jcsvk.uke"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);
  QCOMPARE(window_->windowTitle(), U("jcsvk.uke 1/3 - Quillet"));
  QCOMPARE(Patient(), U(" 佐藤　一郎"));
  for (QLineEdit* box : window_->findChildren<QLineEdit*>()) QVERIFY2(!box->acceptDrops(), qPrintable(box->objectName()));
}

// After the folder import (r) the window shows the file as it now is, at the
// same receipt; without a copy nothing is read again.
void MenuAndFilesTest::folderImportReopensTheFileOnShow() {
  QTest::keyClick(window_->windowHandle(), Qt::Key_X);
  QCOMPARE(Patient(), U(" 鈴木　花子"));
  quillet::test::WriteSjis(dir_->filePath("src/jcsvs.uke").toStdString(),
                           Claims({"山田　太郎", "伊藤　三郎", "鈴木　花子"}));
  ui_->FolderAnswers = {dir_->filePath("src").toStdString()};
  QTest::keyClick(window_->windowHandle(), Qt::Key_R);
  QCOMPARE(ui_->Messages.size(), 1u);  // what was copied
  QCOMPARE(window_->windowTitle(), U("jcsvs.uke 2/3 - Quillet"));
  QCOMPARE(Patient(), U(" 伊藤　三郎"));
  // A file of fewer receipts now: its last.
  QTest::keyClick(window_->windowHandle(), Qt::Key_X);
  quillet::test::WriteSjis(dir_->filePath("src/jcsvs.uke").toStdString(), Claims({"山田　太郎"}));
  ui_->FolderAnswers = {dir_->filePath("src").toStdString()};
  QTest::keyClick(window_->windowHandle(), Qt::Key_R);
  QCOMPARE(window_->windowTitle(), U("jcsvs.uke 1/1 - Quillet"));
  // A folder with nothing to copy: the receipt on show stays as it is.
  QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("empty")));
  quillet::test::WriteSjis(dir_->filePath("work/jcsvs.uke").toStdString(), Claims({"別人　一郎", "別人　二郎"}));
  ui_->FolderAnswers = {dir_->filePath("empty").toStdString()};
  QTest::keyClick(window_->windowHandle(), Qt::Key_R);
  QCOMPARE(window_->windowTitle(), U("jcsvs.uke 1/1 - Quillet"));
  QCOMPARE(Patient(), U(" 山田　太郎"));
}

// Started without a claim file, the status line says how to open one; once a
// file is open it explains the rows again.
void MenuAndFilesTest::withoutAClaimFileTheStatusLineSaysHowToOpenOne() {
  Start("");
  QLabel* status = window_->StatusLine();
  QVERIFY2(status->text().contains(U("ファイル > 開く (Ctrl+O)")), qPrintable(status->text()));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Quillet"));
  window_->OpenClaimFilePath(dir_->filePath("work/jcsvs.uke"));
  QCOMPARE(window_->windowTitle(), U("jcsvs.uke 1/2 - Quillet"));
  QVERIFY2(!status->text().contains(U("Ctrl+O")), qPrintable(status->text()));
  // A file that could not be opened leaves none open: the hint again.
  window_->OpenClaimFilePath(dir_->filePath("work/none.uke"));
  QVERIFY2(status->text().contains(U("ファイル > 開く (Ctrl+O)")), qPrintable(status->text()));
}

// With earlier-claims=, a row without a note leaves the status line to say
// which earlier months the checks of the file read.
void MenuAndFilesTest::theStatusLineSaysTheEarlierMonthsRead() {
  clinic_->File("quillet.ini", "earlier-claims=claims\r\n");
  clinic_->File("claims/2610/jcsvs.uke", "IR,1,13,1,1234567,,テスト医院,202610,00,\r\n"
                                         "RE,1,1112,202609,別人　一郎,1,19600101,70,,,,,,9001,\r\n");
  Start("work/jcsvs.uke");
  QLabel* status = window_->StatusLine();
  QCOMPARE(status->text(), U("claims: 縦覧に 2026/10 の請求（1か月、1ファイル）を使います"));
}

QTEST_MAIN(MenuAndFilesTest)
#include "menu_and_files_test.moc"
