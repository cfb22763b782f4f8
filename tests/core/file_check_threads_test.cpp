// The whole-file check on one thread and on many: the same findings in the
// same order, formatted or not, and the number of threads taken from where
// the process may run and from QUILLET_THREADS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "check/file_check.hpp"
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
          if (r.Duplicate) out += Describe(*r.Checked, *r.Duplicate);
          out += r.After;
          return true;
        },
        nullptr, DefaultCheckSettings(), threads));
    return out;
  }

  static std::string Describe(const Receipt& receipt, const Finding& f) {
    return std::to_string(receipt.Position) + ":" + std::string(FindingKindName(f.Kind)) + " " + f.Record + " " +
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
