// The receipt index of the open claim file and the uncoded-items list.
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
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
    Message("ファイル不明です", FReceiptFileName);
    fail();
    return false;
  }
  // The list never replaces or empties a file the program reads (a claim file
  // or master named no_code.txt, or a link to one).
  std::vector<std::filesystem::path> keep = readFiles_;
  keep.push_back(Resolve(FReceiptFileName));
  FNoCodeFile = CreateListFile(Resolve("no_code.txt"), keep);
  if (!FNoCodeFile) {
    Message("no_code.txtが開けません");
    FReceiptFile.Close();
    fail();
    return false;
  }
  FReceiptIndex.clear();
  FCurrentReceipt = 0;
  FReceiptFileStart = FReceiptFile.Tell();
  std::vector<BadValue> badValues;
  try {
    // Fields are cut as views of the line: no text is copied except what the
    // index and the header boxes keep.
    std::string_view text;
    std::string_view f[13];  // fields 2 .. 14
    for (;;) {
      const std::int64_t position = FReceiptFile.Tell();
      if (!FReceiptFile.ReadLine(text)) break;
      if (text.size() < 3 || text[2] != ',') continue;
      const std::string_view rest = text.substr(3);
      if (text[0] == 'I' && text[1] == 'R') {
        const int n = CutClaimFields(rest, false, f, 7);
        if (n >= 2) Edit(1) = f[1];
        if (n >= 4) Edit(2) = f[3];
        if (n >= 6) Edit(3) = f[5];
        if (n >= 7) Edit(15) = FormatYearMonth(WesternYearMonth(f[6]));
      } else if (text[0] == 'R' && text[1] == 'E') {
        CutClaimFields(rest, false, f, 13);
        ReceiptIndexEntry entry;
        entry.FilePosition = position;
        entry.LineNumber = FReceiptFile.LineNumber();
        try {
          entry.ReceiptNumber = StrToInt(f[0]);
        } catch (const ConversionError& e) {
          // The receipt stays in the index; its number shows as written.
          badValues.push_back({entry.LineNumber, e.what()});
        }
        entry.PatientName = f[3];
        entry.ChartNumber = f[12];
        FReceiptIndex.push_back(entry);
      }
    }
  } catch (...) {
    // Never keep half an index: the clerk would walk a file cut short.
    CloseClaimFile();
    fail();
    throw;
  }
  FReceiptIndex.shrink_to_fit();
  if (!FReceiptIndex.empty()) FReceiptFile.Seek(FReceiptIndex[0].FilePosition, FReceiptIndex[0].LineNumber);
  FReceiptCount = static_cast<std::int32_t>(FReceiptIndex.size());
  FCurrentReceipt = 0;
  ShowBadValues(SjisFileName(FReceiptFileName), badValues);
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
