// Parameter texts cut by the Windows rules, and the argument lists each known
// editor gets for the claim file and for a patient month file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "external/editor.hpp"
#include "platform/command_line.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

using Args = std::vector<std::string>;

TEST(SplitWindowsCommandLine, FollowsTheWindowsArgumentRules) {
  struct Case {
    std::string text;
    Args expected;
  };
  const Case cases[] = {
      {" /sw,\"*\" /(400,10,500,800) c:\\2312\\\\5\\5678", {"/sw,*", "/(400,10,500,800)", "c:\\2312\\\\5\\5678"}},
      {"", {}},
      {"  \t ", {}},
      {"a\tb  c", {"a", "b", "c"}},
      {"\"C:\\Program Files\\ed.exe\" x", {"C:\\Program Files\\ed.exe", "x"}},
      {"\"\"", {""}},
      {"a\"b c\"d", {"ab cd"}},
      // Backslashes are literal unless a quote follows them.
      {"a\\\\b\\", {"a\\\\b\\"}},
      {"a\\\"b", {"a\"b"}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      // Inside quotes a doubled quote is one literal quote.
      {"\"a\"\"b\" c", {"a\"b", "c"}},
      // An open quote runs to the end.
      {"\"a b", {"a b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWindowsCommandLine(c.text), c.expected) << c.text;
}

TEST(SplitWindowsCommandLine, NeverCutsACp932CharacterWhoseSecondByteIsABackslash) {
  // 表 is 95 5C: its 5C must not escape the quote that follows.
  const std::string hyo = S("表");
  ASSERT_EQ(hyo[1], '\\');
  EXPECT_EQ(SplitWindowsCommandLine("\"" + hyo + "\" x"), (Args{hyo, "x"}));
  EXPECT_EQ(SplitWindowsCommandLine(hyo + " " + hyo), (Args{hyo, hyo}));
}

// How each editor is told the claim file and the receipt's line; an editor
// that cannot be told a line, and one the table does not know, still get the
// file (at its top).
TEST(EditorArguments, ClaimFileAtTheReceiptLine) {
  enum Opens { AtLine, AtTopKnown, AtTopUnknown };
  struct Case {
    std::string editor;
    Args expected;
    Opens opens;
  };
  const std::string file = "D:\\w\\jcsvs.uke";
  const Args alone = {file};
  const Case cases[] = {
      {"D:\\Tools\\Hidemaru.exe", {"/j57", file}, AtLine},
      {"D:\\EmEditor\\EmEditor.exe", {"/l", "57", file}, AtLine},
      {"C:\\Program Files\\sakura\\sakura.exe", {"-Y=57", file}, AtLine},
      {"C:\\Users\\k\\AppData\\Local\\Programs\\Microsoft VS Code\\Code.exe", {"-g", file + ":57"}, AtLine},
      {"C:\\Program Files\\Notepad++\\notepad++.exe", {"-multiInst", "-nosession", "-n57", file}, AtLine},
      {"notepad.exe", alone, AtTopKnown},
      {"C:\\Windows\\System32\\NOTEPAD.EXE", alone, AtTopKnown},
      // The program's file name counts, not a folder named like the other editor.
      {"D:\\Hidemaru.exe\\EmEditor.exe", {"/l", "57", file}, AtLine},
      {"D:\\EmEditor.exe\\Hidemaru.exe", {"/j57", file}, AtLine},
      {"D:\\Hidemaru.exe\\notepad.exe", alone, AtTopKnown},
      {"C:\\Program Files\\Hidemaru\\Hidemaru.exe", {"/j57", file}, AtLine},
      // The Windows names in any case, as Windows finds the file.
      {"hidemaru.exe", {"/j57", file}, AtLine},
      {"EMEDITOR.EXE", {"/l", "57", file}, AtLine},
      {"C:\\Tools\\HIDEMARU.EXE", {"/j57", file}, AtLine},
      {"Sakura.EXE", {"-Y=57", file}, AtLine},
      {"code.exe", {"-g", file + ":57"}, AtLine},
      // A name that only holds an editor's name is some other program.
      {"\"C:\\Hidemaru.exe\"", alone, AtTopUnknown},
      {"C:\\Tools\\Hidemaru.exe.bat", alone, AtTopUnknown},
      {"C:\\Hidemaru.exe\\run.cmd", alone, AtTopUnknown},
      {"C:\\Tools\\MyHidemaru.exe", alone, AtTopUnknown},
      {"C:\\Tools\\Hidemaru.exe:x", alone, AtTopUnknown},
      {"C:\\Tools\\mynotepad.exe", alone, AtTopUnknown},
      {"", alone, AtTopUnknown},
      // The Linux editors by their program's file name.
      {"/usr/bin/mousepad", {"--encoding=SHIFT_JIS", "--line=57", file}, AtLine},
      {"mousepad", {"--encoding=SHIFT_JIS", "--line=57", file}, AtLine},
      {"kate", {"--block", "-l", "57", file}, AtLine},
      {"kwrite", {"-l", "57", file}, AtLine},
      {"/usr/bin/gedit", {"--wait", "+57", file}, AtLine},
      {"pluma", {"+57", file}, AtLine},
      {"xed", {"+57", file}, AtLine},
      {"geany", {"+57", file}, AtLine},
      {"gvim", {"--nofork", "+57", file}, AtLine},
      {"emacs", {"+57", file}, AtLine},
      {"/usr/bin/code", {"--wait", "-g", file + ":57"}, AtLine},
      {"codium", {"--wait", "-g", file + ":57"}, AtLine},
      {"C:\\tools\\code", {"--wait", "-g", file + ":57"}, AtLine},
      {"/opt/mykate", alone, AtTopUnknown},
      {"/usr/bin/kate/", alone, AtTopUnknown},
      {"Mousepad", alone, AtTopUnknown},
      {"vscode", alone, AtTopUnknown},
  };
  for (const Case& c : cases) {
    const EditorCall call = ClaimFileArguments(c.editor, 57, file);
    EXPECT_EQ(call.Arguments, c.expected) << c.editor;
    EXPECT_EQ(call.AtLine, c.opens == AtLine) << c.editor;
    EXPECT_EQ(call.Known, c.opens != AtTopUnknown) << c.editor;
  }
}

TEST(EditorArguments, BlanksStayInOneArgument) {
  const std::string file = "C:\\My Claims\\jcsvs.uke";
  EXPECT_EQ(ClaimFileArguments("C:\\Program Files\\Hidemaru\\Hidemaru.exe", 3, file).Arguments, (Args{"/j3", file}));
  EXPECT_EQ(ClaimFileArguments("C:\\My Tools\\unknown editor.exe", 3, file).Arguments, (Args{file}));
  EXPECT_EQ(MonthFileArguments("mousepad", " /sw,\"*\" /(200,10,800,800) ", "c:\\2304\\A\\A 1"),
            (Args{"--encoding=SHIFT_JIS", "c:\\2304\\A\\A 1"}));
}

TEST(EditorArguments, WindowOptionsGoOnlyToHidemaruAndEmEditor) {
  const std::string options = " /sw,\"*\" /(200,10,800,800) ";
  const std::string file = "c:\\2304\\1\\1234";
  struct Case {
    const char* editor;
    Args expected;
  };
  const Case cases[] = {
      {"C:\\Hidemaru\\Hidemaru.exe", {"/sw,*", "/(200,10,800,800)", file}},
      {"C:\\EmEditor\\EmEditor.exe", {"/sw,*", "/(200,10,800,800)", file}},
      {"mousepad", {"--encoding=SHIFT_JIS", file}},
      {"kate", {file}},
      {"/usr/bin/code", {file}},
      {"notepad.exe", {file}},
      {"C:\\Program Files\\sakura\\sakura.exe", {file}},
      {"notepad++.exe", {file}},
  };
  for (const Case& c : cases) EXPECT_EQ(MonthFileArguments(c.editor, options, file), c.expected) << c.editor;
  // Without options every editor gets the file alone.
  EXPECT_EQ(MonthFileArguments("C:\\Hidemaru\\Hidemaru.exe", "", file), (Args{file}));
}

// Which editor= settings name a program the clinic could have meant, on each
// system's rules; the reason is told with the setting.
TEST(EditorSetting, OnlyTheKnownEditorsByAPathFromARootOrByPathSearch) {
  const char* const batch = "バッチファイルは起動しません（cmd.exe が引数をコマンドとして読むため）。エディタの .exe を書いてください";
  const char* const notKnown = "エディタのプログラムファイル（.exe）を書いてください";
  const char* const shell = "コマンドを実行するプログラムは起動しません。エディタの .exe を書いてください";
  const char* const windowsRelative = "ドライブから始まるパスか、PATH から探すファイル名だけを書いてください";
  const char* const posixRelative = "/ やドライブから始まるパスか、PATH から探すファイル名だけを書いてください";
  const char* const quoted = "引用符や制御文字を付けずにパスだけを書いてください";
  struct Case {
    std::string setting;
    const char* windows;  // empty: may be started
    const char* posix;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Hidemaru\\Hidemaru.exe", "", ""},
      {"D:\\EmEditor\\EMEDITOR.EXE", "", ""},
      {"c:/tools/hidemaru.exe", "", ""},
      {"\\\\server\\tools\\Hidemaru.exe", "", ""},
      {S("C:\\ソフト\\表\\Hidemaru.exe"), "", ""},
      // A bare name is looked for along PATH, never in the current folder.
      {"Hidemaru.exe", "", ""},
      {"emeditor.exe", "", ""},
      // A batch file is run by cmd.exe, which reads & ^ % in the claim file's path as commands.
      {"C:\\Tools\\Hidemaru.exe.bat", batch, ""},
      {"C:\\Tools\\Hidemaru.CMD", batch, ""},
      {"C:\\Hidemaru.exe\\start.bat", batch, ""},
      {"C:\\Tools\\edit.bat.", batch, ""},
      {"C:\\Tools\\edit.cmd ", batch, ""},
      {"run.bat", batch, ""},
      // Any program file: the editors the program does not know open the file at its top.
      {"C:\\Tools\\Hidemaru.exe\\notepad.exe", "", ""},
      {"C:\\Tools\\xHidemaru.exe", "", ""},
      {"notepad.exe", "", ""},
      {"C:\\Program Files\\sakura\\sakura.exe", "", ""},
      {"C:\\Program Files\\Notepad++\\notepad++.exe", "", ""},
      {"C:\\Users\\k\\AppData\\Local\\Programs\\Microsoft VS Code\\Code.exe", "", ""},
      // A shell or script host reads its arguments as commands.
      {"C:\\Windows\\System32\\cmd.exe", shell, ""},
      {"CMD.EXE", shell, ""},
      {"powershell.exe", shell, ""},
      {"C:\\Program Files\\PowerShell\\7\\pwsh.exe", shell, ""},
      {"wscript.exe", shell, ""},
      {"cscript.exe", shell, ""},
      {"mshta.exe", shell, ""},
      // Not a program file: the system would open it with whatever it associates.
      {"C:\\Tools\\readme.txt", notKnown, ""},
      {"C:\\Tools\\script.ps1", notKnown, ""},
      {"C:\\Tools\\Hidemaru.exe.", notKnown, ""},
      {"C:\\Tools\\Hidemaru.exe:stream", notKnown, ""},
      {"C:\\Tools\\evil.bat:Hidemaru.exe", notKnown, ""},
      {"C:evil.bat:Hidemaru.exe", notKnown, posixRelative},
      {"C:\\Tools\\Hidemaru", notKnown, ""},
      {"C:\\Windows\\notepad.exe", "", ""},
      {"/usr/bin/mousepad", notKnown, ""},
      {"mousepad", notKnown, ""},
      // Relative to the current folder, which is the clinic's.
      {"tools\\Hidemaru.exe", windowsRelative, posixRelative},
      {".\\Hidemaru.exe", windowsRelative, posixRelative},
      {"C:Hidemaru.exe", windowsRelative, posixRelative},
      {"\\Hidemaru.exe", windowsRelative, posixRelative},
      {"tools/mousepad", notKnown, posixRelative},
      {"./mousepad", notKnown, posixRelative},
      {"\"C:\\Hidemaru.exe\"", quoted, quoted},
      {"C:\\Hidemaru.exe\"&calc", quoted, quoted},
      {"C:\\Hide\nmaru.exe", quoted, quoted},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U(EditorSettingProblem(c.setting, EditorRules::Windows)), c.windows) << U(c.setting);
    EXPECT_EQ(U(EditorSettingProblem(c.setting, EditorRules::Posix)), c.posix) << U(c.setting);
  }
}

// The arguments are joined into one Windows command line that the Windows
// rules cut back into the same arguments, and that no shell character ends.
TEST(WindowsArgumentText, EachArgumentComesBackWhole) {
  struct Case {
    Args arguments;
    std::string text;
  };
  const Case cases[] = {
      {{"/j57", "C:\\w\\jcsvs.uke"}, "/j57 C:\\w\\jcsvs.uke"},
      {{"/j5", "C:\\claims\\jcsvs&notepad"}, "/j5 \"C:\\claims\\jcsvs&notepad\""},
      {{"C:\\a^b\\%PATH%\\x"}, "\"C:\\a^b\\%PATH%\\x\""},
      {{"C:\\My Claims\\jcsvs.uke"}, "\"C:\\My Claims\\jcsvs.uke\""},
      {{"a\"b"}, "\"a\\\"b\""},
      {{"a\\\"b"}, "\"a\\\\\\\"b\""},
      {{"C:\\dir with blank\\"}, "\"C:\\dir with blank\\\\\""},
      {{""}, "\"\""},
      {{"x|y", "(z)", "<in>out", "!v!", "tab\there"}, "\"x|y\" \"(z)\" \"<in>out\" \"!v!\" \"tab\there\""},
      {{"/sw,*", "/(200,10,800,800)", "c:\\2304\\1\\1234"}, "/sw,* \"/(200,10,800,800)\" c:\\2304\\1\\1234"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    const std::string text = WindowsArgumentText(c.arguments);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(SplitWindowsCommandLine(text), c.arguments) << text;
  }
  // Non-ASCII text (UTF-8 by then) is never taken for a quote or a backslash.
  const Args japanese = {"C:\\医院\\請求 & 表\\jcsvs.uke"};
  EXPECT_EQ(WindowsArgumentText(japanese), "\"C:\\医院\\請求 & 表\\jcsvs.uke\"");
  EXPECT_EQ(WindowsCommandLine("C:\\Program Files\\Hidemaru\\Hidemaru.exe", {"/j3", "C:\\a&b"}),
            "\"C:\\Program Files\\Hidemaru\\Hidemaru.exe\" /j3 \"C:\\a&b\"");
}

#ifdef _WIN32
// The same command lines as Windows itself reads them.
TEST(WindowsArgumentText, WindowsReadsTheSameArguments) {
  const Args arguments = {"/j5", "C:\\claims\\jcsvs&notepad", "C:\\a^b\\%PATH%\\x", "a\"b", "a\\\"b",
                          "C:\\dir with blank\\", "", "x|y", "C:\\医院\\請求 表\\jcsvs.uke"};
  const std::string line = WindowsCommandLine("C:\\Program Files\\Hidemaru\\Hidemaru.exe", arguments);
  const std::filesystem::path wide(std::u8string(line.begin(), line.end()));
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(wide.c_str(), &count);
  ASSERT_NE(argv, nullptr);
  Args read;
  for (int i = 0; i < count; ++i) {
    const std::u8string u8 = std::filesystem::path(argv[i]).u8string();
    read.emplace_back(u8.begin(), u8.end());
  }
  LocalFree(argv);
  Args expected = arguments;
  expected.insert(expected.begin(), "C:\\Program Files\\Hidemaru\\Hidemaru.exe");
  EXPECT_EQ(read, expected);
}
#endif

// PATH is searched in its order, its absolute folders only: an empty entry, "."
// or a relative folder would be the current folder.
TEST(FindAlongPath, SearchesOnlyAbsoluteFoldersInOrder) {
  struct Case {
    const char* path;
    bool windows;
    std::vector<std::string> present;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"C:\\Windows;C:\\Tools\\", true, {"C:\\Tools\\Hidemaru.exe"}, "C:\\Tools\\Hidemaru.exe"},
      {"C:\\A;C:\\B", true, {"C:\\A\\Hidemaru.exe", "C:\\B\\Hidemaru.exe"}, "C:\\A\\Hidemaru.exe"},
      {"\"C:\\Semi;colon\";C:\\B", true, {"C:\\Semi\\Hidemaru.exe"}, std::nullopt},
      {"\"C:\\Quoted\";C:\\B", true, {"C:\\Quoted\\Hidemaru.exe"}, "C:\\Quoted\\Hidemaru.exe"},
      {"\\\\srv\\tools", true, {"\\\\srv\\tools\\Hidemaru.exe"}, "\\\\srv\\tools\\Hidemaru.exe"},
      // The current folder in each of its forms is passed over.
      {";.;tools;C:tools;\\tools;C:\\B", true, {"Hidemaru.exe", ".\\Hidemaru.exe", "tools\\Hidemaru.exe",
                                                 "C:tools\\Hidemaru.exe", "\\tools\\Hidemaru.exe"}, std::nullopt},
      {"", true, {"\\Hidemaru.exe"}, std::nullopt},
      {"/usr/local/bin:/usr/bin", false, {"/usr/bin/Hidemaru.exe"}, "/usr/bin/Hidemaru.exe"},
      {"/usr/bin/", false, {"/usr/bin/Hidemaru.exe"}, "/usr/bin/Hidemaru.exe"},
      {":.:bin:/usr/bin", false, {"/Hidemaru.exe", "./Hidemaru.exe", "bin/Hidemaru.exe"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    const auto found = FindAlongPath("Hidemaru.exe", c.path, c.windows, [&](const std::string& p) {
      asked.push_back(p);
      return std::find(c.present.begin(), c.present.end(), p) != c.present.end();
    });
    EXPECT_EQ(found, c.expected) << c.path;
    for (const std::string& p : asked) EXPECT_TRUE(p[0] == '/' || p[1] == ':' || p[0] == '\\') << c.path << ": " << p;
  }
}

#ifndef _WIN32
TEST(NativeArgument, MapsWindowsPathsAndLeavesOptions) {
  setenv("QUILLET_DRIVE_C", "/srv/c", 1);
  struct Case {
    std::string argument;
    std::string expected;
  };
  const Case cases[] = {
      {"c:\\2304\\1\\1234", "/srv/c/2304/1/1234"},
      {"C:\\kvz\\work\\jcsvs.uke:57", "/srv/c/kvz/work/jcsvs.uke:57"},
      {"/tmp/x\\jcsvs.uke", "/tmp/x/jcsvs.uke"},
      {"/sw,*", "/sw,*"},
      {"/(200,10,800,800)", "/(200,10,800,800)"},
      {"+57", "+57"},
      {"--line=57", "--line=57"},
      // 表 ends in 5C, which is no separator; the text becomes UTF-8.
      {S("/tmp/表"), "/tmp/表"},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeArgument(c.argument), c.expected) << c.argument;
  unsetenv("QUILLET_DRIVE_C");
}

TEST(CanStartProgram, NeedsAnExecutableFile) {
  TempDir dir;
  WriteBytes(dir / "script", "#!/bin/sh\n");
  WriteBytes(dir / "plain", "text\n");
  std::filesystem::permissions(dir / "script", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(dir / "folder");
  EXPECT_TRUE(CanStartProgram((dir / "script").string()));
  EXPECT_FALSE(CanStartProgram((dir / "plain").string()));
  EXPECT_FALSE(CanStartProgram((dir / "folder").string()));
  EXPECT_FALSE(CanStartProgram((dir / "missing").string()));
  EXPECT_FALSE(CanStartProgram(""));
  EXPECT_TRUE(CanStartProgram("sh"));  // along PATH
  EXPECT_FALSE(CanStartProgram("no-such-program-quillet"));
  // A drive path is looked for below its drive's folder.
  setenv("QUILLET_DRIVE_D", dir.path().c_str(), 1);
  EXPECT_TRUE(CanStartProgram("D:\\script"));
  EXPECT_FALSE(CanStartProgram("D:\\plain"));
  unsetenv("QUILLET_DRIVE_D");
  // The current folder is the clinic's: a bare name is not looked for there,
  // whatever PATH says, and a relative path names nothing.
  const std::filesystem::path before = std::filesystem::current_path();
  const std::string path = std::getenv("PATH");
  std::filesystem::copy_file(dir / "script", dir / "folder" / "quillet-planted");
  std::filesystem::copy_file(dir / "script", dir / "quillet-planted");
  std::filesystem::current_path(dir.path());
  setenv("PATH", (":.:folder:" + path).c_str(), 1);
  EXPECT_FALSE(CanStartProgram("quillet-planted"));
  EXPECT_FALSE(CanStartProgram("./quillet-planted"));
  EXPECT_FALSE(CanStartProgram("folder/../quillet-planted"));
  EXPECT_TRUE(CanStartProgram((dir / "quillet-planted").string()));
  EXPECT_TRUE(CanStartProgram("sh"));
  setenv("PATH", path.c_str(), 1);
  std::filesystem::current_path(before);
}
#else
TEST(NativeArgument, WindowsKeepsPathsExceptMappedDrives) {
  SetEnv("QUILLET_DRIVE_C", "D:\\医院");
  UnsetEnv("QUILLET_DRIVE_E");
  struct Case {
    std::string argument;
    std::string expected;
  };
  const Case cases[] = {
      {"c:\\2304\\1\\1234", "D:\\医院\\2304\\1\\1234"},
      {S("C:\\ソ表\\x.txt"), "D:\\医院\\ソ表\\x.txt"},
      {S("E:\\ソ表\\x.txt"), "E:\\ソ表\\x.txt"},
      {S("work\\表\\jcsvs.uke"), "work\\表\\jcsvs.uke"},
      {"/sw,*", "/sw,*"},
      {"/(200,10,800,800)", "/(200,10,800,800)"},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeArgument(c.argument), c.expected) << U(c.argument);
  UnsetEnv("QUILLET_DRIVE_C");
}

TEST(CanStartProgram, WindowsChecksFullPathsOnly) {
  TempDir dir;
  WriteBytes(dir / "editor.exe", "MZ");
  SetEnv("QUILLET_DRIVE_D", Utf8Path(dir.path()));
  EXPECT_TRUE(CanStartProgram("D:\\editor.exe"));
  EXPECT_FALSE(CanStartProgram("D:\\missing.exe"));
  EXPECT_FALSE(CanStartProgram("D:\\"));
  EXPECT_FALSE(CanStartProgram(""));
  // A batch file would run through cmd.exe: only programs are started.
  WriteBytes(dir / "editor.bat", "@echo off");
  WriteBytes(dir / "editor.cmd", "@echo off");
  EXPECT_FALSE(CanStartProgram("D:\\editor.bat"));
  EXPECT_FALSE(CanStartProgram("D:\\editor.cmd"));
  // A bare name is looked for along PATH, never in the current folder.
  EXPECT_TRUE(CanStartProgram("notepad.exe"));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_FALSE(CanStartProgram("editor.exe"));
  EXPECT_FALSE(CanStartProgram(".\\editor.exe"));
  std::filesystem::current_path(before);
  UnsetEnv("QUILLET_DRIVE_D");
}
#endif

}  // namespace
}  // namespace quillet::test
