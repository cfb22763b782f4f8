// The receipt index of the open claim file and the uncoded-items list.
#include "app/form1.hpp"
#include "check/file_findings.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"
#include "view/dates.hpp"

namespace quillet {

void Form1Model::CloseClaimFile() {
  FClaimFile.Close();
  if (FNoCodeFile) std::fclose(FNoCodeFile);
  FNoCodeFile = nullptr;
}

bool Form1Model::IndexReceiptFile() {
  CloseClaimFile();
  // Another file's figures would pass for this one's.
  ClearAnalyses();
  auto fail = [&] {
    FReceiptCount = 0;
    FCurrentReceipt = 0;
  };
  claimKind_.reset();
  fileNote_.clear();
  duplicateWalk_ = {};
  if (const Status opened = FClaimFile.Open(ReceiptFilePath()); !opened) {
    // A file that is there but cannot be read as a claim file says why.
    if (IsReadableFile(ReceiptFilePath()))
      dialogs_.ShowMessage(Describe(opened.Error()));
    else
      Message("ファイル不明です", FReceiptFileName);
    fail();
    return false;
  }
  claimKind_ = FClaimFile.Kind();
  // Another kind of claims is not shown, and nothing of it is listed.
  if (FClaimFile.Kind() != ClaimKind::Medical) {
    dialogs_.ShowMessage(Describe(ClaimKindError(FReceiptFileName, FClaimFile.Kind())));
    FClaimFile.Open({});  // closed, with no index left
    fail();
    return false;
  }
  // The list never replaces or empties a file the program reads (a claim file
  // or master named no_code.txt, or a link to one).
  std::vector<std::filesystem::path> keep = startup_.ReadFiles();
  keep.push_back(ReceiptFilePath());
  FNoCodeFile = CreateListFile(Resolve("no_code.txt"), keep);
  if (!FNoCodeFile) {
    Message("no_code.txtが開けません");
    FClaimFile.Open({});  // closed, with no index left
    fail();
    return false;
  }
  FCurrentReceipt = 0;
  // The facility header shows what the pass read, even when it stops.
  auto showFacility = [&] {
    const FacilityHeader& h = FClaimFile.Facility();
    if (h.Prefecture) Edit(box::Prefecture) = *h.Prefecture;
    if (h.Institution) Edit(box::InstitutionCode) = *h.Institution;
    if (h.Name) Edit(box::ClinicName) = *h.Name;
    if (h.ClaimMonth) Edit(box::ClaimMonth) = FormatYearMonth(WesternYearMonth(*h.ClaimMonth));
  };
  Status built;
  try {
    built = FClaimFile.BuildIndex();
  } catch (...) {
    showFacility();
    CloseClaimFile();
    fail();
    throw;
  }
  showFacility();
  if (!built) {
    // A read that failed: the file is not walked cut short.
    dialogs_.ShowMessage(Describe(built.Error()));
    CloseClaimFile();
    fail();
    return false;
  }
  FReceiptCount = static_cast<std::int32_t>(FReceiptIndex.size());
  FCurrentReceipt = 0;
  // A header or closing record the payer would refuse the file for: said
  // once, naming the file, and kept for the window's title.
  for (const Finding& f : CheckFileRecords(FClaimFile.Records())) {
    if (!fileNote_.empty()) fileNote_ += '\n';
    fileNote_ += std::string(f.Record) + " " + std::to_string(f.Line) + ToSjis("行目: ") + f.Note;
  }
  if (!fileNote_.empty()) dialogs_.ShowMessage(SjisFileName(FReceiptFileName) + ToSjis(" はこのままでは請求できません:\n") + fileNote_);
  ShowBadValues(SjisFileName(FReceiptFileName), FClaimFile.BadValues());
  // Zeros, random bytes or another kind of file: said as the check says it.
  if (FReceiptCount == 0)
    dialogs_.ShowMessage(SjisFileName(FReceiptFileName) + ToSjis(": レセプト(RE)がありません。請求ファイルではありません"));
  return true;
}

void Form1Model::WriteNoCodeLine(std::string_view kind, std::string_view code, const ReceiptIndexEntry& entry) {
  WriteNoCodeLine(kind, code, entry.ChartNumber, entry.PatientName);
}

void Form1Model::WriteNoCodeLine(std::string_view kind, std::string_view code, std::string_view chartNumber,
                                 std::string_view patientName) {
  if (!FNoCodeFile) return;
  // Bounded parts: a huge name or text data must not make a huge list.
  constexpr std::size_t kMaxPart = 200;
  std::string line;
  line.append(kind).append(":").append(CutChars(code, kMaxPart)).append(" ");
  line.append(CutChars(chartNumber, kMaxPart)).append(" ");
  line.append(CutChars(patientName, kMaxPart)).append("\r\n");
  // Each line reaches the disk whole when written: the clerk may read the list
  // while the program runs, and a crash must not lose or cut it.
  WriteWhole(FNoCodeFile, line);
}

}  // namespace quillet
