// Errors as values that say where: a read that fails is no end of file, a
// file that cannot be opened says why, a bad value of a master names its file,
// line and column, and the masters load from their folders in the program's
// order with the program's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/file_check.hpp"
#include "masters/load_masters.hpp"
#include "masters/settings.hpp"
#include "receipt/claim_file.hpp"
#include "support/clinic.hpp"
#include "test_support.hpp"
#include "text/line_reader.hpp"
#include "text/regular_file.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

#ifdef __linux__
// A regular file whose very first read fails (EIO): the process's own memory
// at address 0.
const fs::path kUnreadable = "/proc/self/mem";

TEST(FailedRead, IsAnErrorNamingTheFileNeverTheEndOfTheFile) {
  LineReader reader;
  ASSERT_TRUE(reader.Open(kUnreadable));
  std::string_view line;
  EXPECT_FALSE(reader.ReadLine(line));
  const Status status = reader.ReadStatus();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.Error().File, kUnreadable.string());
  EXPECT_EQ(status.Error().Line, 1);  // the line that could not be read
  EXPECT_EQ(U(Describe(status.Error())), "/proc/self/mem 1行目: 読み込みに失敗しました");

  // Every reader above the line reader passes it on instead of an empty file.
  ClaimFile claim;
  ASSERT_TRUE(claim.Open(kUnreadable));
  EXPECT_FALSE(claim.BuildIndex());
  EXPECT_EQ(claim.ReceiptCount(), 0);
  int visits = 0;
  EXPECT_FALSE(claim.ForEachReceipt([&](const Receipt&) { return ++visits > 0; }));
  EXPECT_EQ(visits, 0);
  // The whole-file check reads ahead of its checkers: the error still ends it.
  const Status checked = CheckEveryReceipt(claim, Masters{}, [&](const Receipt&, const std::vector<Finding>&) {
    return ++visits > 0;
  });
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.Error().File, kUnreadable.string());
  EXPECT_EQ(visits, 0);
  DrugMaster drugs;
  const Status loaded = drugs.Load(kUnreadable);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.Error().Line, 1);
  EXPECT_EQ(drugs.Count(), 0);
  DrugDiseaseTable indications;
  EXPECT_FALSE(indications.Load(kUnreadable, DrugDiseaseTable::Key::DrugCode));
  EXPECT_FALSE(ReadClinicSettings(kUnreadable));
}
#endif

TEST(FileOpen, SaysWhyAFileCannotBeRead) {
  TempDir dir;
  WriteBytes(dir / "claim.uke", "RE,1,x,\r\n");
  struct Case {
    const char* name;
    fs::path path;
    const char* reason;  // empty: opens
  } cases[] = {
      {"a regular file", dir / "claim.uke", ""},
      {"missing", dir / "missing.uke", "ファイルが見つかりません"},
      {"below a missing folder", dir / "none" / "claim.uke", "ファイルが見つかりません"},
      {"a folder", dir.path(), "通常のファイルではありません"},
#ifndef _WIN32
      {"a device", "/dev/zero", "通常のファイルではありません"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClaimFile claim;
    const Status opened = claim.Open(c.path);
    EXPECT_EQ(static_cast<bool>(opened), std::string(c.reason).empty());
    if (opened) continue;
    EXPECT_EQ(opened.Error().File, SjisPathName(c.path));
    EXPECT_EQ(opened.Error().Line, 0);
    EXPECT_EQ(U(opened.Error().Text), c.reason);
  }
#ifndef _WIN32
  ASSERT_EQ(mkfifo((dir / "fifo.uke").c_str(), 0600), 0);
  LineReader reader;
  const Status fifo = reader.Open(dir / "fifo.uke");  // refused without waiting for a writer
  ASSERT_FALSE(fifo);
  EXPECT_EQ(U(fifo.Error().Text), "通常のファイルではありません");
#endif
}

TEST(BadValues, NameTheFileLineAndColumn) {
  TempDir dir;
  // yak.csv: the number of column 2 on line 2, the unit of column 4 on line 3.
  WriteSjis(dir / "yak.csv",
            "good drug name,x1,620000001,21,1\r\n"
            "bad number row,xAB,620000002,21,1\r\n"
            "bad unit row..,x1,620000003,2X,1\r\n"
            "good drug two.,x1,620000004,21,2\r\n");
  DrugMaster drugs;
  ASSERT_TRUE(drugs.Load(dir / "yak.csv"));
  EXPECT_EQ(drugs.Count(), 2);
  ASSERT_EQ(drugs.BadValues().size(), 2u);
  EXPECT_EQ(drugs.BadValues()[0].Line, 2);
  EXPECT_EQ(drugs.BadValues()[0].Field, 2);
  EXPECT_EQ(drugs.BadValues()[1].Line, 3);
  EXPECT_EQ(drugs.BadValues()[1].Field, 4);

  // drdi.csv: code, name, then the disease codes from column 3 on.
  WriteSjis(dir / "drdi.csv", "620000001,name,1234567\r\nX1,name,1\r\n620000002,name,1,2,3Z\r\n");
  DrugDiseaseTable indications;
  ASSERT_TRUE(indications.Load(dir / "drdi.csv", DrugDiseaseTable::Key::DrugCode));
  ASSERT_EQ(indications.BadValues().size(), 2u);
  EXPECT_EQ(indications.BadValues()[0].Line, 2);
  EXPECT_EQ(indications.BadValues()[0].Field, 1);
  EXPECT_EQ(indications.BadValues()[1].Line, 3);
  EXPECT_EQ(indications.BadValues()[1].Field, 5);

  FileError located = indications.BadValues()[1];
  EXPECT_EQ(located.File, SjisPathName(dir / "drdi.csv"));
  located.File = "drdi.csv";
  EXPECT_EQ(U(Describe(located)), "drdi.csv 3行目 5項目: '3Z' は有効な整数値ではありません");
}

TEST(BadValues, MoreThanTenAreCountedInOneMessage) {
  std::vector<FileError> bad;
  for (int line = 1; line <= 12; ++line) bad.push_back({"/clinic/yak.csv", line, 2, S("'x' は有効な整数値ではありません")});
  const std::vector<std::string> messages = BadValueMessages("yak.csv", bad);
  ASSERT_EQ(messages.size(), 11u);
  EXPECT_EQ(U(messages[9]), "yak.csv 10行目: 'x' は有効な整数値ではありません");
  EXPECT_EQ(U(messages[10]), "yak.csv: ほかに2件の不正な値があります");
}

// A clinic of minimal masters: the current folder, and below it the working folder "work/".
class LoadMastersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "work");
    Write("work/yak.csv", "work drug name,x1,620000001,21,1\r\n");
    Write("work/drdi.csv", "620000001,name,1234567\r\n");
    Write("work/drdisy.csv", "name,1234567\r\n");
    Write("work/diag.ref", "disease" + std::string(26, ' ') + "1234567\r\n");
    Write("work/comment.yak", "comment,810000001\r\n");
  }
  void Write(const char* name, const std::string& text) { WriteSjis(dir_ / name, text); }
  LoadedMasters Load() { return LoadMasters({dir_.path(), "work/"}); }
  static std::vector<std::string> Messages(const LoadedMasters& m) {
    std::vector<std::string> out;
    for (const std::string& s : MasterMessages(m.Problems)) out.push_back(U(s));
    return out;
  }

  TempDir dir_;
};

TEST_F(LoadMastersTest, WorkingFolderAndCurrentFolderInTheProgramsOrder) {
  LoadedMasters m = Load();
  ASSERT_TRUE(m.Complete());
  EXPECT_TRUE(m.Problems.empty());
  EXPECT_EQ(m.Files, (std::vector<fs::path>{dir_ / "work/yak.csv", dir_ / "work/drdi.csv", dir_ / "work/drdisy.csv",
                                            dir_ / "work/diag.ref", dir_ / "work/comment.yak"}));
  EXPECT_EQ(m.View().FindDrug("620000001")->Name, "work drug name");

  // yak.csv of the current folder comes first; a folder of that name is passed over.
  Write("yak.csv", "here drug name,x1,620000001,21,1\r\n");
  m = Load();
  EXPECT_EQ(m.Files.front(), dir_ / "yak.csv");
  EXPECT_EQ(m.View().FindDrug("620000001")->Name, "here drug name");
  fs::remove(dir_ / "yak.csv");
  fs::create_directory(dir_ / "yak.csv");
  m = Load();
  EXPECT_EQ(m.Files.front(), dir_ / "work/yak.csv");
  EXPECT_TRUE(m.Problems.empty());
}

TEST_F(LoadMastersTest, WhatCannotBeLoadedStopsWhereTheProgramStops) {
  struct Case {
    const char* remove;
    std::vector<std::string> messages;
    bool complete;
    std::size_t files;
  } cases[] = {
      {"work/drdisy.csv", {}, true, 4},  // the program does without it, unsaid
      {"work/drdi.csv", {quillet::test::MissingMasterMessage(dir_.path(), "drdi.csv")}, true, 4},
      {"work/yak.csv", {quillet::test::MissingMasterMessage(dir_.path(), "yak.csv")}, false, 0},
      {"work/diag.ref", {quillet::test::MissingMasterMessage(dir_.path(), "diag.ref")}, false, 3},
      {"work/comment.yak", {quillet::test::MissingMasterMessage(dir_.path(), "comment.yak")}, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    SetUp();
    fs::remove(dir_ / c.remove);
    const LoadedMasters m = Load();
    EXPECT_EQ(Messages(m), c.messages);
    EXPECT_EQ(m.Complete(), c.complete);
    EXPECT_EQ(m.Files.size(), c.files);
    ASSERT_FALSE(m.Problems.empty());
    // The reason names the last place looked.
    EXPECT_TRUE(m.Problems.back().NotLoaded);
    EXPECT_EQ(m.Problems.back().Error.File, SjisPathName(dir_ / c.remove));
    EXPECT_EQ(U(m.Problems.back().Error.Text), "ファイルが見つかりません");
  }
}

TEST_F(LoadMastersTest, BadValuesComeInTheOrderOfTheMastersWithTheirFiles) {
  Write("work/yak.csv", "good drug name,x1,620000001,21,1\r\nbad number row,xAB,620000002,21,1\r\n");
  Write("work/drdi.csv", "X1,name,1\r\n");
  const LoadedMasters m = Load();
  ASSERT_TRUE(m.Complete());
  EXPECT_EQ(Messages(m), (std::vector<std::string>{"yak.csv 2行目: 'AB' は有効な整数値ではありません",
                                                    "drdi.csv 1行目: 'X1' は有効な整数値ではありません"}));
  ASSERT_EQ(m.Problems.size(), 2u);
  EXPECT_EQ(m.Problems[0].Error.File, SjisPathName(dir_ / "work/yak.csv"));
  EXPECT_EQ(m.Problems[0].Error.Line, 2);
  EXPECT_EQ(m.Problems[0].Error.Field, 2);
  EXPECT_FALSE(m.Problems[0].NotLoaded);
}

TEST(ClinicSettings, WorkingFolderAndEditorAsWritten) {
  TempDir dir;
  WriteSjis(dir / "kvz.ini", "[kvz]\r\nwpath=C:\\kvz\\work\\\r\nwpath=,D:\\x\r\neditor=C:\\秀丸\\Hidemaru.exe\r\neditor=later\r\n");
  const Result<ClinicSettings> s = ReadClinicSettings(dir / "kvz.ini");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->WorkPath, "");  // the last line wins, and a comma right after the key leaves it empty
  EXPECT_EQ(U(*s->EditorPath), "C:\\秀丸\\Hidemaru.exe");
  WriteSjis(dir / "kvz.ini", "nothing here\r\n");
  EXPECT_FALSE(ReadClinicSettings(dir / "kvz.ini")->WorkPath.has_value());
  EXPECT_FALSE(ReadClinicSettings(dir / "none.ini"));
}

}  // namespace
}  // namespace quillet::test
