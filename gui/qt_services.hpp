#pragma once
// The outside world of the window models, done with Qt: message boxes, the
// folder dialog and starting programs.
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui.hpp"

namespace quillet::gui {

inline constexpr const char* kAppTitle = "Quillet";

// The busy cursor while a handler runs: whole-file passes take a moment on a
// hospital's month, and the window does not answer meanwhile.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

class QtDialogs : public UserDialogs {
 public:
  // Boxes are modal over `parent` (may be set later, may be null).
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  // Runs before a box or dialog opens, so the window shows what the handler
  // has done so far while the box waits.
  std::function<void()> BeforeModal;

  void ShowMessage(const std::string& sjisText) override;
  // No box for a kvz.ini that is not there: the first-start window says it
  // (OfferFirstStart). One that is there but unreadable gets its box.
  void ShowSettingsMissing(const std::string& sjisText, bool missing) override {
    if (!missing) ShowMessage(sjisText);
  }
  // The detail stands below the text, in the box itself.
  void ShowMessageWithDetail(const std::string& sjisText, const std::string& sjisDetail) override;
  // The chosen folder with a trailing separator, as the model joins names to it.
  std::optional<std::string> SelectFolder() override;
  std::filesystem::path ChosenFolderOutsideCp932() const override { return chosenOutside_; }

 private:
  QPointer<QWidget> parent_;
  std::filesystem::path chosenOutside_;
};

// Starts programs through QProcess with an argument list (on Windows one
// command line quoted here, never through cmd.exe), the program being the file
// ProgramToStart finds. Paths written the Windows way are mapped to native paths first. A waiting start runs an event
// loop that paints but drops the user's input until the program ends.
class QtLauncher : public ProcessLauncher {
 public:
  QtLauncher();
  bool Start(const std::string& program, const std::vector<std::string>& arguments, bool wait) override;
  bool StartUtf8(const std::string& program, const std::vector<std::string>& utf8Arguments, bool wait) override;
  // Runs once a waited-for program has started, so that the window shows
  // what it waits for (the model's status) while the input is dropped.
  std::function<void()> BeforeWait;
  // True while a waiting start runs: the window must not close under it.
  static bool Waiting();
  // Keys, clicks, wheel turns: what the waiting window does not take.
  static bool IsUserInput(const QEvent& event);
};

}  // namespace quillet::gui
