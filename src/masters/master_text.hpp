#pragma once
// A text of a loaded master's own row (a drug's or a disease's name), for a
// reader that keeps a view of it instead of a copy. Only the masters make one,
// from their rows: what it views lives as long as the master is loaded.
#include <string>

namespace quillet {

class MasterText {
 public:
  MasterText() = default;  // no text: the master does not hold the row
  explicit operator bool() const { return text_ != nullptr; }
  const std::string& operator*() const { return *text_; }

 private:
  friend class DrugMaster;
  friend class DiseaseMaster;
  explicit MasterText(const std::string* text) : text_(text) {}
  const std::string* text_ = nullptr;
};

}  // namespace quillet
