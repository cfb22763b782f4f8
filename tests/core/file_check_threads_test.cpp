// The whole-file check on one thread and on many: the same findings in the
// same order, formatted or not, and the number of threads taken from where
// the process may run and from QUILLET_THREADS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "check/duplicate_patients.hpp"
#include "check/file_check.hpp"
#include "text/line_reader.hpp"
#include "masters/disease_master.hpp"
#include "masters/drug_disease.hpp"
#include "masters/drug_master.hpp"
#include "platform/cpu_count.hpp"
#include "support/clinic.hpp"
#include "support/files.hpp"

namespace quillet {
namespace {

// Sets or (null) removes an environment variable of this process.
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value) setenv(name, value, 1);
  else unsetenv(name);
#endif
}

class FileCheckThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clinic_.Standard();
    const auto work = clinic_ / "work";
    ASSERT_TRUE(drugs_.Load(work / "yak.csv"));
    ASSERT_TRUE(indications_.Load(work / "drdi.csv", DrugDiseaseTable::Key::DrugCode));
    ASSERT_TRUE(diseases_.Load(work / "diag.ref"));
    masters_ = {&drugs_, &indications_, &diseases_, nullptr};
    // Receipts for many batches: findings of several kinds, on the RE line
    // and after it, and patients billed again (a duplicate per ten receipts)
    // whose findings must come out in file order.
    std::string text = "IR,1,13,1,1234567,,clinic,202610,00,\r\n";
    for (int r = 1; r <= 3000; ++r) {
      const int patient = r % 10 == 0 ? r - 5 : r;  // every tenth bills the patient of five receipts before
      text += "RE," + std::to_string(r) + ",1112,202610,name" + std::to_string(patient) + ",1,19600101,70,,,,,," +
              std::to_string(patient) + ",\r\n";
      text += "HO,06123456,1,2,3," + std::to_string(r % 3 == 0 ? 999 : 0) + ",\r\n";
      // Without a disease, a finding on the RE line, before the duplicate's.
      if (r % 7 != 0) text += "SY," + std::string(r % 5 == 0 ? "0000000" : "8833421") + ",20240401,1,,,01,\r\n";
      for (int i = 0; i < r % 4; ++i)
        text += "IY,21,1," + std::string(i == 2 ? "620098801" : "999999999") + ",1,10," + std::to_string(i) +
                ",,,,,,,1,\r\n";
    }
    test::WriteBytes(clinic_ / "many.uke", text);
  }

  // Every receipt with its findings, as one line each.
  std::vector<std::string> Visited(unsigned threads) {
    ClaimFile file;
    EXPECT_TRUE(file.Open(clinic_ / "many.uke"));
    std::vector<std::string> out;
    EXPECT_TRUE(CheckEveryReceipt(
        file, masters_,
        [&](const Receipt& receipt, const std::vector<Finding>& findings) {
          std::string line;
          for (const Finding& f : findings) line += Describe(receipt, f);
          out.push_back(line);
          return true;
        },
        nullptr, DefaultCheckSettings(), threads));
    return out;
  }

  // The same pass with the findings formatted on the checking threads, put
  // together in file order.
  std::string Formatted(unsigned threads) {
    ClaimFile file;
    EXPECT_TRUE(file.Open(clinic_ / "many.uke"));
    std::string out;
    EXPECT_TRUE(CheckAndFormatEveryReceipt(
        file, masters_,
        [](const Receipt& receipt, std::span<const Finding> findings, std::string& text) {
          for (const Finding& f : findings) text += Describe(receipt, f);
        },
        [&](const FormattedReceipt& r) {
          out += r.Before;
          if (r.Duplicate) out += Describe(r.Position, *r.Duplicate);
          out += r.After;
          return true;
        },
        nullptr, DefaultCheckSettings(), threads));
    return out;
  }

  static std::string Describe(const Receipt& receipt, const Finding& f) { return Describe(receipt.Position, f); }
  static std::string Describe(std::int32_t position, const Finding& f) {
    return std::to_string(position) + ":" + std::string(FindingKindName(f.Kind)) + " " + f.Record + " " +
           f.Code + " " + std::to_string(f.Line) + " " + f.Note + ";";
  }

  test::ClinicFixture clinic_;
  DrugMaster drugs_;
  DrugDiseaseTable indications_;
  DiseaseMaster diseases_;
  Masters masters_;
};

TEST_F(FileCheckThreadsTest, OneThreadAndManyGiveTheSameFindings) {
  const std::vector<std::string> one = Visited(1);
  ASSERT_EQ(one.size(), 3000u);
  // Every tenth receipt is a duplicate, every seventieth after a finding of its RE line.
  std::size_t duplicates = 0, afterRe = 0;
  for (const std::string& line : one) {
    const std::size_t duplicate = line.find("duplicate-patient");
    if (duplicate == std::string::npos) continue;
    ++duplicates;
    afterRe += line.find("no-disease") < duplicate;
  }
  EXPECT_EQ(duplicates, 300u);
  EXPECT_EQ(afterRe, 3000u / 70);
  // Formatted, the duplicate put back where it stands among the receipt's findings.
  const std::string formattedOne = Formatted(1);
  std::string joined;
  for (const std::string& line : one) joined += line;
  EXPECT_EQ(formattedOne, joined);
  for (unsigned threads : {2u, 3u, 8u, 16u}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(Visited(threads), one);
    EXPECT_EQ(Formatted(threads), formattedOne);
  }
}

TEST(CheckThreads, FromTheEnvironmentOrTheCpusTheProcessMayUse) {
  const unsigned usable = UsableCpuCount();
  EXPECT_GE(usable, 1u);
  struct Case {
    const char* value;  // QUILLET_THREADS; null: not set
    unsigned expected;  // 0: as the CPUs allow
  };
  const Case cases[] = {{nullptr, 0}, {"3", 3}, {"1", 1}, {"0", 0}, {"", 0}, {"x", 0}, {"4x", 0}, {"-2", 0},
                        {"100000", 0}};
  const char* before = std::getenv("QUILLET_THREADS");
  const std::string saved = before ? before : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    SetEnvironment("QUILLET_THREADS", c.value);
    const unsigned threads = CheckThreads();
    if (c.expected) {
      EXPECT_EQ(threads, c.expected);
    } else {
      EXPECT_GE(threads, 1u);
      EXPECT_LE(threads, usable);
    }
  }
  SetEnvironment("QUILLET_THREADS", before ? saved.c_str() : nullptr);
}


// What a pass read: every receipt's position and lines, the file records and
// the bad receipt numbers of a pass to the end, and how it ended (after an
// error neither is read).
std::string PassRecord(const ClaimFile& file, const std::vector<std::string>& receipts, const Status& status) {
  std::string out;
  for (const std::string& r : receipts) out += r;
  if (!status)
    return out + "error " + status.Error().File + " " + std::to_string(status.Error().Line) + " " + status.Error().Text;
  const FileRecords& records = file.Records();
  out += "records " + std::to_string(records.Receipts()) + " " + std::to_string(records.PayerLines()) + " " +
         std::to_string(records.MainPoints()) + " " + std::to_string(records.PointsReadable()) + " " +
         std::to_string(records.LastLine()) + " " + std::to_string(records.ClosingLines()) + " " +
         std::to_string(records.LineAfterClosing()) + " " +
         (records.Header() ? std::to_string(records.Header()->Line) + records.Header()->Institution : "-") + " " +
         (records.Closing() ? std::to_string(records.Closing()->Line) + records.Closing()->Count : "-") + "\n";
  for (const FileError& bad : file.BadValues()) out += "bad " + std::to_string(bad.Line) + " " + bad.Text + "\n";
  return out;
}

std::string DescribeReceipt(const Receipt& receipt) {
  std::string out = "receipt " + std::to_string(receipt.Position) + "\n";
  for (const ClaimRecord& line : receipt.Lines())
    (out += std::to_string(line.LineNumber()) + "|").append(line.Text()) += "\n";
  return out;
}

// The whole-file check reads the file in blocks of its bytes and cuts the
// lines on the checking threads: it must read what the pass a line at a time
// reads, whatever the line ends and wherever a block ends.
TEST(BlockPass, ReadsWhatTheLineAtATimePassReads) {
  test::TempDir dir;
  const std::string ir = "IR,1,13,1,1234567,,clinic,202610,00,\r\n";
  const auto receipt = [](int n, const char* end) {
    const std::string e = end;
    return "RE," + std::to_string(n) + ",1112,202610,name,1,19600101,70,,,,,,1001," + e + "HO,06123456,1,2,3,120," +
           e + "SY,8833421,20240401,1,,,01," + e;
  };
  // Receipts of every size over several blocks, with each kind of line end,
  // lines that hold "RE," but do not start with it, and blank lines.
  std::string many = ir;
  std::uint32_t seed = 1;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000; };
  for (int r = 1; r <= 4000; ++r) {
    const char* ends[] = {"\r\n", "\n", "\r"};
    const char* e = ends[next() % 3];
    many += receipt(r, e);
    for (unsigned i = 0, lines = next() % 40; i < lines; ++i) many += "CO,1,xRE,y" + std::string(next() % 90, 'z') + e;
    if (next() % 50 == 0) many += std::string(e) + "RE" + e;
  }
  // A receipt longer than a block read; line ends, and a receipt's start, on
  // either side of where a read ends (256 KB after the first RE line).
  const auto around = [&](std::string_view at) {
    std::string bytes = ir + receipt(1, "\r\n");
    std::string body;
    const std::size_t first = ir.size();
    while (bytes.size() - first + body.size() < 256 * 1024 - 1000) body += "CO,1," + std::string(993, 'x') + "\r\n";
    bytes += body;
    const std::size_t pad = 256 * 1024 - (bytes.size() - first) - 4 - 2 - at.size() / 2;
    bytes += "CO," + std::string(pad, 'y') + std::string(at) + receipt(2, "\r\n") + receipt(3, "\n");
    return bytes;
  };
  std::string huge = ir + receipt(1, "\r\n");
  for (int i = 0; i < 2000; ++i) huge += "CO,1," + std::string(400, 'x') + "\n";
  huge += receipt(2, "\r\n") + "GO,2,240,99,\r\n";
  const std::string over(LineReader::kMaxLineBytes + 1, 'w');
  std::string tooMany = ir + receipt(1, "\n") + receipt(2, "\n");
  for (std::int64_t i = 1; i < ClaimFile::kMaxReceiptLines; ++i) tooMany += "CO,1,\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF, lines before the first receipt, a closing record",
       "XX,before\r\n" + ir + receipt(1, "\r\n") + receipt(2, "\r\n") + "GO,2,240,99,\r\n"},
      {"LF, a receipt number no integer", ir + receipt(1, "\n") + "RE,x2,1112,\n" + receipt(3, "\n")},
      {"lone CR, a last line without line end", ir + receipt(1, "\r") + receipt(2, "\r") + "SY,8833421"},
      {"a last RE line without line end", ir + receipt(1, "\r\n") + "RE,2,"},
      {"a line end alone at the end", ir + receipt(1, "\r\n") + "\r"},
      {"a receipt after the closing record", ir + receipt(1, "\r\n") + "GO,1,120,99,\r\n" + receipt(2, "\r\n")},
      {"no receipt", ir + "GO,0,0,99,\r\n"},
      {"many receipts over many blocks", many},
      {"a CR at a read's end before its LF", around("\r\n")},
      {"an RE line right after a read's end", around("\n")},
      {"a receipt longer than a read", huge},
      {"a line too long in a receipt", many.substr(0, 600000) + "\r\n" + over + "\r\n" + receipt(9000, "\r\n")},
      {"an RE line too long", ir + receipt(1, "\r\n") + receipt(2, "\r\n") + "RE," + over + "\r\n" + receipt(4, "\r\n")},
      {"a line too long at the end without line end", ir + receipt(1, "\r\n") + "CO," + over},
      {"a receipt of too many lines", tooMany + receipt(3, "\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(dir / "f.uke", c.bytes);
    ClaimFile lineFile;
    ASSERT_TRUE(lineFile.Open(dir / "f.uke"));
    std::vector<std::string> lineReceipts;
    const Status lineStatus = lineFile.ForEachReceipt([&](const Receipt& r) {
      lineReceipts.push_back(DescribeReceipt(r));
      return true;
    });
    const std::string expected = PassRecord(lineFile, lineReceipts, lineStatus);
    for (unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(threads);
      ClaimFile file;
      ASSERT_TRUE(file.Open(dir / "f.uke"));
      std::vector<std::string> receipts;
      const Status status = CheckEveryReceipt(
          file, Masters{}, [&](const Receipt& r, const std::vector<Finding>&) {
            receipts.push_back(DescribeReceipt(r));
            return true;
          },
          nullptr, DefaultCheckSettings(), threads);
      const std::string got = PassRecord(file, receipts, status);
      EXPECT_EQ(got.size(), expected.size());
      EXPECT_TRUE(got == expected) << "first difference at byte "
                                   << std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
                                          got.begin()
                                   << " of " << expected.size() << ": ..." << got.substr(got.size() - 200);
    }
  }
}


// The duplicate-patient table keeps hashes and receipt numbers, no keys: on a
// hash match it reads the earlier receipt again. It must name the receipt a
// table of whole keys names, for patients met once, twice or many times, by
// chart number or by name and birth date.
TEST(DuplicatePatientsTable, NamesTheReceiptATableOfWholeKeysNamesInFewBytesAPatient) {
  test::TempDir dir;
  std::string text = "IR,1,13,1,1234567,,clinic,202610,00,\r\n";
  std::uint32_t seed = 7;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000; };
  for (int r = 1; r <= 3000; ++r) {
    // Patients of a pool: most once, some many times (a chronic patient
    // billed again), some without a chart number (matched by name).
    const unsigned patient = next() % 10 < 3 ? next() % 40 : 1000 + next() % 5000;
    const std::string chart = patient % 7 == 0 ? "" : std::to_string(patient);
    text += "RE," + std::to_string(r) + ",1112,202610,name " + std::to_string(patient) + ",1,19600101,70,,,,,," +
            chart + ",\r\nHO,0612345" + std::to_string(patient % 3) + ",1,2,3,0,\r\n";
  }
  test::WriteBytes(dir / "f.uke", text);
  Receipt receipt;
  PatientKeys keys;
  Finding found;
  // The places of the receipts as an index knows them, for a table that keeps none.
  ClaimFile indexed;
  ASSERT_TRUE(indexed.OpenIndexed(dir / "f.uke"));
  const ReceiptIndex& index = indexed.Index();
  const auto lookup = [&index](std::int32_t position) -> DuplicatePatients::ReceiptPlace {
    if (position < 0 || static_cast<std::size_t>(position) >= index.size()) return {};
    return {index[static_cast<std::size_t>(position)].FilePosition, index[static_cast<std::size_t>(position)].LineNumber};
  };
  // With the keys' own hashes, and with hashes of a few bits: then most
  // matches are of other patients, told apart only by the receipt read again.
  // The places kept by the table, or looked up in the index with room made at once.
  for (const bool fewBits : {false, true})
  for (const bool lookedUp : {false, true}) {
  SCOPED_TRACE(std::string(fewBits ? "few bits" : "whole hashes") + (lookedUp ? ", places looked up" : ""));
  ClaimFile file;
  ASSERT_TRUE(file.Open(dir / "f.uke"));
  file.StartPass();
  DuplicatePatients table = lookedUp ? DuplicatePatients(dir / "f.uke", lookup) : DuplicatePatients(dir / "f.uke");
  if (lookedUp) table.Expect(index.size());
  const std::size_t room = table.MemoryBytes();
  std::map<std::string, std::int32_t> whole;  // key -> 1-based receipt
  std::vector<std::int64_t> reLines;          // by receipt
  int duplicates = 0;
  while (file.NextReceipt(receipt)) {
    MakePatientKeys(receipt, keys);
    if (fewBits) {
      keys.ChartHash = (keys.ChartHash % 16) << 60;
      keys.NameHash = (keys.NameHash % 16) << 60;
    }
    std::int32_t expected = 0;
    for (const std::string* key : {&keys.ByChart, &keys.ByName}) {
      if (key->empty()) continue;
      const auto [at, added] = whole.emplace(*key, receipt.Position + 1);
      if (!added && expected == 0) expected = at->second;
    }
    reLines.push_back(receipt.RE().LineNumber());
    const bool duplicate = table.Check(receipt, file.PassReceiptPosition(), keys, found);
    ASSERT_EQ(duplicate ? found.EarlierReceipt : 0, expected) << "receipt " << receipt.Position + 1;
    if (duplicate) ASSERT_EQ(found.EarlierLine, reLines.at(static_cast<std::size_t>(expected - 1)));
    duplicates += duplicate;
  }
  EXPECT_GT(duplicates, 700);
  // Room made for every receipt at once is not grown, and no place is kept.
  if (lookedUp) EXPECT_EQ(table.MemoryBytes(), room);
  }

  // A million distinct patients' worth of memory, measured on 200,000.
  DuplicatePatients distinct;
  constexpr int kPatients = 200000;
  for (int p = 0; p < kPatients; ++p) {
    keys.ByChart = "C1112\x1f" "06123456\x1f" + std::to_string(p);
    keys.ByName = "N1112\x1f" "06123456\x1fname" + std::to_string(p) + "\x1f" "19600101";
    keys.ChartHash = std::hash<std::string>{}(keys.ByChart) * 0x9E3779B97F4A7C15ull;
    keys.NameHash = std::hash<std::string>{}(keys.ByName) * 0x9E3779B97F4A7C15ull;
    ASSERT_FALSE(distinct.Check(p, 2 * p + 2, 100 * p, "", "", keys, found));
  }
  EXPECT_LE(distinct.MemoryBytes() / kPatients, 40u) << distinct.MemoryBytes() / kPatients;
  // Over an index, room made at once: the slots alone, under 24 bytes a patient.
  DuplicatePatients overIndex({}, [](std::int32_t) { return DuplicatePatients::ReceiptPlace{}; });
  overIndex.Expect(kPatients);
  for (int p = 0; p < kPatients; ++p) {
    keys.ByChart = "C1112\x1f" "06123456\x1f" + std::to_string(p);
    keys.ByName = "N1112\x1f" "06123456\x1fname" + std::to_string(p) + "\x1f" "19600101";
    keys.ChartHash = std::hash<std::string>{}(keys.ByChart) * 0x9E3779B97F4A7C15ull;
    keys.NameHash = std::hash<std::string>{}(keys.ByName) * 0x9E3779B97F4A7C15ull;
    ASSERT_FALSE(overIndex.Check(p, 2 * p + 2, 100 * p, "", "", keys, found));
  }
  EXPECT_LE(overIndex.MemoryBytes() / kPatients, 24u) << overIndex.MemoryBytes() / kPatients;
}

// A pass that does not take every receipt (the first left out): the places
// of that block are kept whole, and the receipts taken are still named with
// their lines; the one left out is no earlier patient.
TEST(DuplicatePatientsTable, ReceiptsNotTakenAreNoEarlierPatients) {
  test::TempDir dir;
  test::WriteBytes(dir / "f.uke",
                   "IR,1,13,1,1234567,,clinic,202610,00,\r\n"
                   "RE,1,1112,202610,a,1,19600101,70,,,,,,A,\r\nHO,06123450,1,2,3,0,\r\n"
                   "RE,2,1112,202610,b,1,19600101,70,,,,,,B,\r\nHO,06123450,1,2,3,0,\r\n"
                   "RE,3,1112,202610,b,1,19600101,70,,,,,,B,\r\nHO,06123450,1,2,3,0,\r\n"
                   "RE,4,1112,202610,a,1,19600101,70,,,,,,A,\r\nHO,06123450,1,2,3,0,\r\n");
  ClaimFile file;
  ASSERT_TRUE(file.Open(dir / "f.uke"));
  file.StartPass();
  DuplicatePatients table(dir / "f.uke");
  Receipt receipt;
  PatientKeys keys;
  Finding found;
  std::vector<std::int32_t> earlier;
  std::vector<std::int64_t> lines;
  while (file.NextReceipt(receipt)) {
    if (receipt.Position == 0) continue;  // not taken
    MakePatientKeys(receipt, keys);
    earlier.push_back(table.Check(receipt, file.PassReceiptPosition(), keys, found) ? found.EarlierReceipt : 0);
    lines.push_back(earlier.back() ? found.EarlierLine : 0);
  }
  EXPECT_EQ(earlier, (std::vector<std::int32_t>{0, 2, 0}));
  EXPECT_EQ(lines, (std::vector<std::int64_t>{0, 4, 0}));  // receipt 2's RE line
}

#ifdef __linux__
TEST(CheckThreads, CountsTheCpusOfTheAffinityMaskNotTheMachine) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  // Run on one thread of our own so that the rest of the process keeps its CPUs.
  unsigned pinned = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &saved)) {
        CPU_SET(cpu, &one);
        break;
      }
    if (sched_setaffinity(0, sizeof one, &one) == 0) pinned = UsableCpuCount();
  }).join();
  EXPECT_EQ(pinned, 1u);
  EXPECT_EQ(UsableCpuCount(), static_cast<unsigned>(CPU_COUNT(&saved)));
}
#endif

}  // namespace
}  // namespace quillet
