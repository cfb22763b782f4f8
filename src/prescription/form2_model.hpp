#pragma once
// The prescription window as the main window sees it. The main window closes
// it before every button action so that it never stays beside another receipt.
#include <string>

namespace quillet {

class Form2Model {
 public:
  bool Visible = false;
  std::string Caption;
  void Close() { Visible = false; }
};

}  // namespace quillet
