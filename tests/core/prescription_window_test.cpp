// The prescription window's model and the prescription check: loading, marks,
// clicks, the check's key, fee row and days, and the window's lifetime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "masters/load_masters.hpp"
#include "prescription/prescription_file.hpp"
#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

// Table rows in this order: the first one whose name occurs in a line decides.
// ロキソプロフェン: indicated for 腰痛症, contraindicated with 胃潰瘍;
// レバミピド: indicated for 胃潰瘍; アムロジピン: indicated for 本態性高血圧症;
// エチゾラム: 本態性高血圧症 both indicated and contraindicated;
// ムコスタ: codes outside the seven-digit range only.
constexpr const char* kDrugNames =
    "ロキソプロフェン,7243003,,,,,,,,,,5319009\r\n"
    "レバミピド,5319009\r\n"
    "アムロジピン,8833421\r\n"
    "エチゾラム,8833421,,,,,,,,,,8833421\r\n"
    "ムコスタ,123456,,,,,,,,,,99999999\r\n";

std::string Header() {
  std::string h;
  for (int i = 1; i <= 7; ++i) h += "ヘッダ" + std::to_string(i) + "\r\n";
  return h;
}

class PrescriptionWindow : public ClinicTest {
 protected:
  void SetUp() override {
    SetEnv("QUILLET_DRIVE_C", Utf8Path(clinic_ / "c"));
    clinic_.Standard();
    clinic_.DrugDiseasesByName(kDrugNames);
    Start("");
  }
  void TearDown() override { UnsetEnv("QUILLET_DRIVE_C"); }

  std::string patient_ = S("青木 健一");
  std::unique_ptr<DrugDiseaseTable> names_;
  std::optional<Form2Model> window_;

  // Writes C:\kvz\work\Syoho<mmdd>.txt with the patient's body (and returns its CP932 path).
  std::string Prescription(const std::string& mmdd, const std::string& body, const std::string& patient = "青木 健一") {
    clinic_.File("c/kvz/work/Syoho" + mmdd + ".txt", "処方箋\r\n" + patient + "\r\n" + Header() + body + "&\r\n");
    return S("C:\\kvz\\work\\Syoho" + mmdd + ".txt");
  }
  // Opens a window on the given files with the receipt's disease codes, the
  // patient's name and the clinic's drug-disease name table, as a check does.
  const Form2Model& Open(const std::vector<std::string>& files, const std::vector<std::int32_t>& diseaseCodes) {
    auto names = LoadDrugDiseaseTable({clinic_.Folder(), "work/"}, DrugDiseaseTable::Key::DrugName);
    names_ = names ? std::move(names->Master) : nullptr;
    PrescriptionRequest request;
    for (std::size_t i = 0; i < files.size() && i < 4; ++i) request.FileNames[i] = files[i];
    request.PatientName = patient_;
    request.DiseaseCodes = diseaseCodes;
    request.DrugsByName = names_.get();
    request.Diseases = model_->MastersInUse().Diseases;
    window_.emplace(request, ui_, 1);
    // As the main window does once the window stands.
    for (const std::string& message : window_->TakeMessages()) ui_.ShowMessage(message);
    return *window_;
  }
  // The window Open made, else the one the main window's check made.
  Form2Model& Window() { return window_ ? *window_ : model_->PrescriptionWindow(); }
  PrescriptionSnapshot Shown() const { return window_ ? window_->Snapshot() : model_->Snapshot().Prescriptions; }
  std::vector<int> Marks(int tab) const { return MarkNumbers(Shown().TabAt(tab).Marks); }
  std::vector<std::string> Items(int list) const {
    std::vector<std::string> out;
    const PrescriptionSnapshot shown = Shown();
    for (const auto& l : shown.TabAt(list).Lines) out.push_back(U(l));
    return out;
  }
  // What the status line says after a click on item `item` of list `list`,
  // "" for nothing; a click shows no box.
  std::string Click(int list, int item) {
    const std::size_t before = ui_.Messages.size();
    Window().SelectLine(list, item);
    Window().ListBoxClick(list);
    EXPECT_EQ(ui_.Messages.size(), before) << "a click showed a box";
    return U(Shown().Status);
  }
  // The box the key i on item `item` of list `list` shows, "" for none.
  std::string Explain(int list, int item) {
    const std::size_t before = ui_.Messages.size();
    Window().SelectLine(list, item);
    Window().ExplainLine(list);
    if (ui_.Messages.size() == before) return "";
    EXPECT_EQ(ui_.Messages.size(), before + 1);
    return U(ui_.Messages.back());
  }
};

TEST_F(PrescriptionWindow, TabsInTheOrderThePatientWasFoundAfterTheMessagesOfTheOthers) {
  const std::string missing = S("C:\\kvz\\work\\Syoho1001.txt");
  const std::string other = Prescription("1002", "他人の薬\r\n", "柴田 恵");
  const std::string second = Prescription("1003", "レバミピド錠\r\n");
  const std::string third = Prescription("1004", "アムロジピン錠\r\n");
  const Form2Model& f = Open({missing, other, second, third}, {});
  EXPECT_EQ(Messages(), (std::vector<std::string>{"C:\\kvz\\work\\Syoho1001.txtの処方ファイル不明です",
                                                  "C:\\kvz\\work\\Syoho1002.txtに青木 健一の処方ありません"}));
  EXPECT_EQ(Items(1), std::vector<std::string>{"レバミピド錠"});
  EXPECT_EQ(Items(2), std::vector<std::string>{"アムロジピン錠"});
  EXPECT_TRUE(Items(3).empty());
  const PrescriptionSnapshot shown = f.Snapshot();
  EXPECT_EQ((std::vector<bool>{shown.TabAt(1).Visible, shown.TabAt(2).Visible, shown.TabAt(3).Visible,
                               shown.TabAt(4).Visible}),
            (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(U(Form2Model::Caption()), "表上ダブルクリックで閉じる");
  EXPECT_EQ(U(Form2Model::TabCaption(4)), "処方4");
}

TEST_F(PrescriptionWindow, AnEmptyEntryEndsTheFilesAndNothingFoundLeavesTabOneEmpty) {
  const std::string first = Prescription("1003", "レバミピド錠\r\n");
  const Form2Model& f = Open({S("C:\\kvz\\work\\Syoho1001.txt"), "", first}, {});
  EXPECT_EQ(Messages(), std::vector<std::string>{"C:\\kvz\\work\\Syoho1001.txtの処方ファイル不明です"});
  EXPECT_TRUE(Items(1).empty());
  EXPECT_TRUE(f.Snapshot().TabAt(1).Visible);
  EXPECT_FALSE(f.Snapshot().TabAt(2).Visible);
}

TEST_F(PrescriptionWindow, MarksOfEveryKindOfLine) {
  const std::string body =
      "令和8年10月6日\r\n"              // date: 0
      "【内服薬】\r\n"                   // heading: 0
      "1) ロキソプロフェン錠60mg\r\n"    // contraindicated with 胃潰瘍: 3
      "　1日3回毎食後　Ｘ 7日分\r\n"     // usage: 0
      "2) レバミピド錠100mg\r\n"         // indicated: 0
      "3) アムロジピン錠5mg\r\n"         // no receipt disease in its row: 2
      "4) 未登録の薬\r\n"                // not in the table: 1
      "　　ロキソプロフェン 頓用\r\n"    // indented
      "\r\n";                            // empty: 0
  Open({Prescription("1006", body), Prescription("1007", body)}, {5319009});
  const std::vector<int> first = {0, 0, 3, 0, 0, 2, 1, 0, 0};
  std::vector<int> second = first;
  second[7] = 3;  // indented lines are looked up on tabs 2-4
  EXPECT_EQ(Marks(1), first);
  EXPECT_EQ(Marks(2), second);
}

TEST_F(PrescriptionWindow, WhichRowAndWhichDiseaseDecide) {
  struct Case {
    const char* Line;
    std::vector<std::int32_t> Diseases;
    std::int32_t Mark;
  };
  const Case cases[] = {
      {"レバミピド錠", {}, 2},                              // no coded disease: every found drug is 2
      {"ロキソプロフェン錠", {7243003, 5319009}, 0},        // the first receipt disease the row names decides
      {"ロキソプロフェン錠", {5319009, 7243003}, 3},
      {"ロキソプロフェン錠", {8833421}, 2},
      {"エチゾラム錠", {8833421}, 0},                       // indicated and contraindicated: indicated
      {"アムロジピン錠 レバミピド錠", {5319009}, 0},        // the first table row in the line decides
      {"アムロジピン錠 レバミピド錠", {8833421}, 2},
  };
  for (const Case& c : cases) {
    Open({Prescription("1006", std::string(c.Line) + "\r\n")}, c.Diseases);
    ASSERT_EQ(Marks(1).size(), 1u);
    EXPECT_EQ(Marks(1)[0], c.Mark) << c.Line << " " << c.Diseases.size();
  }
}

TEST_F(PrescriptionWindow, DrugNamesAreFoundCharacterByCharacter) {
  // A table name "ア" (83 41) must not be found in "メA" (83 81 41): its bytes there straddle two characters.
  WriteBytes(clinic_ / "work" / "drdisy.csv", S("ア,8833421\r\n"));
  Start("");
  Open({Prescription("1006", "メA\r\nア\r\n")}, {});
  EXPECT_EQ(Marks(1), (std::vector<int>{1, 2}));
}

// A marked line's note, as the main window's status line says a drug row's:
// the drug, and the diseases of this receipt it was judged against.
std::string Aqua(const std::string& drug, const std::string& indicated, const std::string& own) {
  return "水色の行: 薬剤 " + drug + " の適応病名がレセプトの病名にありません　適応病名: " + indicated + "　レセプトの病名: " + own;
}
std::string Pink(const std::string& drug, const std::string& met) {
  return "桃色の行: 薬剤 " + drug + " はレセプトの病名と禁忌です　禁忌の病名: " + met;
}

TEST_F(PrescriptionWindow, ClicksSayTheNotesOfMarkedLinesAndIShowsThemInABox) {
  Open({Prescription("1006",
                     "令和8年10月6日\r\n"
                     "未登録の薬\r\n"
                     "アムロジピン錠\r\n"
                     "ロキソプロフェン錠\r\n"
                     "ムコスタ錠\r\n")},
       {5319009});
  ASSERT_EQ(Marks(1), (std::vector<int>{0, 1, 2, 3, 2}));
  // A yellow line says why it is yellow; every marked line carries its note.
  // A contraindicated drug names only this receipt's diseases among its
  // contraindicated ones; no list ends in a comma.
  const std::string notFound = "黄の行: 薬効・病名表(drdisy.csv)に名前の見つからない薬剤です。適応病名を調べられません";
  const std::vector<std::string> expected = {"", notFound, Aqua("アムロジピン", "本態性高血圧症", "胃潰瘍"),
                                             Pink("ロキソプロフェン", "胃潰瘍"),
                                             // no code in the seven-digit range
                                             Aqua("ムコスタ", "（なし）", "胃潰瘍")};
  std::vector<std::string> notes;
  const PrescriptionSnapshot shown = Shown();
  for (const std::string& note : shown.TabAt(1).Notes) notes.push_back(U(note));
  EXPECT_EQ(notes, expected);
  for (int line = 0; line < 5; ++line) {
    const std::string& note = expected[static_cast<std::size_t>(line)];
    EXPECT_EQ(Click(1, line), note) << line;
    EXPECT_EQ(Explain(1, line), note) << line;
  }
  EXPECT_EQ(Click(1, -1), "");    // nothing selected
  EXPECT_EQ(Explain(1, -1), "");
}

TEST_F(PrescriptionWindow, AClickShowsTheClickedLinesOwnRowAlthoughAnEarlierStoredNameOccursInIt) {
  // Line 2 is marked by レバミピド (first in the table); アムロジピン, stored first, occurs in it too.
  Open({Prescription("1006", "アムロジピン錠\r\nアムロジピン錠 レバミピド錠\r\n")}, {});
  EXPECT_EQ(Click(1, 0), Aqua("アムロジピン", "本態性高血圧症", "（なし）"));
  EXPECT_EQ(Click(1, 1), Aqua("レバミピド", "胃潰瘍", "（なし）"));
}

TEST_F(PrescriptionWindow, LongPrescriptionsKeepEveryMarkAndEveryRow) {
  std::string body;
  for (int i = 0; i < 30; ++i) body += (i % 2 ? "アムロジピン錠\r\n" : "ロキソプロフェン錠\r\n");
  Open({Prescription("1006", body), Prescription("1007", "レバミピド錠\r\n")}, {5319009});
  ASSERT_EQ(Marks(1).size(), 30u);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(Shown().LineMark(1, i), i % 2 ? RowMark::NotIndicated : RowMark::Contraindicated) << i;
  EXPECT_EQ(Marks(2), std::vector<int>{0});  // other tabs untouched
  // Every marked line keeps its own row.
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(Click(1, i), i % 2 ? Aqua("アムロジピン", "本態性高血圧症", "胃潰瘍") : Pink("ロキソプロフェン", "胃潰瘍")) << i;
}

TEST_F(PrescriptionWindow, ADoubleClickClosesTheWindow) {
  Open({Prescription("1006", "レバミピド錠\r\n")}, {});
  Window().Show();
  Window().SelectLine(1, 0);
  Window().ListBoxDblClick(1);
  EXPECT_FALSE(Shown().Visible);
}

// ---- The check.

TEST(PatientKey, FamilyBlankGiven) {
  struct Case {
    const char* Name;  // as the RE line writes it
    const char* Key;
  };
  const Case cases[] = {
      {"青木　健一", "青木 健一"},
      {"\t青木 　健一", "青木 健一"},       // blanks and control characters around the family name go
      {"青木健一", " 青木健一"},             // no ideographic space: a blank, then the name
      {"", " "},
      {"山田　太郎　次", "山田 太郎　次"},   // the first ideographic space only
  };
  for (const Case& c : cases) EXPECT_EQ(U(PatientKey(S(c.Name))), c.Key) << c.Name;
  // 81 40 after the lead byte of メ (83 81) is no ideographic space.
  EXPECT_EQ(PatientKey("\x83\x81\x40X"), " \x83\x81\x40X");
}

// An SI line (days 1-31 in fields 14-44) with the given count and day texts.
std::string SiLine(const std::string& code, const std::string& count, const std::vector<std::pair<int, const char*>>& days) {
  std::vector<std::string> fields(44);
  fields[1] = "12";
  fields[2] = "1";
  fields[3] = code;
  fields[6] = count;
  for (const auto& [day, text] : days) fields[static_cast<std::size_t>(13 + day - 1)] = text;
  std::string line = "SI";
  for (std::size_t k = 1; k < fields.size(); ++k) line += "," + fields[k];
  return line + ",\r\n";
}

TEST(PrescriptionFee, TheFirstDetailLineTheMasterNamesAFeeAndItsBilledDays) {
  TempDir dir;
  WriteSjis(dir / "yak.csv",
            "再診料,x73,112007410,0,0\r\n処方箋料,x68,120002910,0,0\r\n処方せん料（その他）,x42,120003270,0,0\r\n"
            "末尾,x1,999999999,0,0\r\n");
  DrugMaster drugs;
  ASSERT_TRUE(drugs.Load(dir / "yak.csv"));
  auto receipt = [](const std::string& lines) {
    Receipt r;
    std::int64_t n = 1;
    r.Add(S("RE,1,1112,202610,青木　健一,1,19600101,70,,,,,,1001,"), n++);
    std::size_t at = 0;
    while (at < lines.size()) {
      const std::size_t end = lines.find("\r\n", at);
      r.Add(S(lines.substr(at, end - at)), n++);
      at = end + 2;
    }
    r.Finish();
    return r;
  };
  const std::string visit = SiLine("112007410", "1", {{3, "1"}});
  EXPECT_EQ(FindPrescriptionFeeLine(receipt(""), &drugs), nullptr);
  EXPECT_EQ(FindPrescriptionFeeLine(receipt(visit + visit), &drugs), nullptr);
  EXPECT_EQ(FindPrescriptionFeeLine(receipt(visit), nullptr), nullptr);
  {
    const Receipt r = receipt(visit + "CO,,,820000001,処方箋料\r\n" + visit + SiLine("120003270", "1", {{2, "1"}}) +
                              SiLine("120002910", "1", {{4, "1"}}));
    const ClaimRecord* fee = FindPrescriptionFeeLine(r, &drugs);
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->LineNumber(), 5);  // a comment that names the fee is no fee line
  }

  struct Case {
    std::vector<std::pair<int, const char*>> Days;  // day, count text
    int FeeCount;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {{{15, "1"}}, 1, {"15"}},
      {{{24, "1"}, {3, "1"}, {10, "1"}}, 3, {"03", "10", "24"}},
      {{{1, "1"}, {2, "1"}, {5, "1"}, {9, "1"}, {31, "1"}}, 5, {"01", "02", "05"}},
      {{{9, "2"}}, 2, {"09"}},                      // billed twice on one day: that day's file once
      {{{4, "1"}, {8, "1"}}, 1, {"04"}},            // no more days than the count
      {{{4, "x"}, {6, "0"}, {7, ""}, {8, "00"}}, 2, {}},
  };
  for (const Case& c : cases) {
    const Receipt r = receipt(SiLine("120002910", std::to_string(c.FeeCount), c.Days));
    EXPECT_EQ(PrescriptionDays(*r.Details()[0], c.FeeCount), c.Expected) << c.FeeCount;
  }
}

class PrescriptionCheck : public PrescriptionWindow {
 protected:
  // A claim file of month 10 for 青木　健一, with 胃潰瘍, whose detail row
  // `feeRow` bills the fee (the rows before it a visit), shown.
  void Receipt(int feeRow, const std::string& count, const std::vector<std::pair<int, const char*>>& days,
               const std::string& more = "") {
    clinic_.File("work/yak.csv",
              "再診料,x73,112007410,0,0\r\n処方箋料,x68,120002910,0,0\r\nレバミピド錠,x10,620000001,16,0\r\n"
              "末尾,x1,999999999,0,0\r\n");
    std::string claim = "RE,1,1112,202610,青木　健一,1,19600101,70,,,,,,1001,\r\nSY,5319009,20261001,1,,,,,\r\n";
    for (int r = 1; r < feeRow; ++r) claim += SiLine("112007410", "1", {{1, "1"}});
    claim += SiLine("120002910", count, days);
    clinic_.Claim(claim + more);
    Start();
  }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> out;
    for (const auto& n : model_->Snapshot().PrescriptionFileNames) out.push_back(U(n));
    return out;
  }
};

TEST_F(PrescriptionCheck, OpensANewWindowOnTheFilesOfTheBilledDays) {
  Prescription("1003", "レバミピド錠\r\n");
  Prescription("1024", "アムロジピン錠\r\n");
  Receipt(2, "3", {{3, "1"}, {10, "1"}, {24, "1"}});
  model_->FormKeyPress('b');
  EXPECT_EQ(model_->Snapshot().PatientName, S("青木 健一"));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"C:\\kvz\\work\\Syoho1003.txt", "C:\\kvz\\work\\Syoho1010.txt",
                                                   "C:\\kvz\\work\\Syoho1024.txt", ""}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"C:\\kvz\\work\\Syoho1010.txtの処方ファイル不明です"});
  const PrescriptionSnapshot f = model_->Snapshot().Prescriptions;
  EXPECT_TRUE(f.Visible);
  EXPECT_TRUE(f.Created);
  EXPECT_EQ(Items(1), std::vector<std::string>{"レバミピド錠"});
  EXPECT_EQ(Items(2), std::vector<std::string>{"アムロジピン錠"});
  EXPECT_EQ(MarkNumbers(f.TabAt(2).Marks), std::vector<int>{2});
  EXPECT_FALSE(f.TabAt(3).Visible);

  // The next check closes this window and makes a new one.
  const std::int32_t generation = f.Generation;
  model_->CheckPrescriptions();
  EXPECT_TRUE(model_->Snapshot().Prescriptions.Visible);
  EXPECT_EQ(model_->Snapshot().Prescriptions.Generation, generation + 1);
}

TEST_F(PrescriptionCheck, FeeOnTheFirstRowBilledTwiceOnOneDayGivesThatDaysFileOnce) {
  Prescription("1009", "レバミピド錠\r\n");
  Receipt(1, "2", {{9, "2"}});
  model_->CheckPrescriptions();
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"C:\\kvz\\work\\Syoho1009.txt", "", "", ""}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Items(1), std::vector<std::string>{"レバミピド錠"});
}

TEST_F(PrescriptionCheck, TheWindowFollowsTheMovesAndSaysInItselfWhatItFinds) {
  Prescription("1015", "レバミピド錠\r\n");
  // Receipt 2 bills the fee on day 20, whose file is missing; receipt 3 bills none.
  Receipt(1, "1", {{15, "1"}},
          "RE,2,1112,202610,青木　健一,1,19600101,70,,,,,,1001,\r\n" + SiLine("120002910", "1", {{20, "1"}}) +
              "RE,3,1112,202610,青木　健一,1,19600101,70,,,,,,1001,\r\n" + SiLine("112007410", "1", {{15, "1"}}));
  model_->CheckPrescriptions();
  PrescriptionSnapshot f = model_->Snapshot().Prescriptions;
  ASSERT_TRUE(f.Visible);
  EXPECT_EQ(U(f.Title), "青木　健一　2026年10月の処方　jcsvs.uke");
  EXPECT_EQ(U(f.TabAt(1).Date), "10月15日");
  EXPECT_EQ(f.Legend.size(), 3u);
  const std::int32_t generation = f.Generation;

  model_->FormKeyPress('x');
  f = model_->Snapshot().Prescriptions;
  EXPECT_TRUE(f.Visible);
  EXPECT_GT(f.Generation, generation);
  EXPECT_TRUE(Items(1).empty());
  EXPECT_EQ(U(f.Notice), "C:\\kvz\\work\\Syoho1020.txtの処方ファイル不明です");
  model_->FormKeyPress('x');
  f = model_->Snapshot().Prescriptions;
  EXPECT_TRUE(f.Visible);
  EXPECT_EQ(U(f.Notice), "このレセプトには処方箋料がありません（処方の確認なし）");
  // Said in the window, never in a box over it.
  EXPECT_TRUE(Messages().empty());
  // At the end of the file it stays as it is; back at the first receipt, its lines again.
  model_->FormKeyPress('x');
  EXPECT_TRUE(model_->Snapshot().Prescriptions.Visible);
  model_->FormKeyPress('z');
  model_->FormKeyPress('z');
  EXPECT_EQ(Items(1), std::vector<std::string>{"レバミピド錠"});
  EXPECT_EQ(U(model_->Snapshot().Prescriptions.Notice), "");
  // Closed, it stays closed on the next move.
  model_->PrescriptionWindow().Close();
  model_->FormKeyPress('x');
  EXPECT_FALSE(model_->Snapshot().Prescriptions.Visible);
}

TEST_F(PrescriptionCheck, ItsMessagesComeOnceTheWindowStands) {
  Receipt(1, "1", {{15, "1"}});
  std::vector<bool> windowShown;
  ui_.OnMessage = [&] { windowShown.push_back(model_->Snapshot().Prescriptions.Visible); };
  model_->CheckPrescriptions();
  ui_.OnMessage = nullptr;
  EXPECT_EQ(Messages(), std::vector<std::string>{"C:\\kvz\\work\\Syoho1015.txtの処方ファイル不明です"});
  EXPECT_EQ(windowShown, std::vector<bool>{true});
}

TEST_F(PrescriptionCheck, WithoutAFeeRowTheOpenWindowClosesAndTheClerkIsTold) {
  Prescription("1015", "レバミピド錠\r\n");
  Receipt(1, "1", {{15, "1"}}, "RE,2,1112,202610,青木　健一,1,19600101,70,,,,,,1001,\r\n" +
                                   SiLine("112007410", "1", {{15, "1"}}));
  model_->CheckPrescriptions();
  ASSERT_TRUE(model_->Snapshot().Prescriptions.Visible);
  model_->ShowNextReceipt();  // a receipt without the fee, the window left open
  model_->PrescriptionWindow().Show();
  model_->CheckPrescriptions();
  EXPECT_FALSE(model_->Snapshot().Prescriptions.Visible);
  EXPECT_EQ(FileNames()[0], "C:\\kvz\\work\\Syoho1015.txt");  // kept from the check before
  EXPECT_EQ(Messages(), std::vector<std::string>{"このレセプトには処方箋料がありません（処方の確認なし）"});
  // The day view reads the same receipt: the fee is found or missed as above.
  for (const bool withFee : {false, true}) {
    ui_.Messages.clear();
    if (withFee) model_->ShowPreviousReceipt();
    model_->ToggleDayView();
    ASSERT_TRUE(model_->Snapshot().DayViewShown);
    model_->FormKeyPress('b');
    EXPECT_EQ(model_->Snapshot().Prescriptions.Visible, withFee);
    EXPECT_EQ(Messages().size(), withFee ? 0u : 1u);
    model_->ToggleDayView();
  }
}

TEST_F(PrescriptionCheck, AFeeCountThatIsNoNumberEndsTheCommandWithItsError) {
  Receipt(1, "x", {{15, "1"}});
  model_->CheckPrescriptions();
  ASSERT_EQ(Messages().size(), 1u);
  // The file and the line of the fee (after the RE and SY lines).
  EXPECT_EQ(Messages()[0], "jcsvs.uke 3行目: 'x' は有効な整数値ではありません");
  EXPECT_FALSE(model_->Snapshot().Prescriptions.Visible);
  EXPECT_FALSE(model_->Snapshot().Prescriptions.Created);
}

TEST_F(PrescriptionCheck, EveryCommandButTheImportAGridClickAndTheMovesClosesTheWindow) {
  Prescription("1015", "レバミピド錠\r\n");
  Receipt(1, "1", {{15, "1"}});
  for (int b = 4; b <= 16; ++b) {
    Receipt(1, "1", {{15, "1"}});
    model_->CheckPrescriptions();
    ASSERT_TRUE(model_->Snapshot().Prescriptions.Visible);
    model_->ClickButton(b);
    EXPECT_FALSE(model_->Snapshot().Prescriptions.Visible) << "Button" << b;
  }
  Receipt(1, "1", {{15, "1"}});
  model_->CheckPrescriptions();
  ui_.FolderAnswers.push_back(std::nullopt);
  model_->ImportClaimFolder();
  model_->ClickDetailRow();
  EXPECT_TRUE(model_->Snapshot().Prescriptions.Visible);
}

}  // namespace
}  // namespace quillet::test
