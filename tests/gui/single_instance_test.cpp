// One window per user: a second start hands its claim file to the running
// window, which opens it and comes forward, and ends; a name left by an
// instance that crashed does not keep the next one from starting.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "single_instance.hpp"
#include "support/clinic.hpp"
#include "support/files.hpp"
#include "tform1.hpp"

using namespace quillet;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::string Claims(const char* patient) {
  return quillet::test::WithClosingRecord(std::string("IR,1,13,1,1234567,,テスト医院,202611,00,\r\nRE,1,1112,202610,") +
                                          patient + ",1,19600101,70,,,,,,1001,\r\nSI,11,1,111000110,,288,1,\r\n");
}

// A later start's hand-over, from a thread of its own as from another process:
// the window's thread stays free to take it.
bool HandOverFromElsewhere(const QString& name, const QString& file) {
  bool handed = false;
  std::thread other([&] { handed = gui::SingleInstance(name).HandOver(file); });
  other.join();
  return handed;
}

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aSecondStartHandsItsFileOverAndTheWindowComesForward();
  void theProgramStartedAgainEndsAndItsFileIsShownHere();
  void withoutAFirstInstanceNothingIsHandedOver();
  void aLiveFirstInstanceIsNeverTakenOver();
#ifndef _WIN32
  void aNameLeftByACrashedInstanceDoesNotBlock();
#endif

 private:
  QString File(const char* name) const { return dir_->filePath(QStringLiteral("work/") + QString::fromLatin1(name)); }
  QString Title() const { return window_->windowTitle(); }

  std::unique_ptr<QTemporaryDir> dir_;
  QString name_;
  std::unique_ptr<gui::SingleInstance> first_;
  std::unique_ptr<RecordingUi> ui_;
  std::unique_ptr<Form1Model> model_;
  std::unique_ptr<gui::TForm1> window_;
};

void SingleInstanceTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  quillet::test::ClinicFixture clinic(dir_->path().toStdString());
  clinic.Standard().Claim(Claims("山田　太郎")).Claim(Claims("鈴木　花子"), "jcsvk.uke");
  // A channel of the test's own, never the user's.
  name_ = dir_->filePath(QStringLiteral("instance"));
  ui_ = std::make_unique<RecordingUi>();
  model_ = std::make_unique<Form1Model>(*ui_, *ui_);
  model_->SetCurrentFolder(dir_->path().toStdString());
  model_->FormCreate("work/jcsvs.uke");
  window_ = std::make_unique<gui::TForm1>(*model_);
  window_->Render();
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  first_ = std::make_unique<gui::SingleInstance>(name_);
  QVERIFY(first_->Listen());
  first_->Received = [this](const QString& file) { window_->ComeForward(file); };
}

void SingleInstanceTest::cleanup() {
  first_.reset();
  window_.reset();
  model_.reset();
  ui_.reset();
  dir_.reset();
}

void SingleInstanceTest::aSecondStartHandsItsFileOverAndTheWindowComesForward() {
  QCOMPARE(Title(), U("jcsvs.uke 1/1 - Quillet"));
  window_->showMinimized();
  QTRY_VERIFY(window_->isMinimized());
  QVERIFY(HandOverFromElsewhere(name_, File("jcsvk.uke")));
  QTRY_COMPARE(Title(), U("jcsvk.uke 1/1 - Quillet"));
  QVERIFY(!window_->isMinimized());
  QVERIFY(window_->isVisible());
  QCOMPARE(window_->RecentFiles().value(0), QDir::toNativeSeparators(File("jcsvk.uke")));
  // Started without a file: the window only comes forward, its file stays.
  window_->showMinimized();
  QTRY_VERIFY(window_->isMinimized());
  QVERIFY(HandOverFromElsewhere(name_, QString()));
  QTRY_VERIFY(!window_->isMinimized());
  QCOMPARE(Title(), U("jcsvk.uke 1/1 - Quillet"));
  QVERIFY(ui_->Messages.empty());
}

// The program itself, started a second time on the channel, ends at once
// with status 0 and opens no window of its own; its file is shown here.
void SingleInstanceTest::theProgramStartedAgainEndsAndItsFileIsShownHere() {
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QUILLET_INSTANCE_NAME"), name_);
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(dir_->path());
  second.start(QString::fromUtf8(QUILLET_EXE), {File("jcsvk.uke")});
  QVERIFY(second.waitForStarted());
  // The window's thread answers while the program runs.
  QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QTRY_COMPARE(Title(), U("jcsvk.uke 1/1 - Quillet"));
}

void SingleInstanceTest::withoutAFirstInstanceNothingIsHandedOver() {
  QVERIFY(!HandOverFromElsewhere(dir_->filePath(QStringLiteral("nobody")), File("jcsvk.uke")));
}

// A second channel of the same name while the first answers: refused, and
// the first still takes what is handed over.
void SingleInstanceTest::aLiveFirstInstanceIsNeverTakenOver() {
  gui::SingleInstance second(name_);
  QVERIFY(!second.Listen());
  QVERIFY(HandOverFromElsewhere(name_, File("jcsvk.uke")));
  QTRY_COMPARE(Title(), U("jcsvk.uke 1/1 - Quillet"));
}

#ifndef _WIN32
// A socket file no one listens at, as a crashed instance leaves it.
void SingleInstanceTest::aNameLeftByACrashedInstanceDoesNotBlock() {
  const QString stale = dir_->filePath(QStringLiteral("stale"));
  {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(s >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(stale);
    QVERIFY(static_cast<std::size_t>(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    QCOMPARE(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(s);
  }
  QVERIFY(QFileInfo::exists(stale));
  QVERIFY(!HandOverFromElsewhere(stale, File("jcsvk.uke")));
  first_ = std::make_unique<gui::SingleInstance>(stale);
  QVERIFY(first_->Listen());
  first_->Received = [this](const QString& file) { window_->ComeForward(file); };
  QVERIFY(HandOverFromElsewhere(stale, File("jcsvk.uke")));
  QTRY_COMPARE(Title(), U("jcsvk.uke 1/1 - Quillet"));
}
#endif

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
