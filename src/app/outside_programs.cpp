// The main window's buttons that hand files to the text editor (the claim
// file, the patient month files) and the folder import.
#include <optional>
#include <string>
#include <vector>

#include "analysis/earlier_months.hpp"
#include "app/form1.hpp"
#include "external/editor.hpp"
#include "platform/command_line.hpp"
#include "receipt/folder_import.hpp"
#include "text/cp932.hpp"

namespace quillet {

bool Form1Model::StartProgram(const std::string& program, const std::vector<std::string>& arguments, bool wait,
                              bool utf8Arguments) {
  // A program that cannot be started at all is told, whichever button asked.
  if (program.empty()) {
    ProgramNotStarted(program);
    return false;
  }
  // While it is waited for, the window says for what.
  if (wait) waiting_ = ToSjis("エディタの終了を待っています: ") + program;
  const bool started =
      utf8Arguments ? launcher_.StartUtf8(program, arguments, wait) : launcher_.Start(program, arguments, wait);
  waiting_.clear();
  if (!started) ProgramNotStarted(program);
  return started;
}

void Form1Model::ProgramNotStarted(const std::string& program, std::string_view utf8Why) {
  Message("プログラムは実行できません", program.empty() ? ToSjis("kvz.ini の editor= にエディタが設定されていません")
                                                     : program + ToSjis("（kvz.ini の editor=）") + ToSjis(utf8Why));
}

bool Form1Model::EditorSettingUsable() {
  if (startup_.EditorPath().empty()) {
    ProgramNotStarted(startup_.EditorPath());
    return false;
  }
  // A program the clinic did not name is never started, whatever the file it would be handed.
  const std::string problem = EditorSettingProblem(startup_.EditorPath());
  if (problem.empty()) return true;
  ProgramNotStarted(startup_.EditorPath(), "\n" + ToUtf8(problem));
  return false;
}

void Form1Model::OpenInEditor(std::string_view windowOptions, const std::string& file) {
  if (!EditorSettingUsable()) return;
  StartProgram(startup_.EditorPath(), MonthFileArguments(startup_.EditorPath(), windowOptions, file), false);
}

bool Form1Model::ChartNumberNamesAFile() {
  if (IsPathSafeChartNumber(cells_.ChartNumber)) return true;
  Message("カルテ番号をファイル名に使えません", cells_.ChartNumber);
  return false;
}

std::optional<std::string> Form1Model::ReadPriorYearReference() {
  if (!ChartNumberNamesAFile()) return std::nullopt;
  const std::string file = PatientMonthFile(MonthFolderName(cells_.TreatmentYear, cells_.TreatmentMonth), cells_.ChartNumber);
  auto reference = PriorYearReference(Resolve(file));
  if (!reference) {
    Message("昨年度ファイルが開けません", MissingFileDetail(file, Resolve(file)));
    return std::nullopt;
  }
  std::string bare;
  for (char c : *reference)
    if (c != ')' && c != '\r' && c != '\n') bare += c;
  // The reference becomes a path handed to the editor: only the form the records
  // system writes is taken, so that it can name no file outside the patients' folders.
  if (!IsWellFormedReference(bare)) {
    Message("昨年度ファイルの参照が正しくありません", *reference);
    return std::nullopt;
  }
  return reference;
}

void Form1Model::ImportClaimFolder() {
  // A cancel is no folder: nothing is copied and nothing is said.
  const std::optional<std::string> folder = dialogs_.SelectFolder();
  if (!folder || folder->empty()) return;
  // One box says what was copied and names each file that was not.
  // A folder whose name CP932 cannot write is taken as the system names it.
  const std::filesystem::path outside = dialogs_.ChosenFolderOutsideCp932();
  const ImportSummary summary = outside.empty() ? ImportReceiptFolder(*folder, startup_.WorkPath(), currentFolder_)
                                                : ImportReceiptFolderAt(outside, startup_.WorkPath(), currentFolder_);
  if (!summary.Empty()) dialogs_.ShowMessage(DescribeImport(summary));
  // A copy may have replaced the file on show: what the window shows is read
  // again, at the same receipt (or the file's last, when it now has fewer).
  if (!summary.Copied.empty() && !claim_.Name().empty() && claim_.Count() > 0) {
    const std::int32_t at = claim_.Current();
    LeaveForNavigation();
    IndexAndShow(at);
  }
}

void Form1Model::OpenClaimFileInEditor() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  if (!EditorSettingUsable()) return;
  // Before any file was indexed the line is 0, as the empty index holds it.
  const std::int64_t line = claim_.Index().empty() ? 0 : claim_.CurrentEntry().LineNumber;
  // A name CP932 cannot write goes as the system names it (wide on Windows):
  // its CP932 form, with "?" for those characters, would name another file.
  const std::filesystem::path outside = claim_.FileOutsideCp932(currentFolder_);
  const std::optional<std::string> utf8Name = outside.empty() ? std::nullopt : Utf8Argument(outside);
  if (!outside.empty() && !utf8Name) {
    Message("エディタで開けません",
            claim_.Name() + ToSjis(" の名前は文字として読めないバイトを含むため、エディタに渡せません。名前を変えてから開いてください"));
    return;
  }
  const EditorCall call = ClaimFileArguments(startup_.EditorPath(), line, utf8Name ? *utf8Name : claim_.Name());
  // Where the editor cannot be told the line, the file still opens: the
  // status line says which line the receipt starts at.
  notice_.clear();
  if (!call.AtLine)
    notice_ = ToSjis(call.Known ? "このエディタは行を指定して開けないため、ファイルの先頭から開きます。このレセは "
                                : "行を指定して開く方法が分からないエディタのため、ファイルの先頭から開きます。このレセは ") +
              std::to_string(line) + ToSjis(" 行目からです");
  StartProgram(startup_.EditorPath(), call.Arguments, true, utf8Name.has_value());
}

void Form1Model::OpenTreatmentMonthFile() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  if (!ChartNumberNamesAFile()) return;
  OpenInEditor(kTreatmentMonthOptions,
               PatientMonthFile(MonthFolderName(cells_.TreatmentYear, cells_.TreatmentMonth), cells_.ChartNumber));
}

void Form1Model::OpenLastMonthFile() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  if (cells_.PreviousMonth != 12) {
    if (!ChartNumberNamesAFile()) return;
    OpenInEditor({}, PatientMonthFile(MonthFolderName(cells_.PreviousYear, cells_.PreviousMonth), cells_.ChartNumber));
    return;
  }
  // December of the previous year: the treatment month's file names it.
  const auto reference = ReadPriorYearReference();
  if (!reference) return;
  OpenInEditor(kEarlierMonthOptions, std::string(kPatientRoot) + PreviousMonthPathFromReference(*reference));
}

void Form1Model::OpenMonthBeforeLastFile() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  if (cells_.PreviousMonth != 1 && cells_.PreviousMonth != 12) {
    if (!ChartNumberNamesAFile()) return;
    OpenInEditor({}, PatientMonthFile(MonthFolderName(cells_.PreviousYear, cells_.PreviousMonth - 1), cells_.ChartNumber));
    return;
  }
  const auto reference = ReadPriorYearReference();
  if (!reference) return;
  const std::string folder = cells_.PreviousMonth == 1 ? MonthFolderName(cells_.PreviousYear - 1, 12)
                                                 : MonthFolderName(cells_.PreviousYear, 11);
  OpenInEditor(kEarlierMonthOptions,
               std::string(kPatientRoot) + MonthBeforeLastPathFromReference(*reference, folder));
}

}  // namespace quillet
