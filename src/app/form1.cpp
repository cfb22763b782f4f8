#include "app/form1.hpp"

#include <exception>

#include "masters/load_masters.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

struct ColumnHeader {
  const char* Text;
  int Width;
};

// Detail layout of StringGrid1, columns 0-13.
constexpr ColumnHeader kDetailHeaders[] = {
    {"ﾚｺ", 20},    {"識別", 34}, {"負担", 34}, {"診療/薬剤/器材/コメント", 280}, {"数量", 68},
    {"点数", 38},  {"回数", 36}, {"単位", 36}, {"単価", 36},  {"器材名称", 240},
    {"規格/サイズ", 140}, {"コメント1", 64}, {"コメント2", 64}, {"コメント3", 64},
};

}  // namespace

Form1Model::Form1Model(UserDialogs& dialogs, ProcessLauncher& launcher) : dialogs_(dialogs), launcher_(launcher) {}

Form1Model::~Form1Model() { CloseClaimFile(); }

void Form1Model::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    dialogs_.ShowMessage(e.what());
  }
}

void Form1Model::Message(std::string_view utf8Text) { dialogs_.ShowMessage(ToSjis(utf8Text)); }

void Form1Model::Message(std::string_view utf8Text, const std::string& sjisDetail) {
  dialogs_.ShowMessageWithDetail(ToSjis(utf8Text), sjisDetail);
}

std::filesystem::path Form1Model::ReceiptFilePath() const {
  if (!namedFile_.empty() && FReceiptFileName == namedFileName_)
    return namedFile_.is_relative() && !CurrentFolder.empty() ? CurrentFolder / namedFile_ : namedFile_;
  return Resolve(FReceiptFileName);
}

std::filesystem::path Form1Model::Resolve(std::string_view sjisPath) const {
  std::filesystem::path p = NativePath(sjisPath);
  if (p.is_relative() && !CurrentFolder.empty()) return CurrentFolder / p;
  return p;
}

void Form1Model::RestoreDetailLayout() {
  for (int c = 0; c <= 32; ++c) {
    StringGrid1.Cell(c, 0) = c < 14 ? ToSjis(kDetailHeaders[c].Text) : std::string();
    StringGrid1.SetColWidth(c, c < 11 ? kDetailHeaders[c].Width : 64);
  }
}

void Form1Model::SetUpGrids() {
  RestoreDetailLayout();
  static const char* totalsColumns[] = {"実日数", "請求点", "一部負担"};
  static const char* totalsRows[] = {"保険", "１", "２"};
  static const int totalsWidths[] = {46, 60, 60, 60};
  for (int i = 0; i < 3; ++i) {
    StringGrid2.Cell(i + 1, 0) = ToSjis(totalsColumns[i]);
    StringGrid2.Cell(0, i + 1) = ToSjis(totalsRows[i]);
  }
  for (int c = 0; c < 4; ++c) StringGrid2.SetColWidth(c, totalsWidths[c]);
  static const char* diseaseColumns[] = {"病名", "開始日", "転帰", "主"};
  static const int diseaseWidths[] = {18, 180, 132, 34, 16};
  for (int i = 0; i < 4; ++i) StringGrid3.Cell(i + 1, 0) = ToSjis(diseaseColumns[i]);
  for (int c = 0; c < 5; ++c) StringGrid3.SetColWidth(c, diseaseWidths[c]);
}

void Form1Model::FormCreate(const std::string& firstArgument) { FormCreate(firstArgument, {}); }

void Form1Model::FormCreate(const std::string& firstArgument, const std::filesystem::path& firstFile) {
  namedFile_ = firstFile;
  namedFileName_ = firstFile.empty() ? std::string() : firstArgument;
  Guarded([&] { Startup(firstArgument); });
}

void Form1Model::Startup(const std::string& firstArgument) {
  SetUpGrids();
  readFiles_.clear();
  if (!ReadSettings()) {
    Message("kvz.iniが見つかりません");
    return;
  }
  readFiles_.push_back(Resolve("kvz.ini"));
  if (!LoadDrugMaster()) {
    Message("yak.csvが見つかりません");
    return;
  }
  LoadDrugDiseaseMasters();
  if (!LoadDiseaseMaster()) {
    Message("diag.refが見つかりません");
    return;
  }
  if (!LoadCommentMaster()) {
    Message("comment.yakが見つかりません");
    return;
  }
  FReceiptFileName.clear();
  if (!firstArgument.empty()) {
    FReceiptFileName = firstArgument;
    if (IndexReceiptFile() && FReceiptCount >= 1) ShowReceipt(0);
  }
}

void Form1Model::ShowBadValues(std::string_view sjisFileName, const std::vector<BadValue>& bad) {
  for (const std::string& m : BadValueMessages(sjisFileName, bad)) dialogs_.ShowMessage(m);
}

void Form1Model::NoteBadValue(const ConversionError& e) { showingBadValues_.push_back({showingLine_, e.what()}); }

bool Form1Model::LoadDrugMaster() {
  auto loaded = quillet::LoadDrugMaster({CurrentFolder, FWorkPath});
  if (!loaded) {
    FDrugMaster.reset();
    return false;
  }
  readFiles_.push_back(loaded->Path);
  FDrugMaster = std::move(loaded->Master);
  ShowBadValues("yak.csv", FDrugMaster->BadValues());
  return true;
}

void Form1Model::LoadDrugDiseaseMasters() {
  auto load = [&](std::unique_ptr<DrugDiseaseTable>& table, const char* name, DrugDiseaseTable::Key key) {
    auto loaded = LoadDrugDiseaseTable({CurrentFolder, FWorkPath}, key);
    if (!loaded) {
      table.reset();
      return false;
    }
    readFiles_.push_back(loaded->Path);
    table = std::move(loaded->Master);
    ShowBadValues(name, table->BadValues());
    return true;
  };
  if (!load(FDrugDiseaseTable, "drdi.csv", DrugDiseaseTable::Key::DrugCode)) Message("drdi.csvが見つかりません");
  load(FDrugDiseaseNameTable, "drdisy.csv", DrugDiseaseTable::Key::DrugName);
}

bool Form1Model::LoadDiseaseMaster() {
  auto loaded = quillet::LoadDiseaseMaster({CurrentFolder, FWorkPath});
  if (!loaded) {
    FDiseaseMaster.reset();
    return false;
  }
  readFiles_.push_back(loaded->Path);
  FDiseaseMaster = std::move(loaded->Master);
  return true;
}

bool Form1Model::LoadCommentMaster() {
  auto loaded = quillet::LoadCommentMaster({CurrentFolder, FWorkPath});
  if (!loaded) {
    FCommentMaster.reset();
    return false;
  }
  readFiles_.push_back(loaded->Path);
  FCommentMaster = std::move(loaded->Master);
  return true;
}

void Form1Model::FormClose() {
  CloseClaimFile();
  FDrugMaster.reset();
  FDiseaseMaster.reset();
  FCommentMaster.reset();
  FDrugDiseaseTable.reset();
  FDrugDiseaseNameTable.reset();
}

void Form1Model::FormKeyPress(char key) {
  Guarded([&] {
    switch (key) {
      case 'x': case '\x01': ShowNextReceipt(); break;
      case 'z': case ' ': ShowPreviousReceipt(); break;
      case 'c': case '\x08': JumpDetailTopOrBottom(); break;
      case 'a': OpenTreatmentMonthFile(); break;
      case 'b': CheckPrescriptions(); break;
      case 'd': OpenMonthBeforeLastFile(); break;
      case 'f': OpenClaimFileInEditor(); break;
      case 'r': ImportClaimFolder(); break;
      case 's': OpenLastMonthFile(); break;
      case 'v': ToggleDayView(); break;
      case 'p': OpenProblemList(); break;
      default: break;
    }
  });
}

void Form1Model::MouseWheel(int delta) {
  Guarded([&] {
    if (delta > 0) {
      if (StringGrid1.Row > 1) --StringGrid1.Row;
    } else if (StringGrid1.Row < StringGrid1.RowCount() - 1) {
      ++StringGrid1.Row;
    }
  });
}

void Form1Model::JumpDetailTopOrBottom() {
  Guarded([&] {
    if (Form2.Visible) Form2.Close();
    if (StringGrid1.Row < 2 && FDetailRowCount > 28)
      StringGrid1.Row = FDetailRowCount - 28;
    else
      StringGrid1.Row = 1;
  });
}

bool Form1Model::ClickButton(int number) {
  using Handler = void (Form1Model::*)();
  // By button number, from 1.
  static constexpr Handler handlers[] = {
      &Form1Model::ImportClaimFolder,         &Form1Model::ShowPreviousReceipt,
      &Form1Model::ShowNextReceipt,           &Form1Model::ShowReceiptOfChart,
      &Form1Model::OpenClaimFileInEditor,     &Form1Model::OpenTreatmentMonthFile,
      &Form1Model::JumpDetailTopOrBottom,     &Form1Model::OpenSocialInsuranceFile,
      &Form1Model::OpenNationalInsuranceFile, &Form1Model::OpenLateElderlyFile,
      &Form1Model::OpenNationalLateElderlyFile, &Form1Model::OpenLastMonthFile,
      &Form1Model::OpenMonthBeforeLastFile,   &Form1Model::ToggleDayView,
      &Form1Model::ComputeGenericRatio,       &Form1Model::ComputeCutOffValue,
      &Form1Model::CheckPrescriptions,        &Form1Model::OpenProblemList,
  };

  if (number < 1 || number > static_cast<int>(std::size(handlers))) return false;
  (this->*handlers[number - 1])();
  return true;
}

}  // namespace quillet
