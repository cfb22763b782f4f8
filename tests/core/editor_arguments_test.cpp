// Parameter texts cut by the Windows rules, and the argument lists each known
// editor gets for the claim file and for a patient month file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(EditorArguments, ClaimFileAtTheReceiptLine) {
  struct Case {
    std::string editor;
    std::optional<Args> expected;
  };
  const std::string file = "D:\\w\\jcsvs.uke";
  const Case cases[] = {
      {"D:\\Tools\\Hidemaru.exe", Args{"/j57", file}},
      {"D:\\EmEditor\\EmEditor.exe", Args{"/l", "57", file}},
      // Both names: EmEditor, whatever their order.
      {"D:\\Hidemaru.exe\\EmEditor.exe", Args{"/l", "57", file}},
      {"D:\\EmEditor.exe\\Hidemaru.exe", Args{"/l", "57", file}},
      {"C:\\Program Files\\Hidemaru\\Hidemaru.exe", Args{"/j57", file}},
      // The Windows names are found anywhere, with case.
      {"\"C:\\Hidemaru.exe\"", Args{"/j57", file}},
      {"hidemaru.exe", std::nullopt},
      {"EMEDITOR.EXE", std::nullopt},
      {"notepad.exe", std::nullopt},
      {"", std::nullopt},
      // The Linux editors by their program's file name.
      {"/usr/bin/mousepad", Args{"--encoding=SHIFT_JIS", "--line=57", file}},
      {"mousepad", Args{"--encoding=SHIFT_JIS", "--line=57", file}},
      {"kate", Args{"--block", "-l", "57", file}},
      {"kwrite", Args{"-l", "57", file}},
      {"/usr/bin/gedit", Args{"--wait", "+57", file}},
      {"pluma", Args{"+57", file}},
      {"xed", Args{"+57", file}},
      {"geany", Args{"+57", file}},
      {"gvim", Args{"--nofork", "+57", file}},
      {"emacs", Args{"+57", file}},
      {"/usr/bin/code", Args{"--wait", "-g", file + ":57"}},
      {"codium", Args{"--wait", "-g", file + ":57"}},
      {"C:\\tools\\code", Args{"--wait", "-g", file + ":57"}},
      {"/opt/mykate", std::nullopt},
      {"/usr/bin/kate/", std::nullopt},
      {"Mousepad", std::nullopt},
      {"vscode", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ClaimFileArguments(c.editor, 57, file), c.expected) << c.editor;
}

TEST(EditorArguments, BlanksStayInOneArgument) {
  const std::string file = "C:\\My Claims\\jcsvs.uke";
  EXPECT_EQ(ClaimFileArguments("C:\\Program Files\\Hidemaru\\Hidemaru.exe", 3, file), (Args{"/j3", file}));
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
  };
  for (const Case& c : cases) EXPECT_EQ(MonthFileArguments(c.editor, options, file), c.expected) << c.editor;
  // Without options every editor gets the file alone.
  EXPECT_EQ(MonthFileArguments("C:\\Hidemaru\\Hidemaru.exe", "", file), (Args{file}));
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
  // A bare name is left to Windows' own search.
  EXPECT_TRUE(CanStartProgram("notepad.exe"));
  UnsetEnv("QUILLET_DRIVE_D");
}
#endif

}  // namespace
}  // namespace quillet::test
