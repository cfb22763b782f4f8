#pragma once
// A main window model started on a small clinic (tests/support/clinic.hpp) in a
// temporary folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "support/clinic.hpp"
#include "test_support.hpp"

namespace quillet::test {

class ClinicTest : public ::testing::Test {
 protected:
  // Starts a fresh model on the clinic with the given first argument.
  Form1Model& Start(const std::string& argument = "work/jcsvs.uke");
  // Ends the model: it lets go of the claim file and the lists it holds open
  // (Windows refuses to remove or replace a file that is open).
  void Stop() { model_.reset(); }

  std::vector<std::string> Messages() const;
  std::string NoCodeList() const { return U(ReadBytes(clinic_ / "no_code.txt")); }
  std::string Cell1(int col, int row) const { return U(model_->Snapshot().DetailGrid.Cell(col, row)); }
  std::string Cell3(int col, int row) const { return U(model_->Snapshot().DiseaseGrid.Cell(col, row)); }
  std::string Edit(int n) const { return U(model_->Snapshot().Box(n)); }

  ClinicFixture clinic_;
  RecordingUi ui_;
  std::unique_ptr<Form1Model> model_;
};

}  // namespace quillet::test
