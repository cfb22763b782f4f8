#pragma once
// The main window's model: its handlers, and what it holds for them: the
// settings and masters read at start-up (StartupFiles), the open claim file
// (OpenClaim), the receipt on show with the check's judgement, and the
// window's boxes and grids as texts (ReceiptCells, filled by the receipt
// renderer and the day view). The Qt window TForm1 and the headless driver
// forward events here and render what it holds.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form2.hpp"
#include "app/open_claim.hpp"
#include "app/receipt_render.hpp"
#include "app/row_mark.hpp"
#include "app/startup.hpp"
#include "app/string_grid.hpp"
#include "app/ui.hpp"
#include "analysis/drug_amounts.hpp"
#include "check/check_settings.hpp"
#include "check/finding.hpp"
#include "check/receipt_check.hpp"
#include "masters/masters.hpp"
#include "receipt/receipt_index.hpp"
#include "receipt/receipt.hpp"
#include "receipt/receipt_layout.hpp"

namespace quillet {

// Everything the main window shows and the driver reports, copied out of the
// model after an event. Texts are CP932.
struct Form1Snapshot {
  static constexpr int kBoxCount = box::Count;  // Edit1 .. Edit23

  // The boxes by number (box::); element 0 is unused.
  std::array<std::string, kBoxCount + 1> Boxes{};
  const std::string& Box(int n) const { return Boxes.at(static_cast<std::size_t>(n)); }
  // The detail grid (StringGrid1), the totals grid (StringGrid2) and the
  // disease grid (StringGrid3), each with one mark per row.
  StringGrid DetailGrid{1, 1, 0, 0};
  StringGrid TotalsGrid{1, 1, 0, 0};
  StringGrid DiseaseGrid{1, 1, 0, 0};
  std::vector<RowMark> DetailMarks;
  std::vector<RowMark> TotalsMarks;
  std::vector<RowMark> DiseaseMarks;
  // By row of the totals grid: what the lines add up to where the claimed
  // points differ, else empty.
  std::vector<std::string> TotalsPointsTips;
  // By row of the totals grid: what the check says of the days, else empty.
  std::vector<std::string> TotalsDaysTips;
  // By row of the disease grid: what the check says of the disease's dates, else empty.
  std::vector<std::string> DiseaseTips;
  // By box number: what the check says of the number or date the box shows, else empty.
  std::array<std::string, kBoxCount + 1> BoxTips{};
  // By row of each grid: what its mark means in words (mark_notes.hpp), else empty.
  std::vector<std::string> DetailNotes;
  std::vector<std::string> TotalsNotes;
  std::vector<std::string> DiseaseNotes;
  // The note of the current row of the grid the clerk last chose a row in
  // (the detail grid after a receipt is shown): the window's status line.
  std::string RowNote;
  // One line per totals row whose claimed points differ: the claimed points
  // and the lines' sum, shown under the totals grid.
  std::string PointsSums;
  // By box number: what the figures of an analysis box stand for, else empty.
  std::array<std::string, kBoxCount + 1> BoxNotes{};
  // While a program is waited for: what the window is waiting for (CP932), else empty.
  std::string Waiting;
  // What the last action has to say beside its result (the editor opened the
  // claim file at its top, not at the receipt's line), CP932; shown in the
  // status line until a receipt is shown or a cell chosen. Else empty.
  std::string Notice;
  // What the status line says (CP932): the program waited for, else what the
  // last action had to say, else the current row's note; with none, and a
  // claim file open, the payers' files in use (StatusIsTables). Empty: nothing.
  std::string StatusLine;
  bool StatusIsTables = false;
  bool DayViewShown = false;
  // Rows of the detail grid the receipt filled, plus one.
  std::int32_t DetailRowCount = 1;

  // The open claim file: its name as the program names it, whether it is
  // open, how many receipts it holds and which is on show (0-based).
  std::string ReceiptFileName;
  bool ClaimFileOpen = false;
  // The kind of claims of the last file opened, shown or refused; none
  // before a file was opened.
  std::optional<ClaimKind> ClaimKindOfFile;
  // What the check finds of the open claim file as a whole (its header and
  // its closing record), one line each (CP932); empty when they are right.
  std::string FileNote;
  // The payers' files the checks read (the national masters, the point
  // table) and, with earlier-claims=, the earlier months read for the open
  // file: one line each (CP932), for the status line while no row note stands there.
  std::string TablesInUseNote;
  std::int32_t ReceiptCount = 0;
  std::int32_t CurrentReceipt = 0;

  // The receipt on show: what opens the patient's files and prescriptions.
  std::string ChartNumber;
  std::string PatientName;  // as the prescription files name the patient
  std::int32_t TreatmentYear = 0;   // two digits of the Western year
  std::int32_t TreatmentMonth = 0;
  std::int32_t PreviousYear = 0;
  std::int32_t PreviousMonth = 0;
  std::vector<std::int32_t> DiseaseCodes;  // its coded diseases
  std::array<std::string, 4> PrescriptionFileNames;

  // From kvz.ini.
  std::string WorkPath;
  std::string EditorPath;
  // Where kvz.ini was looked for, in full, when it is not there (the window's
  // first start); else empty.
  std::filesystem::path SettingsMissingAt;
  // The masters that could not be loaded and what is left unmarked without
  // them, one line each (CP932): the window's banner. Else empty.
  std::string MissingMasters;

  // Set by Button18 until the view closes the list.
  bool ProblemListVisible = false;
  PrescriptionSnapshot Prescriptions;
};

class Form1Model {
 public:
  static constexpr int kBoxCount = box::Count;
  static constexpr int kDetailRows = ReceiptCells::kDetailRows;
  static constexpr int kDiseaseRows = ReceiptCells::kDiseaseRows;

  Form1Model(UserDialogs& dialogs, ProcessLauncher& launcher);
  ~Form1Model();
  Form1Model(const Form1Model&) = delete;
  Form1Model& operator=(const Form1Model&) = delete;

  // The folder relative paths are read from (kvz.ini, masters by bare name,
  // no_code.txt). Empty, as before this is called: the process's current folder.
  void SetCurrentFolder(std::filesystem::path folder) { currentFolder_ = std::move(folder); }

  // What the window shows now.
  Form1Snapshot Snapshot() const;
  // The masters loaded at start-up (none before it, or where one failed).
  Masters MastersInUse() const { return startup_.View(); }
  // The checks' settings read at start-up (quillet.ini beside kvz.ini), with
  // the earlier months read for the open claim file (earlier-claims=).
  const CheckSettings& Checks() const { return fileChecks_; }
  // The open claim file's path as the program opens it.
  std::filesystem::path ReceiptFilePath() const;
  // The open claim file's index (empty before a file was indexed).
  const ReceiptIndex& Index() const { return claim_.Index(); }
  // The prescription window, for its own events.
  Form2Model& PrescriptionWindow() { return prescriptionWindow_; }

  // The last resort of the window's and the driver's edge, around each event
  // they hand on to the handlers below. A handler tells every failure it
  // expects (a bad value, a file that cannot be read) as a message and ends;
  // an exception out of one is none of those (memory exhausted, a fault). It
  // ends the event, and its text is shown in a message box instead of ending
  // the program.
  void RunGuarded(const std::function<void()>& event);

  // ---- Handlers.
  void FormCreate(const std::string& firstArgument);  // CP932 path, may be empty
  // The same with the claim file as the system names it, for a command-line
  // name CP932 cannot write (FileNamedOutsideCp932; empty: none): that file is
  // opened, and the clerk sees `firstArgument`, its name with "?" for what
  // CP932 lacks.
  void FormCreate(const std::string& firstArgument, const std::filesystem::path& firstFile);
  void FormClose();
  // Ends every thread of the model's own, nothing else torn down: for a
  // process that then ends at once (the driver).
  void StopBackgroundWork() { claim_.StopBackgroundWork(); }
  // Opens the claim file the clerk chose (a file dialog, a file dropped on
  // the window, the recent files): `sjisName` as the clerk sees it, `file`
  // the file as the system names it when CP932 cannot write its name
  // (FileNamedOutsideCp932; empty: none). Its first receipt is shown, as the
  // four claim-file buttons do.
  void OpenClaimFileNamed(const std::string& sjisName, const std::filesystem::path& file = {});
  // A key pressed in the window: the handler of the action the key belongs
  // to (ActionOfKey); any other key does nothing.
  void FormKeyPress(char key);
  void MouseWheel(int delta);
  // The handlers of the window's buttons and keys; which button and keys
  // run each is the table of actions (app/actions.hpp).
  void ImportClaimFolder();            // claim and prescription files from a folder into the work folder
  void ShowPreviousReceipt();
  void ShowNextReceipt();
  void ShowReceiptOfChart();           // the receipt of the chart number typed in the search box
  void OpenClaimFileInEditor();        // at the receipt's line
  void OpenTreatmentMonthFile();       // the patient's file of the treatment month
  void JumpDetailTopOrBottom();
  void OpenSocialInsuranceFile();      // jcsvs.uke
  void OpenNationalInsuranceFile();    // jcsvk.uke
  void OpenLateElderlyFile();          // jcsvkou.uke
  void OpenNationalLateElderlyFile();  // jcsvkk.uke
  void OpenLastMonthFile();            // the patient's file of the month before
  void OpenMonthBeforeLastFile();      // and of the month before that
  void ToggleDayView();
  void ComputeGenericRatio();          // generic-drug ratio and drug lines of the whole file
  void ComputeCutOffValue();           // cut-off value of the whole file
  void CheckPrescriptions();           // the prescriptions of the days billed a prescription fee
  void OpenProblemList();              // asks the view to show the problem list of the whole file
  // A click (or Enter) on the current detail row: its note in the status line, no box.
  void ClickDetailRow();
  // The key i: the current detail row's note in a box, for the clerk who asked.
  void ExplainDetailRow();
  // Shows receipt n, as the navigation does, with the given rows of the detail
  // and disease grids current (0 leaves a grid's row as showing puts it).
  void ShowReceiptAt(int n, int detailRow, int diseaseRow);
  // The handler of the action of button `number` ("ButtonN", the driver's
  // clicks); false for a number no action has.
  bool ClickButton(int number);
  // The user types `sjisText` into box `n` (box::); false for no such box.
  bool TypeInBox(int n, std::string sjisText);
  // The user makes a cell of a grid current; false (and nothing changes) for
  // a row or column the grid does not have.
  bool SelectCell(WindowGrid grid, int row, int col);
  // The detail grid's current row, its column kept.
  bool SelectDetailRow(int row);
  // The view closed the problem list.
  void ProblemListClosed() { problemListVisible_ = false; }

 private:
  // ---- Operations shared by the handlers.
  void RestoreDetailLayout();
  bool IndexReceiptFile();
  // The drug amounts of the whole open claim file; uncoded drugs go to
  // no_code.txt. A bad value is told to the clerk and gives nothing.
  std::optional<DrugAmountTotals> ScanDrugAmounts();
  void ShowReceipt(int n);
  // Adds the DuplicatePatient finding of receipt n, if any, to its judgement.
  void AddDuplicateFinding(std::int32_t n);
  // Hands a patient month file to the editor without waiting; the window
  // options go only to editors that understand them.
  void OpenInEditor(std::string_view windowOptions, const std::string& file);
  StringGrid& GridOf(WindowGrid grid);
  void Message(std::string_view utf8Text);
  // With a detail line (CP932) naming the file or chart number concerned.
  void Message(std::string_view utf8Text, const std::string& sjisDetail);
  // A CP932 path as the program opens it: relative to the current folder.
  std::filesystem::path Resolve(std::string_view sjisPath) const;
  void SetUpGrids();
  void Startup(const std::string& firstArgument);
  // One message per bad value, naming the file and the line; a file with many
  // gets the first few and one message counting the rest.
  void ShowBadValues(std::string_view sjisFileName, const std::vector<FileError>& bad);
  // Common first steps of navigation and file buttons.
  // Closes what stands beside the receipt on show; true when the prescription
  // window was open, so that a move to another receipt takes it along.
  bool LeaveForNavigation();
  // The prescription check of the receipt on show; `following` (the window
  // moved along with the main window): what it finds is said in the window, not in boxes.
  void LoadPrescriptions(bool following);
  // After a navigation or file action that showed no receipt: the rows must not
  // keep a day view under the detail headers.
  void AfterNoReceiptShown();
  void OpenClaimFile(std::string_view fileName);
  // Indexes the claim file claim_ names and shows its receipt `n`, or its
  // last when it now holds fewer.
  void IndexAndShow(std::int32_t n);
  // Starts a program; one that cannot be started is told to the user.
  // `utf8Arguments`: the arguments are UTF-8 (a file CP932 cannot name), else CP932.
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments, bool wait,
                    bool utf8Arguments = false);
  // A program that cannot be started: told with the program and the kvz.ini setting that names it.
  void ProgramNotStarted(const std::string& program, std::string_view utf8Why = {});
  // Whether editor= is set and names a program that may be started; else told.
  bool EditorSettingUsable();
  // The note of the current row of `grid`, else empty.
  const std::string& NoteOfCurrentRow(WindowGrid grid) const;
  // The analysis boxes and what their figures stand for, emptied: they belong to the file they were computed on.
  void ClearAnalyses();
  // The reference on the first line of the treatment month's patient month
  // file; a missing file or line without "(" is told to the user.
  std::optional<std::string> ReadPriorYearReference();
  // Whether the chart number on show can name a patient month file; when it
  // cannot, the clerk is told, naming it.
  bool ChartNumberNamesAFile();

  std::string& Box(int n) { return cells_.Boxes.at(static_cast<std::size_t>(n)); }
  const std::string& Box(int n) const { return cells_.Boxes.at(static_cast<std::size_t>(n)); }

  UserDialogs& dialogs_;
  ProcessLauncher& launcher_;
  std::filesystem::path currentFolder_;

  // ---- Settings (kvz.ini, quillet.ini) and the masters.
  StartupFiles startup_;

  // ---- The open claim file, its index and the uncoded-items list.
  OpenClaim claim_;
  // The settings the open file is checked with: start-up's, and the history
  // of the earlier months read when the file was opened, with what was read.
  CheckSettings fileChecks_;
  std::string earlierMonthsNote_;
  // Reads the earlier months for the file just opened and tells the clerk
  // what of them could not be read.
  void ReadEarlierMonths();

  // ---- The receipt on show and the check's judgement of it.
  Receipt shownReceipt_;
  // Where its lines stand on the grids; empty when no receipt's rows are on show.
  ReceiptLayout shownLayout_;
  ReceiptJudgement shownJudgement_;
  std::string patientName_;
  std::vector<std::int32_t> diseaseCodes_;
  std::array<std::string, 4> prescriptionFileNames_;

  // ---- The window: its boxes and grids with what stands beside their rows
  // (the receipt renderer fills the receipt's part), and the windows beside it.
  ReceiptCells cells_;
  // The grid whose current row the status line explains.
  WindowGrid noteGrid_ = WindowGrid::Detail;
  // By box number: what the analysis figures stand for (CP932).
  std::array<std::string, kBoxCount + 1> boxNotes_{};
  // The program waited for, while it runs (CP932).
  std::string waiting_;
  std::string notice_;
  bool dayViewShown_ = false;
  Form2Model prescriptionWindow_;
  // Set by Button18: the view shows the problem list; the view clears it when the list closes.
  bool problemListVisible_ = false;
};

}  // namespace quillet
