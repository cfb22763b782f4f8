#pragma once
// A clinic on disk for the core, driver and window tests: kvz.ini, the masters
// and claim files in a fresh temporary folder of its own, removed afterwards.
// Texts are given in UTF-8 and written as CP932, byte for byte (line ends as given).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/files.hpp"

namespace quillet::test {

// A claim file's text (UTF-8, CR LF) with the GO line a records system ends
// it with, when it has receipts and no GO line: each receipt counted once for
// its HO line and once for each KO line, the points of its HO line (or of its
// first KO line without one). The text as it is otherwise.
std::string WithClosingRecord(std::string_view utf8);

// What the clerk is told when `folder` holds no kvz.ini (UTF-8): the full
// path looked at, and what the file is.
std::string MissingSettingsMessage(const std::filesystem::path& folder);

// What the clerk is told when the master `name` ("yak.csv") is in none of
// its places below `folder`, whose working folder is work/ (UTF-8): yak.csv,
// drdi.csv and drdisy.csv are looked for in `folder` first, the others in
// work/ only; each place with its full path.
std::string MissingMasterMessage(const std::filesystem::path& folder, std::string_view name);

class ClinicFixture {
 public:
  // The masters most tests need; each test replaces the ones it is about.
  // yak.csv: a procedure, then drugs with generic categories 1, 2, 0 (two of
  // one name), a material, and a last row that is never searched.
  static constexpr std::string_view kDrugs =
      "初診料,x288,111000110,0,0\r\n"
      "アムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n"
      "ロキソプロフェン錠,x10,620098801,16,2\r\n"
      "ムコスタ錠,x10,620000001,16,0\r\n"
      "同名錠,x10,620000002,16,0\r\n"
      "同名錠,x10,620000003,16,0\r\n"
      "ガーゼ,x10,700000001,7,0\r\n"
      "末尾の行,x1,620000099,16,0\r\n";
  // drdi.csv: 610463147 indicated for 8833421; 620098801 indicated for 7243003
  // and contraindicated with 5319009 (slot 10); 620000001 indicated for 5319009
  // in slot 2 and contraindicated with 8833421 (slot 10).
  static constexpr std::string_view kDrugDiseases =
      "610463147,アムロジピン錠５ｍｇ,8833421\r\n"
      "620098801,ロキソプロフェン錠,7243003,,,,,,,,,,5319009\r\n"
      "620000001,ムコスタ錠,1111111,2222222,5319009,,,,,,,,8833421\r\n"
      "620000002,同名錠,7243003\r\n"
      "620000003,同名錠,5319009,,,,,,,,,,8833421,7243003\r\n";
  // diag.ref: three diseases and two modifiers, names from byte 1, codes at byte 34.
  static constexpr std::string_view kDiseases =
      "%disease names\r\n"
      "本態性高血圧症                   8833421\r\n"
      "腰痛症                           7243003\r\n"
      "胃潰瘍                           5319009\r\n"
      "急性                             2056\r\n"
      "左                               2001\r\n";
  static constexpr std::string_view kComments =
      "%comments\r\n"
      "検査実施日　日,850100001\r\n"
      "前回実施日 月 日,850100002\r\n"
      "特記事項,850100003\r\n";

  // A fresh temporary folder, removed with the fixture; nothing is written until asked for.
  ClinicFixture() : folder_(owned_.emplace().path()) {}
  // Writes into a folder the caller owns and removes (a QTemporaryDir in the window tests).
  explicit ClinicFixture(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path operator/(std::string_view relative) const { return folder_ / RelativeName(relative); }

  // kvz.ini naming the working folder (relative to the current folder, or a
  // Windows path such as C:\kvz\work\) and the editor.
  ClinicFixture& Settings(std::string_view workPath = "work/", std::string_view editor = "ed");
  // The masters in the working folder work/.
  ClinicFixture& Drugs(std::string_view rows = kDrugs) { return File("work/yak.csv", rows); }
  ClinicFixture& DrugDiseases(std::string_view rows = kDrugDiseases) { return File("work/drdi.csv", rows); }
  ClinicFixture& DrugDiseasesByName(std::string_view rows) { return File("work/drdisy.csv", rows); }
  ClinicFixture& Diseases(std::string_view rows = kDiseases) { return File("work/diag.ref", rows); }
  ClinicFixture& Comments(std::string_view rows = kComments) { return File("work/comment.yak", rows); }
  // kvz.ini naming work/ and the four masters above.
  ClinicFixture& Standard() { return Settings().Drugs().DrugDiseases().Diseases().Comments(); }
  // A claim file in work/.
  ClinicFixture& Claim(std::string_view utf8, std::string_view name = "jcsvs.uke");
  // Any file below the folder ("work/Syoho1006.txt", "c/2610/1/1001"), folders made as needed.
  // A claim file (*.uke) is closed as a records system closes it: a text with
  // receipts and no GO line gets the GO line its receipts call for
  // (WithClosingRecord). A test of the closing record itself writes its bytes
  // with WriteBytes or WriteSjis.
  ClinicFixture& File(std::string_view relative, std::string_view utf8);
  // A file copied byte for byte, for example the demo clinic's kvz.ini.
  ClinicFixture& Copy(const std::filesystem::path& from, std::string_view relative);

 private:
  std::optional<TempDir> owned_;  // before folder_, which names it
  std::filesystem::path folder_;
};

}  // namespace quillet::test
