#pragma once
// The first start: the program was started where there is no kvz.ini (the
// unzipped folder, a menu entry that starts in $HOME). Instead of a bare box
// and a dead window, a window that says where it looked and what kvz.ini is,
// and lets the clerk choose the clinic's folder (remembered for the next
// starts; kvz.ini is never written) or open the demo clinic.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QSettings;

namespace quillet {
class Form1Model;
}

namespace quillet::gui {

// The settings key of the clinic's folder chosen at a first start (a folder holding kvz.ini).
inline constexpr const char* kClinicFolderKey = "clinic/folder";

// Whether `folder` holds a kvz.ini to start with.
bool HoldsClinicSettings(const QString& folder);

// The folder to start in: `current` when it holds kvz.ini, else the clinic's
// folder remembered in `settings` when that holds it; else empty (the
// current folder stays, and the first start follows).
QString ClinicFolderToStartIn(const QString& current, const QSettings& settings);

// Where the demo clinic is looked for: beside the program (the Windows zip's
// demo folder, and the build's copy) and the installed data folder
// (../share/quillet/demo from the program).
QStringList DemoCandidates();
// The first of DemoCandidates() holding kvz.ini and the drive folder c; empty when none does.
QString DemoFolder();

class FirstStartWindow : public QDialog {
 public:
  enum class Choice { None, ClinicFolder, Demo };

  // `lookedAt`: the full paths kvz.ini was looked for at (none: the clerk
  // asked for the window, kvz.ini was found); `demoFolder`: the demo clinic
  // (DemoFolder), empty when there is none to open.
  FirstStartWindow(const QStringList& lookedAt, const QString& demoFolder, QWidget* parent = nullptr);

  Choice Chosen() const { return chosen_; }
  // The chosen clinic folder (it holds kvz.ini), or the demo folder.
  const QString& Folder() const { return folder_; }

  // Asks for a folder, starting in `start`; empty: cancelled. A folder
  // dialog unless a test puts another answer here.
  std::function<QString(const QString& start)> AskForFolder;

  // What the window says (for the tests and the screenshots).
  QLabel* Text() const { return text_; }
  QLabel* Problem() const { return problem_; }
  QPushButton* ChooseButton() const { return choose_; }
  QPushButton* DemoButton() const { return demo_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  void ChooseFolder();

  QLabel* text_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* demo_ = nullptr;
  QPushButton* close_ = nullptr;
  Choice chosen_ = Choice::None;
  QString folder_;
  QString lastAsked_;
};

// After the model's start: when it found no kvz.ini, the first-start window
// (`run` shows it and returns when it is closed; exec() unless a test
// answers), naming where the model looked and `alsoLookedAt`, offering the
// demo at `demoFolder` (DemoFolder(); empty: none). A chosen clinic folder
// becomes the current folder and is remembered in `settings`; the demo is
// opened with its drive C (QUILLET_DRIVE_C). Then `restart` starts the model
// again with the claim file to open (the demo's C:\kvz\work\jcsvs.uke, else
// `claimFile`). False when nothing was chosen. `asked`: the clerk asked for
// the window (ファイル > 医院のフォルダー): shown also where kvz.ini was found.
bool OfferFirstStart(Form1Model& model, QWidget* parent, QSettings* settings, const QStringList& alsoLookedAt,
                     const QString& demoFolder, const QString& claimFile,
                     const std::function<void(const QString& claimFile)>& restart,
                     const std::function<void(FirstStartWindow&)>& run = {}, bool asked = false);

}  // namespace quillet::gui
