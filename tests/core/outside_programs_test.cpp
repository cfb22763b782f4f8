// The buttons that hand files to the editor (claim file, patient month files of
// the treatment month and the two months before) and the folder import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/earlier_months.hpp"
#include "clinic_fixture.hpp"
#include "platform/file_replace.hpp"
#include "platform/paths.hpp"
#include "receipt/folder_import.hpp"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillet::test {
namespace {

using Args = std::vector<std::string>;
const char* const kHidemaru = "C:\\Program Files\\Hidemaru\\Hidemaru.exe";
const std::string kEarlier = "/(400,10,500,800)";

// Patient month files live below drive C, mapped to a temporary folder.
class EarlierMonthsTest : public ClinicTest {
 protected:
  void SetUp() override {
    clinic_.Standard();
    SetEnv("QUILLET_DRIVE_C", Utf8Path(clinic_ / "c"));
  }
  void TearDown() override { UnsetEnv("QUILLET_DRIVE_C"); }

  // A model showing a receipt of treatment month (year, month of 20yy) for
  // the chart number (UTF-8), with the editor in kvz.ini.
  Form1Model& Showing(int year, int month, const std::string& editor = kHidemaru, const std::string& chart = "1234") {
    clinic_.Settings("work/", editor);
    const std::string yearMonth = std::to_string(200000 + year * 100 + month);
    clinic_.Claim("IR,1,13,1,1234567,,テスト医院," + yearMonth + ",00,\r\n"
                  "RE,1,1112," + yearMonth + ",山田　太郎,1,19600101,70,,,,,," + chart + ",\r\n");
    return Start();
  }
  void WritePatientFile(const std::string& below, const std::string& utf8) {
    clinic_.File("c/" + below, utf8);
  }
  // The arguments of the only launch, which must not wait.
  Args OnlyLaunch() {
    EXPECT_EQ(ui_.Launches.size(), 1u);
    if (ui_.Launches.size() != 1) return {};
    EXPECT_FALSE(ui_.Launches[0].Wait);
    EXPECT_EQ(ui_.Launches[0].Program, model_->Snapshot().EditorPath);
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
      // Longer than 23 bytes, and "(" beyond byte 23: read whole.
      {"                              (2312\\A\\ABCDEFGHIJKLMNOPQRSTUVWXYZ)",
       {"/sw,*", kEarlier, "c:\\2312\\\\A\\ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
       {"/sw,*", kEarlier, "c:\\2311\\\\A\\ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      // A chart number of two-byte characters: its folder is its first character.
      {"(2312\\表\\表1)", {"/sw,*", kEarlier, S("c:\\2312\\\\表\\表1")}, {"/sw,*", kEarlier, S("c:\\2311\\\\表\\表1")}},
  };
  for (const Case& c : cases) {
    WritePatientFile("2401/1/1234", std::string(c.firstLine) + "\r\n");
    Showing(24, 1).OpenLastMonthFile();
    EXPECT_EQ(OnlyLaunch(), c.button12) << c.firstLine;
    Showing(24, 1).OpenMonthBeforeLastFile();
    EXPECT_EQ(OnlyLaunch(), c.button13) << c.firstLine;
  }
}

// Chart numbers and references come from files: a value that could name a file
// outside the patients' folders, or be split on the editor's command line, is
// named to the clerk and nothing is read or started.
TEST_F(EarlierMonthsTest, ValuesFromFilesNeverLeaveThePatientFolders) {
  for (const char* chart : {"..\\..\\x\\secret.txt", "..", "", "12 34", "12\"x", "A/B", "12%PATH%", "1\t2",
                            "１２　３", "CON", "nul", "Com1", "LPT9", "aux", "PRN"}) {
    for (int button : {6, 12, 13}) {
      Form1Model& m = Showing(24, 1, kHidemaru, chart);
      WritePatientFile("2401/1/1234", "(2312\\5\\5678)\r\n");
      m.ClickButton(button);
      EXPECT_TRUE(ui_.Launches.empty()) << chart << " Button" << button;
      EXPECT_EQ(Messages(), std::vector<std::string>{"カルテ番号をファイル名に使えません"}) << chart << button;
      ASSERT_EQ(ui_.Details.size(), 1u);
      EXPECT_EQ(U(ui_.Details[0].second), chart);
    }
  }
  // References that do not have the form YYMM\N\chart, with N the chart number's first character.
  for (const char* reference : {"2312\\..\\..\\secret", "2312\\.\\.", "231215678", "231", "2312\\5\\6789",
                                "2312\\ABCDEF", "2312\\5\\56 78", "23X2\\5\\5678", "2312\\5\\",
                                "2312\\C\\CON", "2312\\n\\nul", "2312\\L\\LPT1"}) {
    WritePatientFile("2401/1/1234", std::string("(") + reference + ")\r\n");
    for (int button : {12, 13}) {
      Showing(24, 1).ClickButton(button);
      EXPECT_TRUE(ui_.Launches.empty()) << reference;
      EXPECT_EQ(Messages(), std::vector<std::string>{"昨年度ファイルの参照が正しくありません"}) << reference;
      ASSERT_EQ(ui_.Details.size(), 1u);
      EXPECT_EQ(U(ui_.Details[0].second), std::string(reference) + ")");
    }
  }
}

TEST_F(EarlierMonthsTest, UnreadableReferenceIsToldAndStartsNothing) {
  const std::vector<std::string> expected = {"昨年度ファイルが開けません"};
  // Missing file.
  for (int button : {12, 13}) {
    Showing(24, 1).ClickButton(button);
    EXPECT_TRUE(ui_.Launches.empty());
    EXPECT_EQ(Messages(), expected);
    // Below it the treatment month's file, and where it was looked for.
    ASSERT_EQ(ui_.Details.size(), 1u);
    EXPECT_EQ(U(ui_.Details[0].second).rfind("c:\\2401\\1\\1234（探した場所: ", 0), 0u) << U(ui_.Details[0].second);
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
  Form1Model& n = Showing(23, 12, kHidemaru, "A0012");
  n.FormKeyPress('a');
  EXPECT_EQ(OnlyLaunch(), (Args{"/sw,*", "/(200,10,800,800)", "c:\\2312\\A\\A0012"}));
#ifndef _WIN32
  Form1Model& o = Showing(23, 12, "/usr/bin/mousepad", "A0012");
  o.FormKeyPress('a');
  EXPECT_EQ(OnlyLaunch(), (Args{"--encoding=SHIFT_JIS", "c:\\2312\\A\\A0012"}));
#endif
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
  // An editor the table does not know gets the file alone (Windows starts only the two it knows).
  for (const Case& c : cases) {
#ifdef _WIN32
    Showing(24, 1).FormKeyPress(c.key);
    Args expected = c.expected;
    expected.insert(expected.begin(), {"/sw,*", c.key == 'a' ? "/(200,10,800,800)" : kEarlier});
    EXPECT_EQ(OnlyLaunch(), expected) << c.key;
#else
    Showing(24, 1, "myeditor").FormKeyPress(c.key);
    EXPECT_EQ(OnlyLaunch(), c.expected) << c.key;
#endif
  }
}

// An editor= setting that names no program the clinic could have meant starts
// nothing from any button: the box names the setting and says what to write.
TEST_F(EarlierMonthsTest, AnEditorSettingOfAnotherProgramStartsNothing) {
  const struct {
    const char* editor;
    const char* why;
  } cases[] = {
#ifdef _WIN32
      {"C:\\Tools\\Hidemaru.bat", "バッチファイルは起動しません（cmd.exe が引数をコマンドとして読むため）。エディタの .exe を書いてください"},
      {"C:\\Hidemaru.exe\\edit.cmd", "バッチファイルは起動しません（cmd.exe が引数をコマンドとして読むため）。エディタの .exe を書いてください"},
      {"C:\\Tools\\readme.txt", "エディタのプログラムファイル（.exe）を書いてください"},
      {"tools\\Hidemaru.exe", "ドライブから始まるパスか、PATH から探すファイル名だけを書いてください"},
#else
      {"tools/mousepad", "/ やドライブから始まるパスか、PATH から探すファイル名だけを書いてください"},
      {"tools\\Hidemaru.exe", "/ やドライブから始まるパスか、PATH から探すファイル名だけを書いてください"},
#endif
      {"\"C:\\Hidemaru.exe\"", "引用符や制御文字を付けずにパスだけを書いてください"},
  };
  WritePatientFile("2401/1/1234", "(2312\\5\\5678)\r\n");
  for (const auto& c : cases) {
    for (int button : {5, 6, 12, 13}) {
      Showing(24, 1, c.editor).ClickButton(button);
      EXPECT_TRUE(ui_.Launches.empty()) << c.editor << " Button" << button;
      EXPECT_EQ(Messages(), std::vector<std::string>{"プログラムは実行できません"}) << c.editor;
      ASSERT_EQ(ui_.Details.size(), 1u);
      EXPECT_EQ(U(ui_.Details[0].second), std::string(c.editor) + "（kvz.ini の editor=）\n" + c.why) << button;
    }
  }
}

TEST_F(EarlierMonthsTest, AnEditorThatCannotStartIsToldByEveryButton) {
  const std::vector<std::string> expected = {"プログラムは実行できません"};
  // The box names the program and the kvz.ini setting below its text.
  auto detail = [&] { return ui_.Details.size() == 1 ? U(ui_.Details[0].second) : std::string("(none)"); };
  for (int button : {5, 6, 12, 13}) {
    // Missing program.
    Form1Model& m = Showing(23, 4);
    ui_.CanStart = [](const std::string&) { return false; };
    m.ClickButton(button);
    EXPECT_EQ(Messages(), expected) << button;
    EXPECT_EQ(detail(), std::string(kHidemaru) + "（kvz.ini の editor=）") << button;
    // No editor configured: nothing to start at all.
    Showing(23, 4, "").ClickButton(button);
    EXPECT_TRUE(ui_.Launches.empty()) << button;
    EXPECT_EQ(Messages(), expected) << button;
    EXPECT_EQ(detail(), "kvz.ini の editor= にエディタが設定されていません") << button;
  }
}

TEST_F(ClinicTest, Button5StartsTheEditorAtTheReceiptsTrueLineAndWaits) {
  clinic_.Standard();
  // The 200-byte line before the second receipt counts as one line.
  clinic_.Claim("IR,1,13,1,1234567,,テスト医院,202604,00,\r\n"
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
      // Windows finds the file in any case.
      {"hidemaru.exe", {"/j5", "work/jcsvs.uke"}},
#ifndef _WIN32
      {"mousepad", {"--encoding=SHIFT_JIS", "--line=5", "work/jcsvs.uke"}},
#endif
  };
  for (const Case& c : cases) {
    clinic_.Settings("work/", c.editor);
    Form1Model& m = Start();
    m.FormKeyPress('x');
    ASSERT_EQ(m.Snapshot().CurrentReceipt, 1);
    m.FormKeyPress('f');
    ASSERT_EQ(ui_.Launches.size(), 1u) << c.editor;
    EXPECT_EQ(ui_.Launches[0].Program, c.editor);
    EXPECT_EQ(ui_.Launches[0].Arguments, c.expected);
    EXPECT_TRUE(ui_.Launches[0].Wait);
    EXPECT_TRUE(Messages().empty());
  }
  // Notepad cannot be told a line, and an editor the table does not know is
  // not asked to: both get the file alone, and the status line names the
  // receipt's line instead.
  const struct {
    const char* editor;
    const char* notice;
  } atTop[] = {
      {"notepad.exe", "このエディタは行を指定して開けないため、ファイルの先頭から開きます。このレセは 5 行目からです"},
      {"D:\\Hidemaru.exe\\notepad.exe", "このエディタは行を指定して開けないため、ファイルの先頭から開きます。このレセは 5 行目からです"},
      {"D:\\Tools\\myeditor.exe", "行を指定して開く方法が分からないエディタのため、ファイルの先頭から開きます。このレセは 5 行目からです"},
  };
  for (const auto& c : atTop) {
    clinic_.Settings("work/", c.editor);
    Form1Model& m = Start();
    m.FormKeyPress('x');
    m.FormKeyPress('f');
    ASSERT_EQ(ui_.Launches.size(), 1u) << c.editor;
    EXPECT_EQ(ui_.Launches[0].Arguments, (Args{"work/jcsvs.uke"})) << c.editor;
    EXPECT_TRUE(Messages().empty()) << c.editor;
    EXPECT_EQ(U(m.Snapshot().Notice), c.notice);
    // The next receipt's rows are their own news.
    m.FormKeyPress('z');
    EXPECT_EQ(m.Snapshot().Notice, "");
  }
  // An editor told the line says nothing more.
  clinic_.Settings("work/", "D:\\Tools\\sakura.exe");
  Form1Model& s = Start();
  s.FormKeyPress('f');
  ASSERT_EQ(ui_.Launches.size(), 1u);
  EXPECT_EQ(ui_.Launches[0].Arguments, (Args{"-Y=2", "work/jcsvs.uke"}));
  EXPECT_EQ(s.Snapshot().Notice, "");
  // No claim file: line 0 and the empty name, nothing tested beforehand.
  clinic_.Settings("work/", kHidemaru);
  Form1Model& m = Start("");
  m.OpenClaimFileInEditor();
  ASSERT_EQ(ui_.Launches.size(), 1u);
  EXPECT_EQ(ui_.Launches[0].Arguments, (Args{"/j0", ""}));
}

TEST_F(ClinicTest, EditorButtonsCloseThePrescriptionWindow) {
  clinic_.Standard();
  for (int button : {5, 6, 12, 13}) {
    Form1Model& m = Start("");
    m.PrescriptionWindow().Show();
    m.ClickButton(button);
    EXPECT_FALSE(m.Snapshot().Prescriptions.Visible) << button;
  }
}

// The folder import, as the window runs it and without the window.
class FolderImportTest : public ClinicTest {
 protected:
  void SetUp() override {
    clinic_.Standard();
    std::filesystem::create_directories(clinic_ / "src");
  }
  std::string Source() const { return (clinic_ / "src").string(); }
  ImportSummary Import(const std::string& folder, const std::string& workPath = "work/") {
    return ImportReceiptFolder(folder, workPath, clinic_.Folder());
  }
  static std::vector<std::string> Copied(const ImportSummary& s) {
    std::vector<std::string> names;
    for (const std::string& n : s.Copied) names.push_back(U(n));
    return names;
  }
  // Each failure as "file name: reason".
  static std::vector<std::string> Failed(const std::vector<FileError>& errors) {
    std::vector<std::string> out;
    for (const FileError& e : errors) out.push_back(U(SjisFileName(e.File)) + ": " + U(e.Text));
    return out;
  }
};

TEST_F(FolderImportTest, CopiesBothClaimFilesAndEveryPrescriptionFileUnderTheNamesTheProgramReads) {
  WriteBytes(clinic_ / "src" / "jcsvs.uke", "new s");
  WriteBytes(clinic_ / "src" / "JCSVKK.UKE", "new kk");
  WriteBytes(clinic_ / "src" / "jcsvk.uke", "not copied");
  WriteBytes(clinic_ / "src" / "Syoho1009.txt", "p1");
  WriteBytes(clinic_ / "src" / "syoho0417.TXT", "p2");
  WriteBytes(clinic_ / "src" / "SYOHO.txt", "p3");
  WriteBytes(clinic_ / "src" / "Syoho1009.txt.bak", "no");
  WriteBytes(clinic_ / "src" / "xSyoho1.txt", "no");
  std::filesystem::create_directories(clinic_ / "src" / "Syoho0420.txt");
  WriteBytes(clinic_ / "work" / "jcsvs.uke", "older copy");
  WriteBytes(clinic_ / "work" / "Syoho1009.txt", "older copy");

  ImportSummary s = Import(Source());
  EXPECT_EQ(Copied(s), (std::vector<std::string>{"jcsvs.uke", "jcsvkk.uke", "Syoho.txt", "Syoho1009.txt",
                                                  "Syoho0417.txt"}));
  EXPECT_TRUE(s.ClaimFileFailures.empty());
  EXPECT_TRUE(s.PrescriptionFailures.empty());
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvs.uke"), "new s");
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvkk.uke"), "new kk");
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "Syoho1009.txt"), "p1");
  // The program reads SyohoMMDD.txt: a copy under the records system's case would
  // stand beside the file that is read on a case-sensitive system.
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "Syoho0417.txt"), "p2");
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "Syoho.txt"), "p3");
  // By the names in the folder: a file system that ignores case finds syoho0417.TXT as Syoho0417.txt.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(clinic_ / "work")) names.push_back(e.path().filename().string());
  for (const char* absent : {"jcsvk.uke", "Syoho1009.txt.bak", "xSyoho1.txt", "Syoho0420.txt", "syoho0417.TXT", "SYOHO.txt"})
    EXPECT_EQ(std::count(names.begin(), names.end(), absent), 0) << absent;
  // Twice from the same folder: replaced, and no copy in the making is left behind.
  WriteBytes(clinic_ / "src" / "jcsvs.uke", "newer s");
  EXPECT_EQ(Import(Source() + "/").Copied.size(), 5u);
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvs.uke"), "newer s");
  for (const auto& e : std::filesystem::directory_iterator(clinic_ / "work"))
    EXPECT_EQ(e.path().filename().string().find(".quillet-new-"), std::string::npos) << e.path();
}

TEST_F(FolderImportTest, EachFailureNamesItsFileAndTheRestIsCopied) {
  WriteBytes(clinic_ / "src" / "jcsvs.uke", "s");
  for (const char* name : {"Syoho0101.txt", "Syoho0102.txt"}) WriteBytes(clinic_ / "src" / name, name);
  ImportSummary s = Import(Source());
  EXPECT_EQ(Failed(s.ClaimFileFailures), std::vector<std::string>{"jcsvkk.uke: ファイルがありません"});
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "Syoho0102.txt"), "Syoho0102.txt");
  EXPECT_EQ(U(DescribeImport(s)), "3件コピーしました\n  jcsvs.uke\n  Syoho0101.txt\n  Syoho0102.txt\nコピーできません\n  " +
                                      U(s.ClaimFileFailures[0].File) + ": ファイルがありません");
  // A working folder that does not exist: every copy fails, each named.
  s = Import(Source(), "nowhere/");
  EXPECT_TRUE(s.Copied.empty());
  EXPECT_EQ(Failed(s.ClaimFileFailures),
            (std::vector<std::string>{"jcsvs.uke: 書き込めません", "jcsvkk.uke: ファイルがありません"}));
  EXPECT_EQ(Failed(s.PrescriptionFailures),
            (std::vector<std::string>{"Syoho0101.txt: 書き込めません", "Syoho0102.txt: 書き込めません"}));
  // A folder with no files at all: two named failures, not two identical boxes.
  std::filesystem::create_directories(clinic_ / "empty");
  s = Import((clinic_ / "empty").string());
  EXPECT_EQ(Failed(s.ClaimFileFailures),
            (std::vector<std::string>{"jcsvs.uke: ファイルがありません", "jcsvkk.uke: ファイルがありません"}));
  EXPECT_TRUE(Import("").Empty());
}

// A copy killed before its rename leaves its copy in the making; the next import
// removes it whichever file it was, and leaves everything else.
TEST_F(FolderImportTest, TheNextImportRemovesWhatAKilledOneLeft) {
  WriteBytes(clinic_ / "src" / "jcsvs.uke", "s");
  const char* const leftovers[] = {".Syoho0999.txt.quillet-new-a1b2c3", ".jcsvkk.uke.quillet-new-XXq9",
                                   ".Syoho.txt.quillet-new-1234-0"};
  for (const char* name : leftovers) WriteBytes(clinic_ / "work" / name, "half a copy");
  const char* const kept[] = {"Syoho0999.txt", ".quillet-new-", "notes.quillet-new-1", ".hidden"};
  for (const char* name : kept) WriteBytes(clinic_ / "work" / name, "keep");
  Import(Source());
  for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(clinic_ / "work" / name)) << name;
  for (const char* name : kept) EXPECT_EQ(ReadBytes(clinic_ / "work" / name), "keep") << name;
}

TEST_F(FolderImportTest, WindowsPathsGoThroughTheDriveMapping) {
  SetEnv("QUILLET_DRIVE_E", Utf8Path(clinic_ / "src"));
  SetEnv("QUILLET_DRIVE_W", Utf8Path(clinic_ / "work"));
  std::filesystem::create_directories(clinic_ / "src" / "rece");
  WriteBytes(clinic_ / "src" / "rece" / "jcsvs.uke", "s");
  WriteBytes(clinic_ / "src" / "rece" / "jcsvkk.uke", "kk");
  WriteBytes(clinic_ / "src" / "rece" / "Syoho1009.txt", "p");
  EXPECT_EQ(Copied(Import("E:\\rece", "W:\\")), (std::vector<std::string>{"jcsvs.uke", "jcsvkk.uke", "Syoho1009.txt"}));
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvkk.uke"), "kk");
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "Syoho1009.txt"), "p");
  UnsetEnv("QUILLET_DRIVE_E");
  UnsetEnv("QUILLET_DRIVE_W");
}

#ifndef _WIN32
TEST_F(FolderImportTest, LinksAreNeitherCopiedFromNorWrittenThrough) {
  WriteBytes(clinic_ / "secret", "not a claim file");
  WriteBytes(clinic_ / "precious", "someone else's file");
  std::filesystem::create_symlink(clinic_ / "secret", clinic_ / "src" / "jcsvs.uke");
  std::filesystem::create_symlink(clinic_ / "secret", clinic_ / "src" / "Syoho0101.txt");
  WriteBytes(clinic_ / "src" / "jcsvkk.uke", "kk");
  WriteBytes(clinic_ / "work" / "jcsvs.uke", "the clinic's claims");
  std::filesystem::create_symlink(clinic_ / "precious", clinic_ / "work" / "jcsvkk.uke");

  ImportSummary s = Import(Source());
  EXPECT_EQ(Failed(s.ClaimFileFailures), std::vector<std::string>{"jcsvs.uke: リンクなのでコピーしません"});
  EXPECT_EQ(Failed(s.PrescriptionFailures), std::vector<std::string>{"Syoho0101.txt: リンクなのでコピーしません"});
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvs.uke"), "the clinic's claims");
  EXPECT_FALSE(std::filesystem::exists(clinic_ / "work" / "Syoho0101.txt"));
  // The link in the working folder is replaced by the copy; what it named is untouched.
  EXPECT_FALSE(std::filesystem::is_symlink(clinic_ / "work" / "jcsvkk.uke"));
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvkk.uke"), "kk");
  EXPECT_EQ(ReadBytes(clinic_ / "precious"), "someone else's file");
}

// What a records system or a hand could leave in the folder besides its files:
// a file with a second name, and names that differ only in case. Each is
// refused and named; nothing is copied twice to one name.
TEST_F(FolderImportTest, HardLinksAndCaseTwinsAreRefusedAndNamed) {
  WriteBytes(clinic_ / "elsewhere", "someone else's file");
  std::filesystem::create_hard_link(clinic_ / "elsewhere", clinic_ / "src" / "jcsvs.uke");
  std::filesystem::create_hard_link(clinic_ / "elsewhere", clinic_ / "src" / "Syoho0101.txt");
  WriteBytes(clinic_ / "src" / "jcsvkk.uke", "kk");
  WriteBytes(clinic_ / "src" / "syoho1002.txt", "lower");
  WriteBytes(clinic_ / "src" / "SYOHO1002.TXT", "upper");
  WriteBytes(clinic_ / "src" / "SyohoAb.txt", "mixed");
  WriteBytes(clinic_ / "src" / "SyohoAB.txt", "upper middle");
  WriteBytes(clinic_ / "src" / "Syoho1003.txt", "alone");
  WriteBytes(clinic_ / "work" / "jcsvs.uke", "the clinic's claims");

  const ImportSummary s = Import(Source());
  EXPECT_EQ(Copied(s), (std::vector<std::string>{"jcsvkk.uke", "Syoho1003.txt"}));
  const char* const linked = "ほかの名前（ハードリンク）もあるファイルなのでコピーしません";
  EXPECT_EQ(Failed(s.ClaimFileFailures), std::vector<std::string>{std::string("jcsvs.uke: ") + linked});
  auto twin = [](const char* other) {
    return std::string(": 大文字と小文字だけが違う ") + other + " もあるので、どちらもコピーしません";
  };
  EXPECT_EQ(Failed(s.PrescriptionFailures), (std::vector<std::string>{
                                                "SYOHO1002.TXT" + twin("syoho1002.txt"),
                                                "Syoho0101.txt: " + std::string(linked),
                                                "SyohoAB.txt" + twin("SyohoAb.txt"),
                                                "SyohoAb.txt" + twin("SyohoAB.txt"),
                                                "syoho1002.txt" + twin("SYOHO1002.TXT"),
                                            }));
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvs.uke"), "the clinic's claims");
  for (const char* absent : {"Syoho0101.txt", "Syoho1002.txt", "SyohoAb.txt", "SyohoAB.txt"})
    EXPECT_FALSE(std::filesystem::exists(clinic_ / "work" / absent)) << absent;
}

// Prescription and claim files are patient data: a copy is never readable by
// more people than the source, the copy it replaces or the umask allow.
TEST_F(FolderImportTest, ACopyKeepsTheStricterModeWithinTheUmask) {
  const struct {
    mode_t source;
    std::optional<mode_t> replaced;  // the older copy's, if there is one
    mode_t umask;
    mode_t expected;
  } cases[] = {
      {0600, std::nullopt, 022, 0600},
      {0644, 0600, 022, 0600},
      {0600, 0644, 0, 0600},
      {0640, 0604, 022, 0600},
      {0644, std::nullopt, 077, 0600},
      {0666, 0666, 077, 0600},
      {0664, std::nullopt, 002, 0664},
      {0644, 0644, 022, 0644},
      // A share that marks every file executable: a copy is data all the same.
      {0777, std::nullopt, 022, 0644},
      {0400, std::nullopt, 022, 0400},
  };
  const mode_t before = umask(022);
  const std::filesystem::path from = clinic_ / "src" / "Syoho0101.txt";
  const std::filesystem::path to = clinic_ / "work" / "Syoho0101.txt";
  for (const auto& c : cases) {
    std::filesystem::remove(from);
    std::filesystem::remove(to);
    WriteBytes(from, "p");
    ASSERT_EQ(chmod(from.c_str(), c.source), 0);
    if (c.replaced) {
      WriteBytes(to, "older");
      ASSERT_EQ(chmod(to.c_str(), *c.replaced), 0);
    }
    umask(c.umask);
    const Status copied = ReplaceWithCopy(from, to);
    umask(022);
    ASSERT_TRUE(copied) << std::oct << c.source;
    struct stat st{};
    ASSERT_EQ(stat(to.c_str(), &st), 0);
    auto octal = [](mode_t m) {
      char text[8];
      std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(m));
      return std::string(text);
    };
    EXPECT_EQ(octal(st.st_mode & 07777), octal(c.expected))
        << std::oct << "source " << c.source << " replaced " << c.replaced.value_or(0) << " umask " << c.umask;
    EXPECT_EQ(ReadBytes(to), "p");
  }
  umask(before);
}

// A copy killed at any moment leaves the old claim file or the new one, whole.
// The kills are timed by the copy itself, not by the clock (a loaded machine
// may sleep the test past the whole copy): each comes while the copy's
// temporary file is part-written, and later ones once it is whole.
// A copy that fails partway (here: the copy's writes stop at a file size
// limit, as on a full disk; or a source the clerk may not read) changes no
// file: last time's files all stay, and no copy in the making is left.
TEST_F(FolderImportTest, ACopyThatFailsChangesNoFile) {
  const std::string big(64 << 10, 'n');
  const struct {
    const char* name;
    const char* failing;        // the source file that fails
    rlim_t sizeLimit;           // 0: none
    bool unreadable;            // the failing source is made unreadable
    std::string failure;        // as Failed() gives it
  } cases[] = {
      {"the claim file written partway", "jcsvs.uke", 16 << 10, false, "jcsvs.uke: 書き込めません"},
      {"the last prescription written partway", "Syoho0102.txt", 16 << 10, false, "Syoho0102.txt: 書き込めません"},
      {"a prescription that cannot be read", "Syoho0101.txt", 0, true, "Syoho0101.txt: 開けません"},
  };
  const char* const names[] = {"jcsvs.uke", "jcsvkk.uke", "Syoho0101.txt", "Syoho0102.txt"};
  std::error_code ec;  // a file not written yet has no permissions to open up
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.unreadable && geteuid() == 0) continue;  // the superuser reads any file
    for (const char* n : names) {
      std::filesystem::permissions(clinic_ / "src" / n, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
      WriteBytes(clinic_ / "src" / n, std::string(n) == c.failing ? big : "new " + std::string(n));
      WriteBytes(clinic_ / "work" / n, "old " + std::string(n));
    }
    if (c.unreadable) std::filesystem::permissions(clinic_ / "src" / c.failing, std::filesystem::perms::none);
    // The limit holds in a child process only; the child says by its exit
    // status whether the summary was as expected.
    const auto child = [&] {
      const rlimit limit{c.sizeLimit, c.sizeLimit};
      signal(SIGXFSZ, SIG_IGN);
      if (c.sizeLimit > 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      const ImportSummary s = Import(Source());
      std::vector<std::string> failures = Failed(s.ClaimFileFailures);
      for (const std::string& f : Failed(s.PrescriptionFailures)) failures.push_back(f);
      const bool told = U(DescribeImport(s)).ends_with("\nコピーに失敗したファイルがあるので、どのファイルも置き換えていません");
      _exit(s.Copied.empty() && s.NothingReplaced && told && failures == std::vector<std::string>{c.failure} ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    for (const char* n : names) EXPECT_EQ(ReadBytes(clinic_ / "work" / n), "old " + std::string(n)) << n;
    for (const auto& e : std::filesystem::directory_iterator(clinic_ / "work"))
      EXPECT_EQ(e.path().filename().string().find(".quillet-new-"), std::string::npos) << e.path();
  }
  // Without a failure, all four are replaced.
  for (const char* n : names) {
    std::filesystem::permissions(clinic_ / "src" / n, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    WriteBytes(clinic_ / "src" / n, "new " + std::string(n));
  }
  const ImportSummary s = Import(Source());
  EXPECT_EQ(s.Copied.size(), 4u);
  EXPECT_FALSE(s.NothingReplaced);
  for (const char* n : names) EXPECT_EQ(ReadBytes(clinic_ / "work" / n), "new " + std::string(n)) << n;
}

TEST_F(FolderImportTest, AKilledImportNeverLeavesTheClaimFileCut) {
  const std::string older(1 << 20, 'o');
  const std::string newer(8 << 20, 'n');
  WriteBytes(clinic_ / "src" / "jcsvs.uke", newer);
  const std::filesystem::path target = clinic_ / "work" / "jcsvs.uke";
  // The size of the copy under way, or -1 when there is none.
  auto copying = [&]() -> std::intmax_t {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(clinic_ / "work", ec))
      if (e.path().filename().string().find(".quillet-new-") != std::string::npos) {
        const auto size = std::filesystem::file_size(e.path(), ec);
        if (!ec) return static_cast<std::intmax_t>(size);
      }
    return -1;
  };
  int killedMidway = 0;
  for (int attempt = 0; attempt < 200 && killedMidway < 3; ++attempt) {
    WriteBytes(target, older);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      ImportReceiptFolder(Source(), "work/", clinic_.Folder());
      _exit(0);
    }
    // Waits until the copy is part-written; the child may finish first.
    bool midway = false, ended = false;
    while (!midway && !ended) {
      const std::intmax_t size = copying();
      midway = size > 0 && size < static_cast<std::intmax_t>(newer.size());
      int status = 0;
      if (!midway) ended = waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) {
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
    }
    const std::string now = ReadBytes(target);
    ASSERT_TRUE(now == older || now == newer) << "attempt " << attempt << ": " << now.size() << " bytes";
    // The copy may have been renamed in place between the look and the kill.
    if (midway && now == older) ++killedMidway;
  }
  EXPECT_GT(killedMidway, 0);
  // Kills later and later, until one comes after the copy was done.
  bool sawNew = false;
  for (useconds_t delay = 1000; !sawNew && delay < 20'000'000; delay *= 2) {
    WriteBytes(target, older);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      ImportReceiptFolder(Source(), "work/", clinic_.Folder());
      _exit(0);
    }
    usleep(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string now = ReadBytes(target);
    ASSERT_TRUE(now == older || now == newer) << "killed after " << delay << " us: " << now.size() << " bytes";
    sawNew = now == newer;
  }
  EXPECT_TRUE(sawNew);
  // The next import sweeps away the copies the killed ones left.
  WriteBytes(target, older);
  Import(Source());
  EXPECT_EQ(ReadBytes(target), newer);
  for (const auto& e : std::filesystem::directory_iterator(clinic_ / "work"))
    EXPECT_EQ(e.path().filename().string().find(".quillet-new-"), std::string::npos) << e.path();
}
#endif

#ifndef _WIN32
// Linux file names may hold backslashes, colons and what CP932 cannot write:
// such a name would become a path of several parts, a stream or another name
// once converted. Each is refused and named; the rest of the folder is copied.
TEST_F(FolderImportTest, NamesThatAreNoPlainFileNameAreRefusedAndNamed) {
  // The working folder holds a folder the hostile name can climb out of.
  std::filesystem::create_directories(clinic_ / "work" / "Syoho_old");
  std::filesystem::create_directories(clinic_ / "outside");
  WriteBytes(clinic_ / "src" / "jcsvs.uke", "s");
  WriteBytes(clinic_ / "src" / "jcsvkk.uke", "kk");
  WriteBytes(clinic_ / "src" / "Syoho0101.txt", "fine");
  WriteBytes(clinic_ / "src" / "Syoho表.txt", "fine too");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"Syoho_old\\..\\..\\outside\\pwn.txt", "フォルダの区切りがあります"},
      {"Syoho_old\\..\\..\\..\\..\\outside\\pwn.txt", "フォルダの区切りがあります"},
      {"Syoho:1.txt", "ドライブやストリームの区切り（:）があります"},
      {"Syoho<1>.txt", "ファイル名に使えない文字があります"},
      {"Syoho\U0001F600.txt", "CP932 で書けない文字があります"},
      {"Syoho\xff.txt", "CP932 で書けない文字があります"},
  };
  for (const auto& c : cases) WriteBytes(clinic_ / "src" / c.name, "hostile");

  const ImportSummary s = Import(Source());
  EXPECT_EQ(Copied(s), (std::vector<std::string>{"jcsvs.uke", "jcsvkk.uke", "Syoho0101.txt", "Syoho表.txt"}));
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "Syoho表.txt"), "fine too");
  ASSERT_EQ(s.PrescriptionFailures.size(), std::size(cases));
  for (const auto& c : cases) {
    // Each failure names the source file, whole, and says why.
    const std::string file = (clinic_ / "src" / c.name).string();
    const auto named = std::find_if(s.PrescriptionFailures.begin(), s.PrescriptionFailures.end(),
                                    [&](const FileError& e) { return e.File == ToSjis(file); });
    ASSERT_NE(named, s.PrescriptionFailures.end()) << c.name;
    EXPECT_EQ(U(named->Text), std::string("コピーしません（") + c.why + "）") << c.name;
  }
  EXPECT_NE(U(DescribeImport(s)).find("処方ファイルをコピーできません"), std::string::npos);
  // Nothing was written outside the working folder, nor into the folder below it.
  EXPECT_TRUE(std::filesystem::is_empty(clinic_ / "outside"));
  EXPECT_TRUE(std::filesystem::is_empty(clinic_ / "work" / "Syoho_old"));
  EXPECT_FALSE(std::filesystem::exists(clinic_.Folder().parent_path() / "outside"));
}
#endif

TEST_F(FolderImportTest, Button1ImportsFromTheChosenFolderAndACancelDoesNothing) {
  WriteBytes(clinic_ / "src" / "jcsvs.uke", "s");
  WriteBytes(clinic_ / "work" / "jcsvkk.uke", "kept");
  Form1Model& m = Start("");
  m.PrescriptionWindow().Show();
  ui_.FolderAnswers = {std::nullopt, std::string(), ToSjis(Source())};
  m.FormKeyPress('r');  // cancel
  m.ImportClaimFolder();     // an empty answer is no folder either
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(clinic_ / "work" / "jcsvs.uke"));
  m.ImportClaimFolder();
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvs.uke"), "s");
  EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvkk.uke"), "kept");
  // One box: what was copied, and the file that was not.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("1件コピーしました\n  jcsvs.uke\nコピーできません\n  ", 0), 0u) << Messages()[0];
  // The import leaves the prescription window alone.
  EXPECT_TRUE(m.Snapshot().Prescriptions.Visible);

  // An empty folder: one box naming each claim file it lacks.
  std::filesystem::remove(clinic_ / "src" / "jcsvs.uke");
  ui_.Messages.clear();
  ui_.FolderAnswers = {ToSjis(Source())};
  m.ImportClaimFolder();
  ASSERT_EQ(Messages().size(), 1u);
  const std::string said = Messages()[0];
  EXPECT_EQ(said.rfind("コピーできません\n  ", 0), 0u) << said;
  EXPECT_NE(said.find("jcsvs.uke"), std::string::npos) << said;
  EXPECT_NE(said.find("jcsvkk.uke"), std::string::npos) << said;
}

// A folder whose name CP932 cannot write (𠮷, Korean), as the dialog names it:
// its files are found, not refused as missing under the CP932 form of the name.
TEST_F(FolderImportTest, AFolderCp932CannotNameIsTakenAsTheSystemNamesIt) {
  for (const char* name : {"src-\xF0\xA0\xAE\xB7", "src-\xED\x95\x9C\xEA\xB5\xAD"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path folder = clinic_.Folder() / std::filesystem::path(reinterpret_cast<const char8_t*>(name));
    std::filesystem::create_directories(folder);
    WriteBytes(folder / "jcsvs.uke", name);
    WriteBytes(folder / "jcsvkk.uke", "kk");
    Form1Model& m = Start("");
    const std::u8string utf8 = folder.u8string();
    ui_.FolderAnswers = {ToSjis(std::string(utf8.begin(), utf8.end()))};  // "?" for what CP932 lacks
    ui_.FolderOutsideCp932 = folder;
    m.ImportClaimFolder();
    EXPECT_EQ(ReadBytes(clinic_ / "work" / "jcsvs.uke"), name);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("2件コピーしました", 0), 0u) << Messages()[0];
  }
}

// A claim file whose name CP932 cannot write reaches the editor as the system
// names it (wide on Windows), never as its CP932 form with "?", which names
// another file or none; a name that is no text at all is refused, named.
TEST_F(ClinicTest, AClaimFileCp932CannotNameReachesTheEditorWhole) {
  clinic_.Standard();
  clinic_.Settings("work/", kHidemaru);
  clinic_.Claim("IR,1,13,1,1234567,,テスト医院,202604,00,\r\nRE,1,1112,202604,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                "SI,13,1,111000110,,288,1,\r\n");
  auto open = [&](const std::string& utf8Name, const std::filesystem::path& file) -> Form1Model& {
    std::filesystem::copy_file(clinic_ / "work" / "jcsvs.uke", file, std::filesystem::copy_options::overwrite_existing);
    ui_ = RecordingUi{};
    model_ = std::make_unique<Form1Model>(ui_, ui_);
    model_->SetCurrentFolder(clinic_.Folder());
    model_->FormCreate(ToSjis("work/" + utf8Name), file);
    EXPECT_EQ(model_->Snapshot().ReceiptCount, 1);
    return *model_;
  };
  for (const std::string name : {"\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6.uke", "\xED\x95\x9C\xEA\xB5\xAD.uke"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file =
        clinic_ / "work" / std::filesystem::path(reinterpret_cast<const char8_t*>(name.c_str()));
#ifndef _WIN32
    // The file the CP932 form names is there too ("?" is no name on Windows): it must not be the one opened.
    WriteBytes(clinic_.Folder() / "work" / std::filesystem::path(reinterpret_cast<const char8_t*>(
                                              ToUtf8(ToSjis(name)).c_str())), "another file");
#endif
    Form1Model& m = open(name, file);
    m.FormKeyPress('f');
    ASSERT_EQ(ui_.Launches.size(), 1u);
    EXPECT_TRUE(ui_.Launches[0].Utf8);
    const std::u8string whole = file.u8string();
    EXPECT_EQ(ui_.Launches[0].Arguments, (Args{"/j2", std::string(whole.begin(), whole.end())}));
    EXPECT_TRUE(Messages().empty());
  }
#ifndef _WIN32
  const std::filesystem::path bytes = clinic_ / "work" / "claim\xff.uke";
  Form1Model& m = open("claim\xff.uke", bytes);
  m.FormKeyPress('f');
  EXPECT_TRUE(ui_.Launches.empty());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "エディタで開けません");
  ASSERT_EQ(ui_.Details.size(), 1u);
  EXPECT_NE(U(ui_.Details[0].second).find("エディタに渡せません"), std::string::npos);
#endif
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
