// The program on real data: the national masters of June 2024 turned into the
// clinic's masters, and a real-format claim file of 75 receipts. The expected
// names and uncoded items are read from the national files by a reference
// reader of their own, not through the program or the master builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "app/problem_list.hpp"
#include "check/file_check.hpp"
#include "check/finding_place.hpp"
#include "support/national_masters.hpp"
#include "support/national_reference.hpp"
#include "test_support.hpp"
#include "view/unit_names.hpp"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUncodedDisease = "0000999";

// Splits no_code.txt into its lines, each with its CR LF kept, so that a
// missing or doubled line end shows up as a mismatch.
std::vector<std::string> SplitKeepingLineEnds(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string Utf8Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += U(line);
  return out;
}

int UnitCodeFor(const std::string& unitText) {
  if (unitText.empty()) return 0;
  for (int code = 1; code <= 60; ++code) {
    if (UnitName(code) == unitText) return code;
  }
  return 0;
}

class RealDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HasNationalData(SharedData())) return;
    reference_ = new NationalReference(SharedData());
    receipts_ = new std::vector<RealReceipt>(ReadRealReceipts(RealClaimFile(SharedData())));
  }
  static void TearDownTestSuite() {
    delete reference_;
    delete receipts_;
    reference_ = nullptr;
    receipts_ = nullptr;
  }

  void SetUp() override {
    if (!HasNationalData(SharedData())) {
      GTEST_SKIP() << "real data not found under " << SharedData()
                   << " (national-masters-202406/*.min.csv and real-claims/RECEIPTC_GAIRAI_SAMPLE.UKE)";
    }
    WriteClinicSettings(dir_.path(), "work/");
    BuildNationalMasters(SharedData(), dir_ / "work");
    fs::copy_file(RealClaimFile(SharedData()), dir_ / "work" / "claim.uke");
    // The shared copy is read-only; the temporary folder must stay removable.
    fs::permissions(dir_ / "work" / "claim.uke", fs::perms::owner_write, fs::perm_options::add);
  }

  Form1Model& Start(const std::string& argument) {
    model_ = std::make_unique<Form1Model>(ui_, ui_);
    model_->SetCurrentFolder(dir_.path());
    model_->FormCreate(ToSjis(argument));
    return *model_;
  }

  // no_code.txt as written so far; closing the model completes it on disk.
  std::vector<std::string> CloseAndReadNoCode() {
    model_->FormClose();
    return SplitKeepingLineEnds(ReadBytes(dir_ / "no_code.txt"));
  }

  std::string Messages() const {
    std::string out;
    for (const auto& m : ui_.Messages) out += U(m) + "\n";
    return out;
  }

  // Compares the grids of the receipt on show with the national masters.
  // Counts disease and modifier codes the masters lack into unknownDiseaseCodes.
  void CheckReceiptOnShow(std::size_t index, int& unknownDiseaseCodes) {
    const RealReceipt& receipt = (*receipts_)[index];
    const Form1Model& m = *model_;
    SCOPED_TRACE("receipt " + std::to_string(index) + " (RE line " + std::to_string(receipt.LineNumber) + ")");
    ASSERT_EQ(m.Snapshot().CurrentReceipt, static_cast<std::int32_t>(index));
    EXPECT_EQ(m.Snapshot().ChartNumber, receipt.ChartNumber);

    int diseaseRow = 0;
    int detailRow = 0;
    for (const auto& line : receipt.Lines) {
      const std::string& kind = FieldOf(line, 1);
      if (kind == "SY") {
        ++diseaseRow;
        CheckDiseaseRow(line, diseaseRow, unknownDiseaseCodes);
      } else if (kind == "SI" || kind == "IY" || kind == "TO") {
        ASSERT_FALSE(TurnsIntoCommentLine(line)) << "a detail line with a comment code: rows would shift";
        ++detailRow;
        CheckDetailRow(line, detailRow);
      } else if (kind == "CO") {
        ++detailRow;
        ASSERT_LT(detailRow, m.Snapshot().DetailGrid.RowCount());
        EXPECT_EQ(m.Snapshot().DetailGrid.Cell(0, detailRow), "CO");
        const bool known = reference_->HasComment(FieldOf(line, 4));
        EXPECT_EQ(m.Snapshot().DetailMarks[static_cast<std::size_t>(detailRow)], known ? RowMark::None : RowMark::Uncoded)
            << "comment code " << FieldOf(line, 4) << " on row " << detailRow;
      }
    }
    // Nothing from an earlier receipt stays below the receipt's own rows.
    EXPECT_EQ(m.Snapshot().DetailRowCount, detailRow + 1);
    if (diseaseRow + 1 < m.Snapshot().DiseaseGrid.RowCount()) {
      EXPECT_EQ(m.Snapshot().DiseaseGrid.Cell(1, diseaseRow + 1), "");
    }
    if (detailRow + 1 < m.Snapshot().DetailGrid.RowCount()) {
      EXPECT_EQ(m.Snapshot().DetailGrid.Cell(0, detailRow + 1), "");
    }
  }

  void CheckDiseaseRow(const std::vector<std::string>& line, int row, int& unknownDiseaseCodes) {
    const Form1Model& m = *model_;
    ASSERT_LT(row, m.Snapshot().DiseaseGrid.RowCount());
    const std::string& code = FieldOf(line, 2);
    const std::string& modifiers = FieldOf(line, 5);
    const std::string& text = FieldOf(line, 6);
    const std::string* name = reference_->DiseaseName(code);
    if (name == nullptr && code != kUncodedDisease) ++unknownDiseaseCodes;
    bool allKnown = name != nullptr;
    std::string expected = name ? DiagColumnName(*name) : code;
    if (modifiers.size() >= 4) {
      for (std::size_t at = 0; at < modifiers.size(); at += 4) {
        const std::string group = modifiers.substr(at, 4);
        if (const std::string* modifier = reference_->ModifierName(group)) {
          expected += "," + DiagColumnName(*modifier);
        } else {
          ++unknownDiseaseCodes;
          allKnown = false;
        }
      }
    }
    if (!text.empty()) expected = S("(非コード)") + text;
    EXPECT_EQ(U(m.Snapshot().DiseaseGrid.Cell(1, row)), U(expected)) << "disease code " << code << " modifiers " << modifiers;
    EXPECT_EQ(m.Snapshot().DiseaseMarks[static_cast<std::size_t>(row)], allKnown ? RowMark::None : RowMark::Uncoded) << "disease code " << code;
    if (name != nullptr) {
      const std::vector<std::int32_t> codes = m.Snapshot().DiseaseCodes;
      EXPECT_NE(std::find(codes.begin(), codes.end(), std::stoi(code)), codes.end())
          << "disease code " << code << " missing from FDiseaseCodes";
    }
  }

  void CheckDetailRow(const std::vector<std::string>& line, int row) {
    const Form1Model& m = *model_;
    ASSERT_LT(row, m.Snapshot().DetailGrid.RowCount());
    const std::string& kind = FieldOf(line, 1);
    const std::string& code = FieldOf(line, 4);
    EXPECT_EQ(m.Snapshot().DetailGrid.Cell(0, row), kind);
    const std::string* name = reference_->ItemName(code);
    // The national data hold no indications, so a known drug gets no mark.
    EXPECT_EQ(m.Snapshot().DetailMarks[static_cast<std::size_t>(row)], name ? RowMark::None : RowMark::Uncoded)
        << kind << " code " << code << " on row " << row;
    EXPECT_EQ(U(m.Snapshot().DetailGrid.Cell(3, row)), U(name ? YakColumnName(*name) : code)) << kind << " code " << code;
    const std::string& quantity = FieldOf(line, 5);
    if (kind == "IY" && name != nullptr && !quantity.empty()) {
      const std::string unit = UnitName(UnitCodeFor(*reference_->ItemUnitText(code)));
      EXPECT_EQ(U(m.Snapshot().DetailGrid.Cell(4, row)), U(quantity + unit)) << "quantity of " << code;
    }
  }

  static NationalReference* reference_;
  static std::vector<RealReceipt>* receipts_;

  TempDir dir_;
  RecordingUi ui_;
  std::unique_ptr<Form1Model> model_;
};

NationalReference* RealDataTest::reference_ = nullptr;
std::vector<RealReceipt>* RealDataTest::receipts_ = nullptr;

TEST_F(RealDataTest, NationalMastersLoadWholeWithTheirNamesAndUnits) {
  Form1Model& m = Start("");
  EXPECT_EQ(Messages(), "");
  // One row per national row: the loaders keep every one of them.
  EXPECT_EQ(m.MastersInUse().Drugs->Count(), static_cast<std::int32_t>(reference_->ItemCount()));
  EXPECT_EQ(m.MastersInUse().Diseases->NameCount(), static_cast<std::int32_t>(reference_->DiseaseCount()));
  EXPECT_EQ(m.MastersInUse().Diseases->Count(),
            static_cast<std::int32_t>(reference_->DiseaseCount() + reference_->ModifierCount()));
  EXPECT_EQ(m.MastersInUse().Comments->Count(), static_cast<std::int32_t>(reference_->CommentCount() + 1));  // with the heading
  ASSERT_NE(m.MastersInUse().Drugs, nullptr);
  ASSERT_NE(m.MastersInUse().Diseases, nullptr);
  ASSERT_NE(m.MastersInUse().Comments, nullptr);

  // Every code is found with its name; collect mismatches so that a fault
  // shows a few examples instead of thousands of lines.
  std::vector<std::string> wrong;
  auto note = [&](const std::string& what) {
    if (wrong.size() < 10) wrong.push_back(U(what));
  };
  std::size_t mismatches = 0;
  const auto& items = reference_->ItemCodes();
  // Whether the very last row is searched is the loader's own choice; leave it out.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    const std::string& code = items[i];
    const DrugEntry* row = m.MastersInUse().Drugs->FindDrugByCode(code);
    const std::string expectedName = YakColumnName(*reference_->ItemName(code));
    const int expectedUnit = UnitCodeFor(*reference_->ItemUnitText(code));
    if (row == nullptr || row->Name != expectedName || row->UnitCode != expectedUnit || row->GenericCategory != 0) {
      ++mismatches;
      note("item " + code + (row ? " name " + row->Name + " unit " + std::to_string(row->UnitCode) : " not found"));
    }
  }
  for (const std::string& code : reference_->DiseaseCodes()) {
    const std::string* name = m.MastersInUse().Diseases->FindDiseaseByCode(code);
    if (name == nullptr || *name != DiagColumnName(*reference_->DiseaseName(code))) {
      ++mismatches;
      note("disease " + code + (name ? " name " + *name : " not found"));
    }
  }
  for (const std::string& code : reference_->ModifierCodes()) {
    const std::string* name = m.MastersInUse().Diseases->FindModifierByCode(code);
    if (name == nullptr || *name != DiagColumnName(*reference_->ModifierName(code))) {
      ++mismatches;
      note("modifier " + code + (name ? " name " + *name : " not found"));
    }
  }
  for (const std::string& code : reference_->CommentCodes()) {
    if (m.MastersInUse().Comments->FindCommentByCode(code) == nullptr) {
      ++mismatches;
      note("comment " + code + " not found");
    }
  }
  std::ostringstream examples;
  for (const auto& w : wrong) examples << w << "\n";
  EXPECT_EQ(mismatches, 0u) << examples.str();
}

TEST_F(RealDataTest, IndexHoldsEveryReceiptAtItsLine) {
  Form1Model& m = Start("work/claim.uke");
  EXPECT_EQ(Messages(), "");
  ASSERT_EQ(receipts_->size(), 75u);  // as the data's README states
  ASSERT_EQ(m.Snapshot().ReceiptCount, 75);
  for (std::size_t i = 0; i < receipts_->size(); ++i) {
    const ReceiptIndexEntry& entry = m.Index()[i];
    const RealReceipt& receipt = (*receipts_)[i];
    EXPECT_EQ(entry.LineNumber, receipt.LineNumber) << "receipt " << i;
    EXPECT_EQ(entry.ReceiptNumber, std::stoi(receipt.ReceiptNumber)) << "receipt " << i;
    EXPECT_EQ(entry.ChartNumber, receipt.ChartNumber) << "receipt " << i;
    EXPECT_EQ(entry.PatientName, receipt.PatientName) << "receipt " << i;
  }
}

// Every payer's total of the real file adds up; one changed by a point is found
// at its line, and the main window paints its claimed points.
TEST_F(RealDataTest, PointsTotalsAddUpUntilOneIsChanged) {
  struct Outcome {
    std::size_t ho = 0, ko = 0;
    std::vector<Finding> totals;
    std::vector<FindingPlace> places;  // of each of `totals` on the grids
  };
  auto checkFile = [&](const Masters& masters) {
    Outcome o;
    ClaimFile file;
    EXPECT_TRUE(file.Open(dir_ / "work" / "claim.uke"));
    CheckEveryReceipt(file, masters, [&](const Receipt& receipt, const std::vector<Finding>& findings) {
      o.ho += receipt.HO().size();
      o.ko += receipt.KO().size();
      const ReceiptLayout layout(receipt);
      for (const Finding& f : findings) {
        if (f.Kind != FindingKind::PointsTotal) continue;
        o.totals.push_back(f);
        o.places.push_back(PlaceOf(layout, f));
      }
      return true;
    });
    return o;
  };
  Form1Model& m = Start("work/claim.uke");
  const Masters masters = m.MastersInUse();
  const Outcome real = checkFile(masters);
  EXPECT_EQ(real.ho, 69u);
  EXPECT_EQ(real.ko, 71u);
  EXPECT_TRUE(real.totals.empty()) << real.totals.size() << " totals, the first on line " << real.totals.front().Line;

  // The HO line of receipt 3 claims one point more.
  std::string bytes = ReadBytes(dir_ / "work" / "claim.uke");
  const std::size_t at = bytes.find("HO,01010016,\x82\x50,\x82\x50,1,14321,");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(bytes.find("14321", at), 5, "14322");
  WriteBytes(dir_ / "work" / "claim.uke", bytes);
  const std::int64_t line = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;

  const Outcome changed = checkFile(masters);
  ASSERT_EQ(changed.totals.size(), 1u);
  const Finding& f = changed.totals[0];
  EXPECT_EQ(f.Line, line);
  EXPECT_EQ(f.Record, "HO");
  EXPECT_EQ(f.Code, "01010016");
  EXPECT_EQ(f.Claimed, "14322");
  EXPECT_EQ(f.Computed, 14321);
  EXPECT_EQ(changed.places[0].Grid, LayoutGrid::Totals);
  EXPECT_EQ(changed.places[0].Row, 1);
  std::cout << "[ real data ] " << real.ho << " HO and " << real.ko << " KO totals add up; changed: line " << f.Line
            << " claims " << f.Claimed << ", its lines " << f.Computed << "\n";

  m.ShowReceiptAt(2, 0, 0);
  EXPECT_EQ(m.Snapshot().TotalsGrid.Cell(2, 1), "14322");
  EXPECT_EQ(MarkNumbers(m.Snapshot().TotalsMarks), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(U(m.Snapshot().TotalsPointsTips[1]), "明細の合計 14321点");
  m.ShowReceiptAt(0, 0, 0);  // HO and KO both add up
  EXPECT_EQ(MarkNumbers(m.Snapshot().TotalsMarks), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(m.Snapshot().TotalsPointsTips, std::vector<std::string>(4));
}

// The checks of returned claims on the real file find its real errors and
// nothing else: a public payer number with a wrong check digit (83136019: the
// Tokyo payer number of that law number is 83136010), two recipient numbers of
// six digits where every other KO line writes the seven of 0000000, and a
// patient born after the treatment month. Its visit days all agree; a day
// added to one HO line is found. Most of its synthetic receipts have no SY
// line, which the payer returns at once: each is told on its RE line.
TEST_F(RealDataTest, ReturnedClaimChecksFindTheSamplesErrorsOnly) {
  std::vector<std::int64_t> noDisease;  // the RE lines of the no-disease findings
  auto newKinds = [&]() {
    std::vector<std::string> found;
    noDisease.clear();
    ClaimFile file;
    EXPECT_TRUE(file.Open(dir_ / "work" / "claim.uke"));
    CheckEveryReceipt(file, Masters{}, [&](const Receipt&, const std::vector<Finding>& findings) {
      for (const Finding& f : findings)
        if (f.Kind == FindingKind::NoDisease)
          noDisease.push_back(f.Line);
        else if (f.Kind >= FindingKind::PayerNumber)
          found.push_back(std::string(FindingKindName(f.Kind)) + " " + std::to_string(f.Line) + " " + f.Record +
                          " " + f.Code);
      return true;
    });
    return found;
  };
  const std::vector<std::string> real = newKinds();
  EXPECT_EQ(real, (std::vector<std::string>{"payer-number 4 KO 83136019", "payer-number 123 KO 000000",
                                            "payer-number 441 KO 000000", "disease-date 563 RE 20211111"}));
  // The receipts without an SY line, read from the file's lines as they stand.
  std::vector<std::int64_t> withoutSy;
  {
    std::istringstream lines(ReadBytes(dir_ / "work" / "claim.uke"));
    std::int64_t number = 0, re = 0;
    bool sy = false;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (line.rfind("RE,", 0) == 0) {
        if (re != 0 && !sy) withoutSy.push_back(re);
        re = number;
        sy = false;
      }
      sy = sy || line.rfind("SY,", 0) == 0;
    }
    if (re != 0 && !sy) withoutSy.push_back(re);
  }
  EXPECT_GT(withoutSy.size(), 0u);
  EXPECT_EQ(noDisease, withoutSy);
  const std::size_t noDiseaseFindings = noDisease.size();

  // Receipt 3's HO line claims two days for its one.
  std::string bytes = ReadBytes(dir_ / "work" / "claim.uke");
  const std::size_t at = bytes.find("HO,01010016,\x82\x50,\x82\x50,1,14321,");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + std::string("HO,01010016,\x82\x50,\x82\x50,").size(), 1, "2");
  WriteBytes(dir_ / "work" / "claim.uke", bytes);
  const std::int64_t line = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
  std::vector<std::string> changed = newKinds();
  std::erase(changed, real[0]);
  std::erase(changed, real[1]);
  std::erase(changed, real[2]);
  std::erase(changed, real[3]);
  EXPECT_EQ(changed, std::vector<std::string>{"visit-days " + std::to_string(line) + " HO 01010016"});
  EXPECT_EQ(noDisease, withoutSy);
  std::cout << "[ real data ] " << real.size() << " findings of the returned-claim checks and " << noDiseaseFindings
            << " receipts without a disease; a day added on line " << line << " is found\n";
}

TEST_F(RealDataTest, EveryReceiptShowsMasterNamesAndListsUnknownCodesOnce) {
  Form1Model& m = Start("work/claim.uke");
  ASSERT_EQ(m.Snapshot().ReceiptCount, 75);
  ASSERT_EQ(receipts_->size(), 75u);

  int unknownDiseaseCodes = 0;
  CheckReceiptOnShow(0, unknownDiseaseCodes);
  for (std::size_t i = 1; i < receipts_->size(); ++i) {
    m.ShowNextReceipt();
    CheckReceiptOnShow(i, unknownDiseaseCodes);
  }
  EXPECT_EQ(Messages(), "") << "the walk over the real file must show no message";
  // The data's README: every disease and modifier code is in the 2024 masters.
  EXPECT_EQ(unknownDiseaseCodes, 0);

  std::vector<std::string> expected;
  for (const RealReceipt& receipt : *receipts_) {
    for (auto& line : ExpectedNoCodeLines(receipt, *reference_)) expected.push_back(line);
  }
  std::set<std::string> distinct;
  for (const auto& line : expected) distinct.insert(line.substr(0, line.find(' ')));
  // The data's README: 11 retired procedure, drug and comment codes on 26 lines.
  EXPECT_EQ(expected.size(), 26u);
  EXPECT_EQ(distinct.size(), 11u);

  const std::vector<std::string> listed = CloseAndReadNoCode();
  EXPECT_EQ(Utf8Lines(listed), Utf8Lines(expected));
  EXPECT_EQ(listed, expected);
  std::cout << "[ real data ] unknown disease/modifier codes: " << unknownDiseaseCodes
            << "; no_code.txt lines: " << listed.size() << ", distinct codes: " << distinct.size() << "\n";
}

TEST_F(RealDataTest, ReceiptShownTwiceListsItsUnknownCodesTwice) {
  Form1Model& m = Start("work/claim.uke");
  ASSERT_EQ(m.Snapshot().ReceiptCount, 75);
  // The first receipt after receipt 0 with more than one uncoded item.
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < receipts_->size() && chosen == 0; ++i) {
    if (ExpectedNoCodeLines((*receipts_)[i], *reference_).size() > 1) chosen = i;
  }
  ASSERT_NE(chosen, 0u) << "no receipt with several uncoded items";

  m.ShowReceiptAt(static_cast<int>(chosen), 0, 0);
  m.ShowReceiptAt(static_cast<int>(chosen), 0, 0);
  int unknownDiseaseCodes = 0;
  CheckReceiptOnShow(chosen, unknownDiseaseCodes);
  EXPECT_EQ(Messages(), "");

  std::vector<std::string> expected = ExpectedNoCodeLines((*receipts_)[0], *reference_);
  const std::vector<std::string> once = ExpectedNoCodeLines((*receipts_)[chosen], *reference_);
  expected.insert(expected.end(), once.begin(), once.end());
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(Utf8Lines(CloseAndReadNoCode()), Utf8Lines(expected));
}

TEST_F(RealDataTest, IndexingAgainEmptiesTheList) {
  Form1Model& m = Start("work/claim.uke");
  for (int i = 1; i < m.Snapshot().ReceiptCount; ++i) m.ShowReceiptAt(i, 0, 0);
  // The jcsvs.uke button indexes the working folder's file afresh.
  fs::copy_file(dir_ / "work" / "claim.uke", dir_ / "work" / "jcsvs.uke");
  m.OpenSocialInsuranceFile();
  EXPECT_EQ(Messages(), "");
  ASSERT_EQ(m.Snapshot().ReceiptCount, 75);
  EXPECT_EQ(Utf8Lines(CloseAndReadNoCode()), Utf8Lines(ExpectedNoCodeLines((*receipts_)[0], *reference_)));
}

}  // namespace
}  // namespace quillet::test
