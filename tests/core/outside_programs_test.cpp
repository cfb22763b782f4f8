// The buttons that hand files to the editor (claim file, patient month files of
// the treatment month and the two months before) and the folder import.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/earlier_months.hpp"
#include "clinic_fixture.hpp"
#include "receipt/folder_import.hpp"

namespace quillet::test {
namespace {

using Args = std::vector<std::string>;
const char* const kHidemaru = "C:\\Program Files\\Hidemaru\\Hidemaru.exe";
const std::string kEarlier = "/(400,10,500,800)";

// Patient month files live below drive C, mapped to a temporary folder.
class EarlierMonthsTest : public ClinicTest {
 protected:
  void SetUp() override {
    WriteMasters();
    SetEnv("QUILLET_DRIVE_C", Utf8Path(dir_ / "c"));
  }
  void TearDown() override { UnsetEnv("QUILLET_DRIVE_C"); }

  // A model showing a receipt of treatment month (year, month) for chart number 1234.
  Form1Model& Showing(int year, int month, const std::string& editor = kHidemaru) {
    Form1Model& m = Start("");
    m.FEditorPath = editor;
    m.FChartNumber = "1234";
    m.FTreatmentYear = year;
    m.FTreatmentMonth = month;
    m.FPreviousYear = month == 1 ? year - 1 : year;
    m.FPreviousMonth = month == 1 ? 12 : month - 1;
    return m;
  }
  void WritePatientFile(const std::string& below, const std::string& utf8) {
    std::filesystem::create_directories((dir_ / "c" / below).parent_path());
    WriteSjis(dir_ / "c" / below, utf8);
  }
  // The arguments of the only launch, which must not wait.
  Args OnlyLaunch() {
    EXPECT_EQ(ui_.Launches.size(), 1u);
    if (ui_.Launches.size() != 1) return {};
    EXPECT_FALSE(ui_.Launches[0].Wait);
    EXPECT_EQ(ui_.Launches[0].Program, model_->FEditorPath);
    return ui_.Launches[0].Arguments;
  }
};

TEST_F(EarlierMonthsTest, MonthFoldersAcrossTheYear) {
  WritePatientFile("2401/1/1234", "(2312\\5\\5678)\r\nnotes\r\n");
  WritePatientFile("2402/1/1234", "(2312\\5\\5678)\r\n");
  struct Case {
    int year, month, button;
    Args expected;
  };
  const Case cases[] = {
      {23, 4, 12, {"c:\\2303\\1\\1234"}},
      {23, 4, 13, {"c:\\2302\\1\\1234"}},
      {23, 12, 12, {"c:\\2311\\1\\1234"}},
      {23, 12, 13, {"c:\\2310\\1\\1234"}},
      {23, 3, 13, {"c:\\2301\\1\\1234"}},
      // January: both months lie in the previous year, the reference names them.
      {24, 1, 12, {"/sw,*", kEarlier, "c:\\2312\\\\5\\5678"}},
      {24, 1, 13, {"/sw,*", kEarlier, "c:\\2311\\\\5\\5678"}},
      // February: January by the chart number, December by the reference.
      {24, 2, 12, {"c:\\2401\\1\\1234"}},
      {24, 2, 13, {"/sw,*", kEarlier, "c:\\2312\\\\5\\5678"}},
  };
  for (const Case& c : cases) {
    Form1Model& m = Showing(c.year, c.month);
    m.ClickButton(c.button);
    EXPECT_EQ(OnlyLaunch(), c.expected) << c.year << "/" << c.month << " Button" << c.button;
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(EarlierMonthsTest, ReferenceIsTakenFromTheWholeFirstLine) {
  struct Case {
    const char* firstLine;
    Args button12, button13;
  };
  const std::string longRef = "2312\\ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const Case cases[] = {
      // Text before the parenthesis does not count.
      {"ABC(2312\\5\\5678)", {"/sw,*", kEarlier, "c:\\2312\\\\5\\5678"}, {"/sw,*", kEarlier, "c:\\2311\\\\5\\5678"}},
      // Button13 drops every leading digit, not only the month folder.
      {"(231215678)", {"/sw,*", kEarlier, "c:\\2312\\15678"}, {"/sw,*", kEarlier, "c:\\2311\\"}},
      {"(2312\\15678)", {"/sw,*", kEarlier, "c:\\2312\\\\15678"}, {"/sw,*", kEarlier, "c:\\2311\\\\15678"}},
      // Longer than 23 bytes, and "(" beyond byte 23: read whole.
      {"                              (2312\\ABCDEFGHIJKLMNOPQRSTUVWXYZ)",
       {"/sw,*", kEarlier, "c:\\2312\\\\ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
       {"/sw,*", kEarlier, "c:\\2311\\\\ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      // A reference shorter than five bytes gets its "\" at the end.
      {"(231)", {"/sw,*", kEarlier, "c:\\231\\"}, {"/sw,*", kEarlier, "c:\\2311\\"}},
  };
  for (const Case& c : cases) {
    WritePatientFile("2401/1/1234", std::string(c.firstLine) + "\r\n");
    Showing(24, 1).OpenLastMonthFile();
    EXPECT_EQ(OnlyLaunch(), c.button12) << c.firstLine;
    Showing(24, 1).OpenMonthBeforeLastFile();
    EXPECT_EQ(OnlyLaunch(), c.button13) << c.firstLine;
  }
}

TEST_F(EarlierMonthsTest, UnreadableReferenceIsToldAndStartsNothing) {
  const std::vector<std::string> expected = {"昨年度ファイルが開けません"};
  // Missing file.
  for (int button : {12, 13}) {
    Showing(24, 1).ClickButton(button);
    EXPECT_TRUE(ui_.Launches.empty());
    EXPECT_EQ(Messages(), expected);
  }
  // A first line without "(", even with one on the next line.
  WritePatientFile("2402/1/1234", "2312\\5\\5678\r\n(2312\\5\\5678)\r\n");
  Showing(24, 2).OpenMonthBeforeLastFile();
  EXPECT_TRUE(ui_.Launches.empty());
  EXPECT_EQ(Messages(), expected);
  // The same-year months read nothing: no message even with no file at all.
  Showing(24, 2).OpenLastMonthFile();
  EXPECT_EQ(ui_.Launches.size(), 1u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(EarlierMonthsTest, Button6OpensTheTreatmentMonthWithItsWindowOptions) {
  Form1Model& m = Showing(23, 4);
  m.OpenTreatmentMonthFile();
  EXPECT_EQ(OnlyLaunch(), (Args{"/sw,*", "/(200,10,800,800)", "c:\\2304\\1\\1234"}));
  // The folder of a chart number starting with a letter is that letter.
  Form1Model& n = Showing(23, 12, "/usr/bin/mousepad");
  n.FChartNumber = "A0012";
  n.FormKeyPress('a');
  EXPECT_EQ(OnlyLaunch(), (Args{"--encoding=SHIFT_JIS", "c:\\2312\\A\\A0012"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(EarlierMonthsTest, KeysRunTheButtons) {
  WritePatientFile("2401/1/1234", "(2312\\5\\5678)\r\n");
  struct Case {
    char key;
    Args expected;
  };
  const Case cases[] = {
      {'a', {"c:\\2401\\1\\1234"}},
      {'s', {"c:\\2312\\\\5\\5678"}},
      {'d', {"c:\\2311\\\\5\\5678"}},
  };
  // An editor the table does not know gets the file alone.
  for (const Case& c : cases) {
    Showing(24, 1, "myeditor").FormKeyPress(c.key);
    EXPECT_EQ(OnlyLaunch(), c.expected) << c.key;
  }
}

TEST_F(EarlierMonthsTest, AnEditorThatCannotStartIsToldByEveryButton) {
  const std::vector<std::string> expected = {"プログラムは実行できません"};
  for (int button : {5, 6, 12, 13}) {
    // Missing program.
    Form1Model& m = Showing(23, 4);
    ui_.CanStart = [](const std::string&) { return false; };
    m.ClickButton(button);
    EXPECT_EQ(Messages(), expected) << button;
    // No editor configured: nothing to start at all.
    Showing(23, 4, "").ClickButton(button);
    EXPECT_TRUE(ui_.Launches.empty()) << button;
    EXPECT_EQ(Messages(), expected) << button;
  }
}

TEST_F(ClinicTest, Button5StartsTheEditorAtTheReceiptsTrueLineAndWaits) {
  WriteMasters();
  // The 200-byte line before the second receipt counts as one line.
  WriteClaim("IR,1,13,1,1234567,,テスト医院,202604,00,\r\n"
             "RE,1,1112,202604,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
             "SI,13,1,111000110,,288,1,\r\n"
             "CO,13,1,850100003," + std::string(200 - 21, 'x') + "\r\n"
             "RE,2,1112,202604,鈴木　花子,2,19600101,70,,,,,,1002,\r\n"
             "SI,13,1,111000110,,288,1,\r\n");
  struct Case {
    const char* editor;
    Args expected;
  };
  const Case cases[] = {
      {"D:\\Tools\\Hidemaru.exe", {"/j5", "work/jcsvs.uke"}},
      {"D:\\EmEditor\\EmEditor.exe", {"/l", "5", "work/jcsvs.uke"}},
      {"mousepad", {"--encoding=SHIFT_JIS", "--line=5", "work/jcsvs.uke"}},
  };
  for (const Case& c : cases) {
    Form1Model& m = Start();
    m.FEditorPath = c.editor;
    m.FormKeyPress('x');
    ASSERT_EQ(m.FCurrentReceipt, 1);
    m.FormKeyPress('f');
    ASSERT_EQ(ui_.Launches.size(), 1u) << c.editor;
    EXPECT_EQ(ui_.Launches[0].Program, c.editor);
    EXPECT_EQ(ui_.Launches[0].Arguments, c.expected);
    EXPECT_TRUE(ui_.Launches[0].Wait);
    EXPECT_TRUE(Messages().empty());
  }
  // Unknown or lower-case names start nothing.
  for (const char* editor : {"notepad.exe", "hidemaru.exe"}) {
    Form1Model& m = Start();
    m.FEditorPath = editor;
    m.OpenClaimFileInEditor();
    EXPECT_TRUE(ui_.Launches.empty()) << editor;
    EXPECT_EQ(Messages(), std::vector<std::string>{"プログラムは実行できません"});
  }
  // No claim file: line 0 and the empty name, nothing tested beforehand.
  Form1Model& m = Start("");
  m.FEditorPath = kHidemaru;
  m.OpenClaimFileInEditor();
  ASSERT_EQ(ui_.Launches.size(), 1u);
  EXPECT_EQ(ui_.Launches[0].Arguments, (Args{"/j0", ""}));
}

TEST_F(ClinicTest, EditorButtonsCloseThePrescriptionWindow) {
  WriteMasters();
  for (int button : {5, 6, 12, 13}) {
    Form1Model& m = Start("");
    m.Form2.Visible = true;
    m.ClickButton(button);
    EXPECT_FALSE(m.Form2.Visible) << button;
  }
}

// The folder import, as the window runs it and without the window.
class FolderImportTest : public ClinicTest {
 protected:
  void SetUp() override {
    WriteMasters();
    std::filesystem::create_directories(dir_ / "src");
  }
  std::string Source() const { return (dir_ / "src").string(); }
  std::vector<std::string> Import(const std::string& folder, const std::string& workPath = "work/") {
    std::vector<std::string> reported;
    ImportReceiptFolder(folder, workPath, [&](const std::string& text) { reported.push_back(U(text)); }, dir_.path());
    return reported;
  }
};

TEST_F(FolderImportTest, CopiesBothClaimFilesAndEveryPrescriptionFile) {
  WriteBytes(dir_ / "src" / "jcsvs.uke", "new s");
  WriteBytes(dir_ / "src" / "jcsvkk.uke", "new kk");
  WriteBytes(dir_ / "src" / "jcsvk.uke", "not copied");
  WriteBytes(dir_ / "src" / "Syoho1009.txt", "p1");
  WriteBytes(dir_ / "src" / "syoho0417.TXT", "p2");
  WriteBytes(dir_ / "src" / "SYOHO.txt", "p3");
  WriteBytes(dir_ / "src" / "Syoho1009.txt.bak", "no");
  WriteBytes(dir_ / "src" / "xSyoho1.txt", "no");
  std::filesystem::create_directories(dir_ / "src" / "Syoho0420.txt");
  WriteBytes(dir_ / "work" / "jcsvs.uke", "older copy");
  WriteBytes(dir_ / "work" / "Syoho1009.txt", "older copy");

  EXPECT_TRUE(Import(Source()).empty());
  EXPECT_EQ(ReadBytes(dir_ / "work" / "jcsvs.uke"), "new s");
  EXPECT_EQ(ReadBytes(dir_ / "work" / "jcsvkk.uke"), "new kk");
  EXPECT_EQ(ReadBytes(dir_ / "work" / "Syoho1009.txt"), "p1");
  EXPECT_EQ(ReadBytes(dir_ / "work" / "syoho0417.TXT"), "p2");
  EXPECT_EQ(ReadBytes(dir_ / "work" / "SYOHO.txt"), "p3");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "jcsvk.uke"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "Syoho1009.txt.bak"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "xSyoho1.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "Syoho0420.txt"));
  // Twice from the same folder: replaced without a word.
  WriteBytes(dir_ / "src" / "jcsvs.uke", "newer s");
  EXPECT_TRUE(Import(Source() + "/").empty());
  EXPECT_EQ(ReadBytes(dir_ / "work" / "jcsvs.uke"), "newer s");
}

TEST_F(FolderImportTest, EachFailureIsReportedAndTheRestIsCopied) {
  WriteBytes(dir_ / "src" / "jcsvs.uke", "s");
  for (const char* name : {"Syoho0101.txt", "Syoho0102.txt", "Syoho0103.txt"}) WriteBytes(dir_ / "src" / name, name);
  EXPECT_EQ(Import(Source()), std::vector<std::string>{"コピーできません"});
  EXPECT_EQ(ReadBytes(dir_ / "work" / "jcsvs.uke"), "s");
  EXPECT_EQ(ReadBytes(dir_ / "work" / "Syoho0103.txt"), "Syoho0103.txt");
  // A working folder that does not exist: every copy fails, each is told.
  EXPECT_EQ(Import(Source(), "nowhere/"),
            (std::vector<std::string>{"コピーできません", "コピーできません", "処方ファイルをコピーできません",
                                      "処方ファイルをコピーできません", "処方ファイルをコピーできません"}));
  // A folder with no prescription files and no claim files.
  std::filesystem::create_directories(dir_ / "empty");
  EXPECT_EQ(Import((dir_ / "empty").string()), (std::vector<std::string>{"コピーできません", "コピーできません"}));
}

TEST_F(FolderImportTest, WindowsPathsGoThroughTheDriveMapping) {
  SetEnv("QUILLET_DRIVE_E", Utf8Path(dir_ / "src"));
  SetEnv("QUILLET_DRIVE_W", Utf8Path(dir_ / "work"));
  std::filesystem::create_directories(dir_ / "src" / "rece");
  WriteBytes(dir_ / "src" / "rece" / "jcsvs.uke", "s");
  WriteBytes(dir_ / "src" / "rece" / "jcsvkk.uke", "kk");
  WriteBytes(dir_ / "src" / "rece" / "Syoho1009.txt", "p");
  EXPECT_TRUE(Import("E:\\rece", "W:\\").empty());
  EXPECT_EQ(ReadBytes(dir_ / "work" / "jcsvkk.uke"), "kk");
  EXPECT_EQ(ReadBytes(dir_ / "work" / "Syoho1009.txt"), "p");
  UnsetEnv("QUILLET_DRIVE_E");
  UnsetEnv("QUILLET_DRIVE_W");
}

TEST_F(FolderImportTest, Button1ImportsFromTheChosenFolderAndACancelDoesNothing) {
  WriteBytes(dir_ / "src" / "jcsvs.uke", "s");
  WriteBytes(dir_ / "work" / "jcsvkk.uke", "kept");
  Form1Model& m = Start("");
  m.Form2.Visible = true;
  ui_.FolderAnswers = {std::nullopt, std::string(), ToSjis(Source())};
  m.FormKeyPress('r');  // cancel
  m.ImportClaimFolder();     // an empty answer is no folder either
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "jcsvs.uke"));
  m.ImportClaimFolder();
  EXPECT_EQ(ReadBytes(dir_ / "work" / "jcsvs.uke"), "s");
  EXPECT_EQ(ReadBytes(dir_ / "work" / "jcsvkk.uke"), "kept");
  EXPECT_EQ(Messages(), std::vector<std::string>{"コピーできません"});
  // The import leaves the prescription window alone.
  EXPECT_TRUE(m.Form2.Visible);
}

TEST(PatientMonthFile, PathRule) {
  EXPECT_EQ(MonthFolderName(23, 4), "2304");
  EXPECT_EQ(MonthFolderName(0, 0), "0000");
  EXPECT_EQ(MonthFolderName(0, -1), "00-1");
  EXPECT_EQ(PatientMonthFile("2303", "1234"), "c:\\2303\\1\\1234");
  EXPECT_EQ(PatientMonthFile("0000", ""), "c:\\0000\\\\");
  // A two-byte first character stays whole.
  EXPECT_EQ(PatientMonthFile("2303", S("表1")), S("c:\\2303\\表\\表1"));
}

}  // namespace
}  // namespace quillet::test
