// Windows paths (CP932 bytes, backslashes, drive letters) opened on the running system.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/paths.hpp"
#include "test_support.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::S;

// A path with forward slashes and dot segments removed, in UTF-8, for comparing.
std::string Generic(const fs::path& p) {
  std::u8string s = p.lexically_normal().generic_u8string();
  return std::string(s.begin(), s.end());
}

#ifdef _WIN32
const char* const kDriveC = "D:\\医院";
const char* const kDriveCGeneric = "D:/医院";
// Without its variable a drive is the drive itself, the path as it stands.
const char* const kUnmappedD = "D:/data/表/a.txt";
#else
const char* const kDriveC = "/srv/医院";
const char* const kDriveCGeneric = "/srv/医院";
// Without its variable a drive is where Linux usually mounts it.
const char* const kUnmappedD = "/mnt/d/data/表/a.txt";
#endif

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetEnv("QUILLET_DRIVE_C", kDriveC);
    test::UnsetEnv("QUILLET_DRIVE_D");
  }
  void TearDown() override { test::UnsetEnv("QUILLET_DRIVE_C"); }
};

TEST_F(PathsTest, DriveLettersMapBelowTheirFolders) {
  const std::string c = kDriveCGeneric;
  struct Case {
    const char* utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\kvz\\work\\", c + "/kvz/work/"},
      {"c:\\kvz\\work\\jcsvs.uke", c + "/kvz/work/jcsvs.uke"},
      {"C:\\", c},
      {"c:\\2512\\\\9\\9004", c + "/2512/9/9004"},
      // ソ (83 5C) and 表 (95 5C) end in a backslash byte: converted first, they stay whole.
      {"C:\\ソ表\\カルテ\\x.txt", c + "/ソ表/カルテ/x.txt"},
      {"C:\\kvz\\ソ\\", c + "/kvz/ソ/"},
      {"D:\\data\\表\\a.txt", kUnmappedD},
      {"work\\ソ\\jcsvs.uke", "work/ソ/jcsvs.uke"},
      {"yak.csv", "yak.csv"},
  };
  for (const Case& k : cases) EXPECT_EQ(Generic(NativePath(S(k.utf8))), k.expected) << k.utf8;
}

TEST_F(PathsTest, AFolderKeepsItsTrailingSeparator) {
  // Callers join file names to folder prefixes.
  for (const char* folder : {"C:\\kvz\\work\\", "C:\\ソ\\", "D:\\表\\"}) {
    const auto native = NativePath(S(folder)).native();
    ASSERT_FALSE(native.empty());
    EXPECT_TRUE(native.back() == '/' || native.back() == fs::path::preferred_separator) << folder;
  }
  EXPECT_NE(NativePath(S("C:\\kvz\\work")).native().back(), '/');
}

TEST(Paths, JapaneseNamesWithA5CSecondByteAreWrittenAndReadBack) {
  test::TempDir dir;
  const std::u8string root = dir.path().u8string();
  test::SetEnv("QUILLET_DRIVE_Q", std::string(root.begin(), root.end()));
  fs::create_directories(dir.path() / fs::path(u8"ソ表"));
  std::FILE* out = OpenFile(NativePath(S("q:\\ソ表\\予定表.txt")), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("ok", out);
  std::fclose(out);
  test::UnsetEnv("QUILLET_DRIVE_Q");
  EXPECT_EQ(test::ReadBytes(dir.path() / fs::path(u8"ソ表") / fs::path(u8"予定表.txt")), "ok");
}

TEST(Paths, CopyReplacesAnExistingFileOfTheSameFolder) {
  test::TempDir dir;
  test::WriteBytes(dir / "new.uke", "new");
  test::WriteBytes(dir / "jcsvs.uke", "old");
  EXPECT_TRUE(CopyFileReplacing(dir / "new.uke", dir / "jcsvs.uke"));
  EXPECT_EQ(test::ReadBytes(dir / "jcsvs.uke"), "new");
  // No source, a folder as source, a target folder that does not exist: refused, nothing changed.
  EXPECT_FALSE(CopyFileReplacing(dir / "missing.uke", dir / "jcsvs.uke"));
  EXPECT_FALSE(CopyFileReplacing(dir.path(), dir / "jcsvs.uke"));
  EXPECT_FALSE(CopyFileReplacing(dir / "new.uke", dir / "nowhere" / "jcsvs.uke"));
  EXPECT_EQ(test::ReadBytes(dir / "jcsvs.uke"), "new");
}

// Windows opens its devices by these names in any folder: a chart number or an
// imported name that is one would name a device, not a file.
TEST(Paths, WindowsDeviceNamesWhateverTheirCaseExtensionOrTrailingDots) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"CON", true},      {"con", true},       {"Nul", true},         {"PRN", true},       {"aux", true},
      {"COM1", true},     {"com9", true},      {"LPT1", true},        {"lpt9", true},      {"CONIN$", true},
      {"nul.txt", true},  {"CON.tar.gz", true}, {"Con ", true},       {"COM1.", true},     {"aux . .", true},
      {"NUL .txt", true}, {"com1.uke", true},
      {"COM0", false},    {"LPT10", false},    {"COMA", false},       {"CONSOLE", false},  {"NULL", false},
      {"xCON", false},    {".con", false},     {"1234", false},       {"", false},         {"Syoho0101.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWindowsDeviceName(c.name), c.device) << '"' << c.name << '"';
}

// One plain name in a folder after every conversion, or the reason it is not.
TEST(Paths, PlainFileNamesAndWhyOthersAreNot) {
  const struct {
    std::string name;  // CP932
    const char* why;   // UTF-8; empty: a plain name
  } cases[] = {
      {"Syoho0101.txt", ""},
      {S("Syoho表ソ.txt"), ""},  // 5C second bytes are no separators
      {"Syoho..txt", ""},
      {"Syoho_old\\..\\..\\outside\\pwn.txt", "フォルダの区切りがあります"},
      {"Syoho/../x.txt", "フォルダの区切りがあります"},
      {"..\\x", "フォルダの区切りがあります"},
      {"\\\\server\\share", "フォルダの区切りがあります"},
      {"..", "ファイル名ではありません"},
      {".", "ファイル名ではありません"},
      {"", "ファイル名ではありません"},
      {"C:x.txt", "ドライブやストリームの区切り（:）があります"},
      {"Syoho1.txt:stream", "ドライブやストリームの区切り（:）があります"},
      {"Syoho<1>.txt", "ファイル名に使えない文字があります"},
      {"Syoho\"1.txt", "ファイル名に使えない文字があります"},
      {"Syoho?.txt", "ファイル名に使えない文字があります"},
      {"Syoho\t1.txt", "ファイル名に使えない文字があります"},
      {"Syoho1.txt.", "名前が点か空白で終わっています"},
      {"Syoho1.txt ", "名前が点か空白で終わっています"},
      {"NUL.txt", "Windows の装置名です"},
      {"com1", "Windows の装置名です"},
      {"\x81", "CP932 で書けない文字があります"},  // a lead byte alone
      {"\x85\x40", "CP932 で書けない文字があります"},  // a code CP932 leaves empty
  };
  for (const auto& c : cases) EXPECT_EQ(test::U(PlainFileNameProblem(c.name)), c.why) << test::U(c.name);
}

// A claim file named on the command line with characters CP932 lacks: found as
// the system names it (wide on Windows), where its CP932 name ("?" for each)
// would name nothing.
TEST(Paths, CommandLineNamesOutsideCp932NameTheFileItself) {
  test::TempDir dir;
  const auto utf8 = [](const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
  };
  const struct {
    const char* name;
    std::u8string file;  // written in the folder; empty: none
    std::string argument;  // after the folder
    bool found;
  } cases[] = {
      {"emoji", u8"claim-\U0001F600.uke", "claim-\xF0\x9F\x98\x80.uke", true},
      {"a character beyond the BMP", u8"\U00020BB7\u91CE.uke", "\xF0\xA0\xAE\xB7\xE9\x87\x8E.uke", true},
      {"Korean", u8"\uD55C.uke", "\xED\x95\x9C.uke", true},
      {"Korean, no such file", u8"", "\xED\x95\x9C-none.uke", false},
      // CP932 writes it: read the Windows way, as every other path.
      {"Japanese", u8"\u8868.uke", "\xE8\xA1\xA8.uke", false},
      {"ASCII", u8"claim.uke", "claim.uke", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.file.empty()) test::WriteBytes(dir.path() / fs::path(c.file), "RE,1,\r\n");
    const fs::path found = FileNamedOutsideCp932(utf8(dir.path()) + "/" + c.argument);
    if (c.found) {
      EXPECT_TRUE(fs::equivalent(found, dir.path() / fs::path(c.file))) << utf8(found);
    } else {
      EXPECT_TRUE(found.empty()) << utf8(found);
    }
  }
  EXPECT_TRUE(FileNamedOutsideCp932("").empty());
#ifndef _WIN32
  // Linux names are bytes: one that is no UTF-8 is found as it stands.
  test::WriteBytes(dir / "odd\xff.uke", "RE,1,\r\n");
  EXPECT_EQ(FileNamedOutsideCp932((dir / "odd\xff.uke").string()), dir / "odd\xff.uke");
#endif
}

}  // namespace
}  // namespace quillet
