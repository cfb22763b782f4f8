#pragma once
// A small clinic in a temporary folder and a main window model started on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/form1.hpp"
#include "test_support.hpp"

namespace quillet::test {

class ClinicTest : public ::testing::Test {
 protected:
  // kvz.ini pointing at work/, and masters that the tests refer to by code.
  void WriteMasters();
  // Writes the claim file work/<name> (UTF-8 text, written as CP932).
  void WriteClaim(const std::string& utf8, const std::string& name = "jcsvs.uke") { WriteSjis(dir_ / "work" / name, utf8); }
  // Starts a fresh model on the clinic with the given first argument.
  Form1Model& Start(const std::string& argument = "work/jcsvs.uke");

  std::vector<std::string> Messages() const;
  std::string NoCodeList() const { return U(ReadBytes(dir_ / "no_code.txt")); }
  std::string Cell1(int col, int row) const { return U(model_->StringGrid1.Cell(col, row)); }
  std::string Cell3(int col, int row) const { return U(model_->StringGrid3.Cell(col, row)); }
  std::string Edit(int n) const { return U(model_->Edit(n)); }

  TempDir dir_;
  RecordingUi ui_;
  std::unique_ptr<Form1Model> model_;
};

}  // namespace quillet::test
