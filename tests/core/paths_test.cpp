// Windows paths opened on other systems.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/paths.hpp"
#include "test_support.hpp"

namespace quillet {
namespace {

#ifndef _WIN32
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILLET_DRIVE_C", "/srv/drive-c", 1);
    unsetenv("QUILLET_DRIVE_D");
  }
  void TearDown() override { unsetenv("QUILLET_DRIVE_C"); }
};

TEST_F(PathsTest, DriveLettersMapBelowTheirFolders) {
  struct Case {
    const char* utf8;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\kvz\\work\\", "/srv/drive-c/kvz/work/"},
      {"c:\\kvz\\work\\jcsvs.uke", "/srv/drive-c/kvz/work/jcsvs.uke"},
      {"C:\\", "/srv/drive-c"},
      {"c:\\2512\\\\9\\9004", "/srv/drive-c/2512/9/9004"},
      // Without its variable a drive is where Linux usually mounts it.
      {"D:\\data\\a.txt", "/mnt/d/data/a.txt"},
      // ソ and 表 end in the byte 5C: converted first, they stay whole.
      {"C:\\ソ表\\x.txt", "/srv/drive-c/ソ表/x.txt"},
      {"work\\jcsvs.uke", "work/jcsvs.uke"},
      {"yak.csv", "yak.csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NativePath(ToSjis(c.utf8)).lexically_normal(), std::filesystem::path(c.expected).lexically_normal())
        << c.utf8;
  }
  // A folder keeps its trailing separator, so names can be joined to it.
  EXPECT_EQ(NativePath("C:\\kvz\\work\\").string().back(), '/');
}
#endif

}  // namespace
}  // namespace quillet
