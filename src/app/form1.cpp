#include "app/form1.hpp"

#include <exception>
#include <iterator>

#include "app/actions.hpp"
#include "app/day_view.hpp"
#include "check/earlier_claims.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "view/dates.hpp"

namespace quillet {
namespace {

struct ColumnHeader {
  const char* Text;
  int Width;
};

// The detail grid's headers in its detail layout, columns 0-13; the
// columns after them are the day fields, headless.
constexpr ColumnHeader kDetailHeaders[] = {
    {"ﾚｺ", 20},    {"識別", 34}, {"負担", 34}, {"診療/薬剤/器材/コメント", 280}, {"数量", 68},
    {"点数", 38},  {"回数", 36}, {"単位", 36}, {"単価", 36},  {"器材名称", 240},
    {"規格/サイズ", 140}, {"コメント1", 64}, {"コメント2", 64}, {"コメント3", 64},
};

constexpr int kPlainColumnWidth = 64;
// Rows of the detail grid on screen at once: the jump to the bottom shows the last of them.
constexpr int kDetailRowsInSight = 28;

}  // namespace

Form1Model::Form1Model(UserDialogs& dialogs, ProcessLauncher& launcher)
    : dialogs_(dialogs), launcher_(launcher), claim_(dialogs) {}

Form1Model::~Form1Model() { claim_.Close(); }

void Form1Model::RunGuarded(const std::function<void()>& event) {
  try {
    event();
  } catch (const std::exception& e) {
    dialogs_.ShowMessage(e.what());
  }
}

void Form1Model::Message(std::string_view utf8Text) { dialogs_.ShowMessage(ToSjis(utf8Text)); }

void Form1Model::Message(std::string_view utf8Text, const std::string& sjisDetail) {
  dialogs_.ShowMessageWithDetail(ToSjis(utf8Text), sjisDetail);
}

std::filesystem::path Form1Model::ReceiptFilePath() const {
  return claim_.Path(currentFolder_);
}

std::filesystem::path Form1Model::Resolve(std::string_view sjisPath) const {
  std::filesystem::path p = NativePath(sjisPath);
  if (p.is_relative() && !currentFolder_.empty()) return currentFolder_ / p;
  return p;
}

void Form1Model::RestoreDetailLayout() {
  // Every column the day view wrote a header in or widened.
  constexpr int headed = static_cast<int>(std::size(kDetailHeaders));
  for (int c = 0; c < kDayViewColumns; ++c) {
    cells_.DetailGrid.Cell(c, 0) = c < headed ? ToSjis(kDetailHeaders[c].Text) : std::string();
    cells_.DetailGrid.SetColWidth(c, c < headed ? kDetailHeaders[c].Width : kPlainColumnWidth);
  }
}

void Form1Model::ToggleDayView() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  if (!dayViewShown_) {
    dayViewShown_ = true;
    const std::string file = SjisFileName(claim_.Name());
    const ReceiptToRender shown{shownReceipt_, shownLayout_, shownJudgement_, startup_.View(), claim_.Count(), file};
    ShowBadValues(file, DrawDayView(shown, cells_));
    return;
  }
  RestoreDetailLayout();
  // The receipt on show is read afresh; without one (no claim file, or a file
  // that failed to open) the rows are emptied under the detail headers.
  AfterNoReceiptShown();
}

void Form1Model::SetUpGrids() {
  RestoreDetailLayout();
  struct Header {
    int At;  // the column, or the row of a row header
    const char* Text;
  };
  static constexpr Header totalsColumns[] = {
      {totals_column::ActualDays, "実日数"}, {totals_column::Points, "請求点"}, {totals_column::Copayment, "一部負担"}};
  static constexpr Header totalsRows[] = {
      {totals_row::Insurance, "保険"}, {totals_row::FirstPublicExpense, "１"}, {totals_row::SecondPublicExpense, "２"}};
  for (const Header& h : totalsColumns) cells_.TotalsGrid.Cell(h.At, 0) = ToSjis(h.Text);
  for (const Header& h : totalsRows) cells_.TotalsGrid.Cell(0, h.At) = ToSjis(h.Text);
  // By column from the row headers' on.
  static constexpr int totalsWidths[] = {46, 60, 60, 60};
  for (int c = 0; c < static_cast<int>(std::size(totalsWidths)); ++c) cells_.TotalsGrid.SetColWidth(c, totalsWidths[c]);
  static constexpr Header diseaseColumns[] = {{disease_column::Name, "病名"},
                                              {disease_column::StartDate, "開始日"},
                                              {disease_column::Outcome, "転帰"},
                                              {disease_column::MainDisease, "主"}};
  for (const Header& h : diseaseColumns) cells_.DiseaseGrid.Cell(h.At, 0) = ToSjis(h.Text);
  // By column from the number's on; the comment column keeps the grid's default.
  static constexpr int diseaseWidths[] = {18, 158, 132, 34, 38};
  for (int c = 0; c < static_cast<int>(std::size(diseaseWidths)); ++c)
    cells_.DiseaseGrid.SetColWidth(c, diseaseWidths[c]);
}

void Form1Model::FormCreate(const std::string& firstArgument) { FormCreate(firstArgument, {}); }

void Form1Model::FormCreate(const std::string& firstArgument, const std::filesystem::path& firstFile) {
  claim_.NameOnCommandLine(firstFile, firstArgument);
  Startup(firstArgument);
}

void Form1Model::Startup(const std::string& firstArgument) {
  SetUpGrids();
  const bool loaded = startup_.Load(currentFolder_, dialogs_);
  fileChecks_ = startup_.Checks();
  if (!loaded) return;
  claim_.SetName({});
  if (!firstArgument.empty()) {
    claim_.SetName(firstArgument);
    if (IndexReceiptFile() && claim_.Count() >= 1) ShowReceipt(0);
  }
}

bool Form1Model::IndexReceiptFile() {
  claim_.Close();
  // Another file's figures would pass for this one's.
  ClearAnalyses();
  fileChecks_ = startup_.Checks();
  earlierMonthsNote_.clear();
  const bool opened =
      claim_.Open(currentFolder_, Resolve("no_code.txt"), startup_.ReadFiles(), [&](const FacilityHeader& h) {
        if (h.Prefecture) Box(box::Prefecture) = *h.Prefecture;
        if (h.Institution) Box(box::InstitutionCode) = *h.Institution;
        if (h.Name) Box(box::ClinicName) = *h.Name;
        if (h.ClaimMonth) Box(box::ClaimMonth) = FormatYearMonth(WesternYearMonth(*h.ClaimMonth));
      });
  if (opened) ReadEarlierMonths();
  return opened;
}

void Form1Model::ReadEarlierMonths() {
  std::vector<FileError> told;
  fileChecks_.Earlier = ReadEarlierClaimsFor(claim_.File(), fileChecks_, told);
  if (!fileChecks_.Earlier) return;
  // The months read go to the status line; what could not be read, in one box.
  earlierMonthsNote_ = Describe(told.back());
  told.pop_back();
  std::string problems;
  for (const FileError& problem : told) problems += (problems.empty() ? "" : "\n") + Describe(problem);
  if (!problems.empty()) dialogs_.ShowMessage(problems);
}

void Form1Model::ShowBadValues(std::string_view sjisFileName, const std::vector<FileError>& bad) {
  for (const std::string& m : BadValueMessages(sjisFileName, bad)) dialogs_.ShowMessage(m);
}

void Form1Model::FormClose() {
  claim_.Close();
  startup_.UnloadMasters();
}

void Form1Model::FormKeyPress(char key) {
  if (key == 'i') return ExplainDetailRow();  // asked for: the row's note in a box
  if (const WindowAction* action = ActionOfKey(key)) (this->*action->Handler)();
}

void Form1Model::MouseWheel(int delta) {
  noteGrid_ = WindowGrid::Detail;
  if (delta > 0) {
    if (cells_.DetailGrid.Row > 1) --cells_.DetailGrid.Row;
  } else if (cells_.DetailGrid.Row < cells_.DetailGrid.RowCount() - 1) {
    ++cells_.DetailGrid.Row;
  }
}

void Form1Model::JumpDetailTopOrBottom() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  noteGrid_ = WindowGrid::Detail;
  if (cells_.DetailGrid.Row < 2 && cells_.DetailRowCount > kDetailRowsInSight)
    cells_.DetailGrid.Row = cells_.DetailRowCount - kDetailRowsInSight;
  else
    cells_.DetailGrid.Row = 1;
}

Form1Snapshot Form1Model::Snapshot() const {
  Form1Snapshot s;
  s.Boxes = cells_.Boxes;
  s.DetailGrid = cells_.DetailGrid;
  s.TotalsGrid = cells_.TotalsGrid;
  s.DiseaseGrid = cells_.DiseaseGrid;
  s.DetailMarks = cells_.DetailMarks;
  s.TotalsMarks = cells_.TotalsMarks;
  s.DiseaseMarks = cells_.DiseaseMarks;
  s.TotalsPointsTips = cells_.TotalsPointsTips;
  s.TotalsDaysTips = cells_.TotalsDaysTips;
  s.DiseaseTips = cells_.DiseaseTips;
  s.BoxTips = cells_.BoxTips;
  s.DetailNotes = cells_.DetailNotes;
  s.TotalsNotes = cells_.TotalsNotes;
  s.DiseaseNotes = cells_.DiseaseNotes;
  s.RowNote = NoteOfCurrentRow(noteGrid_);
  s.PointsSums = cells_.PointsSums;
  s.BoxNotes = boxNotes_;
  s.Waiting = waiting_;
  s.Notice = notice_;
  s.DayViewShown = dayViewShown_;
  s.DetailRowCount = cells_.DetailRowCount;
  s.ReceiptFileName = claim_.Name();
  s.ClaimFileOpen = claim_.IsOpen();
  s.ClaimKindOfFile = claim_.Kind();
  s.FileNote = claim_.FileNote();
  // The payers' files in use and the earlier months read, one line each.
  s.TablesInUseNote = startup_.TablesInUse();
  if (!earlierMonthsNote_.empty())
    s.TablesInUseNote += (s.TablesInUseNote.empty() ? "" : "\n") + earlierMonthsNote_;
  s.StatusIsTables = s.Waiting.empty() && s.Notice.empty() && s.RowNote.empty() && s.ClaimFileOpen;
  s.StatusLine = !s.Waiting.empty()  ? s.Waiting
                 : !s.Notice.empty() ? s.Notice
                 : s.StatusIsTables  ? s.TablesInUseNote
                                     : s.RowNote;
  s.StatusIsTables = s.StatusIsTables && !s.StatusLine.empty();
  s.ReceiptCount = claim_.Count();
  s.CurrentReceipt = claim_.Current();
  s.ChartNumber = cells_.ChartNumber;
  s.PatientName = patientName_;
  s.TreatmentYear = cells_.TreatmentYear;
  s.TreatmentMonth = cells_.TreatmentMonth;
  s.PreviousYear = cells_.PreviousYear;
  s.PreviousMonth = cells_.PreviousMonth;
  s.DiseaseCodes = diseaseCodes_;
  s.PrescriptionFileNames = prescriptionFileNames_;
  s.WorkPath = startup_.WorkPath();
  s.EditorPath = startup_.EditorPath();
  s.SettingsMissingAt = startup_.SettingsMissingAt();
  s.MissingMasters = startup_.MissingMasters();
  s.ProblemListVisible = problemListVisible_;
  s.Prescriptions = prescriptionWindow_.Snapshot();
  return s;
}

StringGrid& Form1Model::GridOf(WindowGrid grid) {
  switch (grid) {
    case WindowGrid::Totals: return cells_.TotalsGrid;
    case WindowGrid::Disease: return cells_.DiseaseGrid;
    case WindowGrid::Detail: break;
  }
  return cells_.DetailGrid;
}

bool Form1Model::TypeInBox(int n, std::string sjisText) {
  if (n < 1 || n > kBoxCount) return false;
  Box(n) = std::move(sjisText);
  return true;
}

bool Form1Model::SelectCell(WindowGrid grid, int row, int col) {
  StringGrid& g = GridOf(grid);
  if (row < 0 || row >= g.RowCount() || col < 0 || col >= g.ColCount()) return false;
  g.Row = row;
  g.Col = col;
  noteGrid_ = grid;
  notice_.clear();
  return true;
}

const std::string& Form1Model::NoteOfCurrentRow(WindowGrid grid) const {
  static const std::string none;
  const std::vector<std::string>& notes =
      grid == WindowGrid::Totals ? cells_.TotalsNotes : grid == WindowGrid::Disease ? cells_.DiseaseNotes : cells_.DetailNotes;
  const int row = grid == WindowGrid::Totals    ? cells_.TotalsGrid.Row
                  : grid == WindowGrid::Disease ? cells_.DiseaseGrid.Row
                                                : cells_.DetailGrid.Row;
  if (row < 0 || static_cast<std::size_t>(row) >= notes.size()) return none;
  return notes[static_cast<std::size_t>(row)];
}

bool Form1Model::SelectDetailRow(int row) { return SelectCell(WindowGrid::Detail, row, cells_.DetailGrid.Col); }

bool Form1Model::ClickButton(int number) {
  const WindowAction* action = ActionOfButton(number);
  if (!action) return false;
  (this->*action->Handler)();
  return true;
}

}  // namespace quillet
