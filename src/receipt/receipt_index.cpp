// The receipt index of the open claim file and the uncoded-items list.
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {

void Form1Model::CloseClaimFile() {
  FReceiptFile.Close();
  if (FNoCodeFile) std::fclose(FNoCodeFile);
  FNoCodeFile = nullptr;
}

bool Form1Model::IndexReceiptFile() {
  CloseClaimFile();
  auto fail = [&] {
    FReceiptCount = 0;
    FCurrentReceipt = 0;
    FReceiptIndex.clear();
  };
  if (!FReceiptFile.Open(Resolve(FReceiptFileName))) {
    Message("ファイル不明です");
    fail();
    return false;
  }
  std::filesystem::path noCode = Resolve("no_code.txt");
  FNoCodeFile = OpenFile(noCode, "wb");
  if (!FNoCodeFile) {
    Message("no_code.txtが開けません");
    FReceiptFile.Close();
    fail();
    return false;
  }
  FReceiptIndex.clear();
  FCurrentReceipt = 0;
  FReceiptFileStart = FReceiptFile.Tell();
  try {
    TextLine text;
    while (FReceiptFile.ReadLine(text)) {
      ClaimLine line = ParseClaimLine(text.Text);
      if (line.Kind == "IR") {
        ClaimFields f = SplitClaimFields(line.Rest, false);
        if (f.Has(3)) Edit(1) = f[3];
        if (f.Has(5)) Edit(2) = f[5];
        if (f.Has(7)) Edit(3) = f[7];
        if (f.Has(8)) Edit(15) = FormatYearMonth(WesternYearMonth(f[8]));
      } else if (line.Kind == "RE") {
        ClaimFields f = SplitClaimFields(line.Rest, false);
        ReceiptIndexEntry entry;
        entry.FilePosition = text.Position;
        entry.LineNumber = text.Number;
        entry.ReceiptNumber = StrToInt(f[2]);
        entry.PatientName = f[5];
        entry.ChartNumber = f[14];
        FReceiptIndex.push_back(std::move(entry));
      }
    }
  } catch (...) {
    // Never keep half an index: the clerk would walk a file cut short.
    CloseClaimFile();
    fail();
    throw;
  }
  if (!FReceiptIndex.empty()) FReceiptFile.Seek(FReceiptIndex[0].FilePosition, FReceiptIndex[0].LineNumber);
  FReceiptCount = static_cast<std::int32_t>(FReceiptIndex.size());
  FCurrentReceipt = 0;
  return true;
}

void Form1Model::WriteNoCodeLine(std::string_view kind, std::string_view code, const ReceiptIndexEntry& entry) {
  WriteNoCodeLine(kind, code, entry.ChartNumber, entry.PatientName);
}

void Form1Model::WriteNoCodeLine(std::string_view kind, std::string_view code, std::string_view chartNumber,
                                 std::string_view patientName) {
  if (!FNoCodeFile) return;
  std::string line;
  line.append(kind).append(":").append(code).append(" ");
  line.append(chartNumber).append(" ").append(patientName).append("\r\n");
  std::fwrite(line.data(), 1, line.size(), FNoCodeFile);
  // Each line reaches the disk when written: the clerk may read the list while
  // the program runs, and a crash must not lose it.
  std::fflush(FNoCodeFile);
}

}  // namespace quillet
