#include "clinic_fixture.hpp"

#include <filesystem>

namespace quillet::test {

Form1Model& ClinicTest::Start(const std::string& argument) {
  ui_ = RecordingUi{};
  model_ = std::make_unique<Form1Model>(ui_, ui_);
  model_->SetCurrentFolder(clinic_.Folder());
  model_->FormCreate(ToSjis(argument));
  return *model_;
}

std::vector<std::string> ClinicTest::Messages() const {
  std::vector<std::string> out;
  for (const auto& m : ui_.Messages) out.push_back(U(m));
  return out;
}

}  // namespace quillet::test
