#pragma once
// What the checks take from the payers' national masters (the full files as
// the payers publish them: every field quoted, CP932): per procedure its care
// setting, its tie to the visit days, its ages and the day it was abolished;
// per drug and per disease the day it was abolished. Codes are kept as
// numbers in tables sorted by code.
//
// A folder holds the masters by their official names, s_ALL<YYYYMMDD>.csv the
// procedures, y_ALL<YYYYMMDD>.csv the drugs, b_<YYYYMMDD>.txt the diseases;
// the newest of each name is read. A master that is missing leaves only its
// rules off.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/error.hpp"

namespace quillet {

// Columns (1-based) of the procedure master.
namespace national_s {
inline constexpr int Code = 3, CareSetting = 13, VisitDays = 27, DaysOrCount = 28, LowerAge = 41, UpperAge = 42,
                     AbolishedOn = 88;
inline constexpr int MaxCount = 36, MaxCountHandling = 37;  // 上限回数, 上限回数エラー処理
}  // namespace national_s
// Columns of the drug master and of the disease master.
namespace national_y {
inline constexpr int Code = 3, AbolishedOn = 31;
}  // namespace national_y
namespace national_b {
inline constexpr int Code = 3, AbolishedOn = 24;
}  // namespace national_b

// Which receipts may record a procedure (column 13).
enum class CareSetting : std::uint8_t { Any = 0, InpatientOnly = 1, OutpatientOnly = 2 };

// The most rows of one file told one by one; the rest are counted.
inline constexpr std::size_t kListedBadRows = 10;

// A last day of use meaning "never abolished".
inline constexpr std::int32_t kNeverAbolished = 99999999;

struct NationalProcedure {
  std::int32_t Code = 0;
  std::int32_t AbolishedOn = kNeverAbolished;  // YYYYMMDD, the last day it may be billed
  CareSetting Setting = CareSetting::Any;
  std::uint8_t VisitDays = 0;    // column 27: 1 at most the visit days, 2 初診・再診 and the like
  std::uint8_t DaysOrCount = 0;  // column 28: with 27 = 2, 1 初診 and 2 再診
  // Columns 41 and 42 as written: two digits of years, or a letter code
  // (AA 生後28日, AE 生後90日, B3 B6 BF BK the first of the month after the
  // 3rd, 6th, 15th, 20th birthday, MG 未就学児); "00" no bound.
  std::array<char, 2> LowerAge{'0', '0'};
  std::array<char, 2> UpperAge{'0', '0'};
  // Column 36, the most times it may be billed (0: no limit; the column names
  // no period), and 37: 0 the payer checks the limit, 1 bills the limit.
  std::uint16_t MaxCount = 0;
  std::uint8_t MaxCountHandling = 0;
};

struct NationalCode {
  std::int32_t Code = 0;
  std::int32_t AbolishedOn = kNeverAbolished;
};

// One master file in use: its name and the date its name carries.
struct NationalFile {
  std::string Name;      // as in the folder (CP932)
  std::int32_t Date = 0; // YYYYMMDD
};

class NationalMasters {
 public:
  // Reads the newest master of each kind in `folder`. `folderName` is the
  // folder as the settings wrote it (CP932), for the messages. Problems() then
  // holds one message per master not found and per row that cannot be read
  // (file, line, column); the rest of the file is used.
  void Load(const std::filesystem::path& folder, std::string_view folderName);
  // The folder written the Windows way (CP932), a relative one below `base`.
  void LoadFrom(std::string_view sjisFolder, const std::filesystem::path& base);

  // Null when the master is not loaded or lacks the code.
  const NationalProcedure* FindProcedure(std::int32_t code) const;
  const NationalCode* FindDrug(std::int32_t code) const;
  const NationalCode* FindDisease(std::int32_t code) const;
  // Whether the procedure has a 上限回数 (column 36): a search among the few
  // codes that do, before the procedure's row is looked up.
  bool HasMaxCount(std::int32_t code) const {
    return std::binary_search(limited_.begin(), limited_.end(), code);
  }

  bool HasProcedures() const { return procedures_.File.Date != 0; }
  bool HasDrugs() const { return drugs_.File.Date != 0; }
  bool HasDiseases() const { return diseases_.File.Date != 0; }
  // The files in use, procedures, drugs, diseases (those loaded).
  std::vector<NationalFile> Files() const;
  const std::vector<FileError>& Problems() const { return problems_; }

  std::size_t ProcedureCount() const { return procedures_.Rows.size(); }
  std::size_t DrugCount() const { return drugs_.Rows.size(); }
  std::size_t DiseaseCount() const { return diseases_.Rows.size(); }

 private:
  template <typename Row>
  struct Table {
    NationalFile File;
    std::vector<Row> Rows;  // sorted by Code, one row per code
  };
  Table<NationalProcedure> procedures_;
  Table<NationalCode> drugs_;
  Table<NationalCode> diseases_;
  std::vector<FileError> problems_;
  std::vector<std::int32_t> limited_;  // the procedure codes with a 上限回数, sorted
};

// The newest file in `folder` named prefix + YYYYMMDD + suffix ("s_ALL",
// ".csv"); its name is empty when there is none.
NationalFile NewestMasterFile(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix);

// Whether a procedure may be billed to a patient born `birth` on `date` (both
// YYYYMMDD) by its column 41 or 42 code: `lower` true for 41 (age at least),
// false for 42 (age below). An unknown code sets nothing and gives true.
// Completed years of age on `date` of one born `birth` (YYYYMMDD both): one
// year more on each birthday.
int AgeInYears(std::int32_t birth, std::int32_t date);

bool WithinAgeBound(std::array<char, 2> bound, bool lower, std::int32_t birth, std::int32_t date);

}  // namespace quillet
