// Broken and hostile input: line ends, special files, bad values, the
// uncoded-items list's safety and size.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <filesystem>
#include <limits>

#include "analysis/earlier_months.hpp"
#include "check/file_check.hpp"
#include "clinic_fixture.hpp"
#include "masters/drug_disease.hpp"
#include "masters/drug_master.hpp"
#include "platform/paths.hpp"
#include "receipt/claim_file.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadAll(const fs::path& file) {
  LineReader reader;
  std::vector<std::string> lines;
  if (!reader.Open(file)) return {"<not opened>"};
  TextLine line;
  while (reader.ReadLine(line)) lines.push_back(line.Text);
  return lines;
}

TEST(BadLineEnds, LoneCrEndsALineEverywhere) {
  TempDir dir;
  // Two lines that fill the reader's first read (128 KB) but for its last byte.
  const std::string a(65535, 'a'), b(65535, 'b');
  const std::string block = a + "\n" + b;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR only", "RE,1\rSI,2\rlast", {"RE,1", "SI,2", "last"}},
      {"one lone CR in a CR LF file", "RE,1\r\nSI,2\rRE,3\r\n", {"RE,1", "SI,2", "RE,3"}},
      {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"CR LF split across two reads", block + "\r\nb", {a, b, "b"}},
      {"lone CR at the end of a read", block + "\rb", {a, b, "b"}},
      {"CR as the last byte", "a\r", {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / "f.txt", c.bytes);
    EXPECT_EQ(ReadAll(dir / "f.txt"), c.lines);
  }
}

TEST(BadLineEnds, PositionsAfterLoneCrSeekBackToTheLine) {
  TempDir dir;
  WriteBytes(dir / "f.txt", "a\rbb\r\nccc\rd");
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir / "f.txt"));
  TextLine line;
  std::vector<std::int64_t> positions;
  while (reader.ReadLine(line)) positions.push_back(line.Position);
  EXPECT_EQ(positions, (std::vector<std::int64_t>{0, 2, 6, 10}));
  reader.Seek(6, 3);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line.Text, "ccc");
  EXPECT_EQ(line.Number, 3);
}

TEST(BadLineEnds, LineNumbersGoBeyond32Bits) {
  TempDir dir;
  WriteBytes(dir / "f.txt", "a\nb\nc\n");
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir / "f.txt"));
  const std::int64_t last32 = std::numeric_limits<std::int32_t>::max();
  // Seek tells the number of the line there, as the index does for a receipt far down a file.
  reader.Seek(0, last32);
  TextLine line;
  std::vector<std::int64_t> numbers;
  while (reader.ReadLine(line)) numbers.push_back(line.Number);
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{last32, last32 + 1, last32 + 2}));
  ReceiptIndexEntry entry;
  entry.LineNumber = last32 + 2;
  EXPECT_GT(entry.LineNumber, last32);
}

// Lines up to the limit are read whole; a longer one, whatever ends it (or
// nothing: a file of zeros), ends the reading with an error naming its line.
TEST(BoundedMemory, ALineLongerThanTheLimitIsAnErrorNamingItsLine) {
  TempDir dir;
  const std::size_t max = LineReader::kMaxLineBytes;
  const std::string full(max, 'a'), over(max + 1, 'a');
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // read before the end or the error
    std::int64_t errorLine;          // 0: no error
  } cases[] = {
      {"at the limit, LF", full + "\nb\n", {full, "b"}, 0},
      {"at the limit, CR LF", full + "\r\nb", {full, "b"}, 0},
      {"at the limit, lone CR", full + "\rb", {full, "b"}, 0},
      {"at the limit, no line end", "a\n" + full, {"a", full}, 0},
      {"one byte over, LF", "a\n" + over + "\nb\n", {"a"}, 2},
      {"one byte over, CR LF", "a\r\nb\r\n" + over + "\r\n", {"a", "b"}, 3},
      {"one byte over, lone CR", over + "\rb", {}, 1},
      {"one byte over, no line end", "a\n" + over, {"a"}, 2},
      {"4 MB of zeros", std::string(4 << 20, '\0'), {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / "f.txt", c.bytes);
    LineReader reader;
    ASSERT_TRUE(reader.Open(dir / "f.txt"));
    std::vector<std::string> lines;
    TextLine line;
    while (reader.ReadLine(line)) lines.push_back(line.Text);
    EXPECT_EQ(lines, c.lines);
    const Status status = reader.ReadStatus();
    if (c.errorLine == 0) {
      EXPECT_TRUE(status);
      continue;
    }
    ASSERT_FALSE(status);
    EXPECT_EQ(status.Error().Line, c.errorLine);
    EXPECT_EQ(status.Error().File, SjisPathName(dir / "f.txt"));
    EXPECT_EQ(U(status.Error().Text), "行が長すぎます（上限65536バイト）");
    // Read again from the start, the same line stops it again.
    reader.Seek(0, 1);
    while (reader.ReadLine(line)) {
    }
    EXPECT_EQ(reader.ReadStatus().Error().Line, c.errorLine);
  }
}

// A receipt is read whole; one of more lines than the limit ends the index and
// the whole-file check with an error naming the first line beyond it.
TEST(BoundedMemory, AReceiptOfMoreLinesThanTheLimitEndsTheIndexAndThePass) {
  TempDir dir;
  const std::int64_t max = ClaimFile::kMaxReceiptLines;
  const auto write = [&](const char* name, std::int64_t lines) {
    std::string bytes = "IR,1,13,1,1234567,,clinic,202611,00,\r\nRE,1,1112,202610,a,1,19600101,70,,,,,,1001,\r\n";
    bytes += "RE,2,1112,202610,b,1,19600101,70,,,,,,1002,\r\n";
    for (std::int64_t i = 1; i < lines; ++i) bytes += "CO,1,\r\n";
    bytes += "RE,3,1112,202610,c,1,19600101,70,,,,,,1003,\r\n";
    WriteBytes(dir / name, bytes);
  };
  write("at.uke", max);
  write("over.uke", max + 1);
  ClaimFile file;
  ASSERT_TRUE(file.OpenIndexed(dir / "at.uke"));
  EXPECT_EQ(file.ReceiptCount(), 3);
  const Result<Receipt> longest = file.Read(1);
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->Lines().size(), static_cast<std::size_t>(max));
  int visits = 0;
  EXPECT_TRUE(file.ForEachReceipt([&](const Receipt&) { return ++visits > 0; }));
  EXPECT_EQ(visits, 3);
  // Grown past the limit since the index: reading the receipt is the same error.
  write("grown.uke", max);
  ClaimFile grownFile;
  ASSERT_TRUE(grownFile.OpenIndexed(dir / "grown.uke"));
  write("grown.uke", max + 1);
  const Result<Receipt> grown = grownFile.Read(1);
  ASSERT_FALSE(grown);
  EXPECT_EQ(grown.Error().Line, max + 3);
  EXPECT_EQ(U(grown.Error().Text), "レセプトの行が多すぎます（上限100000行、3行目からのレセプト）");

  // RE 2 stands on line 3; its line max + 1 is line max + 3.
  ASSERT_TRUE(file.Open(dir / "over.uke"));
  const Status indexed = file.BuildIndex();
  ASSERT_FALSE(indexed);
  EXPECT_EQ(indexed.Error().Line, max + 3);
  EXPECT_EQ(U(indexed.Error().Text), "レセプトの行が多すぎます（上限100000行、3行目からのレセプト）");
  EXPECT_EQ(file.ReceiptCount(), 0) << "never half an index";
  // The check hands on the receipt before it, then stops with the same error.
  std::vector<std::int64_t> checked;
  const Status pass = CheckEveryReceipt(file, Masters{}, [&](const Receipt& r, const std::vector<Finding>&) {
    checked.push_back(r.RE().LineNumber());
    return true;
  });
  ASSERT_FALSE(pass);
  EXPECT_EQ(pass.Error().Line, max + 3);
  EXPECT_EQ(checked, std::vector<std::int64_t>{2});
  // A new pass starts clean.
  ASSERT_TRUE(file.Open(dir / "at.uke"));
  EXPECT_TRUE(file.ForEachReceipt([](const Receipt&) { return true; }));
}

// Something in place of a file that must not be read: refused at once.
enum class Special { Folder, Fifo, DevZero, DanglingLink };

void MakeSpecial(const fs::path& at, Special kind) {
  fs::remove_all(at);
  switch (kind) {
    case Special::Folder: fs::create_directories(at); break;
#ifndef _WIN32
    case Special::Fifo: ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); break;
    case Special::DevZero: fs::create_symlink("/dev/zero", at); break;
    case Special::DanglingLink: fs::create_symlink(at.parent_path() / "nowhere", at); break;
#else
    default: FAIL() << "POSIX only";
#endif
  }
}

const char* Name(Special kind) {
  switch (kind) {
    case Special::Folder: return "folder";
    case Special::Fifo: return "FIFO without a writer";
    case Special::DevZero: return "link to /dev/zero";
    case Special::DanglingLink: return "dangling link";
  }
  return "";
}

#ifdef _WIN32
// FIFOs, devices and symbolic links are POSIX; on Windows a folder stands in.
constexpr Special kSpecials[] = {Special::Folder};
#else
constexpr Special kSpecials[] = {Special::Folder, Special::Fifo, Special::DevZero, Special::DanglingLink};
#endif

TEST(SpecialFiles, OnlyRegularFilesAreRead) {
  TempDir dir;
  std::string bytes;
  for (Special kind : kSpecials) {
    SCOPED_TRACE(Name(kind));
    MakeSpecial(dir / "f", kind);
    LineReader reader;
    EXPECT_FALSE(reader.Open(dir / "f"));
    EXPECT_FALSE(ReadWholeFile(dir / "f", bytes));
    EXPECT_EQ(OpenRegularFile(dir / "f"), nullptr);
  }
#ifndef _WIN32
  // A link to a regular file is read through.
  WriteBytes(dir / "real.txt", "x\n");
  fs::create_symlink(dir / "real.txt", dir / "link.txt");
  EXPECT_EQ(ReadAll(dir / "link.txt"), std::vector<std::string>{"x"});
#endif
}

TEST(SpecialFiles, PatientMonthFileReferenceReadsRegularFilesOnly) {
  TempDir dir;
  for (Special kind : kSpecials) {
    SCOPED_TRACE(Name(kind));
    MakeSpecial(dir / "month.txt", kind);
    EXPECT_EQ(PriorYearReference(dir / "month.txt"), std::nullopt);
  }
  fs::remove_all(dir / "month.txt");
  // A lone CR ends the first line too.
  WriteBytes(dir / "month.txt", "head(2410\\1001)\rsecond(line\n");
  EXPECT_EQ(PriorYearReference(dir / "month.txt"), std::optional<std::string>("2410\\1001)"));
  // A first line beyond the line limit is no reference; one at the limit is read.
  const std::string head(LineReader::kMaxLineBytes - 11, 'x');  // with "(2410\\1001)": the limit
  WriteBytes(dir / "month.txt", head + "(2410\\1001)\r\n");
  EXPECT_EQ(PriorYearReference(dir / "month.txt"), std::optional<std::string>("2410\\1001)"));
  WriteBytes(dir / "month.txt", head + "xx(2410\\1001)\r\n");
  EXPECT_EQ(PriorYearReference(dir / "month.txt"), std::nullopt);
}

using SpecialClinicTest = ClinicTest;

TEST_F(SpecialClinicTest, EveryFileInPlaceOfSomethingElseGetsItsOwnMessage) {
  const struct {
    const char* file;
    std::vector<std::string> messages;
    bool receiptShown;
  } cases[] = {
      {"kvz.ini", {quillet::test::MissingSettingsMessage(clinic_.Folder())}, false},
      // A master in place of something else is told; the receipts are shown without it.
      {"work/yak.csv", {quillet::test::MissingMasterMessage(clinic_.Folder(), "yak.csv")}, true},
      {"work/drdi.csv", {quillet::test::MissingMasterMessage(clinic_.Folder(), "drdi.csv")}, true},
      {"work/drdisy.csv", {}, true},
      {"work/diag.ref", {quillet::test::MissingMasterMessage(clinic_.Folder(), "diag.ref")}, true},
      {"work/comment.yak", {quillet::test::MissingMasterMessage(clinic_.Folder(), "comment.yak")}, true},
      {"work/jcsvs.uke", {"ファイル不明です"}, false},
  };
  for (const auto& c : cases) {
    for (Special kind : kSpecials) {
      SCOPED_TRACE(std::string(c.file) + " as " + Name(kind));
      clinic_.Standard();
      clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n");
      MakeSpecial(clinic_ / c.file, kind);
      Form1Model& m = Start();
      EXPECT_EQ(Messages(), c.messages);
      EXPECT_EQ(m.Snapshot().ReceiptCount, c.receiptShown ? 1 : 0);
      EXPECT_EQ(Edit(5), c.receiptShown ? " 山田　太郎" : "");
      Stop();
      fs::remove_all(clinic_ / c.file);
    }
  }
}

using NoCodeSafetyTest = ClinicTest;

TEST_F(NoCodeSafetyTest, ListNeverEmptiesAnInputAndFollowsNoLink) {
  const std::string claim = S("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nIY,21,1,999999999,1,10,1,\r\n");
  const struct {
    const char* name;
    std::function<void(const fs::path& dir)> arrange;
    std::string argument;
    std::vector<std::string> protectedFiles;
  } cases[] = {
      {"claim file named no_code.txt in the clinic folder",
       [&](const fs::path& d) { WriteBytes(d / "no_code.txt", claim); }, "no_code.txt", {"no_code.txt"}},
#ifndef _WIN32
      {"link to the claim file", [](const fs::path& d) { fs::create_symlink(d / "work/jcsvs.uke", d / "no_code.txt"); },
       "work/jcsvs.uke", {"work/jcsvs.uke"}},
#endif
      {"hard link to the claim file", [](const fs::path& d) { fs::create_hard_link(d / "work/jcsvs.uke", d / "no_code.txt"); },
       "work/jcsvs.uke", {"work/jcsvs.uke"}},
#ifndef _WIN32
      {"link to a master", [](const fs::path& d) { fs::create_symlink(d / "work/yak.csv", d / "no_code.txt"); },
       "work/jcsvs.uke", {"work/yak.csv"}},
#endif
      {"hard link to a master", [](const fs::path& d) { fs::create_hard_link(d / "work/comment.yak", d / "no_code.txt"); },
       "work/jcsvs.uke", {"work/comment.yak"}},
      {"hard link to the settings", [](const fs::path& d) { fs::create_hard_link(d / "kvz.ini", d / "no_code.txt"); },
       "work/jcsvs.uke", {"kvz.ini"}},
      // A second name of a file the program does not know: emptying the list would empty it.
      {"hard link to a file outside", [](const fs::path& d) { fs::create_hard_link(d / "outside.txt", d / "no_code.txt"); },
       "work/jcsvs.uke", {"outside.txt"}},
#ifndef _WIN32
      {"link to a file outside", [](const fs::path& d) { fs::create_symlink(d / "outside.txt", d / "no_code.txt"); },
       "work/jcsvs.uke", {"outside.txt"}},
      {"FIFO without a reader", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "no_code.txt").c_str(), 0600), 0); },
       "work/jcsvs.uke", {}},
#endif
      {"folder", [](const fs::path& d) { fs::create_directories(d / "no_code.txt"); }, "work/jcsvs.uke", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(clinic_ / "no_code.txt");
    clinic_.Standard();
    WriteBytes(clinic_ / "work/jcsvs.uke", claim);
    WriteBytes(clinic_ / "outside.txt", "keep me\n");
    c.arrange(clinic_.Folder());
    std::vector<std::string> before;
    for (const std::string& f : c.protectedFiles) before.push_back(ReadBytes(clinic_ / f));
    Form1Model& m = Start(c.argument);
    // Said with the list's full path; the receipts are shown without the list.
    // (The claim file's lack of a closing record is said after it.)
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], U(NoCodeListProblem(clinic_ / "no_code.txt")));
    EXPECT_NE(U(NoCodeListProblem(clinic_ / "no_code.txt")).find(Utf8Path(fs::absolute(clinic_ / "no_code.txt"))),
              std::string::npos);
    EXPECT_EQ(m.Snapshot().ReceiptCount, 1);
    EXPECT_TRUE(m.Snapshot().ClaimFileOpen);
    EXPECT_EQ(Edit(5), " 山田　太郎");
    for (std::size_t i = 0; i < c.protectedFiles.size(); ++i) EXPECT_EQ(ReadBytes(clinic_ / c.protectedFiles[i]), before[i]);
    Stop();
  }
  // An ordinary earlier list is replaced as before.
  fs::remove_all(clinic_ / "no_code.txt");
  WriteBytes(clinic_ / "no_code.txt", "old list\r\n");
  Start();
  EXPECT_EQ(NoCodeList(), "IY:999999999 1001 山田　太郎\r\n");
}

using NoCodeSizeTest = ClinicTest;

TEST_F(NoCodeSizeTest, BodySiteCommentListsItsDataOnceWhateverTheMissingCodes) {
  clinic_.Standard();
  // 512 full-width codes the master lacks (8 bytes each): one line, not 512.
  std::string data;
  for (int i = 0; i < 512; ++i) data += "９９９９";
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                "CO,21,1,890000001," + data + ",\r\n"
                "CO,21,1,890000001,９９９９,\r\n");
  Start();
  const std::string list = NoCodeList();
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2);
  // The text data as written, not the codes cut from it.
  EXPECT_EQ(list.substr(list.find("\n") + 1), "CO:９９９９ 1001 山田　太郎\r\n");
}

TEST_F(NoCodeSizeTest, ListLinesHaveABoundedLengthCutOnCharacters) {
  clinic_.Standard();
  std::string name;
  for (int i = 0; i < 20000; ++i) name += "名";  // 40000 bytes
  std::string code = "9" + std::string(5000, '8');
  clinic_.Claim("RE,1,1112,202610," + name + ",1,19600101,70,,,,,,1001,\r\n"
                "IY,21,1," + code + ",1,10,1,\r\n"
                "SI,11,1,999999999,,288,1,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(m.Snapshot().DetailGrid.Cell(3, 1), code) << "the grid shows the code whole";
  const std::string bytes = ReadBytes(clinic_ / "no_code.txt");
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 700u);
    // The name is cut after a whole character: the line ends with one.
    EXPECT_TRUE(line.ends_with(S("名")));
    EXPECT_EQ(U(line).find("\xEF\xBF\xBD"), std::string::npos);
  }
  EXPECT_TRUE(lines[0].starts_with("IY:9888"));
  EXPECT_TRUE(lines[1].starts_with("SI:999999999 1001 " + S("名名")));
}

TEST(NoCodeWrite, WholeLineInOneWrite) {
  TempDir dir;
  std::FILE* f = CreateListFile(dir / "list.txt", {});
  ASSERT_NE(f, nullptr);
  const std::string big(100000, 'x');
  // Bytes left in the stdio buffer go out first, then the line in one piece.
  std::fputs("head ", f);
  EXPECT_TRUE(WriteWhole(f, big));
  EXPECT_EQ(ReadBytes(dir / "list.txt"), "head " + big) << "on the disk before the file is closed";
  std::fclose(f);
}

#ifndef _WIN32
// A full disk: the write fails, and the list keeps what it had.
TEST(NoCodeWrite, FailedWriteLeavesNoPartOfTheLine) {
#ifdef __linux__
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(WriteWhole(full, "IY:999999999 1001\r\n"));
  std::fclose(full);
#endif
  // A file limited to 40 bytes takes 25 of the second line, then fails.
  TempDir dir;
  const auto child = [&] {
        const rlimit limit{40, 40};
        std::signal(SIGXFSZ, SIG_IGN);
        std::FILE* f = CreateListFile(dir / "list.txt", {});
        const bool first = f && WriteWhole(f, std::string(15, 'a'));
        const bool second = f && setrlimit(RLIMIT_FSIZE, &limit) == 0 && WriteWhole(f, std::string(50, 'b'));
        const bool third = f && WriteWhole(f, std::string(5, 'c'));
        if (f) std::fclose(f);
        std::_Exit(first && !second && third && ReadBytes(dir / "list.txt") == std::string(15, 'a') + "ccccc" ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

using NoCodeFullDiskTest = ClinicTest;

// Three uncoded items and a list file that takes only so many bytes: every
// line is whole, the list stops at the first that fails, and the clerk is told
// once which file it was.
TEST_F(NoCodeFullDiskTest, ListStopsAtAWholeLineAndSaysSoOnce) {
  const std::string lines[] = {"IY:999999999 1001 山田　太郎\r\n",  // 30 bytes each in CP932
                                "IY:999999998 1001 山田　太郎\r\n", "IY:999999997 1001 山田　太郎\r\n"};
  const std::string told = (clinic_ / "no_code.txt").string() +
                           " に書き込めません(ディスクの空きがないかもしれません)。これより後の未登録コードは書かれていません";
  const struct {
    const char* name;
    rlim_t limit;
    std::size_t listed;  // lines
    std::vector<std::string> messages;
  } cases[] = {
      {"no room at all", 0, 0, {told}},
      {"room for one line and a half", 45, 1, {told}},
      {"room for two lines exactly", 60, 2, {told}},
      {"room enough", 4096, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clinic_.Standard();
    clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                  "IY,21,1,999999999,1,10,1,\r\n"
                  "IY,21,1,999999998,1,10,1,\r\n"
                  "IY,21,1,999999997,1,10,1,\r\n");
    // The limit holds in a child process only; the child says by its exit
    // status whether the list and the messages were as expected.
    const auto child = [&] {
          const rlimit limit{c.limit, c.limit};
          std::signal(SIGXFSZ, SIG_IGN);
          if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
          Start();
          const std::string list = NoCodeList();
          std::string expected;
          for (std::size_t i = 0; i < c.listed; ++i) expected += lines[i];
          std::_Exit(list == expected && Messages() == c.messages ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  }
}
#endif

// A receipt is read from the file again when it is shown: a file changed
// since its index may no longer read. That is the error naming the file and
// the line, never a receipt cut short.
TEST_F(ClinicTest, AReceiptThatNoLongerReadsIsTheErrorNamingTheClaimFile) {
  clinic_.Standard();
  const std::string head = "IR,1,13,1,1234567,,医院,202611,00,\r\nRE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\n";
  const std::string second = "RE,2,1112,202610,二,1,19600101,70,,,,,,1002,\r\n";
  clinic_.Claim(head + second + "SY,0000999,20261001,1,,\r\n");
  Form1Model& m = Start();
  ASSERT_EQ(m.Snapshot().ReceiptCount, 2);
  ASSERT_TRUE(Messages().empty());
  ClaimFile file;
  ASSERT_TRUE(file.OpenIndexed(clinic_ / "work/jcsvs.uke"));
  ASSERT_TRUE(file.Read(1));
  // The second receipt's SY line grows past the longest line read.
  clinic_.Claim(head + second + "SY," + std::string(LineReader::kMaxLineBytes, '9') + "\r\n");
  Receipt receipt;
  const Status read = file.Read(1, receipt);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.Error().File, SjisPathName(clinic_ / "work/jcsvs.uke"));
  EXPECT_EQ(read.Error().Line, 4);
  EXPECT_EQ(U(read.Error().Text), "行が長すぎます（上限65536バイト）");
  EXPECT_TRUE(receipt.Lines().empty()) << "no receipt cut short";
  EXPECT_TRUE(file.Read(0)) << "the receipt before it still reads";

  // The window tells it and shows nothing of the receipt.
  m.ShowNextReceipt();
  EXPECT_EQ(Messages(), std::vector<std::string>{U(Describe(read.Error()))});
  EXPECT_EQ(Edit(5), "");
  EXPECT_EQ(Cell3(1, 1), "");
}

using BadValueTest = ClinicTest;

TEST_F(BadValueTest, ReceiptNumberNotAnIntegerKeepsEveryReceipt) {
  clinic_.Standard();
  const std::string twenty(20, '9');
  clinic_.Claim("IR,1,13,1,1234567,,医院,202611,00,\r\n"
                "RE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\n"
                "RE,2A,1112,202610,二,1,19600101,70,,,,,,1002,\r\n"
                "RE," + twenty + ",1112,202610,三,1,19600101,70,,,,,,1003,\r\n"
                "RE,,1112,202610,四,1,19600101,70,,,,,,1004,\r\n"
                "RE,5,1112,202610,五,1,19600101,70,,,,,,1005,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "jcsvs.uke 3行目: '2A' は有効な整数値ではありません",
                            "jcsvs.uke 4行目: '" + twenty + "' は有効な整数値ではありません",
                            "jcsvs.uke 5行目: '' は有効な整数値ではありません",
                        }));
  ASSERT_EQ(m.Snapshot().ReceiptCount, 5);
  EXPECT_EQ(m.Index()[4].ReceiptNumber, 5);
  EXPECT_EQ(m.Index()[4].LineNumber, 6);
  EXPECT_EQ(Edit(5), " 一");
  m.ShowNextReceipt();
  EXPECT_EQ(Edit(16), "2A/5");
  EXPECT_EQ(Edit(5), " 二");
  m.TypeInBox(box::ChartSearch, "1005");
  m.ShowReceiptOfChart();
  EXPECT_EQ(Edit(5), " 五");
}

TEST_F(BadValueTest, ManyBadReceiptNumbersGiveABoundedNumberOfMessages) {
  clinic_.Standard();
  std::string claim;
  for (int i = 0; i < 25; ++i) claim += "RE,x" + std::to_string(i) + ",1112,202610,名,1,19600101,70,,,,,,1,\r\n";
  clinic_.Claim(claim);
  Form1Model& m = Start();
  EXPECT_EQ(m.Snapshot().ReceiptCount, 25);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 11u);
  EXPECT_EQ(messages[9], "jcsvs.uke 10行目: 'x9' は有効な整数値ではありません");
  EXPECT_EQ(messages[10], "jcsvs.uke: ほかに15件の不正な値があります");
}

TEST_F(BadValueTest, BadDetailFieldIsShownAsWrittenAndTheReceiptGoesOn) {
  clinic_.Standard();
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                "SY,8833421,20240101,1,,,01,\r\n"
                "SI,11,1,111000110,,288,1,\r\n"
                "TO,40,1,700000001,2,100,1,abc,\r\n"
                "IY,21,1,610463147,3,10,1,\r\n"
                "SI,11,1,111000110,,288,1,A\x01" "C,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "jcsvs.uke 4行目: 'abc' は有効な整数値ではありません",
                            "jcsvs.uke 6行目: 'A\\x01C' は有効な整数値ではありません",
                        }));
  EXPECT_EQ(Cell1(7, 2), "abc");
  EXPECT_EQ(Cell1(3, 2), "ガーゼ");
  EXPECT_EQ(Cell1(3, 3), "アムロジピン錠５ｍｇ");
  EXPECT_EQ(m.Snapshot().DetailMarks[3], RowMark::None) << "the indication check still ran";
  EXPECT_EQ(Cell1(3, 4), "初診料");
  EXPECT_EQ(m.Snapshot().DetailRowCount, 5);
  // Shown again, told again: the messages belong to the showing.
  m.ShowReceiptAt(0, 0, 0);
  EXPECT_EQ(Messages().size(), 4u);
  EXPECT_EQ(Messages().back(), "jcsvs.uke 6行目: 'A\\x01C' は有効な整数値ではありません");
}

TEST_F(BadValueTest, DiseaseCodeTheMasterHoldsButIsNoNumber) {
  clinic_.Standard();
  clinic_.Diseases("本態性高血圧症                   8833421\r\n"
                   "見出し                           ABCDEFG\r\n");
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                "SY,ABCDEFG,20240101,1,,,,\r\n"
                "SY,8833421,20240101,1,,,01,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Messages(), std::vector<std::string>{"jcsvs.uke 2行目: 'ABCDEFG' は有効な整数値ではありません"});
  EXPECT_EQ(Cell3(1, 1), "見出し");
  EXPECT_EQ(Cell3(1, 2), "本態性高血圧症");
  EXPECT_EQ(m.Snapshot().DiseaseCodes, std::vector<std::int32_t>{8833421});
}

TEST_F(BadValueTest, MasterRowWithABadValueIsSkippedWithOneMessage) {
  clinic_.Standard();
  clinic_.Drugs("初診料,x288,111000110,0,0\r\n"
                "壊れた行,xabc,620000009,16,1\r\n"
                "アムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n"
                "単位が変,x1,620000008,1a,1\r\n");
  clinic_.DrugDiseases("コード,薬品名,病名\r\n"
                       "610463147,アムロジピン錠５ｍｇ,8833421\r\n"
                       "620000009,壊れた行,12x\r\n");
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                "SY,7243003,20240101,1,,,01,\r\n"
                "IY,21,1,610463147,3,10,1,\r\n"
                "IY,21,1,620000009,3,10,1,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "yak.csv 2行目: 'abc' は有効な整数値ではありません",
                            "yak.csv 4行目: '1a' は有効な整数値ではありません",
                            "drdi.csv 1行目: 'コード' は有効な整数値ではありません",
                            "drdi.csv 3行目: '12x' は有効な整数値ではありません",
                        }));
  EXPECT_EQ(m.MastersInUse().Drugs->Count(), 2);
  EXPECT_EQ(m.MastersInUse().Indications->Count(), 1);
  EXPECT_EQ(m.Snapshot().ReceiptCount, 1);
  EXPECT_EQ(Cell1(3, 1), "アムロジピン錠５ｍｇ");
  EXPECT_EQ(m.Snapshot().DetailMarks[1], RowMark::NotIndicated);
  EXPECT_EQ(Cell1(3, 2), "620000009");
  EXPECT_EQ(m.Snapshot().DetailMarks[2], RowMark::Uncoded);
}

TEST(BadValueMessages, ControlBytesVisibleAndLongTextsCut) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {std::string("1\0" "2", 3), "'1\\x002' は有効な整数値ではありません"},
      {"\t\x7F", "'\\x09\\x7F' は有効な整数値ではありません"},
      {std::string(500, '9'), "'" + std::string(120, '9') + "…' は有効な整数値ではありません"},
      // The limit counts the escapes as shown: 30 of them fill it.
      {std::string(500, '\x01'), "'" + [] { std::string e; for (int i = 0; i < 30; ++i) e += "\\x01"; return e; }() +
                                     "…' は有効な整数値ではありません"},
  };
  const Place at{"jcsvs.uke", 6, 14};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Result<std::int32_t> read = ReadInt(cases[i].text, at);
    ASSERT_FALSE(read) << i;
    EXPECT_EQ(U(read.Error().Text), cases[i].message) << i;
    EXPECT_EQ(read.Error().Text.find('\0'), std::string::npos) << "no NUL inside";
  }
  // A lead byte before a line end: the line end is shown, never taken for a trail byte.
  {
    const Result<std::int32_t> read = ReadInt("\x81\n", at);
    ASSERT_FALSE(read);
    const std::string& message = read.Error().Text;
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_NE(message.find("\x81\\x0A'"), std::string::npos) << message;
  }
  std::string kanji = "1";
  for (int i = 0; i < 100; ++i) kanji += S("名");
  {
    const Result<double> read = ReadDecimal(kanji, at);
    ASSERT_FALSE(read);
    // 1 + 59 characters fit in 120 bytes; the 60th would straddle the cut.
    std::string expected = "'1";
    for (int i = 0; i < 59; ++i) expected += "名";
    EXPECT_EQ(U(read.Error().Text), expected + "…' は有効な浮動小数点値ではありません");
  }
  // The window's form gives the file as the clerk names it and the line, never the field.
  const Result<std::int32_t> bad = ReadInt("2A", {"/clinic/work/jcsvs.uke", 6, 14});
  ASSERT_FALSE(bad);
  EXPECT_EQ(U(LocatedMessage("jcsvs.uke", bad.Error())), "jcsvs.uke 6行目: '2A' は有効な整数値ではありません");
  EXPECT_EQ(U(Describe(bad.Error())), "/clinic/work/jcsvs.uke 6行目 14項目: '2A' は有効な整数値ではありません");
  EXPECT_EQ(U(SjisFileName(S("C:\\kvz\\work\\jcsvs.uke"))), "jcsvs.uke");
  EXPECT_EQ(U(SjisFileName(S("work/表.uke"))), "表.uke") << "表 ends in byte 5C, which is no separator here";
}

TEST(Cp932ToUnicode, LeadByteWithoutTrailByteKeepsTheNextByte) {
  const struct {
    std::string sjis;
    std::string utf8;
  } cases[] = {
      {"\x81\x27\x61", "\xEF\xBF\xBD'a"},
      {"\x41\x81\x2C\x42", "A\xEF\xBF\xBD,B"},
      {"\x81\n", "\xEF\xBF\xBD\n"},
      {"x\x81", "x\xEF\xBF\xBD"},
      {"\xFC\xFC,", "\xEF\xBF\xBD,"},         // a pair CP932 leaves undefined goes whole
      {"\x82\xA0\x81", "\xE3\x81\x82\xEF\xBF\xBD"},  // あ then a lone lead byte
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.sjis), c.utf8);
}

}  // namespace
}  // namespace quillet::test
