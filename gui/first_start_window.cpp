#include "first_start_window.hpp"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <cstdlib>

#include "app/form1.hpp"
#include "fonts.hpp"

namespace quillet::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The demo's claim file, on the drive C its folder stands for.
constexpr const char* kDemoClaimFile = "C:\\kvz\\work\\jcsvs.uke";

void SetDemoDrive(const QString& demoFolder) {
  const QString drive = QDir::toNativeSeparators(QDir(demoFolder).absoluteFilePath(QStringLiteral("c")));
#ifdef _WIN32
  // Read back with _wgetenv: set wide, so that a Japanese folder name survives.
  _wputenv_s(L"QUILLET_DRIVE_C", drive.toStdWString().c_str());
#else
  qputenv("QUILLET_DRIVE_C", QFile::encodeName(drive));
#endif
}

}  // namespace

bool HoldsClinicSettings(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("kvz.ini"))).isFile();
}

QString ClinicFolderToStartIn(const QString& current, const QSettings& settings) {
  if (HoldsClinicSettings(current)) return current;
  const QString remembered = settings.value(QString::fromLatin1(kClinicFolderKey)).toString();
  return HoldsClinicSettings(remembered) ? remembered : QString();
}

// Beside the program or in the package's folder, as the guide.
QStringList DemoCandidates() {
  const QString app = QCoreApplication::applicationDirPath();
  return {app + QStringLiteral("/demo"), app + QStringLiteral("/../share/quillet/demo")};
}

QString DemoFolder() {
  for (const QString& folder : DemoCandidates())
    if (HoldsClinicSettings(folder) && QFileInfo(folder + QStringLiteral("/c")).isDir()) return QDir::cleanPath(folder);
  return {};
}

FirstStartWindow::FirstStartWindow(const QStringList& lookedAt, const QString& demoFolder, QWidget* parent)
    : QDialog(parent), folder_() {
  setObjectName(QStringLiteral("FirstStart"));
  setWindowTitle(U("Quillet — 医院のフォルダー"));
  setFont(JapaneseFont(U("Meiryo UI"), 13));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(lookedAt.isEmpty() ? U("医院のフォルダーを選びます")
                                                : U("医院の設定ファイル kvz.ini が見つかりません"),
                             this);
  QFont bold = heading->font();
  bold.setBold(true);
  // The window's font is sized in pixels or in points: either grows by a fifth.
  if (bold.pixelSize() > 0)
    bold.setPixelSize(bold.pixelSize() * 6 / 5);
  else
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
  heading->setFont(bold);
  layout->addWidget(heading);

  QString looked;
  for (const QString& place : lookedAt) looked += QStringLiteral("<br>&nbsp;&nbsp;") + place.toHtmlEscaped();
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("FirstStartText"));
  text_->setTextFormat(Qt::RichText);
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setText((lookedAt.isEmpty() ? QString() : U("探した場所:") + looked + QStringLiteral("<br><br>")) +
                 U("kvz.ini は、医院の<b>作業フォルダー</b>（wpath=。マスターとレセファイルを置くフォルダー）と"
                   "エディタ（editor=）を書いた、レセコンと共用の設定ファイルです。ふつうは医院のフォルダー"
                   "（kvz.ini のあるフォルダー）でこのプログラムを起動します。このプログラムが kvz.ini を"
                   "書き換えたり作ったりすることはありません。<br><br>"
                   "kvz.ini のある医院のフォルダーを選ぶと、次からはそのフォルダーで起動します。"
                   "試しに使うだけなら、デモの医院（架空のデータ）を開けます。"));
  layout->addWidget(text_);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("FirstStartProblem"));
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
  problem_->hide();
  layout->addWidget(problem_);

  auto* buttons = new QHBoxLayout;
  choose_ = new QPushButton(U("医院のフォルダーを選ぶ(&F)…"), this);
  choose_->setObjectName(QStringLiteral("ChooseClinicFolder"));
  demo_ = new QPushButton(U("デモを開く(&D)"), this);
  demo_->setObjectName(QStringLiteral("OpenDemo"));
  close_ = new QPushButton(U("閉じる"), this);
  close_->setObjectName(QStringLiteral("CloseFirstStart"));
  if (demoFolder.isEmpty()) {
    demo_->setEnabled(false);
    demo_->setToolTip(U("デモの医院が見つかりません:\n") +
                      QDir::toNativeSeparators(DemoCandidates().join(QLatin1Char('\n'))));
  }
  buttons->addWidget(choose_);
  buttons->addWidget(demo_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  choose_->setDefault(true);

  AskForFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, U("kvz.ini のある医院のフォルダーを選んでください"), start);
  };
  connect(choose_, &QPushButton::clicked, this, [this] { ChooseFolder(); });
  connect(demo_, &QPushButton::clicked, this, [this, demoFolder] {
    chosen_ = Choice::Demo;
    folder_ = demoFolder;
    accept();
  });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, sizeHint().height());
}

void FirstStartWindow::ChooseFolder() {
  const QString folder = AskForFolder(lastAsked_.isEmpty() ? QDir::homePath() : lastAsked_);
  if (folder.isEmpty()) return;  // cancelled: the window stays as it was
  lastAsked_ = folder;
  if (!HoldsClinicSettings(folder)) {
    // Said in the window, which stays for another choice.
    problem_->setText(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("kvz.ini"))) +
                      U(" がありません。kvz.ini のあるフォルダーを選んでください"));
    problem_->show();
    return;
  }
  chosen_ = Choice::ClinicFolder;
  folder_ = QDir::cleanPath(QDir(folder).absolutePath());
  accept();
}

bool OfferFirstStart(Form1Model& model, QWidget* parent, QSettings* settings, const QStringList& alsoLookedAt,
                     const QString& demoFolder, const QString& claimFile,
                     const std::function<void(const QString& claimFile)>& restart,
                     const std::function<void(FirstStartWindow&)>& run, bool asked) {
  const std::filesystem::path missing = model.Snapshot().SettingsMissingAt;
  if (missing.empty() && !asked) return false;
  QStringList lookedAt;
  if (!missing.empty()) lookedAt << QDir::toNativeSeparators(QString::fromStdU16String(missing.u16string()));
  for (const QString& place : alsoLookedAt)
    if (!lookedAt.contains(QDir::toNativeSeparators(place))) lookedAt << QDir::toNativeSeparators(place);
  FirstStartWindow window(lookedAt, demoFolder, parent);
  if (run)
    run(window);
  else
    window.exec();
  switch (window.Chosen()) {
    case FirstStartWindow::Choice::None: return false;
    case FirstStartWindow::Choice::ClinicFolder:
      if (settings) settings->setValue(QString::fromLatin1(kClinicFolderKey), QDir::toNativeSeparators(window.Folder()));
      QDir::setCurrent(window.Folder());
      restart(claimFile);
      return true;
    case FirstStartWindow::Choice::Demo:
      // The demo is tried, not made the clinic: nothing is remembered.
      SetDemoDrive(window.Folder());
      QDir::setCurrent(window.Folder());
      restart(QString::fromLatin1(kDemoClaimFile));
      return true;
  }
  return false;
}

}  // namespace quillet::gui
