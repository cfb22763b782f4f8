#pragma once
// The outside world of the window models, done with Qt: message boxes, the
// folder dialog and starting programs.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui.hpp"

namespace quillet::gui {

inline constexpr const char* kAppTitle = "Quillet";

class QtDialogs : public UserDialogs {
 public:
  // Boxes are modal over `parent` (may be set later, may be null).
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  // Runs before a box or dialog opens, so the window shows what the handler
  // has done so far while the box waits.
  std::function<void()> BeforeModal;

  void ShowMessage(const std::string& sjisText) override;
  // The chosen folder with a trailing separator, as the model joins names to it.
  std::optional<std::string> SelectFolder() override;

 private:
  QPointer<QWidget> parent_;
};

class QtLauncher : public ProcessLauncher {
 public:
  void Start(const std::string& program, const std::vector<std::string>& arguments, bool wait) override;
};

}  // namespace quillet::gui
