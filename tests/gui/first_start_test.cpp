// A setup that is not right yet, as the window shows it: the first start
// without kvz.ini (where it looked, what the file is, the clinic's folder
// chosen and remembered, the demo), the banner of a missing master, and an
// editor that cannot be told the receipt's line.
#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "first_start_window.hpp"
#include "support/clinic.hpp"
#include "support/files.hpp"
#include "tform1.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::string Claims() {
  return quillet::test::WithClosingRecord(
      "IR,1,13,1,1234567,,テスト医院,202611,00,\r\n"
      "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
      "SI,11,1,111000110,,288,1,\r\n");
}

}  // namespace

class FirstStartTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void theWindowSaysWhereItLookedAndWhatKvzIniIs();
  void theChosenClinicFolderIsRememberedAndNoKvzIniWritten();
  void aFolderWithoutKvzIniIsSaidInTheWindow();
  void theDemoOpensOnItsOwnDriveC();
  void closedNothingIsRemembered();
  void withoutADemoItsButtonSaysWhereItLooked();
  void aMissingMasterIsNamedInABanner();
  void anEditorWithoutLinesOpensTheFileAndTheStatusLineNamesTheLine();
  void theFileMenuChoosesTheClinicFolderAgain();

 private:
  // The window over a model started in `folder` (relative paths there).
  void Start(const QString& folder, const std::string& argument);
  // Offers the first start, answering it with `answer` once the window shows.
  bool Offer(const std::function<void(gui::FirstStartWindow&)>& answer, const QString& demo = {},
             const QString& claim = {}, bool asked = false);
  QString Title() const { return window_->windowTitle(); }

  std::unique_ptr<QTemporaryDir> dir_;
  QString empty_, clinic_;  // a folder without kvz.ini, and the clinic's
  std::unique_ptr<QSettings> settings_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<Form1Model> model_;
  std::unique_ptr<gui::TForm1> window_;
  QString before_;
};

void FirstStartTest::init() {
  before_ = QDir::currentPath();
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  empty_ = dir_->filePath(QStringLiteral("unzipped"));
  clinic_ = dir_->filePath(U("医院"));
  QVERIFY(QDir().mkpath(empty_));
  quillet::test::ClinicFixture clinic(std::filesystem::path(clinic_.toStdU16String()));
  clinic.Standard().Claim(Claims());
  settings_ = std::make_unique<QSettings>(dir_->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
  Start(empty_, "");
}

void FirstStartTest::Start(const QString& folder, const std::string& argument) {
  window_.reset();
  model_.reset();
  ui_ = std::make_unique<RecordingUi>();
  model_ = std::make_unique<Form1Model>(*ui_, *ui_);
  model_->SetCurrentFolder(std::filesystem::path(folder.toStdU16String()));
  model_->FormCreate(argument);
  window_ = std::make_unique<gui::TForm1>(*model_);
  window_->Render();
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FirstStartTest::cleanup() {
  window_.reset();
  model_.reset();
  ui_.reset();
  settings_.reset();
  QDir::setCurrent(before_);
  dir_.reset();
}

bool FirstStartTest::Offer(const std::function<void(gui::FirstStartWindow&)>& answer, const QString& demo,
                           const QString& claim, bool asked) {
  auto restart = [this](const QString& file) {
    // The program's model reads from the process's current folder, which the choice set.
    model_->SetCurrentFolder(std::filesystem::path(QDir::currentPath().toStdU16String()));
    model_->FormCreate(ToSjis(file.toStdString()));
    window_->Render();
  };
  return gui::OfferFirstStart(*model_, window_.get(), settings_.get(), {}, demo, claim, restart,
                              [&](gui::FirstStartWindow& w) {
                                w.show();
                                QVERIFY(QTest::qWaitForWindowExposed(&w));
                                answer(w);
                              },
                              asked);
}

// Not a bare box: a window naming the full path it looked at, what kvz.ini
// holds (the working folder) and that it is never written.
void FirstStartTest::theWindowSaysWhereItLookedAndWhatKvzIniIs() {
  const QString looked = QDir::toNativeSeparators(QDir(empty_).absoluteFilePath(QStringLiteral("kvz.ini")));
  QCOMPARE(QString::fromStdU16String(model_->Snapshot().SettingsMissingAt.u16string()), looked);
  bool shown = false;
  Offer([&](gui::FirstStartWindow& w) {
    shown = true;
    const QString text = w.Text()->text();
    QVERIFY2(text.contains(looked.toHtmlEscaped()), qPrintable(text));
    QVERIFY(text.contains(U("作業フォルダー")));
    QVERIFY(text.contains(QStringLiteral("wpath=")));
    QVERIFY(text.contains(U("書き換えたり作ったりすることはありません")));
    QVERIFY(w.ChooseButton()->isEnabled());
    QVERIFY(!w.DemoButton()->isEnabled());  // no demo offered here
    w.CloseButton()->click();
  });
  QVERIFY(shown);
  // With kvz.ini in place nothing is offered.
  Start(clinic_, "");
  QVERIFY(!Offer([](gui::FirstStartWindow&) { QFAIL("offered with kvz.ini in place"); }));
}

// The clinic's folder chosen: the model starts there (the receipts show), it
// is remembered for the next start, and no kvz.ini is written anywhere.
void FirstStartTest::theChosenClinicFolderIsRememberedAndNoKvzIniWritten() {
  Start(empty_, "work/jcsvs.uke");
  QVERIFY(Offer([&](gui::FirstStartWindow& w) {
    w.AskForFolder = [&](const QString&) { return clinic_; };
    w.ChooseButton()->click();
    QCOMPARE(w.Chosen(), gui::FirstStartWindow::Choice::ClinicFolder);
  }, {}, QStringLiteral("work/jcsvs.uke")));
  QCOMPARE(Title(), U("jcsvs.uke 1/1 - Quillet"));
  QCOMPARE(U(ToUtf8(model_->Snapshot().WorkPath).c_str()), QStringLiteral("work/"));
  QCOMPARE(QDir::cleanPath(QDir::currentPath()), QDir::cleanPath(clinic_));
  QCOMPARE(settings_->value(QString::fromLatin1(gui::kClinicFolderKey)).toString(), QDir::toNativeSeparators(clinic_));
  QVERIFY(!QFileInfo::exists(QDir(empty_).filePath(QStringLiteral("kvz.ini"))));
  // The next start from the unzipped folder goes to the clinic's.
  QCOMPARE(gui::ClinicFolderToStartIn(empty_, *settings_), QDir::toNativeSeparators(clinic_));
  QCOMPARE(gui::ClinicFolderToStartIn(clinic_, *settings_), clinic_);
  // A remembered folder that lost its kvz.ini is passed over.
  QVERIFY(QFile::remove(QDir(clinic_).filePath(QStringLiteral("kvz.ini"))));
  QCOMPARE(gui::ClinicFolderToStartIn(empty_, *settings_), QString());
}

// A folder without kvz.ini is refused in the window itself, naming the file
// looked for; a cancelled folder dialog changes nothing; the window stays.
void FirstStartTest::aFolderWithoutKvzIniIsSaidInTheWindow() {
  QVERIFY(!Offer([&](gui::FirstStartWindow& w) {
    w.AskForFolder = [&](const QString&) { return QString(); };
    w.ChooseButton()->click();
    QVERIFY(w.isVisible());
    QVERIFY(!w.Problem()->isVisible());
    w.AskForFolder = [&](const QString&) { return empty_; };
    w.ChooseButton()->click();
    QVERIFY(w.isVisible());
    QCOMPARE(w.Chosen(), gui::FirstStartWindow::Choice::None);
    QVERIFY(w.Problem()->isVisible());
    QVERIFY(w.Problem()->text().startsWith(QDir::toNativeSeparators(QDir(empty_).filePath(QStringLiteral("kvz.ini")))));
    w.CloseButton()->click();
  }));
  QVERIFY(!settings_->contains(QString::fromLatin1(gui::kClinicFolderKey)));
}

// The demo opens its claim file on the drive C its folder stands for; it is
// not remembered as the clinic.
void FirstStartTest::theDemoOpensOnItsOwnDriveC() {
  const QByteArray drive = qgetenv("QUILLET_DRIVE_C");
  QVERIFY(Offer(
      [&](gui::FirstStartWindow& w) {
        QVERIFY(w.DemoButton()->isEnabled());
        w.DemoButton()->click();
      },
      QString::fromUtf8(QUILLET_DEMO_DIR)));
  QVERIFY2(Title().startsWith(QStringLiteral("jcsvs.uke 1/")), qPrintable(Title()));
  QVERIFY(model_->Snapshot().ReceiptCount > 1);
  QCOMPARE(QDir::cleanPath(QString::fromLocal8Bit(qgetenv("QUILLET_DRIVE_C"))),
           QDir::cleanPath(QString::fromUtf8(QUILLET_DEMO_DIR) + QStringLiteral("/c")));
  QVERIFY(!settings_->contains(QString::fromLatin1(gui::kClinicFolderKey)));
  if (drive.isNull())
    qunsetenv("QUILLET_DRIVE_C");
  else
    qputenv("QUILLET_DRIVE_C", drive);
}

void FirstStartTest::closedNothingIsRemembered() {
  QVERIFY(!Offer([](gui::FirstStartWindow& w) { w.CloseButton()->click(); }));
  QVERIFY(!settings_->contains(QString::fromLatin1(gui::kClinicFolderKey)));
  QCOMPARE(model_->Snapshot().ReceiptCount, 0);
  QCOMPARE(QDir::currentPath(), before_);
}

void FirstStartTest::withoutADemoItsButtonSaysWhereItLooked() {
  gui::FirstStartWindow w({QStringLiteral("/x/kvz.ini")}, QString());
  QVERIFY(!w.DemoButton()->isEnabled());
  for (const QString& place : gui::DemoCandidates())
    QVERIFY2(w.DemoButton()->toolTip().contains(QDir::toNativeSeparators(place)), qPrintable(w.DemoButton()->toolTip()));
}

// The banner over the columns names a missing master with its full path and
// what is left unmarked, and the receipt is shown; with every master it is hidden.
void FirstStartTest::aMissingMasterIsNamedInABanner() {
  Start(clinic_, "work/jcsvs.uke");
  QVERIFY(!window_->MastersBanner()->isVisible());
  QVERIFY(QFile::remove(QDir(clinic_).filePath(QStringLiteral("work/yak.csv"))));
  Start(clinic_, "work/jcsvs.uke");
  QVERIFY(window_->MastersBanner()->isVisible());
  const QString banner = window_->MastersBanner()->text();
  QVERIFY2(banner.startsWith(U("yak.csvが見つかりません")), qPrintable(banner));
  QVERIFY(banner.contains(QDir::toNativeSeparators(QDir(clinic_).absoluteFilePath(QStringLiteral("work/yak.csv")))));
  QVERIFY(banner.contains(U("「マスタにないコード」の印は付けていません")));
  QCOMPARE(Title(), U("jcsvs.uke 1/1 - Quillet"));
}

// Notepad opens the claim file without a line: the status line says where the receipt starts.
void FirstStartTest::anEditorWithoutLinesOpensTheFileAndTheStatusLineNamesTheLine() {
  quillet::test::ClinicFixture clinic(std::filesystem::path(clinic_.toStdU16String()));
  clinic.Settings("work/", "notepad.exe");
  Start(clinic_, "work/jcsvs.uke");
  QTest::keyClick(window_->windowHandle(), Qt::Key_F);
  QCOMPARE(ui_->Launches.size(), 1u);
  QCOMPARE(ui_->Launches[0].Arguments, std::vector<std::string>{"work/jcsvs.uke"});
  QCOMPARE(window_->StatusLine()->text(),
           U("このエディタは行を指定して開けないため、ファイルの先頭から開きます。このレセは 2 行目からです"));
}

// ファイル > 医院のフォルダー opens the same window where kvz.ini was found,
// without "not found", and moves to the folder chosen there.
void FirstStartTest::theFileMenuChoosesTheClinicFolderAgain() {
  const QString other = dir_->filePath(QStringLiteral("other"));
  quillet::test::ClinicFixture(std::filesystem::path(other.toStdU16String())).Settings("elsewhere/");
  Start(clinic_, "work/jcsvs.uke");
  bool offered = false;
  window_->ChooseClinicFolder = [&] {
    offered = Offer(
        [&](gui::FirstStartWindow& w) {
          QVERIFY(!w.Text()->text().contains(U("探した場所")));
          w.AskForFolder = [&](const QString&) { return other; };
          w.ChooseButton()->click();
        },
        {}, {}, true);
  };
  QAction* action = window_->MenuBar()->findChild<QAction*>(QStringLiteral("ClinicFolderAction"));
  QVERIFY(action);
  QCOMPARE(action->text(), U("医院のフォルダー(&K)..."));
  action->trigger();
  QVERIFY(offered);
  QCOMPARE(U(ToUtf8(model_->Snapshot().WorkPath).c_str()), QStringLiteral("elsewhere/"));
  QCOMPARE(settings_->value(QString::fromLatin1(gui::kClinicFolderKey)).toString(), QDir::toNativeSeparators(other));
}

QTEST_MAIN(FirstStartTest)
#include "first_start_test.moc"
